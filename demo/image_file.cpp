/*
 * Renders an area of the synthetic page and stores it as a bitmap file. RenderScan paints strips,
 * passes each pixel through AdjustChannel, packs the rows to the requested depth and hands them to
 * a sink; WriteScan writes the headers and palette first and then supplies that sink. Both derive
 * depth and row length by the same formulas, which have to stay equal, because the headers are
 * written before any row is rendered.
 */
#include "image_file.h"

#include <windows.h>

#include <stdio.h>

#include <vector>

#include "synthetic_page.h"

namespace demo {

uint8_t AdjustChannel(int v, int nBrightness, int nContrast) {
    // Brightness moves every value by 20 a step; contrast stretches around
    // the middle by 18 % a step.
    double d = v + (nBrightness - 5) * 20.0;
    // For v = 100, brightness 6 and contrast 1: 100 + 20 = 120, then (120 - 128) * 1.18 + 128 =
    // 118.56, which rounds to 119.
    d = (d - 128.0) * (1.0 + 0.18 * nContrast) + 128.0;
    // Clamped before the cast, since a value such as 250 + 40 = 290 does not fit a byte.
    if (d < 0) d = 0;
    if (d > 255) d = 255;
    return static_cast<uint8_t>(d + 0.5);
}

namespace {

#pragma pack(push, 2)
// Packed to two bytes so that bfSize follows bfType directly and the header takes 14 bytes;
// default alignment would make it 16.
struct FileHeader {
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1, bfReserved2;
    uint32_t bfOffBits;
};
#pragma pack(pop)

// Closes the file on every way out of WriteScan.
class File {
public:
    explicit File(const std::string& path) : m_f(fopen(path.c_str(), "wb")) {}
    ~File() { if (m_f) fclose(m_f); }
    FILE* get() const { return m_f; }

private:
    FILE* m_f;
};

}  // namespace

bool RenderScan(const ScanRequest& r, const RowSink& sink, std::string* pError) {
    const int width = r.nRight - r.nLeft;
    const int height = r.nBottom - r.nTop;
    if (width <= 0 || height <= 0 || r.nResolution <= 0) {
        if (pError) *pError = "empty scan area";
        return false;
    }
    const int depth = r.nBitDepth == 1 ? 1 : r.nBitDepth == 8 ? 8 : 24;
    // Rows are padded to whole 32-bit units: 637 pixels take 1912 bytes at 24 bits, 640 at 8 bits
    // and 80 at 1 bit.
    const uint32_t stride = ((static_cast<uint32_t>(width) * depth + 31) / 32) * 4;

    // Strips of the page drawn into a 24-bit DIB section and converted row
    // by row.
    const int stripRows = 256;
    BITMAPINFO sbi{};
    sbi.bmiHeader.biSize = sizeof sbi.bmiHeader;
    sbi.bmiHeader.biWidth = width;
    // A negative height makes the section top-down, so row y starts at dibStride * y.
    sbi.bmiHeader.biHeight = -stripRows;
    sbi.bmiHeader.biPlanes = 1;
    sbi.bmiHeader.biBitCount = 24;
    sbi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP dib = CreateDIBSection(dc, &sbi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) {
        DeleteDC(dc);
        if (pError) *pError = "cannot allocate a strip";
        return false;
    }
    HGDIOBJ old = SelectObject(dc, dib);
    const uint32_t dibStride = ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4;
    std::vector<uint8_t> row(stride);
    bool ok = true;
    for (int y0 = 0; y0 < height && ok; y0 += stripRows) {
        // A full strip is painted even at the end, where only part is read: with 877 rows the last
        // strip starts at 768 and supplies 109.
        PaintPage(dc, r.nResolution, r.nLeft, r.nTop + y0, width, stripRows);
        // GDI may batch its drawing, so it has to be finished before the bits are read directly.
        GdiFlush();
        const int rows = height - y0 < stripRows ? height - y0 : stripRows;
        for (int y = 0; y < rows && ok; ++y) {
            const uint8_t* src = static_cast<const uint8_t*>(bits) + dibStride * y;
            // The 1-bit case only sets bits, so those of the previous row have to be cleared; this
            // also keeps the padding zero.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < width; ++x) {
                const uint8_t b = AdjustChannel(src[3 * x], r.nBrightness, r.nContrast);
                const uint8_t g = AdjustChannel(src[3 * x + 1], r.nBrightness, r.nContrast);
                const uint8_t rd = AdjustChannel(src[3 * x + 2], r.nBrightness, r.nContrast);
                if (depth == 24) {
                    row[3 * x] = b;
                    row[3 * x + 1] = g;
                    row[3 * x + 2] = rd;
                } else {
                    // The weights add up to 1000, so white stays 255. At 1 bit, grey from 128 up
                    // sets the pixel's bit: x = 10 is mask 0x20 in byte 1.
                    const int grey = (rd * 299 + g * 587 + b * 114) / 1000;
                    if (depth == 8)
                        row[x] = static_cast<uint8_t>(grey);
                    else if (grey >= 128)
                        row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
            ok = sink(y0 + y, row.data(), stride);
        }
    }
    // A bitmap still selected into a device context cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    // Fills in a reason only if the sink has not left its own in the same string.
    if (!ok && pError && pError->empty()) *pError = "rendering stopped";
    return ok;
}

bool WriteScan(const ScanRequest& r, const std::string& strPath, std::string* pError) {
    const int width = r.nRight - r.nLeft;
    const int height = r.nBottom - r.nTop;
    // Tested before the file is opened, so an empty area neither creates nor truncates one.
    if (width <= 0 || height <= 0 || r.nResolution <= 0) {
        if (pError) *pError = "empty scan area";
        return false;
    }
    const int depth = r.nBitDepth == 1 ? 1 : r.nBitDepth == 8 ? 8 : 24;
    const uint32_t stride = ((static_cast<uint32_t>(width) * depth + 31) / 32) * 4;
    const uint32_t colours = depth == 24 ? 0 : (1u << depth);
    // The pixels start after headers and palette: at 8 bits 14 + 40 + 256 * 4 = 1078, at 24 bits
    // 54.
    const uint32_t offBits = sizeof(FileHeader) + sizeof(BITMAPINFOHEADER) + colours * 4;

    File file(strPath);
    if (!file.get()) {
        if (pError) *pError = "cannot create " + strPath;
        return false;
    }
    FileHeader fh{0x4D42, offBits + stride * static_cast<uint32_t>(height), 0, 0, offBits};
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = width;
    bi.biHeight = height;
    bi.biPlanes = 1;
    bi.biBitCount = static_cast<WORD>(depth);
    bi.biCompression = BI_RGB;
    bi.biSizeImage = stride * static_cast<uint32_t>(height);
    // Dots per inch to pixels per metre, rounded: 300 dpi gives 11811.
    bi.biXPelsPerMeter = bi.biYPelsPerMeter = static_cast<LONG>(r.nResolution / 0.0254 + 0.5);
    bi.biClrUsed = colours;
    fwrite(&fh, sizeof fh, 1, file.get());
    fwrite(&bi, sizeof bi, 1, file.get());
    for (uint32_t i = 0; i < colours; ++i) {
        // A grey ramp; at 1 bit index 1 is white, matching the bits RenderScan sets for bright
        // pixels.
        const uint8_t v = static_cast<uint8_t>(depth == 1 ? (i ? 255 : 0) : i);
        const uint8_t quad[4] = {v, v, v, 0};
        fwrite(quad, 4, 1, file.get());
    }
    // Each row goes to its place in the bottom-up file.
    std::string error;
    const bool ok = RenderScan(
        r,
        [&](int y, const uint8_t* row, uint32_t n) {
            // Row 0 belongs at the end: with 877 rows it goes 876 row lengths past offBits.
            const long offset = static_cast<long>(offBits + n * static_cast<uint32_t>(height - 1 - y));
            if (fseek(file.get(), offset, SEEK_SET) == 0 && fwrite(row, 1, n, file.get()) == n) return true;
            error = "write failed";
            return false;
        },
        &error);
    if (!ok && pError) *pError = error;
    return ok;
}

}  // namespace demo
