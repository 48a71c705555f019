// The running device as an HTTP client meets it: every profile's behaviour
// on the wire, checked with a real HTTP library on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "device_process.h"
#include "page_check.h"
#include "scratch_test.h"
#include "test_page.h"

namespace {

using escl_check::DeviceProcess;
using escl_test::ColorMode;

// Wraps inner in a ScanSettings document that declares the scan and pwg prefixes, so callers can
// use both without declaring them.
std::string Settings(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
           "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\"><pwg:Version>2.63</pwg:Version>" +
           inner + "</scan:ScanSettings>";
}

// Builds the settings for one job. The region is in 300ths of an inch whatever the resolution: a
// width of 600 is two inches, so 300 pixels at 150 dpi. One dpi value serves both axes, and the
// Duplex element is left out altogether when duplex is false.
std::string Job(const escl_test::Region& r, int dpi, const char* mode, const char* format,
                const char* source = "Platen", bool duplex = false) {
    return Settings(
        "<pwg:ScanRegions><pwg:ScanRegion><pwg:ContentRegionUnits>escl:ThreeHundredthsOfInches"
        "</pwg:ContentRegionUnits><pwg:XOffset>" +
        std::to_string(r.x) + "</pwg:XOffset><pwg:YOffset>" + std::to_string(r.y) +
        "</pwg:YOffset><pwg:Width>" + std::to_string(r.width) + "</pwg:Width><pwg:Height>" +
        std::to_string(r.height) + "</pwg:Height></pwg:ScanRegion></pwg:ScanRegions><pwg:InputSource>" +
        source + "</pwg:InputSource><scan:ColorMode>" + mode + "</scan:ColorMode><scan:XResolution>" +
        std::to_string(dpi) + "</scan:XResolution><scan:YResolution>" + std::to_string(dpi) +
        "</scan:YResolution><scan:DocumentFormatExt>" + format + "</scan:DocumentFormatExt>" +
        (duplex ? "<scan:Duplex>true</scan:Duplex>" : ""));
}

// Holds one device and one HTTP client bound to its port. A test calls StartDevice first, and may
// call it again to go on with another profile; Post and OpenJobs then talk to the current device.
class DeviceWire : public escl_check::ScratchTest {
protected:
    void TearDown() override {
        // The device is stopped before the base class tears down, so it no longer runs or writes
        // its log at that point.
        m_device.reset();
        ScratchTest::TearDown();
    }
    // Starts a device in place of the one before; each also ends by itself.
    void StartDevice(const std::vector<std::string>& args) {
        // Assigning the new object destroys the old one, and its destructor stops the earlier
        // device.
        m_device = std::make_unique<DeviceProcess>();
        m_dir = NewDir("wire");
        ASSERT_FALSE(m_dir.empty());
        std::vector<std::string> a = {"--idle-exit", "30"};
        a.insert(a.end(), args.begin(), args.end());
        std::string err;
        ASSERT_TRUE(m_device->Start(a, m_dir + "/device.log", &err)) << err;
        // Each device gets its own free port, so the client has to be made anew with it.
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_device->Port());
        m_client->set_connection_timeout(5);
        m_client->set_read_timeout(5);
    }
    // POSTs a job; the Location's path, empty on failure.
    std::string Post(const std::string& body, int expect = 201) {
        auto res = m_client->Post("/eSCL/ScanJobs", body, "text/xml");
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the missing result is handled by the return below.
        EXPECT_TRUE(res) << httplib::to_string(res.error());
        if (!res) return std::string();
        EXPECT_EQ(res->status, expect) << res->body;
        return res->get_header_value("Location");
    }
    // Returns those lines of the device's job list that contain the word open, so an empty string
    // means that no job is left open. A failed request gives a text instead, which keeps it from
    // passing for an empty list.
    std::string OpenJobs() {
        auto res = m_client->Get("/test/jobs");
        if (!res) return "no answer";
        std::string open;
        size_t b = 0;
        for (size_t e; (e = res->body.find('\n', b)) != std::string::npos; b = e + 1) {
            std::string line = res->body.substr(b, e - b);
            if (line.find(" open ") != std::string::npos) open += line + "\n";
        }
        return open;
    }

