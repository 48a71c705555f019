// The network scan dialog as a data source meets it: how the device is found
// when the dialog is shown (the record's device, LastDevice, DefaultDevice,
// the failure dialog's loop), and as the class itself for the window: where
// it opens, the folding settings panel and its tab stops, the tool tips, the
// device search and the busy state.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "network/mfp_discovery.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "win/dpi.h"

namespace {

// Registered with the scan and close callbacks and compared when a close arrives, which shows that
// the host's own value comes back with the call.
constexpr DWORD kUserData = 0x0E7D;
constexpr char kDeviceName[] = "Vela MF 8200";

std::wstring TextOf(HWND hWnd) {
    return harness::ReadText(hWnd);
}

[[maybe_unused]] bool IsFailureDialog(HWND hWnd) {
    return GetDlgItem(hWnd, IDC_FAILURE_RETRY) && GetDlgItem(hWnd, IDC_FAILURE_SEARCH);
}

// Answers each failure dialog: the radio button to pick, then OK; or Cancel,
// whose question is answered separately.
void AnswerFailure(harness::BoxAnswerer& answerer, int nRadio, int nButton, int* pCount) {
    // The handler copies its captures, but pCount is copied as a pointer: the counter must stay
    // valid for as long as a box can still be answered.
    answerer.Handle("Das Gerät ist nicht online.", [=](HWND hWnd, const harness::SeenBox&) {
        ++*pCount;
        // With nRadio 0 the dialog's own preselection stays. The click is sent, so the choice is
        // made before the button's command is handled; that command is posted, so the handler has
        // returned before the dialog ends.
        if (nRadio) SendMessageA(GetDlgItem(hWnd, nRadio), BM_CLICK, 0, 0);
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
    });
}

// The device search, once it is up, is cancelled: these tests are about
// how the dialog gets there.
void CancelSearch(harness::BoxAnswerer& answerer) {
    answerer.Handle("Netzwerkgerät suchen", [](HWND hWnd, const harness::SeenBox&) {
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
}

// ---------------------------------------------------------------------------
// Through the DLL, as a host.

class NetHostTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_ui = std::make_unique<harness::UiInstance>(module(), true);
        // A failure here leaves SetUp before the answerer exists; the test body is then skipped
        // but TearDown still runs, which is why it checks m_ui before using it.
        ASSERT_TRUE(*m_ui);
        m_answerer = std::make_unique<harness::BoxAnswerer>();
        CancelSearch(*m_answerer);
    }
    // Most tests leave a modeless dialog open, so it is closed here. The order matters: the
    // interface goes first, then queued messages run, and only then the answerer, so that a box
    // coming up during the closing still finds its handler. The module is torn down last.
    void TearDown() override {
        if (m_ui && *m_ui) (*m_ui)->CloseDialog();
        m_ui.reset();
        harness::Pump(20);
        m_answerer.reset();
        harness::ModuleTest::TearDown();
    }
    CTwainGUI* ui() { return m_ui->get(); }
    // Connects everything a host supplies before ShowUI. Tests that need an incomplete host, such
    // as one without a scan core, make these calls themselves.
    void Prepare(sim::SimCore& core, sim::HostRecord& record) {
        ui()->SetScanCore(&core);
        ui()->SetScanSettings(record.get());
        ui()->SetScanCallback(&sim::OnScan, kUserData);
        ui()->SetCloseCallback(&sim::OnClose, kUserData);
        ui()->SetCancelCallback(&sim::OnCancel);
    }
    // Asks for the window handle on each call, so it also finds the controls of a dialog shown a
    // second time.
    HWND Item(int nId) { return GetDlgItem(ui()->GetWindowHandle(), nId); }
    // Reads the core's call log in order, so failed attempts to open a device are listed too. An
    // open whose argument is not 1 gets a suffix: "Vela MF 8200" would become "Vela MF 8200
    // (local!)" and fail the comparison with the plain name.
    std::vector<std::string> OpenedNames(const sim::SimCore& core) {
        std::vector<std::string> names;
        for (const sim::Call& c : core.Calls())
            if (c.strWhat == "OpenDevice") names.push_back(c.strArg + (c.nArg == 1 ? "" : " (local!)"));
        return names;
    }

    std::unique_ptr<harness::UiInstance> m_ui;
    std::unique_ptr<harness::BoxAnswerer> m_answerer;
};

TEST_F(NetHostTest, WithoutScanCoreOnlyTheCloseCallbackRuns) {
    sim::HostRecord record;
    ui()->SetScanSettings(record.get());
    ui()->SetCloseCallback(&sim::OnClose, kUserData);
    // ShowUI reports success although no window appears; the host learns from the close callback
    // alone that there is nothing to wait for.
    EXPECT_TRUE(ui()->ShowUI(FALSE, FALSE, nullptr));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_EQ(sim::Callbacks().Last(sim::CallbackKind::Close)->dwUserData, kUserData);
    EXPECT_EQ(ui()->GetWindowHandle(), nullptr);
}

TEST_F(NetHostTest, LastDeviceOpensTheDialogCollapsedAtItsPlace) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    Prepare(core, record);
    // The second argument FALSE makes the dialog modeless: ShowUI returns while the window is up,
    // and the test can look at it directly. TRUE is used in the modal test further down, where all
    // checks have to be collected from handlers.
    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(IsWindowVisible(hDlg));
    EXPECT_EQ(OpenedNames(core), std::vector<std::string>{kDeviceName});
    EXPECT_EQ(harness::Utf8(TextOf(Item(IDC_NET_DEVICE_NAME))), kDeviceName);
    EXPECT_EQ(TextOf(hDlg), L"Norvane Netzwerkscan \u2013 Vela Series");
    RECT rc{}, rcEdge{};
    GetWindowRect(hDlg, &rc);
    // GetWindowRect gives screen coordinates for the child as well, so its left edge can be
    // compared with the window's right edge without conversion.
    GetWindowRect(Item(IDC_NET_PANEL_EDGE), &rcEdge);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 50);
    // Collapsed: the window ends where the panel begins.
    EXPECT_EQ(rc.right, rcEdge.left);
}

