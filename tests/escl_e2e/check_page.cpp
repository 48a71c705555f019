// check-escl-page: compares an image file the TWAIN application wrote (a
// BMP of 1, 8 or 24 bits) with the test device's page for the region,
// resolution and colour mode that were asked for. Every pixel whose sample
// point lies clear of an edge of the page's pattern must match exactly (the
// device sends PNG); size and position errors show as mismatches.
//   check-escl-page FILE --region X,Y,W,H --dpi N --mode rgb|gray|bw [--page P] [--tolerance T]
// --tolerance allows each channel to be T off (a JPEG page) and keeps the
// samples twice as far from the edges.
// Exit 0 when the image is the page; 1 with the first mismatches otherwise.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "test_page.h"

namespace {

using escl_test::ColorMode;
using escl_test::Rgb;

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Bmp {
    int width = 0, height = 0, bits = 0;
    bool bottomUp = true;
    std::vector<Rgb> palette;
    std::vector<uint8_t> data;
    size_t bitsAt = 0, stride = 0;

    Rgb At(int x, int y) const {
        const size_t row = bitsAt + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
        const uint8_t* p = data.data() + row;
        if (bits == 24) return Rgb{p[3 * x + 2], p[3 * x + 1], p[3 * x]};
        const int index = bits == 8 ? p[x] : (p[x >> 3] >> (7 - (x & 7))) & 1;
        return index < static_cast<int>(palette.size()) ? palette[index] : Rgb{1, 2, 3};
    }
};

bool Load(const char* path, Bmp* b, std::string* why) {
    FILE* f = fopen(path, "rb");
    if (!f) {
        *why = "cannot open";
        return false;
    }
    uint8_t buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) b->data.insert(b->data.end(), buf, buf + n);
    fclose(f);
    const std::vector<uint8_t>& d = b->data;
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') {
        *why = "not a BMP file";
        return false;
    }
    const uint32_t headerSize = U32(&d[14]);
    b->width = static_cast<int32_t>(U32(&d[18]));
    const int32_t h = static_cast<int32_t>(U32(&d[22]));
    b->bottomUp = h > 0;
    b->height = h > 0 ? h : -h;
    b->bits = U16(&d[28]);
    uint32_t colours = U32(&d[46]);
    if (b->bits != 1 && b->bits != 8 && b->bits != 24) {
        *why = "unexpected bit depth " + std::to_string(b->bits);
        return false;
    }
    if (b->bits != 24 && colours == 0) colours = 1u << b->bits;
    const size_t paletteAt = 14 + headerSize;
    for (uint32_t i = 0; i < colours && paletteAt + 4 * i + 3 < d.size(); ++i)
        b->palette.push_back(Rgb{d[paletteAt + 4 * i + 2], d[paletteAt + 4 * i + 1], d[paletteAt + 4 * i]});
    b->bitsAt = U32(&d[10]);
    b->stride = ((static_cast<size_t>(b->width) * b->bits + 31) / 32) * 4;
    if (b->width <= 0 || b->bitsAt + b->stride * b->height > d.size()) {
        *why = "truncated";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: check-escl-page FILE --region X,Y,W,H --dpi N --mode rgb|gray|bw [--page P]\n");
        return 2;
    }
    escl_test::Region r{0, 0, 2550, 3300};
    int dpi = 0, page = 0, tolerance = 0;
    ColorMode mode = ColorMode::RGB24;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--region") sscanf(argv[i + 1], "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height);
        else if (a == "--dpi") dpi = atoi(argv[i + 1]);
        else if (a == "--page") page = atoi(argv[i + 1]);
        else if (a == "--tolerance") tolerance = atoi(argv[i + 1]);
        else if (a == "--mode") {
            const std::string m = argv[i + 1];
            mode = m == "bw" ? ColorMode::BlackAndWhite1 : m == "gray" ? ColorMode::Grayscale8 : ColorMode::RGB24;
        }
    }
    Bmp b;
    std::string why;
    if (!Load(argv[1], &b, &why)) {
        printf("%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    const int w = escl_test::PixelCount(r.width, dpi), h = escl_test::PixelCount(r.height, dpi);
    if (b.width != w || b.height != h) {
        printf("%s: %d x %d pixels, expected %d x %d\n", argv[1], b.width, b.height, w, h);
        return 1;
    }
    if ((mode == ColorMode::RGB24) != (b.bits == 24) || (mode == ColorMode::BlackAndWhite1) != (b.bits == 1)) {
        printf("%s: %d bits for the mode asked\n", argv[1], b.bits);
        return 1;
    }
    // A sample point this far inside survives the rounding of a pixel's position.
    const int margin = (300 / dpi + 2) * (tolerance ? 2 : 1);
    auto near = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    long checked = 0, wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int bx = escl_test::BedCoordinate(r.x, x, dpi), by = escl_test::BedCoordinate(r.y, y, dpi);
            if (escl_test::EdgeDistance(bx, by) < margin) continue;
            ++checked;
            const Rgb want = escl_test::ExpectedPixel(r, dpi, mode, x, y, page);
            const Rgb got = b.At(x, y);
            const bool same = near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b);
            if (!same && ++wrong <= 5)
                printf("%s: pixel (%d, %d) is %d,%d,%d, expected %d,%d,%d\n", argv[1], x, y, got.r, got.g, got.b, want.r,
                       want.g, want.b);
        }
    }
    if (wrong || checked == 0) {
        printf("%s: %ld of %ld pixels differ\n", argv[1], wrong, checked);
        return 1;
    }
    printf("%s: %ld pixels as the page has them\n", argv[1], checked);
    return 0;
}
