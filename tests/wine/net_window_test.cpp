// The network scan dialog's window, driven as the class itself: the folding
// settings panel and its tab stops, tool tips, the device search's outcomes,
// the busy cursor, NotifyUser and what repeated use leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "network/mfp_discovery.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "win/strings.h"

namespace {

// These tests show a CTwainNetDlg on a simulated core and look at its real window: its width, the
// controls the Tab key reaches, its tool tip, its cursor and the lists that a new device changes.
// Show builds core, record and dialog, and its message pump also runs what the dialog has posted
// to itself, such as the device search. Outcomes of that search are passed straight to
// TakeSearchResult, without operating the search dialog. The last tests destroy and show the
// window repeatedly and count what is left over.
constexpr char kDeviceName[] = "Vela MF 8200";
// Kept in tab order: the test of the reading order appends these ids as they stand, so a new
// control has to be entered at its place.
constexpr int kPanelControls[] = {IDC_NET_CONTENT_TYPE, IDC_NET_RESOLUTION, IDC_NET_DEPTH, IDC_NET_PAPER,
                                  IDC_NET_ORIENTATION,  IDC_NET_TWO_SIDED,  IDC_NET_BRIGHTNESS, IDC_NET_CONTRAST};

int ComboCount(HWND hCombo) {
    return static_cast<int>(SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
}

BOOL CALLBACK CountChild(HWND, LPARAM l) {
    ++*reinterpret_cast<size_t*>(l);
    return TRUE;
}
// Counts a top-level window and everything below it in the same counter. EnumChildWindows descends
// into children of children by itself, so CountChild need not.
BOOL CALLBACK CountWindow(HWND h, LPARAM l) {
    ++*reinterpret_cast<size_t*>(l);
    EnumChildWindows(h, &CountChild, l);
    return TRUE;
}
size_t CountWindows() {
    size_t n = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}
// Tries each value from 1 to 65535 as a handle; GetObjectType returns 0 where there is no object.
// Objects unrelated to the dialog are included, so what matters is the difference between two
// counts.
size_t CountGdiObjects() {
    size_t n = 0;
    for (ULONG_PTR i = 1; i < 0x10000; ++i)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(i))) ++n;
    return n;
}

