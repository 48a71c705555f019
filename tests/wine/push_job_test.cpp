// The simulated network device's push job: the reports of each kind of end,
// a cancel, the profile name the device holds meanwhile, and reports that
// arrive inside a modal loop.
#include "sim/push_job.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "nortw_record.h"
#include "sim/scan_core.h"

namespace {

using sim::PushEnd;
using sim::PushJob;
using sim::PushJobConfig;

// Checks the push job at two levels. The plain TEST cases compare the step list that PushJobSteps
// computes from a config, without starting anything, while the PushJobTest cases start a PushJob
// and record what its callback receives. A started job advances while messages are pumped, either
// by PumpUntil or by a message box's own loop. The callbacks write to the test's local vectors by
// reference, so those are declared before the job and outlive it. Codes strips a step list to its
// status codes, leaving values and delays to the second test.
std::vector<int> Codes(const std::vector<sim::PushStep>& steps) {
    std::vector<int> v;
    for (const auto& s : steps) v.push_back(s.nStatus);
    return v;
}

TEST(PushJobSteps, EachEnd) {
    struct Case {
        PushEnd eEnd;
        std::vector<int> codes;
    };
    const int P = DATAPERCENT;
    // Only eEnd differs between the rows. The number of P entries in the Scanned row follows from
    // the default nPercentSteps, so a new default changes that row too.
    const Case cases[] = {
        {PushEnd::Scanned, {OPENSTATUS, WAITING, RECEIVING, P, P, P, P, P, RECEIVED, CLOSESTATUS}},
        {PushEnd::ProfileTimeout, {OPENSTATUS, WAITING, PROFILETIMEOUT, CLOSESTATUS}},
        {PushEnd::CommError, {OPENSTATUS, COMMERROR, CLOSESTATUS}},
        {PushEnd::ScanCommError, {OPENSTATUS, WAITING, RECEIVING, P, P, P, SCANCOMMERROR, CLOSESTATUS}},
        {PushEnd::Banknote, {OPENSTATUS, WAITING, RECEIVING, BANKNOTE, CLOSESTATUS}},
    };
    for (const Case& c : cases) {
        PushJobConfig config;
        config.eEnd = c.eEnd;
        // The printed enum number is what tells the failing row apart in this loop.
        EXPECT_EQ(Codes(sim::PushJobSteps(config)), c.codes) << static_cast<int>(c.eEnd);
    }
}

TEST(PushJobSteps, WaitingValueWalkAndPercentages) {
    PushJobConfig config;
    config.nWaitingValue = 12;
    config.dwWalkMs = 4000;
    config.dwStepMs = 50;
    config.nPercentSteps = 2;
    const auto steps = sim::PushJobSteps(config);
    // Two percent steps give three reports, 0, 50 and 100. With OPENSTATUS, WAITING and RECEIVING
    // before them and RECEIVED and CLOSESTATUS after, that makes 8. It has to be an ASSERT because
    // index 7 is read below.
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[1].nStatus, WAITING);
    EXPECT_EQ(steps[1].nValue, 12);
    // The walk lies between the waiting device and the first page.
    EXPECT_EQ(steps[2].nStatus, RECEIVING);
    EXPECT_EQ(steps[2].dwDelayMs, 4000u);
    std::vector<int> percents;
    for (const auto& s : steps)
        if (s.nStatus == DATAPERCENT) percents.push_back(s.nValue);
    EXPECT_EQ(percents, (std::vector<int>{0, 50, 100}));
    // A step's delay is the wait before its own report. Index 2 is left out because RECEIVING
    // carries the walk instead of dwStepMs.
    for (size_t i : {size_t{0}, size_t{1}, size_t{3}, size_t{7}}) EXPECT_EQ(steps[i].dwDelayMs, 50u) << i;
    // Opened from inside the callback: no delay before the first report.
    config.bOpenInCallback = true;
    EXPECT_EQ(sim::PushJobSteps(config)[0].dwDelayMs, 0u);
}

