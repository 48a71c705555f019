// Carries out a list of frame inversions on a device context: the dash
// patterns with pattern brushes (PATINVERT), the handle blocks by inverting
// every pixel (DSTINVERT). Each operation is an exclusive or, so the same
// list applied twice leaves the context as it was.
#pragma once

#include <windows.h>

#include "common/geometry.h"
#include "preview/frame_pixels.h"

namespace nortw {

// Inverts the pixels of ops on hDC inside rcClip (right and bottom
// exclusive). The patterns follow the context's brush origin.
void InvertOnDC(HDC hDC, const InvertList& ops, const Rect& rcClip);

}  // namespace nortw
