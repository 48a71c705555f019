// Every call of the scan core and the device failing in turn, at dialog
// start, at a change of scanner, at Scan and Preview and at a status
// report. After each the dialog still closes through the host's close
// callback, the next job of a fresh interface works, and neither windows,
// GDI objects, open devices nor scanner lists are left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/answerer.h"
#include "harness/close_wait.h"
#include "harness/counts.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kUserData = 0xFA17;

enum class Phase { Start, DeviceChange, Job, StatusReport };

struct Fault {
    const char* pszName;
    std::function<void(sim::CoreConfig&)> apply;  // on the core's and every device's config
    std::function<void(sim::DeviceConfig&)> applyDevice;
};

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> faults = {
        {"EnumScannersFails", [](sim::CoreConfig& c) { c.bEnumLocalFails = true; }, nullptr},
        {"EnumScannersFailsButFills",
         [](sim::CoreConfig& c) {
             c.bEnumLocalFails = true;
             c.bEnumFillsOnFailure = true;
         },
         nullptr},
        {"OpenDeviceFails", [](sim::CoreConfig& c) { c.bOpenFails = true; }, nullptr},
        {"OpenDeviceGivesNull", [](sim::CoreConfig& c) { c.bOpenGivesNull = true; }, nullptr},
        {"DeviceNotReady", nullptr, [](sim::DeviceConfig& d) { d.bReady = false; }},
        {"PaperSizesFail", nullptr, [](sim::DeviceConfig& d) { d.bPaperSizesFail = true; }},
        {"PaperSizesEmpty", nullptr, [](sim::DeviceConfig& d) { d.paperCodes.clear(); }},
        {"ProfileNamesFail", nullptr, [](sim::DeviceConfig& d) { d.bProfileNamesFail = true; }},
        {"DeviceNameUnterminated", nullptr, [](sim::DeviceConfig& d) { d.bNameUnterminated = true; }},
    };
    return faults;
}

struct Row {
    size_t nFault;
    Phase phase;
};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    static const char* const kPhases[] = {"AtStart", "AtDeviceChange", "AtScanAndPreview", "AtStatusReport"};
    return std::string(Faults()[info.param.nFault].pszName) + kPhases[static_cast<int>(info.param.phase)];
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (size_t i = 0; i < Faults().size(); ++i)
        for (Phase p : {Phase::Start, Phase::DeviceChange, Phase::Job, Phase::StatusReport}) rows.push_back({i, p});
    return rows;
}

void Apply(const Fault& fault, sim::SimCore& core) {
    if (fault.apply) fault.apply(core.Config());
    if (fault.applyDevice)
        for (size_t i = 0; i < core.Config().localDevices.size(); ++i) fault.applyDevice(core.LocalDevice(i)->Config());
}

