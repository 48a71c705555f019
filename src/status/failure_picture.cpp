/*
 * Recolours matching pixels in place and computes the picture's scaled rectangle.
 */
#include "status/failure_picture.h"

namespace nortw {

size_t ReplacePureGreen(uint32_t* pPixels, size_t nCount, uint32_t nReplacement) {
    if (!pPixels) return 0;
    size_t nReplaced = 0;
    for (size_t i = 0; i < nCount; ++i) {
        if (pPixels[i] == kPureGreenPixel) {
            pPixels[i] = nReplacement;
            ++nReplaced;
        }
    }
    return nReplaced;
}

Rect FailurePictureRect(int32_t nWidth, int32_t nHeight, int32_t nDpiX, int32_t nDpiY) {
    // At 120 dpi, 25 * 120 / 96 truncates to 31; a width of 100 becomes 125, so right is 156.
    const int32_t nLeft = 25 * nDpiX / 96;
    const int32_t nTop = 25 * nDpiY / 96;
    return Rect{nLeft, nTop, nLeft + nWidth * nDpiX / 96, nTop + nHeight * nDpiY / 96};
}

}  // namespace nortw
