// What the preview pane's repaints cost under Wine: a marching tick and a
// drag step against a full repaint with a preview image held, a full
// repaint at pane sizes from the template's to four times its area with its
// growth, the time from a press or a release to the frame drawn, and the
// parts of a press; measured in one run and printed as ratios. Nothing here
// is asserted about time.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "preview/frame_gdi.h"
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

// A topmost host window with the pane's edit control, as the dialog has it.
class PaneHost {
public:
    PaneHost(int nWidth, int nHeight) {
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
        m_hHost = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "cost",
                                  WS_POPUP | WS_VISIBLE, 300, 10, nWidth + 40, nHeight + 40, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        if (!m_hHost) return;
        m_hPane = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 20, nWidth, nHeight,
                                  m_hHost, reinterpret_cast<HMENU>(2046), wc.hInstance, nullptr);
        if (m_hPane)
            SendMessageA(m_hPane, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        UpdateWindow(m_hHost);
    }
    ~PaneHost() {
        if (m_hHost) DestroyWindow(m_hHost);
    }
    HWND Pane() const { return m_hPane; }

private:
    HWND m_hHost = nullptr;
    HWND m_hPane = nullptr;
};

// Seconds per full repaint, the median of a few rounds.
double FullRepaintSeconds(HWND hPane, int nPerRound) {
    std::vector<double> rounds;
    for (int r = 0; r < 5; ++r) {
        const double t0 = Now();
        for (int i = 0; i < nPerRound; ++i) {
            InvalidateRect(hPane, nullptr, FALSE);
            Flush(hPane);
        }
        rounds.push_back((Now() - t0) / nPerRound);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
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
        printf("marching tick  %8.1f us  = %.2f of a full repaint\n", tick * 1e6, tick / full);
        printf("drag step      %8.1f us  = %.2f of a full repaint\n", step * 1e6, step / full);
        printf("against the buffer copy alone: tick 1/%.1f, drag step 1/%.1f\n", copyOnly / tick,
               copyOnly / step);
        printf("full repaint with a picture = %.2f x the repaint without one\n", full / copyOnly);
        RecordProperty("full_repaint_us", static_cast<int>(full * 1e6));
        RecordProperty("tick_per_full_percent", static_cast<int>(100 * tick / full));
        RecordProperty("drag_step_per_full_percent", static_cast<int>(100 * step / full));
        RecordProperty("copy_only_repaint_us", static_cast<int>(copyOnly * 1e6));
    }
    DestroyWindow(hHost);
}

}  // namespace

namespace {

// The template's pane (280 x 396 pixels at 96 dpi) and panes of two and
// four times its area, each with and without a picture held.
TEST(PreviewPaintCost, FullRepaintByPaneSize) {
    NoOwner owner;
    printf("pane size     area  with picture  without   ratio  growth with / without\n");
    double firstWith = 0, firstWithout = 0;
    for (const double dArea : {1.0, 2.0, 4.0}) {
        const double k = sqrt(dArea);
        const int nWidth = static_cast<int>(280 * k + 0.5), nHeight = static_cast<int>(396 * k + 0.5);
        PaneHost host(nWidth, nHeight);
        ASSERT_NE(host.Pane(), nullptr);
        CPrevBoxWnd pane;
        pane.Attach(host.Pane());
        pane.SetOwnerDialog(&owner);
        pane.CreateBuffers();
        pane.SetResolution(300);
        pane.SetColorType(2);
        pane.SetPaper(1, 21.0, 14.8);
        sim::PreviewPicture picture;
        pane.SetPreviewImage(picture.get());
        ASSERT_TRUE(pane.HasImage());
        const int nPerRound = dArea > 2 ? 20 : 40;
        const double withImage = FullRepaintSeconds(host.Pane(), nPerRound);
        pane.SetPreviewImage(nullptr);
        const double without = FullRepaintSeconds(host.Pane(), nPerRound);
        if (firstWith == 0) firstWith = withImage, firstWithout = without;
        // Growth against the template's pane, which the area's growth bounds
        // when the cost is the pixels copied.
        printf("%4d x %-4d  %4.0fx  %9.1f us  %7.1f us  %5.2f  %5.2f / %5.2f\n", nWidth, nHeight, dArea,
               withImage * 1e6, without * 1e6, withImage / without, withImage / firstWith,
               without / firstWithout);
    }
}

// From a press (and from a release) to the frame drawn in its base pattern:
// the message returns once the pane has repainted, and what is left pending
// is flushed as well.
TEST(PreviewPaintCost, PressAndReleaseToTheFrameDrawn) {
    PaneHost host(280, 396);
    HWND hPane = host.Pane();
    ASSERT_NE(hPane, nullptr);
    NoOwner owner;
    CPrevBoxWnd pane;
    pane.Attach(hPane);
    pane.SetOwnerDialog(&owner);
    pane.CreateBuffers();
    pane.SetResolution(300);
    pane.SetColorType(2);
    pane.SetPaper(1, 21.0, 14.8);
    sim::PreviewPicture picture;
    pane.SetPreviewImage(picture.get());
    ASSERT_TRUE(pane.HasImage());
    Flush(hPane);

    const nortw::Rect r = pane.Selection().m_rcRect;
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // The marching pattern is left in either phase, as a user finds it.
    std::vector<double> press, release, pressPhase[2];
    for (int i = 0; i < 60; ++i) {
        SendMessageA(hPane, WM_MOUSEMOVE, 0, At(x, y));
        if (i % 2) {
            SendMessageA(hPane, WM_TIMER, CPrevBoxWnd::kMarchTimerId, 0);
            Flush(hPane);
        }
        double t0 = Now();
        SendMessageA(hPane, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        Flush(hPane);
        press.push_back(Now() - t0);
        pressPhase[i % 2].push_back(press.back());
        t0 = Now();
        SendMessageA(hPane, WM_LBUTTONUP, 0, At(x, y));
        Flush(hPane);
        release.push_back(Now() - t0);
    }
    std::sort(press.begin(), press.end());
    std::sort(release.begin(), release.end());
    for (auto& v : pressPhase) std::sort(v.begin(), v.end());
    const double full = FullRepaintSeconds(hPane, 40);
    printf("press to frame   %8.1f us (median of %zu)\n", press[press.size() / 2] * 1e6, press.size());
    printf("  in the base pattern %8.1f us, in the other %8.1f us\n", pressPhase[0][15] * 1e6,
           pressPhase[1][15] * 1e6);
    printf("release to frame %8.1f us\n", release[release.size() / 2] * 1e6);
    printf("full repaint     %8.1f us (picture held)\n", full * 1e6);
    printf("against the full repaint: press %.2f (base %.2f, other %.2f), release %.2f\n",
           press[press.size() / 2] / full, pressPhase[0][15] / full, pressPhase[1][15] / full,
           release[release.size() / 2] / full);
    RecordProperty("press_to_frame_us", static_cast<int>(press[press.size() / 2] * 1e6));
    RecordProperty("release_to_frame_us", static_cast<int>(release[release.size() / 2] * 1e6));
}

}  // namespace

namespace {

double MedianUs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2] * 1e6;
}

