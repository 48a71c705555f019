/*
 * Builds the bytes that stand in front of a bitmap's pixels by appending field after field to a
 * vector, so the order of the Put calls is the layout. BmpFileHeader writes the file part and then
 * lets PutDibHeader continue in the same vector; DibHeader calls PutDibHeader alone, so both forms
 * share one info header and palette.
 */
#include "bmp_header.h"

namespace demo {
namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;

// Palette entries: 2 at 1 bit, 256 at 8 bits, none at 24.
uint32_t Colours(int nDepth) { return nDepth == 24 ? 0 : (1u << nDepth); }

// Pixels per metre, rounded; the field is a signed LONG.
uint32_t PerMetre(double dDpi) { return static_cast<uint32_t>(static_cast<int32_t>(dDpi / 0.0254 + 0.5)); }

void PutDibHeader(std::vector<uint8_t>& v, int nWidth, int nHeight, int nDepth, double dXDpi, double dYDpi) {
    const uint32_t colours = Colours(nDepth);
    PutLe32(v, kInfoHeaderBytes);
    PutLe32(v, static_cast<uint32_t>(nWidth));
    // A positive height declares the rows bottom-up.
    PutLe32(v, static_cast<uint32_t>(nHeight));
    PutLe16(v, 1);  // planes
    PutLe16(v, static_cast<uint16_t>(nDepth));
    PutLe32(v, 0);  // BI_RGB
    PutLe32(v, DibStride(nWidth, nDepth) * static_cast<uint32_t>(nHeight));
    PutLe32(v, PerMetre(dXDpi));
    PutLe32(v, PerMetre(dYDpi));
    PutLe32(v, colours);  // used
    PutLe32(v, 0);        // important: all
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t grey = static_cast<uint8_t>(nDepth == 1 ? (i ? 255 : 0) : i);
        v.insert(v.end(), {grey, grey, grey, 0});
    }
}

}  // namespace

std::vector<uint8_t> DibHeader(int nWidth, int nHeight, int nDepth, double dXDpi, double dYDpi) {
    std::vector<uint8_t> v;
    PutDibHeader(v, nWidth, nHeight, nDepth, dXDpi, dYDpi);
    return v;
}

std::vector<uint8_t> BmpFileHeader(int nWidth, int nHeight, int nDepth, double dXDpi, double dYDpi) {
    // Where the pixels start: 14 + 40 + 256 * 4 = 1078 at 8 bits, 62 at 1 bit, 54 at 24 bits.
    const uint32_t offBits = kFileHeaderBytes + kInfoHeaderBytes + Colours(nDepth) * 4;
    std::vector<uint8_t> v;
    PutLe16(v, 0x4D42);  // "BM"
    PutLe32(v, offBits + DibStride(nWidth, nDepth) * static_cast<uint32_t>(nHeight));
    PutLe32(v, 0);  // reserved
    PutLe32(v, offBits);
    PutDibHeader(v, nWidth, nHeight, nDepth, dXDpi, dYDpi);
    return v;
}

}  // namespace demo
