#include "status/status_dialog_rules.h"

#include <gtest/gtest.h>

#include "nortw_record.h"

namespace nortw {
namespace {

TEST(StackUnderTest, ThreeRectanglesAsTallAsTheOneAbove) {
    const StackedRects r = StackUnder(Rect{20, 100, 380, 130});
    EXPECT_EQ(r.a, (Rect{20, 154, 380, 184}));
    EXPECT_EQ(r.b, (Rect{20, 208, 380, 238}));
    EXPECT_EQ(r.c, (Rect{20, 262, 380, 292}));
    // An empty rectangle above still stacks by the gaps alone.
    const StackedRects flat = StackUnder(Rect{0, 10, 50, 10});
    EXPECT_EQ(flat.a, (Rect{0, 34, 50, 34}));
    EXPECT_EQ(flat.c, (Rect{0, 82, 50, 82}));
}

TEST(CaptionInsertTest, BlankOnlyBesideANonEmptyName) {
    EXPECT_EQ(MakerInsert(L"Norvane"), L"Norvane ");
    EXPECT_EQ(SeriesInsert(L"Vela Series"), L" Vela Series");
    EXPECT_EQ(MakerInsert(L""), L"");
    EXPECT_EQ(SeriesInsert(L""), L"");
}

TEST(QuotedJobNamesTest, BlankBetweenTheNamesGermanQuotesAround) {
    EXPECT_EQ(QuotedJobNames(u"hans", u"TWAIN Scan 01", u" ist bereit."), u"„hans TWAIN Scan 01“ ist bereit.");
    EXPECT_EQ(QuotedJobNames(u"Jürgen", u"Büro", u""), u"„Jürgen Büro“");
}

// A job's reports in order, and what the bar and the line show after each.
TEST(TransferProgressTest, FollowsPercentagesAndPagesFromTheFirstDataOn) {
    struct Case {
        int32_t nCode, nValue;
        bool bChanged, bShown;
        int32_t nPercent, nPages;
    };
    const Case cases[] = {
        {OPENSTATUS, 0, false, false, -1, 0}, {WAITING, 5, false, false, -1, 0},
        {RECEIVING, 0, true, true, -1, 0},    {RECEIVING, 0, false, true, -1, 0},
        {DATAPERCENT, 0, true, true, 0, 0},   {DATAPERCENT, 40, true, true, 40, 0},
        {DATAPERCENT, 40, false, true, 40, 0}, {DATAPERCENT, 100, true, true, 100, 0},
        {DATAPERCENT, 101, false, true, 100, 0},  // first value out: held at the end
        {DATAPERCENT, -1, true, true, 0, 0},       // below the range: 0
        {PAGEEND, 0, true, true, 0, 1},       {PAGEEND, 0, true, true, 0, 2},
        {RECEIVED, 0, true, true, 100, 2},    {CLOSESTATUS, 0, false, true, 100, 2},
    };
    TransferProgress p;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCode << "/" << c.nValue);
        EXPECT_EQ(p.Report(c.nCode, c.nValue), c.bChanged);
        EXPECT_EQ(p.bShown, c.bShown);
        EXPECT_EQ(p.nPercent, c.nPercent);
        EXPECT_EQ(p.nPages, c.nPages);
    }
}

TEST(TransferProgressTest, PagesAloneOrNothingReceivedLeaveThePercentageUnknown) {
    TransferProgress pages;
    EXPECT_TRUE(pages.Report(PAGESTART, 0));
    EXPECT_TRUE(pages.Report(PAGEEND, 0));
    EXPECT_TRUE(pages.Report(RECEIVED, 0) == false);
    EXPECT_EQ(pages.nPercent, -1);
    EXPECT_EQ(pages.nPages, 1);
    // A job that ends before any data: nothing to show at RECEIVED.
    TransferProgress none;
    EXPECT_FALSE(none.Report(RECEIVED, 0));
    EXPECT_FALSE(none.bShown);
    EXPECT_FALSE(none.Report(CANCELED, 0));
}

}  // namespace
}  // namespace nortw
