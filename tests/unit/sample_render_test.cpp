/*
 * Checks RenderSample and its helpers on four-byte pixels laid out as blue, green, red and a
 * fourth byte that has to come through unchanged. A Picture built from plain values goes through
 * Render, which turns a slider position into a brightness index, and ExpectChannels then compares
 * one pixel with offsets written out as numbers. Brightness shifts every tone, while contrast
 * lowers dark values and raises light ones from a threshold that has a local and a network
 * variant.
 */
#include "controls/sample_render.h"

#include <gtest/gtest.h>
#include <string.h>

#include <vector>

namespace nortw {
namespace {

TEST(SampleRenderTest, LevelOffsetsForEveryBrightnessIndex) {
    // Row a holds blue, green and red for index a. The rows are not multiples of row 1: four times
    // 8 is 32, yet row 4 has 33 for blue, so each row is pinned by itself.
    const ChannelOffsets expected[] = {{0, 0, 0},    {8, 16, 3},   {16, 32, 6},   {25, 49, 9},  {33, 65, 12},
                                       {41, 82, 15}, {50, 98, 19}, {58, 115, 22}, {66, 131, 25}};
    for (int a = 0; a <= 8; ++a) {
        const ChannelOffsets got = LevelOffsets(a);
        EXPECT_EQ(got, expected[a]) << "a = " << a << ": " << got.blue << ", " << got.green << ", "
                                    << got.red;
    }
}

// One pixel per interesting channel value, the same value in all three
// channels and a distinct fourth byte, so each channel's map shows at once.
struct Picture {
    std::vector<uint8_t> pixels;
    explicit Picture(const std::vector<int>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            const uint8_t v = static_cast<uint8_t>(values[i]);
            // The fourth byte is cut to eight bits, so it runs from 0xA0 to 0xFF and wraps to 0 at
            // pixel 96.
            pixels.insert(pixels.end(), {v, v, v, static_cast<uint8_t>(0xA0 + i)});
        }
    }
    size_t count() const { return pixels.size() / 4; }
};

// Takes the position as the slider counts it, from 1, while contrast is passed on as it is. The
// output starts as 0xCC so that a byte left unwritten shows up as a wrong value. The count handed
// over is in pixels, not bytes.
std::vector<uint8_t> Render(const Picture& pic, int position, int contrast, int threshold) {
    std::vector<uint8_t> out(pic.pixels.size(), 0xCC);
    RenderSample(pic.pixels.data(), out.data(), pic.count(), BrightnessIndexFromPosition(position), contrast,
                 threshold);
    return out;
}

// Expected value of one channel for v with a total offset, limited to 0..255.
int Clamp(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void ExpectChannels(const std::vector<uint8_t>& out, size_t pixel, int blue, int green, int red) {
    EXPECT_EQ(out[pixel * 4 + 0], blue) << "blue of pixel " << pixel;
    EXPECT_EQ(out[pixel * 4 + 1], green) << "green of pixel " << pixel;
    EXPECT_EQ(out[pixel * 4 + 2], red) << "red of pixel " << pixel;
    // Compared without the wrap at eight bits, so this helper suits pixels below 96; the tests
    // over all 256 values compare raw bytes instead.
    EXPECT_EQ(out[pixel * 4 + 3], 0xA0 + pixel) << "fourth byte of pixel " << pixel;
}

TEST(SampleRenderTest, OpeningAtFiveAndZeroRaisesEachChannelByItsOffset) {
    // 190 + 65 and 243 + 12 land exactly on 255, and 244 + 12 is the first red sum to be cut. The
    // pairs 100/101 and 154/155 straddle the contrast borders, which must not matter at contrast
    // 0.
    const std::vector<int> values = {0, 100, 101, 154, 155, 190, 200, 243, 244, 250, 255};
    const std::vector<uint8_t> out = Render(Picture(values), 5, 0, kLocalLightThreshold);
    for (size_t i = 0; i < values.size(); ++i)
        ExpectChannels(out, i, Clamp(values[i] + 33), Clamp(values[i] + 65), Clamp(values[i] + 12));
}

TEST(SampleRenderTest, PositionOneWithoutContrastLeavesTheSampleUnchanged) {
    std::vector<int> values;
    for (int v = 0; v < 256; ++v) values.push_back(v);
    const Picture pic(values);
    for (int threshold : {kLocalLightThreshold, kNetworkLightThreshold})
        EXPECT_EQ(Render(pic, 1, 0, threshold), pic.pixels);
}

struct ContrastCase {
    int threshold;
    int lastUnchanged;  // highest mid-tone value the contrast leaves alone
};

class SampleContrastTest : public testing::TestWithParam<ContrastCase> {};

// Contrast 5 at brightness position 1: darks lose 41/82/15, mid-tones stay,
// lights from the threshold up gain the same, all limited to 0..255.
TEST_P(SampleContrastTest, ContrastFiveSplitsAtTheThreshold) {
    const ContrastCase c = GetParam();
    // 14 and 15 sit on either side of red reaching 0, 100 and 101 on either side of the dark
    // limit, and 240 + 15 just reaches 255.
    const std::vector<int> values = {0,           14,  15,  50, 100, 101, 120, c.lastUnchanged,
                                     c.threshold, 200, 240, 255};
    const std::vector<uint8_t> out = Render(Picture(values), 1, 5, c.threshold);
    for (size_t i = 0; i < values.size(); ++i) {
        const int v = values[i];
        if (v <= 100)
            ExpectChannels(out, i, Clamp(v - 41), Clamp(v - 82), Clamp(v - 15));
        else if (v < c.threshold)
            ExpectChannels(out, i, v, v, v);
        else
            ExpectChannels(out, i, Clamp(v + 41), Clamp(v + 82), Clamp(v + 15));
    }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SampleContrastTest,
                         testing::Values(ContrastCase{kLocalLightThreshold, 154},
                                         ContrastCase{kNetworkLightThreshold, 149}));

TEST(SampleRenderTest, LocalAndNetworkDifferOnlyBetweenTheirThresholds) {
    std::vector<int> values;
    for (int v = 0; v < 256; ++v) values.push_back(v);
    const Picture pic(values);
    const std::vector<uint8_t> local = Render(pic, 3, 2, kLocalLightThreshold);
    const std::vector<uint8_t> network = Render(pic, 3, 2, kNetworkLightThreshold);
    for (int v = 0; v < 256; ++v) {
        // At 150 the local result is 166/182/156 from brightness alone, while the network one adds
        // contrast 2 and gives 182/214/162. No sum in this band reaches 255, so saturation can't
        // hide the difference.
        const bool differs = memcmp(&local[v * 4], &network[v * 4], 4) != 0;
        EXPECT_EQ(differs, v >= 150 && v < 155) << "v = " << v;
    }
}

// Brightness and contrast add before the clamp: a dark value at full
// brightness and contrast gets both, a light one saturates.
TEST(SampleRenderTest, BrightnessAndContrastCombineBeforeTheLimit) {
    // For 0 the blue channel must end at 66 - 41 = 25; limiting after the contrast step would lose
    // the -41 and give 66.
    const std::vector<uint8_t> out = Render(Picture({0, 100, 160}), 9, 5, kLocalLightThreshold);
    ExpectChannels(out, 0, 66 - 41, 131 - 82, 25 - 15);
    ExpectChannels(out, 1, 100 + 66 - 41, 100 + 131 - 82, 100 + 25 - 15);
    ExpectChannels(out, 2, 255, 255, 160 + 25 + 15);
}

TEST(SampleRenderTest, RendersInPlace) {
    const Picture pic({10, 120, 200});
    std::vector<uint8_t> buffer = pic.pixels;
    // Source and destination are the same buffer, with one dark, one middle and one light pixel.
    // Index 4 is given directly and matches position 5 in Render.
    RenderSample(buffer.data(), buffer.data(), pic.count(), 4, 5, kLocalLightThreshold);
    EXPECT_EQ(buffer, Render(pic, 5, 5, kLocalLightThreshold));
}

// Values no slider produces still give a defined, clamped result.
TEST(SampleRenderTest, ExtremeLevelsSaturate) {
    const Picture pic({0, 128, 255});
    const std::vector<uint8_t> up = Render(pic, 2000000000, 0, kLocalLightThreshold);
    const std::vector<uint8_t> down = Render(pic, -2000000000, 0, kLocalLightThreshold);
    for (size_t i = 0; i < 3; ++i) {
        ExpectChannels(up, i, 255, 255, 255);
        ExpectChannels(down, i, 0, 0, 0);
    }
}

TEST(SampleRenderTest, SliderHelpers) {
    EXPECT_EQ(BrightnessIndexFromPosition(5), 4);
    EXPECT_EQ(BrightnessIndexFromPosition(1), 0);
    const SliderRanges r = kLocalSliderRanges;
    // Stored values outside the range move to its nearest end, 12 to 9 and 0 to 1, and 7 stays.
    EXPECT_EQ(SliderPositionFor(12, r.brightnessMin, r.brightnessMax), 9);
    EXPECT_EQ(SliderPositionFor(0, r.brightnessMin, r.brightnessMax), 1);
    EXPECT_EQ(SliderPositionFor(7, r.brightnessMin, r.brightnessMax), 7);
    EXPECT_EQ(SliderPositionFor(-1, r.contrastMin, r.contrastMax), 0);
}

}  // namespace
}  // namespace nortw
