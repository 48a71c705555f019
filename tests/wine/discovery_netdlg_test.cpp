// The device search as the network dialog uses it, through the DLL as a
// host drives it: what the dialog takes over after OK and after a failed
// open, and the interface destroyed while a search runs.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/counts.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kUserData = 0xD15C;

bool IsSearchDialog(HWND hWnd) {
    return GetDlgItem(hWnd, IDC_DISC_LIST) && GetDlgItem(hWnd, IDC_DISC_SEARCH_AGAIN);
}

// Steps on the search dialog, each polled on a thread timer until it returns
// true: the timer fires inside the search's modal loop, where the test's own
// code waits in the network dialog's button handler.
class SearchSteps {
public:
    using Step = std::function<bool(HWND)>;
    explicit SearchSteps(std::vector<Step> steps) : m_steps(std::move(steps)) {
        s_pCurrent = this;
        m_nTimer = SetTimer(nullptr, 0, 10, &SearchSteps::Tick);
    }
    ~SearchSteps() {
        KillTimer(nullptr, m_nTimer);
        s_pCurrent = nullptr;
    }
    bool Done() const { return m_nNext >= m_steps.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        SearchSteps* p = s_pCurrent;
        if (!p || p->m_bBusy || p->Done()) return;
        HWND hSearch = harness::FindWindowOfThread(&IsSearchDialog);
        if (!hSearch) return;
        p->m_bBusy = true;
        if (p->m_steps[p->m_nNext](hSearch)) ++p->m_nNext;
        p->m_bBusy = false;
    }
    static inline SearchSteps* s_pCurrent = nullptr;
    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    UINT_PTR m_nTimer = 0;
    bool m_bBusy = false;
};

SearchSteps::Step SearchDone() {
    return [](HWND hSearch) { return IsWindowEnabled(hSearch) != FALSE; };
}
SearchSteps::Step Do(std::function<void(HWND)> f) {
    return [f](HWND hSearch) {
        f(hSearch);
        return true;
    };
}
SearchSteps::Step Press(int nId) {
    return Do([nId](HWND hSearch) { PostMessageA(hSearch, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); });
}
void SelectRow(HWND hSearch, int nItem) {
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(GetDlgItem(hSearch, IDC_DISC_LIST), LVM_SETITEMSTATE, static_cast<WPARAM>(nItem),
                 reinterpret_cast<LPARAM>(&item));
}

class DiscoveryNetDlgTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_core.SetNetworkSearch(&m_search);
        m_search.SetDevices(sim::NetworkCore().networkDevices);
        m_search.SetDelay(30);
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "Vela MF 8200");
    }
    void TearDown() override {
        m_search.EndHang();
        if (m_ui && *m_ui) (*m_ui)->CloseDialog();
        m_ui.reset();
        harness::Pump(20);
        EXPECT_EQ(m_core.Violations(), 0u);
        harness::ModuleTest::TearDown();
    }
    // A network interface shown modeless, as a host shows it.
    void Show() {
        m_ui = std::make_unique<harness::UiInstance>(module(), true);
        ASSERT_TRUE(*m_ui);
        CTwainGUI* ui = m_ui->get();
        ui->SetScanCore(&m_core);
        ui->SetScanSettings(m_record.get());
        ui->SetScanCallback(&sim::OnScan, kUserData);
        ui->SetCloseCallback(&sim::OnClose, kUserData);
        ui->SetCancelCallback(&sim::OnCancel);
        ui->ShowUI(FALSE, FALSE, nullptr);
        ASSERT_TRUE(IsWindow(ui->GetWindowHandle()));
    }
    HWND Net() { return (*m_ui)->GetWindowHandle(); }
    HWND Item(int nId) { return GetDlgItem(Net(), nId); }
    // Change Device as the user clicks it; the search runs in the pump.
    void ChangeDevice() {
        PostMessageA(Net(), WM_COMMAND, MAKEWPARAM(IDC_NET_CHANGE_DEVICE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Item(IDC_NET_CHANGE_DEVICE)));
    }
    ScanDevice* RecordDevice() {
        (*m_ui)->GetScanSettings(m_record.get());
        return m_record.get()->pDevice;
    }
    int DepthEntries() { return static_cast<int>(SendMessageA(Item(IDC_NET_DEPTH), CB_GETCOUNT, 0, 0)); }

    // Destroyed in reverse: the interface (and with it the search, which
    // waits for its worker) before the search and the core.
    sim::SimCore m_core{sim::NetworkCore()};
    sim::NetworkSearch m_search;
    sim::HostRecord m_record;
    std::unique_ptr<harness::UiInstance> m_ui;
};