class NetWindowTest : public harness::HostTest {
protected:
    void SetUp() override {
        harness::HostTest::SetUp();
        // A dialog without a device opens the device search at once: it is
        // cancelled, these tests are about the dialog itself.
        m_answerer = std::make_unique<harness::BoxAnswerer>();
        m_answerer->Handle("Netzwerkgerät suchen", [](HWND hWnd, const harness::SeenBox&) {
            // Posted so that the handler has returned before the search dialog closes.
            PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    }
    void TearDown() override {
        // The dialog uses the record and the core and goes first; the answerer stays until the
        // dialog and its pending messages are gone.
        m_dlg.reset();
        m_record.reset();
        m_core.reset();
        harness::Pump(20);
        m_answerer.reset();
        harness::HostTest::TearDown();
    }
    void Show(sim::CoreConfig config = sim::TypicalCore(), const char* pszLastDevice = kDeviceName) {
        m_core = std::make_unique<sim::SimCore>(config);
        m_record = std::make_unique<sim::HostRecord>();
        // A null name leaves the registry as it is, whereas an empty one is written and means that
        // no device was used last.
        if (pszLastDevice) harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", pszLastDevice);
        m_dlg = std::make_unique<CTwainNetDlg>(nullptr);
        m_dlg->SetScanCore(m_core.get());
        m_dlg->SetScanSettings(m_record->get());
        m_dlg->SetCloseCallback(&sim::OnClose, 1);
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        ASSERT_TRUE(IsWindow(m_dlg->Hwnd()));
        harness::Pump(50);
    }
    HWND Item(int nId) const { return GetDlgItem(m_dlg->Hwnd(), nId); }
    int Width() const {
        RECT rc{};
        GetWindowRect(m_dlg->Hwnd(), &rc);
        return rc.right - rc.left;
    }
    // The focus of an editable combo box sits on the edit field inside it, so a window whose
    // parent is a panel control counts as well.
    bool IsPanelControl(HWND h) const {
        for (int nId : kPanelControls)
            if (h == Item(nId) || (h && GetParent(h) == Item(nId))) return true;
        return false;
    }
    // Every control the Tab key reaches in one round.
    std::vector<HWND> TabRound() {
        std::vector<HWND> seen;
        // A fixed starting point; the first step already leaves this button, so it turns up again
        // as the last stop of the round.
        SetFocus(Item(IDC_NET_CHANGE_DEVICE));
        // More steps than a round has: the order test expects at most 18 stops. The result
        // therefore contains repeats, and callers search in it or stop at the first one.
        for (int i = 0; i < 40; ++i) {
            SendMessageA(m_dlg->Hwnd(), WM_NEXTDLGCTL, 0, 0);
            seen.push_back(GetFocus());
        }
        return seen;
    }

    std::unique_ptr<sim::SimCore> m_core;
    std::unique_ptr<sim::HostRecord> m_record;
    std::unique_ptr<CTwainNetDlg> m_dlg;
    std::unique_ptr<harness::BoxAnswerer> m_answerer;
};

TEST_F(NetWindowTest, TheMoreButtonShowsAndHidesThePanel) {
    Show();
    const int nCollapsed = Width();
    EXPECT_FALSE(m_dlg->m_bMoreSettings);
    EXPECT_GT(m_dlg->m_nPanelWidth, 0);
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_MORE)), harness::ResourceText(IDS_NET_MORE));

    harness::ClickButton(Item(IDC_NET_MORE));
    EXPECT_TRUE(m_dlg->m_bMoreSettings);
    // The window must grow by exactly the panel's width, and by the same amount it shrinks again
    // below.
    EXPECT_EQ(Width(), nCollapsed + m_dlg->m_nPanelWidth);
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_MORE)), harness::ResourceText(IDS_NET_LESS));
    RECT rc{}, rcPanel{};
    GetWindowRect(m_dlg->Hwnd(), &rc);
    GetWindowRect(Item(IDC_NET_PREVIEW), &rcPanel);
    EXPECT_LE(rcPanel.right, rc.right) << "the panel lies inside the window";

    harness::ClickButton(Item(IDC_NET_MORE));
    EXPECT_FALSE(m_dlg->m_bMoreSettings);
    EXPECT_EQ(Width(), nCollapsed);
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_MORE)), harness::ResourceText(IDS_NET_MORE));
}

TEST_F(NetWindowTest, TabReachesThePanelOnlyWhileItIsShown) {
    Show();
    for (HWND h : TabRound()) EXPECT_FALSE(IsPanelControl(h)) << GetDlgCtrlID(h);

    harness::ClickButton(Item(IDC_NET_MORE));
    const std::vector<HWND> shown = TabRound();
    for (int nId : kPanelControls) {
        // Tab skips disabled controls, and which ones are disabled depends on the device and the
        // record.
        if (!IsWindowEnabled(Item(nId))) continue;
        EXPECT_NE(std::find(shown.begin(), shown.end(), Item(nId)), shown.end()) << nId;
    }

    harness::ClickButton(Item(IDC_NET_MORE));
    for (HWND h : TabRound()) EXPECT_FALSE(IsPanelControl(h)) << GetDlgCtrlID(h);
}

