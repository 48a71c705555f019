// The settings record across the boundary: copy-in and copy-out through the
// DLL with a record, lists and a preset name the simulated host built with
// its own heap and string manager.
#include <gtest/gtest.h>
#include <string.h>

#include "common/host_list.h"
#include "harness/harness.h"
#include "common/settings_record.h"
#include "sim/sim.h"

namespace {

using harness::UiInstance;
using sim::HostRecord;
using sim::HostStringMgr;
namespace hoststr = sim::hoststr;

class RecordTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_TRUE(sim::HostHeap::Instance().Validate());
        m_nBadFreesBefore = sim::HostHeap::Instance().BadFrees();
        HostStringMgr::Instance().ResetCalls();
    }
    void TearDown() override {
        // Whatever a test did, the module freed nothing of the host's.
        EXPECT_EQ(module().ForeignFrees(), 0);
        EXPECT_EQ(sim::HostHeap::Instance().BadFrees(), m_nBadFreesBefore);
        EXPECT_EQ(HostStringMgr::Instance().Calls().nForeign, 0);
        EXPECT_TRUE(sim::HostHeap::Instance().Validate());
        ModuleTest::TearDown();
    }

    sim::SimCore m_core{sim::TypicalCore()};
    long m_nBadFreesBefore = 0;
};

void FillDistinct(HostRecord& r, ScanDevice* pDevice) {
    r->nContentType = 2;
    r->nBrightness = 7;
    r->nContrast = -3;
    r->nBitDepth = 8;
    r->nPaperSize = 17;
    r->nScanSource = 1;
    r->nResolution = 600;
    r->nReserved = 0x11223344;
    r->bTwoSidedCapable = 1;
    r->bTwoSided = 1;
    r->bFeederPresent = 1;
    r.SetProfileName("Scan_Buero");
    r->nOrientation = 1;
    r->rcScanArea = NorRect{10, 20, 300, 400};
    r->pDevice = pDevice;
    r.SetPresetName("Foto 300 dpi");
}

std::vector<uint8_t> Bytes(const ScanSettings& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    return std::vector<uint8_t>(p, p + sizeof s);
}

TEST_F(RecordTest, CopyOutAfterCopyInGivesBackTheChosenValues) {
    HostRecord in;
    FillDistinct(in, m_core.LocalDevice(0));
    const std::vector<uint8_t> inBefore = Bytes(*in);
    const auto resolutions = sim::ListValues(in->lstResolutions);

    // A record with other lists and other untouched fields to be filled.
    sim::RecordSetup other = sim::EmptyRecord();
    other.resolutions = {50};
    other.bFeederPresent = false;
    HostRecord out(other);
    out->nReserved = 0x55;
    out->bTwoSidedCapable = 0;
    const std::vector<uint8_t> untouched = out.UntouchedBytes();
    const auto outResolutions = sim::ListValues(out->lstResolutions);

    const long nFrees = sim::HostHeap::Instance().Frees();
    UiInstance ui(module(), false);
    ui->SetScanSettings(in.get());
    EXPECT_EQ(Bytes(*in), inBefore) << "copy-in wrote into the host's record";
    EXPECT_EQ(sim::ListValues(in->lstResolutions), resolutions);
    ui->GetScanSettings(out.get());

    EXPECT_EQ(out->nContentType, 2);
    EXPECT_EQ(out->nBrightness, 7);
    EXPECT_EQ(out->nContrast, -3);
    EXPECT_EQ(out->nBitDepth, 8);
    EXPECT_EQ(out->nPaperSize, 17);
    EXPECT_EQ(out->nScanSource, 1);
    EXPECT_EQ(out->nResolution, 600);
    EXPECT_EQ(out->bTwoSided, 1);
    EXPECT_EQ(out->bTwoSidedCapable, 1);
    EXPECT_EQ(out->nOrientation, 1);
    EXPECT_STREQ(out->szProfileName, "Scan_Buero");
    EXPECT_EQ(memcmp(&out->rcScanArea, &in->rcScanArea, sizeof(NorRect)), 0);
    EXPECT_EQ(out->pDevice, m_core.LocalDevice(0));
    EXPECT_EQ(out.PresetName(), "Foto 300 dpi");

    // nReserved, bFeederPresent, the lists, the map and the spares stay the host's.
    EXPECT_EQ(out.UntouchedBytes(), untouched);
    EXPECT_EQ(sim::ListValues(out->lstResolutions), outResolutions);
    EXPECT_EQ(out->nReserved, 0x55);
    EXPECT_EQ(out->bFeederPresent, 0);
    // The module freed no block of the host's, list node or string.
    EXPECT_EQ(sim::HostHeap::Instance().Frees(), nFrees);
}

