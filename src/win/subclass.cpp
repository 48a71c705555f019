#include "win/subclass.h"

#include <commctrl.h>

#include "log/log.h"

namespace nortw::win {
bool Subclass::Hook(HWND hWnd) {
    if (m_hHooked || !hWnd || !IsWindow(hWnd)) return false;
    // The object is the hook's id as well, so that several objects can hook
    // one window (the same procedure and id would replace each other).
    if (!SetWindowSubclass(hWnd, &Subclass::HookProc, reinterpret_cast<UINT_PTR>(this),
                           reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_hHooked = hWnd;
    return true;
}

void Subclass::Unhook() {
    if (m_hHooked && IsWindow(m_hHooked))
        RemoveWindowSubclass(m_hHooked, &Subclass::HookProc, reinterpret_cast<UINT_PTR>(this));
    m_hHooked = nullptr;
}

LRESULT Subclass::CallDefault(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // DefSubclassProc must run inside the hook procedure: it finds the next
    // procedure of the chain that is being called right now.
    return DefSubclassProc(m_hHooked, nMsg, wParam, lParam);
}

LRESULT CALLBACK Subclass::HookProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR uId,
                                    DWORD_PTR dwRef) {
    auto* pThis = reinterpret_cast<Subclass*>(dwRef);
    if (nMsg == WM_NCDESTROY) {
        RemoveWindowSubclass(hWnd, &Subclass::HookProc, uId);
        if (pThis && pThis->m_hHooked == hWnd) pThis->m_hHooked = nullptr;
        return DefSubclassProc(hWnd, nMsg, wParam, lParam);
    }
    LRESULT lResult = 0;
    try {
        if (pThis && pThis->OnHookedMessage(nMsg, wParam, lParam, lResult)) return lResult;
    } catch (...) {
        // Nothing may unwind through user32.
        WriteLog("nortw::win::Subclass::HookProc()->exception caught");
    }
    return DefSubclassProc(hWnd, nMsg, wParam, lParam);
}

}  // namespace nortw::win
