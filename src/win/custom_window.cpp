#include "win/custom_window.h"

#include <string>
#include <vector>

#include "log/log.h"
#include "win/deferred_delete.h"
#include "win/module.h"

namespace nortw::win {
namespace {
std::vector<std::string>& RegisteredClasses() {
    static std::vector<std::string> s_classes;
    return s_classes;
}
}  // namespace

CustomWindow::~CustomWindow() {
    if (m_hWnd && IsWindow(m_hWnd)) {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

bool CustomWindow::Create(const char* pszClass, DWORD dwExStyle, DWORD dwStyle, const RECT& rc, HWND hParent,
                          UINT nClassStyle, HBRUSH hBackground) {
    if (m_hWnd) return false;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    if (!GetClassInfoExA(ModuleInstance(), pszClass, &wc)) {
        wc.cbSize = sizeof(wc);
        wc.style = nClassStyle;
        wc.lpfnWndProc = &CustomWindow::WindowProc;
        wc.hInstance = ModuleInstance();
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
        wc.hbrBackground = hBackground;
        wc.lpszClassName = pszClass;
        if (!RegisterClassExA(&wc)) return false;
        RegisteredClasses().push_back(pszClass);
    }
    HWND hWnd = CreateWindowExA(dwExStyle, pszClass, "", dwStyle, rc.left, rc.top, rc.right - rc.left,
                                rc.bottom - rc.top, hParent, nullptr, ModuleInstance(), this);
    return hWnd != nullptr;
}

void CustomWindow::UnregisterClasses() {
    for (const std::string& strClass : RegisteredClasses())
        UnregisterClassA(strClass.c_str(), ModuleInstance());
    RegisteredClasses().clear();
}

bool CustomWindow::Destroy() {
    if (!m_hWnd || !IsWindow(m_hWnd)) return false;
    return DestroyWindow(m_hWnd) != FALSE;
}

LRESULT CALLBACK CustomWindow::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    const ModuleCall call;
    CustomWindow* pThis;
    if (nMsg == WM_NCCREATE) {
        pThis = static_cast<CustomWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        pThis->m_hWnd = hWnd;
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
    } else {
        pThis = reinterpret_cast<CustomWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    }
    if (!pThis) return DefWindowProcA(hWnd, nMsg, wParam, lParam);

    LRESULT lResult = 0;
    bool bHandled = false;
    try {
        bHandled = pThis->OnMessage(nMsg, wParam, lParam, lResult);
    } catch (...) {
        // Nothing may unwind through user32.
        WriteLog("nortw::win::CustomWindow::WindowProc()->exception caught");
    }
    if (!bHandled) lResult = DefWindowProcA(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY) {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        pThis->m_hWnd = nullptr;
        pThis->OnFinalMessage();
    }
    return lResult;
}

}  // namespace nortw::win
