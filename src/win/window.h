// Non-owning wrapper of a window handle: the operations every control and
// dialog shares. Copying copies the handle; nothing is destroyed on scope exit.
#pragma once

#include <windows.h>

#include <string>

namespace nortw::win {

class Window {
public:
    Window() = default;
    explicit Window(HWND hWnd) : m_hWnd(hWnd) {}

    // Attach only takes the handle; classes that hook the control (the
    // help-aware controls) hide it with their own.
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach() {
        HWND h = m_hWnd;
        m_hWnd = nullptr;
        return h;
    }
    HWND Hwnd() const { return m_hWnd; }
    explicit operator bool() const { return m_hWnd != nullptr && IsWindow(m_hWnd); }

    LRESULT Send(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(m_hWnd, nMsg, wParam, lParam);
    }
    // For messages that carry UTF-16 text.
    LRESULT SendW(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageW(m_hWnd, nMsg, wParam, lParam);
    }
    bool Post(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return PostMessageA(m_hWnd, nMsg, wParam, lParam) != FALSE;
    }

    int Id() const { return GetDlgCtrlID(m_hWnd); }
    HWND Parent() const { return GetParent(m_hWnd); }
    // EnableWindow returns whether the window WAS disabled, not success.
    void Enable(bool bEnable) const { EnableWindow(m_hWnd, bEnable ? TRUE : FALSE); }
    bool IsEnabled() const { return IsWindowEnabled(m_hWnd) != FALSE; }
    // ShowWindow returns the previous visibility, not success.
    void Show(bool bShow) const { ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE); }
    bool IsVisible() const { return IsWindowVisible(m_hWnd) != FALSE; }
    HWND Focus() const { return SetFocus(m_hWnd); }

    // Texts go to the window as UTF-16. The std::string forms are for texts
    // that are ANSI by contract (device, preset and profile names): widened
    // from, or narrowed to, the ANSI code page.
    std::wstring TextW() const;
    std::string Text() const;
    bool SetText(const std::wstring& str) const { return SetWindowTextW(m_hWnd, str.c_str()) != FALSE; }
    bool SetText(const std::string& str) const;

    RECT WindowRect() const;
    RECT ClientRect() const;
    // A rectangle of the window in its parent's client coordinates.
    RECT RectInParent() const;
    bool Move(const RECT& rc, bool bRepaint = true) const {
        return MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, bRepaint) != FALSE;
    }
    void Invalidate(bool bErase = true) const { InvalidateRect(m_hWnd, nullptr, bErase ? TRUE : FALSE); }
    void SetRedraw(bool bRedraw) const { Send(WM_SETREDRAW, bRedraw ? TRUE : FALSE); }
    void SetFont(HFONT hFont, bool bRedraw = true) const {
        Send(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw ? TRUE : FALSE);
    }
    HFONT Font() const { return reinterpret_cast<HFONT>(Send(WM_GETFONT)); }

    // Public as in the classes it stands in for, so that existing code can
    // pass it straight to Win32.
    HWND m_hWnd = nullptr;
};

}  // namespace nortw::win
