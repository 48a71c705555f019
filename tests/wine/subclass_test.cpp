// The window layer's own subclassing: several hooks on one window, removal
// in any order, the tool tip's subclassing on top or beneath, hooks that go
// during their own message, and the window's procedure given back.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "win/subclass.h"

namespace {

using nortw::win::Subclass;

// Records the order in which hooks see a message; can answer, call down the
// chain, unhook itself or destroy its window while handling one.
struct Recorder : Subclass {
    Recorder(std::vector<int>* pLog, int nId) : m_pLog(pLog), m_nId(nId) {}
    bool OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override {
        if (nMsg != WM_USER + 1 && nMsg != WM_GETTEXTLENGTH) return false;
        m_pLog->push_back(m_nId);
        if (m_bUnhookInside) Unhook();
        if (m_bDestroyInside) DestroyWindow(HookedWindow());
        if (m_bCallDefault) {
            lResult = CallDefault(nMsg, wParam, lParam) + 1000;
            return true;
        }
        if (m_nAnswer) {
            lResult = m_nAnswer;
            return true;
        }
        return false;
    }
    using Subclass::CallDefault;
    std::vector<int>* m_pLog;
    int m_nId;
    LRESULT m_nAnswer = 0;
    bool m_bCallDefault = false;
    bool m_bUnhookInside = false;
    bool m_bDestroyInside = false;
};

class SubclassTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        m_hWnd = CreateWindowExA(0, "EDIT", "abc", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_pfnOriginal = GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
    }
    void TearDown() override {
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    }
    std::vector<int> Send() {
        m_log.clear();
        SendMessageA(m_hWnd, WM_USER + 1, 0, 0);
        return m_log;
    }

    HWND m_hWnd = nullptr;
    LONG_PTR m_pfnOriginal = 0;
    std::vector<int> m_log;
};

TEST_F(SubclassTest, TheLastHookSeesAMessageFirstAndCallDefaultGoesDown) {
    Recorder a(&m_log, 1), b(&m_log, 2), c(&m_log, 3);
    ASSERT_TRUE(a.Hook(m_hWnd));
    ASSERT_TRUE(b.Hook(m_hWnd));
    ASSERT_TRUE(c.Hook(m_hWnd));
    EXPECT_FALSE(b.Hook(m_hWnd));  // one window per hook
    EXPECT_EQ(Send(), (std::vector<int>{3, 2, 1}));

    // An answer stops the message there; CallDefault goes on below and back.
    b.m_nAnswer = 7;
    EXPECT_EQ(SendMessageA(m_hWnd, WM_USER + 1, 0, 0), 7);
    c.m_bCallDefault = true;
    m_log.clear();
    EXPECT_EQ(SendMessageA(m_hWnd, WM_USER + 1, 0, 0), 1007);
    EXPECT_EQ(m_log, (std::vector<int>{3, 2}));
    // Down to the control itself: the edit's text length.
    b.m_nAnswer = 0;
    EXPECT_EQ(SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0), 1003);
}

TEST_F(SubclassTest, HooksGoInAnyOrderAndTheWindowGetsItsProcedureBack) {
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    for (const auto& order : orders) {
        Recorder hooks[3] = {{&m_log, 1}, {&m_log, 2}, {&m_log, 3}};
        for (Recorder& h : hooks) ASSERT_TRUE(h.Hook(m_hWnd));
        std::vector<int> left = {3, 2, 1};
        for (int i : order) {
            hooks[i].Unhook();
            EXPECT_EQ(hooks[i].HookedWindow(), nullptr);
            left.erase(std::find(left.begin(), left.end(), i + 1));
            EXPECT_EQ(Send(), left) << "after hook " << i + 1 << " went";
        }
        EXPECT_EQ(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC), m_pfnOriginal);
    }
    char sz[8] = "";
    GetWindowTextA(m_hWnd, sz, sizeof sz);
    EXPECT_STREQ(sz, "abc");
}