class HostFaultTest : public harness::ModuleTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        ASSERT_TRUE(harness::SkipCloseWait(module().Handle()));
        // What the first dialog loads once for every later one; Wine also
        // keeps what it first draws a disabled default button with, which a
        // dialog without a scanner shows.
        Use(nullptr, Phase::Start);
        Use(&Faults()[0], Phase::Start);
        sim::Callbacks().Clear();
        m_nWindows = harness::CountThreadWindows();
        m_nGdi = harness::CountGdiObjects();
    }

    // A whole use: the fault (if any) in its phase, then healthy again, a
    // scan job and Close. Returns whether the dialog was shown.
    bool Use(const Fault* pFault, Phase phase) {
        harness::BoxAnswerer boxes;  // notices get their default answer
        harness::HostSession host(sim::TypicalRecord(), sim::TypicalCore(), kUserData);
        sim::CoreConfig healthy = host.Core().Config();
        std::vector<sim::DeviceConfig> healthyDevices;
        for (size_t i = 0; i < healthy.localDevices.size(); ++i)
            healthyDevices.push_back(host.Core().LocalDevice(i)->Config());
        auto heal = [&] {
            host.Core().Config() = healthy;
            for (size_t i = 0; i < healthyDevices.size(); ++i) host.Core().LocalDevice(i)->Config() = healthyDevices[i];
        };
        if (pFault && phase == Phase::Start) Apply(*pFault, host.Core());

        const size_t nCloses = sim::Callbacks().Count(sim::CallbackKind::Close);
        bool bShown = false;
        {
            harness::UiInstance ui(module(), false);
            EXPECT_TRUE(ui);
            if (!ui) return false;
            host.HandOver(ui.get());
            ui->ShowUI(FALSE, FALSE, nullptr);
            const HWND hDlg = ui->GetWindowHandle();
            bShown = hDlg && IsWindow(hDlg);
            if (bShown) {
                harness::PumpPending();
                if (pFault && phase == Phase::DeviceChange) {
                    Apply(*pFault, host.Core());
                    harness::ChooseComboEntry(GetDlgItem(hDlg, IDC_LOCAL_SCANNER), 1);
                    harness::PumpPending();
                    heal();
                    harness::ChooseComboEntry(GetDlgItem(hDlg, IDC_LOCAL_SCANNER), 0);
                }
                if (pFault && phase == Phase::Job) {
                    Apply(*pFault, host.Core());
                    Job(ui.get(), hDlg, true);
                    Job(ui.get(), hDlg, false);
                    heal();
                }
                if (pFault && phase == Phase::StatusReport) {
                    SendDlgItemMessageW(hDlg, IDOK, BM_CLICK, 0, 0);
                    Apply(*pFault, host.Core());
                    Reports(ui.get());
                    heal();
                }
                EXPECT_TRUE(IsWindowEnabled(hDlg));
                // A fault at start stays for the whole use: the dialog may
                // refuse the job then (no scanner it can name), but not after
                // the host is healthy again.
                const bool bCalled = Job(ui.get(), hDlg, false);
                if (!pFault || phase != Phase::Start) {
                    EXPECT_TRUE(bCalled);
                }
                if (pFault) printf("[fault]   job afterwards: %s\n", bCalled ? "host called" : "refused");
                SendDlgItemMessageW(hDlg, IDCANCEL, BM_CLICK, 0, 0);
                ui->CloseDialog();
            }
            ui.reset();
            harness::PumpPending();
            EXPECT_FALSE(hDlg && IsWindow(hDlg));
        }
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), nCloses + 1);
        EXPECT_EQ(host.Core().LiveEntries(), 0);
        EXPECT_EQ(host.Core().Violations(), 0u);
        return bShown;
    }

    static void Reports(CTwainGUI* ui) {
        for (const sim::StatusStep& step : sim::LocalScanSequence()) ui->UpdateScanStatus(step.nStatus, step.nValue);
    }
    // A job: the dialog calls the host, the host reports until the close.
    // Returns whether the host was called.
    static bool Job(CTwainGUI* ui, HWND hDlg, bool bPreview) {
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        SendDlgItemMessageW(hDlg, bPreview ? IDC_LOCAL_PREVIEW : IDOK, BM_CLICK, 0, 0);
        if (sim::Callbacks().Count(sim::CallbackKind::Scan) == nScans) return false;  // refused before the host
        Reports(ui);
        return true;
    }

    size_t m_nWindows = 0, m_nGdi = 0;
};

TEST_P(HostFaultTest, DialogClosesNextJobWorksNothingLeaks) {
    const Fault& fault = Faults()[GetParam().nFault];
    const bool bShown = Use(&fault, GetParam().phase);
    printf("[fault] %s in phase %d: dialog %s\n", fault.pszName, static_cast<int>(GetParam().phase),
           bShown ? "shown" : "not shown, close callback called");
    // The next use, healthy, works as ever.
    EXPECT_TRUE(Use(nullptr, Phase::Start));
    EXPECT_EQ(harness::CountThreadWindows(), m_nWindows);
    EXPECT_EQ(harness::CountGdiObjects(), m_nGdi);
}

INSTANTIATE_TEST_SUITE_P(EachCallFailing, HostFaultTest, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
