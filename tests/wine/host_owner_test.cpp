// Who owns a modal scan dialog shown through ShowUI: the host's window that
// the parent names (a handle, or a framework window object holding one), or
// else the host's window active on the thread. The owner is disabled while
// the dialog's loop runs and enabled again when the host closes the dialog,
// and the network dialog opens on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>

#include "harness/harness.h"
#include "harness/host_session.h"
#include "harness/robot.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr char kDeviceName[] = "Vela MF 8200";
// The callbacks these hosts set: the close callback, or none.
constexpr harness::HostCallbacks kCloseOnly = {false, true, false};
constexpr harness::HostCallbacks kNoCallbacks = {false, false, false};

// The layout of a 32-bit framework window object as far as the module
// looks at it: the handle after 32 bytes of other members.
struct FrameworkWindow {
    unsigned char other[0x20];
    HWND hWnd;
    unsigned char more[0x40];
};

enum class Parent {
    Handle,           // the host's window handle itself
    FrameworkObject,  // an object holding the handle
    None,             // no parent: the active window
    ObjectWithoutWindow,  // an object whose field names no window: the active window
};

struct OwnerCase {
    const char* what;
    bool bNetwork;
    Parent parent;
};

const OwnerCase kCases[] = {
    {"network, handle", true, Parent::Handle},
    {"network, framework object", true, Parent::FrameworkObject},
    {"network, no parent", true, Parent::None},
    {"network, object without a window", true, Parent::ObjectWithoutWindow},
    {"local, framework object", false, Parent::FrameworkObject},
    {"local, no parent", false, Parent::None},
};

class HostOwnerTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_hHost = CreateWindowExW(0, L"STATIC", L"Host application", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                  1000, 700, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_hHost);
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
    }
    void TearDown() override {
        sim::Callbacks().onEvent = nullptr;
        if (m_hHost) DestroyWindow(m_hHost);
        harness::Pump(20);
        harness::ModuleTest::TearDown();
    }
    void Activate() {
        SetForegroundWindow(m_hHost);
        SetActiveWindow(m_hHost);
        harness::PumpPending();
    }

    HWND m_hHost = nullptr;
};

