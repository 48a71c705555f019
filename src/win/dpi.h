// The DPI a window is shown at, and sizes given at 96 dpi scaled to it.
// Under per-monitor awareness a window's DPI is its monitor's and changes
// when it moves (WM_DPICHANGED); otherwise it is the system's. Sizes derived
// from pixels are taken from the window's DPI, never from a fixed 96.
#pragma once

#include <windows.h>

#include "win/handles.h"

namespace nortw::win {

constexpr UINT kDefaultDpi = 96;
// Not declared for the Windows version the module is built for.
constexpr UINT kWmDpiChanged = 0x02E0;

// The window's DPI: GetDpiForWindow where the system has it, else the
// screen's LOGPIXELSY; never 0.
UINT WindowDpi(HWND hWnd);

// A length given at 96 dpi, at nDpi (rounded to the nearest pixel).
inline int ScaleToDpi(int nValue, UINT nDpi) { return MulDiv(nValue, static_cast<int>(nDpi), kDefaultDpi); }
inline int ScaleToWindow(int nValue, HWND hWnd) { return ScaleToDpi(nValue, WindowDpi(hWnd)); }

// A font height in points as a LOGFONT height (negative: the character
// height) at nDpi.
inline LONG PointsToFontHeight(int nPoints, UINT nDpi) { return -MulDiv(nPoints, static_cast<int>(nDpi), 72); }

// A 32-bit DIB section of hSource drawn at nDpi: its size scaled from 96 dpi,
// smoothed (HALFTONE) when the size changes, a plain copy at 96 dpi. Empty
// when hSource is no bitmap or the copy cannot be made.
Bitmap BitmapAtDpi(HBITMAP hSource, UINT nDpi);

}  // namespace nortw::win
