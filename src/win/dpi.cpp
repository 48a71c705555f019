#include "win/dpi.h"

#include "win/handles.h"

namespace nortw::win {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

// Looked up once: Windows before 10 (1607) has no GetDpiForWindow.
GetDpiForWindowFn DpiForWindowFunction() {
    static const GetDpiForWindowFn pfn = [] {
        HMODULE hUser = GetModuleHandleA("user32.dll");
        return hUser ? reinterpret_cast<GetDpiForWindowFn>(
                           reinterpret_cast<void*>(GetProcAddress(hUser, "GetDpiForWindow")))
                     : nullptr;
    }();
    return pfn;
}

}  // namespace

UINT WindowDpi(HWND hWnd) {
    if (hWnd && IsWindow(hWnd))
        if (const GetDpiForWindowFn pfn = DpiForWindowFunction())
            if (const UINT nDpi = pfn(hWnd)) return nDpi;
    const WindowDC dc(hWnd && IsWindow(hWnd) ? hWnd : nullptr);
    const int nDpi = dc.get() ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 0;
    return nDpi > 0 ? static_cast<UINT>(nDpi) : kDefaultDpi;
}

}  // namespace nortw::win
