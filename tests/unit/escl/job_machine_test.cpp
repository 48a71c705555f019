/*
 * Drives JobMachine through scan jobs with a scripted device in place of a network. Each call to
 * the machine returns an Action; the caller carries it out and reports back through OnAnswer,
 * OnNoAnswer, OnWaited, PageDelivered or PageFailed, which returns the next Action. Drive runs
 * that loop over a list of answers and returns a trace to compare, while tests that must break in
 * at a certain point make the calls by hand. The last test walks the quirk table and checks each
 * row by its reaction.
 */
#include "job_machine.h"

#include <gtest/gtest.h>

#include <deque>

#include "quirks.h"

namespace escl {
namespace {

// One answer of the scripted device: a status (0: no answer at all) and
// the Location or body that comes with it.
struct Answer {
    int nStatus;
    std::string strExtra;
};

// The state is Idle and the feeder is empty; AdfState is what lets the machine name an empty
// feeder as the cause of a refusal.
const char kBusyStatus[] =
    "<scan:ScannerStatus xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
    "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\"><pwg:State>Idle</pwg:State>"
    "<scan:AdfState>ScannerAdfEmpty</scan:AdfState></scan:ScannerStatus>";

Url Base() {
    Url u;
    ParseUrl("http://127.0.0.1:8080/eSCL", &u, nullptr);
    return u;
}

Timings Fast() {
    Timings t;
    t.nRetryDelayMs = 1;
    // Three retries allow four tries of a request. Drive reports a wait as over at once, so the
    // delay costs no time there.
    t.nMaxRetries = 3;
    return t;
}

// Runs a job against the answers: every request the machine makes is
// written as "POST path", "GET path", "DELETE path", "WAIT", "PAGE"; the
// end as "DONE" or "FAILED: text". Pages are delivered as they come.
std::vector<std::string> Drive(JobMachine& m, std::deque<Answer> answers, int nCancelAfterPage = -1) {
    // The default of -1 matches no page count, so nothing is cancelled. The scripts need far fewer
    // than 200 steps; the bound turns an endless loop into RAN AWAY instead of a test that hangs.
    std::vector<std::string> trace;
    Action a = m.Start();
    for (int step = 0; step < 200; ++step) {
        switch (a.op) {
        case Op::Post:
        case Op::GetNext:
        case Op::GetStatus:
        case Op::Delete: {
            trace.push_back((a.op == Op::Post ? "POST " : a.op == Op::Delete ? "DELETE " : "GET ") + a.strPath);
            // A script that is too short looks like a device that went silent, so the machine
            // still gets a report and the trace shows how far it came.
            if (answers.empty()) {
                a = m.OnNoAnswer("script ended");
                break;
            }
            const Answer ans = answers.front();
            answers.pop_front();
            // The same string is passed as Location and as body, so one field of Answer serves
            // both a created job and a status document.
            a = ans.nStatus == 0 ? m.OnNoAnswer("connection dropped") : m.OnAnswer(ans.nStatus, ans.strExtra, ans.strExtra);
            break;
        }
        case Op::Wait:
            trace.push_back("WAIT");
            a = m.OnWaited();
            break;
        case Op::Page:
            trace.push_back("PAGE");
            // Pages() already counts the page in hand here, so 2 cancels on the second page. If
            // Cancel returns None, the page must still be reported as delivered, or the loop would
            // end as STUCK.
            if (m.Pages() == nCancelAfterPage) {
                const Action c = m.Cancel();
                a = c.op == Op::None ? m.PageDelivered() : c;
            } else {
                a = m.PageDelivered();
            }
            break;
        case Op::Done:
            trace.push_back(m.Cancelled() ? "CANCELLED" : "DONE");
            return trace;
        case Op::Failed:
            trace.push_back("FAILED: " + a.strError);
            return trace;
        case Op::None:
            trace.push_back("STUCK");
            return trace;
        }
    }
    trace.push_back("RAN AWAY");
    return trace;
}

const std::string kPost = "POST /eSCL/ScanJobs";
const std::string kNext = "GET /eSCL/ScanJobs/7/NextDocument";
const std::string kDelete = "DELETE /eSCL/ScanJobs/7";
const std::string kStatus = "GET /eSCL/ScannerStatus";
// The path in this Location is the one that kNext and kDelete are built on.
const Answer kCreated{201, "http://127.0.0.1:8080/eSCL/ScanJobs/7"};

TEST(JobMachine, FlatbedPageThenDelete) {
    JobMachine m(Base(), "<x/>", false, Fast());
    // A flatbed gives one page, so the DELETE follows without a second request for NextDocument.
    EXPECT_EQ((std::vector<std::string>{kPost, kNext, "PAGE", kDelete, "DONE"}),
              Drive(m, {kCreated, {200, ""}, {204, ""}}));
    EXPECT_EQ(1, m.Pages());
    EXPECT_TRUE(m.Finished());
}

TEST(JobMachine, PostCarriesTheSettings) {
    JobMachine m(Base(), "<settings/>", false, Fast());
    const Action a = m.Start();
    EXPECT_EQ(Op::Post, a.op);
    EXPECT_EQ("<settings/>", a.strBody);
}

TEST(JobMachine, FeederEndsOnEachEndOfJobCode) {
    for (int code : {404, 409, 410}) {
        JobMachine m(Base(), "<x/>", true, Fast());
        // The machine learns that the feeder is empty only by asking once more, so a fourth
        // request follows the third page. The last 404 answers the DELETE and does not turn the
        // finished job into a failure.
        EXPECT_EQ((std::vector<std::string>{kPost, kNext, "PAGE", kNext, "PAGE", kNext, "PAGE", kNext, kDelete, "DONE"}),
                  Drive(m, {kCreated, {200, ""}, {200, ""}, {200, ""}, {code, ""}, {404, ""}}))
            << code;
        EXPECT_EQ(3, m.Pages());
    }
}

TEST(JobMachine, EndOfJobCodeBeforeAnyPageIsAnError) {
    JobMachine m(Base(), "<x/>", true, Fast());
    // With no page delivered, the 409 counts as a failure: the status is fetched for the cause,
    // then the job is deleted, and only then is the error reported.
    const std::vector<std::string> t = Drive(m, {kCreated, {409, ""}, {200, kBusyStatus}, {200, ""}});
    ASSERT_EQ(5u, t.size());
    EXPECT_EQ(kStatus, t[2]);
    EXPECT_EQ(kDelete, t[3]);
    EXPECT_NE(std::string::npos, t[4].find("FAILED: The scanner's document feeder is empty")) << t[4];
}

TEST(JobMachine, RetriesWhileBusyUpToTheLimit) {
    // Three 503 are tolerated, the page comes with the fourth try.
    JobMachine m(Base(), "<x/>", false, Fast());
    EXPECT_EQ((std::vector<std::string>{kPost, kNext, "WAIT", kNext, "WAIT", kNext, "WAIT", kNext, "PAGE", kDelete, "DONE"}),
              Drive(m, {kCreated, {503, ""}, {503, ""}, {503, ""}, {200, ""}, {200, ""}}));
    // A fourth 503 is one too many.
    JobMachine n(Base(), "<x/>", false, Fast());
    const std::vector<std::string> t = Drive(n, {kCreated, {503, ""}, {503, ""}, {503, ""}, {503, ""}, {200, ""}});
    EXPECT_EQ(kDelete, t[t.size() - 2]);
    EXPECT_NE(std::string::npos, t.back().find("did not deliver the page in time")) << t.back();
    EXPECT_EQ(0, n.Pages());
}

TEST(JobMachine, RetryCountStartsAgainForEachPage) {
    JobMachine m(Base(), "<x/>", true, Fast());
    const std::vector<std::string> t =
        Drive(m, {kCreated, {503, ""}, {503, ""}, {503, ""}, {200, ""}, {503, ""}, {503, ""}, {503, ""}, {200, ""}, {404, ""}, {200, ""}});
    EXPECT_EQ("DONE", t.back());
    EXPECT_EQ(2, m.Pages());
}

TEST(JobMachine, BusyOnCreateIsRetriedWithoutAJobToDelete) {
    JobMachine m(Base(), "<x/>", false, Fast());
    EXPECT_EQ((std::vector<std::string>{kPost, "WAIT", kPost, kNext, "PAGE", kDelete, "DONE"}),
              Drive(m, {{503, ""}, kCreated, {200, ""}, {200, ""}}));
    JobMachine n(Base(), "<x/>", false, Fast());
    const std::vector<std::string> t = Drive(n, {{503, ""}, {503, ""}, {503, ""}, {503, ""}});
    // No Location has arrived, so there is no job to delete and the fourth POST is followed
    // directly by the failure.
    EXPECT_EQ((std::vector<std::string>{kPost, "WAIT", kPost, "WAIT", kPost, "WAIT", kPost}),
              std::vector<std::string>(t.begin(), t.end() - 1));
    EXPECT_NE(std::string::npos, t.back().find("stayed busy")) << t.back();
}

TEST(JobMachine, RefusedJobReadsTheStatus) {
    JobMachine m(Base(), "<x/>", true, Fast());
    const std::vector<std::string> t = Drive(m, {{409, ""}, {200, kBusyStatus}});
    EXPECT_EQ((std::vector<std::string>{kPost, kStatus}), std::vector<std::string>(t.begin(), t.end() - 1));
    EXPECT_NE(std::string::npos, t.back().find("feeder is empty")) << t.back();
    // A status that cannot be read still ends with the refusal.
    JobMachine n(Base(), "<x/>", false, Fast());
    const std::vector<std::string> u = Drive(n, {{400, ""}, {500, "<broken"}});
    EXPECT_NE(std::string::npos, u.back().find("HTTP 400")) << u.back();
    JobMachine o(Base(), "<x/>", false, Fast());
    const std::vector<std::string> w = Drive(o, {{400, ""}, {0, ""}});
    EXPECT_NE(std::string::npos, w.back().find("HTTP 400")) << w.back();
}

TEST(JobMachine, BadLocationFailsClearly) {
    for (const char* loc : {"", "/", "/eSCL/Scan Jobs/1"}) {
        JobMachine m(Base(), "<x/>", false, Fast());
        const std::vector<std::string> t = Drive(m, {{201, loc}});
        // The two entries are the POST and the failure: without a usable path no DELETE can be
        // sent.
        ASSERT_EQ(2u, t.size()) << loc;
        EXPECT_NE(std::string::npos, t[1].find("FAILED: The scanner accepted the scan but")) << t[1];
    }
}

TEST(JobMachine, DeviceGoneMidJobStillTriesToDelete) {
    JobMachine m(Base(), "<x/>", true, Fast());
    // The second 0 meets the DELETE, so losing that answer as well does not keep the job from
    // ending.
    const std::vector<std::string> t = Drive(m, {kCreated, {200, ""}, {0, ""}, {0, ""}});
    EXPECT_EQ((std::vector<std::string>{kPost, kNext, "PAGE", kNext, kDelete}), std::vector<std::string>(t.begin(), t.end() - 1));
    EXPECT_NE(std::string::npos, t.back().find("does not answer (connection dropped)")) << t.back();
    EXPECT_EQ(1, m.Pages());
}

TEST(JobMachine, BrokenPageIsNotCounted) {
    JobMachine m(Base(), "<x/>", true, Fast());
    // The calls are made by hand because Drive never reports a page as failed.
    m.Start();
    m.OnAnswer(201, "/eSCL/ScanJobs/7", "");
    EXPECT_EQ(Op::Page, m.OnAnswer(200, "", "").op);
    // The page was handed out but its body did not arrive whole, so the count goes back to 0. The
    // cause is kept across the DELETE and reported once that is answered.
    const Action a = m.PageFailed("the body stalled");
    EXPECT_EQ(Op::Delete, a.op);
    EXPECT_EQ(0, m.Pages());
    const Action end = m.OnAnswer(200, "", "");
    EXPECT_EQ(Op::Failed, end.op);
    EXPECT_NE(std::string::npos, end.strError.find("the body stalled"));
}

TEST(JobMachine, CancelDeletesTheJobAtEveryStage) {
    // Between feeder pages.
    JobMachine a(Base(), "<x/>", true, Fast());
    EXPECT_EQ((std::vector<std::string>{kPost, kNext, "PAGE", kNext, "PAGE", kDelete, "CANCELLED"}),
              Drive(a, {kCreated, {200, ""}, {200, ""}, {200, ""}}, 2));
    // While the POST is under way: the answer's job is deleted at once.
    JobMachine b(Base(), "<x/>", true, Fast());
    b.Start();
    // While a request is under way Cancel returns None, and the DELETE comes from the call that
    // reports how the request ended. Here only that answer carries the path of the job to delete.
    EXPECT_EQ(Op::None, b.Cancel().op);
    Action d = b.OnAnswer(201, "/eSCL/ScanJobs/7", "");
    EXPECT_EQ(Op::Delete, d.op);
    EXPECT_EQ("/eSCL/ScanJobs/7", d.strPath);
    EXPECT_EQ(Op::Done, b.OnAnswer(404, "", "").op);
    EXPECT_TRUE(b.Cancelled());
    // While waiting out a 503.
    JobMachine c(Base(), "<x/>", true, Fast());
    c.Start();
    c.OnAnswer(201, "/eSCL/ScanJobs/7", "");
    EXPECT_EQ(Op::Wait, c.OnAnswer(503, "", "").op);
    // No request is open during a wait, so Cancel returns the DELETE itself.
    EXPECT_EQ(Op::Delete, c.Cancel().op);
    EXPECT_EQ(Op::None, c.Cancel().op);  // a second cancel adds nothing
    EXPECT_EQ(Op::Done, c.OnNoAnswer("gone").op);
    // A request aborted by the cancel ends in the DELETE, not an error.
    JobMachine e(Base(), "<x/>", true, Fast());
    e.Start();
    e.OnAnswer(201, "/eSCL/ScanJobs/7", "");
    EXPECT_EQ(Op::None, e.Cancel().op);
    EXPECT_EQ(Op::Delete, e.OnNoAnswer("aborted").op);
    EXPECT_EQ(Op::Done, e.OnAnswer(200, "", "").op);
    // Before anything was sent.
    JobMachine f(Base(), "<x/>", true, Fast());
    // Without a POST there is no job to delete, so the machine is done at once.
    EXPECT_EQ(Op::Done, f.Cancel().op);
}

TEST(JobMachine, AnswersOutOfTurnChangeNothing) {
    JobMachine m(Base(), "<x/>", false, Fast());
    // Before Start the machine expects no report at all, and right after it a page report is still
    // out of turn.
    EXPECT_EQ(Op::None, m.OnAnswer(200, "", "").op);
    EXPECT_EQ(Op::None, m.OnWaited().op);
    EXPECT_EQ(Op::None, m.PageDelivered().op);
    EXPECT_EQ(Op::None, m.PageFailed("x").op);
    m.Start();
    EXPECT_EQ(Op::None, m.PageDelivered().op);
}

// One test per row of the quirk table.
TEST(Quirks, EveryRowIsHonoured) {
    size_t n = 0;
    const Quirk* rows = Quirks(&n);
    // The fixed count makes a row added to the table fail here until this test is looked at again.
    ASSERT_EQ(9u, n);
    for (size_t i = 0; i < n; ++i) {
        const Quirk& q = rows[i];
        SCOPED_TRACE(q.pszWhat);
        switch (q.reaction) {
        case Reaction::Retry: {
            // A busy answer to the POST comes before the job exists, so the Location follows it;
            // for a page the order is the other way round. In both scripts the final 200 answers
            // the DELETE.
            const bool bCreate = q.request == Request::ScanJobs;
            JobMachine m(Base(), "<x/>", false, Fast());
            std::deque<Answer> script;
            if (!bCreate) script.push_back(kCreated);
            script.push_back({q.nStatus, ""});
            script.push_back(bCreate ? kCreated : Answer{200, ""});
            if (bCreate) script.push_back({200, ""});
            script.push_back({200, ""});
            const std::vector<std::string> t = Drive(m, script);
            EXPECT_NE(t.end(), std::find(t.begin(), t.end(), "WAIT"));
            EXPECT_EQ("DONE", t.back());
            break;
        }
        case Reaction::EndOfJob: {
            JobMachine m(Base(), "<x/>", true, Fast());
            EXPECT_EQ("DONE", Drive(m, {kCreated, {200, ""}, {q.nStatus, ""}, {200, ""}}).back());
            EXPECT_EQ(Reaction::None, ReactionTo(q.request, q.nStatus, 0));  // not before a page
            break;
        }
        case Reaction::Accept: {
            JobMachine m(Base(), "<x/>", false, Fast());
            EXPECT_EQ("DONE", Drive(m, {{q.nStatus, "/eSCL/ScanJobs/7"}, {200, ""}, {200, ""}}).back());
            break;
        }
        case Reaction::Ignore:
            // The code answers the DELETE, and even 500 leaves the result at DONE.
            for (int code : {200, 204, 404, 500}) {
                JobMachine m(Base(), "<x/>", false, Fast());
                EXPECT_EQ("DONE", Drive(m, {kCreated, {200, ""}, {code, ""}}).back()) << code;
            }
            break;
        case Reaction::OwnHost: {
            JobMachine m(Base(), "<x/>", false, Fast());
            const std::vector<std::string> t = Drive(m, {{201, "http://10.9.9.9:1/eSCL/ScanJobs/7"}, {200, ""}, {200, ""}});
            // Without this reaction the foreign host and port in the Location would matter; the
            // trace shows that its path is kept.
            EXPECT_EQ(kNext, t[1]);  // the path, asked of the device we used
            EXPECT_EQ("DONE", t.back());
            break;
        }
        case Reaction::HostWithPort:
            EXPECT_TRUE(Applies(Reaction::HostWithPort));
            break;
        case Reaction::None:
            ADD_FAILURE() << "a row without a reaction";
            break;
        }
    }
    // A 500 for a page gets no special reaction, even after three pages.
    EXPECT_EQ(Reaction::None, ReactionTo(Request::NextDocument, 500, 3));
    EXPECT_FALSE(Applies(Reaction::Retry));  // answer rows are not flags
}

}  // namespace
}  // namespace escl