    std::string m_dir;
    std::unique_ptr<DeviceProcess> m_device;
    std::unique_ptr<httplib::Client> m_client;
};

// One scan and what its page is compared with. The modeName goes into the request and mode into
// the comparison, so the two must name the same mode.
struct PageCase {
    const char* profile;
    escl_test::Region region;
    int dpi;
    ColorMode mode;
    const char* modeName;
    const char* format;
    int brightness = 50;  // sent only when not 50
};

// Scans single pages from the platen and compares the decoded pixels with the test page. The third
// case touches the far corner of the bed: 2249 + 301 = 2550 and 3305 + 203 = 3508.
TEST_F(DeviceWire, PagesAreTheTestPageAsAsked) {
    const PageCase cases[] = {
        // profile, region, dpi, mode, format[, brightness]
        {"flatbed", {300, 600, 600, 450}, 150, ColorMode::RGB24, "RGB24", "image/png"},
        {"flatbed", {0, 0, 2550, 3508}, 75, ColorMode::RGB24, "RGB24", "image/png"},
        {"flatbed",
         {2550 - 301, 3508 - 203, 301, 203},
         300,
         ColorMode::Grayscale8,
         "Grayscale8",
         "image/png"},
        {"flatbed", {17, 33, 450, 300}, 600, ColorMode::BlackAndWhite1, "BlackAndWhite1", "image/png"},
        {"flatbed", {150, 150, 900, 600}, 100, ColorMode::RGB24, "RGB24", "image/jpeg"},
        {"flatbed", {150, 150, 900, 600}, 200, ColorMode::Grayscale8, "Grayscale8", "image/jpeg"},
        {"range", {75, 75, 300, 300}, 125, ColorMode::RGB24, "RGB24", "image/png"},
        {"small-bed", {0, 0, 1200, 1800}, 75, ColorMode::RGB24, "RGB24", "image/png"},
        {"brightness", {0, 0, 600, 600}, 75, ColorMode::RGB24, "RGB24", "image/png", 70},
        {"brightness", {0, 0, 600, 600}, 75, ColorMode::BlackAndWhite1, "BlackAndWhite1", "image/png", 5},
        {"flatbed", {0, 0, 600, 600}, 75, ColorMode::RGB24, "RGB24", "image/png", 90},  // not offered:
                                                                                        // ignored
    };
    std::string profile;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profile << " " << c.modeName << " " << c.dpi << " " << c.format);
        // Neighbouring cases with the same profile share a device, so the order of the table
        // decides how often one is started. The last flatbed case follows the brightness cases and
        // therefore gets a new one.
        if (profile != c.profile) {
            StartDevice({"--profile", c.profile});
            profile = c.profile;
        }
        std::string body = Job(c.region, c.dpi, c.modeName, c.format);
        if (c.brightness != 50) {
            std::string b = "<scan:Brightness>" + std::to_string(c.brightness) + "</scan:Brightness>";
            // Job ends with this closing tag, so the element lands as the last child of the
            // settings.
            body.insert(body.rfind("</scan:ScanSettings>"), b);
        }
        std::string loc = Post(body);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. It also rejects the empty string that Post returns on failure.
        ASSERT_EQ(loc.rfind("/eSCL/ScanJobs/", 0), 0u) << loc;
        auto res = m_client->Get(loc + "/NextDocument");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.format);
        EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(res->body.size()));
        escl_check::Image img;
        std::string err;
        bool png = std::string(c.format) == "image/png";
        ASSERT_TRUE(png ? escl_check::DecodePng(res->body, &img, &err)
                        : escl_check::DecodeJpeg(res->body, &img, &err))
            << err;
        escl_check::PageMatch m{c.region, c.dpi, c.mode};
        // Only this profile is expected to apply the value. The flatbed case sends 90 as well, but
        // its page is compared at the default brightness, which shows that the element was
        // ignored.
        if (std::string(c.profile) == "brightness") m.brightness = c.brightness;
        if (!png) {
            // JPEG blurs colour over two blocks' width (its chroma is at
            // half resolution) around every edge; inside, the colours stay
            // within a few steps.
            m.tolerance = 8;
            // The margin is in 300ths of an inch, like the region, so 16 pixels are converted by
            // the resolution: 48 at 100 dpi and 24 at 200 dpi.
            m.margin = 16 * 300 / c.dpi;
        }
        EXPECT_EQ(escl_check::CompareWithPage(img, m), "");
        // The platen holds one page, so a second request finds nothing, and the job must have
        // closed without a DELETE.
        EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 404);
        EXPECT_EQ(OpenJobs(), "");
    }
}

