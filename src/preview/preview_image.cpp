#include "preview/preview_image.h"

#include "preview/readout.h"

namespace nortw {

namespace {

constexpr uint64_t kMaxImageBytes = 0x7FFFFFFFu;

uint32_t Read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void Write32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
void Write16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

bool ParseDibHeader(const uint8_t* p, size_t n, DibHeader* pOut) {
    if (!p || !pOut || n < kDibHeaderBytes) return false;
    pOut->nSize = Read32(p);
    pOut->nWidth = static_cast<int32_t>(Read32(p + 4));
    pOut->nHeight = static_cast<int32_t>(Read32(p + 8));
    pOut->nPlanes = Read16(p + 12);
    pOut->nBitCount = Read16(p + 14);
    pOut->nCompression = Read32(p + 16);
    pOut->nSizeImage = Read32(p + 20);
    pOut->nXPelsPerMeter = static_cast<int32_t>(Read32(p + 24));
    pOut->nYPelsPerMeter = static_cast<int32_t>(Read32(p + 28));
    pOut->nClrUsed = Read32(p + 32);
    pOut->nClrImportant = Read32(p + 36);
    return true;
}

uint64_t DeclaredHeaderBytes(const DibHeader& hdr) {
    uint64_t n = hdr.nSize;
    // A plain header with bit fields is followed by three masks before the
    // table; later versions hold the masks inside.
    if (hdr.nCompression == kDibBitfields && hdr.nSize == kDibHeaderBytes) n += 12;
    const uint64_t nEntries =
        hdr.nClrUsed != 0 ? hdr.nClrUsed : hdr.nBitCount <= 8 ? (uint64_t{1} << hdr.nBitCount) : 0;
    return n + 4 * nEntries;
}

uint64_t DibImageBytes(int64_t nWidth, int64_t nHeight, uint32_t nBitsPerPixel) {
    if (nWidth <= 0 || nHeight <= 0) return 0;
    // Width and depth below 2^31 and 2^32: the products fit in 64 bits for
    // any height below 2^31; beyond that the count saturates.
    if (nWidth > INT32_MAX || nHeight > INT32_MAX || nBitsPerPixel > 32) return UINT64_MAX;
    const uint64_t nStride = (static_cast<uint64_t>(nWidth) * nBitsPerPixel + 31) / 32 * 4;
    return nStride * static_cast<uint64_t>(nHeight);
}

ImageFault ReadPreviewImage(const HostImage& img, ShownImage* pOut) {
    if (!img.pHeader || !img.pBits) return ImageFault::kMissing;
    if (img.nWidth <= 0 || img.nHeight <= 0) return ImageFault::kBadSize;
    if (img.nBitsPerPixel <= 0 || img.nBitsPerPixel > 32) return ImageFault::kBadDepth;
    DibHeader hdr;
    if (!ParseDibHeader(img.pHeader, img.nHeaderBytes, &hdr)) return ImageFault::kBadHeader;
    if (hdr.nSize < kDibHeaderBytes || hdr.nSize > kDibLargestHeaderBytes || hdr.nSize > img.nHeaderBytes)
        return ImageFault::kBadHeader;
    // The pane declares plain rows to GDI: compressed data would be read as
    // rows it does not have.
    if (hdr.nCompression != kDibRgb && hdr.nCompression != kDibBitfields) return ImageFault::kCompressed;

    const PreviewDepth depth = PreviewColorDepth(hdr.nClrUsed, img.nBitsPerPixel);
    if (depth.nEntries > 256) return ImageFault::kTooManyColours;
    if (hdr.nSize + uint64_t{4} * depth.nEntries > img.nHeaderBytes) return ImageFault::kTableOutside;
    // The shown depth comes from the colour count, not from the image's own
    // depth: GDI reads rows of the shown depth.
    const uint64_t nNeed = DibImageBytes(img.nWidth, img.nHeight, depth.nBits);
    if (nNeed > kMaxImageBytes) return ImageFault::kTooLarge;
    if (nNeed > img.nBitsBytes) return ImageFault::kPixelsOutside;

    if (!pOut) return ImageFault::kNone;
    pOut->nWidth = img.nWidth;
    pOut->nHeight = img.nHeight;
    pOut->nBits = depth.nBits;
    pOut->info.assign(kDibHeaderBytes + 4 * static_cast<size_t>(depth.nEntries), 0);
    uint8_t* p = pOut->info.data();
    Write32(p, static_cast<uint32_t>(kDibHeaderBytes));
    Write32(p + 4, static_cast<uint32_t>(img.nWidth));
    Write32(p + 8, static_cast<uint32_t>(img.nHeight));
    Write16(p + 12, 1);
    Write16(p + 14, depth.nBits);
    Write32(p + 16, kDibRgb);
    const uint8_t* pTable = img.pHeader + hdr.nSize;
    uint8_t* pColors = p + kDibHeaderBytes;
    for (uint32_t i = 0; i < depth.nEntries; ++i) {
        pColors[i * 4 + 0] = pTable[i * 4 + 0];  // blue
        pColors[i * 4 + 1] = pTable[i * 4 + 1];  // green
        pColors[i * 4 + 2] = pTable[i * 4 + 2];  // red
    }
    return ImageFault::kNone;
}

}  // namespace nortw
