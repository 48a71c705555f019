// Windows centred over another and kept on a monitor's work area: each edge
// at the last position inside and the first outside, a window larger than the
// area, and coordinates at the ends of their range.
#include <gtest/gtest.h>

#include <stdint.h>

#include "common/geometry.h"

namespace {

using nortw::CentredOver;
using nortw::KeptInside;
using nortw::Point;
using nortw::Rect;

// A work area beside a taskbar on the left, on a second monitor.
constexpr Rect kWork{1330, 0, 2560, 994};

TEST(WindowPlacement, KeptInsideMovesOnlyAsFarAsNeeded) {
    struct Case {
        const char* pszName;
        Point pt;
        Point expected;
    };
    constexpr int32_t cx = 400, cy = 300;
    const Case cases[] = {
        {"inside", {1500, 200}, {1500, 200}},
        {"left edge, last in", {1330, 200}, {1330, 200}},
        {"left edge, first out", {1329, 200}, {1330, 200}},
        {"far left", {-3000, 200}, {1330, 200}},
        {"right edge, last in", {2160, 200}, {2160, 200}},
        {"right edge, first out", {2161, 200}, {2160, 200}},
        {"top edge, last in", {1500, 0}, {1500, 0}},
        {"top edge, first out", {1500, -1}, {1500, 0}},
        {"bottom edge, last in", {1500, 694}, {1500, 694}},
        {"bottom edge, first out", {1500, 695}, {1500, 694}},
        {"bottom right corner", {2500, 900}, {2160, 694}},
    };
    for (const Case& c : cases) {
        const Point pt = KeptInside(kWork, c.pt, cx, cy);
        EXPECT_EQ(pt, c.expected) << c.pszName;
    }
}

TEST(WindowPlacement, AWindowLargerThanTheAreaKeepsItsCaptionOnIt) {
    const Rect rcSmall{100, 50, 400, 250};
    EXPECT_EQ(KeptInside(rcSmall, Point{500, 300}, 600, 500), (Point{100, 50}));
    EXPECT_EQ(KeptInside(rcSmall, Point{-50, -20}, 600, 500), (Point{100, 50}));
}

TEST(WindowPlacement, CentredOverANarrowWindowThenKeptInside) {
    // The network dialog is narrower than its status window.
    constexpr int32_t cx = 420, cy = 330;
    const Rect rcDialog{1340, 300, 1640, 760};
    const Point centred = CentredOver(rcDialog, cx, cy);
    EXPECT_EQ(centred, (Point{1340 + (300 - 420) / 2, 300 + (460 - 330) / 2}));
    EXPECT_LT(centred.x, kWork.left);
    EXPECT_EQ(KeptInside(kWork, centred, cx, cy), (Point{kWork.left, centred.y}));
    // In the middle of the area nothing moves.
    const Rect rcMiddle{1800, 300, 2100, 760};
    EXPECT_EQ(KeptInside(kWork, CentredOver(rcMiddle, cx, cy), cx, cy), CentredOver(rcMiddle, cx, cy));
}

TEST(WindowPlacement, ExtremeCoordinatesDoNotOverflow) {
    const Rect rcHuge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    const Point centred = CentredOver(rcHuge, 400, 300);
    EXPECT_EQ(centred, (Point{-1 - 200, -1 - 150}));
    EXPECT_EQ(KeptInside(kWork, Point{INT32_MAX, INT32_MIN}, 400, 300), (Point{2160, 0}));
    EXPECT_EQ(KeptInside(rcHuge, Point{INT32_MAX, INT32_MAX}, 400, 300), (Point{INT32_MAX - 400, INT32_MAX - 300}));
}

}  // namespace
