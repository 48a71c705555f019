#include "test_page.h"

#include <gtest/gtest.h>

namespace {

using escl_test::ColorMode;
using escl_test::Rgb;

struct ColorCase {
    int x, y, page;
    Rgb want;
};

TEST(TestPage, ColoursNameTheTileAndThePage) {
    const ColorCase cases[] = {
        {75, 75, 0, {140, 140, 130}},             // first tile, even
        {225, 75, 0, {146, 140, 240}},            // next column, odd
        {75, 225, 0, {140, 144, 240}},            // next row, odd
        {225, 225, 0, {146, 144, 130}},           // diagonal, even again
        {75, 75, 1, {140, 140, 140}},             // the back of the first sheet
        {225, 75, 7, {146, 140, 170}},            // the last distinct page number
        {75, 75, 8, {140, 140, 130}},             // page numbers repeat after 8
        {16 * 150 + 75, 75, 0, {236, 140, 130}},  // the last distinct column
        {17 * 150 + 75, 75, 0, {140, 140, 240}},  // columns repeat after 17
        {75, 23 * 150 + 75, 0, {140, 232, 240}},  // the last distinct row
        {-1, 75, 0, {255, 255, 255}},             // beyond the bed
        {75, -1, 0, {255, 255, 255}},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " page " << c.page);
        EXPECT_EQ(escl_test::PageColor(c.x, c.y, c.page), c.want);
    }
}

TEST(TestPage, MarkCoversItsSquareAndNothingBeside) {
    const Rgb black{0, 0, 0};
    const int lo = escl_test::kMarkOffset, hi = lo + escl_test::kMarkSize;  // [lo, hi)
    for (int tile : {0, 150, 1500}) {
        EXPECT_EQ(escl_test::PageColor(tile + lo, tile + lo), black);
        EXPECT_EQ(escl_test::PageColor(tile + hi - 1, tile + hi - 1), black);
        EXPECT_NE(escl_test::PageColor(tile + lo - 1, tile + lo), black);
        EXPECT_NE(escl_test::PageColor(tile + hi, tile + lo), black);
        EXPECT_NE(escl_test::PageColor(tile + lo, tile + lo - 1), black);
        EXPECT_NE(escl_test::PageColor(tile + lo, tile + hi), black);
    }
}

// Points of the square ring at Chebyshev distance r around (x, y).
template <typename F>
void ForRing(int x, int y, int r, F f) {
    if (r == 0) {
        f(x, y);
        return;
    }
    for (int i = -r; i <= r; ++i) {
        f(x + i, y - r);
        f(x + i, y + r);
        f(x - r, y + i);
        f(x + r, y + i);
    }
}

// Every shift smaller than EdgeDistance keeps the colour; a shift of exactly
// that much changes it in some direction. The colours are rectangles no
// smaller than a mark, so the rings decide it.
TEST(TestPage, EdgeDistanceIsTight) {
    for (int y = 0; y < 300; y += 7) {
        for (int x = 0; x < 300; x += 5) {
            int d = escl_test::EdgeDistance(x, y);
            Rgb c = escl_test::PageColor(x, y);
            ASSERT_GE(d, 0);
            bool same = true, changed = false;
            if (d > 0)
                ForRing(x, y, d - 1,
                        [&](int sx, int sy) { same = same && escl_test::PageColor(sx, sy) == c; });
            ForRing(x, y, d, [&](int sx, int sy) { changed = changed || escl_test::PageColor(sx, sy) != c; });
            EXPECT_TRUE(same) << x << "," << y << " distance " << d;
            EXPECT_TRUE(changed) << x << "," << y << " distance " << d;
        }
    }
}

TEST(TestPage, RowsOfOneClassAreAlike) {
    for (int y1 = 0; y1 < 320; y1 += 3) {
        for (int y2 = y1 + 1; y2 < 320; y2 += 7) {
            bool same = true;
            for (int x = 0; x < 2 * escl_test::kTile && same; ++x)
                same = escl_test::PageColor(x, y1, 3) == escl_test::PageColor(x, y2, 3);
            EXPECT_EQ(escl_test::RowClass(y1) == escl_test::RowClass(y2), same) << y1 << " " << y2;
        }
    }
}