// Settings that can be read but not met give 409, a body that is not XML gives 400, and one that
// is too large gives 413. None of them may leave a job behind.
TEST_F(DeviceWire, RefusalsReachTheClientAsDevicesSendThem) {
    StartDevice({"--profile", "flatbed"});
    // One unit wider than the 2550 of the bed, so this is the smallest excess there is.
    Post(Job({0, 0, 2551, 100}, 300, "RGB24", "image/png"), 409);
    Post(Job({0, 0, 100, 100}, 301, "RGB24", "image/png"), 409);
    Post(Job({0, 0, 100, 100}, 300, "RGB96", "image/png"), 409);
    Post(Job({0, 0, 100, 100}, 300, "RGB24", "application/pdf"), 409);
    Post("<scan:ScanSettings", 400);
    // These 102400 bytes are not XML either; expecting 413 and not 400 shows that the size is
    // judged first.
    Post(std::string(100 * 1024, '<'), 413);
    EXPECT_EQ(m_client->Get("/eSCL/ScanJobs/0123/NextDocument")->status, 404);
    EXPECT_EQ(m_client->Delete("/eSCL/ScanJobs/0123")->status, 404);
    EXPECT_EQ(m_client->Get("/eSCL/Nothing")->status, 404);
    EXPECT_EQ(OpenJobs(), "");
}

// What a feeder profile should deliver: the number of pages, the status that follows the last one,
// and whether bodies come chunked or with a length.
struct FeederCase {
    const char* profile;
    bool duplex;
    int pages;
    int endStatus;
    bool chunked;
};

// Fetches each page of a feeder job in turn and then asks once more, since the end of the stack is
// told only by the status of that extra request. For adf-end-409 that status is 409, for the
// others 404.
TEST_F(DeviceWire, FeederGivesEveryPageThenItsEnd) {
    const FeederCase cases[] = {
        {"adf-simplex", false, 3, 404, false},
        {"adf-duplex", true, 4, 404, false},
        {"adf-end-409", false, 3, 409, false},
        {"chunked", true, 4, 404, true},
    };
    for (const FeederCase& c : cases) {
        SCOPED_TRACE(c.profile);
        StartDevice({"--profile", c.profile});
        const escl_test::Region r{0, 0, 600, 600};
        std::string loc = Post(Job(r, 75, "RGB24", "image/png", "Feeder", c.duplex));
        for (int page = 0; page < c.pages; ++page) {
            auto res = m_client->Get(loc + "/NextDocument");
            ASSERT_TRUE(res);
            ASSERT_EQ(res->status, 200) << page;
            // The two headers exclude each other: a chunked body has no length announced in
            // advance.
            EXPECT_EQ(res->has_header("Content-Length"), !c.chunked);
            EXPECT_EQ(res->get_header_value("Transfer-Encoding") == "chunked", c.chunked);
            escl_check::Image img;
            std::string err;
            ASSERT_TRUE(escl_check::DecodePng(res->body, &img, &err)) << err;
            // The page index, counted from 0, is part of the comparison, along with the region,
            // resolution and mode.
            escl_check::PageMatch m{r, 75, ColorMode::RGB24, page};
            EXPECT_EQ(escl_check::CompareWithPage(img, m), "") << "page " << page;
        }
        EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, c.endStatus);
        EXPECT_EQ(OpenJobs(), "");
    }
    // Fewer sheets from the command line.
    StartDevice({"--profile", "adf-simplex", "--sheets", "1"});
    // The same profile gave three pages above; with one sheet the second request already meets the
    // end.
    std::string loc = Post(Job({0, 0, 100, 100}, 75, "RGB24", "image/png", "Feeder"));
    EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 200);
    EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 404);
}

