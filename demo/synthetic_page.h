// The demo's original: a printed page lying on the scan bed, drawn with GDI at
// any resolution so that a preview and a scan of any area come from the same
// picture.
#pragma once

#include <windows.h>

namespace demo {

// The scan bed: 8.5 x 11.7 inches, the area a full preview covers.
constexpr double kBedWidthInches = 8.5;
constexpr double kBedHeightInches = 11.7;

// Draws the page at dDpi into dc, whose pixel (0, 0) shows the bed's pixel
// (nOriginX, nOriginY) at that resolution.
void PaintPage(HDC dc, double dDpi, int nOriginX, int nOriginY, int nWidth, int nHeight);

}  // namespace demo
