// Reading the host's preview image: the bitmap header and colour table that
// the pane hands to GDI, made from the host's header, colour table and
// pixels, each given with the length the host vouches for. Nothing is read
// beyond those lengths, and nothing is made that would let GDI read beyond
// them: an image that does not fit is refused.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace nortw {

// A BITMAPINFOHEADER, as its 40 little-endian bytes hold it.
constexpr size_t kDibHeaderBytes = 40;
// The largest header version (BITMAPV5HEADER); the colour table starts
// biSize bytes into the header, so a larger size leaves it nowhere known.
constexpr size_t kDibLargestHeaderBytes = 124;
constexpr uint32_t kDibRgb = 0;        // BI_RGB: rows of uncompressed pixels
constexpr uint32_t kDibBitfields = 3;  // BI_BITFIELDS: the same, with masks

struct DibHeader {
    uint32_t nSize;
    int32_t nWidth;
    int32_t nHeight;
    uint16_t nPlanes;
    uint16_t nBitCount;
    uint32_t nCompression;
    uint32_t nSizeImage;
    int32_t nXPelsPerMeter;
    int32_t nYPelsPerMeter;
    uint32_t nClrUsed;
    uint32_t nClrImportant;
};

// The first 40 bytes as a header; false when fewer are given.
bool ParseDibHeader(const uint8_t* p, size_t n, DibHeader* pOut);

// Bytes the header says it and its colour table take: biSize, the three
// masks of a 40-byte header with BI_BITFIELDS, and biClrUsed entries (or 2
// to the bit count up to 8 bits). This is what a host hands over with a
// header; saturates instead of overflowing.
uint64_t DeclaredHeaderBytes(const DibHeader& hdr);

// Bytes of bottom-up rows of that width and depth, each padded to 4 bytes.
uint64_t DibImageBytes(int64_t nWidth, int64_t nHeight, uint32_t nBitsPerPixel);

// The host's image as the pane reads it.
struct HostImage {
    const uint8_t* pHeader;  // header, then what DeclaredHeaderBytes counts
    size_t nHeaderBytes;
    const uint8_t* pBits;  // the pixels, bottom-up rows
    size_t nBitsBytes;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nBitsPerPixel;
};

enum class ImageFault {
    kNone,
    kMissing,          // no header or no pixels
    kBadSize,          // width or height not positive
    kBadDepth,         // bits per pixel not 1 to 32
    kBadHeader,        // shorter than 40 bytes, or biSize no header version has
    kCompressed,       // rows that are not plain pixels (RLE, JPEG, PNG)
    kTooManyColours,   // more than 256 colour-table entries
    kTableOutside,     // the colour table reaches beyond the header's bytes
    kPixelsOutside,    // the shown rows need more bytes than there are
    kTooLarge,         // more than 2 GB of pixels
};

// What the pane makes from an image: a 40-byte BITMAPINFOHEADER of the shown
// depth (little-endian, biSize 40, one plane, BI_RGB, other fields zero)
// followed by the colour table, blue, green, red and a zero byte per entry.
struct ShownImage {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    uint16_t nBits = 0;  // 1, 8 or 24
    std::vector<uint8_t> info;
};

// The colour table's entry count is biClrUsed, or 2 to the image's bits per
// pixel when that is 0, kept to its low 12 bits; 2 entries show 1 bit per
// pixel, 256 show 8, any other count 24.
ImageFault ReadPreviewImage(const HostImage& img, ShownImage* pOut);

}  // namespace nortw