// Takes one of four pages and then deletes the job. The status must go from Processing to Idle,
// and the job's address must stop working for pages and for a second DELETE.
TEST_F(DeviceWire, CancelledFeederJobLeavesNothingOpen) {
    StartDevice({"--profile", "adf-duplex"});
    std::string loc = Post(Job({0, 0, 300, 300}, 75, "Grayscale8", "image/jpeg", "Feeder", true));
    EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 200);
    // Three pages are still to come, so the job has to be open here; otherwise the empty list
    // after the DELETE would prove nothing.
    EXPECT_NE(OpenJobs(), "");
    EXPECT_NE(m_client->Get("/eSCL/ScannerStatus")->body.find("<pwg:State>Processing</pwg:State>"),
              std::string::npos);
    EXPECT_EQ(m_client->Delete(loc)->status, 200);
    EXPECT_EQ(OpenJobs(), "");
    EXPECT_NE(m_client->Get("/eSCL/ScannerStatus")->body.find("<pwg:State>Idle</pwg:State>"),
              std::string::npos);
    EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 404);
    EXPECT_EQ(m_client->Delete(loc)->status, 404);
    // The closed job stays in the test list with its result: one page delivered out of four.
    EXPECT_NE(m_client->Get("/test/jobs")->body.find(" closed Canceled pages=1/4 "), std::string::npos);
}

TEST_F(DeviceWire, JobDeletedWhileItsPageIsHeldBackGetsNoPage) {
    // The longest delay there is starts a device.
    StartDevice({"--profile", "adf-simplex", "--page-delay-ms", "10000"});
    // This device takes the place of the one just started. Its 3 s delay is long enough for a
    // DELETE sent after 300 ms to arrive while the page is still held back.
    StartDevice({"--profile", "adf-simplex", "--page-delay-ms", "3000"});
    std::string loc = Post(Job({0, 0, 300, 300}, 75, "Grayscale8", "image/png", "Feeder"));
    // The sheet is still being scanned when the job is deleted from another
    // connection: the request waiting for it ends without a page.
    int status = 0;
    // The thread has a client of its own, because m_client sends the DELETE while this request is
    // still waiting. Its 15 s timeout exceeds the page delay, so the device's answer is what ends
    // the wait.
    std::thread waiter([&] {
        httplib::Client c("127.0.0.1", m_device->Port());
        c.set_read_timeout(15);
        auto res = c.Get(loc + "/NextDocument");
        // -1 marks a request that got no HTTP answer, which would fail the check for 404.
        status = res ? res->status : -1;
    });
    // Gives the waiting request time to reach the device before the job is deleted.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(m_client->Delete(loc)->status, 200);
    // The thread writes status without a lock, so it may be read only after the join.
    waiter.join();
    EXPECT_EQ(status, 404);
    EXPECT_NE(m_client->Get("/test/jobs")->body.find(" closed Canceled pages=0/3 "), std::string::npos);
    // A job left alone gets its page once the delay is over.
    m_client->set_read_timeout(15);
    loc = Post(Job({0, 0, 300, 300}, 75, "Grayscale8", "image/png", "Feeder"));
    EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 200);
    // Only one of the sheets was taken, so the job still exists and can be deleted.
    EXPECT_EQ(m_client->Delete(loc)->status, 200);
}

