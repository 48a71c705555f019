/*
 * Builds small eSCL status documents as strings, parses them into a DeviceStatus, and checks the
 * job lookup and the user-facing text that are derived from it. The parser tests cover a full
 * document, input that must be refused with a reason, and a job list longer than the limit. The
 * text test skips the parser and fills the two state strings by hand, so it depends only on
 * StatusText.
 */
#include "status_xml.h"

#include <gtest/gtest.h>

namespace escl {
namespace {

// An empty adf leaves the AdfState element out altogether, as opposed to writing an empty one;
// jobs goes in as raw XML.
std::string StatusDoc(const std::string& state, const std::string& adf, const std::string& jobs = "") {
    return "<?xml version=\"1.0\"?><s:ScannerStatus xmlns:s=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
           "xmlns:p=\"http://www.pwg.org/schemas/2010/12/sm\"><p:Version>2.0</p:Version><p:State>" + state +
           "</p:State>" + (adf.empty() ? "" : "<s:AdfState>" + adf + "</s:AdfState>") + "<s:Jobs>" + jobs +
           "</s:Jobs></s:ScannerStatus>";
}

TEST(ParseStatus, ReadsStateFeederAndJobs) {
    const std::string t = StatusDoc("Processing", "ScannerAdfLoaded",
                                    "<s:JobInfo><p:JobUri>/eSCL/ScanJobs/1</p:JobUri><p:JobState>Processing</p:JobState></s:JobInfo>"
                                    "<s:JobInfo><p:JobUri>/eSCL/ScanJobs/0</p:JobUri><p:JobState>Completed</p:JobState></s:JobInfo>");
    DeviceStatus s;
    ASSERT_TRUE(ParseStatus(t.data(), t.size(), &s, nullptr));
    EXPECT_EQ("Processing", s.strState);
    EXPECT_EQ("ScannerAdfLoaded", s.strAdfState);
    ASSERT_EQ(2u, s.jobs.size());
    // Being listed is not enough: job 0 is in the list but Completed, and job 2 is not listed, so
    // both count as inactive.
    EXPECT_TRUE(JobStillActive(s, "/eSCL/ScanJobs/1"));
    EXPECT_FALSE(JobStillActive(s, "/eSCL/ScanJobs/0"));
    EXPECT_FALSE(JobStillActive(s, "/eSCL/ScanJobs/2"));
}

TEST(ParseStatus, RefusesWhatIsNotAStatus) {
    // The last case has the right local name in a foreign namespace, so matching the root by name
    // alone would wrongly accept it.
    const std::string cases[] = {"", "<x", "<ScannerCapabilities/>", "<v:ScannerStatus xmlns:v=\"urn:other\"/>"};
    for (const std::string& t : cases) {
        DeviceStatus s;
        std::string why;
        EXPECT_FALSE(ParseStatus(t.data(), t.size(), &s, &why)) << t;
        EXPECT_FALSE(why.empty()) << t;
    }
}

TEST(ParseStatus, JobListIsCapped) {
    std::string jobs;
    for (int i = 0; i < 200; ++i) jobs += "<s:JobInfo><p:JobUri>/j/" + std::to_string(i) + "</p:JobUri></s:JobInfo>";
    const std::string t = StatusDoc("Idle", "", jobs);
    DeviceStatus s;
    ASSERT_TRUE(ParseStatus(t.data(), t.size(), &s, nullptr));
    // Surplus jobs are dropped and the parse still succeeds. This needs the 200 entries above to
    // exceed kMaxJobs.
    EXPECT_EQ(kMaxJobs, s.jobs.size());
}

TEST(StatusText, SaysWhatHappenedAndWhatToDo) {
    struct Case {
        const char* pszState;
        const char* pszAdf;
        bool bFeeder;
        const char* pszExpect;  // a part of the text
    } cases[] = {
        {"Idle", "ScannerAdfEmpty", true, "feeder is empty. Put the pages"},
        {"Idle", "ScannerAdfEmpty", false, "HTTP 409"},  // a flatbed job does not care
        {"Idle", "ScannerAdfJam", false, "jammed"},
        {"Idle", "ScannerAdfDoorOpen", true, "cover"},
        {"Idle", "ScannerAdfHatchOpen", true, "Close it"},
        {"Idle", "ScannerAdfMispick", true, "did not pick up"},
        {"Processing", "", false, "busy with another job"},
        {"Testing", "", false, "Wait until"},
        {"Down", "", false, "reports \"Down\""},
        {"Stopped", "", false, "not ready"},
        {"Idle", "", false, "refused the scan (HTTP 409)"},
    };
    for (const Case& c : cases) {
        DeviceStatus s;
        s.strState = c.pszState;
        s.strAdfState = c.pszAdf;
        // The 409 shows up only in the fallback texts, where neither state explains the refusal.
        const std::string text = StatusText(s, 409, c.bFeeder);
        EXPECT_NE(std::string::npos, text.find(c.pszExpect)) << c.pszState << "/" << c.pszAdf << ": " << text;
        EXPECT_NE(std::string::npos, text.find("then")) << text;
    }
}

}  // namespace
}  // namespace escl