TEST_F(DiscoveryNetDlgTest, OkTakesOverTheDeviceAndItsNameAndRebuildsTheLists) {
    Show();
    ASSERT_EQ(RecordDevice(), m_core.NetworkDevice(0));
    const int nDepthsBefore = DepthEntries();
    bool bNetDisabled = false;
    SearchSteps steps({SearchDone(), Do([&](HWND hSearch) {
                           bNetDisabled = !IsWindowEnabled(Net());
                           SelectRow(hSearch, 2);  // the mono device: no colour
                       }),
                       Press(IDOK)});
    ChangeDevice();
    ASSERT_TRUE(harness::PumpUntil([&] { return steps.Done() && !harness::FindWindowOfThread(&IsSearchDialog); }));
    harness::Pump(50);
    EXPECT_TRUE(bNetDisabled) << "the network dialog waits while its search is open";
    EXPECT_TRUE(IsWindowEnabled(Net()));
    // The device's own name, not the address the row handed to the open.
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_DEVICE_NAME)), L"Vela MF 2100");
    EXPECT_EQ(RecordDevice(), m_core.NetworkDevice(2));
    EXPECT_EQ(DepthEntries(), nDepthsBefore - 1) << "the lists follow the new device";
    EXPECT_EQ(m_core.OpenCount(), 1);
}

// The lists are rebuilt for the new device from what the user had chosen:
// a preset in force stays in force with its values where the new device
// offers them.
TEST_F(DiscoveryNetDlgTest, APresetInForceSurvivesTheDeviceChange) {
    const std::string strPreset = std::string(harness::kProductKey) + "\\Presets\\UserPresets\\Buero";
    harness::RegWriteDword(HKEY_CURRENT_USER, strPreset, "ColorDepth", 8);
    harness::RegWriteDword(HKEY_CURRENT_USER, strPreset, "Resolution", 300);
    harness::RegWriteDword(HKEY_CURRENT_USER, strPreset, "PaperSize", 4);
    harness::RegWriteDword(HKEY_CURRENT_USER, strPreset, "ContentType", 2);
    Show();
    HWND hPreset = Item(IDC_NET_PRESET);
    ASSERT_TRUE(harness::ChooseComboText(hPreset, "Buero"));
    ASSERT_EQ(harness::ComboSelValue(Item(IDC_NET_DEPTH)), 8);
    SearchSteps steps({SearchDone(), Do([](HWND hSearch) { SelectRow(hSearch, 1); }), Press(IDOK)});
    ChangeDevice();
    ASSERT_TRUE(harness::PumpUntil([&] { return steps.Done() && !harness::FindWindowOfThread(&IsSearchDialog); }));
    harness::Pump(50);
    EXPECT_EQ(RecordDevice(), m_core.NetworkDevice(1));
    EXPECT_EQ(harness::ReadText(hPreset), L"Buero");
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_NET_DEPTH)), 8);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_NET_RESOLUTION)), 300);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_NET_PAPER)), 4);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_NET_CONTENT_TYPE)), 2);
}

TEST_F(DiscoveryNetDlgTest, CancelAfterAFailedOpenLeavesTheDialogWithoutADevice) {
    Show();
    harness::BoxAnswerer answerer;
    answerer.Answer(harness::Utf8(harness::ResourceText(IDS_DEVICE_OPEN_FAILED_CAPTION)), IDOK);
    SearchSteps steps({SearchDone(), Do([](HWND hSearch) { SelectRow(hSearch, 3); }),  // cannot be opened
                       Press(IDOK),
                       [&](HWND hSearch) {
                           return !answerer.MessageBoxes().empty() && IsWindowEnabled(hSearch) &&
                                  IsWindowEnabled(GetDlgItem(hSearch, IDCANCEL));
                       },
                       Press(IDCANCEL)});
    ChangeDevice();
    ASSERT_TRUE(harness::PumpUntil([&] { return steps.Done() && !harness::FindWindowOfThread(&IsSearchDialog); }));
    harness::Pump(50);
    EXPECT_EQ(answerer.MessageBoxes().size(), 1u);
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_DEVICE_NAME)), harness::ResourceText(IDS_NET_NO_DEVICE));
    EXPECT_EQ(RecordDevice(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_SEND)));
    EXPECT_EQ(m_core.OpenCount(), 0) << "the device handed in was closed";
}

