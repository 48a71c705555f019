/*
 * Reads and sets a window's text and reads its rectangles through its handle; a failed read gives
 * an empty string or a zero rectangle.
 */
#include "win/window.h"

#include "win/strings.h"

namespace nortw::win {

std::string Window::Text() const {
    return Narrow(TextW());
}

bool Window::SetText(const std::string& str) const {
    return SetText(Widen(str));
}

std::wstring Window::TextW() const {
    const int nLen = GetWindowTextLengthW(m_hWnd);
    if (nLen <= 0) return std::wstring();
    // One extra for the terminator; the reported length can exceed the text, so 5 reported and 3
    // copied ends as 3.
    std::wstring str(static_cast<size_t>(nLen) + 1, L'\0');
    const int nGot = GetWindowTextW(m_hWnd, &str[0], nLen + 1);
    str.resize(nGot > 0 ? static_cast<size_t>(nGot) : 0);
    return str;
}

RECT Window::WindowRect() const {
    RECT rc = {};
    GetWindowRect(m_hWnd, &rc);
    return rc;
}

RECT Window::ClientRect() const {
    RECT rc = {};
    GetClientRect(m_hWnd, &rc);
    return rc;
}

RECT Window::RectInParent() const {
    RECT rc = WindowRect();
    MapWindowPoints(HWND_DESKTOP, GetParent(m_hWnd), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

}  // namespace nortw::win
