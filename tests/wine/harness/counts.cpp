/*
 * Counts windows, GDI objects, kernel handles and threads, so that a test can compare the figures
 * before and after repeated use. Nothing is kept between calls; each count is taken afresh.
 */
#include "harness/counts.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include "harness/answerer.h"

namespace harness {
namespace {

BOOL CALLBACK CountWindow(HWND, LPARAM lParam) {
    ++*reinterpret_cast<size_t*>(lParam);
    return TRUE;
}

// EnumChildWindows visits grandchildren too, so CountWindow must not descend again or they would
// count twice.
BOOL CALLBACK CountWindowWithChildren(HWND hWnd, LPARAM lParam) {
    ++*reinterpret_cast<size_t*>(lParam);
    EnumChildWindows(hWnd, &CountWindow, lParam);
    return TRUE;
}

}  // namespace

size_t CountThreadWindows() {
    size_t n = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindowWithChildren, reinterpret_cast<LPARAM>(&n));
    return n;
}

size_t CountGdiObjects() {
    size_t n = 0;
    for (ULONG_PTR i = 1; i < 0x10000; ++i)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(i))) ++n;
    return n;
}

size_t CountKernelHandles() {
    size_t n = 0;
    for (ULONG_PTR i = 4; i < 0x10000; i += 4) {
        DWORD dwFlags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(i), &dwFlags)) ++n;
    }
    return n;
}

size_t CountProcessThreads() {
    // The snapshot holds the threads of the whole system whatever process id is passed, hence the
    // owner check below.
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE) return 0;
    size_t n = 0;
    THREADENTRY32 te = {};
    te.dwSize = sizeof te;
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    CloseHandle(hSnap);
    return n;
}

void SettleMessageBoxObjects() {
    // Must exist before the box opens; with no rules given, its default answer closes the box and
    // lets MessageBoxW return.
    BoxAnswerer boxes;
    MessageBoxW(nullptr, L"-", L"-", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

}  // namespace harness
