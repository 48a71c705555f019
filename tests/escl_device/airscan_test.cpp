// A client nobody here wrote checks the test device: Debian's sane-airscan,
// driven by scanimage with a configuration of its own (the device's URL
// given by hand, discovery off), must get the page the device claims to
// send. Run on the profiles sane-airscan 0.99.27 handles; it does not read a
// ResolutionRange, compares the literal "scan:" prefix and follows an
// absolute Location to the wrong host, so those profiles are left out.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "device_process.h"
#include "page_check.h"
#include "scratch_test.h"
#include "test_page.h"

namespace {

using escl_check::DeviceProcess;
using escl_test::ColorMode;

const char kDeviceName[] = "airscan:e0:Vela Test Device";

class Airscan : public escl_check::ScratchTest {
protected:
    void TearDown() override {
        m_device.reset();
        ScratchTest::TearDown();
    }
    // Starts a device in place of the one before.
    void StartDevice(const std::string& profile, int sheets = -1) {
        m_device = std::make_unique<DeviceProcess>();
        m_dir = NewDir("airscan-" + profile);
        ASSERT_FALSE(m_dir.empty());
        std::string err;
        std::vector<std::string> args = {"--profile", profile, "--idle-exit", "30"};
        if (sheets >= 0) args.insert(args.end(), {"--sheets", std::to_string(sheets)});
        ASSERT_TRUE(m_device->Start(args, m_dir + "/device.log", &err)) << err;
        std::string cfg = m_dir + "/sane";
        ASSERT_EQ(mkdir(cfg.c_str(), 0755), 0);
        // Only airscan, only this device: nothing on the network is looked
        // for, and the machine's own SANE configuration is not read.
        ASSERT_TRUE(escl_check::WriteFile(cfg + "/dll.conf", "airscan\n"));
        ASSERT_TRUE(escl_check::WriteFile(cfg + "/airscan.conf",
                                          "[devices]\n\"Vela Test Device\" = " + m_device->Url() +
                                              "/, eSCL\n[options]\ndiscovery = disable\n"));
        m_env = {"SANE_CONFIG_DIR=" + cfg, "HOME=" + m_dir};
    }
    escl_check::RunResult Scan(const std::vector<std::string>& args, const std::string& out) {
        std::vector<std::string> argv = {"scanimage", "-d", kDeviceName, "--format=pnm"};
        argv.insert(argv.end(), args.begin(), args.end());
        return escl_check::Run(argv, m_env, out, 60000);
    }
    std::string Jobs() {
        httplib::Client c("127.0.0.1", m_device->Port());
        c.set_read_timeout(5);
        auto res = c.Get("/test/jobs");
        return res ? res->body : std::string("no answer");
    }

    std::string m_dir;
    std::unique_ptr<DeviceProcess> m_device;
    std::vector<std::string> m_env;
};

struct ScanCase {
    const char* name;
    const char* profile;
    int sheets;          // -1: as many as the profile has
    const char* source;  // sane-airscan's name for it
    const char* mode;
    int dpi;
    escl_test::Region region;  // whole inches and halves, exact in millimetres too
    ColorMode expectMode;
    int pages;
    int tolerance;  // 0 for PNG, which sane-airscan asks for whenever a device offers it
};

std::string Mm(int units300) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.3f", units300 * 25.4 / 300);
    return buf;
}

const ScanCase kScanCases[] = {
    {"FlatbedColour", "flatbed", -1, "Flatbed", "Color", 150, {300, 600, 600, 450}, ColorMode::RGB24, 1, 0},
    {"FlatbedGrey", "flatbed", -1, "Flatbed", "Gray", 300, {150, 150, 300, 300}, ColorMode::Grayscale8, 1, 0},
    {"FeederSimplex", "adf-simplex", -1, "ADF", "Color", 75, {0, 0, 600, 600}, ColorMode::RGB24, 3, 0},
    {"FeederDuplex", "adf-duplex", -1, "ADF Duplex", "Color", 75, {0, 0, 600, 600}, ColorMode::RGB24, 4, 0},
    {"FeederEnd409", "adf-end-409", -1, "ADF", "Gray", 75, {0, 0, 600, 600}, ColorMode::Grayscale8, 3, 0},
    {"Busy503Flatbed", "busy-503", -1, "Flatbed", "Color", 100, {150, 150, 450, 450}, ColorMode::RGB24, 1, 0},
    {"Busy503Feeder", "busy-503", 2, "ADF", "Gray", 75, {0, 0, 600, 600}, ColorMode::Grayscale8, 2, 0},
    {"ChunkedFeeder", "chunked", -1, "ADF Duplex", "Color", 75, {0, 0, 600, 900}, ColorMode::RGB24, 4, 0},
    {"ChunkedWholePage", "chunked", -1, "Flatbed", "Color", 300, {0, 0, 2550, 3508}, ColorMode::RGB24, 1, 0},
    {"JpegOnly", "jpeg-only", -1, "Flatbed", "Color", 150, {300, 300, 600, 600}, ColorMode::RGB24, 1, 8},
    {"HostWithPort", "host-port", -1, "Flatbed", "Color", 75, {150, 150, 600, 600}, ColorMode::RGB24, 1, 0},
};

