// One scanned page as a transfer reads it: its geometry first, then its rows
// from the top, in order. The simulated page and a device's page look alike
// to the transfers, which never need the whole page at once.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace norvela {

class PageSource {
public:
    virtual ~PageSource() = default;

    virtual int Width() const = 0;   // pixels
    virtual int Height() const = 0;  // pixels
    virtual int Depth() const = 0;   // 1, 8 or 24
    virtual double XResolution() const = 0;  // dpi
    virtual double YResolution() const = 0;  // dpi

    // The next nRows rows, nStride bytes apart, in the memory transfer's
    // format: R, G, B at 24 bits; grey at 8; at 1 bit the first pixel in the
    // high bit and 0 black. False with a reason when the page failed mid-way.
    virtual bool ReadRows(int nRows, uint8_t* pOut, size_t nStride, std::string* pError) = 0;
};

// One row's bytes, padded to 32 bits as DIBs and memory strips have it.
inline uint32_t RowBytes(int nWidth, int nDepth) {
    return ((static_cast<uint32_t>(nWidth) * static_cast<uint32_t>(nDepth) + 31) / 32) * 4;
}

}  // namespace norvela
