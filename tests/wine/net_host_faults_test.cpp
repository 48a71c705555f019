// The network dialog's calls of the scan core and the device failing in
// turn: at start (the remembered device opened, the device handed in with
// the record, or no remembered device so that the search opens at once), in
// the device search, at Send and at a status report. After each the dialog
// still closes through the host's close callback, the next job of a fresh
// interface works, and neither windows, GDI objects nor scanner lists are
// left behind.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/answerer.h"
#include "harness/counts.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kUserData = 0x4E7F;

enum class Phase { Start, StartWithDevice, StartWithSearch, DeviceSearch, Send, StatusReport };

struct Fault {
    const char* pszName;
    std::function<void(sim::CoreConfig&)> apply;
    std::function<void(sim::DeviceConfig&)> applyDevice;  // on every network device
};

// An entry whose three texts fill their fields without a terminator.
ScannerEntry UnterminatedEntry() {
    ScannerEntry e;
    memset(&e, 'N', sizeof e);
    e.dwReserved = 0;
    return e;
}

const std::vector<Fault>& Faults() {
    static const std::vector<Fault> faults = {
        {"EnumScannersFails", [](sim::CoreConfig& c) { c.bEnumNetworkFails = true; }, nullptr},
        {"EnumScannersFailsButFills",
         [](sim::CoreConfig& c) {
             c.bEnumNetworkFails = true;
             c.bEnumFillsOnFailure = true;
         },
         nullptr},
        {"EnumScannersSwapsTheList", [](sim::CoreConfig& c) { c.bEnumSwapsList = true; }, nullptr},
        {"ScannerEntriesUnterminated",
         [](sim::CoreConfig& c) { c.rawNetworkEntries = {UnterminatedEntry(), UnterminatedEntry()}; }, nullptr},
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

constexpr Phase kPhases[] = {Phase::Start,        Phase::StartWithDevice, Phase::StartWithSearch,
                             Phase::DeviceSearch, Phase::Send,            Phase::StatusReport};

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    static const char* const kNames[] = {"AtStart",        "AtStartWithTheRecordsDevice", "AtStartWithTheSearch",
                                         "InTheDeviceSearch", "AtSend",                   "AtStatusReport"};
    return std::string(Faults()[info.param.nFault].pszName) + kNames[static_cast<int>(info.param.phase)];
}

std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (size_t i = 0; i < Faults().size(); ++i)
        for (Phase p : kPhases) rows.push_back({i, p});
    return rows;
}

void Apply(const Fault& fault, sim::SimCore& core) {
    if (fault.apply) fault.apply(core.Config());
    if (fault.applyDevice)
        for (size_t i = 0; i < core.Config().networkDevices.size(); ++i)
            fault.applyDevice(core.NetworkDevice(i)->Config());
}

bool IsSearchDialog(HWND hWnd) {
    return GetDlgItem(hWnd, IDC_DISC_LIST) && GetDlgItem(hWnd, IDC_DISC_SEARCH_AGAIN);
}

