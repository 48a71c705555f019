// The progress an acquisition without the dialog shows while CAP_INDICATORS
// is on: a small window with the page being transferred and a bar.
#pragma once

#include <windows.h>

namespace norvela {

class ProgressWindow {
public:
    ProgressWindow(HINSTANCE hInstance, HWND hOwner);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // nPage counts from 1; nPages < 0 when the device cannot tell; dDone in 0..1.
    void Set(int nPage, int nPages, double dDone);
    HWND Window() const { return m_hWnd; }

    static constexpr wchar_t kClassName[] = L"NorVelaProgress";

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    void Paint(HDC dc);

    HINSTANCE m_hInstance;
    HWND m_hWnd = nullptr;
    int m_nPage = 1, m_nPages = 1;
    double m_dDone = 0;
    DWORD m_dwPainted = 0;  // GetTickCount of the last repaint
    static constexpr DWORD kRepaintMs = 40;
};

}  // namespace norvela
