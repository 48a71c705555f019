#include "preview/corp_rect.h"

#include <string.h>

using nortw::InvertBrush;
using nortw::InvertList;
using nortw::Point;
using nortw::Rect;

CCorpRect::CCorpRect(const Rect& rcBounds)
    : m_rcPrevFrame{0, 0, 0, 0},
      m_rcRect{0, 0, 0, 0},
      m_bExists(0),
      m_bDragging(0),
      m_ptCurrent{0, 0},
      m_ptAnchor{0, 0},
      m_nHitKind(kHitNone),
      m_nDragMode(kDragNone),
      m_nHandleId(kHandleNone),
      m_rcBounds(rcBounds) {
    for (int32_t i = 0; i < 8; ++i) m_handles[i] = Handle{0, 0, i + 1};
}

CCorpRect::~CCorpRect() {}

void CCorpRect::Reset(const Rect& rcBounds) {
    m_rcBounds = rcBounds;
    m_rcPrevFrame = Rect{0, 0, 0, 0};
    m_rcRect = Rect{0, 0, 0, 0};
    m_bExists = 0;
    m_bDragging = 0;
    for (Handle& h : m_handles) h.x = h.y = 0;
}

int32_t CCorpRect::HitTest(int32_t nX, int32_t nY, bool bSuppress) {
    // In 64 bits, so that bands of a rectangle at int32's ends do not overflow.
    const int64_t L = m_rcRect.left, T = m_rcRect.top, R = m_rcRect.right, B = m_rcRect.bottom;
    const int64_t x = nX, y = nY;
    // Bands of 6 pixels around each coordinate, half-open on alternate sides;
    // corners come first, so they win on a rectangle smaller than a band.
    const bool nearL = L - 3 <= x && x < L + 3;
    const bool nearR = R - 3 < x && x <= R + 3;
    const bool nearT = T - 3 <= y && y < T + 3;
    const bool nearB = B - 3 < y && y <= B + 3;
    int32_t kind = kHitNone, handle = kHandleNone;
    if (bSuppress) {
    } else if (nearL && nearT) {
        kind = kHitCornerNWSE, handle = kHandleTopLeft;
    } else if (nearR && nearB) {
        kind = kHitCornerNWSE, handle = kHandleBottomRight;
    } else if (nearR && nearT) {
        kind = kHitCornerNESW, handle = kHandleTopRight;
    } else if (nearL && nearB) {
        kind = kHitCornerNESW, handle = kHandleBottomLeft;
    } else if (L <= x && x <= R && T - 3 < y && y <= T + 3) {
        kind = kHitSideNS, handle = kHandleTop;
    } else if (L <= x && x <= R && B - 3 <= y && y < B + 3) {
        kind = kHitSideNS, handle = kHandleBottom;
    } else if (L - 3 < x && x <= L + 3 && T <= y && y <= B) {
        kind = kHitSideWE, handle = kHandleLeft;
    } else if (R - 3 <= x && x < R + 3 && T <= y && y <= B) {
        kind = kHitSideWE, handle = kHandleRight;
    } else if (L < x && x < R && T < y && y < B) {
        kind = kHitInside;
    }
    m_nHitKind = kind;
    m_nHandleId = handle;
    return kind;
}

void CCorpRect::BeginDrag(Point pt) {
    m_ptAnchor = pt;
    m_bDragging = 1;
}

void CCorpRect::Track(Point* pPoint) {
    if (!pPoint) return;
    if (!m_rcBounds.ContainsInclusive(*pPoint)) {
        Point pt = *pPoint;
        if (pt.x < m_rcBounds.left) pt.x = m_rcBounds.left;
        if (pt.x > m_rcBounds.right) pt.x = m_rcBounds.right;
        if (pt.y < m_rcBounds.top) pt.y = m_rcBounds.top;
        if (pt.y > m_rcBounds.bottom) pt.y = m_rcBounds.bottom;
        *pPoint = pt;
    }
    m_ptCurrent = *pPoint;
}

