/*
 * Creates a static label on a dialog and later writes a slider's position into it; both functions
 * accept a null window and do nothing then.
 */
#include "controls/slider_value_label.h"

#include <string>

#include "win/module.h"

namespace nortw {

HWND CreateValueLabel(HWND hDlg, int nCtrlId, const RECT& rcDialogUnits) {
    if (!hDlg) return nullptr;
    RECT rc = rcDialogUnits;
    // The rectangle arrives as left, top, width, height: {10, 20, 30, 8} becomes right 40, bottom
    // 28 before mapping to pixels.
    rc.right += rc.left;
    rc.bottom += rc.top;
    MapDialogRect(hDlg, &rc);
    HWND hLabel = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX, rc.left,
                                  rc.top, rc.right - rc.left, rc.bottom - rc.top, hDlg,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(nCtrlId)),
                                  win::ModuleInstance(), nullptr);
    if (hLabel) SendMessageW(hLabel, WM_SETFONT, SendMessageW(hDlg, WM_GETFONT, 0, 0), FALSE);
    return hLabel;
}

void ShowSliderValue(HWND hLabel, int nPos) {
    if (!hLabel) return;
    const std::wstring strValue = std::to_wstring(nPos);
    // The longest int, -2147483648, needs 12 characters with its NUL, so no number is cut before
    // the comparison.
    wchar_t szShown[16] = {};
    GetWindowTextW(hLabel, szShown, 16);
    if (strValue != szShown) SetWindowTextW(hLabel, strValue.c_str());
}

}  // namespace nortw