// Where a press's time goes: the calls every accepted press makes, and three
// ways of turning the marching pattern back to its base right after a
// repaint, as a press finds the pane after a tick: a repaint of the frame
// area, as the tick itself draws; the inversion on the context GetDC gives
// the edit control, clipped like its paint contexts; and on a cache context
// of the pane's own client area, which the press uses.
TEST(PreviewPaintCost, ThePartsOfAPress) {
    PaneHost host(280, 396);
    HWND hPane = host.Pane();
    ASSERT_NE(hPane, nullptr);
    NoOwner owner;
    CPrevBoxWnd pane;
    pane.Attach(hPane);
    pane.SetOwnerDialog(&owner);
    pane.CreateBuffers();
    pane.SetResolution(300);
    pane.SetColorType(2);
    pane.SetPaper(1, 21.0, 14.8);
    sim::PreviewPicture picture;
    pane.SetPreviewImage(picture.get());
    ASSERT_TRUE(pane.HasImage());
    Flush(hPane);
    // The pane's own timer goes, so that only these calls draw.
    KillTimer(hPane, CPrevBoxWnd::kMarchTimerId);

    nortw::InvertList march;
    pane.Selection().MarchFrame(&march);
    const nortw::Rect rcFrame = pane.Layout().rcFrame;
    const RECT rcInvalid = nortw::ToRECT(rcFrame);
    const auto repaintFrameArea = [&] {
        InvalidateRect(hPane, &rcInvalid, FALSE);
        UpdateWindow(hPane);
    };
    enum { kPaint, kParentDC, kClientDC, kKillTimer, kCapture, kUpdateRect, kParts };
    std::vector<double> v[kParts];
    const auto time = [&](int k, auto&& fn) {
        const double t0 = Now();
        fn();
        v[k].push_back(Now() - t0);
    };
    for (int i = 0; i < 400; ++i) {
        time(kPaint, repaintFrameArea);
        time(kParentDC, [&] {
            const HDC hDC = GetDC(hPane);
            nortw::InvertOnDC(hDC, march, rcFrame);
            ReleaseDC(hPane, hDC);
        });
        repaintFrameArea();
        time(kClientDC, [&] {
            const HDC hDC = GetDCEx(hPane, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
            nortw::InvertOnDC(hDC, march, rcFrame);
            ReleaseDC(hPane, hDC);
        });
        time(kKillTimer, [&] { KillTimer(hPane, CPrevBoxWnd::kMarchTimerId); });
        time(kCapture, [&] { SetCapture(hPane); });
        ReleaseCapture();
        time(kUpdateRect, [&] { GetUpdateRect(hPane, nullptr, FALSE); });
    }
    GdiFlush();
    printf(
        "turning the pattern back after a repaint: frame-area repaint %7.1f us, GetDC %7.1f us,"
        " the pane's own cache context %7.1f us\n",
        MedianUs(v[kPaint]), MedianUs(v[kParentDC]), MedianUs(v[kClientDC]));
    printf("every press: KillTimer %.1f us, SetCapture %.1f us, GetUpdateRect %.1f us\n",
           MedianUs(v[kKillTimer]), MedianUs(v[kCapture]), MedianUs(v[kUpdateRect]));
}

}  // namespace
