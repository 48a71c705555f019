/*
 * Draws a page of the test picture for a scan request and compresses it to PNG or JPEG in memory.
 * The renderer turns pixel positions into bed coordinates and delivers 8-bit rows, which the
 * encoders pull from top to bottom and pass to libpng or libjpeg. Both libraries report errors by
 * jumping back into the encoder, which then returns an empty string; the caller has to take that
 * as failure.
 */
#include "page_encode.h"

#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace escl_device {

namespace {

using escl_test::ColorMode;

// Renders one row at a time, so a 1200 dpi page needs no buffer of its size.
class RowRenderer {
public:
    RowRenderer(const ScanRequest& r, int nPage)
        : m_r(r),
          m_page(nPage),
          m_width(escl_test::PixelCount(r.region.width, r.dpi)),
          m_height(escl_test::PixelCount(r.region.height, r.dpi)) {
        // The bed coordinate of a column is the same in each row, so it is worked out once here.
        m_bedX.resize(m_width);
        for (int px = 0; px < m_width; ++px) m_bedX[px] = escl_test::BedCoordinate(r.region.x, px, r.dpi);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Black and white counts as one channel, since its rows are also rendered at a byte a pixel.
    int Channels() const { return m_r.mode == ColorMode::RGB24 ? 3 : 1; }

    // Eight bits a sample; black and white as 0 and 255. Rows of one class
    // are drawn once.
    void Row(int py, unsigned char* out) {
        int y = escl_test::BedCoordinate(m_r.region.y, py, m_r.dpi);
        int cls = escl_test::RowClass(y);
        size_t n = static_cast<size_t>(m_width) * Channels();
        // Relies on rows with equal RowClass having the same colours in each column. On a hit
        // nothing is drawn, only copied.
        if (cls == m_cachedClass) {
            memcpy(out, m_cached.data(), n);
            return;
        }
        // out moves along while drawing, so the row's beginning is kept for filling the cache.
        unsigned char* start = out;
        for (int px = 0; px < m_width; ++px) {
            escl_test::Rgb c =
                escl_test::ApplyBrightness(escl_test::PageColor(m_bedX[px], y, m_page), m_r.brightness);
            switch (m_r.mode) {
                case ColorMode::RGB24:
                    *out++ = c.r;
                    *out++ = c.g;
                    *out++ = c.b;
                    break;
                case ColorMode::Grayscale8:
                    *out++ = escl_test::GrayOf(c);
                    break;
                case ColorMode::BlackAndWhite1:
                    *out++ = escl_test::IsBlack(c) ? 0 : 255;
                    break;
            }
        }
        m_cached.assign(start, start + n);
        m_cachedClass = cls;
    }

private:
    // A reference, so the request must outlive the renderer.
    const ScanRequest& m_r;
    int m_page, m_width, m_height;
    std::vector<int> m_bedX;
    std::vector<unsigned char> m_cached;
    // The initial value must be one RowClass does not return, or the first row would be copied
    // from an empty cache.
    int m_cachedClass = -2;
};

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Nothing to flush: the output is a string in memory.
void PngFlush(png_structp) {}

std::string EncodePng(RowRenderer& rr, bool bBitonal) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    // Both buffers are made before setjmp. A jump back from libpng runs no destructors, so objects
    // that own memory should not be created between there and the end of the drawing loop.
    std::vector<unsigned char> row(static_cast<size_t>(rr.Width()) * rr.Channels());
    // Rounded up to whole bytes: 10 pixels take 2.
    std::vector<unsigned char> packed((rr.Width() + 7) / 8);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return std::string();
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    // Flat tiles compress well with one cheap filter and run lengths; the
    // encoder's speed matters more here than the last byte.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    int colorType = rr.Channels() == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, rr.Width(), rr.Height(), bBitonal ? 1 : 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rr.Height(); ++y) {
        rr.Row(y, row.data());
        if (bBitonal) {
            // One bit a pixel, 1 for white, as a grey PNG of depth 1 has it.
            std::fill(packed.begin(), packed.end(), 0);
            // Pixels fill a byte from its highest bit. Pixel 10 goes to byte 1 as 0x80 >> 2, which
            // is 0x20.
            for (int x = 0; x < rr.Width(); ++x)
                if (row[x]) packed[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            png_write_row(png, packed.data());
        } else {
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts that to
    // the whole struct.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. An error_exit handler must not
// return, hence the jump.
void JpegFail(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

std::string EncodeJpeg(RowRenderer& rr) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    // Set after jpeg_std_error, which fills in the default handlers and would overwrite it.
    err.mgr.error_exit = JpegFail;
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    std::vector<unsigned char> row(static_cast<size_t>(rr.Width()) * rr.Channels());
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buf);
        return std::string();
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = rr.Width();
    cinfo.image_height = rr.Height();
    cinfo.input_components = rr.Channels();
    // JPEG has no 1-bit mode here, so black and white is sent as 8-bit grey with the values 0 and
    // 255.
    cinfo.in_color_space = rr.Channels() == 3 ? JCS_RGB : JCS_GRAYSCALE;
    // Reads in_color_space, so that comes first; the quality follows because the defaults would
    // reset it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline is advanced by jpeg_write_scanlines, and doubles as the row number to draw.
    while (cinfo.next_scanline < cinfo.image_height) {
        rr.Row(static_cast<int>(cinfo.next_scanline), row.data());
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buf and size are final only after jpeg_finish_compress. The buffer was allocated by libjpeg
    // and belongs to this function, so it is copied and then freed.
    std::string out(reinterpret_cast<const char*>(buf), size);
    jpeg_destroy_compress(&cinfo);
    free(buf);
    return out;
}

}  // namespace

std::string EncodePage(const ScanRequest& r, int nPage) {
    RowRenderer rr(r, nPage);
    // An empty region gives an empty string, the same result as a failed encoding.
    if (rr.Width() <= 0 || rr.Height() <= 0) return std::string();
    if (r.format == DocumentFormat::Png) return EncodePng(rr, r.mode == ColorMode::BlackAndWhite1);
    return EncodeJpeg(rr);
}

}  // namespace escl_device
