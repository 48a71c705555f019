/*
 * Feeds eSCL ScannerCapabilities documents to ParseCapabilities and checks what lands in
 * DeviceCaps, or that the document is refused. Most documents come from CapsDoc: a test changes
 * some of its fields, calls Text and hands the result to Parse, which expects success. Tests of
 * refusal call ParseCapabilities themselves, as they expect false. A value that cannot be used is
 * skipped while something usable remains; a document with no usable input is refused as a whole.
 */
#include "capabilities_xml.h"

#include <gtest/gtest.h>

#include "caps_fixture.h"

namespace escl {
namespace {

DeviceCaps Parse(const std::string& text) {
    DeviceCaps caps;
    std::string why;
    // An EXPECT lets the function go on and return caps even after a failed parse; an ASSERT would
    // not compile here, since it needs a function that returns void.
    EXPECT_TRUE(ParseCapabilities(text.data(), text.size(), &caps, &why)) << why << "\n" << text;
    return caps;
}

TEST(ParseCapabilities, ReadsAFlatbedWithDiscreteResolutions) {
    const DeviceCaps caps = Parse(CapsDoc().Text());
    EXPECT_EQ("2.63", caps.strVersion);
    EXPECT_EQ("Test Device", caps.strMakeAndModel);
    ASSERT_TRUE(caps.platen.bPresent);
    EXPECT_FALSE(caps.adfSimplex.bPresent);
    EXPECT_FALSE(caps.adfDuplex.bPresent);
    EXPECT_EQ(16, caps.platen.nMinWidth);
    EXPECT_EQ(2550, caps.platen.nMaxWidth);
    EXPECT_EQ(3508, caps.platen.nMaxHeight);
    ASSERT_EQ(1u, caps.platen.profiles.size());
    const SettingProfile& p = caps.platen.profiles[0];
    EXPECT_EQ((std::vector<ColorMode>{ColorMode::BlackAndWhite1, ColorMode::Grayscale8, ColorMode::Rgb24}), p.modes);
    EXPECT_EQ((std::vector<int>{100, 300, 600}), p.discrete);
    EXPECT_EQ((std::vector<std::string>{"image/jpeg", "image/png"}), p.formats);
    EXPECT_FALSE(caps.brightness.bPresent);
}

TEST(ParseCapabilities, MatchesByNamespaceWhateverThePrefix) {
    // The empty prefix makes eSCL the default namespace, and the last row swaps the two usual
    // prefixes, so a parser that went by prefix would take each element for the other schema's.
    struct Prefixes {
        const char* pszScan;
        const char* pszPwg;
    } cases[] = {{"scan", "pwg"}, {"escl", "sm"}, {"a", "b"}, {"", "pwg"}, {"pwg", "scan"}};
    for (const Prefixes& c : cases) {
        CapsDoc d;
        d.strScan = c.pszScan;
        d.strPwg = c.pszPwg;
        const DeviceCaps caps = Parse(d.Text());
        EXPECT_TRUE(caps.platen.bPresent) << c.pszScan << "/" << c.pszPwg;
        EXPECT_EQ("Test Device", caps.strMakeAndModel) << c.pszScan << "/" << c.pszPwg;
    }
}

TEST(ParseCapabilities, ElementsOfAnotherNamespaceDoNotCount) {
    // A vendor's own Platen beside ours: only ours is read.
    const std::string doc =
        "<scan:ScannerCapabilities xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" xmlns:v=\"urn:vendor\">"
        "<v:Platen><scan:PlatenInputCaps><scan:MaxWidth>1</scan:MaxWidth></scan:PlatenInputCaps></v:Platen>"
        "</scan:ScannerCapabilities>";
    DeviceCaps caps;
    // The vendor's element is the only Platen in the document, so no input is left once it is
    // passed over. The last argument may be null when no reason is wanted.
    EXPECT_FALSE(ParseCapabilities(doc.data(), doc.size(), &caps, nullptr));
    const std::string foreignRoot = "<v:ScannerCapabilities xmlns:v=\"urn:vendor\"/>";
    std::string why;
    // The local name of this root is right and only its namespace differs.
    EXPECT_FALSE(ParseCapabilities(foreignRoot.data(), foreignRoot.size(), &caps, &why));
    EXPECT_NE(std::string::npos, why.find("not a ScannerCapabilities"));
}

TEST(ParseCapabilities, ReadsFeederSimplexAndDuplex) {
    CapsDoc d;
    d.bAdf = true;
    d.bDuplex = true;
    const DeviceCaps caps = Parse(d.Text());
    EXPECT_TRUE(caps.adfSimplex.bPresent);
    EXPECT_TRUE(caps.adfDuplex.bPresent);
    d.bPlaten = false;
    d.bDuplex = false;
    const DeviceCaps feederOnly = Parse(d.Text());
    EXPECT_FALSE(feederOnly.platen.bPresent);
    EXPECT_TRUE(feederOnly.adfSimplex.bPresent);
}

TEST(ParseCapabilities, ResolutionRangeIsTheOverlapOfBothDirections) {
    CapsDoc d;
    d.strResolutions =
        "<S:ResolutionRange><S:XResolutionRange><S:Min>50</S:Min><S:Max>1200</S:Max><S:Normal>300</S:Normal><S:Step>25</S:Step>"
        "</S:XResolutionRange><S:YResolutionRange><S:Min>75</S:Min><S:Max>600</S:Max><S:Step>1</S:Step></S:YResolutionRange>"
        "</S:ResolutionRange>";
    const DeviceCaps caps = Parse(d.Text());
    ASSERT_EQ(1u, caps.platen.profiles.size());
    ASSERT_EQ(1u, caps.platen.profiles[0].ranges.size());
    // The overlap takes the higher minimum, 75 rather than 50, and the lower maximum, 600 rather
    // than 1200. The step is the coarser one, 25 rather than 1; a grid from 75 still meets the X
    // steps, as 50 + 25 = 75.
    const ResolutionRange& r = caps.platen.profiles[0].ranges[0];
    EXPECT_EQ(75, r.nMin);
    EXPECT_EQ(600, r.nMax);
    EXPECT_EQ(25, r.nStep);
}

TEST(ParseCapabilities, SkipsValuesItCannotUse) {
    CapsDoc d;
    // RGB48 is not a known mode, the spaces round the first Grayscale8 are trimmed, and its repeat
    // adds no second entry.
    d.strModes = "<S:ColorMode>RGB48</S:ColorMode><S:ColorMode> Grayscale8 </S:ColorMode><S:ColorMode>Grayscale8</S:ColorMode>";
    // Two of the six resolutions stay, in document order. 300 x 600 goes because the directions
    // differ, -5 is not positive, 3e2 is not a plain whole number and 99999 is out of bounds,
    // while 19200 is still accepted.
    d.strResolutions =
        "<S:DiscreteResolutions>"
        "<S:DiscreteResolution><S:XResolution>300</S:XResolution><S:YResolution>600</S:YResolution></S:DiscreteResolution>"
        "<S:DiscreteResolution><S:XResolution>-5</S:XResolution><S:YResolution>-5</S:YResolution></S:DiscreteResolution>"
        "<S:DiscreteResolution><S:XResolution>3e2</S:XResolution><S:YResolution>3e2</S:YResolution></S:DiscreteResolution>"
        "<S:DiscreteResolution><S:XResolution>99999</S:XResolution><S:YResolution>99999</S:YResolution></S:DiscreteResolution>"
        "<S:DiscreteResolution><S:XResolution>19200</S:XResolution><S:YResolution>19200</S:YResolution></S:DiscreteResolution>"
        "<S:DiscreteResolution><S:XResolution>200</S:XResolution><S:YResolution>200</S:YResolution></S:DiscreteResolution>"
        "</S:DiscreteResolutions>";
    const DeviceCaps caps = Parse(d.Text());
    ASSERT_EQ(1u, caps.platen.profiles.size());
    EXPECT_EQ(std::vector<ColorMode>{ColorMode::Grayscale8}, caps.platen.profiles[0].modes);
    EXPECT_EQ((std::vector<int>{19200, 200}), caps.platen.profiles[0].discrete);
}

TEST(ParseCapabilities, RefusesDocumentsWithoutAUsableInput) {
    struct Bad {
        const char* pszWhat;
        std::string strText;
    };
    CapsDoc noModes;
    noModes.strModes = "<S:ColorMode>RGB48</S:ColorMode>";
    CapsDoc noRes;
    noRes.strResolutions = "";
    CapsDoc huge;
    // Sizes are in 1/300 inch, so 300 * 100 is 100 inches and this bed is one unit over.
    huge.nMaxWidth = 300 * 100 + 1;
    CapsDoc none;
    none.bPlaten = false;
    const Bad cases[] = {
        {"not XML", "<scan:ScannerCapabilities"},
        {"empty", ""},
        {"other root", "<ScannerStatus/>"},
        {"no colour mode we know", noModes.Text()},
        {"no resolution", noRes.Text()},
        {"a bed beyond 100 inches", huge.Text()},
        {"no input at all", none.Text()},
    };
    for (const Bad& c : cases) {
        DeviceCaps caps;
        std::string why;
        EXPECT_FALSE(ParseCapabilities(c.strText.data(), c.strText.size(), &caps, &why)) << c.pszWhat;
        EXPECT_FALSE(why.empty()) << c.pszWhat;
    }
}

TEST(ParseCapabilities, BedLimitBothSides) {
    CapsDoc d;
    d.nMaxWidth = 300 * 100;
    EXPECT_EQ(30000, Parse(d.Text()).platen.nMaxWidth);
    d.nMaxWidth = 300 * 100 + 1;
    DeviceCaps caps;
    const std::string t = d.Text();
    EXPECT_FALSE(ParseCapabilities(t.data(), t.size(), &caps, nullptr));
}

TEST(ParseCapabilities, SizeLimitIsCheckedBeforeParsing) {
    std::string t = CapsDoc().Text();
    const std::string tail = "</scan:ScannerCapabilities>";
    const std::string head = t.substr(0, t.size() - tail.size());
    // The spaces go before the closing tag, where XML allows them, so both documents are well
    // formed and differ only in length: the first has exactly 1048576 bytes and passes, the second
    // is one byte longer and is refused.
    const size_t fill = (1 << 20) - t.size();
    DeviceCaps caps;
    std::string in = head + std::string(fill, ' ') + tail;
    EXPECT_TRUE(ParseCapabilities(in.data(), in.size(), &caps, nullptr));
    in = head + std::string(fill + 1, ' ') + tail;
    EXPECT_FALSE(ParseCapabilities(in.data(), in.size(), &caps, nullptr));
}

TEST(ParseCapabilities, ReadsTheDevicesOwnAdjustments) {
    CapsDoc d;
    d.strExtra =
        "<S:BrightnessSupport><S:Min>0</S:Min><S:Max>100</S:Max><S:Normal>50</S:Normal><S:Step>1</S:Step></S:BrightnessSupport>"
        "<S:ContrastSupport><S:Min>10</S:Min><S:Max>10</S:Max></S:ContrastSupport>";
    const DeviceCaps caps = Parse(d.Text());
    EXPECT_TRUE(caps.brightness.bPresent);
    EXPECT_EQ(0, caps.brightness.nMin);
    EXPECT_EQ(100, caps.brightness.nMax);
    EXPECT_EQ(50, caps.brightness.nNormal);
    EXPECT_FALSE(caps.contrast.bPresent);  // an empty range adjusts nothing
}

TEST(ParseCapabilities, ManyProfilesAreCapped) {
    CapsDoc d;
    const std::string one = d.Text();
    // The cut runs from the profile's opening tag to the closing tag of the list, so it holds one
    // complete profile. It is taken from the finished text, where the prefixes are already in
    // place.
    const std::string profile = one.substr(one.find("<scan:SettingProfile>"),
                                           one.find("</scan:SettingProfiles>") - one.find("<scan:SettingProfile>"));
    std::string many;
    for (int i = 0; i < 40; ++i) many += profile;
    std::string t = one;
    t.replace(t.find(profile), profile.size(), many);
    // The surplus profiles are dropped without refusing the document, as Parse expects success.
    EXPECT_EQ(kMaxProfiles, Parse(t).platen.profiles.size());
}

}  // namespace
}  // namespace escl
