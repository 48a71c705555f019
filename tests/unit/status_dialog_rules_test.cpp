#include "status/status_dialog_rules.h"

#include <gtest/gtest.h>

#include "nortw_record.h"

namespace nortw {
namespace {

// Each text as tall as it needs (at least one line), the gaps between.
TEST(StackTextsTest, EachTextAsTallAsItNeedsUnderTheLineAbove) {
    struct Case {
        int32_t anHeights[3];
        Rect a, b, c;
    };
    const Case cases[] = {
        {{13, 13, 26}, {20, 108, 380, 121}, {20, 129, 380, 142}, {20, 150, 380, 176}},
        {{0, 12, 14}, {20, 108, 380, 121}, {20, 129, 380, 142}, {20, 150, 380, 164}},  // below one line: one line
        {{-5, 13, 13}, {20, 108, 380, 121}, {20, 129, 380, 142}, {20, 150, 380, 163}},
    };
    for (const Case& c : cases) {
        const StackedRects r = StackTexts(20, 380, 100, c.anHeights, 13, 8);
        EXPECT_EQ(r.a, c.a);
        EXPECT_EQ(r.b, c.b);
        EXPECT_EQ(r.c, c.c);
    }
    // No gap: the texts touch.
    const StackedRects tight = StackTexts(0, 50, 10, {5, 5, 5}, 5, 0);
    EXPECT_EQ(tight.b, (Rect{0, 15, 50, 20}));
    EXPECT_EQ(tight.c, (Rect{0, 20, 50, 25}));
}

TEST(StackTextsTest, RectanglesAtInt32sEndsSaturate) {
    // Near the bottom end the stack stops at INT32_MAX instead of wrapping.
    const StackedRects low = StackTexts(0, 10, INT32_MAX - 10, {30, 30, 30}, 0, 24);
    EXPECT_EQ(low.a, (Rect{0, INT32_MAX, 10, INT32_MAX}));
    EXPECT_EQ(low.c, (Rect{0, INT32_MAX, 10, INT32_MAX}));
    // Heights as large as the range allows.
    const StackedRects tall = StackTexts(0, 10, INT32_MIN, {INT32_MAX, INT32_MAX, INT32_MAX}, 0, 0);
    EXPECT_EQ(tall.a, (Rect{0, INT32_MIN, 10, -1}));
    EXPECT_EQ(tall.c, (Rect{0, INT32_MAX - 1, 10, INT32_MAX}));
    // Just inside: the last rectangle still fits exactly.
    const StackedRects fits = StackTexts(0, 10, INT32_MAX - 3 * 10 - 3, {10, 10, 10}, 0, 1);
    EXPECT_EQ(fits.c, (Rect{0, INT32_MAX - 10, 10, INT32_MAX}));
}

TEST(CaptionInsertTest, BlankOnlyBesideANonEmptyName) {
    // The blank sits on the side facing the rest of the caption, so an empty name leaves no stray
    // blank behind.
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
        bool bBar;
    };
    const Case cases[] = {
        {OPENSTATUS, 0, false, false, -1, 0, false}, {WAITING, 5, false, false, -1, 0, false},
        {RECEIVING, 0, true, true, -1, 0, true},     {RECEIVING, 0, false, true, -1, 0, true},
        {DATAPERCENT, 0, true, true, 0, 0, true},    {DATAPERCENT, 40, true, true, 40, 0, true},
        {DATAPERCENT, 40, false, true, 40, 0, true}, {DATAPERCENT, 100, true, true, 100, 0, true},
        {DATAPERCENT, 101, false, true, 100, 0, true},  // first value out: held at the end
        {DATAPERCENT, -1, true, true, 0, 0, true},       // below the range: 0
        {PAGEEND, 0, true, true, 0, 1, true},        {PAGEEND, 0, true, true, 0, 2, true},
        {RECEIVED, 0, true, true, 100, 2, true},     {CLOSESTATUS, 0, false, true, 100, 2, true},
    };
    TransferProgress p;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nCode << "/" << c.nValue);
        EXPECT_EQ(p.Report(c.nCode, c.nValue), c.bChanged);
        EXPECT_EQ(p.bShown, c.bShown);
        EXPECT_EQ(p.nPercent, c.nPercent);
        EXPECT_EQ(p.nPages, c.nPages);
        EXPECT_EQ(p.BarShown(), c.bBar);
        EXPECT_EQ(p.BarPos(), c.nPercent < 0 ? 0 : c.nPercent);
    }
}

TEST(TransferProgressTest, PagesAloneOrNothingReceivedLeaveThePercentageUnknown) {
    TransferProgress pages;
    EXPECT_TRUE(pages.Report(PAGESTART, 0));
    EXPECT_TRUE(pages.Report(PAGEEND, 0));
    EXPECT_TRUE(pages.Report(RECEIVED, 0) == false);
    EXPECT_EQ(pages.nPercent, -1);
    EXPECT_EQ(pages.nPages, 1);
    EXPECT_FALSE(pages.BarShown()) << "pages without a percentage: the line alone";
    // A job that ends before any data: nothing to show at RECEIVED.
    TransferProgress none;
    EXPECT_FALSE(none.Report(RECEIVED, 0));
    EXPECT_FALSE(none.bShown);
    EXPECT_FALSE(none.Report(CANCELED, 0));
}

}  // namespace
}  // namespace nortw
