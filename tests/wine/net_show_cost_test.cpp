// What showing the network dialog costs under Wine: ShowUI through the
// module, from the call to the first completed paint of the dialog and its
// controls, against creating the bare template 130 from the same module and
// painting it once. Both are measured in one run, the median of several
// rounds each, and printed with their ratio (the aim is at most 2). Nothing
// here is asserted about time.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "sim/sim.h"

namespace {

constexpr int kRounds = 7;

double Now() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

INT_PTR CALLBACK BareProc(HWND, UINT nMsg, WPARAM, LPARAM) {
    return nMsg == WM_INITDIALOG ? TRUE : FALSE;
}

class NetShowCost : public harness::ModuleTest {};

TEST_F(NetShowCost, ShowUiAgainstTheBareTemplate) {
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "Vela MF 8200");
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;

    std::vector<double> bare, shown;
    for (int i = 0; i < kRounds; ++i) {
        {
            const double t0 = Now();
            HWND hDlg = CreateDialogParamW(module().Handle(), MAKEINTRESOURCEW(130), nullptr, &BareProc, 0);
            ASSERT_TRUE(hDlg);
            ShowWindow(hDlg, SW_SHOW);
            UpdateWindow(hDlg);
            GdiFlush();
            bare.push_back(Now() - t0);
            DestroyWindow(hDlg);
        }
        {
            harness::UiInstance ui(module(), true);
            ui->SetScanCore(&core);
            ui->SetScanSettings(record.get());
            const double t0 = Now();
            // ShowUI shows and updates the window before it returns.
            ui->ShowUI(FALSE, FALSE, nullptr);
            GdiFlush();
            shown.push_back(Now() - t0);
            ASSERT_TRUE(IsWindow(ui->GetWindowHandle()));
            ui->CloseDialog();
        }
        harness::Pump(20);
    }
    const double dBare = Median(bare), dShown = Median(shown);
    printf("bare template 130, created and painted: %.2f ms\n", dBare * 1000);
    printf("ShowUI of the network dialog to its first paint: %.2f ms\n", dShown * 1000);
    printf("ratio: %.2f (aim: at most 2)\n", dShown / dBare);
    RecordProperty("bare_ms", static_cast<int>(dBare * 1000));
    RecordProperty("showui_ms", static_cast<int>(dShown * 1000));
}

}  // namespace