// The device picture is drawn at the window's DPI (64 x 56 at 96 dpi), again
// when the window moves to a monitor of another DPI.
TEST_F(NetHostTest, TheDevicePictureIsDrawnAtTheWindowsDpi) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    // The control only lends its bitmap: the handle must not be deleted here, and it is fetched
    // again after the DPI change because the picture may have been replaced by then.
    const HBITMAP hShown =
        reinterpret_cast<HBITMAP>(SendMessageW(Item(IDC_NET_DEVICE_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0));
    BITMAP bm{};
    ASSERT_TRUE(hShown && GetObjectW(hShown, sizeof bm, &bm));
    const UINT nDpi = nortw::win::WindowDpi(hDlg);
    EXPECT_EQ(bm.bmWidth, nortw::win::ScaleToDpi(64, nDpi));
    // The sign of a bitmap's height can express its row order, so only the magnitude is compared.
    EXPECT_EQ(abs(bm.bmHeight), nortw::win::ScaleToDpi(56, nDpi));

    // On a monitor of 192 dpi it is drawn anew at twice the size.
    RECT rc{};
    GetWindowRect(hDlg, &rc);
    // The message carries the new DPI in both words of wParam and a suggested window rectangle in
    // lParam; the current rectangle is passed, so no move is asked for. Because it is sent, not
    // posted, the new picture is in place when the call returns. The real monitor keeps its DPI,
    // hence the fixed expectations: 64 x 56 times 192/96 is 128 x 112.
    SendMessageW(hDlg, nortw::win::kWmDpiChanged, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&rc));
    const HBITMAP hLarger =
        reinterpret_cast<HBITMAP>(SendMessageW(Item(IDC_NET_DEVICE_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_TRUE(hLarger && GetObjectW(hLarger, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 128);
    EXPECT_EQ(abs(bm.bmHeight), 112);
}

}  // namespace

namespace {

// The second device is appended, so index 0 remains the typical one, whose name is kDeviceName.
// Tests that put NetworkDevice(0) into the record rely on this.
sim::CoreConfig TwoNetworkDevices() {
    sim::CoreConfig config = sim::TypicalCore();
    config.networkDevices.push_back(sim::TypicalNetworkDevice("Vela MF 6100", "192.168.10.43"));
    return config;
}

TEST_F(NetHostTest, RecordsDeviceGivesTheNameAndBothValuesAreIgnored) {
    sim::SimCore core(TwoNetworkDevices());
    sim::HostRecord record;
    record->pDevice = core.NetworkDevice(0);
    // Both registry values name the other device, so reading either of them would show up as an
    // open or as a wrong name in the dialog.
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "Vela MF 6100");
    harness::RegWriteString(HKEY_LOCAL_MACHINE, harness::kProductKey, "DefaultDevice", "Vela MF 6100");
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    ASSERT_TRUE(IsWindow(ui()->GetWindowHandle()));
    EXPECT_TRUE(OpenedNames(core).empty());
    // The record holds only a device, not its name, so the dialog has to ask the device for it,
    // and does so once.
    EXPECT_EQ(core.CountCalls("GetDeviceName"), 1u);
    EXPECT_EQ(harness::Utf8(TextOf(Item(IDC_NET_DEVICE_NAME))), kDeviceName);
}

// LastDevice is looked up per user, DefaultDevice per machine. Here the user's value is absent
// altogether, which is what lets the machine's value take effect.
TEST_F(NetHostTest, WithoutLastDeviceTheDefaultDeviceOpens) {
    sim::SimCore core(TwoNetworkDevices());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_LOCAL_MACHINE, harness::kProductKey, "DefaultDevice", "Vela MF 6100");
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    ASSERT_TRUE(IsWindow(ui()->GetWindowHandle()));
    EXPECT_EQ(OpenedNames(core), std::vector<std::string>{"Vela MF 6100"});
    EXPECT_EQ(TextOf(Item(IDC_NET_DEVICE_NAME)), L"Vela MF 6100");
}

TEST_F(NetHostTest, EmptyLastDeviceOpensWithoutDeviceAndSearches) {
    sim::SimCore core(TwoNetworkDevices());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "");
    harness::RegWriteString(HKEY_LOCAL_MACHINE, harness::kProductKey, "DefaultDevice", "Vela MF 6100");
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    ASSERT_TRUE(IsWindow(ui()->GetWindowHandle()));
    EXPECT_TRUE(OpenedNames(core).empty()) << "DefaultDevice was read";
    EXPECT_EQ(TextOf(Item(IDC_NET_DEVICE_NAME)), harness::ResourceText(IDS_NET_NO_DEVICE));
    // The posted search ran (and was cancelled): without a device Send stays off.
    harness::Pump(100);
    EXPECT_EQ(m_answerer->Count("Netzwerkgerät suchen"), 1u);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_SEND)));
    // Cancelling the search leaves the dialog open without a device; it does not count as closing
    // the dialog.
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 0u);
}