// Plays the user in every device search while it lives: once the search has
// ended, picks the first row and presses OK; a search still open a while
// later (the open failed, nothing was found) is cancelled.
class SearchUser {
public:
    SearchUser() {
        s_pCurrent = this;
        m_nTimer = SetTimer(nullptr, 0, 20, &SearchUser::Tick);
    }
    ~SearchUser() {
        KillTimer(nullptr, m_nTimer);
        s_pCurrent = nullptr;
    }
    SearchUser(const SearchUser&) = delete;
    SearchUser& operator=(const SearchUser&) = delete;
    int Searches() const { return m_nSearches; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        SearchUser* p = s_pCurrent;
        if (!p || p->m_bBusy) return;
        p->m_bBusy = true;
        p->Step();
        p->m_bBusy = false;
    }
    void Step() {
        HWND hSearch = harness::FindWindowOfThread(&IsSearchDialog);
        if (!hSearch) return;
        if (hSearch != m_hSearch) {
            m_hSearch = hSearch;
            m_nTicks = 0;
            ++m_nSearches;
        }
        if (!IsWindowEnabled(hSearch)) return;  // still searching
        ++m_nTicks;
        if (m_nTicks == 2) {
            LVITEMA item = {};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageA(GetDlgItem(hSearch, IDC_DISC_LIST), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
            PostMessageA(hSearch, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else if (m_nTicks == 15) {
            PostMessageA(hSearch, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
    static inline SearchUser* s_pCurrent = nullptr;
    UINT_PTR m_nTimer = 0;
    HWND m_hSearch = nullptr;
    int m_nTicks = 0;
    int m_nSearches = 0;
    bool m_bBusy = false;
};

class NetHostFaultTest : public harness::ModuleTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        // What the first dialog, search and notice load once for every later one.
        Use(nullptr, Phase::Start);
        Use(nullptr, Phase::StartWithSearch);
        harness::SettleMessageBoxObjects();
        sim::Callbacks().Clear();
        m_nWindows = harness::CountThreadWindows();
        m_nGdi = harness::CountGdiObjects();
    }

    // A whole use: the fault (if any) in its phase, then healthy again, a
    // job and Close. Returns whether the dialog was shown.
    bool Use(const Fault* pFault, Phase phase) {
        harness::BoxAnswerer boxes;  // notices get their default answer
        // A device that cannot be opened at start: the user gives up.
        boxes.Handle("Das Gerät ist nicht online.", [](HWND hWnd, const harness::SeenBox&) {
            PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        boxes.Answer("wirklich abbrechen", IDYES);
        const SearchUser searchUser;
        harness::HostSession host(sim::TypicalRecord(), sim::NetworkCore(), kUserData);
        sim::CoreConfig healthy = host.Core().Config();
        std::vector<sim::DeviceConfig> healthyDevices;
        for (size_t i = 0; i < healthy.networkDevices.size(); ++i)
            healthyDevices.push_back(host.Core().NetworkDevice(i)->Config());
        auto heal = [&] {
            host.Core().Config() = healthy;
            for (size_t i = 0; i < healthyDevices.size(); ++i)
                host.Core().NetworkDevice(i)->Config() = healthyDevices[i];
        };
        if (phase == Phase::StartWithSearch)
            harness::RegDeleteKeyTree(HKEY_CURRENT_USER, harness::kProductKey);
        else
            harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "Vela MF 8200");
        if (phase == Phase::StartWithDevice) host.Settings().pDevice = host.Core().NetworkDevice(0);
        const bool bStartFault = phase == Phase::Start || phase == Phase::StartWithDevice ||
                                 phase == Phase::StartWithSearch;
        if (pFault && bStartFault) Apply(*pFault, host.Core());

        const size_t nCloses = sim::Callbacks().Count(sim::CallbackKind::Close);
        bool bShown = false;
        {
            harness::UiInstance ui(module(), true);
            EXPECT_TRUE(ui);
            if (!ui) return false;
            host.HandOver(ui.get());
            ui->ShowUI(FALSE, FALSE, nullptr);
            const HWND hDlg = ui->GetWindowHandle();
            bShown = hDlg && IsWindow(hDlg);
            if (bShown) {
                // A search opened at start runs to its end first.
                harness::PumpUntil([] { return !harness::FindWindowOfThread(&IsSearchDialog); }, 10000);
                harness::PumpPending();
                if (pFault && phase == Phase::DeviceSearch) {
                    Apply(*pFault, host.Core());
                    ChangeDevice(hDlg);
                    heal();
                }
                if (pFault && phase == Phase::Send) {
                    Apply(*pFault, host.Core());
                    Job(ui.get(), hDlg);
                    heal();
                }
                if (pFault && phase == Phase::StatusReport) {
                    SendDlgItemMessageW(hDlg, IDC_NET_SEND, BM_CLICK, 0, 0);
                    Apply(*pFault, host.Core());
                    Reports(ui.get());
                    heal();
                }
                EXPECT_TRUE(IsWindowEnabled(hDlg));
                // Send is never offered for a device the dialog does not have.
                host.ReadBack(ui.get());
                if (IsWindowEnabled(GetDlgItem(hDlg, IDC_NET_SEND))) {
                    EXPECT_NE(host.Settings().pDevice, nullptr) << "Send offered without a device";
                }
                // Healthy again, the user picks a device when the fault left
                // the dialog without one (or before a fault at start stays).
                if (!pFault || !bStartFault) {
                    if (!IsWindowEnabled(GetDlgItem(hDlg, IDC_NET_SEND))) ChangeDevice(hDlg);
                }
                const bool bCalled = Job(ui.get(), hDlg);
                if (!pFault || !bStartFault) {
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
        for (const std::string& s : host.Core().ViolationTexts()) ADD_FAILURE() << s;
        return bShown;
    }

    // Change Device as the user clicks it; the search user does the rest.
    static void ChangeDevice(HWND hDlg) {
        SendDlgItemMessageW(hDlg, IDC_NET_CHANGE_DEVICE, BM_CLICK, 0, 0);
        harness::PumpPending();
    }
    static void Reports(CTwainGUI* ui) {
        for (const sim::StatusStep& step : sim::NetworkScanSequence()) ui->UpdateScanStatus(step.nStatus, step.nValue);
    }
    // Send, and the host reports until the close. Returns whether the host
    // was called.
    static bool Job(CTwainGUI* ui, HWND hDlg) {
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        SendDlgItemMessageW(hDlg, IDC_NET_SEND, BM_CLICK, 0, 0);
        if (sim::Callbacks().Count(sim::CallbackKind::Scan) == nScans) return false;  // refused before the host
        Reports(ui);
        return true;
    }

    size_t m_nWindows = 0, m_nGdi = 0;
};

TEST_P(NetHostFaultTest, DialogClosesNextJobWorksNothingLeaks) {
    const Fault& fault = Faults()[GetParam().nFault];
    const bool bShown = Use(&fault, GetParam().phase);
    printf("[fault] %s in phase %d: dialog %s\n", fault.pszName, static_cast<int>(GetParam().phase),
           bShown ? "shown" : "not shown, close callback called");
    EXPECT_TRUE(Use(nullptr, Phase::Start));
    EXPECT_EQ(harness::CountThreadWindows(), m_nWindows);
    EXPECT_EQ(harness::CountGdiObjects(), m_nGdi);
}

INSTANTIATE_TEST_SUITE_P(EachCallFailing, NetHostFaultTest, ::testing::ValuesIn(Rows()), RowName);

}  // namespace
