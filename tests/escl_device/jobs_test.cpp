#include "jobs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace escl_device;

ScanRequest Feeder(bool duplex) {
    ScanRequest r;
    r.feeder = true;
    r.duplex = duplex;
    return r;
}

// Fetches every page as a client does and returns the status that ended the
// job, counting the pages and the 503s on the way.
int RunJob(JobTable& t, const std::string& uuid, int* pPages, int* pBusy) {
    for (int step = 0; step < 100; ++step) {
        NextStep n = t.Next(uuid);
        if (n.kind == NextStep::Busy) {
            ++*pBusy;
        } else if (n.kind == NextStep::Page) {
            EXPECT_EQ(n.page, *pPages);
            t.Delivered(uuid, n.page);
            ++*pPages;
        } else {
            return n.status;
        }
    }
    ADD_FAILURE() << "the job does not end";
    return 0;
}

struct JobCase {
    const char* profile;
    ScanRequest request;
    int sheets;
    int pages, busy, endStatus;
};

TEST(Jobs, PagesThenTheProfilesEnd) {
    const JobCase cases[] = {
        {"flatbed", ScanRequest{}, 0, 1, 0, 404},     {"adf-simplex", Feeder(false), 3, 3, 0, 404},
        {"adf-duplex", Feeder(true), 2, 4, 0, 404},   {"adf-end-409", Feeder(false), 3, 3, 0, 409},
        {"adf-end-409", Feeder(false), 1, 1, 0, 409}, {"busy-503", ScanRequest{}, 0, 1, 2, 404},
        {"busy-503", Feeder(false), 3, 3, 6, 404},  // before every page, none after the last
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.profile);
        JobTable t(*FindProfile(c.profile), c.sheets);
        std::string uuid = t.Create(c.request);
        ASSERT_FALSE(uuid.empty());
        EXPECT_TRUE(t.AnyOpen());
        int pages = 0, busy = 0;
        EXPECT_EQ(RunJob(t, uuid, &pages, &busy), c.endStatus);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(busy, c.busy);
        EXPECT_FALSE(t.AnyOpen());
        EXPECT_EQ(t.Next(uuid).kind, NextStep::NotFound);
        EXPECT_FALSE(t.Delete(uuid));  // the job is over already
    }
}

TEST(Jobs, AnUndeliveredPageIsOfferedAgain) {
    JobTable t(*FindProfile("adf-simplex"), 3);
    std::string uuid = t.Create(Feeder(false));
    EXPECT_EQ(t.Next(uuid).page, 0);
    EXPECT_EQ(t.Next(uuid).page, 0);  // the first try broke off
    t.Delivered(uuid, 0);
    t.Delivered(uuid, 0);  // a late report of the same page counts once
    EXPECT_EQ(t.Next(uuid).page, 1);
    t.Delivered(uuid, 1);
    t.Undelivered(uuid, 0);  // only the latest page can be taken back
    EXPECT_EQ(t.Next(uuid).page, 2);
    t.Undelivered(uuid, 1);  // its last bytes did not get out
    EXPECT_EQ(t.Next(uuid).page, 1);
}

TEST(Jobs, FeederEmptiesSheetBySheetAndIsFilledForTheNextJob) {
    JobTable t(*FindProfile("adf-duplex"), 2);
    EXPECT_TRUE(t.FeederLoaded());
    std::string uuid = t.Create(Feeder(true));
    const bool loadedAfter[] = {true, true, true, false};  // a sheet leaves with its back
    for (int page = 0; page < 4; ++page) {
        t.Delivered(uuid, t.Next(uuid).page);
        EXPECT_EQ(t.FeederLoaded(), loadedAfter[page]) << page;
    }
    EXPECT_EQ(t.Next(uuid).kind, NextStep::End);
    EXPECT_FALSE(t.FeederLoaded());  // still empty when a client asks why the job ended
    t.Create(Feeder(false));
    EXPECT_TRUE(t.FeederLoaded());
    JobTable simplex(*FindProfile("adf-simplex"), 1);
    std::string s = simplex.Create(Feeder(false));
    simplex.Delivered(s, simplex.Next(s).page);
    EXPECT_FALSE(simplex.FeederLoaded());
    simplex.Undelivered(s, 0);  // the sheet is back in the feeder
    EXPECT_TRUE(simplex.FeederLoaded());
}

