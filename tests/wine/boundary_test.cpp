// NorTwUI.dll driven across its binary boundary as a data source drives it:
// loaded by ordinal, interface objects created and destroyed through the
// exports, operations called through the interface's slots.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/robot.h"
#include "sim/sim.h"

namespace {

using harness::UiInstance;
using sim::CallbackKind;

class BoundaryTest : public harness::ModuleTest {};

// What a host hands a new interface before ShowUI here: its core, its record
// and the close callback with its user data.
constexpr harness::HostCallbacks kCloseOnly = {false, true, false};

BOOL CALLBACK CountWindow(HWND, LPARAM l) {
    ++*reinterpret_cast<size_t*>(l);
    return TRUE;
}

// Windows of this thread, so a test can tell whether anything appeared.
size_t ThreadWindows() {
    size_t n = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

TEST_F(BoundaryTest, ExportsAreReachableByOrdinalAndByTheirPlainNames) {
    const char* names[] = {"CreateUIInstance", "DestroyUIInstance", "ImportDefaultPreset",
                           "GetMainDialog", "GetMfpDiscoveryDialog", "GetScanDialog"};
    for (int n = 1; n <= 6; ++n) {
        FARPROC byOrdinal = module().Export(n);
        ASSERT_NE(byOrdinal, nullptr) << n;
        EXPECT_EQ(GetProcAddress(module().Handle(), names[n - 1]), byOrdinal) << names[n - 1];
    }
    EXPECT_EQ(module().Export(7), nullptr);
}

TEST_F(BoundaryTest, TheThreeEmptyExportsHaveNoEffect) {
    harness::SetLogSwitch(1);
    const size_t windows = ThreadWindows();
    module().GetMainDialog();
    module().GetMfpDiscoveryDialog();
    module().GetScanDialog();
    EXPECT_EQ(ThreadWindows(), windows);
    EXPECT_FALSE(harness::LogExists());
    EXPECT_EQ(harness::RegSubkeys(HKEY_CURRENT_USER, harness::kVendorKey).size(), 0u);
}

TEST_F(BoundaryTest, DestroyingNullDoesNothing) {
    module().Destroy(nullptr);
    SUCCEED();
}

// Only the low byte of the argument selects the dialog. A local dialog
// opens the default device with 0 for "local" when it is shown; the
// simulated core has no default device, so the local dialog tells the user
// and calls the close callback without creating a window.
TEST_F(BoundaryTest, CreateLooksAtTheLowByteOnly) {
    for (uint32_t arg : {0x00000000u, 0x00000100u, 0x00010000u, 0x01000000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(arg);
        sim::CoreConfig config = sim::TypicalCore();
        config.nDefaultLocal = -1;
        sim::SimCore core(config);
        harness::BoxAnswerer answerer;
        answerer.Answer("Gerät ist nicht online", IDOK);
        sim::Callbacks().Clear();

        UiInstance ui(module(), module().CreateWithArgument(arg));
        ASSERT_TRUE(ui);
        ui->SetScanCore(&core);
        ui->SetCloseCallback(&sim::OnClose, 9);
        EXPECT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));

        const auto calls = core.Calls();
        ASSERT_EQ(core.CountCalls("OpenDevice"), 1u);
        EXPECT_EQ(calls[0].strArg, "<null>");
        EXPECT_EQ(calls[0].nArg, 0) << "opened as a network device";
        EXPECT_EQ(answerer.Count("Gerät ist nicht online"), 1u);
        EXPECT_EQ(sim::Callbacks().Count(CallbackKind::Close), 1u);
        EXPECT_EQ(ui->GetWindowHandle(), nullptr);
    }
    // Any non-zero low byte asks for the network dialog; the object exists
    // whatever the upper bytes hold.
    for (uint32_t arg : {0x00000001u, 0x000000FFu, 0xFFFFFF01u}) {
        UiInstance ui(module(), module().CreateWithArgument(arg));
        EXPECT_TRUE(ui) << arg;
    }
}

TEST_F(BoundaryTest, NewObjectHasNoWindowAndCloseDialogReportsFalse) {
    UiInstance ui(module(), false);
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->GetWindowHandle(), nullptr);
    EXPECT_FALSE(ui->CloseDialog());
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_FALSE(ui->FilterDialogMessage(&msg));

    // Still usable after the failed close: the record goes in and out.
    sim::HostRecord in, out;
    in->nResolution = 150;
    ui->SetScanSettings(in.get());
    ui->GetScanSettings(out.get());
    EXPECT_EQ(out->nResolution, 150);
    EXPECT_EQ(ui->GetWindowHandle(), nullptr);
}

