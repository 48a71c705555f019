// The demo's original: a printed page lying on the scan bed, drawn with GDI at
// any resolution so that a preview and a scan of any area come from the same
// picture.
#pragma once

#include <windows.h>

#include "NorTwUI.h"

namespace demo {

// The scan bed: 8.5 x 11.7 inches, the area a full preview covers.
constexpr double kBedWidthInches = 8.5;
constexpr double kBedHeightInches = 11.7;

// Draws the page at dDpi into dc, whose pixel (0, 0) shows the bed's pixel
// (nOriginX, nOriginY) at that resolution.
void PaintPage(HDC dc, double dDpi, int nOriginX, int nOriginY, int nWidth, int nHeight);

// The whole bed at 75 dpi (637 x 877) as a 24-bit bottom-up DIB, handed to the
// interface as its preview image; the image lives only for the call, as the
// module copies it. False when the picture could not be made.
bool DeliverPreviewPage(CTwainGUI* pGui);

}  // namespace demo
