// Writes the scanned area as a BMP of 1, 8 or 24 bits, rendered strip by strip
// from the synthetic page, so that a whole page at 1200 dpi needs no more
// memory than one strip.
#pragma once

#include <stdint.h>

#include <string>

namespace demo {

struct ScanRequest {
    int nLeft, nTop, nRight, nBottom;  // pixels at nResolution
    int nResolution;
    int nBitDepth;                     // 1, 8 or 24
    int nBrightness;                   // 1..9, 5 neutral
    int nContrast;                     // 0..5, 0 neutral
};

// Maps one 8-bit channel value through brightness and contrast.
uint8_t AdjustChannel(int nValue, int nBrightness, int nContrast);

// False when the file could not be written or the area is empty.
bool WriteScan(const ScanRequest& request, const std::string& strPath, std::string* pError);

}  // namespace demo
