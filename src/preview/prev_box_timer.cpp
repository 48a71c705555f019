// The pane's marching timer and its invalidations, which every other part
// of the pane uses.
#include "preview/prev_box_wnd.h"

void CPrevBoxWnd::StartMarching() {
    if (!m_timer.Running() && m_hWnd) m_timer.Start(m_hWnd, kMarchTimerId, kMarchPeriodMs);
}

void CPrevBoxWnd::StopMarching() {
    m_timer.Stop();
}

void CPrevBoxWnd::InvalidateAll(bool bErase) {
    if (!m_hWnd) return;
    InvalidateRect(m_hWnd, nullptr, bErase ? TRUE : FALSE);
    UpdateWindow(m_hWnd);
}

void CPrevBoxWnd::InvalidateArea(const nortw::Rect& rc) {
    if (!m_hWnd || rc.IsEmpty()) return;
    const RECT r = nortw::ToRECT(rc);
    InvalidateRect(m_hWnd, &r, FALSE);
}
