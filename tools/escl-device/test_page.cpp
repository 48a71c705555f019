#include "test_page.h"

namespace escl_test {

namespace {

int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Position inside its tile, for coordinates of either sign.
int InTile(int v) {
    int m = v % kTile;
    return m < 0 ? m + kTile : m;
}

// The smallest shift that takes v out of [lo, hi) when it lies inside, or
// into it when it lies outside.
int ShiftAcross(int v, int lo, int hi) {
    if (v < lo) return lo - v;
    if (v >= hi) return v - hi + 1;
    int left = v - lo + 1, right = hi - v;
    return left < right ? left : right;
}

}  // namespace

Rgb PageColor(int x, int y, int nPage) {
    if (x < 0 || y < 0) return {255, 255, 255};
    int tx = InTile(x), ty = InTile(y);
    if (tx >= kMarkOffset && tx < kMarkOffset + kMarkSize && ty >= kMarkOffset &&
        ty < kMarkOffset + kMarkSize)
        return {0, 0, 0};
    int col = x / kTile, row = y / kTile;
    int p = nPage % 8;
    if (p < 0) p += 8;
    Rgb c;
    // Light enough that every tile is white in black and white, so there
    // only the marks remain.
    c.r = static_cast<uint8_t>(140 + 6 * (col % 17));
    c.g = static_cast<uint8_t>(140 + 4 * (row % 24));
    c.b = static_cast<uint8_t>(((col + row) & 1) ? 240 - 10 * p : 130 + 10 * p);
    return c;
}

int EdgeDistance(int x, int y) {
    int tx = InTile(x), ty = InTile(y);
    int tileX = ShiftAcross(tx, 0, kTile), tileY = ShiftAcross(ty, 0, kTile);
    int d = tileX < tileY ? tileX : tileY;
    const int lo = kMarkOffset, hi = kMarkOffset + kMarkSize;
    bool inX = tx >= lo && tx < hi, inY = ty >= lo && ty < hi;
    int mx = ShiftAcross(tx, lo, hi), my = ShiftAcross(ty, lo, hi);
    int mark;
    if (inX && inY) {
        mark = mx < my ? mx : my;  // out of the mark
    } else if (inX) {
        mark = my;  // into it from above or below
    } else if (inY) {
        mark = mx;
    } else {
        mark = mx > my ? mx : my;  // into it diagonally
    }
    return mark < d ? mark : d;
}

int RowClass(int y) {
    if (y < 0) return -1;
    int ty = InTile(y);
    bool inMark = ty >= kMarkOffset && ty < kMarkOffset + kMarkSize;
    return (y / kTile) * 2 + (inMark ? 1 : 0);
}

uint8_t GrayOf(Rgb c) {
    return static_cast<uint8_t>((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000);
}

bool IsBlack(Rgb c) {
    return GrayOf(c) < 128;
}

Rgb ApplyBrightness(Rgb c, int nBrightness) {
    int d = (nBrightness - 50) * 255 / 50;
    return {static_cast<uint8_t>(Clamp255(c.r + d)), static_cast<uint8_t>(Clamp255(c.g + d)),
            static_cast<uint8_t>(Clamp255(c.b + d))};
}

int PixelCount(int nLength300, int nDpi) {
    if (nLength300 <= 0 || nDpi <= 0) return 0;
    return static_cast<int>(static_cast<long long>(nLength300) * nDpi / 300);
}

int BedCoordinate(int nOrigin300, int nPixel, int nDpi) {
    return nOrigin300 + static_cast<int>((2LL * nPixel + 1) * 300 / (2LL * nDpi));
}

Rgb ExpectedPixel(const Region& r, int nDpi, ColorMode mode, int px, int py, int nPage, int nBrightness) {
    Rgb c = PageColor(BedCoordinate(r.x, px, nDpi), BedCoordinate(r.y, py, nDpi), nPage);
    c = ApplyBrightness(c, nBrightness);
    switch (mode) {
        case ColorMode::RGB24:
            return c;
        case ColorMode::Grayscale8: {
            uint8_t g = GrayOf(c);
            return {g, g, g};
        }
        case ColorMode::BlackAndWhite1: {
            uint8_t v = IsBlack(c) ? 0 : 255;
            return {v, v, v};
        }
    }
    return c;
}

}  // namespace escl_test