// Covers the whole loop: a failed open brings up the failure dialog, OK opens the same name again,
// and Cancel leads to a question whose Yes ends the attempt with the close callback and no window.
TEST_F(NetHostTest, UnreachableDeviceAsksAgainAfterEachRetryUntilCancelled) {
    sim::CoreConfig config = sim::TypicalCore();
    config.failingOpens = {kDeviceName};
    sim::SimCore core(config);
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    Prepare(core, record);

    harness::BoxAnswerer answerer;
    int nShown = 0;
    std::vector<std::string> names;
    answerer.Handle("Das Gerät ist nicht online.", [&](HWND hWnd, const harness::SeenBox&) {
        names.push_back(harness::WindowText(GetDlgItem(hWnd, IDC_FAILURE_DEVICE)));
        // The counter is raised before the comparison: showings 1 to 3 press OK and the 4th
        // presses Cancel. With the first attempt that makes 1 + 3 = 4 opens, matching 4 showings.
        // No radio button is clicked, so OK acts on the dialog's preselection, which is to retry.
        const int nButton = ++nShown <= 3 ? IDOK : IDCANCEL;
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
    });
    answerer.Answer("wirklich abbrechen", IDYES);
    ui()->ShowUI(FALSE, FALSE, nullptr);

    EXPECT_EQ(nShown, 4);
    EXPECT_EQ(names, std::vector<std::string>(4, kDeviceName));
    EXPECT_EQ(OpenedNames(core), std::vector<std::string>(4, kDeviceName));
    EXPECT_EQ(answerer.Count("wirklich abbrechen"), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_EQ(ui()->GetWindowHandle(), nullptr);
}

TEST_F(NetHostTest, RetryThatSucceedsOpensTheDialogOnTheDevice) {
    sim::CoreConfig config = sim::TypicalCore();
    config.failingOpens = {kDeviceName};
    sim::SimCore core(config);
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    Prepare(core, record);
    harness::BoxAnswerer answerer;
    // The change goes to the configuration of the core already in use, and before OK is posted, so
    // the retry that OK starts finds the device reachable.
    answerer.Handle("Das Gerät ist nicht online.", [&](HWND hWnd, const harness::SeenBox&) {
        // The device comes back while the user reads the dialog.
        core.Config().failingOpens.clear();
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ui()->ShowUI(FALSE, FALSE, nullptr);
    ASSERT_TRUE(IsWindow(ui()->GetWindowHandle()));
    // One failed open and one successful retry.
    EXPECT_EQ(OpenedNames(core).size(), 2u);
    EXPECT_EQ(harness::Utf8(TextOf(Item(IDC_NET_DEVICE_NAME))), kDeviceName);
}

TEST_F(NetHostTest, SearchingForAnotherDeviceOpensTheDialogWithoutOne) {
    sim::CoreConfig config = sim::TypicalCore();
    config.failingOpens = {kDeviceName};
    sim::SimCore core(config);
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    Prepare(core, record);
    harness::BoxAnswerer answerer;
    // The search is counted on this answerer below, so it needs its own handler and cannot leave
    // the box to the fixture's.
    CancelSearch(answerer);
    int nShown = 0;
    AnswerFailure(answerer, IDC_FAILURE_SEARCH, IDOK, &nShown);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    EXPECT_EQ(nShown, 1);
    ASSERT_TRUE(IsWindow(ui()->GetWindowHandle()));
    harness::Pump(100);
    EXPECT_EQ(answerer.Count("Netzwerkgerät suchen"), 1u) << "the search opens at once";
    // Only the failed open at the start is logged: choosing the search does not try the old name
    // again.
    EXPECT_EQ(OpenedNames(core).size(), 1u);
    EXPECT_EQ(TextOf(Item(IDC_NET_DEVICE_NAME)), harness::ResourceText(IDS_NET_NO_DEVICE));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 0u);
}

// LastDevice is read as bytes of any type into 260 bytes: the name ends
// inside the buffer however the value ends; a longer value does not read,
// and DefaultDevice is taken instead.
TEST_F(NetHostTest, RememberedNameEndsInsideItsBuffer) {
    // One stored value and the name that must reach OpenDevice because of it; bytes is a
    // std::string so that it can hold NULs and an exact length.
    struct Case {
        const char* what;
        DWORD dwType;
        std::string bytes;
        std::string expected;
    };
    const std::string s259(259, 'x'), s260(260, 'y'), s261(261, 'z');
    // Sizes around the 260-byte limit: 259 characters plus NUL fit exactly; 260 bytes without a
    // NUL are read, but the last gives way to the terminator, leaving 259; 261 do not fit, so the
    // default device's name is expected. The type does not matter: a number stored as the bytes
    // 'A', 0, 0, 0 reads as the text "A".
    const Case cases[] = {
        {"259 characters and the NUL", REG_SZ, s259 + '\0', s259},
        {"260 bytes without a NUL", REG_BINARY, s260, s260.substr(0, 259)},
        {"261 bytes do not read", REG_SZ, s261, "Vela MF 6100"},
        {"binary without a NUL", REG_BINARY, kDeviceName, kDeviceName},
        {"a NUL inside ends the name", REG_BINARY, std::string(kDeviceName) + '\0' + "tail", kDeviceName},
        {"a number", REG_DWORD, std::string("A\0\0\0", 4), "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::ResetModuleKeys();
        // The keys have just been reset and RegOpenKeyExA opens only an existing key, so writing
        // some other value first brings it into being.
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "Seed", "");
        HKEY hKey = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, harness::kProductKey, 0, KEY_ALL_ACCESS, &hKey), ERROR_SUCCESS);
        // Written with the plain API because type and byte count must be stored exactly as given;
        // the call adds no terminator of its own.
        RegSetValueExA(hKey, "LastDevice", 0, c.dwType, reinterpret_cast<const BYTE*>(c.bytes.data()),
                       static_cast<DWORD>(c.bytes.size()));
        RegCloseKey(hKey);
        harness::RegWriteString(HKEY_LOCAL_MACHINE, harness::kProductKey, "DefaultDevice", "Vela MF 6100");

        // Each case gets its own interface, core and record, so no device or name carries over
        // from the case before.
        harness::UiInstance ui2(module(), true);
        sim::SimCore core(TwoNetworkDevices());
        sim::HostRecord record;
        ui2->SetScanCore(&core);
        ui2->SetScanSettings(record.get());
        ui2->SetCloseCallback(&sim::OnClose, kUserData);
        harness::BoxAnswerer answerer;
        int nShown = 0;
        // A name that does not open: give up at once.
        AnswerFailure(answerer, 0, IDCANCEL, &nShown);
        answerer.Answer("wirklich abbrechen", IDYES);
        ui2->ShowUI(FALSE, FALSE, nullptr);
        const auto names = OpenedNames(core);
        // Exactly one open is expected in each case: a known name succeeds at once, and an unknown
        // one brings up the failure dialog, which is cancelled before any retry.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], c.expected);
        ui2->CloseDialog();
    }
}