TEST(TestPage, EveryTileIsWhiteInBlackAndWhite) {
    for (int row = 0; row < 24; ++row)
        for (int col = 0; col < 17; ++col)
            for (int page = 0; page < 8; ++page)
                EXPECT_FALSE(escl_test::IsBlack(escl_test::PageColor(col * 150 + 75, row * 150 + 75, page)));
    EXPECT_TRUE(escl_test::IsBlack({0, 0, 0}));
    EXPECT_EQ(escl_test::GrayOf({255, 255, 255}), 255);
    EXPECT_EQ(escl_test::GrayOf({127, 128, 128}), 128);  // rounded, not cut
}

TEST(TestPage, BrightnessMovesEveryChannelAndClamps) {
    const Rgb c{140, 200, 10};
    EXPECT_EQ(escl_test::ApplyBrightness(c, 50), c);
    EXPECT_EQ(escl_test::ApplyBrightness(c, 60), (Rgb{191, 251, 61}));
    EXPECT_EQ(escl_test::ApplyBrightness(c, 100), (Rgb{255, 255, 255}));
    EXPECT_EQ(escl_test::ApplyBrightness(c, 40), (Rgb{89, 149, 0}));
    EXPECT_EQ(escl_test::ApplyBrightness(c, 0), (Rgb{0, 0, 0}));
}

struct GeometryCase {
    int length, dpi, pixels;
};

TEST(TestPage, PixelCountRoundsDown) {
    const GeometryCase cases[] = {
        {2550, 300, 2550}, {2550, 600, 5100}, {2550, 75, 637}, {3508, 75, 877}, {3508, 100, 1169},
        {4, 75, 1},        {3, 75, 0},        {0, 300, 0},     {-5, 300, 0},    {3508, 1200, 14032},
    };
    for (const GeometryCase& c : cases)
        EXPECT_EQ(escl_test::PixelCount(c.length, c.dpi), c.pixels) << c.length << "@" << c.dpi;
}

TEST(TestPage, PixelCentresSampleTheBed) {
    // At 300 dpi a pixel is one unit; at 150 two, sampled at the second; at
    // 600 half of one.
    EXPECT_EQ(escl_test::BedCoordinate(0, 0, 300), 0);
    EXPECT_EQ(escl_test::BedCoordinate(10, 5, 300), 15);
    EXPECT_EQ(escl_test::BedCoordinate(0, 0, 150), 1);
    EXPECT_EQ(escl_test::BedCoordinate(0, 3, 150), 7);
    EXPECT_EQ(escl_test::BedCoordinate(0, 0, 600), 0);
    EXPECT_EQ(escl_test::BedCoordinate(0, 1, 600), 0);
    EXPECT_EQ(escl_test::BedCoordinate(0, 2, 600), 1);
    EXPECT_EQ(escl_test::BedCoordinate(0, 0, 75), 2);
}

TEST(TestPage, ExpectedPixelFollowsRegionResolutionAndMode) {
    const escl_test::Region r{300, 600, 600, 450};
    // The region's first pixel at 150 dpi samples (301, 601): tile (2, 4), even.
    EXPECT_EQ(escl_test::ExpectedPixel(r, 150, ColorMode::RGB24, 0, 0), (Rgb{152, 156, 130}));
    // Pixel (15, 15) samples (331, 631): the mark of that tile.
    EXPECT_EQ(escl_test::ExpectedPixel(r, 150, ColorMode::RGB24, 15, 15), (Rgb{0, 0, 0}));
    uint8_t g = escl_test::GrayOf({152, 156, 130});
    EXPECT_EQ(escl_test::ExpectedPixel(r, 150, ColorMode::Grayscale8, 0, 0), (Rgb{g, g, g}));
    EXPECT_EQ(escl_test::ExpectedPixel(r, 150, ColorMode::BlackAndWhite1, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(escl_test::ExpectedPixel(r, 150, ColorMode::BlackAndWhite1, 15, 15), (Rgb{0, 0, 0}));
    EXPECT_EQ(escl_test::ExpectedPixel(r, 150, ColorMode::RGB24, 0, 0, 1), (Rgb{152, 156, 140}));
    EXPECT_EQ(escl_test::ExpectedPixel(r, 150, ColorMode::RGB24, 0, 0, 0, 60), (Rgb{203, 207, 181}));
}

}  // namespace
