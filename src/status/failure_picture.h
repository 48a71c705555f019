// The failure dialog's picture without a window: its pure green turned into
// the button face, and its place on the dialog at the display's resolution.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "common/geometry.h"

namespace nortw {

// A pixel of a 32-bit section as a number: blue in the low byte, then green
// and red; the fourth byte is compared too, as the section holds it.
constexpr uint32_t kPureGreenPixel = 0x0000FF00u;

// The pixel value of a COLORREF (red in the low byte) in the section's
// blue-green-red order.
constexpr uint32_t PixelOfColorRef(uint32_t colorRef) {
    return ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
}

// Replaces every pixel equal to pure green by nReplacement; a pixel that
// differs in any byte keeps its value. Returns how many were replaced.
size_t ReplacePureGreen(uint32_t* pPixels, size_t nCount, uint32_t nReplacement);

// Where the picture goes: 25 logical pixels from the top left corner, its
// size scaled from 96 dots per inch; each product divided and truncated on
// its own.
Rect FailurePictureRect(int32_t nWidth, int32_t nHeight, int32_t nDpiX, int32_t nDpiY);

}  // namespace nortw