// An empty feeder refuses the job itself, not just its first page. The platen of the same device
// must still accept one.
TEST_F(DeviceWire, EmptyFeederIsRefusedAndSaidInTheStatus) {
    StartDevice({"--profile", "adf-empty"});
    Post(Job({0, 0, 300, 300}, 75, "RGB24", "image/png", "Feeder"), 409);
    EXPECT_NE(m_client->Get("/eSCL/ScannerStatus")->body.find("ScannerAdfEmpty"), std::string::npos);
    Post(Job({0, 0, 300, 300}, 75, "RGB24", "image/png", "Platen"), 201);
}

// The two faults show at different moments: with a jam the job is created and its first page fails
// with 409, which also closes the job, while an open cover already refuses the job.
TEST_F(DeviceWire, JamAndOpenCoverAreSaidInTheStatus) {
    StartDevice({"--profile", "adf-jam"});
    std::string loc = Post(Job({0, 0, 300, 300}, 75, "RGB24", "image/png", "Feeder"));
    EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 409);
    EXPECT_NE(m_client->Get("/eSCL/ScannerStatus")->body.find("<scan:AdfState>ScannerAdfJam</scan:AdfState>"),
              std::string::npos);
    EXPECT_EQ(OpenJobs(), "");

    StartDevice({"--profile", "adf-cover-open"});
    Post(Job({0, 0, 300, 300}, 75, "RGB24", "image/png", "Feeder"), 409);
    EXPECT_NE(m_client->Get("/eSCL/ScannerStatus")->body.find("ScannerAdfHatchOpen"), std::string::npos);
}

// For two sheets the answers run 503, 503, 200, 503, 503, 200 and then 404. The test repeats its
// request at once without waiting for the Retry-After time, so the page must come on the third
// request.
TEST_F(DeviceWire, BusyDeviceAnswers503BeforeEveryPage) {
    StartDevice({"--profile", "busy-503", "--sheets", "2"});
    std::string loc = Post(Job({0, 0, 300, 300}, 75, "RGB24", "image/png", "Feeder"));
    for (int page = 0; page < 2; ++page) {
        for (int i = 0; i < 2; ++i) {
            auto res = m_client->Get(loc + "/NextDocument");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 503) << page;
            EXPECT_EQ(res->get_header_value("Retry-After"), "1");
        }
        EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 200) << page;
    }
    EXPECT_EQ(m_client->Get(loc + "/NextDocument")->status, 404);
}

TEST_F(DeviceWire, AbsoluteLocationNamesAnotherHost) {
    StartDevice({"--profile", "absolute-location"});
    std::string loc = Post(Job({0, 0, 300, 300}, 75, "RGB24", "image/png"));
    std::string prefix = "http://127.0.0.2:" + std::to_string(m_device->Port()) + "/eSCL/ScanJobs/";
    ASSERT_EQ(loc.rfind(prefix, 0), 0u) << loc;
    // The path works at the address the client used.
    EXPECT_EQ(m_client->Get(loc.substr(loc.find("/eSCL/")) + "/NextDocument")->status, 200);
}

