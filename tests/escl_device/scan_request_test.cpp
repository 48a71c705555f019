/*
 * Feeds ScanSettings documents to ReadScanSettings and checks the verdict: an HTTP-like status, a
 * reason when refused, and the request read from the XML. Small helpers build the XML from
 * strings, so a test can put in malformed values as easily as good ones. One table covers
 * acceptance and refusal for different device profiles; the tests after it look at the values that
 * an accepted document yields, namely the defaults, explicit settings and elements under unusual
 * prefixes.
 */
#include "scan_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace escl_device;
using escl_test::ColorMode;

// A ScanSettings document with the given elements inside, in the prefixes
// clients usually use.
std::string Settings(const std::string& inner) {
    // The inner text goes in unescaped, so callers can pass nested elements. Even with nothing
    // inside, the result is a well-formed document with a version.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
           "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\"><pwg:Version>2.0</pwg:Version>" +
           inner + "</scan:ScanSettings>";
}

// An empty argument leaves its element out altogether, which is not the same as sending an empty
// element. That is how a test asks for the default of a single side, such as the height.
std::string Region(const std::string& x, const std::string& y, const std::string& w, const std::string& h,
                   const std::string& units = "escl:ThreeHundredthsOfInches") {
    std::string s = "<pwg:ScanRegions><pwg:ScanRegion>";
    if (!units.empty()) s += "<pwg:ContentRegionUnits>" + units + "</pwg:ContentRegionUnits>";
    if (!x.empty()) s += "<pwg:XOffset>" + x + "</pwg:XOffset>";
    if (!y.empty()) s += "<pwg:YOffset>" + y + "</pwg:YOffset>";
    if (!w.empty()) s += "<pwg:Width>" + w + "</pwg:Width>";
    if (!h.empty()) s += "<pwg:Height>" + h + "</pwg:Height>";
    return s + "</pwg:ScanRegion></pwg:ScanRegions>";
}

// Both axes are given separately so that a case can make them differ; 150 by 300 is refused with
// 409.
std::string Res(const std::string& x, const std::string& y) {
    return "<scan:XResolution>" + x + "</scan:XResolution><scan:YResolution>" + y + "</scan:YResolution>";
}

// The status tells the outcomes apart: 201 is accepted, 400 is a document or value that cannot be
// read, 409 is readable but not something this device can do, and 413 is too long.
struct Case {
    const char* what;
    const char* profile;
    std::string body;
    int status;
};

