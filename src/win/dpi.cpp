#include "win/dpi.h"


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

Bitmap BitmapAtDpi(HBITMAP hSource, UINT nDpi) {
    BITMAP bm{};
    if (!hSource || !GetObjectA(hSource, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight == 0) return Bitmap();
    const int nFromX = bm.bmWidth, nFromY = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    const int nToX = ScaleToDpi(nFromX, nDpi), nToY = ScaleToDpi(nFromY, nDpi);
    if (nToX <= 0 || nToY <= 0) return Bitmap();
    const MemoryDC srcDC;
    const MemoryDC dstDC;
    if (!srcDC || !dstDC) return Bitmap();
    void* pBits = nullptr;
    Bitmap scaled(CreateSection32(dstDC.get(), nToX, nToY, &pBits));
    if (!scaled || !pBits) return Bitmap();
    {
        const SelectedObject srcSel(srcDC.get(), hSource);
        const SelectedObject dstSel(dstDC.get(), scaled.get());
        if (nToX == nFromX && nToY == nFromY) {
            BitBlt(dstDC.get(), 0, 0, nToX, nToY, srcDC.get(), 0, 0, SRCCOPY);
        } else {
            SetStretchBltMode(dstDC.get(), HALFTONE);
            SetBrushOrgEx(dstDC.get(), 0, 0, nullptr);
            StretchBlt(dstDC.get(), 0, 0, nToX, nToY, srcDC.get(), 0, 0, nFromX, nFromY, SRCCOPY);
        }
    }
    GdiFlush();
    return scaled;
}

}  // namespace nortw::win
