// The headers of an uncompressed bottom-up DIB of 1, 8 or 24 bits, as a
// native transfer hands one over and a .bmp file holds one: the
// BITMAPINFOHEADER and, below 24 bits, a grey colour table (at 1 bit black,
// then white). Bytes in the file's little-endian order, so one writer serves
// memory and files alike.
#pragma once

#include <stdint.h>

#include <vector>

namespace demo {

// Little-endian numbers appended to a header being built.
inline void PutLe16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void PutLe32(std::vector<uint8_t>& v, uint32_t x) {
    PutLe16(v, static_cast<uint16_t>(x));
    PutLe16(v, static_cast<uint16_t>(x >> 16));
}

// One row's bytes, padded to 32 bits.
inline uint32_t DibStride(int nWidth, int nDepth) {
    return ((static_cast<uint32_t>(nWidth) * static_cast<uint32_t>(nDepth) + 31) / 32) * 4;
}

// The info header and colour table; the pixels follow them.
std::vector<uint8_t> DibHeader(int nWidth, int nHeight, int nDepth, double dXDpi, double dYDpi);

// A .bmp file's start: the 14-byte file header, then DibHeader.
std::vector<uint8_t> BmpFileHeader(int nWidth, int nHeight, int nDepth, double dXDpi, double dYDpi);

}  // namespace demo
