#include "win/subclass.h"

#include <commctrl.h>

#include "log/log.h"
#include "win/deferred_delete.h"

namespace nortw::win {
namespace {

// comctl32's subclass functions by ordinal: comctl32 5.8 exports them only
// so, 6 by name as well, and a host without a manifest gets 5.8. An import
// by name would keep the whole module from loading there.
struct SubclassApi {
    decltype(&SetWindowSubclass) pfnSet = nullptr;
    decltype(&RemoveWindowSubclass) pfnRemove = nullptr;
    decltype(&DefSubclassProc) pfnDefault = nullptr;
};

template <class T>
T Ordinal(HMODULE hLib, WORD nOrdinal) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hLib, MAKEINTRESOURCEA(nOrdinal))));
}

const SubclassApi& Api() {
    static const SubclassApi s_api = [] {
        SubclassApi api;
        // Loaded already: the module links comctl32.
        if (HMODULE hLib = GetModuleHandleA("comctl32.dll")) {
            api.pfnSet = Ordinal<decltype(api.pfnSet)>(hLib, 410);
            api.pfnRemove = Ordinal<decltype(api.pfnRemove)>(hLib, 412);
            api.pfnDefault = Ordinal<decltype(api.pfnDefault)>(hLib, 413);
        }
        if (!api.pfnSet || !api.pfnRemove || !api.pfnDefault) {
            WriteLog("nortw::win::Subclass->comctl32 subclassing not available");
            api = SubclassApi();
        }
        return api;
    }();
    return s_api;
}

}  // namespace

bool Subclass::Hook(HWND hWnd) {
    if (m_hHooked || !hWnd || !IsWindow(hWnd)) return false;
    // The object is the hook's id as well, so that several objects can hook
    // one window (the same procedure and id would replace each other).
    if (!Api().pfnSet || !Api().pfnSet(hWnd, &Subclass::HookProc, reinterpret_cast<UINT_PTR>(this),
                                       reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_hHooked = hWnd;
    return true;
}

void Subclass::Unhook() {
    if (m_hHooked && IsWindow(m_hHooked) && Api().pfnRemove)
        Api().pfnRemove(m_hHooked, &Subclass::HookProc, reinterpret_cast<UINT_PTR>(this));
    m_hHooked = nullptr;
}

LRESULT Subclass::CallDefault(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // DefSubclassProc must run inside the hook procedure: it finds the next
    // procedure of the chain that is being called right now.
    return Api().pfnDefault(m_hHooked, nMsg, wParam, lParam);
}

LRESULT CALLBACK Subclass::HookProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR uId,
                                    DWORD_PTR dwRef) {
    const ModuleCall call;
    auto* pThis = reinterpret_cast<Subclass*>(dwRef);
    if (nMsg == WM_NCDESTROY) {
        Api().pfnRemove(hWnd, &Subclass::HookProc, uId);
        if (pThis && pThis->m_hHooked == hWnd) pThis->m_hHooked = nullptr;
        return Api().pfnDefault(hWnd, nMsg, wParam, lParam);
    }
    LRESULT lResult = 0;
    try {
        if (pThis && pThis->OnHookedMessage(nMsg, wParam, lParam, lResult)) return lResult;
    } catch (...) {
        // Nothing may unwind through user32.
        WriteLog("nortw::win::Subclass::HookProc()->exception caught");
    }
    return Api().pfnDefault(hWnd, nMsg, wParam, lParam);
}

}  // namespace nortw::win