// EnumScanners written as *pList = std::move(local): the list comes back
// with the host's sentinel. The module reads the entries and frees nothing
// of the host's (the fixture counts the frees).
TEST_F(RecordTest, AnEnumScannersThatSwapsTheSentinelsKeepsTheHostsSentinel) {
    sim::CoreConfig config = sim::TypicalCore();
    config.bEnumSwapsList = true;
    sim::SimCore core(config);
    HostRecord record;
    const long nForeign = module().ForeignFrees();
    {
        UiInstance ui(module(), false);
        ui->SetScanCore(&core);
        ui->SetScanSettings(record.get());
        ui->SetCloseCallback(&sim::OnClose, 0);
        ASSERT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
        HWND hScanner = GetDlgItem(ui->GetWindowHandle(), 5150);
        EXPECT_EQ(SendMessageW(hScanner, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(config.localDevices.size()));
        ui->CloseDialog();
    }
    EXPECT_EQ(core.CountCalls("EnumScanners"), 1u);
    EXPECT_EQ(core.CountCalls("ReleaseScannerList"), 1u);
    EXPECT_EQ(module().ForeignFrees(), nForeign) << "the host's sentinel was freed by the module";
    EXPECT_EQ(core.Violations(), 0u);
    EXPECT_EQ(core.LiveEntries(), 0);
}

// A host list that loops without passing its sentinel: SetScanSettings
// returns, with the count's worth of elements, and the dialog starts.
TEST_F(RecordTest, ALoopingResolutionListEndsTheCopyIn) {
    sim::RecordSetup setup = sim::TypicalRecord();
    setup.resolutions = {75, 150, 300};
    HostRecord record(setup);
    NorListNode<double>* pSecond = record->lstResolutions.pHead->pNext->pNext;
    NorListNode<double>* pLast = record->lstResolutions.pHead->pPrev;
    pLast->pNext = pSecond;
    {
        UiInstance ui(module(), false);
        ui->SetScanCore(&m_core);
        ui->SetScanSettings(record.get());
        ui->SetCloseCallback(&sim::OnClose, 0);
        ASSERT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
        HWND hResolution = GetDlgItem(ui->GetWindowHandle(), 2029);
        EXPECT_LE(SendMessageW(hResolution, CB_GETCOUNT, 0, 0), 3);
        ui->CloseDialog();
    }
    pLast->pNext = record->lstResolutions.pHead;
}

TEST_F(RecordTest, CopyInWithoutDeviceKeepsTheDialogsDevice) {
    HostRecord first, second, out;
    first->pDevice = m_core.LocalDevice(1);
    second->pDevice = nullptr;
    UiInstance ui(module(), false);
    ui->SetScanSettings(first.get());
    ui->SetScanSettings(second.get());
    ui->GetScanSettings(out.get());
    EXPECT_EQ(out->pDevice, m_core.LocalDevice(1));
    // Copy-in only stores the device; it calls nothing on it.
    EXPECT_TRUE(m_core.Calls().empty());
}

TEST_F(RecordTest, ProfileNameIsCopiedUpToItsNulAndNeverPastTheField) {
    struct Case {
        const char* name;
        std::string strIn;
        bool bTerminate;
        std::string strExpected;
    };
    const std::string s260(260, 'p');
    const Case cases[] = {
        {"empty", "", true, ""},
        {"ordinary", "Scan_Archiv", true, "Scan_Archiv"},
        {"260 characters", s260, true, s260},
        // 261 bytes without a NUL: a copy that ran on would take the next
        // field's bytes (the list header's "OXRP") into the name.
        {"unterminated", std::string(261, 'q'), false, std::string(260, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRecord in, out;
        in.SetProfileName(c.strIn, c.bTerminate);
        memset(out->szProfileName, 'y', sizeof out->szProfileName);
        const std::vector<uint8_t> untouched = out.UntouchedBytes();
        UiInstance ui(module(), false);
        ui->SetScanSettings(in.get());
        ui->GetScanSettings(out.get());
        EXPECT_EQ(std::string(out->szProfileName), c.strExpected);
        EXPECT_EQ(out->szProfileName[c.strExpected.size()], '\0');
        EXPECT_EQ(out.UntouchedBytes(), untouched);
    }
}

// Copy-in takes the host's name into the module's own string: no call of the
// host's manager, no reference taken on the host's buffer.
TEST_F(RecordTest, CopyInCopiesTheHostsStringWithoutTouchingIt) {
    HostRecord in;
    in.SetPresetName("Dokument");
    CStringData* d = hoststr::Data(in->strPresetName);
    HostStringMgr::Instance().ResetCalls();
    {
        UiInstance ui(module(), false);
        ui->SetScanSettings(in.get());
        EXPECT_EQ(d->nRefs, 1);
    }
    const HostStringMgr::Counts calls = HostStringMgr::Instance().Calls();
    EXPECT_EQ(calls.nAllocate + calls.nFree + calls.nReallocate, 0);
    EXPECT_EQ(in.PresetName(), "Dokument");
    EXPECT_EQ(d->nRefs, 1);
}

// Copy-out writes the name into the host's string through the host's
// manager, as an ATL assignment does: a shared buffer is left to its other
// owners and replaced, a too small one reallocated, a large one reused.
TEST_F(RecordTest, CopyOutGoesThroughTheHostsStringManager) {
    enum Start { kNil, kSmall, kLarge, kShared, kLocked };
    struct Case {
        const char* name;
        Start start;
        std::string strModule;
        long nAllocate, nReallocate;
    };
    const Case cases[] = {
        {"empty host string", kNil, "Foto 300 dpi", 1, 0},
        {"buffer too small", kSmall, "Foto 300 dpi", 0, 1},
        {"buffer large enough", kLarge, "Foto 300 dpi", 0, 0},
        {"buffer shared with another string", kShared, "Foto 300 dpi", 1, 0},
        {"locked buffer", kLocked, "Foto 300 dpi", 0, 1},
        {"module name empty", kSmall, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRecord in, out;
        if (!c.strModule.empty()) in.SetPresetName(c.strModule.c_str());
        char* pszOther = nullptr;
        switch (c.start) {
            case kNil:
                break;
            case kSmall:
                out.SetPresetName("Alt");
                break;
            case kLarge:
                out.SetPresetName("Alt", 64);
                break;
            case kShared:
                out.SetPresetName("Alt");
                pszOther = hoststr::Share(out->strPresetName);
                break;
            case kLocked:
                out.SetPresetName("Alt");
                hoststr::Lock(out->strPresetName);
                break;
        }
        UiInstance ui(module(), false);
        ui->SetScanSettings(in.get());
        HostStringMgr::Instance().ResetCalls();
        ui->GetScanSettings(out.get());
        const HostStringMgr::Counts calls = HostStringMgr::Instance().Calls();

        EXPECT_EQ(out.PresetName(), c.strModule);
        CStringData* d = hoststr::Data(out->strPresetName);
        EXPECT_EQ(d->pStringMgr, &HostStringMgr::Instance()) << "the host's string must stay the host's";
        EXPECT_EQ(d->nDataLength, static_cast<int>(c.strModule.size()));
        EXPECT_EQ(out->strPresetName[c.strModule.size()], '\0');
        EXPECT_EQ(calls.nAllocate, c.nAllocate);
        EXPECT_EQ(calls.nReallocate, c.nReallocate);
        EXPECT_EQ(calls.nFree, 0) << "the host's buffers are released by their owners";
        if (pszOther) {
            EXPECT_EQ(hoststr::Text(pszOther), "Alt");
            EXPECT_EQ(hoststr::Data(pszOther)->nRefs, 1);
            hoststr::Release(pszOther);
        }
        if (c.start == kLocked) hoststr::Unlock(out->strPresetName);
        // Destroying the object frees only the module's own copy.
        ui.reset();
        EXPECT_EQ(HostStringMgr::Instance().Calls().nFree, 0);
    }
}

TEST_F(RecordTest, HostManagerOutOfMemoryLeavesTheHostsStringAsItWas) {
    HostRecord in, out;
    in.SetPresetName("Neuer Name, laenger");
    out.SetPresetName("Alt");
    UiInstance ui(module(), false);
    ui->SetScanSettings(in.get());
    HostStringMgr::Instance().FailNext(true);
    ui->GetScanSettings(out.get());
    HostStringMgr::Instance().FailNext(false);
    EXPECT_EQ(out.PresetName(), "Alt");
    EXPECT_EQ(hoststr::Data(out->strPresetName)->nRefs, 1);
}

// The module's copy of the record owns its list nodes: they are not the
// host's, and they outlive the host's record.
TEST_F(RecordTest, TheDialogsListsAreItsOwnCopies) {
    ScanSettings own;
    memset(&own, 0, sizeof own);
    nortw::RecordInit(own);
    {
        HostRecord in;
        nortw::RecordCopyIn(own, *in, [](ScanDevice*) {});
        EXPECT_FALSE(sim::HostHeap::Instance().Owns(own.lstResolutions.pHead));
        for (auto* p = own.lstResolutions.pHead->pNext; p != own.lstResolutions.pHead; p = p->pNext)
            EXPECT_FALSE(sim::HostHeap::Instance().Owns(p));
        EXPECT_EQ(own.lstResolutions.nSize, in->lstResolutions.nSize);
    }
    EXPECT_EQ(sim::ListValues(own.lstResolutions), sim::TypicalRecord().resolutions);
    EXPECT_EQ(sim::ListValues(own.lstPaperSizes), sim::TypicalRecord().paperCodes);
    EXPECT_EQ(sim::ListValues(own.lstBitDepths), sim::TypicalRecord().bitDepths);
    EXPECT_EQ(sim::ListValues(own.lstContentTypes), sim::TypicalRecord().contentTypes);

    // A second copy-in with empty lists replaces, not appends.
    HostRecord empty(sim::EmptyRecord());
    nortw::RecordCopyIn(own, *empty, [](ScanDevice*) {});
    EXPECT_EQ(own.lstResolutions.nSize, 0u);
    EXPECT_EQ(own.lstResolutions.pHead->pNext, own.lstResolutions.pHead);
    EXPECT_TRUE(sim::ListValues(own.lstPaperSizes).empty());
    nortw::RecordDestroy(own);
}

}  // namespace
