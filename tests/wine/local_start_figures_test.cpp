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

// The end of the first WM_PAINT of a top-level dialog window.
LARGE_INTEGER g_painted;
bool g_bPainted = false;

LRESULT CALLBACK AfterMessage(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && !g_bPainted) {
        const CWPRETSTRUCT* p = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        char szClass[16] = "";
        if (p->message == WM_PAINT && !GetParent(p->hwnd) && GetClassNameA(p->hwnd, szClass, sizeof szClass) &&
            strcmp(szClass, "#32770") == 0) {
            QueryPerformanceCounter(&g_painted);
            g_bPainted = true;
        }
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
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
    HHOOK hHook = SetWindowsHookExA(WH_CALLWNDPROCRET, &AfterMessage, nullptr, GetCurrentThreadId());
    ASSERT_NE(hHook, nullptr);
    const harness::HostSession host;
    harness::BoxAnswerer boxes;

    auto elapsedMs = [&](const LARGE_INTEGER& start) {
        return 1000.0 * static_cast<double>(g_painted.QuadPart - start.QuadPart) / static_cast<double>(freq.QuadPart);
    };

    std::vector<double> dialog, bare;
    for (int i = 0; i < kWarmUp + kRuns; ++i) {
        {
            harness::UiInstance ui(module(), false);
            host.HandOver(ui.get(), {false, true, false});
            g_bPainted = false;
            LARGE_INTEGER start;
            QueryPerformanceCounter(&start);
            ui->ShowUI(FALSE, FALSE, nullptr);
            if (!g_bPainted) harness::PumpUntil([] { return g_bPainted; }, 2000);
            ASSERT_TRUE(g_bPainted);
            if (i >= kWarmUp) dialog.push_back(elapsedMs(start));
            ui->CloseDialog();
        }
        {
            g_bPainted = false;
            LARGE_INTEGER start;
            QueryPerformanceCounter(&start);
            HWND hWnd = CreateDialogParamA(module().Handle(), MAKEINTRESOURCEA(IDD_LOCAL_SCAN), nullptr, &BareProc, 0);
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
    printf("  ShowUI to first paint     %7.2f %7.2f %7.2f\n", dDialog, *std::min_element(dialog.begin(), dialog.end()),
           *std::max_element(dialog.begin(), dialog.end()));
    printf("  bare template 302         %7.2f %7.2f %7.2f\n", dBare, *std::min_element(bare.begin(), bare.end()),
           *std::max_element(bare.begin(), bare.end()));
    printf("  ratio                     %7.2f\n", dBare > 0 ? dDialog / dBare : 0.0);
    RecordProperty("show_ui_ms", std::to_string(dDialog));
    RecordProperty("bare_template_ms", std::to_string(dBare));
}

}  // namespace
