#include "preview/frame_pixels.h"

#include <algorithm>

namespace nortw {

const uint8_t kFramePatternA[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
const uint8_t kFramePatternB[8] = {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0};

namespace {

// Room for a few outlines without touching the heap: a marching tick and a
// drag step run several times a second.
constexpr size_t kInlineRects = 4;

class Scratch {
public:
    explicit Scratch(size_t n) : m_p(n <= kInlineRects * 4 ? m_inline : nullptr) {
        if (!m_p) {
            m_heap.resize(n);
            m_p = m_heap.data();
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    int32_t* get() { return m_p; }

private:
    int32_t m_inline[kInlineRects * 4];
    std::vector<int32_t> m_heap;
    int32_t* m_p;
};

// Collects the column toggles of every outline for the rows of a band that
// starts at y; within a band every row looks the same.
size_t RowToggles(const Rect* pRects, size_t nRects, int32_t y, int32_t* pOut) {
    size_t n = 0;
    for (size_t i = 0; i < nRects; ++i) {
        const Rect& r = pRects[i];
        if (r.IsEmpty() || y < r.top || y >= r.bottom) continue;
        if (y == r.top || y == r.bottom - 1) {
            pOut[n++] = r.left;
            pOut[n++] = r.right;
        } else {
            pOut[n++] = r.left;
            pOut[n++] = r.left + 1;
            if (r.right - 1 > r.left) {  // a one-pixel-wide rectangle has one column
                pOut[n++] = r.right - 1;
                pOut[n++] = r.right;
            }
        }
    }
    std::sort(pOut, pOut + n);
    return n;
}

}  // namespace

void AppendOutlineXor(const Rect* pRects, size_t nRects, InvertBrush brush, InvertList* pOps) {
    if (!pRects || !pOps || nRects == 0) return;

    // Rows where the shape of some outline changes.
    Scratch ysBuf(nRects * 4);
    int32_t* ys = ysBuf.get();
    size_t nYs = 0;
    for (size_t i = 0; i < nRects; ++i) {
        const Rect& r = pRects[i];
        if (r.IsEmpty()) continue;
        ys[nYs++] = r.top;
        ys[nYs++] = r.top + 1;
        ys[nYs++] = r.bottom - 1;
        ys[nYs++] = r.bottom;
    }
    std::sort(ys, ys + nYs);
    nYs = static_cast<size_t>(std::unique(ys, ys + nYs) - ys);

    Scratch xsBuf(nRects * 4);
    int32_t* xs = xsBuf.get();
    // The previous band's rectangles, extended downwards when a band repeats
    // them, so a column becomes one tall rectangle and not a stack of bands.
    size_t prevFirst = pOps->size();
    size_t prevCount = 0;
    for (size_t k = 0; k + 1 < nYs; ++k) {
        const int32_t y0 = ys[k], y1 = ys[k + 1];
        const size_t nXs = RowToggles(pRects, nRects, y0, xs);
        // Odd coverage lies between toggles 0-1, 2-3, ...; equal toggles cancel.
        size_t count = 0;
        bool same = prevCount > 0 && (*pOps)[prevFirst].rc.bottom == y0;
        for (size_t j = 0; j + 1 < nXs; j += 2) {
            if (xs[j] == xs[j + 1]) continue;
            if (same && (count >= prevCount || (*pOps)[prevFirst + count].rc.left != xs[j] ||
                         (*pOps)[prevFirst + count].rc.right != xs[j + 1]))
                same = false;
            ++count;
        }
        if (same && count == prevCount) {
            for (size_t j = 0; j < count; ++j) (*pOps)[prevFirst + j].rc.bottom = y1;
            continue;
        }
        prevFirst = pOps->size();
        prevCount = 0;
        for (size_t j = 0; j + 1 < nXs; j += 2) {
            if (xs[j] == xs[j + 1]) continue;
            pOps->push_back(InvertOp{Rect{xs[j], y0, xs[j + 1], y1}, brush});
            ++prevCount;
        }
    }
}

int64_t CountInvertPixels(const InvertList& ops) {
    int64_t n = 0;
    for (const InvertOp& op : ops) {
        // Width and height in 64 bits: a rectangle may span more than int32 holds.
        if (!op.rc.IsEmpty()) n += (int64_t{op.rc.right} - op.rc.left) * (int64_t{op.rc.bottom} - op.rc.top);
    }
    return n;
}

namespace {

// Pixels are reached by offsets from the top row rather than by stepping a
// pointer, which would point outside the buffer after the last row.
ptrdiff_t Offset(const PixelBuffer& buf, int32_t x, int32_t y) {
    return static_cast<ptrdiff_t>(y) * buf.nStride + x;
}

void InvertSolid(const PixelBuffer& buf, const Rect& rc) {
    uint32_t* const px = buf.pPixels;
    const int32_t w = rc.Width();
    if (w == 8) {  // a handle block: a fixed count lets the compiler unroll it
        for (int32_t y = rc.top; y < rc.bottom; ++y) {
            uint32_t* row = px + Offset(buf, rc.left, y);
            for (int32_t i = 0; i < 8; ++i) row[i] ^= kInvertMask;
        }
        return;
    }
    for (int32_t y = rc.top; y < rc.bottom; ++y) {
        uint32_t* row = px + Offset(buf, rc.left, y);
        for (int32_t i = 0; i < w; ++i) row[i] ^= kInvertMask;
    }
}

// Bit 2 of (column ^ row) relative to the origin picks the dash: pattern A
// inverts where it is clear, B where it is set. Rows and columns are walked in
// runs of 4 so that only the pixels that change are touched.
void InvertPattern(const PixelBuffer& buf, const Rect& rc, InvertBrush brush, Point origin) {
    uint32_t* const px = buf.pPixels;
    const uint32_t want = brush == InvertBrush::kPatternA ? 0u : 4u;
    const uint32_t rx0 = static_cast<uint32_t>(rc.left) - static_cast<uint32_t>(origin.x);
    const uint32_t ry0 = static_cast<uint32_t>(rc.top) - static_cast<uint32_t>(origin.y);
    if (rc.Width() == 1) {  // a side of the frame: one pixel a row
        uint32_t ry = ry0;
        for (int32_t y = rc.top; y < rc.bottom;) {
            const int32_t toBoundary = static_cast<int32_t>(4u - (ry & 3u));
            const int32_t run = toBoundary < rc.bottom - y ? toBoundary : rc.bottom - y;
            if (((rx0 ^ ry) & 4u) == want) {
                for (int32_t i = 0; i < run; ++i) px[Offset(buf, rc.left, y + i)] ^= kInvertMask;
            }
            y += run;
            ry += static_cast<uint32_t>(run);
        }
        return;
    }
    const int32_t w = rc.Width();
    uint32_t ry = ry0;
    for (int32_t y = rc.top; y < rc.bottom; ++y, ++ry) {
        uint32_t* row = px + Offset(buf, rc.left, y);
        uint32_t rx = rx0;
        for (int32_t x = 0; x < w;) {
            const int32_t toBoundary = static_cast<int32_t>(4u - (rx & 3u));
            const int32_t run = toBoundary < w - x ? toBoundary : w - x;
            if (((rx ^ ry) & 4u) == want) {
                for (int32_t i = 0; i < run; ++i) row[x + i] ^= kInvertMask;
            }
            x += run;
            rx += static_cast<uint32_t>(run);
        }
    }
}

bool Complementary(InvertBrush a, InvertBrush b) {
    return (a == InvertBrush::kPatternA && b == InvertBrush::kPatternB) ||
           (a == InvertBrush::kPatternB && b == InvertBrush::kPatternA);
}

}  // namespace

void ApplyInverts(const PixelBuffer& buf, const InvertList& ops, Point brushOrigin, const Rect* pClip) {
    if (!buf.pPixels || buf.nWidth <= 0 || buf.nHeight <= 0) return;
    Rect clip{0, 0, buf.nWidth, buf.nHeight};
    if (pClip) clip = Intersect(clip, *pClip);
    if (clip.IsEmpty()) return;

    for (size_t i = 0; i < ops.size(); ++i) {
        const InvertOp& op = ops[i];
        const Rect rc = Intersect(op.rc, clip);
        if (rc.IsEmpty()) continue;
        // A marching step lists each part of the outline with A and then B;
        // together they invert every pixel, which is one pass over memory.
        if (i + 1 < ops.size() && ops[i + 1].rc == op.rc && Complementary(op.brush, ops[i + 1].brush)) {
            InvertSolid(buf, rc);
            ++i;
        } else if (op.brush == InvertBrush::kSolid) {
            InvertSolid(buf, rc);
        } else {
            InvertPattern(buf, rc, op.brush, brushOrigin);
        }
    }
}

}  // namespace nortw
