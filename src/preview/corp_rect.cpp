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

int32_t CCorpRect::HitTest(int32_t x, int32_t y, bool bSuppress) {
    const int32_t L = m_rcRect.left, T = m_rcRect.top, R = m_rcRect.right, B = m_rcRect.bottom;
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
    int32_t dx = m_ptCurrent.x - m_ptAnchor.x;
    int32_t dy = m_ptCurrent.y - m_ptAnchor.y;
    // Stops on a bound keeping the size; a rectangle already beyond a bound is
    // pulled back onto it by the first move towards that side.
    if (dx < 0) {
        if (m_rcRect.left + dx < m_rcBounds.left) dx = m_rcBounds.left - m_rcRect.left;
    } else if (m_rcRect.right + dx > m_rcBounds.right) {
        dx = m_rcBounds.right - m_rcRect.right;
    }
    if (dy < 0) {
        if (m_rcRect.top + dy < m_rcBounds.top) dy = m_rcBounds.top - m_rcRect.top;
    } else if (m_rcRect.bottom + dy > m_rcBounds.bottom) {
        dy = m_rcBounds.bottom - m_rcRect.bottom;
    }
    m_rcRect.left += dx;
    m_rcRect.right += dx;
    m_rcRect.top += dy;
    m_rcRect.bottom += dy;
    m_ptAnchor = m_ptCurrent;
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
    // full-page selection from being shrunk by its left or top side.
    const int32_t dx = m_ptCurrent.x - m_ptAnchor.x;
    const int32_t dy = m_ptCurrent.y - m_ptAnchor.y;
    Rect& r = m_rcRect;
    // A side dragged past the opposite one stops a pixel short of it; dragged
    // exactly onto it, it stays there.
    switch (m_nHandleId) {
        case kHandleTopLeft:
            r.left += dx, r.top += dy;
            if (r.top > r.bottom) r.top = r.bottom - 1;
            if (r.left > r.right) r.left = r.right - 1;
            break;
        case kHandleTop:
            r.top += dy;
            if (r.top > r.bottom) r.top = r.bottom - 1;
            break;
        case kHandleTopRight:
            r.right += dx, r.top += dy;
            if (r.top > r.bottom) r.top = r.bottom - 1;
            if (r.right < r.left) r.right = r.left + 1;
            break;
        case kHandleRight:
            r.right += dx;
            if (r.right < r.left) r.right = r.left + 1;
            break;
        case kHandleBottomRight:
            r.right += dx, r.bottom += dy;
            if (r.bottom < r.top) r.bottom = r.top + 1;
            if (r.right < r.left) r.right = r.left + 1;
            break;
        case kHandleBottom:
            r.bottom += dy;
            if (r.bottom < r.top) r.bottom = r.top + 1;
            break;
        case kHandleBottomLeft:
            r.left += dx, r.bottom += dy;
            if (r.bottom < r.top) r.bottom = r.top + 1;
            if (r.left > r.right) r.left = r.right - 1;
            break;
        case kHandleLeft:
            r.left += dx;
            if (r.left > r.right) r.left = r.right - 1;
            break;
        default:
            return;  // not a handle: leave everything, the anchor too
    }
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
    // C++ division truncates toward zero, as the handle midpoints need.
    const int32_t midX = r.left + (r.right - r.left) / 2;
    const int32_t midY = r.top + (r.bottom - r.top) / 2;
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
        for (const Handle& h : old) nortw::AppendHandleBlock(Point{h.x, h.y}, pOps);
        const Rect both[2] = {m_rcPrevFrame, m_rcRect};
        nortw::AppendOutlineXor(both, 2, InvertBrush::kPatternA, pOps);
    } else {
        nortw::AppendOutline(m_rcRect, InvertBrush::kPatternA, pOps);
    }
    for (const Handle& h : m_handles) nortw::AppendHandleBlock(Point{h.x, h.y}, pOps);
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
