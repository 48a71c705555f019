/*
 * Checks the drawing of the selection frame, which inverts pixels so that the same drawing applied
 * twice restores the picture. Geometry calls append rectangles with a brush to a list, and
 * ApplyInverts carries the list out on a pixel buffer. Expected pixels come from plain set-based
 * helpers that work from the definition of an outline. The fixture at the end runs the selection's
 * own drawing on a canvas, where each erase relies on the frame remembered from the draw before
 * it.
 */
#include "preview/frame_pixels.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "preview/corp_rect.h"

namespace {

using nortw::ApplyInverts;
using nortw::InvertBrush;
using nortw::InvertList;
using nortw::PixelBuffer;
using nortw::Point;
using nortw::Rect;

// A picture whose pixels all differ, with the fourth byte set so that a
// change to it would show.
class Canvas {
public:
    Canvas(int32_t w, int32_t h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h) {
        for (size_t i = 0; i < m_px.size(); ++i)
            m_px[i] = 0xA5000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    // The stride counts pixels, not bytes. The buffer points into m_px, so it must not outlive the
    // canvas.
    PixelBuffer Buffer() { return PixelBuffer{m_w, m_h, m_w, m_px.data()}; }
    uint32_t At(int32_t x, int32_t y) const { return m_px[static_cast<size_t>(y) * m_w + x]; }
    const std::vector<uint32_t>& Pixels() const { return m_px; }

private:
    int32_t m_w, m_h;
    std::vector<uint32_t> m_px;
};

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

// The outline as the definition has it: pixels of the rectangle that are not
// in the rectangle shrunk by one on every side.
PixelSet OutlinePixels(const Rect& r) {
    // Right and bottom are exclusive. Empty or inverted rectangles never enter the loops and give
    // no pixels.
    PixelSet s;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1) s.insert({x, y});
    return s;
}

// A pixel inverted twice is unchanged, so when one frame replaces another only the pixels on
// exactly one outline need work.
PixelSet SymmetricDifference(const PixelSet& a, const PixelSet& b) {
    PixelSet s;
    for (const auto& p : a)
        if (!b.count(p)) s.insert(p);
    for (const auto& p : b)
        if (!a.count(p)) s.insert(p);
    return s;
}

// Every pixel the list covers, failing when one is covered twice.
PixelSet CoveredOnce(const InvertList& ops) {
    // A pixel covered twice would be inverted back and leave a gap in the line.
    PixelSet s;
    for (const auto& op : ops)
        for (int32_t y = op.rc.top; y < op.rc.bottom; ++y)
            for (int32_t x = op.rc.left; x < op.rc.right; ++x)
                EXPECT_TRUE(s.insert({x, y}).second) << "pixel " << x << "," << y << " covered twice";
    return s;
}

bool PatternA(int32_t x, int32_t y, Point org) {
    // Rows F0 F0 F0 F0 0F 0F 0F 0F, most significant bit leftmost.
    const uint8_t rows[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    // The % operator keeps the dividend's sign, so 8 is added and the remainder taken again: x =
    // -1 with origin 0 gives column 7.
    const int32_t col = ((x - org.x) % 8 + 8) % 8, row = ((y - org.y) % 8 + 8) % 8;
    return (rows[row] >> (7 - col)) & 1;
}

TEST(FramePixels, PatternsAreTheDashRowsAndBIsAInverted) {
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(nortw::kFramePatternA[i], i < 4 ? 0xF0 : 0x0F) << i;
        // ~ works on int and turns 0xF0 into 0xFFFFFF0F; the cast keeps the low byte, 0x0F.
        EXPECT_EQ(nortw::kFramePatternB[i], static_cast<uint8_t>(~nortw::kFramePatternA[i])) << i;
    }
    for (Point org : {Point{0, 0}, Point{3, 5}, Point{-6, 13}})
        for (int32_t y = -9; y < 9; ++y)
            for (int32_t x = -9; x < 9; ++x) {
                EXPECT_EQ(nortw::PatternInverts(InvertBrush::kPatternA, x, y, org), PatternA(x, y, org));
                EXPECT_EQ(nortw::PatternInverts(InvertBrush::kPatternB, x, y, org), !PatternA(x, y, org));
            }
}

TEST(FramePixels, OutlineCoversTheBorderOnce) {
    const Rect cases[] = {
        {10, 10, 30, 25}, {5, 5, 6, 20},  // one column
        {5, 5, 20, 6},                    // one row
        {5, 5, 6, 6},     {5, 5, 7, 7},   // one pixel, two by two
        {0, 0, 3, 9},
    };
    for (const Rect& r : cases) {
        InvertList ops;
        nortw::AppendOutline(r, InvertBrush::kPatternA, &ops);
        EXPECT_EQ(CoveredOnce(ops), OutlinePixels(r))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_LE(ops.size(), 4u);
        for (const auto& op : ops) EXPECT_EQ(op.brush, InvertBrush::kPatternA);
    }
    for (const Rect& empty : {Rect{10, 10, 10, 30}, Rect{10, 10, 30, 10}, Rect{30, 10, 10, 30}}) {
        InvertList ops;
        nortw::AppendOutline(empty, InvertBrush::kPatternA, &ops);
        EXPECT_TRUE(ops.empty());
    }
}

TEST(FramePixels, TwoOutlinesGiveExactlyThePixelsOnOneOfThem) {
    std::vector<std::pair<Rect, Rect>> pairs = {
        {{10, 10, 50, 40}, {10, 10, 50, 40}},  // same: nothing
        {{10, 10, 50, 40}, {10, 10, 60, 40}},  // right side moved
        {{10, 10, 50, 40}, {12, 8, 48, 44}},   // crossing
        {{10, 10, 50, 40}, {60, 50, 70, 55}},  // apart
        {{10, 10, 50, 40}, {20, 20, 30, 30}},  // nested
        {{10, 10, 50, 40}, {10, 10, 10, 10}},  // one empty
        {{10, 10, 11, 40}, {10, 10, 12, 40}},  // one column against two
    };
    // The fixed seed makes a failure repeatable. The small range lets sides coincide often, and
    // the unordered coordinates bring in empty and inverted rectangles.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(0, 24);
    for (int i = 0; i < 300; ++i) {
        Rect a{coord(rng), coord(rng), coord(rng), coord(rng)};
        Rect b{coord(rng), coord(rng), coord(rng), coord(rng)};
        pairs.push_back({a, b});
    }
    for (const auto& p : pairs) {
        InvertList ops;
        const Rect both[2] = {p.first, p.second};
        nortw::AppendOutlineXor(both, 2, InvertBrush::kPatternA, &ops);
        const PixelSet want = SymmetricDifference(OutlinePixels(p.first), OutlinePixels(p.second));
        EXPECT_EQ(CoveredOnce(ops), want)
            << p.first.left << "," << p.first.top << "," << p.first.right << "," << p.first.bottom << " / "
            << p.second.left << "," << p.second.top << "," << p.second.right << "," << p.second.bottom;
        EXPECT_EQ(nortw::CountInvertPixels(ops), static_cast<int64_t>(want.size()));
    }
}

TEST(FramePixels, ApplyInvertsTheColourBytesWherePatternAHasOnes) {
    for (Point org : {Point{0, 0}, Point{2, 7}}) {
        Canvas before(64, 48), after(64, 48);
        InvertList ops;
        const Rect r{3, 5, 41, 30};
        nortw::AppendOutline(r, InvertBrush::kPatternA, &ops);
        ApplyInverts(after.Buffer(), ops, org);
        const PixelSet outline = OutlinePixels(r);
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const bool inverts = outline.count({x, y}) && PatternA(x, y, org);
                // The mask flips the three colour bytes and leaves the fourth alone.
                EXPECT_EQ(after.At(x, y), before.At(x, y) ^ (inverts ? 0x00FFFFFFu : 0u)) << x << "," << y;
            }
        // Dashes of 4 along the top row from the origin: on, off, on ...
        if (org.x == 0 && org.y == 0) {
            // Row 5 of the pattern is 0x0F, with ones in columns 4 to 7. So x 4 to 7 inverts, 8 to
            // 11 stays and 12 to 15 inverts, each time x / 4 is odd.
            for (int32_t x = 3; x < 41; ++x)
                EXPECT_EQ(after.At(x, 5) != before.At(x, 5), (x / 4) % 2 == 1) << x;
        }
    }
}