// A modal dialog without a device says so while it is up, and its device
// search is owned by it.
TEST_F(NetHostTest, AModalDialogWithoutDeviceShowsTheNoDeviceText) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "");
    Prepare(core, record);
    // Cancel merely calls the close callback, so the host has to close the dialog from there;
    // otherwise the modal ShowUI below would not return.
    sim::Callbacks().onEvent = [this](const sim::CallbackEvent& ev) {
        if (ev.kind == sim::CallbackKind::Close) ui()->CloseDialog();
    };
    std::wstring strShown;
    HWND hDialog = nullptr, hSearchOwner = nullptr;
    harness::BoxAnswerer answerer;
    // ShowUI blocks until the dialog is gone, so owner, handle and text are recorded here, while
    // both windows exist, and checked afterwards.
    answerer.Handle("Netzwerkgerät suchen", [&](HWND hSearch, const harness::SeenBox&) {
        hSearchOwner = GetWindow(hSearch, GW_OWNER);
        hDialog = ui()->GetWindowHandle();
        strShown = TextOf(GetDlgItem(hDialog, IDC_NET_DEVICE_NAME));
        PostMessageA(hSearch, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // Once the search is gone, the host's user cancels the dialog.
        PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ui()->ShowUI(FALSE, TRUE, nullptr);
    // The callback record is shared between tests and the lambda holds this fixture, so it must be
    // removed before the test ends.
    sim::Callbacks().onEvent = nullptr;
    EXPECT_EQ(strShown, harness::ResourceText(IDS_NET_NO_DEVICE));
    EXPECT_NE(hDialog, nullptr);
    EXPECT_EQ(hSearchOwner, hDialog);
    EXPECT_EQ(ui()->GetWindowHandle(), nullptr);
}

// Shown a second time with a device in the record, the dialog names it and
// does not search again, though the first showing had no device.
TEST_F(NetHostTest, ASecondShowingWithADeviceNamesItAndDoesNotSearch) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "");
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    // The first showing must have had its search before it is closed; the later check for a count
    // of still 1 depends on it.
    ASSERT_TRUE(harness::PumpUntil([this] { return m_answerer->Count("Netzwerkgerät suchen") == 1; }));
    ASSERT_TRUE(ui()->CloseDialog());

    record->pDevice = core.NetworkDevice(0);
    ui()->SetScanSettings(record.get());
    ui()->ShowUI(FALSE, FALSE, nullptr);
    ASSERT_TRUE(IsWindow(ui()->GetWindowHandle()));
    // Gives a posted search the chance to appear; without this the count below would prove
    // nothing.
    harness::Pump(100);
    EXPECT_EQ(harness::Utf8(TextOf(Item(IDC_NET_DEVICE_NAME))), kDeviceName);
    EXPECT_EQ(m_answerer->Count("Netzwerkgerät suchen"), 1u) << "searched again";
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_NET_SEND)));
}

TEST_F(NetHostTest, CancelOnlyCallsTheCloseCallback) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    // The first close callback comes from this click, the second from WM_CLOSE. That one only
    // posts the Cancel command, so messages have to be pumped before the count reaches 2.
    harness::ClickButton(GetDlgItem(hDlg, IDCANCEL));
    SendMessageA(hDlg, WM_CLOSE, 0, 0);  // posts the Cancel command
    harness::Pump(50);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 2u);
    // The window survives both: ending the dialog is left to the host, through CloseDialog.
    EXPECT_TRUE(IsWindow(hDlg));
}

}  // namespace
