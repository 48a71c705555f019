#include <benchmark/benchmark.h>
#include <string.h>

#include <chrono>
#include <vector>

#include "preview/corp_rect.h"
#include "preview/frame_pixels.h"
#include "preview/readout.h"

// A marching tick and a drag step against a full repaint of the pane. The
// pane is the preview control of the scan dialog at the given screen
// resolution; the full repaint is what the pane does when it holds an image:
// the preview stretched into the page view buffer, the buffer copied to the
// pane and the frame drawn on it. The stretch here is nearest-neighbour,
// cheaper than the halftone stretch of the real pane, so the ratios are on
// the safe side. A second figure compares with the copy alone: the pane keeps
// the picture scaled in its page view buffer, so that copy (and the frame)
// is now its full repaint, and the stretch runs only when the image, the
// buffers or the page area change.

namespace {

using nortw::InvertList;
using nortw::PixelBuffer;
using nortw::Point;
using nortw::Rect;

// The preview that the dialog requests: the whole page at 75 dpi.
constexpr int32_t kImageWidth = 637;
constexpr int32_t kImageHeight = 877;

struct Pane {
    explicit Pane(int32_t dpi)
        // 187 x 244 dialog units with an 8-point dialog font.
        : width(187 * 6 * dpi / 96 / 4),
          height(244 * 13 * dpi / 96 / 8),
          screen(static_cast<size_t>(width) * height),
          pageView(screen.size(), 0x00FFFFFFu),
          image(static_cast<size_t>(kImageWidth) * kImageHeight),
          layout(nortw::LayoutPage(width, height, width, dpi, dpi, nortw::MakePaneMetrics(dpi, dpi))),
          sel(layout.rcPage) {
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
        sel.m_rcRect = nortw::PaperSelection(layout, 1, 29.7, 21.0);  // A4
        sel.m_bExists = 1;
        InvertList ops;
        sel.DrawFrame(&ops, false);
        ApplyInverts(Screen(), ops);
    }

    PixelBuffer Screen() { return PixelBuffer{width, height, width, screen.data()}; }

    // Nearest-neighbour, with the source columns looked up once.
    void Stretch() {
        const Rect& page = layout.rcPage;
        if (srcX.empty()) {
            for (int32_t x = 0; x < page.Width(); ++x)
                srcX.push_back(static_cast<int32_t>(int64_t(x) * kImageWidth / page.Width()));
        }
        const int32_t right = page.right < width ? page.right : width;
        for (int32_t y = page.top; y < page.bottom && y < height; ++y) {
            const int32_t sy = static_cast<int32_t>(int64_t(y - page.top) * kImageHeight / page.Height());
            const uint32_t* src = &image[static_cast<size_t>(sy) * kImageWidth];
            uint32_t* dst = &pageView[static_cast<size_t>(y) * width];
            for (int32_t x = page.left; x < right; ++x) dst[x] = src[srcX[x - page.left]];
        }
    }

    void FullRepaint(bool bWithImage) {
        if (bWithImage) Stretch();
        memcpy(screen.data(), pageView.data(), screen.size() * sizeof(uint32_t));
        ops.clear();
        sel.DrawFrame(&ops, false);
        ApplyInverts(Screen(), ops);
    }

    void MarchTick() {
        ops.clear();
        sel.MarchFrame(&ops);
        ApplyInverts(Screen(), ops, Point{0, 0}, &layout.rcFrame);
    }

    // The bottom-right corner dragged one pixel out and back, as the pane runs it.
    void DragStep() {
        if (!sel.m_bDragging) {
            sel.m_nDragMode = CCorpRect::kDragResize;
            sel.HitTest(sel.m_rcRect.right, sel.m_rcRect.bottom, false);
            sel.BeginDrag(Point{sel.m_rcRect.right, sel.m_rcRect.bottom});
        }
        Point pt{sel.m_ptAnchor.x + step, sel.m_ptAnchor.y + step};
        step = -step;
        sel.Track(&pt);
        sel.ResizeRect();
        ops.clear();
        sel.DrawFrame(&ops, true);
        ApplyInverts(Screen(), ops, Point{0, 0}, &layout.rcFrame);
    }

    int32_t width, height;
    std::vector<uint32_t> screen, pageView, image;
    std::vector<int32_t> srcX;
    nortw::PageLayout layout;
    CCorpRect sel;
    InvertList ops;
    int32_t step = -1;
};

void BM_FullRepaintWithImage(benchmark::State& state) {
    Pane pane(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        pane.FullRepaint(true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRepaintWithImage)->Arg(96)->Arg(144);

void BM_FullRepaintCopyOnly(benchmark::State& state) {
    Pane pane(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        pane.FullRepaint(false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRepaintCopyOnly)->Arg(96)->Arg(144);

void BM_MarchTick(benchmark::State& state) {
    Pane pane(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        pane.MarchTick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MarchTick)->Arg(96)->Arg(144);

void BM_DragStep(benchmark::State& state) {
    Pane pane(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        pane.DragStep();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DragStep)->Arg(96)->Arg(144);

// All four in one run, interleaved, so the ratios do not depend on how the
// machine's load changed between separate benchmarks. Target: each of a
// tick and a step costs at most 1/20 of a full repaint.
void BM_FrameVersusFullRepaint(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Pane pane(static_cast<int32_t>(state.range(0)));
    constexpr int kRounds = 64;
    Clock::duration full{}, copy{}, march{}, drag{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) pane.FullRepaint(true);
        auto t1 = Clock::now();
        for (int i = 0; i < kRounds; ++i) pane.FullRepaint(false);
        auto t2 = Clock::now();
        for (int i = 0; i < kRounds; ++i) pane.MarchTick();
        auto t3 = Clock::now();
        for (int i = 0; i < kRounds; ++i) pane.DragStep();
        auto t4 = Clock::now();
        benchmark::ClobberMemory();
        full += t1 - t0;
        copy += t2 - t1;
        march += t3 - t2;
        drag += t4 - t3;
    }
    const double f = static_cast<double>(full.count()), c = static_cast<double>(copy.count());
    state.counters["march/full"] = static_cast<double>(march.count()) / f;
    state.counters["drag/full"] = static_cast<double>(drag.count()) / f;
    state.counters["march/copy"] = static_cast<double>(march.count()) / c;
    state.counters["drag/copy"] = static_cast<double>(drag.count()) / c;
}
BENCHMARK(BM_FrameVersusFullRepaint)->Arg(96)->Arg(144);

}  // namespace
