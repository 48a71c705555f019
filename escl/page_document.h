// A page document (PNG or JPEG) as the transfers read it: rows from the top
// in strips, converted to the memory transfer's format on the way, so the
// whole decoded page is never held by us. PNG is read a row at a time;
// JPEG, and a PNG that cannot be read so (interlaced), go through WIC.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "page_source.h"

namespace escl {

// The dialog's brightness and contrast, applied to the pixels when the
// device cannot adjust them itself (positions of the dialog: brightness
// 1..9 around 5, contrast 0..5).
struct PixelAdjustment {
    bool bApply = false;
    int nBrightness = 5;
    int nContrast = 0;
};

// Null with a reason when the document cannot be decoded. nDepth is what
// the transfer delivers (1, 8, 24), whatever the document holds.
std::unique_ptr<norvela::PageSource> OpenPage(std::vector<uint8_t> document, int nDepth, double dResolution,
                                              const PixelAdjustment& adjust, std::string* pError);

}  // namespace escl
