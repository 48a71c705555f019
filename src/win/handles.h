// Owning wrappers: each releases what it holds when it goes out of scope.
// One template for handles that release alone (keys, drawing objects, menus,
// kernel handles, modules); small classes where the release needs a partner
// (a window DC and its window, a selected object and the one it replaced, a
// timer and its window, the mouse capture).
#pragma once

#include <windows.h>

#include <utility>

namespace nortw::win {

// Traits: the handle type, its empty value and how it is released.
template <class THandle, class TClose>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(THandle h) : m_h(h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_h(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    THandle get() const { return m_h; }
    explicit operator bool() const { return m_h != TClose::Empty(); }
    // Gives the handle up without releasing it.
    THandle release() { return std::exchange(m_h, TClose::Empty()); }
    void reset(THandle h = TClose::Empty()) {
        THandle old = std::exchange(m_h, h);
        if (old != TClose::Empty()) TClose::Close(old);
    }
    // Releases the current handle and offers the slot to a function that
    // returns one through a pointer (RegOpenKeyExA(..., key.put())).
    THandle* put() {
        reset();
        return &m_h;
    }

private:
    THandle m_h = TClose::Empty();
};

namespace detail {
struct CloseKey {
    static HKEY Empty() { return nullptr; }
    static void Close(HKEY h) { RegCloseKey(h); }
};
template <class T>
struct CloseGdi {
    static T Empty() { return nullptr; }
    static void Close(T h) { DeleteObject(h); }
};
struct CloseMenu {
    static HMENU Empty() { return nullptr; }
    static void Close(HMENU h) { DestroyMenu(h); }
};
struct CloseKernel {
    static HANDLE Empty() { return nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
// CreateFile reports failure as INVALID_HANDLE_VALUE, not null.
struct CloseFile {
    static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct CloseModule {
    static HMODULE Empty() { return nullptr; }
    static void Close(HMODULE h) { FreeLibrary(h); }
};
struct CloseIcon {
    static HICON Empty() { return nullptr; }
    static void Close(HICON h) { DestroyIcon(h); }
};
}  // namespace detail

using RegKey = UniqueHandle<HKEY, detail::CloseKey>;
// A drawing object must not be selected into a DC when it is released.
using GdiObject = UniqueHandle<HGDIOBJ, detail::CloseGdi<HGDIOBJ>>;
using Bitmap = UniqueHandle<HBITMAP, detail::CloseGdi<HBITMAP>>;
using Brush = UniqueHandle<HBRUSH, detail::CloseGdi<HBRUSH>>;
using Pen = UniqueHandle<HPEN, detail::CloseGdi<HPEN>>;
using Font = UniqueHandle<HFONT, detail::CloseGdi<HFONT>>;
// A menu attached to a window is destroyed with it: release() it then.
using Menu = UniqueHandle<HMENU, detail::CloseMenu>;
using KernelHandle = UniqueHandle<HANDLE, detail::CloseKernel>;
using FileHandle = UniqueHandle<HANDLE, detail::CloseFile>;
using Library = UniqueHandle<HMODULE, detail::CloseModule>;
using Icon = UniqueHandle<HICON, detail::CloseIcon>;
using Region = UniqueHandle<HRGN, detail::CloseGdi<HRGN>>;

// A bottom-up 32-bit DIB section of the size and its bits; empty (and
// *ppBits null) when it cannot be made.
inline Bitmap CreateSection32(HDC hDC, int nWidth, int nHeight, void** ppBits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = nWidth;
    bi.bmiHeader.biHeight = nHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    *ppBits = nullptr;
    Bitmap dib(CreateDIBSection(hDC, &bi, DIB_RGB_COLORS, ppBits, nullptr, 0));
    if (!dib) *ppBits = nullptr;
    return dib;
}

// GetDC (or GetDCEx with its flags) / ReleaseDC: the release needs the
// window the DC came from.
class WindowDC {
public:
    explicit WindowDC(HWND hWnd) : m_hWnd(hWnd), m_hDC(GetDC(hWnd)) {}
    WindowDC(HWND hWnd, DWORD dwFlags) : m_hWnd(hWnd), m_hDC(GetDCEx(hWnd, nullptr, dwFlags)) {}
    ~WindowDC() {
        if (m_hDC) ReleaseDC(m_hWnd, m_hDC);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return m_hDC; }
    explicit operator bool() const { return m_hDC != nullptr; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

// BeginPaint / EndPaint, for WM_PAINT only.
class PaintDC {
public:
    explicit PaintDC(HWND hWnd) : m_hWnd(hWnd) { m_hDC = BeginPaint(hWnd, &m_ps); }
    ~PaintDC() { EndPaint(m_hWnd, &m_ps); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const { return m_hDC; }
    const RECT& PaintRect() const { return m_ps.rcPaint; }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps = {};
    HDC m_hDC;
};

// CreateCompatibleDC / DeleteDC. Objects selected into it through
// SelectedObject must be deselected (their scope ends) before it is.
class MemoryDC {
public:
    explicit MemoryDC(HDC hCompatible = nullptr) : m_hDC(CreateCompatibleDC(hCompatible)) {}
    ~MemoryDC() {
        if (m_hDC) DeleteDC(m_hDC);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return m_hDC; }
    explicit operator bool() const { return m_hDC != nullptr; }

private:
    HDC m_hDC;
};

// SelectObject with the object it replaced put back at scope end, so the
// selected object can then be deleted.
class SelectedObject {
public:
    SelectedObject(HDC hDC, HGDIOBJ hObject)
        : m_hDC(hDC), m_hOld(hObject ? SelectObject(hDC, hObject) : nullptr) {}
    ~SelectedObject() {
        if (m_hOld && m_hOld != HGDI_ERROR) SelectObject(m_hDC, m_hOld);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// A window timer, killed at scope end or by Stop.
class Timer {
public:
    Timer() = default;
    ~Timer() { Stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    // Restarting with the same window and id only changes the period.
    bool Start(HWND hWnd, UINT_PTR nId, UINT nMilliseconds) {
        if (m_hWnd && (m_hWnd != hWnd || m_nId != nId)) Stop();
        if (!SetTimer(hWnd, nId, nMilliseconds, nullptr)) return false;
        m_hWnd = hWnd;
        m_nId = nId;
        return true;
    }
    void Stop() {
        // The timer died with its window if the window is gone.
        if (m_hWnd && IsWindow(m_hWnd)) KillTimer(m_hWnd, m_nId);
        m_hWnd = nullptr;
    }
    bool Running() const { return m_hWnd != nullptr; }
    UINT_PTR Id() const { return m_nId; }

private:
    HWND m_hWnd = nullptr;
    UINT_PTR m_nId = 0;
};

// The mouse capture while a drag runs; released at scope end or by Release,
// and only while the window still holds it.
class MouseCapture {
public:
    MouseCapture() = default;
    ~MouseCapture() { Release(); }
    MouseCapture(const MouseCapture&) = delete;
    MouseCapture& operator=(const MouseCapture&) = delete;
    void Capture(HWND hWnd) {
        SetCapture(hWnd);  // returns the previous capture window, not success
        m_hWnd = hWnd;
    }
    void Release() {
        if (m_hWnd && GetCapture() == m_hWnd) ReleaseCapture();
        m_hWnd = nullptr;
    }
    // False once the capture was lost (WM_CAPTURECHANGED) or released.
    bool Active() const { return m_hWnd != nullptr && GetCapture() == m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

}  // namespace nortw::win
