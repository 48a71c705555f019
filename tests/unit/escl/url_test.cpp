/*
 * Checks how a device address is split into scheme, host, zone, port and path, how those parts are
 * put together again for the Host header, a full URL and a resource path, and how the Location a
 * device returns for a new job becomes a path. Tables of accepted and refused input drive most
 * tests, and the length limit is tested on both sides. Only the path of a Location is used, so
 * later requests stay on the device that was addressed.
 */
#include "url.h"

#include <gtest/gtest.h>

namespace escl {
namespace {

// The expected parts are normalized: the host has no brackets, the zone stands apart without its
// percent sign, and the path has no trailing slash, query or fragment.
struct GoodUrl {
    const char* pszText;
    bool bHttps;
    const char* pszHost;
    const char* pszZone;
    int nPort;
    const char* pszPath;
};

TEST(ParseUrl, AcceptsTheAddressesDevicesHave) {
    // Without a port, http gives 80 and https 443. In the dotted path, "." vanishes, ".." takes
    // "b" with it and the query and fragment are cut, leaving /a/eSCL. A zone may follow "%25" or
    // a bare "%".
    const GoodUrl cases[] = {
        {"http://192.168.1.20/eSCL", false, "192.168.1.20", "", 80, "/eSCL"},
        {"HTTP://Scanner.local:8080/eSCL/", false, "Scanner.local", "", 8080, "/eSCL"},
        {"https://mfp/eSCL", true, "mfp", "", 443, "/eSCL"},
        {"http://127.0.0.1:65535", false, "127.0.0.1", "", 65535, ""},
        {"http://127.0.0.1:1/a/./b/../eSCL?x=1#f", false, "127.0.0.1", "", 1, "/a/eSCL"},
        {"http://[::1]:8080/eSCL", false, "::1", "", 8080, "/eSCL"},
        {"http://[fe80::1%25eth0]:80/eSCL", false, "fe80::1", "eth0", 80, "/eSCL"},
        {"https://[fe80::a:b%3]/eSCL", true, "fe80::a:b", "3", 443, "/eSCL"},
        {"http://[::ffff:127.0.0.1]/x", false, "::ffff:127.0.0.1", "", 80, "/x"},
    };
    for (const GoodUrl& c : cases) {
        Url u;
        std::string why;
        // ASSERT ends the test here, since the fields of a failed parse are not worth comparing.
        ASSERT_TRUE(ParseUrl(c.pszText, &u, &why)) << c.pszText << ": " << why;
        EXPECT_EQ(c.bHttps, u.bHttps) << c.pszText;
        EXPECT_EQ(c.pszHost, u.strHost) << c.pszText;
        EXPECT_EQ(c.pszZone, u.strZone) << c.pszText;
        EXPECT_EQ(c.nPort, u.nPort) << c.pszText;
        EXPECT_EQ(c.pszPath, u.strPath) << c.pszText;
    }
}

TEST(ParseUrl, RefusesWhatCannotBeADevice) {
    // Ports 0 and 65536 lie just outside the accepted 1 to 65535. The CR LF case matters because a
    // line break in the path could otherwise start a new header line in a request.
    const char* bad[] = {
        "",
        "ftp://host/eSCL",
        "http://",
        "http:///eSCL",
        "http://user@host/eSCL",
        "http://host:0/eSCL",
        "http://host:65536/eSCL",
        "http://host:123456/eSCL",
        "http://host:/eSCL",
        "http://host:8x/eSCL",
        "http://ho st/eSCL",
        "http://host/e SCL",
        "http://host/eSCL\r\nX: y",
        "http://[::1/eSCL",
        "http://[::1]x/eSCL",
        "http://[1:2]/eSCL",
        "http://[g::1]/eSCL",
        "http://[1::2::3]/eSCL",
        "http://[fe80::1%25]/eSCL",
        "http://[fe80::1%25e/th]/eSCL",
    };
    for (const char* text : bad) {
        Url u;
        std::string why;
        EXPECT_FALSE(ParseUrl(text, &u, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(ParseUrl, LengthLimitBothSides) {
    Url u;
    std::string base = "http://h/";
    // The base is counted in the limit: with its 9 characters, kMaxUrlLength - 9 letters fill it
    // exactly, and one more is refused.
    EXPECT_TRUE(ParseUrl(base + std::string(kMaxUrlLength - base.size(), 'a'), &u, nullptr));
    EXPECT_FALSE(ParseUrl(base + std::string(kMaxUrlLength - base.size() + 1, 'a'), &u, nullptr));
}

TEST(Url, HostHeaderAndFormatKeepTheZoneOutOfTheHeader) {
    Url u;
    ASSERT_TRUE(ParseUrl("http://[fe80::1%25eth0]:8080/eSCL", &u, nullptr));
    EXPECT_EQ("[fe80::1]:8080", HostHeader(u, false));
    EXPECT_EQ("http://[fe80::1%25eth0]:8080/eSCL", FormatUrl(u));
    // Reuses u, so a port left over from the first parse would show up in the header below.
    ASSERT_TRUE(ParseUrl("http://scanner/eSCL", &u, nullptr));
    EXPECT_EQ("scanner", HostHeader(u, false));
    // The flag forces the port into the header even when it is the scheme's default; without it
    // only a port such as 8080 is written.
    EXPECT_EQ("scanner:80", HostHeader(u, true));
    EXPECT_EQ("/eSCL/ScannerStatus", ResourcePath(u, "ScannerStatus"));
}

struct LocationCase {
    const char* pszLocation;
    const char* pszJob;  // null: refused
};

TEST(ResolveLocation, GivesThePathOnTheDeviceWeAsked) {
    // A relative Location replaces the last segment of the base: ScanJobs/9 against /eSCL/ScanJobs
    // gives /eSCL/ScanJobs/9, and a leading ".." climbs one level further. The host is discarded
    // but must still parse, hence the refusal of port 99999.
    const LocationCase cases[] = {
        {"http://192.168.0.7/eSCL/ScanJobs/42", "/eSCL/ScanJobs/42"},
        {"https://wrong.host:9999/eSCL/ScanJobs/42/", "/eSCL/ScanJobs/42"},
        {"http://[fe80::1%25en0]/eSCL/ScanJobs/a", "/eSCL/ScanJobs/a"},
        {"//other/eSCL/ScanJobs/7", "/eSCL/ScanJobs/7"},
        {"/eSCL/ScanJobs/uuid-1", "/eSCL/ScanJobs/uuid-1"},
        {"ScanJobs/9", "/eSCL/ScanJobs/9"},
        {"../x/ScanJobs/9", "/x/ScanJobs/9"},
        {"  /eSCL/ScanJobs/1?a=b#c  ", "/eSCL/ScanJobs/1"},
        {"", nullptr},
        {"   ", nullptr},
        {"/", nullptr},
        {"http://host", nullptr},
        {"//host", nullptr},
        {"/eSCL/Scan Jobs/1", nullptr},
        {"/eSCL/ScanJobs/1\r\nX-Evil: 1", nullptr},
        {"/eSCL/ScanJobs/\x7f", nullptr},
        {"http://host:99999/eSCL/ScanJobs/1", nullptr},
    };
    for (const LocationCase& c : cases) {
        std::string job, why;
        const bool ok = ResolveLocation("/eSCL/ScanJobs", c.pszLocation, &job, &why);
        if (c.pszJob) {
            EXPECT_TRUE(ok) << c.pszLocation << ": " << why;
            EXPECT_EQ(c.pszJob, job) << c.pszLocation;
        } else {
            EXPECT_FALSE(ok) << c.pszLocation << " gave " << job;
        }
    }
}

TEST(ResolveLocation, OversizedLocationIsRefused) {
    std::string job;
    // The leading slash counts too, so kMaxUrlLength - 1 letters after it are the longest text
    // accepted.
    EXPECT_TRUE(ResolveLocation("/eSCL/ScanJobs", "/" + std::string(kMaxUrlLength - 1, 'j'), &job, nullptr));
    EXPECT_FALSE(ResolveLocation("/eSCL/ScanJobs", "/" + std::string(kMaxUrlLength, 'j'), &job, nullptr));
}

}  // namespace
}  // namespace escl
