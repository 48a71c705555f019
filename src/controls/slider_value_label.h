// The number beside a brightness or contrast slider: the slider's position,
// so the user reads the value the scan gets (and a screen reader finds it).
#pragma once

#include <windows.h>

namespace nortw {

// A right-aligned static text of the dialog at rcDialogUnits, in the
// dialog's font, for a dialog whose template has none.
HWND CreateValueLabel(HWND hDlg, int nCtrlId, const RECT& rcDialogUnits);

// The label shows nPos; nothing is redrawn when it shows it already (the
// sliders ask on every repaint).
void ShowSliderValue(HWND hLabel, int nPos);

}  // namespace nortw