TEST_F(NetWindowTest, TabOrderFollowsTheReadingOrder) {
    Show();
    harness::ClickButton(Item(IDC_NET_MORE));
    std::vector<int> ids;
    for (HWND h : TabRound()) {
        // For the edit field inside a combo box the id of the combo box is taken: if the parent is
        // not the dialog itself, the parent is the control that counts.
        const int nId = GetDlgCtrlID(GetParent(h) == m_dlg->Hwnd() ? h : GetParent(h));
        // The first id seen twice ends the round, since TabRound goes on past its end.
        if (std::find(ids.begin(), ids.end(), nId) != ids.end()) break;
        ids.push_back(nId);
    }
    // From the change button on, disabled buttons left out.
    std::vector<int> expected{IDC_NET_USER, IDC_NET_PROFILE, IDC_NET_PRESET};
    for (int nId : {IDC_NET_DELETE, IDC_NET_SAVE, IDC_NET_EXPORT})
        if (IsWindowEnabled(Item(nId))) expected.push_back(nId);
    for (int nId : {IDC_NET_MORE, IDC_NET_SEND, IDCANCEL}) expected.push_back(nId);
    for (int nId : kPanelControls)
        if (IsWindowEnabled(Item(nId))) expected.push_back(nId);
    // The round began by leaving this button, so it closes the list.
    expected.push_back(IDC_NET_CHANGE_DEVICE);
    EXPECT_EQ(ids, expected);
}

TEST_F(NetWindowTest, ToolTipsShowForEnabledControlsOnly) {
    Show();
    HWND hTip = m_dlg->m_toolTip.Hwnd();
    ASSERT_TRUE(hTip);
    EXPECT_EQ(static_cast<int>(SendMessageA(hTip, TTM_GETTOOLCOUNT, 0, 0)), 22);

    EnableWindow(Item(IDC_NET_SEND), FALSE);
    harness::Hover(Item(IDC_NET_SEND));
    EXPECT_FALSE(IsWindowVisible(hTip));

    harness::Hover(Item(IDC_NET_CHANGE_DEVICE));
    // A tool tip appears after a delay, so its visibility is polled for up to 1.5 seconds.
    EXPECT_TRUE(harness::PumpUntil([&] { return IsWindowVisible(hTip) != FALSE; }, 1500));
    EXPECT_EQ(nortw::win::Widen(m_dlg->m_strToolTipText), harness::ResourceText(61509));
    EXPECT_EQ(harness::ResourceText(61509), harness::Wide("Ändern Sie den derzeit ausgewählten Scanner."));
}

TEST_F(NetWindowTest, EmptyLastDevicePostsTheSearch) {
    Show(sim::TypicalCore(), "");
    EXPECT_TRUE(m_dlg->m_bSearchDevice);
    // The search is started by a posted message, not by ShowUI itself, so the object exists only
    // after the pump at the end of Show.
    ASSERT_NE(m_dlg->m_pDiscoveryDlg, nullptr) << "the posted 1010 did not run";
    EXPECT_EQ(m_dlg->m_pDiscoveryDlg->m_pScanCore, m_core.get());
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_DEVICE_NAME)), harness::ResourceText(IDS_NET_NO_DEVICE));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_SEND)));
}

TEST_F(NetWindowTest, ChangeWithoutScanCoreOnlyMakesTheSearchDialog) {
    Show();
    // Withdrawn after the dialog was shown with a device: the change button must then leave that
    // device alone and pass the missing core on to the search dialog.
    m_dlg->SetScanCore(nullptr);
    ScanDevice* pBefore = m_dlg->m_settings.pDevice;
    m_dlg->OnBnClickedBtnChangeDevice();
    ASSERT_NE(m_dlg->m_pDiscoveryDlg, nullptr);
    CMfpDiscovery* pSearch = m_dlg->m_pDiscoveryDlg;
    m_dlg->OnBnClickedBtnChangeDevice();
    EXPECT_EQ(m_dlg->m_pDiscoveryDlg, pSearch) << "made once, kept for later changes";
    EXPECT_EQ(m_dlg->m_settings.pDevice, pBefore);
    EXPECT_EQ(m_dlg->m_pDiscoveryDlg->m_pScanCore, nullptr);
}

