/*
 * Checks how configured scanners and discovered ones become a single list, and how an address
 * typed by the user is turned into a URL with that list's help. MergeDevices puts the configured
 * entries first, folds in found devices with an equivalent URL and makes names unique;
 * UrlForTypedAddress then works on the resulting rows.
 */
#include "device_rows.h"

#include <gtest/gtest.h>

namespace discovery {
namespace {

FoundDevice Found(const std::string& name, const std::string& model, const std::string& url) {
    FoundDevice d;
    d.strName = name;
    d.strModel = model;
    d.strUrl = url;
    return d;
}

TEST(DeviceRows, ConfiguredFirstThenFoundWithoutTheSameDeviceTwice) {
    // The found "Office MFP" has the same URL but for scheme case and a trailing slash, so it adds
    // no row. The configured name and URL stay, and only the model is taken from it.
    const auto rows = MergeDevices({{"Office", "http://192.168.1.20:8080/eSCL"}, {"Lab", "https://10.0.0.9/eSCL"}},
                                   {Found("Vela A", "Model A", "http://10.0.0.5:8080/eSCL"),
                                    Found("Office MFP", "Model O", "HTTP://192.168.1.20:8080/eSCL/"),
                                    Found("Vela B", "", "http://10.0.0.6:80/eSCL")});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(ListLine(rows[0]), "Office\tModel O\thttp://192.168.1.20:8080/eSCL");
    EXPECT_TRUE(rows[0].bConfigured);
    EXPECT_TRUE(rows[0].bFound);
    EXPECT_EQ(ListLine(rows[1]), "Lab\t-\thttps://10.0.0.9/eSCL");
    EXPECT_FALSE(rows[1].bFound);
    EXPECT_EQ(ListLine(rows[2]), "Vela A\tModel A\thttp://10.0.0.5:8080/eSCL");
    EXPECT_FALSE(rows[2].bConfigured);
    EXPECT_EQ(ListLine(rows[3]), "Vela B\t-\thttp://10.0.0.6:80/eSCL");
}

// Names clash without regard to case. "SCANNER" becomes "SCANNER (2)", which takes that name from
// the found "Scanner (2)", and the last "Scanner" must therefore move on to 3.
TEST(DeviceRows, NamesAreMadeUnique) {
    const auto rows = MergeDevices({{"Scanner", "http://10.0.0.1/eSCL"}, {"", "http://10.0.0.2/eSCL"}},
                                   {Found("SCANNER", "", "http://10.0.0.3/eSCL"),
                                    Found("Scanner (2)", "", "http://10.0.0.4/eSCL"),
                                    Found("Scanner", "", "http://10.0.0.5/eSCL")});
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].strName, "Scanner");
    EXPECT_EQ(rows[1].strName, "http://10.0.0.2/eSCL");  // no name: its URL
    EXPECT_EQ(rows[2].strName, "SCANNER (2)");
    EXPECT_EQ(rows[3].strName, "Scanner (2) (2)");
    EXPECT_EQ(rows[4].strName, "Scanner (3)");
}

TEST(DeviceRows, UrlsMatchOnSchemeAndHostCaseButNotPathCase) {
    EXPECT_TRUE(SameDeviceUrl("http://Vela.local:80/eSCL", "HTTP://vela.LOCAL:80/eSCL/"));
    EXPECT_FALSE(SameDeviceUrl("http://vela.local/eSCL", "http://vela.local/escl"));
    EXPECT_FALSE(SameDeviceUrl("http://vela.local/eSCL", "https://vela.local/eSCL"));
}

// A bare host is trimmed and matched against the rows regardless of case, port or scheme. An
// unlisted host gets http and /eSCL, a full URL is kept, and blanks give an empty result.
TEST(DeviceRows, TypedAddressNamesAListedDeviceOrItsStandardService) {
    const auto rows = MergeDevices({{"Office", "http://192.168.1.20:8080/eSCL"}},
                                   {Found("Vela", "", "https://Vela.local:8443/scan")});
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"192.168.1.20", "http://192.168.1.20:8080/eSCL"},
        {" vela.LOCAL ", "https://Vela.local:8443/scan"},
        {"192.168.1.21", "http://192.168.1.21/eSCL"},
        {"http://10.0.0.1:80/eSCL", "http://10.0.0.1:80/eSCL"},
        {"   ", ""},
    };
    for (const auto& [typed, url] : cases) EXPECT_EQ(UrlForTypedAddress(typed, rows), url) << typed;
}

}  // namespace
}  // namespace discovery
