/*
 * Checks how a scan job is derived from what a device offers and what the user asks for. Caps
 * parses a capabilities document into DeviceCaps, BuildRequest combines that with the Settings
 * into a JobRequest, and WriteScanSettings turns a request into XML. The choice of resolution and
 * format is also tested directly. Tests vary a CapsDoc before parsing it, and the expected regions
 * rest on its default platen of 2550 by 3508 three-hundredths of an inch.
 */
#include "scan_settings_xml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "caps_fixture.h"

namespace escl {
namespace {

// Parse failure is recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value, so the test carries on with whatever caps holds.
DeviceCaps Caps(const CapsDoc& d) {
    const std::string t = d.Text();
    DeviceCaps caps;
    EXPECT_TRUE(ParseCapabilities(t.data(), t.size(), &caps, nullptr));
    return caps;
}

norvela::Settings Letter300() {
    norvela::Settings s;
    s.dResolution = 300;
    s.nBitDepth = 24;
    // The edges are left, top, right and bottom in inches. At 300 units an inch this gives offsets
    // 300 and 600, width (4 - 1) * 300 = 900 and height (6 - 2) * 300 = 1200.
    s.frame = norvela::Frame{1, 2, 4, 6};
    return s;
}

TEST(BuildRequest, SelectionInThreeHundredthsOfAnInch) {
    JobRequest r;
    ASSERT_TRUE(BuildRequest(Caps(CapsDoc()), Letter300(), false, &r, nullptr));
    EXPECT_EQ(300, r.nXOffset);
    EXPECT_EQ(600, r.nYOffset);
    EXPECT_EQ(900, r.nWidth);
    EXPECT_EQ(1200, r.nHeight);
    EXPECT_EQ(300, r.nResolution);
    EXPECT_EQ(ColorMode::Rgb24, r.mode);
    EXPECT_EQ("image/png", r.strFormat);
    EXPECT_FALSE(r.bFeeder);
}

TEST(BuildRequest, RegionIsClampedToTheDevicesLimits) {
    // A region that hangs over an edge is moved, not cropped: left 8 is 2400, but a width of 300
    // only fits from 2550 - 300 = 2250. Likewise a left of -1 goes to 0 and the width stays 600.
    // Only a region larger than the bed is cut, and one of 3 units is raised to 16.
    struct Case {
        norvela::Frame frame;
        int x, y, w, h;
    } cases[] = {
        {{0, 0, 8.5, 11.6933}, 0, 0, 2550, 3508},       // the whole bed
        {{0, 0, 9, 12}, 0, 0, 2550, 3508},              // beyond it
        {{8, 11, 9, 12}, 2250, 3208, 300, 300},         // hanging over the far corner
        {{1, 1, 1.01, 1.01}, 300, 300, 16, 16},         // below the minimum
        {{-1, -1, 1, 1}, 0, 0, 600, 600},               // before the corner
    };
    for (const Case& c : cases) {
        norvela::Settings s = Letter300();
        s.frame = c.frame;
        JobRequest r;
        ASSERT_TRUE(BuildRequest(Caps(CapsDoc()), s, false, &r, nullptr));
        EXPECT_EQ(c.x, r.nXOffset) << c.frame.dLeft << "," << c.frame.dTop;
        EXPECT_EQ(c.y, r.nYOffset) << c.frame.dLeft << "," << c.frame.dTop;
        EXPECT_EQ(c.w, r.nWidth) << c.frame.dLeft << "," << c.frame.dTop;
        EXPECT_EQ(c.h, r.nHeight) << c.frame.dLeft << "," << c.frame.dTop;
        EXPECT_LE(r.nXOffset + r.nWidth, 2550);
        EXPECT_LE(r.nYOffset + r.nHeight, 3508);
    }
}

TEST(BuildRequest, PreviewIsTheWholePlatenAtALowResolution) {
    CapsDoc d;
    // The device has a feeder and the settings ask for it, so the platen can only come from the
    // preview flag. The 1-bit depth and the selected frame are overridden in the same way.
    d.bAdf = true;
    norvela::Settings s = Letter300();
    s.bFeeder = true;
    s.nBitDepth = 1;
    JobRequest r;
    ASSERT_TRUE(BuildRequest(Caps(d), s, true, &r, nullptr));
    EXPECT_FALSE(r.bFeeder);
    EXPECT_EQ(100, r.nResolution);  // the lowest the device lists from 75 on
    EXPECT_EQ(0, r.nXOffset);
    EXPECT_EQ(2550, r.nWidth);
    EXPECT_EQ(3508, r.nHeight);
    EXPECT_EQ(ColorMode::Rgb24, r.mode);
}

TEST(NearestResolution, OnlyValuesTheDeviceOffers) {
    const DeviceCaps discrete = Caps(CapsDoc());
    EXPECT_EQ(300, NearestResolution(discrete.platen, ColorMode::Rgb24, 250));
    EXPECT_EQ(100, NearestResolution(discrete.platen, ColorMode::Rgb24, 75));
    EXPECT_EQ(600, NearestResolution(discrete.platen, ColorMode::Rgb24, 1200));
    EXPECT_EQ(300, NearestResolution(discrete.platen, ColorMode::Rgb24, 200));  // a tie goes up
    // Offers every multiple of 50 from 50 to 1000, so 240 goes to 250, and requests outside the
    // range go to its nearer end.
    CapsDoc d;
    d.strResolutions =
        "<S:ResolutionRange><S:XResolutionRange><S:Min>50</S:Min><S:Max>1000</S:Max><S:Step>50</S:Step></S:XResolutionRange>"
        "<S:YResolutionRange><S:Min>50</S:Min><S:Max>1000</S:Max><S:Step>50</S:Step></S:YResolutionRange></S:ResolutionRange>";
    const DeviceCaps range = Caps(d);
    EXPECT_EQ(300, NearestResolution(range.platen, ColorMode::Rgb24, 300));
    EXPECT_EQ(250, NearestResolution(range.platen, ColorMode::Rgb24, 240));
    EXPECT_EQ(1000, NearestResolution(range.platen, ColorMode::Rgb24, 1200));
    EXPECT_EQ(50, NearestResolution(range.platen, ColorMode::Rgb24, 1));
}

TEST(BuildRequest, RefusesWhatTheDeviceCannotDo) {
    CapsDoc noColour;
    noColour.strModes = "<S:ColorMode>Grayscale8</S:ColorMode>";
    CapsDoc pdfOnly;
    pdfOnly.strFormats = "<P:DocumentFormat>application/pdf</P:DocumentFormat>";
    norvela::Settings feeder = Letter300();
    feeder.bFeeder = true;
    // Each case pairs a device with a request it lacks one ability for. BuildRequest must refuse
    // and give a reason, not fall back to another source, mode or format.
    struct Case {
        const char* pszWhat;
        DeviceCaps caps;
        norvela::Settings s;
    } cases[] = {
        {"feeder on a flatbed", Caps(CapsDoc()), feeder},
        {"colour on a grey scanner", Caps(noColour), Letter300()},
        {"PDF only", Caps(pdfOnly), Letter300()},
    };
    for (const Case& c : cases) {
        JobRequest r;
        std::string why;
        EXPECT_FALSE(BuildRequest(c.caps, c.s, false, &r, &why)) << c.pszWhat;
        EXPECT_FALSE(why.empty()) << c.pszWhat;
    }
}

TEST(ChooseFormat, PngBeforeJpegNeverPdf) {
    CapsDoc d;
    // PDF is listed first and PNG is added last, so the choice cannot depend on the order in the
    // document. PNG also arrives in a different element, which shows that both are read.
    d.strFormats = "<P:DocumentFormat>application/pdf</P:DocumentFormat><P:DocumentFormat>image/jpeg</P:DocumentFormat>";
    EXPECT_EQ("image/jpeg", ChooseFormat(Caps(d).platen, ColorMode::Rgb24));
    d.strFormats += "<S:DocumentFormatExt>image/png</S:DocumentFormatExt>";
    EXPECT_EQ("image/png", ChooseFormat(Caps(d).platen, ColorMode::Rgb24));
}

TEST(BuildRequest, DevicesOwnBrightnessAndContrastOnItsScale) {
    CapsDoc d;
    d.strExtra =
        "<S:BrightnessSupport><S:Min>0</S:Min><S:Max>100</S:Max><S:Normal>40</S:Normal><S:Step>5</S:Step></S:BrightnessSupport>"
        "<S:ContrastSupport><S:Min>-50</S:Min><S:Max>50</S:Max><S:Normal>0</S:Normal></S:ContrastSupport>";
    // Zero maps to the device's Normal, and each side is scaled on its own because Normal need not
    // be central. Above it, 500 gives 40 + 60 * 500 / 1000 = 70; below it, -500 gives 40 - 40 *
    // 500 / 1000 = 20.
    struct Case {
        int nBrightness, nExpected;
    } cases[] = {{0, 40}, {1000, 100}, {-1000, 0}, {500, 70}, {-500, 20}, {250, 55}};
    for (const Case& c : cases) {
        norvela::Settings s = Letter300();
        s.nBrightness = c.nBrightness;
        JobRequest r;
        ASSERT_TRUE(BuildRequest(Caps(d), s, false, &r, nullptr));
        EXPECT_TRUE(r.bBrightness);
        EXPECT_EQ(c.nExpected, r.nBrightness) << c.nBrightness;
        EXPECT_TRUE(r.bContrast);
        EXPECT_EQ(0, r.nContrast);  // ours 0 is no contrast change: the device's Normal
    }
    JobRequest r;
    // Without the support elements both flags stay false, so no value is requested from the
    // device.
    ASSERT_TRUE(BuildRequest(Caps(CapsDoc()), Letter300(), false, &r, nullptr));
    EXPECT_FALSE(r.bBrightness);
    EXPECT_FALSE(r.bContrast);
}

TEST(WriteScanSettings, ReadsBackAsTheRequest) {
    JobRequest r;
    r.bFeeder = true;
    r.bDuplex = true;
    r.mode = ColorMode::Grayscale8;
    r.nResolution = 600;
    // The four region values differ, so a mix-up between offsets and sizes would show.
    r.nXOffset = 1;
    r.nYOffset = 2;
    r.nWidth = 3;
    r.nHeight = 4;
    r.strFormat = "image/jpeg";
    r.bBrightness = true;
    r.nBrightness = 7;
    const std::string x = WriteScanSettings(r);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(x.c_str()));
    // pugixml does not resolve namespaces, so the prefixes are part of the names and must match
    // exactly. A missing element reads as an empty string, which fails the comparison without
    // crashing.
    pugi::xml_node root = doc.child("scan:ScanSettings");
    ASSERT_TRUE(root);
    pugi::xml_node region = root.child("pwg:ScanRegions").child("pwg:ScanRegion");
    EXPECT_STREQ("escl:ThreeHundredthsOfInches", region.child_value("pwg:ContentRegionUnits"));
    EXPECT_STREQ("1", region.child_value("pwg:XOffset"));
    EXPECT_STREQ("2", region.child_value("pwg:YOffset"));
    EXPECT_STREQ("3", region.child_value("pwg:Width"));
    EXPECT_STREQ("4", region.child_value("pwg:Height"));
    EXPECT_STREQ("Feeder", root.child_value("pwg:InputSource"));
    EXPECT_STREQ("true", root.child_value("scan:Duplex"));
    EXPECT_STREQ("Grayscale8", root.child_value("scan:ColorMode"));
    EXPECT_STREQ("600", root.child_value("scan:XResolution"));
    EXPECT_STREQ("600", root.child_value("scan:YResolution"));
    EXPECT_STREQ("image/jpeg", root.child_value("pwg:DocumentFormat"));
    EXPECT_STREQ("7", root.child_value("scan:Brightness"));
    EXPECT_FALSE(root.child("scan:Contrast"));
    // bDuplex stays set on purpose: a platen request must leave the Duplex element out even then.
    r.bFeeder = false;
    pugi::xml_document flat;
    ASSERT_TRUE(flat.load_string(WriteScanSettings(r).c_str()));
    EXPECT_STREQ("Platen", flat.first_child().child_value("pwg:InputSource"));
    EXPECT_FALSE(flat.first_child().child("scan:Duplex"));
}

}  // namespace
}  // namespace escl