TEST(ScanRequest, RefusesWhatTheDeviceCannotScan) {
    // Many cases come in pairs around a limit. The flatbed is 2550 by 3508 units of 1/300 inch: an
    // offset of 550 plus a width of 2000 ends exactly at 2550 and passes, while 551 ends at 2551
    // and gets 409. Likewise 3408 + 100 = 3508 fits, and 16 is the shortest side allowed. A
    // brightness of 900 is accepted on the flatbed because that profile offers no such setting. In
    // the last case the blanks alone reach kMaxSettingsBytes, so the surrounding XML takes it
    // over.
    const Case cases[] = {
        {"nothing but a version", "flatbed", Settings(""), 201},
        {"not XML", "flatbed", "<scan:ScanSettings", 400},
        {"empty", "flatbed", "", 400},
        {"another document", "flatbed", "<ScannerStatus/>", 400},
        {"feeder on a flatbed", "flatbed", Settings("<pwg:InputSource>Feeder</pwg:InputSource>"), 409},
        {"platen without one", "adf-end-409", Settings("<pwg:InputSource>Platen</pwg:InputSource>"), 409},
        {"camera", "adf-simplex", Settings("<pwg:InputSource>Camera</pwg:InputSource>"), 409},
        {"feeder", "adf-simplex", Settings("<pwg:InputSource>Feeder</pwg:InputSource>"), 201},
        {"empty feeder", "adf-empty", Settings("<pwg:InputSource>Feeder</pwg:InputSource>"), 409},
        {"feeder with its cover open", "adf-cover-open",
         Settings("<pwg:InputSource>Feeder</pwg:InputSource>"), 409},
        {"platen with the feeder's cover open", "adf-cover-open",
         Settings("<pwg:InputSource>Platen</pwg:InputSource>"), 201},
        {"duplex on a simplex feeder", "adf-simplex",
         Settings("<pwg:InputSource>Feeder</pwg:InputSource><scan:Duplex>true</scan:Duplex>"), 409},
        {"duplex on the platen", "adf-duplex",
         Settings("<pwg:InputSource>Platen</pwg:InputSource><scan:Duplex>true</scan:Duplex>"), 409},
        {"duplex not a boolean", "adf-duplex",
         Settings("<pwg:InputSource>Feeder</pwg:InputSource><scan:Duplex>yes</scan:Duplex>"), 400},
        {"duplex false on the platen", "flatbed", Settings("<scan:Duplex>false</scan:Duplex>"), 201},
        {"unknown colour mode", "flatbed", Settings("<scan:ColorMode>RGB48</scan:ColorMode>"), 409},
        {"empty colour mode", "flatbed", Settings("<scan:ColorMode></scan:ColorMode>"), 409},
        {"listed resolution", "flatbed", Settings(Res("600", "600")), 201},
        {"unlisted resolution", "flatbed", Settings(Res("601", "601")), 409},
        {"unlisted between listed", "flatbed", Settings(Res("125", "125")), 409},
        {"different X and Y", "flatbed", Settings(Res("150", "300")), 409},
        {"resolution not a number", "flatbed", Settings(Res("high", "high")), 400},
        {"resolution far too long", "flatbed", Settings(Res("300000000000", "300000000000")), 400},
        {"on the range's step", "range", Settings(Res("125", "125")), 201},
        {"off the range's step", "range", Settings(Res("130", "130")), 409},
        {"above the range", "range", Settings(Res("1225", "1225")), 409},
        {"region to the bed's right edge", "flatbed", Settings(Region("550", "0", "2000", "100")), 201},
        {"region one past the right edge", "flatbed", Settings(Region("551", "0", "2000", "100")), 409},
        {"region to the bed's bottom", "flatbed", Settings(Region("0", "3408", "100", "100")), 201},
        {"region one past the bottom", "flatbed", Settings(Region("0", "3409", "100", "100")), 409},
        {"region starting left of the bed", "flatbed", Settings(Region("-1", "0", "100", "100")), 409},
        {"smallest width", "flatbed", Settings(Region("0", "0", "16", "100")), 201},
        {"below the smallest width", "flatbed", Settings(Region("0", "0", "15", "100")), 409},
        {"below the smallest height", "flatbed", Settings(Region("0", "0", "100", "15")), 409},
        {"huge width", "flatbed", Settings(Region("0", "0", "9999999", "100")), 409},
        {"width not a number", "flatbed", Settings(Region("0", "0", "1e3", "100")), 400},
        {"millimetres", "flatbed", Settings(Region("0", "0", "100", "100", "escl:Millimeters")), 409},
        {"two regions", "flatbed",
         Settings("<pwg:ScanRegions><pwg:ScanRegion/><pwg:ScanRegion/></pwg:ScanRegions>"), 409},
        {"small bed's whole width", "small-bed", Settings(Region("0", "0", "1200", "1800")), 201},
        {"letter width on the small bed", "small-bed", Settings(Region("0", "0", "2550", "1800")), 409},
        {"PDF", "flatbed", Settings("<pwg:DocumentFormat>application/pdf</pwg:DocumentFormat>"), 409},
        {"PDF by the newer element", "flatbed",
         Settings("<scan:DocumentFormatExt>application/pdf</scan:DocumentFormatExt>"), 409},
        {"PNG where only JPEG is sent", "jpeg-only",
         Settings("<scan:DocumentFormatExt>image/png</scan:DocumentFormatExt>"), 409},
        {"JPEG where only JPEG is sent", "jpeg-only",
         Settings("<scan:DocumentFormatExt>image/jpeg</scan:DocumentFormatExt>"), 201},
        {"lowest brightness", "brightness", Settings("<scan:Brightness>0</scan:Brightness>"), 201},
        {"highest brightness", "brightness", Settings("<scan:Brightness>100</scan:Brightness>"), 201},
        {"brightness above", "brightness", Settings("<scan:Brightness>101</scan:Brightness>"), 409},
        {"brightness below", "brightness", Settings("<scan:Brightness>-1</scan:Brightness>"), 409},
        {"brightness where none is offered", "flatbed", Settings("<scan:Brightness>900</scan:Brightness>"),
         201},
        {"too long a document", "flatbed", Settings(std::string(kMaxSettingsBytes, ' ')), 413},
    };
    for (const Case& c : cases) {
        // The sheet count comes from the profile, so adf-empty is tried with no paper in its
        // feeder.
        Verdict v = ReadScanSettings(c.body, *FindProfile(c.profile), FindProfile(c.profile)->sheets);
        EXPECT_EQ(v.status, c.status) << c.what << ": " << v.reason;
        // A reason is given exactly when the request is refused; a 201 with a reason fails as much
        // as a refusal without one.
        EXPECT_EQ(v.reason.empty(), c.status == 201) << c.what;
    }
}

