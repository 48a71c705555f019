/*
 * Holds the status codes' effects and the indicator window's small calculations against expected
 * values written out here. A status code is looked up twice: IndicatorStatusFor gives the row for
 * the progress window, and LocalStatusActionFor gives the dialog's own reaction or Forward. The
 * other tests feed plain numbers and strings to the bar position, title and centring functions.
 * They share no state, so they can run in any order.
 */
#include "status/status_table.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <math.h>

#include <limits>
#include <string>

#include "nortw_record.h"
#include "resources/ids_status.h"

namespace {

using nortw::BarChange;
using nortw::IndicatorStatusFor;
using nortw::LocalReaction;

// Expected row for one code. nBar counts only where eBar is Fixed, so the 0 in Keep and FromValue
// rows is a filler. A null pszLog means the row must have no log text.
struct RowCase {
    int32_t nCode;
    unsigned nCommentId;
    BarChange eBar;
    int nBar;
    bool bShow;
    bool bHide;
    const char* pszLog;
};

// Codes 0 to 17, then codes the host should never send.
const RowCase kRowCases[] = {
    {0, 0, BarChange::Keep, 0, false, false, nullptr},
    {1, 5142, BarChange::Keep, 0, true, false, "CIndicator::UpdateStatus()->WAITING"},
    {2, 5138, BarChange::Fixed, 50, false, false, "CIndicator::UpdateStatus()->RECEIVING"},
    {3, 5136, BarChange::Keep, 0, false, false, "CIndicator::UpdateStatus()->CANCELED"},
    {4, 5143, BarChange::Fixed, 100, false, false, "CIndicator::UpdateStatus()->RECEIVED"},
    {5, 5136, BarChange::Keep, 0, false, false, "CIndicator::UpdateStatus()->PROFILETIMEOUT"},
    {6, 0, BarChange::Keep, 0, false, false, nullptr},
    {7, 0, BarChange::Keep, 0, false, true, "CIndicator::UpdateStatus()->CLOSESTATUS"},
    {8, 0, BarChange::Keep, 0, false, false, nullptr},
    {9, 5130, BarChange::Keep, 0, false, false, "CIndicator::UpdateStatus()->JOBSTART"},
    {10, 5132, BarChange::Fixed, 0, false, false, "CIndicator::UpdateStatus()->PAGESTART"},
    {11, 5131, BarChange::Keep, 0, false, false, "CIndicator::UpdateStatus()->JOBEND"},
    {12, 5133, BarChange::Fixed, 100, false, false, "CIndicator::UpdateStatus()->PAGEEND"},
    {13, 5138, BarChange::FromValue, 0, false, false, "CIndicator::UpdateStatus()->DATAPERCENT"},
    {14, 5141, BarChange::Keep, 0, false, false, "CIndicator::UpdateStatus()->DEVLAMPWARMING"},
    {15, 0, BarChange::Keep, 0, false, false, nullptr},
    {16, 5140, BarChange::Keep, 0, true, false, "CIndicator::UpdateStatus()->SCANCOMMERROR"},
    {17, 0, BarChange::Keep, 0, false, false, nullptr},
    {18, 0, BarChange::Keep, 0, false, false, nullptr},
    {-1, 0, BarChange::Keep, 0, false, false, nullptr},
    {INT32_MIN, 0, BarChange::Keep, 0, false, false, nullptr},
    {INT32_MAX, 0, BarChange::Keep, 0, false, false, nullptr},
};

TEST(IndicatorStatusTable, EveryCodeHasItsRow) {
    for (const auto& c : kRowCases) {
        SCOPED_TRACE(c.nCode);
        // The lookup has to answer for any integer: 18, -1 and both int32_t limits must give a row
        // that changes nothing.
        const auto& row = IndicatorStatusFor(c.nCode);
        EXPECT_EQ(row.nCommentId, c.nCommentId);
        EXPECT_EQ(row.eBar, c.eBar);
        if (c.eBar == BarChange::Fixed) {
            EXPECT_EQ(row.nBar, c.nBar);
        }
        EXPECT_EQ(row.bShow, c.bShow);
        EXPECT_EQ(row.bHide, c.bHide);
        if (c.pszLog) {
            // The characters are compared, because equal literals in two source files need not
            // share an address.
            EXPECT_STREQ(row.pszLog, c.pszLog);
        } else {
            EXPECT_EQ(row.pszLog, nullptr);
        }
    }
}

struct RoundCase {
    double v;
    int nExpected;
};

TEST(ProgressPosition, RoundsHalfUpAndClamps) {
    const double inf = std::numeric_limits<double>::infinity();
    // 42.5 goes up to 43 while 42.49 stays at 42. 1e300 and the infinities do not fit an int, and
    // converting such a double is undefined, so the limits have to be applied before the
    // conversion.
    const RoundCase cases[] = {
        {99.5, 100},  {150, 100},  {-3, 0},    {0, 0},    {100, 100},     {42, 42},
        {42.49, 42},  {42.5, 43},  {0.49, 0},  {-0.5, 0}, {-0.7, 0},      {100.4, 100},
        {1e300, 100}, {-1e300, 0}, {inf, 100}, {-inf, 0}, {INT_MAX, 100}, {double(INT_MIN), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(nortw::ProgressPosition(c.v), c.nExpected) << c.v;
}

TEST(ProgressPosition, NotANumberGivesTheMinimum) {
    // NaN compares false with both limits, so a plain clamp would let it through to the
    // conversion. The lower limit is expected: 0 by default, 10 for the range 10 to 20.
    EXPECT_EQ(nortw::ProgressPosition(nan("")), 0);
    EXPECT_EQ(nortw::ProgressPosition(nan(""), 10, 20), 10);
}

TEST(IndicatorTitle, SuffixFollowsABlankAndThreeStops) {
    EXPECT_STREQ(nortw::kIndicatorTitle, "Norvane Vela Series TWAIN");
    EXPECT_EQ(nortw::IndicatorTitleWithSuffix(L"Norvane Vela Series TWAIN", L"Scannen"),
              L"Norvane Vela Series TWAIN Scannen...");
    EXPECT_EQ(nortw::IndicatorTitleWithSuffix(L"Norvane Vela Series TWAIN", L"Vorschau"),
              L"Norvane Vela Series TWAIN Vorschau...");
    // A null suffix counts as an empty one; the blank and the stops stay.
    EXPECT_EQ(nortw::IndicatorTitleWithSuffix(L"T", nullptr), L"T ...");
    // Shown as it is: no character passes through a code page.
    EXPECT_EQ(nortw::IndicatorTitleWithSuffix(L"T", L"\u00DCbertragung"), L"T \u00DCbertragung...");
    EXPECT_EQ(nortw::IndicatorSuffixId(1), 5020u);
    EXPECT_EQ(nortw::IndicatorSuffixId(0), 5021u);
    // Only exactly 1 marks a preview.
    EXPECT_EQ(nortw::IndicatorSuffixId(2), 5021u);
}

// A desktop rectangle, a window's width and height, and the top left corner expected for it.
struct CentreCase {
    nortw::Rect rcDesktop;
    int w, h;
    nortw::Point expected;
};

TEST(CentredOnDesktop, CentresThenKeepsInsideTheDesktop) {
    // First case: (1280 - 300) / 2 = 490 and (1024 - 100) / 2 = 462. For 800 on a desktop 640
    // wide, centring gives -80, which is raised to 0; 0 + 800 passes the right edge, so the result
    // is 640 - 800 = -160. The order of the two corrections matters for the negative results.
    const CentreCase cases[] = {
        {{0, 0, 1280, 1024}, 300, 100, {490, 462}},
        // Odd sizes: both halves truncate.
        {{0, 0, 1279, 1023}, 301, 101, {489, 461}},
        // Larger than the desktop: against the right and bottom edges, negative.
        {{0, 0, 640, 480}, 800, 600, {-160, -120}},
        // Wider only.
        {{0, 0, 640, 480}, 800, 100, {-160, 190}},
        // A desktop not at the origin.
        {{100, 50, 900, 650}, 200, 100, {400, 300}},
        // Centre left of 0 is raised to 0 before the edge test.
        {{-1000, -1000, 200, 200}, 100, 100, {0, 0}},
        {{-1000, -1000, 50, 50}, 100, 100, {-50, -50}},
    };
    for (const auto& c : cases) {
        const nortw::Point pt = nortw::CentredOnDesktop(c.rcDesktop, c.w, c.h);
        EXPECT_EQ(pt, c.expected) << c.rcDesktop.right << "x" << c.rcDesktop.bottom << " " << c.w << "x"
                                  << c.h;
    }
}

TEST(LocalStatusReactions, CodesOfTheDialogItself) {
    struct Case {
        int32_t nCode;
        LocalReaction eReaction;
        unsigned nTextId;
    };
    const Case cases[] = {
        {OPENSTATUS, LocalReaction::CreateIndicator, 0}, {WAITING, LocalReaction::ShowIndicator, 0},
        {COMMERROR, LocalReaction::Notice, 5140},        {CLOSESTATUS, LocalReaction::CloseJob, 0},
        {SCANNERBUSY, LocalReaction::Notice, 5093},      {BANKNOTE, LocalReaction::Notice, 5165},
    };
    for (const auto& c : cases) {
        const auto action = nortw::LocalStatusActionFor(c.nCode);
        EXPECT_EQ(action.eReaction, c.eReaction) << c.nCode;
        EXPECT_EQ(action.nTextId, c.nTextId) << c.nCode;
    }
    // 18 and -1 belong to no known status, so Forward is also the answer for codes the dialog does
    // not recognise.
    for (int32_t nCode : {2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 16, 18, -1})
        EXPECT_EQ(nortw::LocalStatusActionFor(nCode).eReaction, LocalReaction::Forward) << nCode;
}

}  // namespace