// Requests a page whose body never arrives whole, and checks that the client reports a failure
// instead of a shortened page. The job must survive that and still be deletable.
TEST_F(DeviceWire, BrokenBodiesEndShortOfThePage) {
    for (const char* profile : {"drop", "stall"}) {
        SCOPED_TRACE(profile);
        StartDevice({"--profile", profile});
        // With the usual 5 s a body that stops arriving would hold up the test longer; this must
        // be set after StartDevice, which makes a new client.
        m_client->set_read_timeout(1);
        // The whole bed at 150 dpi is a page of 1275 by 1754 pixels.
        std::string loc = Post(Job({0, 0, 2550, 3508}, 150, "RGB24", "image/png"));
        auto start = std::chrono::steady_clock::now();
        auto res = m_client->Get(loc + "/NextDocument");
        // The library gives no result when the body ends early or the read times out, so a result
        // here means a complete answer.
        EXPECT_FALSE(res) << "a whole answer: " << (res ? res->status : 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        // The page was not delivered; the job stays until it is deleted.
        EXPECT_NE(OpenJobs().find("pages=0/1"), std::string::npos) << OpenJobs();
        EXPECT_EQ(m_client->Delete(loc)->status, 200);
        EXPECT_EQ(OpenJobs(), "");
    }
}

// Sends Host values of its own: a missing or wrong port is refused with 400, while either loopback
// name with the right port is accepted.
TEST_F(DeviceWire, StrictHostWantsThePort) {
    StartDevice({"--profile", "host-port"});
    const std::string port = std::to_string(m_device->Port());
    const struct {
        std::string host;
        int status;
    } cases[] = {
        {"127.0.0.1", 400},   {"localhost", 400},         {"", 400},
        {"127.0.0.1:1", 400}, {"127.0.0.1:" + port, 200}, {"localhost:" + port, 200},
    };
    for (const auto& c : cases) {
        auto res = m_client->Get("/eSCL/ScannerCapabilities", {{"Host", c.host}});
        ASSERT_TRUE(res) << c.host;
        EXPECT_EQ(res->status, c.status) << c.host;
    }
    // What the library sends by itself names the port.
    EXPECT_EQ(m_client->Get("/eSCL/ScannerStatus")->status, 200);
}

// This profile makes the eSCL namespace the default one and binds ns2 to the PWG namespace. The
// documents mean the same, but a client that searches for the literal text scan: finds nothing.
TEST_F(DeviceWire, UnusualPrefixesKeepTheNamespaces) {
    StartDevice({"--profile", "odd-prefixes"});
    std::string caps = m_client->Get("/eSCL/ScannerCapabilities")->body;
    EXPECT_NE(caps.find("<ScannerCapabilities xmlns=\"http://schemas.hp.com/imaging/escl/2011/05/03\""),
              std::string::npos);
    EXPECT_NE(caps.find("xmlns:ns2=\"http://www.pwg.org/schemas/2010/12/sm\""), std::string::npos);
    EXPECT_EQ(caps.find("scan:"), std::string::npos);
    EXPECT_EQ(m_client->Get("/eSCL/ScannerStatus")->body.find("scan:"), std::string::npos);
}

TEST_F(DeviceWire, TlsWithASelfSignedCertificate) {
    std::string dir = NewDir("tls");
    std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    // The -nodes option leaves the key without a passphrase, so it can be loaded without a prompt.
    // The subjectAltName carries the IP address because the pinned client connects by address and
    // checks the certificate against it.
    escl_check::RunResult gen =
        escl_check::Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                         "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                         "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                        {}, dir + "/openssl.out", 20000);
    ASSERT_EQ(gen.status, 0) << gen.err;
    // StartDevice also makes its usual plain HTTP client for this port, which the last check of
    // this test uses.
    StartDevice({"--profile", "tls", "--tls", cert, key});
    EXPECT_EQ(m_device->Url(), "https://127.0.0.1:" + std::to_string(m_device->Port()) + "/eSCL");

    httplib::SSLClient pinned("127.0.0.1", m_device->Port());
    // The certificate signed itself, so it serves as its own authority and verification can stay
    // switched on.
    pinned.set_ca_cert_path(cert.c_str());
    pinned.enable_server_certificate_verification(true);
    pinned.set_read_timeout(5);
    auto res = pinned.Get("/eSCL/ScannerCapabilities");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    auto post = pinned.Post("/eSCL/ScanJobs", Job({0, 0, 300, 300}, 75, "RGB24", "image/jpeg"), "text/xml");
    ASSERT_TRUE(post);
    EXPECT_EQ(pinned.Get(post->get_header_value("Location") + "/NextDocument")->status, 200);

    // A client that checks against the system's authorities refuses it.
    httplib::SSLClient strict("127.0.0.1", m_device->Port());
    strict.enable_server_certificate_verification(true);
    strict.set_ca_cert_path("/etc/ssl/certs/ca-certificates.crt");
    auto refused = strict.Get("/eSCL/ScannerCapabilities");
    EXPECT_FALSE(refused);
    // Plain HTTP gets no answer from it.
    auto plain = m_client->Get("/eSCL/ScannerCapabilities");
    // A failed exchange and any status other than 200 both count as a refusal.
    EXPECT_TRUE(!plain || plain->status != 200);
}