class AirscanScan : public Airscan, public testing::WithParamInterface<ScanCase> {};

TEST_P(AirscanScan, GivesThePageTheDeviceSends) {
    const ScanCase& c = GetParam();
    StartDevice(c.profile, c.sheets);
    std::vector<std::string> args = {
        "--source", c.source,           "--mode", c.mode,         "--resolution", std::to_string(c.dpi),
        "-l",       Mm(c.region.x),     "-t",     Mm(c.region.y), "-x",           Mm(c.region.width),
        "-y",       Mm(c.region.height)};
    bool feeder = std::string(c.source) != "Flatbed";
    if (feeder) args.push_back("--batch=" + m_dir + "/page%d.pnm");
    escl_check::RunResult r = Scan(args, m_dir + "/page1.pnm");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0) << r.err << m_device->Log();

    // What the device says it was asked for is what scanimage was told.
    std::string jobs = Jobs();
    std::string want = std::string("mode=") + (c.expectMode == ColorMode::RGB24 ? "RGB24" : "Grayscale8") +
                       " dpi=" + std::to_string(c.dpi) + " x=" + std::to_string(c.region.x) +
                       " y=" + std::to_string(c.region.y) + " w=" + std::to_string(c.region.width) +
                       " h=" + std::to_string(c.region.height);
    EXPECT_NE(jobs.find(want), std::string::npos) << jobs;
    EXPECT_EQ(jobs.find(" open "), std::string::npos) << jobs;

    for (int page = 0; page < c.pages; ++page) {
        escl_check::Image img;
        std::string err;
        std::string file = m_dir + "/page" + std::to_string(page + 1) + ".pnm";
        ASSERT_TRUE(escl_check::ReadPnm(escl_check::ReadFile(file), &img, &err)) << file << ": " << err;
        escl_check::PageMatch m{c.region, c.dpi, c.expectMode, page};
        if (c.tolerance) {
            m.tolerance = c.tolerance;
            m.margin = 16 * 300 / c.dpi;
        }
        EXPECT_EQ(escl_check::CompareWithPage(img, m), "") << "page " << page + 1;
    }
    // Not one page more than the feeder held.
    struct stat st;
    EXPECT_NE(stat((m_dir + "/page" + std::to_string(c.pages + 1) + ".pnm").c_str(), &st), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, AirscanScan, testing::ValuesIn(kScanCases),
                         [](const testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

TEST_F(Airscan, DroppedConnectionFailsTheScanAndLeavesNoJob) {
    StartDevice("drop");
    std::string out = m_dir + "/page.pnm";
    escl_check::RunResult r =
        Scan({"--resolution", "75", "-x", Mm(600), "-y", Mm(600), "-o", out}, m_dir + "/stdout");
    ASSERT_FALSE(r.timedOut);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("I/O"), std::string::npos) << r.err;
    struct stat st;
    EXPECT_NE(stat(out.c_str(), &st), 0) << "an image was written";
    std::string jobs = Jobs();
    EXPECT_NE(jobs.find(" closed Canceled pages=0/1 "), std::string::npos) << jobs;
}

// The empty feeder's 409 and the status behind it reach the user as SANE's
// "no documents".
TEST_F(Airscan, EmptyFeederIsReportedAsOutOfDocuments) {
    StartDevice("adf-empty");
    escl_check::RunResult r = Scan({"--source", "ADF", "--resolution", "75", "-x", Mm(600), "-y", Mm(600),
                                    "--batch=" + m_dir + "/page%d.pnm"},
                                   m_dir + "/stdout");
    ASSERT_FALSE(r.timedOut);
    EXPECT_NE(r.err.find("out of documents"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("0 pages scanned"), std::string::npos) << r.err;
    EXPECT_EQ(Jobs(), "");
}

// A jammed sheet's 409, read with the status that says why, reaches the user
// as a jam.
TEST_F(Airscan, JammedFeederIsReportedAsJammed) {
    StartDevice("adf-jam");
    escl_check::RunResult r = Scan({"--source", "ADF", "--resolution", "75", "-x", Mm(600), "-y", Mm(600),
                                    "--batch=" + m_dir + "/page%d.pnm"},
                                   m_dir + "/stdout");
    ASSERT_FALSE(r.timedOut);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Document feeder jammed"), std::string::npos) << r.err;
    EXPECT_NE(Jobs().find(" closed Aborted pages=0/3 "), std::string::npos) << Jobs();
}

}  // namespace
