// A check box whose text is wider than the control cuts it ("Beide Seiten
// scann"): the dialogs widen such a box at run time, as far as its frame has
// room.
#pragma once

#include <windows.h>

namespace nortw {

// The width a check box needs for its text in its own font: the box, the
// gap after it and the text without its mnemonic marks, at the window's DPI.
int CheckBoxWidthForText(HWND hCheck);

// Widens the check box nCheckId of hDlg to its text's width, never beyond
// the right edge of the control nFrameId (a group box) less the margin the
// box keeps on its left. A box wide enough already stays as it is.
void FitCheckBoxText(HWND hDlg, int nCheckId, int nFrameId);

}  // namespace nortw
