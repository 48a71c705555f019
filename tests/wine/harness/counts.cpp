#include "harness/counts.h"

#include <windows.h>

#include "harness/answerer.h"

namespace harness {
namespace {

BOOL CALLBACK CountWindow(HWND, LPARAM lParam) {
    ++*reinterpret_cast<size_t*>(lParam);
    return TRUE;
}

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

void SettleMessageBoxObjects() {
    BoxAnswerer boxes;
    MessageBoxW(nullptr, L"-", L"-", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

}  // namespace harness
