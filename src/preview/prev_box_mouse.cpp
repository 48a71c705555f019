// The pane's mouse: a press, the drag of the selection, the release and the
// cursor over the frame.
#include "preview/prev_box_wnd.h"

namespace {

LPCSTR CursorForHitKind(int32_t nHitKind) {
    switch (nHitKind) {
        case CCorpRect::kHitSideWE:
            return IDC_SIZEWE;
        case CCorpRect::kHitSideNS:
            return IDC_SIZENS;
        case CCorpRect::kHitCornerNESW:
            return IDC_SIZENESW;
        case CCorpRect::kHitCornerNWSE:
            return IDC_SIZENWSE;
        case CCorpRect::kHitInside:
            return IDC_SIZEALL;
        default:
            return IDC_ARROW;
    }
}

}  // namespace

void CPrevBoxWnd::OnLButtonDown(POINT pt) {
    if (!nortw::AcceptsPress(m_layout.rcPage, nortw::Point{pt.x, pt.y}, m_selection.m_nHitKind)) return;
    StopMarching();
    m_bButtonDown = true;
    m_capture.Capture(m_hWnd);
    // The frame goes on afresh in its base pattern, which the drag's erasing
    // passes expect to find.
    RestoreBasePattern(false);
}

void CPrevBoxWnd::OnMouseMove(WPARAM nFlags, POINT pt) {
    CCorpRect& sel = m_selection;
    if (nFlags != 0 && m_bButtonDown) {
        if (!sel.m_bDragging) {
            // The anchor is this first point moved to, not the press.
            sel.m_nDragMode = CCorpRect::DragModeForHitKind(sel.m_nHitKind);
            sel.BeginDrag(nortw::Point{pt.x, pt.y});
        }
        if (sel.m_bDragging) {
            if (!m_bUnavailable && m_pfnSelectCustomPaperSize) m_pfnSelectCustomPaperSize(m_pOwner);
            nortw::Point ptTrack{pt.x, pt.y};
            sel.DragStep(&ptTrack);
            // The bar follows the frame; pending together, both are drawn in
            // one repaint.
            InvalidateArea(m_layout.rcFrame);
            InvalidateArea(m_layout.rcBar);
        }
    }
    if (sel.m_bExists && !sel.m_bDragging) sel.HitTest(pt.x, pt.y, m_bUnavailable);
}

void CPrevBoxWnd::OnLButtonUp(POINT pt) {
    // The flag goes first: releasing the capture sends WM_CAPTURECHANGED.
    m_bButtonDown = false;
    m_capture.Release();
    EndDrag(pt);
}

void CPrevBoxWnd::EndDrag(POINT pt) {
    CCorpRect& sel = m_selection;
    if (sel.m_bDragging) {
        // The rectangle is not recomputed from the last point.
        nortw::Point ptTrack{pt.x, pt.y};
        sel.Track(&ptTrack);
        sel.m_bDragging = 0;
        if (sel.m_nDragMode == CCorpRect::kDragNewRect) sel.m_bExists = 1;
    }
    if (!m_bUnavailable) StartMarching();
    // A full repaint covers every pixel when the buffers do: erasing first
    // would only draw the pane twice.
    RestoreBasePattern(!BuffersCoverClient());
}

void CPrevBoxWnd::RestoreBasePattern(bool bEraseOnFullRepaint) {
    if (!m_hWnd) return;
    if (!m_bScreenWhole || !IsWindowVisible(m_hWnd) || GetUpdateRect(m_hWnd, nullptr, FALSE)) {
        InvalidateAll(bEraseOnFullRepaint);
        return;
    }
    if (!m_bFrameMarched) return;  // the screen is what a full repaint would draw
    // One marching step turns the pattern back, drawn at once: a paint message
    // and its round trips to the window server cost several times the
    // inversion. The context is a cache context clipped to the pane itself
    // (the edit class asks for its parent's clipping, and the context its
    // repaints leave is clipped afresh each time). The caret needs no hiding:
    // every repaint of the pane has hidden it.
    nortw::win::WindowDC dc(m_hWnd, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (!dc) {
        InvalidateAll(bEraseOnFullRepaint);
        return;
    }
    MarchFrame(dc.get());
}

bool CPrevBoxWnd::OnSetCursor(WPARAM, LPARAM lParam) {
    if (LOWORD(lParam) != HTCLIENT) return false;
    SetCursor(LoadCursorA(nullptr, CursorForHitKind(m_selection.m_nHitKind)));
    return true;
}