void CCorpRect::MakeRect() {
    const Point a = m_ptAnchor, c = m_ptCurrent;
    m_rcRect.left = a.x < c.x ? a.x : c.x;
    m_rcRect.right = a.x < c.x ? c.x : a.x;
    m_rcRect.top = a.y < c.y ? a.y : c.y;
    m_rcRect.bottom = a.y < c.y ? c.y : a.y;
    // The anchor is the first point moved to with the button held and is not
    // clamped; a fast move can put it outside the page, and the selection
    // must not follow it there.
    ClampRectToBounds();
}

void CCorpRect::MoveRect() {
    // 64 bits throughout: the anchor is not clamped, and a selection given
    // from outside may lie anywhere.
    int64_t dx = int64_t{m_ptCurrent.x} - m_ptAnchor.x;
    int64_t dy = int64_t{m_ptCurrent.y} - m_ptAnchor.y;
    const int64_t L = m_rcRect.left, T = m_rcRect.top, R = m_rcRect.right, B = m_rcRect.bottom;
    // Stops on a bound keeping the size; a rectangle already beyond a bound is
    // pulled back onto it by the first move towards that side.
    if (dx < 0) {
        if (L + dx < m_rcBounds.left) dx = m_rcBounds.left - L;
    } else if (R + dx > m_rcBounds.right) {
        dx = m_rcBounds.right - R;
    }
    if (dy < 0) {
        if (T + dy < m_rcBounds.top) dy = m_rcBounds.top - T;
    } else if (B + dy > m_rcBounds.bottom) {
        dy = m_rcBounds.bottom - B;
    }
    m_rcRect = Rect{nortw::SaturateToInt32(L + dx), nortw::SaturateToInt32(T + dy),
                    nortw::SaturateToInt32(R + dx), nortw::SaturateToInt32(B + dy)};
    m_ptAnchor = m_ptCurrent;
}

void CCorpRect::Nudge(int32_t dx, int32_t dy, bool bResize) {
    if (!bResize) {
        const nortw::Point ptAnchor = m_ptAnchor, ptCurrent = m_ptCurrent;
        m_ptAnchor = nortw::Point{0, 0};
        m_ptCurrent = nortw::Point{dx, dy};
        MoveRect();
        m_ptAnchor = ptAnchor;
        m_ptCurrent = ptCurrent;
        return;
    }
    auto side = [](int64_t v, int64_t nNear, int64_t nBound) {
        if (v > nBound) v = nBound;
        if (v < nNear + 1) v = nNear + 1;
        return nortw::SaturateToInt32(v);
    };
    m_rcRect.right = side(int64_t{m_rcRect.right} + dx, m_rcRect.left, m_rcBounds.right);
    m_rcRect.bottom = side(int64_t{m_rcRect.bottom} + dy, m_rcRect.top, m_rcBounds.bottom);
}

void CCorpRect::DragStep(nortw::Point* pPoint) {
    Track(pPoint);
    switch (m_nDragMode) {
        case kDragNewRect:
            MakeRect();
            break;
        case kDragResize:
            ResizeRect();
            break;
        case kDragMove:
            MoveRect();
            break;
        default:
            break;
    }
}

