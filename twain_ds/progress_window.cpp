/*
 * Shows transfer progress in a small popup that is painted synchronously from within Set. The
 * constructor registers the class and passes the object to WndProc through the creation
 * parameters; Set stores the state and decides whether a repaint is due, and WndProc routes the
 * paint message back to Paint, which draws from the stored state. If the window cannot be created,
 * Set still records its values but draws nothing.
 */
#include "progress_window.h"

#include <stdio.h>

namespace norvela {

ProgressWindow::ProgressWindow(HINSTANCE hInstance, HWND hOwner) : m_hInstance(hInstance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ProgressWindow::WndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kClassName;
    wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    const int w = 340, h = 96;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    // An owner handle that is no longer a window is replaced by none, so that it cannot make the
    // creation fail.
    m_hWnd = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"Vela Series", WS_POPUP | WS_CAPTION, x, y, w, h,
                             hOwner && IsWindow(hOwner) ? hOwner : nullptr, nullptr, hInstance, this);
    if (m_hWnd) {
        // Shown without activation, so the application keeps the focus.
        ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        UpdateWindow(m_hWnd);
    }
}

ProgressWindow::~ProgressWindow() {
    if (m_hWnd) {
        // Cleared first, so messages sent during destruction no longer reach this object. The
        // class goes last, since it cannot be unregistered while a window of it exists.
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    UnregisterClassW(kClassName, m_hInstance);
}

void ProgressWindow::Set(int nPage, int nPages, double dDone) {
    dDone = dDone < 0 ? 0 : dDone > 1 ? 1 : dDone;
    // A strip comes every few hundred microseconds, a repaint costs a round
    // trip to the display: a new page, the end and the start are painted at
    // once, the bar in between at most every kRepaintMs.
    const bool bNewText = nPage != m_nPage || nPages != m_nPages;
    const bool bEdge = (dDone == 0 || dDone == 1) && dDone != m_dDone;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps. If 0.10 was painted at 1000
    // ms, 0.12 at 1020 is just stored and 0.15 at 1045 is painted.
    const bool bDue = dDone != m_dDone && now - m_dwPainted >= kRepaintMs;
    m_nPage = nPage;
    m_nPages = nPages;
    m_dDone = dDone;
    if (!m_hWnd || !(bNewText || bEdge || bDue)) return;
    m_dwPainted = now;
    // Transfers run inside the application's call: paint now, not later.
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
}

void ProgressWindow::Paint(HDC dc) {
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    wchar_t text[64];
    if (m_nPages > 0)
        swprintf(text, 64, L"Seite %d von %d wird \u00fcbertragen", m_nPage, m_nPages);
    else
        swprintf(text, 64, L"Seite %d wird \u00fcbertragen", m_nPage);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    RECT line{12, 10, rc.right - 12, 30};
    DrawTextW(dc, text, -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, oldFont);
    RECT bar{12, 40, rc.right - 12, 58};
    FrameRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    // The fill stays inside the one-pixel frame: for a client width of 324 the bar spans 12 to
    // 312, its inside is 298 pixels, and half done fills 149.
    RECT fill{bar.left + 1, bar.top + 1, bar.left + 1 + static_cast<LONG>((bar.right - bar.left - 2) * m_dDone), bar.bottom - 1};
    FillRect(dc, &fill, GetSysColorBrush(COLOR_HIGHLIGHT));
}

LRESULT CALLBACK ProgressWindow::WndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    // Null for messages that arrive before WM_NCCREATE and after the destructor has cleared it.
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    switch (nMsg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without an object; otherwise the window would stay
        // invalid and WM_PAINT would keep coming.
        HDC dc = BeginPaint(hWnd, &ps);
        if (self) {
            self->m_hWnd = hWnd;
            self->Paint(dc);
        }
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_CLOSE: return 0;  // goes with the acquisition
    }
    return DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

}  // namespace norvela