TEST(FramePixels, HandleBlockIsEightByEightAroundThePoint) {
    Canvas before(32, 32), after(32, 32);
    InvertList ops;
    nortw::AppendHandleBlock(Point{10, 12}, &ops);
    ApplyInverts(after.Buffer(), ops);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // The block runs from 4 before the point to 3 after it.
            const bool in = x >= 6 && x <= 13 && y >= 8 && y <= 15;
            EXPECT_EQ(after.At(x, y), before.At(x, y) ^ (in ? 0x00FFFFFFu : 0u)) << x << "," << y;
        }
}

// At int32's ends a handle keeps the part of its block inside the range, and
// the pixels of a rectangle wider than int32 holds are counted.
TEST(FramePixels, HandlesAndCountsAtTheEndsOfTheRange) {
    InvertList ops;
    nortw::AppendHandleBlock(Point{INT32_MAX, INT32_MIN}, &ops);
    nortw::AppendHandleBlock(Point{INT32_MIN + 4, INT32_MAX - 4}, &ops);
    ASSERT_EQ(ops.size(), 2u);
    // Adding or subtracting 4 leaves the range here, so the block is cut to 4 by 4. The second one
    // just fits and keeps its full size.
    EXPECT_EQ(ops[0].rc, (Rect{INT32_MAX - 4, INT32_MIN, INT32_MAX, INT32_MIN + 4}));
    EXPECT_EQ(ops[1].rc, (Rect{INT32_MIN, INT32_MAX - 8, INT32_MIN + 8, INT32_MAX}));
    EXPECT_EQ(nortw::CountInvertPixels({{Rect{-2000000000, 0, 2000000000, 1}, nortw::InvertBrush::kSolid}}),
              int64_t{4000000000});
}

