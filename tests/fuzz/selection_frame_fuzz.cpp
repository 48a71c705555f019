// The selection frame under any bounds, selection, points and order of
// operations, as the pane runs them: hit test, press, drag steps of each
// kind, new bounds, drawing and marching. Checked: no arithmetic overflows;
// hit kinds and handles agree; a tracked point lies in the bounds; a
// selection made, moved or resized inside its bounds stays there, normalised;
// a move keeps the size. On a small page the inverted pixels are checked
// too: the outline lists cover exactly the pixels on an odd number of
// outlines, and drawing or marching twice restores the picture.
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "fuzz_input.h"
#include "preview/corp_rect.h"
#include "preview/frame_pixels.h"

namespace {

using nortw::Point;
using nortw::Rect;

void Check(bool b, int nLine = __builtin_LINE()) {
    if (b) return;
    fprintf(stderr, "check failed on line %d\n", nLine);
    abort();
}

// Small coordinates most of the time, so that the pixels can be checked;
// mouse coordinates (16 bits) or any value otherwise.
int32_t Coordinate(FuzzInput& in, uint8_t mode) {
    switch (mode % 4) {
        case 0:
        case 1:
            return static_cast<int32_t>(in.U8() % 80) - 8;
        case 2:
            return static_cast<int16_t>(in.U16());
        default:
            return in.I32();
    }
}

Rect RectOf(FuzzInput& in, uint8_t mode) {
    Rect r;
    r.left = Coordinate(in, mode);
    r.top = Coordinate(in, mode);
    r.right = Coordinate(in, mode);
    r.bottom = Coordinate(in, mode);
    return r;
}

bool Normalised(const Rect& r) {
    return r.left <= r.right && r.top <= r.bottom;
}

bool Inside(const Rect& r, const Rect& bounds) {
    return bounds.left <= r.left && r.right <= bounds.right && bounds.top <= r.top &&
           r.bottom <= bounds.bottom;
}

bool Moderate(const Rect& r) {
    const int32_t k = 1 << 28;
    return r.left >= -k && r.top >= -k && r.right <= k && r.bottom <= k && r.left <= k && r.top <= k &&
           r.right >= -k && r.bottom >= -k;
}

bool Small(const Rect& r) {
    return r.left >= -100 && r.top >= -100 && r.right <= 100 && r.bottom <= 100;
}

void CheckHit(const CCorpRect& sel, int32_t nKind, bool bSuppress, Point pt) {
    Check(nKind == sel.m_nHitKind);
    switch (nKind) {
        case CCorpRect::kHitNone:
        case CCorpRect::kHitInside:
            Check(sel.m_nHandleId == CCorpRect::kHandleNone);
            break;
        case CCorpRect::kHitCornerNWSE:
            Check(sel.m_nHandleId == CCorpRect::kHandleTopLeft ||
                  sel.m_nHandleId == CCorpRect::kHandleBottomRight);
            break;
        case CCorpRect::kHitCornerNESW:
            Check(sel.m_nHandleId == CCorpRect::kHandleTopRight ||
                  sel.m_nHandleId == CCorpRect::kHandleBottomLeft);
            break;
        case CCorpRect::kHitSideNS:
            Check(sel.m_nHandleId == CCorpRect::kHandleTop || sel.m_nHandleId == CCorpRect::kHandleBottom);
            break;
        case CCorpRect::kHitSideWE:
            Check(sel.m_nHandleId == CCorpRect::kHandleLeft || sel.m_nHandleId == CCorpRect::kHandleRight);
            break;
        default:
            Check(false);
    }
    if (bSuppress) Check(nKind == CCorpRect::kHitNone);
    // Far from the outline of a normalised rectangle (in 64 bits): inside or
    // nothing, as the point lies.
    const Rect& r = sel.m_rcRect;
    if (!Normalised(r)) return;
    const int64_t x = pt.x, y = pt.y;
    const bool bFarX = x < int64_t{r.left} - 3 || x > int64_t{r.right} + 3;
    const bool bFarY = y < int64_t{r.top} - 3 || y > int64_t{r.bottom} + 3;
    if (bFarX || bFarY) Check(nKind == CCorpRect::kHitNone);
    const bool bDeepInside = x > int64_t{r.left} + 3 && x < int64_t{r.right} - 3 && y > int64_t{r.top} + 3 &&
                             y < int64_t{r.bottom} - 3;
    if (bDeepInside && !bSuppress) Check(nKind == CCorpRect::kHitInside);
}

// The pixels on an odd number of the outlines, counted directly.
void CheckOutlineXor(const Rect* pRects, size_t nRects) {
    nortw::InvertList ops;
    nortw::AppendOutlineXor(pRects, nRects, nortw::InvertBrush::kSolid, &ops);
    constexpr int32_t kSide = 208, kOrigin = 104;
    std::vector<uint8_t> listed(kSide * kSide), wanted(kSide * kSide);
    for (const nortw::InvertOp& op : ops) {
        Check(!op.rc.IsEmpty());
        for (int32_t y = op.rc.top; y < op.rc.bottom; ++y)
            for (int32_t x = op.rc.left; x < op.rc.right; ++x) {
                Check(x + kOrigin >= 0 && x + kOrigin < kSide && y + kOrigin >= 0 && y + kOrigin < kSide);
                listed[static_cast<size_t>((y + kOrigin) * kSide + x + kOrigin)] ^= 1;
            }
    }
    for (size_t i = 0; i < nRects; ++i) {
        const Rect& r = pRects[i];
        if (r.IsEmpty()) continue;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1)
                    wanted[static_cast<size_t>((y + kOrigin) * kSide + x + kOrigin)] ^= 1;
    }
    Check(listed == wanted);
}

