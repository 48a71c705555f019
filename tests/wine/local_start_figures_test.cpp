// Start-up figures of the local scan dialog, printed, not asserted: from
// ShowUI to the end of the dialog's first paint, against the same template
// 302 created from the module with a dialog procedure that does nothing
// (shown, painted and placed the same way). Both are measured in one run,
// alternately, after a warm-up; medians and the ratio are printed.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr int kWarmUp = 3;
constexpr int kRuns = 15;

// The end of the first WM_PAINT of a top-level dialog window. The window is
// subclassed when it is created (a CBT hook, called once per window): a
// message hook would add its own cost to every message of the start, and the
// dialog sends twice as many as the bare template, which made the ratio
// mostly the hook's.
LARGE_INTEGER g_painted;
bool g_bPainted = false;
HWND g_hWatched = nullptr;
WNDPROC g_pfnWatched = nullptr;

LRESULT CALLBACK WatchPaint(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CallWindowProcW(g_pfnWatched, hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_PAINT && hWnd == g_hWatched && !g_bPainted) {
        QueryPerformanceCounter(&g_painted);
        g_bPainted = true;
    }
    return lResult;
}

LRESULT CALLBACK OnCreate(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && !g_hWatched) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        const CBT_CREATEWNDW* pCreate = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        char szClass[16] = "";
        if (!pCreate->lpcs->hwndParent && GetClassNameA(hWnd, szClass, sizeof szClass) &&
            strcmp(szClass, "#32770") == 0) {
            g_hWatched = hWnd;
            g_pfnWatched = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchPaint)));
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Both starts are timed the same way.
void Arm() {
    g_bPainted = false;
    g_hWatched = nullptr;
    g_pfnWatched = nullptr;
}

INT_PTR CALLBACK BareProc(HWND, UINT nMsg, WPARAM, LPARAM) {
    return nMsg == WM_INITDIALOG ? TRUE : FALSE;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

class LocalStartFigures : public harness::ModuleTest {};

TEST_F(LocalStartFigures, ShowUiToFirstPaintAgainstTheBareTemplate) {
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    HHOOK hHook = SetWindowsHookExA(WH_CBT, &OnCreate, nullptr, GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    const harness::HostSession host;
    harness::BoxAnswerer boxes;

    auto elapsedMs = [&](const LARGE_INTEGER& start) {
        return 1000.0 * static_cast<double>(g_painted.QuadPart - start.QuadPart) /
               static_cast<double>(freq.QuadPart);
    };

    std::vector<double> dialog, bare;
    for (int i = 0; i < kWarmUp + kRuns; ++i) {
        {
            harness::UiInstance ui(module(), false);
            host.HandOver(ui.get(), {false, true, false});
            Arm();
            LARGE_INTEGER start;
            QueryPerformanceCounter(&start);
            ui->ShowUI(FALSE, FALSE, nullptr);
            if (!g_bPainted) harness::PumpUntil([] { return g_bPainted; }, 2000);
            ASSERT_TRUE(g_bPainted);
            if (i >= kWarmUp) dialog.push_back(elapsedMs(start));
            ui->CloseDialog();
        }
        {
            Arm();
            LARGE_INTEGER start;
            QueryPerformanceCounter(&start);
            HWND hWnd = CreateDialogParamA(module().Handle(), MAKEINTRESOURCEA(IDD_LOCAL_SCAN), nullptr,
                                           &BareProc, 0);
            ASSERT_NE(hWnd, nullptr);
            ShowWindow(hWnd, SW_SHOW);
            UpdateWindow(hWnd);
            SetWindowPos(hWnd, nullptr, 50, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            if (!g_bPainted) harness::PumpUntil([] { return g_bPainted; }, 2000);
            ASSERT_TRUE(g_bPainted);
            if (i >= kWarmUp) bare.push_back(elapsedMs(start));
            DestroyWindow(hWnd);
        }
        harness::Pump(5);
    }
    UnhookWindowsHookEx(hHook);

    const double dDialog = Median(dialog), dBare = Median(bare);
    printf("local dialog start, %d runs each (median, min, max in ms):\n", kRuns);
    printf("  ShowUI to first paint     %7.2f %7.2f %7.2f\n", dDialog,
           *std::min_element(dialog.begin(), dialog.end()), *std::max_element(dialog.begin(), dialog.end()));
    printf("  bare template 302         %7.2f %7.2f %7.2f\n", dBare,
           *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
    printf("  ratio                     %7.2f\n", dBare > 0 ? dDialog / dBare : 0.0);
    RecordProperty("show_ui_ms", std::to_string(dDialog));
    RecordProperty("bare_template_ms", std::to_string(dBare));
}

}  // namespace