TEST_F(BoundaryTest, SuppressedShowChangesNothing) {
    for (BOOL bSuppress : {1, 2, -1}) {
        SCOPED_TRACE(bSuppress);
        sim::SimCore core(sim::TypicalCore());
        sim::Callbacks().Clear();
        const size_t windows = ThreadWindows();
        UiInstance ui(module(), false);
        ui->SetScanCore(&core);
        ui->SetScanCallback(&sim::OnScan, 1);
        ui->SetCloseCallback(&sim::OnClose, 2);
        EXPECT_TRUE(ui->ShowUI(bSuppress, FALSE, nullptr));
        EXPECT_TRUE(ui->ShowUI(bSuppress, TRUE, nullptr));
        EXPECT_EQ(ui->GetWindowHandle(), nullptr);
        EXPECT_EQ(ThreadWindows(), windows);
        EXPECT_TRUE(core.Calls().empty());
        EXPECT_TRUE(sim::Callbacks().events.empty());
    }
}

// One user-data value serves both callbacks: the one given last. Without a
// scan core, showing calls the close callback at once and shows nothing.
TEST_F(BoundaryTest, TheLaterCallbackSetterDecidesTheUserData) {
    struct Case {
        bool bScanFirst;
        DWORD dwExpected;
    };
    for (const Case& c : {Case{true, 2}, Case{false, 1}}) {
        sim::Callbacks().Clear();
        UiInstance ui(module(), false);
        if (c.bScanFirst) {
            ui->SetScanCallback(&sim::OnScan, 1);
            ui->SetCloseCallback(&sim::OnClose, 2);
        } else {
            ui->SetCloseCallback(&sim::OnClose, 2);
            ui->SetScanCallback(&sim::OnScan, 1);
        }
        EXPECT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
        ASSERT_EQ(sim::Callbacks().events.size(), 1u) << c.bScanFirst;
        EXPECT_EQ(sim::Callbacks().events[0].kind, CallbackKind::Close);
        EXPECT_EQ(sim::Callbacks().events[0].dwUserData, c.dwExpected) << c.bScanFirst;
        EXPECT_EQ(ui->GetWindowHandle(), nullptr);
    }
}

// The same with a window: Scan (IDOK) and Close (IDCANCEL) of the local
// dialog call back with the value given last.
TEST_F(BoundaryTest, ScanAndCloseOfAShownDialogPassTheSameUserData) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord rec;
    harness::BoxAnswerer answerer;
    UiInstance ui(module(), false);
    ui->SetScanCore(&core);
    ui->SetScanSettings(rec.get());
    ui->SetScanCallback(&sim::OnScan, 1);
    ui->SetCloseCallback(&sim::OnClose, 2);
    ASSERT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
    HWND hWnd = ui->GetWindowHandle();
    ASSERT_NE(hWnd, nullptr);
    for (int id : {IDOK, IDCANCEL})
        SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hWnd, id)));
    const sim::CallbackEvent* scan = sim::Callbacks().Last(CallbackKind::Scan);
    const sim::CallbackEvent* close = sim::Callbacks().Last(CallbackKind::Close);
    ASSERT_NE(scan, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(scan->dwUserData, 2u);
    EXPECT_FALSE(scan->bPreview);
    EXPECT_EQ(close->dwUserData, 2u);
    EXPECT_EQ(answerer.MessageBoxes().size(), 0u);
}

TEST_F(BoundaryTest, ShowingWithoutScanCoreOrCloseCallbackIsHarmless) {
    UiInstance ui(module(), false);
    EXPECT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
    EXPECT_EQ(ui->GetWindowHandle(), nullptr);
    EXPECT_TRUE(sim::Callbacks().events.empty());
}

// The parent is the host's framework window object, whose layout is the
// host's: memory that cannot be read is not touched (a read would fault).
TEST_F(BoundaryTest, AnUnreadableParentObjectIsNotRead) {
    void* pNoAccess = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
    ASSERT_NE(pNoAccess, nullptr);
    UiInstance ui(module(), false);
    ui->SetCloseCallback(&sim::OnClose, 4);
    EXPECT_TRUE(ui->ShowUI(FALSE, FALSE, pNoAccess));
    EXPECT_TRUE(ui->ShowUI(TRUE, FALSE, pNoAccess));
    EXPECT_EQ(sim::Callbacks().Count(CallbackKind::Close), 1u);
    VirtualFree(pNoAccess, 0, MEM_RELEASE);
}