TEST(FramePixels, ApplyClipsToTheBufferAndTheClipRectangle) {
    Canvas before(40, 30), after(40, 30);
    InvertList ops;
    nortw::AppendOutline(Rect{-10, -10, 60, 50}, InvertBrush::kPatternA, &ops);  // all off the buffer
    nortw::AppendHandleBlock(Point{-1, -1}, &ops);                               // partly
    nortw::AppendHandleBlock(Point{38, 28}, &ops);
    nortw::AppendHandleBlock(Point{20, 15}, &ops);  // outside the clip below
    // The clip is narrower than the buffer but taller, so both limits matter. The block at (38,
    // 28) overlaps the buffer and is removed by the clip alone.
    const Rect clip{0, 0, 10, 40};
    ApplyInverts(after.Buffer(), ops, Point{0, 0}, &clip);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool in = x <= 2 && y <= 2;  // the part of (-1, -1)'s block inside buffer and clip
            EXPECT_EQ(after.At(x, y), before.At(x, y) ^ (in ? 0x00FFFFFFu : 0u)) << x << "," << y;
        }
}

TEST(FramePixels, BottomUpBufferWithNegativeStride) {
    const int32_t w = 20, h = 16;
    Canvas top(w, h);
    std::vector<uint32_t> bottomUp(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) bottomUp[static_cast<size_t>(h - 1 - y) * w + x] = top.At(x, y);
    InvertList ops;
    nortw::AppendOutline(Rect{2, 3, 15, 12}, InvertBrush::kPatternB, &ops);
    nortw::AppendHandleBlock(Point{2, 3}, &ops);
    ApplyInverts(top.Buffer(), ops);
    // The data pointer names the picture's top row, which lies last in memory at 15 * 20 = 300.
    // Each row down steps back by 20, so row y starts at 300 - 20 * y.
    ApplyInverts(PixelBuffer{w, h, -w, bottomUp.data() + static_cast<size_t>(h - 1) * w}, ops);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            EXPECT_EQ(bottomUp[static_cast<size_t>(h - 1 - y) * w + x], top.At(x, y)) << x << "," << y;
}

// The selection's drawing, applied to a buffer as the pane applies it to the screen.
class FrameDrawing : public ::testing::Test {
protected:
    FrameDrawing() : m_sel(Rect{8, 7, 272, 371}), m_canvas(280, 396), m_original(m_canvas.Pixels()) {}

    // With bErase the list also takes away the frame drawn last; without it only the current frame
    // is inverted.
    void Draw(bool bErase) {
        InvertList ops;
        m_sel.DrawFrame(&ops, bErase);
        ApplyInverts(m_canvas.Buffer(), ops);
    }
    void March() {
        InvertList ops;
        m_sel.MarchFrame(&ops);
        ApplyInverts(m_canvas.Buffer(), ops);
    }

    CCorpRect m_sel;
    Canvas m_canvas;
    // Copied from m_canvas in the initializer list, so it must stay declared after it, as members
    // are built in declaration order.
    std::vector<uint32_t> m_original;
};