TEST_F(HostOwnerTest, AModalDialogIsOwnedByTheHostsWindowWhichItDisablesMeanwhile) {
    for (const OwnerCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Activate();
        ASSERT_EQ(GetActiveWindow(), m_hHost);
        harness::HostSession host;
        harness::UiInstance ui(module(), c.bNetwork);
        host.HandOver(ui.get(), kCloseOnly);
        // The host closes the dialog in its close callback, as hosts do.
        sim::Callbacks().onEvent = [&ui](const sim::CallbackEvent& ev) {
            if (ev.kind == sim::CallbackKind::Close) ui->CloseDialog();
        };
        FrameworkWindow object;
        memset(&object, 0xCD, sizeof object);
        object.hWnd = c.parent == Parent::ObjectWithoutWindow ? reinterpret_cast<HWND>(0x12345678) : m_hHost;
        void* pParent = nullptr;
        if (c.parent == Parent::Handle) pParent = m_hHost;
        if (c.parent == Parent::FrameworkObject || c.parent == Parent::ObjectWithoutWindow) pParent = &object;

        HWND hOwner = nullptr;
        BOOL bHostEnabled = TRUE;
        RECT rcDialog{};
        const std::wstring strCaption = c.bNetwork ? L"Netzwerkscan" : L"TWAIN Scannennen";
        harness::WhenWindowAppears closer(harness::TextContains(strCaption), [&](HWND hDlg) {
            hOwner = GetWindow(hDlg, GW_OWNER);
            bHostEnabled = IsWindowEnabled(m_hHost);
            GetWindowRect(hDlg, &rcDialog);
            PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_TRUE(ui->ShowUI(FALSE, TRUE, pParent));

        ASSERT_TRUE(closer.Done());
        EXPECT_EQ(hOwner, m_hHost);
        EXPECT_FALSE(bHostEnabled) << "the host's window stays usable during the modal loop";
        EXPECT_TRUE(IsWindowEnabled(m_hHost)) << "the host's window stays disabled after the close";
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
        if (c.bNetwork) {
            // A fifth of the host's width and a sixth of its height in.
            EXPECT_EQ(rcDialog.left, 100 + 1000 / 5);
            EXPECT_EQ(rcDialog.top, 100 + 700 / 6);
        }
        sim::Callbacks().onEvent = nullptr;
        sim::Callbacks().Clear();
    }
}

// A modeless dialog takes the window the parent names, and no other: the
// active window does not become its owner.
TEST_F(HostOwnerTest, AModelessDialogIsOwnedOnlyByANamedWindow) {
    for (bool bNamed : {true, false}) {
        SCOPED_TRACE(bNamed ? "named" : "not named");
        Activate();
        harness::HostSession host;
        harness::UiInstance ui(module(), true);
        host.HandOver(ui.get(), kCloseOnly);
        ui->ShowUI(FALSE, FALSE, bNamed ? m_hHost : nullptr);
        HWND hDlg = ui->GetWindowHandle();
        ASSERT_TRUE(IsWindow(hDlg));
        EXPECT_EQ(GetWindow(hDlg, GW_OWNER), bNamed ? m_hHost : nullptr);
        EXPECT_TRUE(IsWindowEnabled(m_hHost));
        EXPECT_TRUE(ui->CloseDialog());
        EXPECT_FALSE(IsWindow(hDlg));
    }
}

// Closing a modal dialog from outside its own handlers (a host's timer)
// ends its loop the same way: ShowUI returns and the owner works again.
TEST_F(HostOwnerTest, CloseDialogFromAHostTimerEndsTheLoopAndEnablesTheOwner) {
    Activate();
    harness::HostSession host;
    harness::UiInstance ui(module(), true);
    host.HandOver(ui.get(), kNoCallbacks);
    BOOL bClosed = FALSE;
    HWND hSeen = nullptr;
    harness::WhenWindowAppears closer(harness::TextContains(L"Netzwerkscan"), [&](HWND hDlg) {
        hSeen = hDlg;
        bClosed = ui->CloseDialog();
    });
    ui->ShowUI(FALSE, TRUE, m_hHost);
    ASSERT_TRUE(closer.Done());
    EXPECT_TRUE(bClosed);
    EXPECT_FALSE(IsWindow(hSeen));
    EXPECT_TRUE(IsWindowEnabled(m_hHost));
    EXPECT_EQ(ui->GetWindowHandle(), nullptr);
}

// The host closes a modal dialog while its device search is open over it:
// both go at once, ShowUI returns and the host's window works again.
TEST_F(HostOwnerTest, CloseDialogWhileTheSearchIsOpenEndsBoth) {
    Activate();
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "");
    harness::HostSession host;
    harness::UiInstance ui(module(), true);
    host.HandOver(ui.get(), kNoCallbacks);
    BOOL bClosed = FALSE;
    HWND hSearch = nullptr;
    harness::WhenWindowAppears closer(harness::TextContains(L"Netzwerkgerät suchen"), [&](HWND hWnd) {
        hSearch = hWnd;
        bClosed = ui->CloseDialog();
    });
    // Nobody answers the search: were it left open, ShowUI would not return
    // and the case's time limit would end the program.
    ui->ShowUI(FALSE, TRUE, m_hHost);
    ASSERT_TRUE(closer.Done());
    EXPECT_TRUE(bClosed);
    EXPECT_FALSE(IsWindowVisible(hSearch) && IsWindow(hSearch));
    EXPECT_TRUE(IsWindowEnabled(m_hHost));
    EXPECT_EQ(ui->GetWindowHandle(), nullptr);
}

// The failure dialog that a remembered device which does not answer brings
// up before the scan dialog belongs to the host's window as well.
TEST_F(HostOwnerTest, TheFailureDialogAtStartIsOwnedByTheHostsWindow) {
    Activate();
    sim::CoreConfig config = sim::TypicalCore();
    config.failingOpens = {kDeviceName};
    harness::HostSession host(sim::TypicalRecord(), config);
    harness::UiInstance ui(module(), true);
    host.HandOver(ui.get(), kCloseOnly);
    HWND hOwner = nullptr;
    BOOL bHostEnabled = TRUE;
    harness::BoxAnswerer answerer;
    answerer.Handle("Das Gerät ist nicht online.", [&](HWND hFailure, const harness::SeenBox&) {
        hOwner = GetWindow(hFailure, GW_OWNER);
        bHostEnabled = IsWindowEnabled(m_hHost);
        PostMessageA(hFailure, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    answerer.Answer("wirklich abbrechen", IDYES);
    ui->ShowUI(FALSE, TRUE, m_hHost);
    EXPECT_EQ(hOwner, m_hHost);
    EXPECT_FALSE(bHostEnabled);
    EXPECT_TRUE(IsWindowEnabled(m_hHost));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_EQ(ui->GetWindowHandle(), nullptr);
}

}  // namespace
