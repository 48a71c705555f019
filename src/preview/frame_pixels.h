// The pixels that the selection frame inverts, as a list of rectangles, and
// their application to a 32-bit pixel buffer.
//
// The selection computes what to invert (CCorpRect::DrawFrame, MarchFrame);
// a device context or a buffer carries it out. Every operation is an
// exclusive or, so the order of the list does not matter and applying the
// same list twice restores the picture.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "common/geometry.h"

namespace nortw {

// How the pixels of one rectangle are inverted.
//   kPatternA, kPatternB: only where the 8 x 8 dash pattern has a 1 bit, as
//     PATINVERT with that pattern brush does (1 bits white, 0 bits black).
//   kSolid: every pixel, as the handles' not-xor outlines leave it.
enum class InvertBrush : uint8_t { kPatternA, kPatternB, kSolid };

// The dash patterns as monochrome bitmap rows, most significant bit
// leftmost. B is A inverted, so A then B inverts every outline pixel.
extern const uint8_t kFramePatternA[8];
extern const uint8_t kFramePatternB[8];

struct InvertOp {
    Rect rc;  // right and bottom exclusive
    InvertBrush brush;
};

using InvertList = std::vector<InvertOp>;

// Whether the pattern inverts device pixel (x, y) for a context whose brush
// origin is `origin`; kSolid always does.
inline bool PatternInverts(InvertBrush brush, int32_t x, int32_t y, Point origin) {
    if (brush == InvertBrush::kSolid) return true;
    // Pattern A is set where bit 2 of the column and of the row agree; the
    // unsigned difference keeps this right for points left of the origin.
    const uint32_t rx = static_cast<uint32_t>(x) - static_cast<uint32_t>(origin.x);
    const uint32_t ry = static_cast<uint32_t>(y) - static_cast<uint32_t>(origin.y);
    const bool a = ((rx ^ ry) & 4u) == 0;
    return brush == InvertBrush::kPatternA ? a : !a;
}

// Appends rectangles covering exactly the pixels that lie on an odd number
// of the given outlines. The outline of a rectangle is its one-pixel border:
// columns left and right - 1, rows top and bottom - 1; an empty rectangle has
// none. With two outlines this is the old frame taken away and the new one
// put on in one pass, pixels common to both untouched.
void AppendOutlineXor(const Rect* pRects, size_t nRects, InvertBrush brush, InvertList* pOps);

inline void AppendOutline(const Rect& rc, InvertBrush brush, InvertList* pOps) {
    AppendOutlineXor(&rc, 1, brush, pOps);
}

// The block of a handle at pt, nHalf pixels to each side: (x - 4, y - 4) to
// (x + 3, y + 3) at 96 dpi, twice as large at 192. A handle at the edge of
// int32's range keeps the part of its block inside it.
constexpr int32_t kHandleHalf = 4;
inline void AppendHandleBlock(Point pt, InvertList* pOps, int32_t nHalf = kHandleHalf) {
    const int64_t x = pt.x, y = pt.y;
    pOps->push_back(InvertOp{Rect{SaturateToInt32(x - nHalf), SaturateToInt32(y - nHalf), SaturateToInt32(x + nHalf),
                                  SaturateToInt32(y + nHalf)},
                             InvertBrush::kSolid});
}

// Sum of the areas of the list's rectangles (overlaps counted twice).
int64_t CountInvertPixels(const InvertList& ops);

// A 32-bit pixel buffer. nStride is in pixels and may be negative (a
// bottom-up bitmap: pPixels then points at the top row).
struct PixelBuffer {
    int32_t nWidth;
    int32_t nHeight;
    int32_t nStride;
    uint32_t* pPixels;

    uint32_t* Row(int32_t y) const { return pPixels + static_cast<ptrdiff_t>(y) * nStride; }
};

// Inverting changes the three colour bytes; the fourth byte of a 32-bit
// pixel is not part of the picture (the not-xor pen flips it on some pixels,
// the pattern never), so compare pictures with this mask.
constexpr uint32_t kInvertMask = 0x00FFFFFFu;

// Applies the list to the buffer, clipped to the buffer and, when given, to
// *pClip (a paint context clips to its update rectangle in the same way).
void ApplyInverts(const PixelBuffer& buf, const InvertList& ops, Point brushOrigin = Point{0, 0},
                  const Rect* pClip = nullptr);

}  // namespace nortw
