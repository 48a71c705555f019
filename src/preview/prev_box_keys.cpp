// The pane's keyboard: the selection moved, resized and set to the whole
// page, and the focus rectangle that shows where the keys go.
#include "preview/prev_box_wnd.h"

void CPrevBoxWnd::OnFocusChanged(bool bFocused) {
    m_bFocused = bFocused;
    InvalidateAll(false);
}

bool CPrevBoxWnd::OnKeyDown(WPARAM nKey) {
    // No frame to act on while the feeder is chosen, nor in the middle of a
    // mouse drag.
    if (m_bUnavailable || m_bButtonDown || m_selection.m_bDragging) return false;
    const bool bShift = GetKeyState(VK_SHIFT) < 0;
    const bool bLarge = GetKeyState(VK_CONTROL) < 0;
    const bool bInches = nortw::CountryUsesInches(UserCountryCode());
    const int32_t nStepX = nortw::KeyStepPixels(m_layout, bInches, bLarge, false);
    const int32_t nStepY = nortw::KeyStepPixels(m_layout, bInches, bLarge, true);
    int32_t dx = 0, dy = 0;
    switch (nKey) {
        case VK_LEFT:
            dx = -nStepX;
            break;
        case VK_RIGHT:
            dx = nStepX;
            break;
        case VK_UP:
            dy = -nStepY;
            break;
        case VK_DOWN:
            dy = nStepY;
            break;
        case VK_HOME:
            m_selection.m_rcRect = m_layout.rcPage;
            break;
        default:
            return false;
    }
    if (nKey != VK_HOME) m_selection.Nudge(dx, dy, bShift);
    m_selection.m_bExists = 1;
    // As a drag does: the paper list shows the custom size.
    if (m_pfnSelectCustomPaperSize) m_pfnSelectCustomPaperSize(m_pOwner);
    // The frame goes on afresh where it now is, the readout with it.
    InvalidateAll(false);
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, m_hWnd, OBJID_CLIENT, CHILDID_SELF);
    return true;
}