TEST_F(NetWindowTest, SearchEndingWithOkTakesTheNewDevice) {
    sim::CoreConfig config = sim::TypicalCore();
    sim::DeviceConfig prism = sim::TypicalNetworkDevice("Vela MF 4100 PRISM", "192.168.10.44");
    prism.nFamily = 1;
    config.networkDevices.push_back(prism);
    Show(config);
    // The first device offers two orientations and the second, of family 1, just one. The count
    // dropping from 2 to 1 proves that the lists were filled anew.
    EXPECT_EQ(ComboCount(Item(IDC_NET_ORIENTATION)), 2);
    m_dlg->TakeSearchResult(IDOK, m_core->NetworkDevice(1), "Vela MF 4100 PRISM");
    EXPECT_EQ(m_dlg->m_settings.pDevice, m_core->NetworkDevice(1));
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_DEVICE_NAME)), L"Vela MF 4100 PRISM");
    EXPECT_EQ(ComboCount(Item(IDC_NET_ORIENTATION)), 1) << "the lists are rebuilt for the new device";
}

TEST_F(NetWindowTest, SearchThatClosedTheDeviceLeavesTheDialogWithoutOne) {
    sim::CoreConfig config = sim::TypicalCore();
    // Starts with the shortest lists, one orientation and two depths, so that their growth to 2
    // and 3 shows the limits of the lost device are gone.
    config.networkDevices[0].nFamily = 1;
    config.networkDevices[0].bColor = false;
    Show(config);
    EXPECT_EQ(ComboCount(Item(IDC_NET_ORIENTATION)), 1);
    EXPECT_EQ(ComboCount(Item(IDC_NET_DEPTH)), 2);
    // The same IDCANCEL as in the test of a cancelled search, but with a null device: the pointer
    // tells whether the old device is still open.
    m_dlg->TakeSearchResult(IDCANCEL, nullptr, "");
    EXPECT_EQ(m_dlg->m_settings.pDevice, nullptr);
    EXPECT_EQ(m_dlg->m_szDeviceName[0], '\0');
    EXPECT_EQ(harness::ReadText(Item(IDC_NET_DEVICE_NAME)), harness::ResourceText(IDS_NET_NO_DEVICE));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_SEND)));
    // From the record alone: both orientations, colour offered again.
    EXPECT_EQ(ComboCount(Item(IDC_NET_ORIENTATION)), 2);
    EXPECT_EQ(ComboCount(Item(IDC_NET_DEPTH)), 3);
}

TEST_F(NetWindowTest, SearchCancelledKeepsTheDevice) {
    Show();
    ScanDevice* pDevice = m_dlg->m_settings.pDevice;
    // The device handed back is the one already in use, and the empty name must not replace the
    // one on display.
    m_dlg->TakeSearchResult(IDCANCEL, pDevice, "");
    EXPECT_EQ(m_dlg->m_settings.pDevice, pDevice);
    EXPECT_EQ(harness::Utf8(harness::ReadText(Item(IDC_NET_DEVICE_NAME))), kDeviceName);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_NET_SEND)));
}

TEST_F(NetWindowTest, BusyStateShowsTheWaitCursor) {
    Show();
    // WM_SETCURSOR carries the hit test code in the low word and the mouse message in the high
    // word, as if the mouse moved over the client area.
    const LPARAM lHit = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    m_dlg->SetBusyState(7);
    // A dialog that sets its own cursor has to answer TRUE, or default handling would put the
    // arrow back.
    EXPECT_TRUE(SendMessageA(m_dlg->Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(m_dlg->Hwnd()), lHit));
    // LoadCursor returns the same shared handle for a system cursor each time, so the handles can
    // be compared.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    m_dlg->SetBusyState(0);
    EXPECT_EQ(m_dlg->BusyState(), 0);
    SendMessageA(m_dlg->Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(m_dlg->Hwnd()), lHit);
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
}

TEST_F(NetWindowTest, NotifyUserAsksOnlyForZero) {
    Show();
    harness::BoxAnswerer answerer;
    answerer.Answer("", IDOK);
    // Nonzero returns 0 without a message box. Zero shows one and returns the button pressed, here
    // the IDOK given by the answerer.
    EXPECT_EQ(m_dlg->NotifyUser(TRUE), 0);
    EXPECT_TRUE(answerer.MessageBoxes().empty());
    EXPECT_EQ(m_dlg->NotifyUser(FALSE), IDOK);
    ASSERT_EQ(answerer.MessageBoxes().size(), 1u);
    EXPECT_EQ(harness::Wide(answerer.MessageBoxes()[0].strText), harness::ResourceText(IDS_NOTIFY_TEXT));
    EXPECT_EQ(harness::Wide(answerer.MessageBoxes()[0].strCaption), harness::ResourceText(IDS_NOTIFY_CAPTION));
}

