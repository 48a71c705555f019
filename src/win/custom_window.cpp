/*
 * Ties a window handle to a C++ object for as long as the window lives. Create announces the
 * object through CreatingWindow, WindowProc claims it at WM_NCCREATE and links the two, and later
 * messages find the object through the window's user data until WM_NCDESTROY cuts the link. The
 * names of registered classes collect in a list that outlasts the objects, for one sweep at
 * unload.
 */
#include "win/custom_window.h"

#include <string.h>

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
        // The link goes first: DestroyWindow sends its messages before it returns, and without an
        // object WindowProc hands them to DefWindowProcW. OnMessage is pure virtual by this stage.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
}

bool CustomWindow::Create(const char* pszClass, DWORD dwExStyle, DWORD dwStyle, const RECT& rc, HWND hParent,
                          UINT nClassStyle, HBRUSH hBackground) {
    if (m_hWnd) return false;
    // A Unicode window, so that its text and what it draws keep every
    // character whatever the ANSI code page. Class names are ASCII.
    const std::wstring strClass(pszClass, pszClass + strlen(pszClass));
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // A class already registered under this name is reused as it stands, so nClassStyle and
    // hBackground count only when the class is first registered.
    if (!GetClassInfoExW(ModuleInstance(), strClass.c_str(), &wc)) {
        wc.cbSize = sizeof(wc);
        wc.style = nClassStyle;
        wc.lpfnWndProc = &CustomWindow::WindowProc;
        wc.hInstance = ModuleInstance();
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.hbrBackground = hBackground;
        wc.lpszClassName = strClass.c_str();
        if (!RegisterClassExW(&wc)) return false;
        RegisteredClasses().push_back(pszClass);
    }
    const CreatingWindow creating(this);
    // WindowProc sets m_hWnd during this call, so handlers can use Hwnd() before it returns. The
    // result goes into a local because a creation that fails midway may end in OnFinalMessage,
    // which may delete the object.
    HWND hWnd =
        CreateWindowExW(dwExStyle, strClass.c_str(), L"", dwStyle, rc.left, rc.top, rc.right - rc.left,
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
    // Declared first and so destroyed last: a delete that a handler queues during a modal loop
    // cannot run while this frame still uses pThis.
    const ModuleCall call;
    CustomWindow* pThis;
    if (nMsg == WM_NCCREATE) {
        // Only the creation this module started names its object; the
        // structure of anyone else's WM_NCCREATE is not even read.
        pThis = nullptr;
        if (GetWindowLongPtrA(hWnd, GWLP_USERDATA) == 0 && !SentFromElsewhere() && lParam) {
            auto* pCandidate = static_cast<CustomWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            if (CreatingWindow::Take(pCandidate)) pThis = pCandidate;
        }
        if (!pThis) return DefWindowProcW(hWnd, nMsg, wParam, lParam);
        pThis->m_hWnd = hWnd;
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
    } else {
        pThis = reinterpret_cast<CustomWindow*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
    }
    if (!pThis) return DefWindowProcW(hWnd, nMsg, wParam, lParam);

    LRESULT lResult = 0;
    bool bHandled = false;
    try {
        bHandled = pThis->OnMessage(nMsg, wParam, lParam, lResult);
    } catch (...) {
        // Nothing may unwind through user32.
        WriteLog("nortw::win::CustomWindow::WindowProc()->exception caught");
    }
    if (!bHandled) lResult = DefWindowProcW(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY) {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        pThis->m_hWnd = nullptr;
        // The last use of pThis, since the override may delete the object.
        pThis->OnFinalMessage();
    }
    return lResult;
}

}  // namespace nortw::win
