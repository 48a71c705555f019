// What the preview pane's repaints cost under Wine: a marching tick and a
// drag step against a full repaint with a preview image held, measured in
// one run and printed as ratios. Nothing here is asserted about time.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include "preview/prev_box_wnd.h"
#include "sim/preview.h"

namespace {

struct NoOwner {
    void SelectCustomPaperSize() {}
};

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

void Flush(HWND hWnd) {
    for (int i = 0; i < 4 && GetUpdateRect(hWnd, nullptr, FALSE); ++i) UpdateWindow(hWnd);
    GdiFlush();
}

LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

TEST(PreviewPaintCost, TickAndDragStepAgainstAFullRepaint) {
    // comctl32 is loaded in every process that runs the module, which
    // imports it; the pane's hook comes from there.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "PreviewPaintCostHost";
    RegisterClassA(&wc);
    HWND hHost =
        CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "cost", WS_POPUP | WS_VISIBLE,
                        600, 40, 320, 436, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hHost, nullptr);
    HWND hPane = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 20, 280, 396,
                                 hHost, reinterpret_cast<HMENU>(2046), wc.hInstance, nullptr);
    ASSERT_NE(hPane, nullptr);
    SendMessageA(hPane, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    UpdateWindow(hHost);

    NoOwner owner;
    {
        CPrevBoxWnd pane;
        pane.Attach(hPane);
        pane.SetOwnerDialog(&owner);
        pane.CreateBuffers();
        pane.SetResolution(300);
        pane.SetColorType(2);
        pane.SetPaper(1, 21.0, 14.8);  // A5: a selection smaller than the page
        sim::PreviewPicture picture;   // the whole page at 75 dpi, 24 bits
        pane.SetPreviewImage(picture.get());
        ASSERT_TRUE(pane.HasImage());

        const int nFull = 200, nTicks = 2000, nSteps = 1000;
        double t0 = Now();
        for (int i = 0; i < nFull; ++i) {
            InvalidateRect(hPane, nullptr, FALSE);
            Flush(hPane);
        }
        const double full = (Now() - t0) / nFull;

        t0 = Now();
        for (int i = 0; i < nTicks; ++i) {
            SendMessageA(hPane, WM_TIMER, CPrevBoxWnd::kMarchTimerId, 0);
            Flush(hPane);
        }
        const double tick = (Now() - t0) / nTicks;

        // A resize by the bottom-right corner, back and forth by a few pixels
        // as a hand moves, each step with its readout.
        const nortw::Rect r = pane.Selection().m_rcRect;
        SendMessageA(hPane, WM_MOUSEMOVE, 0, At(r.right, r.bottom));
        SendMessageA(hPane, WM_LBUTTONDOWN, MK_LBUTTON, At(r.right, r.bottom));
        Flush(hPane);
        t0 = Now();
        for (int i = 0; i < nSteps; ++i) {
            const int d = (i % 20) < 10 ? (i % 10) : 10 - (i % 10);
            SendMessageA(hPane, WM_MOUSEMOVE, MK_LBUTTON, At(r.right + 3 * d, r.bottom + 2 * d));
            Flush(hPane);
        }
        const double step = (Now() - t0) / nSteps;
        SendMessageA(hPane, WM_LBUTTONUP, 0, At(r.right, r.bottom));
        Flush(hPane);

        // The same without an image: the full repaint is then one copy from
        // the page buffer, the cheapest it can be.
        pane.SetPreviewImage(nullptr);
        t0 = Now();
        for (int i = 0; i < nFull; ++i) {
            InvalidateRect(hPane, nullptr, FALSE);
            Flush(hPane);
        }
        const double copyOnly = (Now() - t0) / nFull;

        printf("full repaint   %8.1f us  (with the halftone stretch of a 637 x 877 image)\n", full * 1e6);
        printf("full repaint   %8.1f us  (no image held: the buffer copy alone)\n", copyOnly * 1e6);
        printf("marching tick  %8.1f us  = 1/%.0f of a full repaint\n", tick * 1e6, full / tick);
        printf("drag step      %8.1f us  = 1/%.0f of a full repaint\n", step * 1e6, full / step);
        printf("against the buffer copy alone: tick 1/%.1f, drag step 1/%.1f\n", copyOnly / tick,
               copyOnly / step);
        RecordProperty("full_repaint_us", static_cast<int>(full * 1e6));
        RecordProperty("tick_per_full_percent", static_cast<int>(100 * tick / full));
        RecordProperty("drag_step_per_full_percent", static_cast<int>(100 * step / full));
        RecordProperty("copy_only_repaint_us", static_cast<int>(copyOnly * 1e6));
    }
    DestroyWindow(hHost);
}

}  // namespace
