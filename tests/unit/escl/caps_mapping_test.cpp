/*
 * Checks the step from parsed capabilities to lists of resolutions, bit depths and paper codes.
 * Documents from CapsDoc go through ParseCapabilities and then MapCapabilities, so a fault in the
 * parser shows up here too; ExpandRange is tested on its own with plain ranges. One test goes a
 * step further and builds norvela::Capabilities from the resulting facts.
 */
#include "caps_mapping.h"

#include <gtest/gtest.h>

#include "caps_fixture.h"

namespace escl {
namespace {

DeviceCaps Parse(const CapsDoc& d) {
    const std::string t = d.Text();
    DeviceCaps caps;
    EXPECT_TRUE(ParseCapabilities(t.data(), t.size(), &caps, nullptr));
    return caps;
}

TEST(ExpandRange, UsualStepsInsideTheRangeThatItsStepReaches) {
    // A usual value stays only if it lies a whole number of steps above the minimum: from 100 by
    // 100, 150 and 240 drop out, and from 50 by 50, 75 and 240 do. 110 to 145 by 10 contains no
    // usual value, and the last one it reaches is 110 + 3 * 10 = 140.
    struct Case {
        ResolutionRange range;
        std::vector<int> expected;
    } cases[] = {
        {{75, 1200, 1}, {75, 100, 150, 200, 240, 300, 400, 600, 1200}},
        {{75, 1199, 1}, {75, 100, 150, 200, 240, 300, 400, 600}},
        {{100, 600, 100}, {100, 200, 300, 400, 600}},
        {{50, 600, 50}, {100, 150, 200, 300, 400, 600}},
        {{300, 300, 1}, {300}},
        {{110, 140, 1}, {110, 140}},   // none of the usual steps: its ends
        {{110, 145, 10}, {110, 140}},  // the top end the step reaches
        {{110, 110, 1}, {110}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ExpandRange(c.range)) << c.range.nMin << ".." << c.range.nMax << "/" << c.range.nStep;
}

TEST(MapCapabilities, FlatbedGivesListsAndFacts) {
    const DeviceLists l = MapCapabilities(Parse(CapsDoc()));
    EXPECT_EQ((std::vector<double>{100, 300, 600}), l.resolutions);
    EXPECT_EQ((std::vector<uint16_t>{1, 8, 24}), l.bitDepths);
    // The array is indexed by colour mode, with 2 for colour.
    EXPECT_EQ(600, l.nMaxDpi[2]);
    EXPECT_FALSE(l.bFeeder);
    EXPECT_FALSE(l.bTwoSided);
    EXPECT_FALSE(l.facts.bFeeder);
    EXPECT_TRUE(l.facts.bColor);
    EXPECT_DOUBLE_EQ(600, l.facts.dMaxColorDpi);
    EXPECT_DOUBLE_EQ(2550 / 300.0, l.facts.dBedWidth);
    EXPECT_DOUBLE_EQ(3508 / 300.0, l.facts.dBedHeight);
    // 8.5 x 11.69 inches: Letter, A4, A5, B5, Executive, A6 fit; Legal and A3 do not.
    EXPECT_EQ((std::vector<uint16_t>{TWSS_USLETTER, TWSS_A4, TWSS_A5, TWSS_JISB5, TWSS_USEXECUTIVE, TWSS_A6}), l.paperCodes);
}

TEST(MapCapabilities, MaximumResolutionPerColourMode) {
    CapsDoc d;
    const std::string one = d.Text();
    // A second profile: colour only up to 300.
    d.strModes = "<S:ColorMode>RGB24</S:ColorMode>";
    CapsDoc colour = d;
    colour.strResolutions =
        "<S:DiscreteResolutions><S:DiscreteResolution><S:XResolution>300</S:XResolution><S:YResolution>300</S:YResolution>"
        "</S:DiscreteResolution></S:DiscreteResolutions>";
    CapsDoc grey;
    grey.strModes = "<S:ColorMode>Grayscale8</S:ColorMode><S:ColorMode>BlackAndWhite1</S:ColorMode>";
    grey.strResolutions =
        "<S:ResolutionRange><S:XResolutionRange><S:Min>75</S:Min><S:Max>1200</S:Max></S:XResolutionRange>"
        "<S:YResolutionRange><S:Min>75</S:Min><S:Max>1200</S:Max></S:YResolutionRange></S:ResolutionRange>";
    const std::string a = colour.Text(), b = grey.Text();
    const std::string open = "<scan:SettingProfile>", close = "</scan:SettingProfiles>";
    // The grey profile is cut out of its own document and put before the closing tag of the colour
    // one's list, giving one platen with two profiles. Both texts use the default prefix, so the
    // piece fits unchanged.
    const std::string profileB = b.substr(b.find(open), b.find(close) - b.find(open));
    std::string t = a;
    t.insert(t.find(close), profileB);
    DeviceCaps caps;
    ASSERT_TRUE(ParseCapabilities(t.data(), t.size(), &caps, nullptr));
    const DeviceLists l = MapCapabilities(caps);
    EXPECT_EQ(1200, l.nMaxDpi[0]);
    EXPECT_EQ(1200, l.nMaxDpi[1]);
    EXPECT_EQ(300, l.nMaxDpi[2]);
    EXPECT_DOUBLE_EQ(300, l.facts.dMaxColorDpi);
    // The list joins both profiles, 300 from the first and the expanded 75 to 1200 from the
    // second. The lower limit for colour shows only in nMaxDpi[2] and dMaxColorDpi.
    EXPECT_EQ((std::vector<double>{75, 100, 150, 200, 240, 300, 400, 600, 1200}), l.resolutions);
}

TEST(MapCapabilities, NoColourModeLeavesColourOut) {
    CapsDoc d;
    d.strModes = "<S:ColorMode>Grayscale8</S:ColorMode>";
    const DeviceLists l = MapCapabilities(Parse(d));
    EXPECT_EQ(std::vector<uint16_t>{8}, l.bitDepths);
    EXPECT_FALSE(l.facts.bColor);
    EXPECT_EQ(0, l.nMaxDpi[2]);
}

TEST(MapCapabilities, FeederAndBothSides) {
    CapsDoc d;
    d.bAdf = true;
    DeviceLists l = MapCapabilities(Parse(d));
    EXPECT_TRUE(l.bFeeder);
    EXPECT_FALSE(l.bTwoSided);
    d.bDuplex = true;
    l = MapCapabilities(Parse(d));
    EXPECT_TRUE(l.bFeeder && l.bTwoSided && l.facts.bFeeder && l.facts.bTwoSided);
}

TEST(MapCapabilities, PaperThatFitsTheBedBothSidesOfTheEdge) {
    // A4 is 2480.3 x 3507.9 in 1/300 inch.
    CapsDoc d;
    d.nMaxWidth = 2481;
    d.nMaxHeight = 3508;
    DeviceLists l = MapCapabilities(Parse(d));
    EXPECT_NE(l.paperCodes.end(), std::find(l.paperCodes.begin(), l.paperCodes.end(), TWSS_A4));
    // This bed is shorter than A4 by only 0.9 of 1/300 inch, and that is already enough to leave
    // the paper out.
    d.nMaxHeight = 3507;
    l = MapCapabilities(Parse(d));
    EXPECT_EQ(l.paperCodes.end(), std::find(l.paperCodes.begin(), l.paperCodes.end(), TWSS_A4));
}

TEST(MapCapabilities, BedSmallerThanEveryPaperStillScansItsArea) {
    CapsDoc d;
    d.nMaxWidth = 600;  // 2 x 3 inches
    d.nMaxHeight = 900;
    const DeviceLists l = MapCapabilities(Parse(d));
    EXPECT_TRUE(l.paperCodes.empty());
    // With no paper to choose, the default frame is the whole bed: 600 / 300 = 2 and 900 / 300 = 3
    // inches.
    norvela::Capabilities caps(l.facts);
    const norvela::Settings s = caps.Defaults();
    EXPECT_EQ(TWSS_NONE, s.nPaperSize);
    EXPECT_DOUBLE_EQ(2.0, s.frame.dRight);
    EXPECT_DOUBLE_EQ(3.0, s.frame.dBottom);
}

TEST(MapCapabilities, DevicesOwnAdjustmentsAreNoted) {
    CapsDoc d;
    // Normal and Step are left out; a minimum and a larger maximum are enough for the adjustment
    // to count.
    d.strExtra = "<S:BrightnessSupport><S:Min>0</S:Min><S:Max>10</S:Max></S:BrightnessSupport>";
    const DeviceLists l = MapCapabilities(Parse(d));
    EXPECT_TRUE(l.bDeviceBrightness);
    EXPECT_FALSE(l.bDeviceContrast);
}

}  // namespace
}  // namespace escl
