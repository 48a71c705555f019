// Writes the scanned area as a BMP of 1, 8 or 24 bits, rendered strip by strip
// from the synthetic page, so that a whole page at 1200 dpi needs no more
// memory than one strip.
#pragma once

#include <stdint.h>

#include <functional>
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

// Renders the scanned area row by row, top row first, each row laid out as in
// a DIB of the request's depth (blue, green, red; grey bytes; bits with the
// first pixel in the high bit) and nStride bytes long. sink returns false to
// stop. False when the area is empty, a strip cannot be drawn or sink stopped.
using RowSink = std::function<bool(int nRow, const uint8_t* pRow, uint32_t nStride)>;
bool RenderScan(const ScanRequest& request, const RowSink& sink, std::string* pError);

// False when the file could not be written or the area is empty.
bool WriteScan(const ScanRequest& request, const std::string& strPath, std::string* pError);

}  // namespace demo
