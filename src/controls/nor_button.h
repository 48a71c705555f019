// Push button with context help (to be completed with the help-aware controls).
#pragma once

#include <windows.h>

class CNorButton {
public:
    int m_nCtrlId = 0;
    HWND m_hWnd = nullptr;
};