void CCorpRect::ResizeRect() {
    if (m_nHandleId == kHandleNone) return;
    // The plain delta: the clamp afterwards keeps the rectangle in the bounds,
    // and limiting the delta by the opposite side as a move does would stop a
    // full-page selection from being shrunk by its left or top side. Worked
    // in 64 bits, as a move is.
    const int64_t dx = int64_t{m_ptCurrent.x} - m_ptAnchor.x;
    const int64_t dy = int64_t{m_ptCurrent.y} - m_ptAnchor.y;
    int64_t L = m_rcRect.left, T = m_rcRect.top, R = m_rcRect.right, B = m_rcRect.bottom;
    // A side dragged past the opposite one stops a pixel short of it; dragged
    // exactly onto it, it stays there.
    switch (m_nHandleId) {
        case kHandleTopLeft:
            L += dx, T += dy;
            if (T > B) T = B - 1;
            if (L > R) L = R - 1;
            break;
        case kHandleTop:
            T += dy;
            if (T > B) T = B - 1;
            break;
        case kHandleTopRight:
            R += dx, T += dy;
            if (T > B) T = B - 1;
            if (R < L) R = L + 1;
            break;
        case kHandleRight:
            R += dx;
            if (R < L) R = L + 1;
            break;
        case kHandleBottomRight:
            R += dx, B += dy;
            if (B < T) B = T + 1;
            if (R < L) R = L + 1;
            break;
        case kHandleBottom:
            B += dy;
            if (B < T) B = T + 1;
            break;
        case kHandleBottomLeft:
            L += dx, B += dy;
            if (B < T) B = T + 1;
            if (L > R) L = R - 1;
            break;
        case kHandleLeft:
            L += dx;
            if (L > R) L = R - 1;
            break;
        default:
            return;  // not a handle: leave everything, the anchor too
    }
    m_rcRect = Rect{nortw::SaturateToInt32(L), nortw::SaturateToInt32(T), nortw::SaturateToInt32(R),
                    nortw::SaturateToInt32(B)};
    ClampRectToBounds();
    m_ptAnchor = m_ptCurrent;
}

void CCorpRect::ClampRectToBounds() {
    if (m_rcRect.top < m_rcBounds.top) m_rcRect.top = m_rcBounds.top;
    if (m_rcRect.bottom > m_rcBounds.bottom) m_rcRect.bottom = m_rcBounds.bottom;
    if (m_rcRect.left < m_rcBounds.left) m_rcRect.left = m_rcBounds.left;
    if (m_rcRect.right > m_rcBounds.right) m_rcRect.right = m_rcBounds.right;
}

void CCorpRect::UpdateHandles() {
    const Rect& r = m_rcRect;
    // C++ division truncates toward zero, as the handle midpoints need; in 64
    // bits the width of any rectangle fits, and the midpoint lies between its
    // sides.
    const int32_t midX = static_cast<int32_t>(r.left + (int64_t{r.right} - r.left) / 2);
    const int32_t midY = static_cast<int32_t>(r.top + (int64_t{r.bottom} - r.top) / 2);
    const Point pts[8] = {{r.left, r.top},     {midX, r.top},    {r.right, r.top},   {r.right, midY},
                          {r.right, r.bottom}, {midX, r.bottom}, {r.left, r.bottom}, {r.left, midY}};
    for (int i = 0; i < 8; ++i) {
        m_handles[i].x = pts[i].x;
        m_handles[i].y = pts[i].y;
    }
}

void CCorpRect::DrawFrame(InvertList* pOps, bool bErasePrevious) {
    if (!pOps) return;
    Handle old[8];
    if (bErasePrevious) memcpy(old, m_handles, sizeof(old));
    UpdateHandles();
    if (bErasePrevious) {
        for (const Handle& h : old) nortw::AppendHandleBlock(Point{h.x, h.y}, pOps, m_nHandleHalf);
        const Rect both[2] = {m_rcPrevFrame, m_rcRect};
        nortw::AppendOutlineXor(both, 2, InvertBrush::kPatternA, pOps);
    } else {
        nortw::AppendOutline(m_rcRect, InvertBrush::kPatternA, pOps);
    }
    for (const Handle& h : m_handles) nortw::AppendHandleBlock(Point{h.x, h.y}, pOps, m_nHandleHalf);
    m_rcPrevFrame = m_rcRect;
}

void CCorpRect::MarchFrame(InvertList* pOps) const {
    if (!pOps) return;
    // Each part of the outline with A and right after it with B, so that a
    // buffer can take the pair as one inversion.
    const size_t first = pOps->size();
    nortw::AppendOutline(m_rcRect, InvertBrush::kPatternA, pOps);
    const size_t last = pOps->size();
    pOps->resize(first + 2 * (last - first));
    for (size_t i = last - first; i-- > 0;) {
        const nortw::InvertOp a = (*pOps)[first + i];
        (*pOps)[first + 2 * i] = a;
        (*pOps)[first + 2 * i + 1] = nortw::InvertOp{a.rc, InvertBrush::kPatternB};
    }
}