TEST_F(FrameDrawing, DrawingTwiceRestoresEveryPixel) {
    m_sel.m_rcRect = Rect{20, 30, 200, 300};
    Draw(false);
    EXPECT_NE(m_canvas.Pixels(), m_original);
    Draw(false);
    EXPECT_EQ(m_canvas.Pixels(), m_original);
}

TEST_F(FrameDrawing, MarchingTwiceRestoresEveryPixelAndOnceInvertsTheWholeOutline) {
    m_sel.m_rcRect = Rect{20, 30, 200, 300};
    // The whole outline is inverted, not just pattern A's ones. Over a drawn frame this turns
    // pattern A into its complement B, so dashes and gaps swap without an erase.
    March();
    const PixelSet outline = OutlinePixels(m_sel.m_rcRect);
    for (int32_t y = 0; y < 396; ++y)
        for (int32_t x = 0; x < 280; ++x) {
            const uint32_t was = m_original[static_cast<size_t>(y) * 280 + x];
            EXPECT_EQ(m_canvas.At(x, y), was ^ (outline.count({x, y}) ? 0x00FFFFFFu : 0u)) << x << "," << y;
        }
    March();
    EXPECT_EQ(m_canvas.Pixels(), m_original);
}

TEST_F(FrameDrawing, ADragStepInvertsOnlyTheChangedOutlineAndSixteenHandleBlocks) {
    m_sel.m_rcRect = Rect{20, 30, 200, 300};
    Draw(false);  // the repaint before a drag

    m_sel.m_rcRect = Rect{20, 30, 230, 310};  // the bottom-right corner dragged
    InvertList ops;
    m_sel.DrawFrame(&ops, true);
    // The outlines have 896 and 976 pixels and share 449: 180 along the top and 270 down the left,
    // less the common corner. That leaves 447 + 527 = 974 to invert.
    const PixelSet changed =
        SymmetricDifference(OutlinePixels(Rect{20, 30, 200, 300}), OutlinePixels(m_sel.m_rcRect));
    int64_t outlineOps = 0, handleOps = 0;
    for (const auto& op : ops) {
        if (op.brush == InvertBrush::kSolid) {
            ++handleOps;
            EXPECT_EQ(op.rc.Width(), 8);
            EXPECT_EQ(op.rc.Height(), 8);
        } else {
            EXPECT_EQ(op.brush, InvertBrush::kPatternA);
            outlineOps += op.rc.Width() * op.rc.Height();
        }
    }
    // Eight blocks take the old handles away and eight draw the new ones. A handle that did not
    // move, such as the top-left one, is inverted twice and ends unchanged.
    EXPECT_EQ(handleOps, 16);
    EXPECT_EQ(outlineOps, static_cast<int64_t>(changed.size()));
    EXPECT_EQ(m_sel.m_rcPrevFrame, m_sel.m_rcRect);
    ApplyInverts(m_canvas.Buffer(), ops);

    // The screen now shows what a full repaint would: the picture with the new
    // frame drawn once.
    Canvas fresh(280, 396);
    // This selection has drawn nothing yet, so its list holds the new frame alone. Equal pixels
    // then show that the erase above left no trace.
    CCorpRect again(m_sel.m_rcBounds);
    again.m_rcRect = m_sel.m_rcRect;
    InvertList freshOps;
    again.DrawFrame(&freshOps, false);
    ApplyInverts(fresh.Buffer(), freshOps);
    EXPECT_EQ(m_canvas.Pixels(), fresh.Pixels());
}

TEST_F(FrameDrawing, DragStepsFollowingEachOtherKeepTheScreenRight) {
    m_sel.m_rcRect = Rect{100, 100, 150, 150};
    Draw(false);
    m_sel.m_nDragMode = CCorpRect::kDragNewRect;
    m_sel.BeginDrag(Point{100, 100});
    // Taken by value because Track writes the clamped point back: (300, 5) becomes (272, 7). At
    // (101, 101) the rectangle is a single pixel and its handle blocks overlap.
    for (Point pt : {Point{103, 104}, Point{140, 160}, Point{90, 80}, Point{101, 101}, Point{300, 5}}) {
        m_sel.Track(&pt);
        // MakeRect works from the point Track stored, and the draw from the rectangle MakeRect
        // builds, so the order is fixed.
        m_sel.MakeRect();
        Draw(true);
    }
    // Taking the last frame away leaves the picture.
    Draw(false);
    EXPECT_EQ(m_canvas.Pixels(), m_original);
}

}  // namespace