// Applying a list twice to a buffer (top-down or bottom-up, clipped or not)
// gives the picture back; ASan watches the buffer's ends.
void CheckApply(FuzzInput& in, const nortw::InvertList& ops) {
    const int32_t nWidth = in.U8() % 120, nHeight = in.U8() % 120;
    const bool bBottomUp = in.U8() & 1;
    std::vector<uint32_t> pixels(static_cast<size_t>(nWidth) * nHeight + 1);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    const std::vector<uint32_t> before = pixels;
    nortw::PixelBuffer buf{nWidth, nHeight, bBottomUp ? -nWidth : nWidth,
                           bBottomUp && nHeight > 0
                               ? pixels.data() + static_cast<size_t>(nWidth) * (nHeight - 1)
                               : pixels.data()};
    const Point origin{Coordinate(in, 0), Coordinate(in, 0)};
    const Rect clip = RectOf(in, in.U8());
    const bool bClip = in.U8() & 1;
    nortw::ApplyInverts(buf, ops, origin, bClip ? &clip : nullptr);
    nortw::ApplyInverts(buf, ops, origin, bClip ? &clip : nullptr);
    for (size_t i = 0; i < pixels.size(); ++i) Check(((pixels[i] ^ before[i]) & nortw::kInvertMask) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t mode = in.U8();
    Rect bounds = RectOf(in, mode);
    if (in.U8() & 1) {  // a page as the layout gives it
        if (bounds.right < bounds.left) bounds.right = bounds.left;
        if (bounds.bottom < bounds.top) bounds.bottom = bounds.top;
    }
    CCorpRect sel(bounds);
    if (in.U8() & 1) {  // a paper's selection, which may reach past the page
        sel.m_rcRect = RectOf(in, mode);
        sel.m_rcPrevFrame = sel.m_rcRect;
        sel.m_bExists = 1;
    }
    const size_t nOps = in.U8() % 32;
    for (size_t i = 0; i < nOps && in.Left(); ++i) {
        const bool bNormalBounds = Normalised(sel.m_rcBounds);
        const bool bWasInside =
            bNormalBounds && Normalised(sel.m_rcRect) && Inside(sel.m_rcRect, sel.m_rcBounds);
        const Rect before = sel.m_rcRect;
        const uint8_t op = in.U8();
        const uint8_t ptMode = op & 0x80 ? mode : 2;  // mostly mouse coordinates
        Point pt{Coordinate(in, ptMode), Coordinate(in, ptMode)};
        switch (op % 8) {
            case 0: {  // the pointer moves with no button: the cursor
                const bool bSuppress = in.U8() == 0;
                CheckHit(sel, sel.HitTest(pt.x, pt.y, bSuppress), bSuppress, pt);
                break;
            }
            case 1:  // the first move with the button held
                sel.m_nDragMode = CCorpRect::DragModeForHitKind(sel.m_nHitKind);
                sel.BeginDrag(pt);
                Check(sel.m_bDragging == 1 && sel.m_ptAnchor == pt);
                break;
            case 2:
            case 3:
            case 4: {  // a drag step
                const Point asked = pt;
                sel.DragStep(&pt);
                if (bNormalBounds) {
                    Check(sel.m_rcBounds.ContainsInclusive(pt));
                    if (sel.m_rcBounds.ContainsInclusive(asked)) Check(pt == asked);
                }
                Check(sel.m_ptCurrent == pt);
                if (sel.m_nDragMode == CCorpRect::kDragNewRect && bNormalBounds)
                    Check(Normalised(sel.m_rcRect) && Inside(sel.m_rcRect, sel.m_rcBounds));
                // Far from int32's ends (where the sides saturate) a move keeps the size.
                if (sel.m_nDragMode == CCorpRect::kDragMove && Moderate(before) && Moderate(sel.m_rcBounds)) {
                    Check(int64_t{sel.m_rcRect.right} - sel.m_rcRect.left ==
                          int64_t{before.right} - before.left);
                    Check(int64_t{sel.m_rcRect.bottom} - sel.m_rcRect.top ==
                          int64_t{before.bottom} - before.top);
                }
                if (bWasInside && sel.m_nDragMode >= CCorpRect::kDragNewRect &&
                    sel.m_nDragMode <= CCorpRect::kDragMove)
                    Check(Normalised(sel.m_rcRect) && Inside(sel.m_rcRect, sel.m_rcBounds));
                break;
            }
            case 5:  // the mode the pane sets, or any
                sel.m_nDragMode = in.U8() < 0xF0 ? in.U8() % 4 : in.I32();
                sel.m_nHandleId = in.U8() < 0xF0 ? in.U8() % 9 : in.I32();
                break;
            case 6: {  // the frame is drawn or marches
                nortw::InvertList ops;
                const uint8_t how = in.U8();
                const Rect prev = sel.m_rcPrevFrame;
                if (how & 1)
                    sel.MarchFrame(&ops);
                else
                    sel.DrawFrame(&ops, how & 2);
                if (how & 1) Check(ops.size() % 2 == 0);
                (void)nortw::CountInvertPixels(ops);
                if (Small(sel.m_rcRect) && Small(prev)) {
                    if (how & 4) {
                        const Rect both[2] = {prev, sel.m_rcRect};
                        CheckOutlineXor(both, 2);
                    }
                    CheckApply(in, ops);
                }
                break;
            }
            default:  // new bounds (a new paper size or pane size)
                if (in.U8() & 1) {
                    sel.Reset(RectOf(in, mode));
                    Check(sel.m_bExists == 0 && sel.m_rcRect == (Rect{0, 0, 0, 0}));
                } else {
                    sel.UpdateHandles();
                }
                break;
        }
    }
    return 0;
}
