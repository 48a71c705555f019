// Reading the host's preview image over any header bytes, lengths and image
// fields: nothing is read past the header or the pixels (the buffers have
// exactly the lengths given), and an accepted image never asks GDI for more
// pixel bytes than there are.
#include <stdlib.h>
#include <string.h>

#include <memory>

#include "fuzz_input.h"
#include "preview/preview_image.h"

namespace {

void Check(bool b) {
    if (!b) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    nortw::HostImage img = {};
    img.nWidth = in.I32();
    img.nHeight = in.I32();
    img.nBitsPerPixel = in.I32();
    img.nBitsBytes = in.U32() % (1u << 20);
    img.nHeaderBytes = in.U16();
    std::unique_ptr<uint8_t[]> header(new uint8_t[img.nHeaderBytes ? img.nHeaderBytes : 1]);
    in.Bytes(header.get(), img.nHeaderBytes);
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[img.nBitsBytes ? img.nBitsBytes : 1]);
    memset(pixels.get(), 0, img.nBitsBytes ? img.nBitsBytes : 1);
    img.pHeader = header.get();
    img.pBits = pixels.get();

    nortw::ShownImage shown;
    if (nortw::ReadPreviewImage(img, &shown) != nortw::ImageFault::kNone) return 0;
    Check(shown.nBits == 1 || shown.nBits == 8 || shown.nBits == 24);
    Check(shown.nWidth == img.nWidth && shown.nHeight == img.nHeight);
    Check(nortw::DibImageBytes(shown.nWidth, shown.nHeight, shown.nBits) <= img.nBitsBytes);
    Check(shown.info.size() >= nortw::kDibHeaderBytes && shown.info.size() <= nortw::kDibHeaderBytes + 4 * 256);
    Check((shown.info.size() - nortw::kDibHeaderBytes) % 4 == 0);
    // What GDI gets is a plain header of the shown depth.
    nortw::DibHeader out;
    Check(nortw::ParseDibHeader(shown.info.data(), shown.info.size(), &out));
    Check(out.nSize == nortw::kDibHeaderBytes && out.nPlanes == 1 && out.nBitCount == shown.nBits &&
          out.nCompression == nortw::kDibRgb && out.nClrUsed == 0);
    return 0;
}