class PushJobTest : public harness::HostTest {
protected:
    static PushJobConfig Quick(PushEnd eEnd = PushEnd::Scanned) {
        PushJobConfig c;
        c.eEnd = eEnd;
        c.dwWalkMs = 30;
        c.dwStepMs = 10;
        return c;
    }
    // Compares exactly, case included, against the device's current list, so a call from inside a
    // report shows the state at that moment.
    static bool Holds(sim::SimDevice* p, const std::string& s) {
        const auto& v = p->Config().profileNames;
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

TEST_F(PushJobTest, ReportsFromATimerAndHoldsTheProfileMeanwhile) {
    sim::SimCore core(sim::TypicalCore());
    sim::SimDevice* pDevice = core.NetworkDevice(0);
    // A name that is already there shows that the end of the job removes its own entry and no
    // other.
    pDevice->Config().profileNames = {"anna:TWAIN Scan 01"};
    std::vector<std::pair<int, int>> seen;
    std::vector<bool> held;
    PushJob job;
    job.Start(Quick(), [&](int nStatus, int nValue) {
        seen.push_back({nStatus, nValue});
        // Sampled once per report, so held[i] belongs to seen[i].
        held.push_back(Holds(pDevice, "hans:TWAIN Scan 01"));
    }, pDevice, "hans:TWAIN Scan 01");
    // Nothing yet: the first report comes after the scan callback returned.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(job.Running());
    ASSERT_TRUE(harness::PumpUntil([&] { return !job.Running(); }));
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front(), (std::pair<int, int>{OPENSTATUS, 0}));
    // Quick leaves nWaitingValue alone, so 5 is the config's default.
    EXPECT_EQ(seen[1], (std::pair<int, int>{WAITING, 5}));
    EXPECT_EQ(seen.back(), (std::pair<int, int>{CLOSESTATUS, 0}));
    // Held from OPENSTATUS to the report before CLOSESTATUS, with its case.
    EXPECT_TRUE(std::all_of(held.begin(), held.end() - 1, [](bool b) { return b; }));
    // The name is already gone when CLOSESTATUS is delivered, not just after it.
    EXPECT_FALSE(held.back());
    EXPECT_EQ(pDevice->Config().profileNames, (std::vector<std::string>{"anna:TWAIN Scan 01"}));
}

TEST_F(PushJobTest, OpenFromInsideTheCallback) {
    std::vector<int> seen;
    PushJob job;
    PushJobConfig c = Quick();
    c.bOpenInCallback = true;
    job.Start(c, [&](int nStatus, int) { seen.push_back(nStatus); });
    // Nothing was pumped since Start, so this report was made before Start returned. Whatever the
    // callback uses must be ready by then.
    EXPECT_EQ(seen, (std::vector<int>{OPENSTATUS}));
    job.Finish();
    EXPECT_EQ(seen.back(), CLOSESTATUS);
    EXPECT_FALSE(job.Running());
}

TEST_F(PushJobTest, CancelEndsWithCanceledAndClose) {
    std::vector<int> seen;
    PushJob job;
    PushJobConfig c = Quick();
    c.dwWalkMs = 60000;  // nobody comes: only the cancel ends it
    job.Start(c, [&](int nStatus, int) { seen.push_back(nStatus); });
    // Two reports mean OPENSTATUS and WAITING have arrived, so the cancel falls into the walk,
    // before RECEIVING.
    ASSERT_TRUE(harness::PumpUntil([&] { return seen.size() == 2; }));
    job.Cancel();
    ASSERT_TRUE(harness::PumpUntil([&] { return !job.Running(); }));
    EXPECT_EQ(seen, (std::vector<int>{OPENSTATUS, WAITING, CANCELED, CLOSESTATUS}));
    EXPECT_EQ(job.CancelCount(), 1);
    // After the end a cancel changes nothing.
    job.Cancel();
    EXPECT_EQ(job.CancelCount(), 1);
}

TEST_F(PushJobTest, ReportsArriveInsideAModalLoop) {
    std::vector<int> seen;
    PushJob job;
    job.Start(Quick(PushEnd::ProfileTimeout), [&](int nStatus, int) { seen.push_back(nStatus); });
    // A question the user leaves open until the job is over.
    harness::WhenWindowAppears closeWhenDone(
        [&](HWND h) { return !job.Running() && harness::TextContains(L"Frage")(h); },
        [](HWND h) { PostMessageA(h, WM_COMMAND, IDOK, 0); });
    // Blocks until the watcher above posts IDOK, which needs the job to have ended. The reports
    // therefore have to come through the box's own message loop.
    MessageBoxW(nullptr, L"Frage", L"Frage", MB_OK);
    EXPECT_EQ(seen, (std::vector<int>{OPENSTATUS, WAITING, PROFILETIMEOUT, CLOSESTATUS}));
}

TEST_F(PushJobTest, AReportThatRunsAModalLoopHoldsTheJob) {
    std::vector<int> seen;
    std::vector<int> seenDuringBox;
    PushJob job;
    job.Start(Quick(PushEnd::CommError), [&](int nStatus, int) {
        seen.push_back(nStatus);
        if (nStatus != COMMERROR) return;
        // The module shows its error box from inside the report.
        harness::WhenWindowAppears answer(harness::TextContains(L"Fehler"), [&](HWND h) {
            // 100 ms is ten times Quick's step delay, so CLOSESTATUS would fall due while the box
            // is still open. The copy taken next shows whether it came early.
            harness::Pump(100);
            seenDuringBox = seen;
            PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        MessageBoxW(nullptr, L"Fehler", L"Fehler", MB_OK);
    });
    // The error box runs nested inside this pump. CLOSESTATUS follows only once the box is
    // answered and the COMMERROR report has returned.
    ASSERT_TRUE(harness::PumpUntil([&] { return !job.Running(); }));
    EXPECT_EQ(seenDuringBox, (std::vector<int>{OPENSTATUS, COMMERROR}));
    EXPECT_EQ(seen, (std::vector<int>{OPENSTATUS, COMMERROR, CLOSESTATUS}));
}

}  // namespace