// A device ends by itself with status 0 after its last permitted request or after its idle time.
// WaitExit gives -2 while the device still runs, so a 0 cannot come from a timeout.
TEST_F(DeviceWire, LifeIsBounded) {
    StartDevice({"--profile", "flatbed", "--max-requests", "3"});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_client->Get("/eSCL/ScannerStatus")->status, 200);
    EXPECT_EQ(m_device->WaitExit(10000), 0);

    // Started directly, because StartDevice would put its own --idle-exit 30 in front. The log
    // goes into the folder that StartDevice made above.
    DeviceProcess idle;
    std::string err;
    ASSERT_TRUE(idle.Start({"--idle-exit", "1"}, m_dir + "/idle.log", &err)) << err;
    EXPECT_EQ(idle.WaitExit(10000), 0) << idle.Log();
}

// Each wrong command line must make the program end within 5 s with a failing status and a message
// on stderr.
TEST_F(DeviceWire, CommandLineMistakesStopAtOnce) {
    std::string dir = NewDir("usage");
    // Some entries lie just outside a limit: a delay of 10000 is accepted elsewhere in these tests
    // and 10001 is not. Others lack something they need, such as the tls profile without a
    // certificate or --tls with one file instead of two.
    const std::vector<std::vector<std::string>> wrong = {
        {"--profile", "nosuch"},
        {"--listen", "0.0.0.0"},
        {"--profile", "tls"},
        {"--port", "70000"},
        {"--tls", "/nonexistent/cert.pem", "/nonexistent/key.pem"},
        {"--sheets", "-1"},
        {"--page-delay-ms", "10001"},
        {"--page-delay-ms", "-1"},
        {"--idle-exit", "0"},
        {"--bogus"},
        {"--tls", "only-cert"},
    };
    for (const auto& args : wrong) {
        // DeviceProcess would add --port 0 and wait for a URL, so the program is run as an
        // ordinary command.
        std::vector<std::string> argv = {ESCL_DEVICE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        escl_check::RunResult r = escl_check::Run(argv, {}, dir + "/out", 5000);
        // Checked separately because a killed program has the status -1, which the check for a
        // nonzero status would accept.
        EXPECT_FALSE(r.timedOut) << args[0];
        EXPECT_NE(r.status, 0) << args[0];
        EXPECT_FALSE(r.err.empty()) << args[0];
    }
    escl_check::RunResult list =
        escl_check::Run({ESCL_DEVICE_PATH, "--list-profiles"}, {}, dir + "/list", 5000);
    EXPECT_EQ(list.status, 0);
    // The list goes to stdout, which Run has sent to this file.
    EXPECT_NE(escl_check::ReadFile(dir + "/list").find("adf-duplex"), std::string::npos);
}

TEST_F(DeviceWire, ListensOnIpv6Loopback) {
    // Some containers have no IPv6 at all; there the device cannot listen.
    DeviceProcess probe;
    std::string err, dir = NewDir("ipv6");
    // Skips only when the log names the failure to listen. After any other failure the test goes
    // on, and StartDevice reports the problem.
    if (!probe.Start({"--listen", "::1", "--idle-exit", "1"}, dir + "/probe.log", &err) &&
        probe.Log().find("cannot listen on ::1") != std::string::npos)
        GTEST_SKIP() << "no IPv6 loopback here";
    StartDevice({"--listen", "::1"});
    // An IPv6 address stands in brackets in a URL, so that its colons are kept apart from the one
    // before the port.
    ASSERT_EQ(m_device->Url(), "http://[::1]:" + std::to_string(m_device->Port()) + "/eSCL");
    httplib::Client c6("::1", m_device->Port());
    c6.set_connection_timeout(5);
    auto res = c6.Get("/eSCL/ScannerCapabilities");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
}

}  // namespace
