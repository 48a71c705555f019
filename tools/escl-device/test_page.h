// The page the eSCL test device scans, as a function of the position on its
// bed. Whoever asked the device for a region at a resolution and a colour
// mode can compute every pixel it must get back, so a test can tell a
// shifted, scaled, cropped or wrongly coloured image from the right one.
//
// Plain C++ without dependencies: the device, native tests and the data
// source's tests under Wine all build it.
//
// The page is a grid of half-inch tiles. A tile's red grows with its
// column (140 + 6 * (column % 17)), its green with its row
// (140 + 4 * (row % 24)), so a tile's colour names its position; blue
// alternates like a chessboard and carries the page number p (130 + 10 * p
// on even tiles, 240 - 10 * p on odd ones, p counted modulo 8), so front
// and back of each sheet differ. Each tile has a black mark near its
// top-left corner, so a shift of a twentieth of an inch shows too; in black
// and white only the marks are black.
#pragma once

#include <stdint.h>

namespace escl_test {

// Lengths in 1/300 inch, the unit eSCL's scan regions use.
constexpr int kTile = 150;       // a tile's side
constexpr int kMarkOffset = 15;  // the mark's distance from the tile's corner
constexpr int kMarkSize = 30;    // the mark's side

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

enum class ColorMode { BlackAndWhite1, Grayscale8, RGB24 };

// The colour at (x, y) on the bed, in 1/300 inch from its top-left corner,
// of page nPage (0 is the first page of a job). Negative coordinates are
// beyond the bed and white.
Rgb PageColor(int x, int y, int nPage = 0);

// The smallest shift, in 1/300 inch along either axis or both, that moves
// the point (x, y) onto another colour (across a tile's or a mark's edge).
// A sample survives any error of the region smaller than this; at least 1.
int EdgeDistance(int x, int y);

// Rows of the bed with the same class have the same colours all along,
// whatever the page; a renderer draws each class once.
int RowClass(int y);

// Grey as the device computes it (ITU-R BT.601 weights, rounded), and black
// and white as grey below 128 being black.
uint8_t GrayOf(Rgb c);
bool IsBlack(Rgb c);

// The device's own brightness: nBrightness from 0 to 100, 50 leaves the page
// as it is; every channel moves by (nBrightness - 50) * 255 / 50, clamped.
Rgb ApplyBrightness(Rgb c, int nBrightness);

// The scanned image of a region: the number of pixels a length gives at a
// resolution (rounded down), and the bed coordinate a pixel's centre
// samples.
int PixelCount(int nLength300, int nDpi);
int BedCoordinate(int nOrigin300, int nPixel, int nDpi);

struct Region {
    int x, y, width, height;  // 1/300 inch
};

// Pixel (px, py) of the image of region r scanned at nDpi in mode. Grey and
// black-and-white come back with r = g = b (0 or 255 for black and white).
Rgb ExpectedPixel(const Region& r, int nDpi, ColorMode mode, int px, int py, int nPage = 0,
                  int nBrightness = 50);

}  // namespace escl_test
