// The tour's selection in the preview pane, asked for in fractions of the
// frame after the preview (the whole paper: the same at every DPI), dragged
// with the frame's own handles as a user would, then checked against the
// scanned area.
#pragma once

#include <windows.h>

#include <string>

#include "image_file.h"

namespace demo {

// Fractions of the whole frame: left, top, right, bottom.
struct BedFractions {
    double fLeft, fTop, fRight, fBottom;
};

// The frame's top-left and bottom-right corners in the pane's client
// coordinates, found where the pane shows the diagonal sizing cursor.
bool FindFrameCorners(HWND hPane, POINT* pTopLeft, POINT* pBottomRight);

// Drags the frame's corners to the fractions asked of the frame as it is
// now (*pWhole receives its corners: left, top, right, bottom in the pane).
// False with a reason when a corner cannot be found or the frame did not
// end where it was dragged to.
bool DragSelection(HWND hPane, const BedFractions& asked, RECT* pWhole, std::string* pWhy);

// Whether the scanned area r is the part of the whole frame asked for. The
// paper's size is not needed: the area's offsets in proportion to its size
// and its aspect follow from the fractions and the whole frame's aspect in
// the pane; each may be off by a few of the pane's pixels.
bool ScanMatchesSelection(const BedFractions& asked, const RECT& rcWhole, const ScanRequest& r, std::string* pWhy);

}  // namespace demo
