/*
 * Measures a check box's text in the control's own font and widens the control when that text
 * needs more room. The measured width is then capped by the surrounding frame, and the box is only
 * ever made wider.
 */
#include "dialog_base/fit_check_box.h"

#include <string>

#include "win/dpi.h"
#include "win/handles.h"
#include "win/window.h"

namespace nortw {

namespace {

// A mnemonic's "&" takes no room; "&&" is one ampersand.
std::wstring WithoutMnemonics(const std::wstring& str) {
    std::wstring out;
    for (size_t i = 0; i < str.size(); ++i) {
        // Skips the mark and keeps what follows it, so "A&&B" gives "A&B" and "&Scan" gives
        // "Scan"; a lone "&" at the very end stays.
        if (str[i] == L'&' && i + 1 < str.size()) ++i;
        out.push_back(str[i]);
    }
    return out;
}

}  // namespace

int CheckBoxWidthForText(HWND hCheck) {
    if (!hCheck) return 0;
    const std::wstring strText = WithoutMnemonics(win::Window(hCheck).TextW());
    const win::WindowDC dc(hCheck);
    if (!dc) return 0;
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hCheck, WM_GETFONT, 0, 0));
    SIZE size = {};
    {
        const win::SelectedObject font(dc.get(), hFont ? hFont : GetStockObject(DEFAULT_GUI_FONT));
        GetTextExtentPoint32W(dc.get(), strText.c_str(), static_cast<int>(strText.size()), &size);
    }
    // The box is 13 pixels at 96 dpi, and the button leaves a few pixels
    // after it and after the text (room for the focus rectangle).
    const UINT nDpi = win::WindowDpi(hCheck);
    // Only the fixed 20 pixels are scaled; the text was already measured in the control's actual
    // font.
    return win::ScaleToDpi(13 + 4 + 3, nDpi) + size.cx;
}

void FitCheckBoxText(HWND hDlg, int nCheckId, int nFrameId) {
    HWND hCheck = GetDlgItem(hDlg, nCheckId);
    HWND hFrame = GetDlgItem(hDlg, nFrameId);
    if (!hCheck || !hFrame) return;
    RECT rcCheck = {}, rcFrame = {};
    GetWindowRect(hCheck, &rcCheck);
    GetWindowRect(hFrame, &rcFrame);
    const int nWidth = rcCheck.right - rcCheck.left;
    const int nNeeded = CheckBoxWidthForText(hCheck);
    if (nNeeded <= nWidth) return;
    const int nMargin = rcCheck.left - rcFrame.left;
    // With a frame from 100 to 300 and the box at 110, the margin is 10 and the room 180. Only
    // differences of screen coordinates count, so none are converted.
    const int nRoom = rcFrame.right - nMargin - rcCheck.left;
    const int nNew = nNeeded < nRoom ? nNeeded : nRoom;
    // Room smaller than the present width would otherwise shrink the box.
    if (nNew <= nWidth) return;
    SetWindowPos(hCheck, nullptr, 0, 0, nNew, rcCheck.bottom - rcCheck.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace nortw
