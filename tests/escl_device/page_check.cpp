/*
 * Turns PNG, JPEG and binary PNM bytes held in memory into one common Image of 8-bit samples, then
 * checks such an image against the computed test page. The three decoders share a contract: true
 * means the output is filled, false means the error text is set and the output may be half
 * written. The comparison takes a decoded image and works out each expected pixel from the region,
 * resolution and mode, so no reference picture is stored.
 */
#include "page_check.h"

#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include <sstream>

namespace escl_check {

// x and y must lie inside the image, as nothing is checked here. In a colour image 10 wide, (2, 1)
// starts at sample (1 * 10 + 2) * 3 = 36. Grey repeats its one sample in all channels, so callers
// compare both kinds alike.
escl_test::Rgb Image::At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * width + x) * (color ? 3 : 1);
    if (color) return {pixels[i], pixels[i + 1], pixels[i + 2]};
    return {pixels[i], pixels[i], pixels[i]};
}

bool DecodePng(const std::string& data, Image* pOut, std::string* pError) {
    png_image img{};
    // libpng refuses the struct unless the version is set before the first call.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
        *pError = std::string("not a PNG: ") + img.message;
        return false;
    }
    pOut->color = (img.format & PNG_FORMAT_FLAG_COLOR) != 0;
    // Setting the format between the two calls makes libpng convert palette and 16-bit files to
    // plain 8-bit samples. PNG_IMAGE_SIZE depends on it too, so the buffer is sized afterwards.
    img.format = pOut->color ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    pOut->width = img.width;
    pOut->height = img.height;
    pOut->pixels.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, pOut->pixels.data(), 0, nullptr)) {
        *pError = std::string("broken PNG: ") + img.message;
        png_image_free(&img);
        return false;
    }
    return true;
}

namespace {
struct JpegError {
    // Must stay the first member: JpegFail gets a pointer to it and casts that to the whole
    // struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};
// libjpeg's own handler ends the process, and a replacement must not return, so this jumps back
// into DecodeJpeg.
void JpegFail(j_common_ptr c) {
    longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}
}  // namespace

bool DecodeJpeg(const std::string& data, Image* pOut, std::string* pError) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    // Zero on the first pass; a libjpeg error comes back here with 1. Only plain values are
    // declared below, since the jump would skip destructors.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        *pError = "broken JPEG";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    pOut->width = cinfo.output_width;
    pOut->height = cinfo.output_height;
    pOut->color = cinfo.output_components == 3;
    size_t stride = static_cast<size_t>(pOut->width) * cinfo.output_components;
    pOut->pixels.assign(stride * pOut->height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew each
        // time.
        JSAMPROW row = pOut->pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool ReadPnm(const std::string& data, Image* pOut, std::string* pError) {
    size_t pos = 0;
    // The header's fields, skipping blanks and comments.
    auto token = [&]() {
        while (pos < data.size()) {
            if (data[pos] == '#') {
                while (pos < data.size() && data[pos] != '\n') ++pos;
            } else if (isspace(static_cast<unsigned char>(data[pos]))) {
                ++pos;
            } else {
                break;
            }
        }
        size_t b = pos;
        while (pos < data.size() && !isspace(static_cast<unsigned char>(data[pos]))) ++pos;
        return data.substr(b, pos - b);
    };
    std::string magic = token();
    if (magic != "P4" && magic != "P5" && magic != "P6") {
        *pError = "not a binary PNM: " + magic.substr(0, 8);
        return false;
    }
    int w = atoi(token().c_str()), h = atoi(token().c_str());
    // P4 has no maximum field; reading one would swallow samples.
    int maxval = magic == "P4" ? 1 : atoi(token().c_str());
    ++pos;  // the one blank before the samples
    // atoi gives 0 for a missing or non-numeric field, which is refused here as well.
    if (w <= 0 || h <= 0 || w > 20000 || h > 20000 || (magic != "P4" && maxval != 255)) {
        *pError = "unexpected PNM header";
        return false;
    }
    pOut->width = w;
    pOut->height = h;
    pOut->color = magic == "P6";
    // P4 rows are padded to whole bytes: 10 pixels take 2.
    size_t rowBytes = magic == "P4" ? (w + 7) / 8 : static_cast<size_t>(w) * (pOut->color ? 3 : 1);
    if (data.size() < pos + rowBytes * h) {
        *pError = "PNM shorter than its header says";
        return false;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + pos;
    if (magic != "P4") {
        pOut->pixels.assign(p, p + rowBytes * h);
        return true;
    }
    pOut->pixels.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pOut->pixels[static_cast<size_t>(y) * w + x] =
                (p[y * rowBytes + x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
    return true;
}

std::string CompareWithPage(const Image& img, const PageMatch& m) {
    std::ostringstream why;
    int w = escl_test::PixelCount(m.region.width, m.dpi), h = escl_test::PixelCount(m.region.height, m.dpi);
    if (img.width != w || img.height != h) {
        why << "size " << img.width << "x" << img.height << ", expected " << w << "x" << h;
        return why.str();
    }
    if (img.color != (m.mode == escl_test::ColorMode::RGB24))
        return img.color ? "colour, expected grey" : "grey, expected colour";
    for (int py = 0; py < h; ++py) {
        int by = escl_test::BedCoordinate(m.region.y, py, m.dpi);
        for (int px = 0; px < w; ++px) {
            int bx = escl_test::BedCoordinate(m.region.x, px, m.dpi);
            // A larger margin leaves out pixels near colour borders, where lossy coding strays
            // most.
            if (escl_test::EdgeDistance(bx, by) < m.margin) continue;
            escl_test::Rgb want =
                escl_test::ExpectedPixel(m.region, m.dpi, m.mode, px, py, m.page, m.brightness);
            escl_test::Rgb got = img.At(px, py);
            if (abs(want.r - got.r) > m.tolerance || abs(want.g - got.g) > m.tolerance ||
                abs(want.b - got.b) > m.tolerance) {
                why << "pixel " << px << "," << py << " (bed " << bx << "," << by << ") is " << int(got.r)
                    << "," << int(got.g) << "," << int(got.b) << ", expected " << int(want.r) << ","
                    << int(want.g) << "," << int(want.b);
                return why.str();
            }
        }
    }
    return std::string();
}

}  // namespace escl_check