TEST(ScanRequest, DefaultsAreTheWholePlatenInColour) {
    // No sheets are passed, which must not matter to a platen scan.
    Verdict v = ReadScanSettings(Settings(""), *FindProfile("flatbed"), 0);
    // Stops the test here, as the request's fields mean nothing after a refusal.
    ASSERT_EQ(v.status, 201);
    EXPECT_FALSE(v.request.feeder);
    EXPECT_EQ(v.request.mode, ColorMode::RGB24);
    EXPECT_EQ(v.request.dpi, 300);
    EXPECT_EQ(v.request.format, DocumentFormat::Jpeg);
    EXPECT_EQ(v.request.region.x, 0);
    EXPECT_EQ(v.request.region.width, 2550);
    EXPECT_EQ(v.request.region.height, 3508);
    EXPECT_EQ(v.request.brightness, 50);
    // A feeder-only device scans from its feeder when nothing is said.
    EXPECT_TRUE(ReadScanSettings(Settings(""), *FindProfile("adf-end-409"), 3).request.feeder);
}

// Nearly every value differs from its default (platen, colour, 300 dpi, JPEG, whole bed), so a
// setting that was dropped on the way would show.
TEST(ScanRequest, ReadsEverySetting) {
    // The blanks around 150 must be trimmed, and the height is left out on purpose. PDF on its own
    // would be refused, so acceptance also shows that the older format element is overruled.
    std::string body = Settings("<pwg:InputSource>Feeder</pwg:InputSource><scan:Duplex>true</scan:Duplex>" +
                                Region(" 150 ", "300", "600", "") + Res("150", "150") +
                                "<scan:ColorMode>Grayscale8</scan:ColorMode>"
                                "<pwg:DocumentFormat>application/pdf</pwg:DocumentFormat>"
                                "<scan:DocumentFormatExt>image/png</scan:DocumentFormatExt>");
    Verdict v = ReadScanSettings(body, *FindProfile("adf-duplex"), 2);
    ASSERT_EQ(v.status, 201) << v.reason;
    EXPECT_TRUE(v.request.feeder);
    EXPECT_TRUE(v.request.duplex);
    EXPECT_EQ(v.request.mode, ColorMode::Grayscale8);
    EXPECT_EQ(v.request.dpi, 150);
    EXPECT_EQ(v.request.format, DocumentFormat::Png);  // the newer element wins
    EXPECT_EQ(v.request.region.x, 150);
    EXPECT_EQ(v.request.region.y, 300);
    EXPECT_EQ(v.request.region.width, 600);
    EXPECT_EQ(v.request.region.height, 3508 - 300);  // the rest of the bed
    // The text names a two-sided feeder scan as Duplex and carries the brightness of 50 although
    // the document never set it.
    EXPECT_EQ(
        Describe(v.request),
        "source=Duplex mode=Grayscale8 dpi=150 x=150 y=300 w=600 h=3208 format=image/png brightness=50");
    // Needs a profile of its own, since adf-duplex is not relied on here to offer brightness.
    Verdict b =
        ReadScanSettings(Settings("<scan:Brightness>70</scan:Brightness>"), *FindProfile("brightness"), 0);
    EXPECT_EQ(b.request.brightness, 70);
}

TEST(ScanRequest, ElementsAreMatchedByLocalNameWhateverThePrefix) {
    // The first body uses a default namespace for the scan elements and a prefix only for the
    // input source. The second uses a one-letter prefix and declares another that no element uses.
    const char* bodies[] = {
        "<ScanSettings xmlns=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
        "xmlns:p=\"http://www.pwg.org/schemas/2010/12/sm\"><ColorMode>Grayscale8</ColorMode>"
        "<XResolution>150</XResolution><YResolution>150</YResolution>"
        "<p:InputSource>Platen</p:InputSource></ScanSettings>",
        "<e:ScanSettings xmlns:e=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
        "xmlns:ns2=\"http://www.pwg.org/schemas/2010/12/sm\"><e:ColorMode>Grayscale8</e:ColorMode>"
        "<e:XResolution>150</e:XResolution><e:YResolution>150</e:YResolution></e:ScanSettings>",
    };
    for (const char* body : bodies) {
        Verdict v = ReadScanSettings(body, *FindProfile("flatbed"), 0);
        ASSERT_EQ(v.status, 201) << body;
        // Grey and 150 dpi are not the defaults, so an element missed because of its prefix would
        // leave RGB24 or 300 here and fail.
        EXPECT_EQ(v.request.mode, ColorMode::Grayscale8);
        EXPECT_EQ(v.request.dpi, 150);
    }
}

}  // namespace
