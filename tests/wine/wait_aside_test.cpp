// Network work done aside for a window's thread: its windows are painted
// meanwhile and messages sent to them answered, nothing else is dispatched
// until the caller's own loop runs, and the work always runs to its end.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "wait_aside.h"

namespace {

std::atomic<bool> g_bWorking{false};
int g_nPaintsWhileWorking = 0, g_nPostedWhileWorking = 0, g_nPosted = 0, g_nSent = 0;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        if (g_bWorking) ++g_nPaintsWhileWorking;
        return 0;
    }
    case WM_APP:
        ++g_nPosted;
        if (g_bWorking) ++g_nPostedWhileWorking;
        return 0;
    case WM_APP + 1:
        ++g_nSent;
        return 42;
    }
    return DefWindowProcW(h, m, w, l);
}

TEST(WaitAside, PaintsAndAnswersSentMessagesButLeavesPostedOnesForTheCallersLoop) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WaitAsideTest";
    RegisterClassW(&wc);
    HWND h = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(h);
    UpdateWindow(h);
    LRESULT answer = 0;
    PostMessageW(h, WM_APP, 0, 0);
    const bool aside = escl::RunAside([&] {
        g_bWorking = true;
        InvalidateRect(h, nullptr, TRUE);
        // Answered by the waiting thread, or this would never return.
        answer = SendMessageW(h, WM_APP + 1, 0, 0);
        Sleep(300);
        g_bWorking = false;
    });
    EXPECT_TRUE(aside);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(g_nSent, 1);
    EXPECT_GE(g_nPaintsWhileWorking, 1);
    EXPECT_EQ(g_nPostedWhileWorking, 0);
    // The posted message is still there for the caller's loop.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(g_nPosted, 1);
    DestroyWindow(h);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

}  // namespace
