/*
 * Turns a scan request into pixels and, if wanted, into a .bmp file. RenderScan paints the
 * requested part of the synthetic page strip by strip, adjusts and converts each row and passes it
 * to a sink, from the top row down. WriteScan is one such caller: its sink seeks to each row's
 * place in the file. Both take size and depth from AreaOf, so header and rows agree.
 */
#include "image_file.h"

#include <windows.h>

#include <stdio.h>

#include <vector>

#include "bmp_header.h"
#include "output_file.h"
#include "synthetic_page.h"

namespace demo {

// Brightness 5 with contrast 0 leaves a value unchanged. With v = 100, brightness 6 and contrast
// 1, d becomes 120, then (120 - 128) * 1.18 + 128 = 118.56, and the result is 119.
uint8_t AdjustChannel(int v, int nBrightness, int nContrast) {
    // Brightness moves every value by 20 a step; contrast stretches around
    // the middle by 18 % a step.
    double d = v + (nBrightness - 5) * 20.0;
    d = (d - 128.0) * (1.0 + 0.18 * nContrast) + 128.0;
    // Clamped before the cast, because converting a double outside the target's range is
    // undefined; 255 + 0.5 still truncates to 255.
    if (d < 0) d = 0;
    if (d > 255) d = 255;
    return static_cast<uint8_t>(d + 0.5);
}

namespace {

// nDepth holds 1, 8 or 24 only; AreaOf maps any other request to 24.
struct Area {
    int nWidth, nHeight, nDepth;
};

// The request's size in pixels and its depth; false when it is empty.
bool AreaOf(const ScanRequest& r, Area* pArea, std::string* pError) {
    *pArea = Area{r.nRight - r.nLeft, r.nBottom - r.nTop, r.nBitDepth == 1 ? 1 : r.nBitDepth == 8 ? 8 : 24};
    if (pArea->nWidth > 0 && pArea->nHeight > 0 && r.nResolution > 0) return true;
    if (pError) *pError = "empty scan area";
    return false;
}

}  // namespace

bool RenderScan(const ScanRequest& r, const RowSink& sink, std::string* pError) {
    Area area;
    if (!AreaOf(r, &area, pError)) return false;
    const int width = area.nWidth, height = area.nHeight, depth = area.nDepth;
    const uint32_t stride = DibStride(width, depth);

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
    // The strip is 24 bits deep whatever the output depth, so its stride differs from the
    // output's: at width 10 it is 32 bytes, while a 1-bit row takes 4.
    const uint32_t dibStride = ((static_cast<uint32_t>(width) * 24 + 31) / 32) * 4;
    std::vector<uint8_t> row(stride);
    bool ok = true;
    for (int y0 = 0; y0 < height && ok; y0 += stripRows) {
        PaintPage(dc, r.nResolution, r.nLeft, r.nTop + y0, width, stripRows);
        // GDI may batch drawing calls; they must be finished before the bits are read directly.
        GdiFlush();
        // The last strip is painted whole but read only as far as the image goes: a height of 600
        // gives 256, 256 and 88 rows.
        const int rows = height - y0 < stripRows ? height - y0 : stripRows;
        for (int y = 0; y < rows && ok; ++y) {
            const uint8_t* src = static_cast<const uint8_t*>(bits) + dibStride * y;
            // The 1-bit case only ORs bits in, so the previous row has to be wiped; this also
            // keeps the padding bytes zero.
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
                    // The weights add up to 1000, so grey stays within 0 to 255. Pure red gives
                    // 76, which is black at 1 bit. The leftmost pixel takes the highest bit: x =
                    // 10 sets 0x20 in byte 1.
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
    // A bitmap must not be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    // A reason the sink has already put into the same string is kept.
    if (!ok && pError && pError->empty()) *pError = "rendering stopped";
    return ok;
}

bool WriteScan(const ScanRequest& r, const std::string& strPath, std::string* pError) {
    Area area;
    // Checked before the file is opened, so an empty request creates none.
    if (!AreaOf(r, &area, pError)) return false;
    const std::vector<uint8_t> head = BmpFileHeader(area.nWidth, area.nHeight, area.nDepth, r.nResolution, r.nResolution);
    const uint32_t offBits = static_cast<uint32_t>(head.size());
    const int height = area.nHeight;

    OutputFile file(strPath);
    if (!file.get()) {
        if (pError) *pError = "cannot create " + strPath;
        return false;
    }
    if (fwrite(head.data(), 1, head.size(), file.get()) != head.size()) {
        if (pError) *pError = "write failed";
        return false;
    }
    // Each row goes to its place in the bottom-up file.
    std::string error;
    bool ok = RenderScan(
        r,
        [&](int y, const uint8_t* row, uint32_t n) {
            // With 54 header bytes, rows of 32 bytes and a height of 100, row 0 goes to offset
            // 3222 and row 99 to 54.
            const long offset = static_cast<long>(offBits + n * static_cast<uint32_t>(height - 1 - y));
            if (fseek(file.get(), offset, SEEK_SET) == 0 && fwrite(row, 1, n, file.get()) == n) return true;
            error = "write failed";
            return false;
        },
        &error);
    // Close runs whether or not rendering succeeded. Buffered data can still fail to reach the
    // disk at this point, which makes the scan a failure; an earlier error keeps its own message.
    if (!file.Close() && ok) {
        error = "write failed";
        ok = false;
    }
    if (!ok && pError) *pError = error;
    return ok;
}

}  // namespace demo