// The tool tip subclasses its tools through comctl32; the layer's hooks
// keep seeing messages whichever goes first and whichever is removed first.
TEST_F(SubclassTest, TheToolTipsSubclassingOnTopOrBeneath) {
    HWND hTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hTip, nullptr);
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    auto addTool = [&] { return SendMessageA(hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)) != 0; };
    auto delTool = [&] { SendMessageA(hTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti)); };

    struct Case {
        const char* pszWhat;
        bool bTipFirst;
        bool bTipRemovedFirst;
    } const cases[] = {
        {"hook, tip; hook goes first", false, false},
        {"hook, tip; tip goes first", false, true},
        {"tip, hook; hook goes first", true, false},
        {"tip, hook; tip goes first", true, true},
    };
    const size_t nBefore = Subclass::HookedWindowCount();
    for (const Case& c : cases) {
        Recorder hook(&m_log, 1);
        if (c.bTipFirst) {
            ASSERT_TRUE(addTool());
        }
        ASSERT_TRUE(hook.Hook(m_hWnd));
        if (!c.bTipFirst) {
            ASSERT_TRUE(addTool());
        }
        EXPECT_EQ(Send(), std::vector<int>{1}) << c.pszWhat;
        if (c.bTipRemovedFirst) {
            delTool();
            EXPECT_EQ(Send(), std::vector<int>{1}) << c.pszWhat << ": the hook after the tip went";
            hook.Unhook();
        } else {
            hook.Unhook();
            EXPECT_TRUE(Send().empty()) << c.pszWhat;
            delTool();
        }
        EXPECT_TRUE(Send().empty()) << c.pszWhat;
        EXPECT_EQ(SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0), 3) << c.pszWhat << ": the edit works on";
    }
    // A hook removed beneath the tip's subclassing leaves the layer's
    // procedure passing messages on; it goes with the window.
    DestroyWindow(m_hWnd);
    EXPECT_EQ(Subclass::HookedWindowCount(), nBefore);
    DestroyWindow(hTip);
}

TEST_F(SubclassTest, AHookMayGoAndItsWindowMayEndDuringItsOwnMessage) {
    {
        Recorder a(&m_log, 1), b(&m_log, 2);
        ASSERT_TRUE(a.Hook(m_hWnd));
        ASSERT_TRUE(b.Hook(m_hWnd));
        b.m_bUnhookInside = true;
        EXPECT_EQ(Send(), (std::vector<int>{2, 1}));
        EXPECT_EQ(b.HookedWindow(), nullptr);
        EXPECT_EQ(Send(), std::vector<int>{1});
    }
    EXPECT_EQ(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC), m_pfnOriginal);

    Recorder a(&m_log, 1), b(&m_log, 2);
    ASSERT_TRUE(a.Hook(m_hWnd));
    ASSERT_TRUE(b.Hook(m_hWnd));
    b.m_bDestroyInside = true;
    Send();
    EXPECT_FALSE(IsWindow(m_hWnd));
    EXPECT_EQ(a.HookedWindow(), nullptr);
    EXPECT_EQ(b.HookedWindow(), nullptr);
}

TEST_F(SubclassTest, AUnicodeWindowStaysUnicode) {
    HWND hWide = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hWide, nullptr);
    ASSERT_TRUE(IsWindowUnicode(hWide));
    Recorder hook(&m_log, 1);
    ASSERT_TRUE(hook.Hook(hWide));
    EXPECT_TRUE(IsWindowUnicode(hWide));
    SetWindowTextW(hWide, L"Größe €");
    wchar_t sz[16] = L"";
    GetWindowTextW(hWide, sz, 16);
    EXPECT_STREQ(sz, L"Größe €");
    DestroyWindow(hWide);
}

TEST_F(SubclassTest, AWindowOfAnotherThreadIsRefused) {
    Recorder hook(&m_log, 1);
    bool bHooked = true;
    std::thread([&] { bHooked = hook.Hook(m_hWnd); }).join();
    EXPECT_FALSE(bHooked);
    EXPECT_EQ(hook.HookedWindow(), nullptr);
}

// Hooking and unhooking many windows, and windows destroyed while hooked,
// leaves no procedure of the layer behind and no window.
TEST_F(SubclassTest, RepeatedUseLeavesNothingBehind) {
    const size_t nBefore = Subclass::HookedWindowCount();
    for (int i = 0; i < 300; ++i) {
        HWND h = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
        ASSERT_NE(h, nullptr);
        Recorder a(&m_log, 1), b(&m_log, 2);
        ASSERT_TRUE(a.Hook(h));
        ASSERT_TRUE(b.Hook(h));
        if (i % 2) {
            DestroyWindow(h);  // the window goes first
        } else {
            b.Unhook();
            a.Unhook();
            DestroyWindow(h);
        }
    }
    EXPECT_EQ(Subclass::HookedWindowCount(), nBefore);
}

}  // namespace