TEST(Jobs, FeederStateNamesWhatStopsIt) {
    JobTable jam(*FindProfile("adf-jam"), 3);
    EXPECT_STREQ(jam.AdfState(), "ScannerAdfLoaded");
    std::string uuid = jam.Create(Feeder(false));
    NextStep n = jam.Next(uuid);
    EXPECT_EQ(n.kind, NextStep::Jam);
    EXPECT_EQ(n.status, 409);
    EXPECT_STREQ(jam.AdfState(), "ScannerAdfJam");
    EXPECT_FALSE(jam.AnyOpen());
    EXPECT_NE(jam.Listing().find(" closed Aborted pages=0/3 "), std::string::npos) << jam.Listing();
    jam.Create(Feeder(false));  // cleared for the next try
    EXPECT_STREQ(jam.AdfState(), "ScannerAdfLoaded");
    // The platen is not held up by the feeder.
    JobTable platen(*FindProfile("adf-jam"), 3);
    std::string p = platen.Create(ScanRequest{});
    EXPECT_EQ(platen.Next(p).kind, NextStep::Page);

    EXPECT_STREQ(JobTable(*FindProfile("adf-cover-open"), 3).AdfState(), "ScannerAdfHatchOpen");
    JobTable empty(*FindProfile("adf-simplex"), 1);
    std::string e = empty.Create(Feeder(false));
    empty.Delivered(e, empty.Next(e).page);
    EXPECT_STREQ(empty.AdfState(), "ScannerAdfEmpty");
}

TEST(Jobs, CancelledJobLeavesNothingOpen) {
    JobTable t(*FindProfile("adf-duplex"), 2);
    std::string uuid = t.Create(Feeder(true));
    t.Delivered(uuid, t.Next(uuid).page);
    ASSERT_EQ(t.OpenJobs().size(), 1u);
    EXPECT_EQ(t.OpenJobs()[0].imagesCompleted, 1);
    EXPECT_EQ(t.OpenJobs()[0].imagesToTransfer, 3);
    EXPECT_EQ(t.OpenJobs()[0].uri, "/eSCL/ScanJobs/" + uuid);
    EXPECT_TRUE(t.Delete(uuid));
    EXPECT_FALSE(t.AnyOpen());
    EXPECT_TRUE(t.OpenJobs().empty());
    EXPECT_EQ(t.Next(uuid).kind, NextStep::NotFound);
    EXPECT_FALSE(t.Delete(uuid));
    EXPECT_NE(t.Listing().find(uuid + " closed Canceled pages=1/4 source=Duplex"), std::string::npos)
        << t.Listing();
    EXPECT_FALSE(t.Delete("no-such-job"));
}

TEST(Jobs, OpenJobsAndTheHistoryAreBounded) {
    JobTable t(*FindProfile("flatbed"), 0);
    std::vector<std::string> open;
    for (int i = 0; i < kMaxOpenJobs; ++i) {
        open.push_back(t.Create(ScanRequest{}));
        ASSERT_FALSE(open.back().empty()) << i;
    }
    EXPECT_TRUE(t.Create(ScanRequest{}).empty());  // one more is refused
    EXPECT_TRUE(t.Delete(open[0]));
    std::string again = t.Create(ScanRequest{});  // and fits again once one is gone
    EXPECT_FALSE(again.empty());
    EXPECT_TRUE(t.Delete(again));
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(t.Delete(t.Create(ScanRequest{})));
    std::string listing = t.Listing();
    size_t lines = 0;
    for (char ch : listing) lines += ch == '\n';
    EXPECT_EQ(lines, 64u);
    // The open ones are never forgotten for the history's sake.
    for (size_t i = 1; i < open.size(); ++i) EXPECT_NE(listing.find(open[i] + " open"), std::string::npos);
}

}  // namespace