struct Census {
    int nWindows = 0, nThreads = 0;
};
BOOL CALLBACK CountWindow(HWND, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}
Census TakeCensus() {
    Census c;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&c.nWindows));
    for (HWND h = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); h;
         h = FindWindowExA(HWND_MESSAGE, h, nullptr, nullptr))
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) ++c.nWindows;
    c.nThreads = static_cast<int>(harness::CountProcessThreads());
    return c;
}

// The host destroys the interface from inside the search's modal loop (its
// own timer, a posted close, the session's end) while EnumScanners is still
// inside: the windows go at once, the search object goes once its loop has
// returned, waiting for its worker.
TEST_F(DiscoveryNetDlgTest, InterfaceDestroyedWhileASearchRuns100Times) {
    m_search.SetDelay(60);
    int nDestroyedMidSearch = 0;
    auto cycle = [&] {
        Show();
        if (HasFatalFailure()) return;
        HWND hNet = Net();
        bool bDestroyed = false;
        SearchSteps steps({[&](HWND) { return m_search.Running() > 0; }, Do([&](HWND) {
                               ++nDestroyedMidSearch;
                               m_ui.reset();  // DestroyUIInstance
                               bDestroyed = true;
                           })});
        ChangeDevice();
        EXPECT_TRUE(harness::PumpUntil([&] { return bDestroyed && m_search.Running() == 0; }, 10000));
        EXPECT_FALSE(IsWindow(hNet));
        EXPECT_FALSE(harness::FindWindowOfThread(&IsSearchDialog));
    };
    cycle();
    harness::Pump(50);
    const Census before = TakeCensus();
    nDestroyedMidSearch = 0;
    const long nSearchesBefore = m_search.Searches();
    const DWORD dwStart = GetTickCount();
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) cycle();
    harness::Pump(50);
    const Census after = TakeCensus();
    printf("interface destroyed while searching: runs 100, destroyed mid-search %d, searches %ld, releases %ld, "
           "released twice %ld, %lu ms; windows %d -> %d, threads %d -> %d\n",
           nDestroyedMidSearch, m_search.Searches() - nSearchesBefore, m_search.Releases() - nSearchesBefore,
           m_search.ReleasedTwice(), static_cast<unsigned long>(GetTickCount() - dwStart), before.nWindows,
           after.nWindows, before.nThreads, after.nThreads);
    EXPECT_EQ(nDestroyedMidSearch, 100);
    EXPECT_EQ(m_search.Searches() - nSearchesBefore, 100);
    EXPECT_EQ(m_search.Releases(), m_search.Searches());
    EXPECT_EQ(m_search.Unreleased(), 0);
    EXPECT_EQ(m_search.ReleasedTwice(), 0);
    EXPECT_EQ(m_search.MaxRunning(), 1);
    EXPECT_EQ(m_core.LiveEntries(), 0);
    EXPECT_EQ(after.nWindows, before.nWindows);
    EXPECT_EQ(after.nThreads, before.nThreads);
}

}  // namespace

/* The picture for the documentation, taken by tools/screenshot.sh while this
   runs (it is skipped in ordinary runs):
     NORTW_SHOT_TRIM=1 NORTW_SHOT_MARKER=shot.marker tools/screenshot.sh build/cross \
       docs/screenshots/device-search.png -- wine_discovery_netdlg_test.exe \
       --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_PictureOfTheSearch' */
namespace {

TEST_F(DiscoveryNetDlgTest, DISABLED_PictureOfTheSearch) {
    Show();
    bool bShown = false;
    SearchSteps steps({SearchDone(), Do([&](HWND hSearch) {
                           SelectRow(hSearch, 1);
                           SetFocus(GetDlgItem(hSearch, IDC_DISC_LIST));
                           harness::Pump(300);
                           char szMarker[MAX_PATH] = "";
                           if (GetEnvironmentVariableA("NORTW_SHOT_MARKER_WIN", szMarker, MAX_PATH)) {
                               HANDLE h = CreateFileA(szMarker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
                               if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                           }
                           bShown = true;
                           // Painted until the script ends the program.
                           harness::Pump(60000);
                       }),
                       Press(IDCANCEL)});
    ChangeDevice();
    harness::PumpUntil([&] { return steps.Done() && !harness::FindWindowOfThread(&IsSearchDialog); }, 70000);
    EXPECT_TRUE(bShown);
}

}  // namespace