// A shown local dialog: its window is the interface's, CloseDialog destroys
// it and leaves the object, which can show again; destroying the object
// with its window open closes the window.
TEST_F(BoundaryTest, WindowFollowsShowCloseAndDestroy) {
    const harness::HostSession host(sim::TypicalRecord(), sim::TypicalCore(), 1);
    harness::BoxAnswerer answerer;
    UiInstance ui(module(), false);
    host.HandOver(ui.get(), kCloseOnly);
    ASSERT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
    HWND hWnd = ui->GetWindowHandle();
    ASSERT_NE(hWnd, nullptr) << "the local dialog did not create its window";
    EXPECT_TRUE(IsWindow(hWnd));

    EXPECT_TRUE(ui->CloseDialog());
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(ui->GetWindowHandle(), nullptr);
    EXPECT_FALSE(ui->CloseDialog());

    ASSERT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
    hWnd = ui->GetWindowHandle();
    ASSERT_NE(hWnd, nullptr);
    ui.reset();
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(answerer.MessageBoxes().size(), 0u);
    EXPECT_EQ(module().ForeignFrees(), 0);
}

}  // namespace

namespace {

// Many hosts close and destroy the interface right inside their close
// callback, while the dialog's own handler is still on the stack: Close,
// Escape and the close box must survive that.
TEST_F(BoundaryTest, AHostMayDestroyTheInterfaceFromItsCloseCallback) {
    const struct {
        UINT nMsg;
        WPARAM wParam;
    } closers[] = {{WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)}, {WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE}};
    for (const auto& closer : closers) {
        const harness::HostSession host(sim::TypicalRecord(), sim::TypicalCore(), 7);
        harness::BoxAnswerer answerer;
        UiInstance ui(module(), false);
        host.HandOver(ui.get(), kCloseOnly);
        ASSERT_TRUE(ui->ShowUI(FALSE, FALSE, nullptr));
        HWND hWnd = ui->GetWindowHandle();
        ASSERT_NE(hWnd, nullptr);
        sim::Callbacks().onEvent = [&](const sim::CallbackEvent& e) {
            if (e.kind != CallbackKind::Close) return;
            ui->CloseDialog();
            ui.reset();
        };
        // The close box and WM_CLOSE reach the dialog as a posted IDCANCEL.
        SendMessageA(hWnd, closer.nMsg, closer.wParam, 0);
        harness::PumpUntil([] { return sim::Callbacks().Count(CallbackKind::Close) > 0; }, 3000);
        sim::Callbacks().onEvent = nullptr;
        EXPECT_EQ(sim::Callbacks().Count(CallbackKind::Close), 1u) << closer.nMsg;
        EXPECT_FALSE(ui) << closer.nMsg;
        EXPECT_FALSE(IsWindow(hWnd)) << closer.nMsg;
        sim::Callbacks().Clear();
    }
}

}  // namespace

namespace {

HWND g_hModalToClose = nullptr;

void CALLBACK CloseTheModalDialog(HWND, UINT, UINT_PTR nId, DWORD) {
    // The modal dialog of this thread, once its loop runs.
    HWND hWnd = FindWindowA("#32770", nullptr);
    if (!hWnd || GetWindowThreadProcessId(hWnd, nullptr) != GetCurrentThreadId()) return;
    KillTimer(nullptr, nId);
    g_hModalToClose = hWnd;
    PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// A modal dialog's loop runs inside ShowUI. A host that destroys the
// interface from the close callback, inside that loop, with or without
// closing the window first, gets ShowUI back once the loop has ended.
TEST_F(BoundaryTest, AModalDialogOutlivesItsInterfaceUntilShowUIReturns) {
    for (bool bCloseFirst : {true, false}) {
        const harness::HostSession host(sim::TypicalRecord(), sim::TypicalCore(), 9);
        harness::BoxAnswerer answerer;
        auto* pUi = new UiInstance(module(), false);
        CTwainGUI* gui = pUi->get();
        host.HandOver(gui, kCloseOnly);
        sim::Callbacks().onEvent = [&](const sim::CallbackEvent& e) {
            if (e.kind != CallbackKind::Close || !pUi) return;
            if (bCloseFirst) (*pUi)->CloseDialog();
            delete pUi;  // DestroyUIInstance
            pUi = nullptr;
        };
        g_hModalToClose = nullptr;
        SetTimer(nullptr, 0, 100, &CloseTheModalDialog);
        EXPECT_TRUE(gui->ShowUI(FALSE, TRUE, nullptr)) << bCloseFirst;
        sim::Callbacks().onEvent = nullptr;
        EXPECT_EQ(pUi, nullptr) << bCloseFirst;
        EXPECT_EQ(sim::Callbacks().Count(CallbackKind::Close), 1u) << bCloseFirst;
        ASSERT_NE(g_hModalToClose, nullptr);
        EXPECT_FALSE(IsWindow(g_hModalToClose)) << bCloseFirst;
        delete pUi;
        sim::Callbacks().Clear();
    }
}

}  // namespace
