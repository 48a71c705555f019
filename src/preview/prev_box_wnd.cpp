// The pane's operations for the dialog, attachment and message dispatch.
#include "preview/prev_box_wnd.h"

#include <windowsx.h>

#include "controls/help_aware_control.h"
#include "resources/resource.h"

using nortw::PageLayout;
using nortw::Rect;

namespace {

// Before the first layout: the default resolution, no page.
PageLayout InitialLayout() {
    PageLayout lay = {};
    lay.dScale = 1.0;
    lay.nDpiH = nortw::kPreviewDefaultDpi;
    lay.nDpiV = nortw::kPreviewDefaultDpi;
    return lay;
}

nortw::PaneMetrics ScreenMetrics() {
    int nLogX = 96, nLogY = 96;
    nortw::win::MemoryDC dc;
    if (dc) {
        nLogX = GetDeviceCaps(dc.get(), LOGPIXELSX);
        nLogY = GetDeviceCaps(dc.get(), LOGPIXELSY);
    }
    return nortw::MakePaneMetrics(nLogX, nLogY);
}

POINT PointFromLParam(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

// ---- Construction and attachment ----

CPrevBoxWnd::CPrevBoxWnd()
    : m_selection(Rect{0, 0, 0, 0}), m_metrics(ScreenMetrics()), m_layout(InitialLayout()) {}

CPrevBoxWnd::~CPrevBoxWnd() {
    // No message may reach the members while they go.
    Detach();
}

void CPrevBoxWnd::Attach(HWND hWnd) {
    if (m_hWnd == hWnd && HookedWindow() == hWnd) return;
    Detach();
    if (!hWnd || !IsWindow(hWnd) || !Hook(hWnd)) return;
    m_hWnd = hWnd;
    m_accessible = std::make_shared<std::function<nortw::win::AccessibleFacts()>>([this] { return AccessibleFacts(); });
    // A stop of the Tab key, for the keyboard's selection.
    SetWindowLongPtrW(hWnd, GWL_STYLE, GetWindowLongPtrW(hWnd, GWL_STYLE) | WS_TABSTOP);
    m_bFocused = GetFocus() == hWnd;
}

// Lets go of the window; what is drawn from it stays until the next window.
void CPrevBoxWnd::Detach() {
    m_timer.Stop();
    m_capture.Release();
    m_bButtonDown = false;
    m_selection.m_bDragging = 0;
    m_bScreenWhole = false;
    if (m_accessible) *m_accessible = nullptr;
    m_accessible.reset();
    Unhook();
    m_hWnd = nullptr;
}

// ---- Operations of the dialog ----

void CPrevBoxWnd::SetDpi(UINT nDpi) {
    if (nDpi == 0) return;
    const int32_t nLeft = m_metrics.nLeftOffset;
    m_metrics = nortw::MakePaneMetrics(static_cast<int32_t>(nDpi), static_cast<int32_t>(nDpi));
    m_metrics.nLeftOffset = nLeft;  // the next layout centres the page again
}

void CPrevBoxWnd::SetPaper(uint16_t nUnit, double dLength, double dWidth) {
    int nWidth = 0, nHeight = 0, nLogX = 96, nLogY = 96;
    if (m_hWnd) {
        RECT rcWindow = {};
        GetWindowRect(m_hWnd, &rcWindow);  // the control has no border
        nWidth = rcWindow.right - rcWindow.left;
        nHeight = rcWindow.bottom - rcWindow.top;
        nortw::win::WindowDC dc(m_hWnd);
        if (dc) {
            nLogX = GetDeviceCaps(dc.get(), LOGPIXELSX);
            nLogY = GetDeviceCaps(dc.get(), LOGPIXELSY);
        }
        GetClientRect(m_hWnd, &m_rcClient);
    }
    m_layout =
        nortw::LayoutPage(nWidth, nHeight, m_rcClient.right - m_rcClient.left, nLogX, nLogY, m_metrics);
    m_metrics.nLeftOffset = m_layout.rcPage.left;

    m_selection.Reset(m_layout.rcPage);
    m_selection.m_nHandleHalf = m_metrics.nFrameMargin;
    const Rect rc = nortw::PaperSelection(m_layout, nUnit, dLength, dWidth);
    m_selection.m_rcRect = rc;
    m_selection.m_rcPrevFrame = rc;
    m_selection.m_bExists = 1;

    if (!m_bUnavailable) StartMarching();
    InvalidateAll(false);
}

bool CPrevBoxWnd::SetResolution(int nDpi) {
    m_nScanResolution = static_cast<unsigned int>(nDpi);
    InvalidateArea(m_layout.rcBar);
    return true;
}

bool CPrevBoxWnd::SetColorType(int nPosition) {
    m_nBitsPerPixel = nortw::BitsForColorPosition(nPosition, m_nBitsPerPixel);
    InvalidateArea(m_layout.rcBar);
    return true;
}

void CPrevBoxWnd::SetUnavailable(bool bUnavailable) {
    m_bUnavailable = bUnavailable;
    if (bUnavailable)
        StopMarching();
    else
        StartMarching();
    InvalidateAll(false);
}

void CPrevBoxWnd::SetPreviewImage(PreviewImage* pImage) {
    DropImage();
    if (pImage) TakeImage(*pImage);
    InvalidateAll(false);
}

void CPrevBoxWnd::GetScanArea(NorRect* pArea) {
    if (!pArea) return;
    const Rect rc = nortw::ScanAreaFromSelection(m_selection.m_rcRect, m_layout, m_nScanResolution);
    pArea->left = rc.left;
    pArea->top = rc.top;
    pArea->right = rc.right;
    pArea->bottom = rc.bottom;
}

// ---- Messages ----

bool CPrevBoxWnd::OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    lResult = 0;
    switch (nMsg) {
        case WM_PAINT:
            OnPaint();
            return true;
        case WM_LBUTTONDOWN:
        // The edit class asks for double clicks: a quick second press arrives
        // as one and must not go to the edit control, which would take the
        // mouse for a text selection.
        case WM_LBUTTONDBLCLK:
            OnLButtonDown(PointFromLParam(lParam));
            return true;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, PointFromLParam(lParam));
            lResult = CallDefault(nMsg, wParam, lParam);
            return true;
        case WM_LBUTTONUP:
            OnLButtonUp(PointFromLParam(lParam));
            lResult = CallDefault(nMsg, wParam, lParam);
            return true;
        case WM_CAPTURECHANGED:
            // Capture taken away during a drag (a pop-up, a task switch): the
            // release never comes, so end the drag where it is.
            if (m_bButtonDown && reinterpret_cast<HWND>(lParam) != m_hWnd) {
                const POINT pt = {m_selection.m_ptCurrent.x, m_selection.m_ptCurrent.y};
                m_bButtonDown = false;
                EndDrag(pt);
            }
            return false;
        case WM_SETCURSOR:
            if (!OnSetCursor(wParam, lParam)) return false;
            lResult = TRUE;
            return true;
        case WM_TIMER:
            InvalidateArea(m_layout.rcFrame);
            return true;
        case WM_RBUTTONDOWN:
            // Menu 201 and, for its item, the pane's help text at the click.
            nortw::RunContextHelp(m_hWnd, lParam, IDS_PREVIEW_HELP);
            lResult = CallDefault(nMsg, wParam, lParam);
            return true;
        case WM_GETOBJECT:
            lResult = nortw::win::AnswerGetObject(m_hWnd, wParam, lParam, m_accessible);
            return lResult != 0;
        case WM_GETDLGCODE:
            // The arrows come here instead of moving the focus; no text to
            // select when the focus arrives.
            lResult = DLGC_WANTARROWS;
            return true;
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return true;
        case WM_KEYUP:
            return true;
        // The edit control would show its caret.
        case WM_SETFOCUS:
            OnFocusChanged(true);
            return true;
        case WM_KILLFOCUS:
            OnFocusChanged(false);
            return true;
        // The edit control never shows typed text or a menu of its own.
        case WM_CHAR:
        case WM_RBUTTONUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return true;
        case WM_DESTROY:
            // The timer and the capture go with the window; the pane may be
            // attached to the next window of its dialog.
            lResult = CallDefault(nMsg, wParam, lParam);
            Detach();
            return true;
        default:
            return false;
    }
}
