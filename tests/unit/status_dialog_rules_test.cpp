#include "status/status_dialog_rules.h"

#include <gtest/gtest.h>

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

TEST(StackUnderTest, RectanglesAtInt32sEndsSaturate) {
    // Near the bottom end the stack stops at INT32_MAX instead of wrapping.
    const StackedRects low = StackUnder(Rect{0, INT32_MAX - 40, 10, INT32_MAX - 10});
    EXPECT_EQ(low.a, (Rect{0, INT32_MAX, 10, INT32_MAX}));
    EXPECT_EQ(low.c, (Rect{0, INT32_MAX, 10, INT32_MAX}));
    // A height as large as the range allows.
    const StackedRects tall = StackUnder(Rect{0, INT32_MIN, 10, INT32_MAX}, 0);
    EXPECT_EQ(tall.a, (Rect{0, INT32_MAX, 10, INT32_MAX}));
    // Just inside: the last rectangle still fits exactly.
    const StackedRects fits = StackUnder(Rect{0, INT32_MAX - 4 * 10 - 3, 10, INT32_MAX - 3 * 10 - 3}, 1);
    EXPECT_EQ(fits.c, (Rect{0, INT32_MAX - 10, 10, INT32_MAX}));
}

TEST(CaptionInsertTest, BlankOnlyBesideANonEmptyName) {
    EXPECT_EQ(MakerInsert(L"Norvane"), L"Norvane ");
    EXPECT_EQ(SeriesInsert(L"Vela Series"), L" Vela Series");
    EXPECT_EQ(MakerInsert(L""), L"");
    EXPECT_EQ(SeriesInsert(L""), L"");
}

TEST(QuotedJobNamesTest, BlankBetweenTheNamesQuotesAround) {
    EXPECT_EQ(QuotedJobNames(u"hans", u"TWAIN Scan 01", u" ist bereit."), u"\"hans TWAIN Scan 01\" ist bereit.");
    EXPECT_EQ(QuotedJobNames(u"Jürgen", u"Büro", u""), u"\"Jürgen Büro\"");
}

}  // namespace
}  // namespace nortw