TEST_F(NetWindowTest, ConstructionStartsWithTheStatedValues) {
    CTwainNetDlg dlg(nullptr);
    EXPECT_EQ(dlg.m_strProfileName, "TWAIN Scan 01");
    EXPECT_EQ(dlg.m_nProfileNumber, 1u);
    EXPECT_EQ(dlg.m_nWaitingValue, -1);
    EXPECT_FALSE(dlg.m_bMoreSettings);
    EXPECT_FALSE(dlg.m_bSearchDevice);
    EXPECT_EQ(dlg.BusyState(), 0);
    EXPECT_EQ(dlg.m_pDiscoveryDlg, nullptr);
    EXPECT_EQ(dlg.m_pStatusDlg, nullptr);
    EXPECT_TRUE(dlg.m_devicePicture);
    EXPECT_TRUE(dlg.m_toolTip.Hwnd());
    EXPECT_FALSE(dlg.m_strUserName.empty()) << "the account name";
    // The length is given explicitly so that all 260 characters are compared. Built from the
    // pointer alone, the string would end at the first null.
    EXPECT_EQ(std::string(dlg.m_szDeviceName, sizeof dlg.m_szDeviceName), std::string(260, '\0'));
}

// Shown and destroyed again and again: windows and drawing objects come back
// to where they were.
// The tool tip lives as long as the object and sees several windows: each
// window's controls leave it when the window goes, taking the tool tip's
// subclassing off them while they still exist (left on, its data would
// never be freed: about 1.3 KB a use).
TEST_F(NetWindowTest, AClosedWindowLeavesNoToolInTheToolTip) {
    Show();
    const HWND hTip = m_dlg->m_toolTip.Hwnd();
    ASSERT_TRUE(IsWindow(hTip));
    // Asks the handle saved above, not the dialog, so all three counts come from one and the same
    // tool tip window.
    auto tools = [hTip] { return SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0); };
    EXPECT_EQ(tools(), 22);
    m_dlg->Destroy();
    EXPECT_EQ(tools(), 0);
    m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
    ASSERT_TRUE(IsWindow(m_dlg->Hwnd()));
    EXPECT_EQ(tools(), 22);
}

TEST_F(NetWindowTest, RepeatedUseLeavesNoWindowsOrDrawingObjects) {
    Show();
    // One complete use comes before the baseline, so that objects created once and kept for the
    // process are not taken for something left behind.
    m_dlg.reset();
    harness::Pump(50);
    const size_t nWindows = CountWindows();
    const size_t nGdi = CountGdiObjects();
    // Several rounds add up: one window left behind in each would make a difference of four.
    for (int i = 0; i < 4; ++i) {
        auto dlg = std::make_unique<CTwainNetDlg>(nullptr);
        dlg->SetScanCore(m_core.get());
        dlg->SetScanSettings(m_record->get());
        dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        ASSERT_TRUE(IsWindow(dlg->Hwnd()));
        ShowWindow(dlg->Hwnd(), SW_HIDE);
        harness::ClickButton(GetDlgItem(dlg->Hwnd(), IDC_NET_MORE));
        harness::Pump(20);
        // The window goes and comes back on the same object, as CloseDialog does.
        dlg->Destroy();
        dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        ShowWindow(dlg->Hwnd(), SW_HIDE);
        // Here the object is destroyed with its window still open, while Destroy above took the
        // window and kept the object. Both ways have to clean up.
        dlg.reset();
        harness::Pump(20);
    }
    EXPECT_EQ(CountWindows(), nWindows);
    EXPECT_EQ(CountGdiObjects(), nGdi);
}

}  // namespace
