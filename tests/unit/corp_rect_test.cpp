/*
 * Pins the geometry of a selection rectangle that is hit-tested, drawn, moved and resized inside
 * bounds. HitTest leaves a kind and a handle id in the object, DragModeForHitKind turns the kind
 * into a drag mode, BeginDrag sets the anchor, and each DragStep clamps the pointer and changes
 * the rectangle by mode, handle and anchor. Mode and handle therefore have to be set before the
 * first step. The tests write these fields directly, so that a single stage can be tried without
 * the ones before it. Nudge changes the rectangle apart from this drag state.
 */
#include "preview/corp_rect.h"

#include <gtest/gtest.h>
#include <stdint.h>

namespace {

using nortw::Point;
using nortw::Rect;

// Left and top differ, and so do width (280) and height (390), so a clamp that mixes up the axes
// gives a wrong number.
constexpr Rect kBounds{20, 10, 300, 400};

// Sets the rectangle as it is, without clamping, which lets cases start beyond the bounds. The
// handle points are not brought up to date; a test that reads them calls UpdateHandles first.
CCorpRect MakeSelection(const Rect& rc) {
    CCorpRect sel(kBounds);
    sel.m_rcRect = rc;
    sel.m_bExists = 1;
    return sel;
}

// One drag step as the pane runs it.
void DragTo(CCorpRect& sel, Point pt) {
    // DragStep clamps the point it is given in place. Here that is the by-value copy, so the
    // caller's point, often a const table entry, keeps its raw coordinates.
    sel.DragStep(&pt);
}

TEST(CorpRect, ConstructedWithBoundsOnlyAndFixedHandleIds) {
    CCorpRect sel(kBounds);
    EXPECT_EQ(sel.m_rcBounds, kBounds);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into several macro arguments.
    EXPECT_EQ(sel.m_rcRect, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(sel.m_rcPrevFrame, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(sel.m_bExists, 0);
    EXPECT_EQ(sel.m_bDragging, 0);
    EXPECT_EQ(sel.m_nHitKind, 0);
    EXPECT_EQ(sel.m_nDragMode, 0);
    EXPECT_EQ(sel.m_nHandleId, 0);
    // Ids run from 1 to 8, so the handle at index i has id i + 1 and 0 is left to mean no handle.
    // HitTest reports the same ids in m_nHandleId.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sel.m_handles[i].id, i + 1);
        EXPECT_EQ(sel.m_handles[i].x, 0);
        EXPECT_EQ(sel.m_handles[i].y, 0);
    }
}

TEST(CorpRect, ResetForgetsTheSelectionButKeepsPointerState) {
    CCorpRect sel = MakeSelection(Rect{50, 60, 150, 160});
    sel.m_rcPrevFrame = sel.m_rcRect;
    sel.m_bDragging = 1;
    sel.m_ptCurrent = Point{70, 80};
    sel.m_ptAnchor = Point{71, 81};
    sel.m_nHitKind = CCorpRect::kHitInside;
    sel.m_nDragMode = CCorpRect::kDragMove;
    sel.m_nHandleId = CCorpRect::kHandleRight;
    // Gives the handles non-zero points, without which the zero checks after Reset would pass even
    // if Reset left them alone.
    sel.UpdateHandles();

    const Rect bounds{5, 6, 200, 300};
    sel.Reset(bounds);
    EXPECT_EQ(sel.m_rcBounds, bounds);
    EXPECT_EQ(sel.m_rcRect, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(sel.m_rcPrevFrame, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(sel.m_bExists, 0);
    EXPECT_EQ(sel.m_bDragging, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sel.m_handles[i].x, 0);
        EXPECT_EQ(sel.m_handles[i].y, 0);
        EXPECT_EQ(sel.m_handles[i].id, i + 1);
    }
    // Mode and handle outlive the selection they were chosen for, so they stay in force after a
    // Reset until a hit test or the caller sets them again.
    EXPECT_EQ(sel.m_ptCurrent, (Point{70, 80}));
    EXPECT_EQ(sel.m_ptAnchor, (Point{71, 81}));
    EXPECT_EQ(sel.m_nHitKind, CCorpRect::kHitInside);
    EXPECT_EQ(sel.m_nDragMode, CCorpRect::kDragMove);
    EXPECT_EQ(sel.m_nHandleId, CCorpRect::kHandleRight);
}

// Kinds are 2 for the left and right sides, 3 for top and bottom, 4 for the top-right and
// bottom-left corners, 5 for the other two corners, 6 for inside and 0 for none. Handles count
// clockwise from the top-left corner, 1 to 8; inside and none both have handle 0.
struct HitCase {
    const char* what;
    int32_t x, y;
    int32_t kind, handle;
};

// The bands are six pixels wide and not centred on the edge. Across x, the left corners take
// 97..102 and the right ones 198..203, while the left side takes 98..103 and the right side
// 197..202; inside is what remains, 104..196. Corners are tested before sides: (102, 100) also
// lies in the top band's rows 98..103 but counts as a corner. One pixel on, (103, 100) is the top
// side, although 103 is still in the left side's range of x.
TEST(CorpRect, HitTestBandsAndOrder) {
    // L 100, T 100, R 200, B 180.
    const HitCase cases[] = {
        {"(L+3, T) is the top side, not the corner", 103, 100, 3, 2},
        {"(L+2, T) is still the top-left corner", 102, 100, 5, 1},
        {"(L-3, T-3) top-left corner", 97, 97, 5, 1},
        {"(L-4, T-3) outside every band", 96, 97, 0, 0},
        {"(R+3, B+3) bottom-right corner", 203, 183, 5, 5},
        {"(R-3, B) is the bottom side", 197, 180, 3, 6},
        {"(R-2, B) bottom-right corner", 198, 180, 5, 5},
        {"(R+3, T-3) top-right corner", 203, 97, 4, 3},
        {"(R-3, T) is the top side", 197, 100, 3, 2},
        {"(L-3, B+3) bottom-left corner", 97, 183, 4, 7},
        {"(L+2, B-2) bottom-left corner", 102, 178, 4, 7},
        {"top side band is open above", 150, 97, 0, 0},
        {"top side band, upper end", 150, 98, 3, 2},
        {"top side band, lower end", 150, 103, 3, 2},
        {"bottom side band, upper end", 150, 177, 3, 6},
        {"bottom side band is open below", 150, 183, 0, 0},
        {"bottom side band, lower end", 150, 182, 3, 6},
        {"left side band is open on the left", 97, 140, 0, 0},
        {"left side band, left end", 98, 140, 2, 8},
        {"left side band, right end", 103, 140, 2, 8},
        {"right side band, left end", 197, 140, 2, 4},
        {"right side band is open on the right", 203, 140, 0, 0},
        {"right side band, right end", 202, 140, 2, 4},
        {"just inside the left band", 104, 140, 6, 0},
        {"just inside the right band", 196, 140, 6, 0},
        {"middle", 150, 140, 6, 0},
        {"left edge is a side, never inside", 100, 140, 2, 8},
        {"right edge is a side, never inside", 200, 140, 2, 4},
        {"top edge is a side, never inside", 150, 100, 3, 2},
        {"bottom edge is a side, never inside", 150, 180, 3, 6},
        {"far away", 260, 300, 0, 0},
        {"beside the rectangle, level with it", 250, 140, 0, 0},
    };
    for (const auto& c : cases) {
        CCorpRect sel = MakeSelection(Rect{100, 100, 200, 180});
        EXPECT_EQ(sel.HitTest(c.x, c.y, false), c.kind) << c.what;
        // The return value and the stored kind must agree, because the drag mode is later chosen
        // from the stored one.
        EXPECT_EQ(sel.m_nHitKind, c.kind) << c.what;
        EXPECT_EQ(sel.m_nHandleId, c.handle) << c.what;
    }
}

TEST(CorpRect, HitTestCornersWinOnANarrowRectangle) {
    // At 4 by 3 pixels the corner bands overlap. (102, 101) lies in the top-left band, x 97..102,
    // and in the bottom-right one, x 102..107, and the top-left corner is tested first.
    CCorpRect sel = MakeSelection(Rect{100, 100, 104, 103});
    EXPECT_EQ(sel.HitTest(102, 101, false), CCorpRect::kHitCornerNWSE);
    EXPECT_EQ(sel.m_nHandleId, CCorpRect::kHandleTopLeft);
    // The bottom-right band covers x 102..107; at y 101 that is the bottom
    // band too, which comes before the top-right one.
    EXPECT_EQ(sel.HitTest(103, 101, false), CCorpRect::kHitCornerNWSE);
    EXPECT_EQ(sel.m_nHandleId, CCorpRect::kHandleBottomRight);
}

TEST(CorpRect, HitTestSuppressedGivesNoneEverywhere) {
    const Point points[] = {{97, 97}, {150, 100}, {150, 140}, {200, 140}, {203, 183}, {0, 0}};
    for (const Point& pt : points) {
        CCorpRect sel = MakeSelection(Rect{100, 100, 200, 180});
        // The top side sets kind 3 and handle 2, so the zeros below show that a suppressed test
        // clears the old result instead of just returning 0.
        sel.HitTest(150, 100, false);  // leaves a side behind
        EXPECT_EQ(sel.HitTest(pt.x, pt.y, true), 0) << pt.x << "," << pt.y;
        EXPECT_EQ(sel.m_nHitKind, 0);
        EXPECT_EQ(sel.m_nHandleId, 0);
    }
}

struct TrackCase {
    Point in;
    Point out;
};

// Each axis is clamped on its own, and the right and bottom bounds are themselves allowed
// positions: (-5, 1000) becomes (20, 400). The clamped point goes both to the caller and to
// m_ptCurrent.
TEST(CorpRect, TrackClampsIntoTheBoundsAndRewritesTheCallersPoint) {
    const TrackCase cases[] = {
        {{100, 100}, {100, 100}},  // inside: unchanged
        {{20, 10}, {20, 10}},      // corners of the bounds are inside
        {{300, 400}, {300, 400}},   {{19, 100}, {20, 100}},   {{301, 100}, {300, 100}},
        {{100, 9}, {100, 10}},      {{100, 401}, {100, 400}}, {{-500, -500}, {20, 10}},
        {{1000, 1000}, {300, 400}}, {{-5, 1000}, {20, 400}},
    };
    for (const auto& c : cases) {
        CCorpRect sel(kBounds);
        Point pt = c.in;
        sel.Track(&pt);
        EXPECT_EQ(pt, c.out) << c.in.x << "," << c.in.y;
        EXPECT_EQ(sel.m_ptCurrent, c.out) << c.in.x << "," << c.in.y;
    }
}

// The anchor stays at (200, 200) for the whole drag, unlike in a move or a resize, where it
// follows the pointer. Each step sorts anchor and pointer into left, top, right and bottom. The
// last one clamps (1000, -50) to (300, 10) first, which gives {200, 10, 300, 200}.
TEST(CorpRect, MakeRectSpansFromTheAnchorWhicheverWayTheDragGoes) {
    CCorpRect sel(kBounds);
    sel.BeginDrag(Point{200, 200});
    EXPECT_EQ(sel.m_bDragging, 1);
    sel.m_nDragMode = CCorpRect::kDragNewRect;
    DragTo(sel, Point{250, 260});
    EXPECT_EQ(sel.m_rcRect, (Rect{200, 200, 250, 260}));
    DragTo(sel, Point{150, 120});  // back past the anchor: it stays where the drag began
    EXPECT_EQ(sel.m_rcRect, (Rect{150, 120, 200, 200}));
    EXPECT_EQ(sel.m_ptAnchor, (Point{200, 200}));
    DragTo(sel, Point{1000, -50});  // out of the pane: stops on the page's edge
    EXPECT_EQ(sel.m_rcRect, (Rect{200, 10, 300, 200}));
}

TEST(CorpRect, MakeRectKeepsTheSelectionOnThePageWhenTheDragBeganOffIt) {
    // The anchor is the first point moved to with the button held; a fast
    // move can take it off the page before the first movement message.
    CCorpRect sel(kBounds);
    // BeginDrag takes the point unclamped, so clamping the pointer alone is not enough. The span
    // {5, -40, 100, 100} has to be cut to the bounds as well.
    sel.BeginDrag(Point{5, -40});
    sel.m_nDragMode = CCorpRect::kDragNewRect;
    DragTo(sel, Point{100, 100});
    EXPECT_EQ(sel.m_rcRect, (Rect{20, 10, 100, 100}));
}

struct MoveCase {
    const char* what;
    Rect start;
    Point to;  // from the anchor (150, 150)
    Rect end;
};

// A step shifts the rectangle by pointer minus anchor, then pushes it back whole if it crossed a
// bound. From 150 to 290 is +140, which would put the right side at 340; it stops at 300 and the
// left side at 200, keeping the width of 100. The bottom bound is applied when the vertical step
// is zero or downward. With the bottom at 450, a step of (-10, 0) pulls it to 400, while a step up
// by 10 only brings it to 440.
TEST(CorpRect, MoveRectKeepsTheSizeAgainstEveryBound) {
    const MoveCase cases[] = {
        {"free move", {100, 100, 200, 180}, {160, 140}, {110, 90, 210, 170}},
        {"against the right bound", {100, 100, 200, 180}, {290, 150}, {200, 100, 300, 180}},
        {"against the left bound", {100, 100, 200, 180}, {20, 150}, {20, 100, 120, 180}},
        {"against the top bound", {100, 100, 200, 180}, {150, 10}, {100, 10, 200, 90}},
        {"against the bottom bound", {100, 100, 200, 180}, {150, 400}, {100, 320, 200, 400}},
        {"against a corner", {100, 100, 200, 180}, {20, 400}, {20, 320, 120, 400}},
        {"beyond the right bound, pulled back by a move right",
         {250, 100, 320, 180},
         {151, 150},
         {230, 100, 300, 180}},
        {"beyond the bottom bound, pulled back even by a move across",
         {100, 350, 200, 450},
         {140, 150},
         {90, 300, 190, 400}},
        {"beyond the bottom bound, moving up is a plain move",
         {100, 350, 200, 450},
         {150, 140},
         {100, 340, 200, 440}},
    };
    for (const auto& c : cases) {
        CCorpRect sel = MakeSelection(c.start);
        sel.m_nDragMode = CCorpRect::kDragMove;
        sel.BeginDrag(Point{150, 150});
        DragTo(sel, c.to);
        EXPECT_EQ(sel.m_rcRect, c.end) << c.what;
        // The anchor advances to the pointer even when a bound cut the move short. All targets in
        // the table lie inside the bounds, so the clamped pointer equals c.to.
        EXPECT_EQ(sel.m_ptAnchor, c.to) << c.what;
    }
}

TEST(CorpRect, MoveRectStepsAccumulate) {
    CCorpRect sel = MakeSelection(Rect{100, 100, 200, 180});
    sel.m_nDragMode = CCorpRect::kDragMove;
    sel.BeginDrag(Point{150, 150});
    DragTo(sel, Point{160, 150});
    DragTo(sel, Point{170, 155});
    // The pointer is clamped to 300, a step of +130 from 170. The right side could go only from
    // 220 to 300, but the anchor still becomes 300.
    DragTo(sel, Point{1000, 155});  // stops with R on the bound
    EXPECT_EQ(sel.m_rcRect, (Rect{200, 105, 300, 185}));
    // From 300 to 290 is a step of -10, so the rectangle follows at once. The pointer does not
    // first have to make up the distance lost at the bound.
    DragTo(sel, Point{290, 155});  // and comes back by the pointer's own step
    EXPECT_EQ(sel.m_rcRect, (Rect{190, 105, 290, 185}));
}

struct ResizeCase {
    const char* what;
    int32_t handle;
    Rect start;
    Point from, to;
    Rect end;
};

// The step is added to the grabbed side, or to both sides of a corner, and the part along a side
// is ignored. Crossing is checked per axis: the top at 100 moved by +150 would be 250, below the
// bottom at 180, so it becomes 179. Only a real crossing is corrected, so a side dropped exactly
// on the opposite one leaves a rectangle of zero width or height. The bounds apply to sides that
// were not grabbed too: dragging the right side also cuts a bottom of 450 to 400.
TEST(CorpRect, ResizeRectMovesTheGrabbedSideWithTheCrossingRules) {
    const Rect r{100, 100, 200, 180};
    const ResizeCase cases[] = {
        {"top-left", 1, r, {100, 100}, {90, 110}, {90, 110, 200, 180}},
        {"top", 2, r, {150, 100}, {150, 90}, {100, 90, 200, 180}},
        {"top-right", 3, r, {200, 100}, {220, 95}, {100, 95, 220, 180}},
        {"right", 4, r, {200, 140}, {210, 130}, {100, 100, 210, 180}},
        {"bottom-right", 5, r, {200, 180}, {190, 200}, {100, 100, 190, 200}},
        {"bottom", 6, r, {150, 180}, {170, 190}, {100, 100, 200, 190}},
        {"bottom-left", 7, r, {100, 180}, {110, 170}, {110, 100, 200, 170}},
        {"left", 8, r, {100, 140}, {80, 130}, {80, 100, 200, 180}},
        // A side dragged past the opposite one stops a pixel short of it.
        {"top below the bottom", 2, r, {150, 100}, {150, 250}, {100, 179, 200, 180}},
        {"bottom above the top", 6, r, {150, 180}, {150, 50}, {100, 100, 200, 101}},
        {"right left of the left", 4, r, {200, 140}, {50, 140}, {100, 100, 101, 180}},
        {"left right of the right", 8, r, {100, 140}, {250, 140}, {199, 100, 200, 180}},
        {"top-left past both", 1, r, {100, 100}, {260, 300}, {199, 179, 200, 180}},
        {"top-right past both", 3, r, {200, 100}, {40, 300}, {100, 179, 101, 180}},
        {"bottom-right past both", 5, r, {200, 180}, {40, 20}, {100, 100, 101, 101}},
        {"bottom-left past both", 7, r, {100, 180}, {260, 20}, {199, 100, 200, 101}},
        // Dragged exactly onto the opposite side it stays there.
        {"top onto the bottom", 2, r, {150, 100}, {150, 180}, {100, 180, 200, 180}},
        {"right onto the left", 4, r, {200, 140}, {100, 140}, {100, 100, 100, 180}},
        // A full-page selection shrinks from its left and top sides too.
        {"left side of a full page", 8, kBounds, {20, 200}, {40, 200}, {40, 10, 300, 400}},
        {"top side of a full page", 2, kBounds, {100, 10}, {100, 30}, {20, 30, 300, 400}},
        // A rectangle beyond a bound is clamped onto it.
        {"taller than the page", 4, {100, 100, 200, 450}, {200, 140}, {210, 140}, {100, 100, 210, 400}},
    };
    for (const auto& c : cases) {
        CCorpRect sel = MakeSelection(c.start);
        sel.m_nDragMode = CCorpRect::kDragResize;
        sel.m_nHandleId = c.handle;
        // BeginDrag leaves mode and handle as they were set, so they may be filled in before it.
        sel.BeginDrag(c.from);
        DragTo(sel, c.to);
        EXPECT_EQ(sel.m_rcRect, c.end) << c.what;
        // This holds for the crossing cases as well: the anchor is where the pointer is, not where
        // the side stopped.
        EXPECT_EQ(sel.m_ptAnchor, c.to) << c.what;
    }
}

// The pointer is tracked before the handle is looked at, so m_ptCurrent moves on while the
// rectangle and the anchor stay.
TEST(CorpRect, ResizeRectWithoutAHandleChangesNothingNotEvenTheAnchor) {
    CCorpRect sel = MakeSelection(Rect{100, 100, 200, 180});
    sel.m_nDragMode = CCorpRect::kDragResize;
    sel.m_nHandleId = CCorpRect::kHandleNone;
    sel.BeginDrag(Point{150, 150});
    DragTo(sel, Point{170, 120});
    EXPECT_EQ(sel.m_rcRect, (Rect{100, 100, 200, 180}));
    EXPECT_EQ(sel.m_ptAnchor, (Point{150, 150}));
    EXPECT_EQ(sel.m_ptCurrent, (Point{170, 120}));
}

TEST(CorpRect, ADragAsThePaneRunsIt) {
    // Hit-test on the move before the press picks the drag mode at the first move.
    CCorpRect sel = MakeSelection(Rect{100, 100, 200, 180});
    // Lands on the right side, which stores kind 2 and handle 4; the resize below needs both.
    sel.HitTest(200, 140, false);
    sel.m_nDragMode = CCorpRect::DragModeForHitKind(sel.m_nHitKind);
    EXPECT_EQ(sel.m_nDragMode, CCorpRect::kDragResize);
    // The press is a pixel off the side, and that offset is kept because only differences count:
    // +30 takes the right side to 230, then +20 to 250, with the pointer at 251. The vertical
    // change of 9 has no effect on this handle.
    sel.BeginDrag(Point{201, 141});
    DragTo(sel, Point{231, 141});
    DragTo(sel, Point{251, 150});
    Point release{400, 150};
    // The right side stays at 250 although the point is clamped to 300. Only DragStep changes the
    // rectangle; Track just moves the current point.
    sel.Track(&release);  // the release tracks the point but recomputes nothing
    sel.m_bDragging = 0;
    EXPECT_EQ(sel.m_rcRect, (Rect{100, 100, 250, 180}));
    EXPECT_EQ(release, (Point{300, 150}));

    // A drag that starts on nothing draws a new rectangle, one that starts inside moves the old
    // one, and sides and corners both resize.
    EXPECT_EQ(CCorpRect::DragModeForHitKind(CCorpRect::kHitNone), CCorpRect::kDragNewRect);
    EXPECT_EQ(CCorpRect::DragModeForHitKind(CCorpRect::kHitInside), CCorpRect::kDragMove);
    for (int32_t kind : {2, 3, 4, 5})
        EXPECT_EQ(CCorpRect::DragModeForHitKind(kind), CCorpRect::kDragResize) << kind;
}

// The odd width and height leave a half to drop: 10 + 21 / 2 is 20 and 20 + 25 / 2 is 32.
TEST(CorpRect, HandlePointsRunClockwiseWithTruncatedMidpoints) {
    CCorpRect sel = MakeSelection(Rect{10, 20, 31, 45});
    sel.UpdateHandles();
    const Point expected[8] = {{10, 20}, {20, 20}, {31, 20}, {31, 32},
                               {31, 45}, {20, 45}, {10, 45}, {10, 32}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sel.m_handles[i].x, expected[i].x) << i;
        EXPECT_EQ(sel.m_handles[i].y, expected[i].y) << i;
        EXPECT_EQ(sel.m_handles[i].id, i + 1);
    }
    // Truncation toward zero, not flooring, for a rectangle given inside out.
    sel.m_rcRect = Rect{10, 0, 5, -5};
    // The middle is the first side plus half the difference: 10 + (-5) / 2 is 10 - 2 = 8, where
    // halving the sum 15 would give 7. For y, 0 + (-5) / 2 gives -2; flooring would give -3.
    sel.UpdateHandles();
    EXPECT_EQ(sel.m_handles[1].x, 8);
    EXPECT_EQ(sel.m_handles[7].y, -2);
}

// Coordinates at int32's ends: a selection set from outside, or a drag whose
// anchor (never clamped) lies far off, must give the same geometry as near
// the origin, with nothing overflowing on the way.
TEST(CorpRectExtremes, HitTestAtTheEndsOfTheRange) {
    // The bands reach up to three pixels past an edge, so INT32_MAX + 3 and INT32_MIN - 3 come up
    // here, and neither fits in int32.
    const struct {
        const char* what;
        Rect rc;
        Point pt;
        int32_t kind;
        int32_t handle;
    } cases[] = {
        {"bottom-right corner at the top end",
         {INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX},
         {INT32_MAX, INT32_MAX},
         CCorpRect::kHitCornerNWSE,
         CCorpRect::kHandleBottomRight},
        {"top-left corner at the bottom end",
         {INT32_MIN, INT32_MIN, INT32_MIN + 10, INT32_MIN + 10},
         {INT32_MIN, INT32_MIN},
         CCorpRect::kHitCornerNWSE,
         CCorpRect::kHandleTopLeft},
        {"inside a rectangle of the whole range",
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         {0, 0},
         CCorpRect::kHitInside,
         CCorpRect::kHandleNone},
        {"left side of the whole range",
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         {INT32_MIN + 2, 0},
         CCorpRect::kHitSideWE,
         CCorpRect::kHandleLeft},
    };
    for (const auto& c : cases) {
        CCorpRect sel = MakeSelection(c.rc);
        EXPECT_EQ(sel.HitTest(c.pt.x, c.pt.y, false), c.kind) << c.what;
        EXPECT_EQ(sel.m_nHandleId, c.handle) << c.what;
    }
}

TEST(CorpRectExtremes, ADragFromAFarAnchorStopsOnTheBounds) {
    // From here to the pointer at 150 is 2147483793, more than INT32_MAX. A difference taken in 32
    // bits would overflow, and the rectangle could go the wrong way.
    const Point far{INT32_MIN + 5, INT32_MIN + 5};
    const struct {
        const char* what;
        int32_t mode;
        int32_t handle;
        Point anchor;
        // The distance is huge, so the limits alone decide the result. A move keeps the 20 by 20
        // size in a corner of the bounds, the right side stops at 300, and a left or top side that
        // crosses stops at 119, a pixel short of 120.
        Rect end;
    } cases[] = {
        {"move, anchor far up-left", CCorpRect::kDragMove, CCorpRect::kHandleNone, far, {280, 380, 300, 400}},
        {"move, anchor far down-right",
         CCorpRect::kDragMove,
         CCorpRect::kHandleNone,
         {INT32_MAX, INT32_MAX},
         {20, 10, 40, 30}},
        {"resize right side", CCorpRect::kDragResize, CCorpRect::kHandleRight, far, {100, 100, 300, 120}},
        {"resize top-left corner",
         CCorpRect::kDragResize,
         CCorpRect::kHandleTopLeft,
         far,
         {119, 119, 120, 120}},
        {"resize left side past the right",
         CCorpRect::kDragResize,
         CCorpRect::kHandleLeft,
         far,
         {119, 100, 120, 120}},
    };
    for (const auto& c : cases) {
        CCorpRect sel = MakeSelection(Rect{100, 100, 120, 120});
        sel.m_nDragMode = c.mode;
        sel.m_nHandleId = c.handle;
        sel.BeginDrag(c.anchor);
        DragTo(sel, Point{150, 150});
        EXPECT_EQ(sel.m_rcRect, c.end) << c.what;
    }
}

TEST(CorpRectExtremes, HandlesOfARectangleWiderThanInt32Holds) {
    // The width is 4000000000, beyond int32, yet both middles are exactly 0. The difference has to
    // be taken in a wider type before it is halved.
    CCorpRect sel = MakeSelection(Rect{-2000000000, -2000000001, 2000000000, 2000000001});
    sel.UpdateHandles();
    EXPECT_EQ(sel.m_handles[1].x, 0);  // top middle
    EXPECT_EQ(sel.m_handles[3].y, 0);  // right middle
    EXPECT_EQ(sel.m_handles[4].x, 2000000000);
    EXPECT_EQ(sel.m_handles[4].y, 2000000001);
}

}  // namespace

// The keyboard's step: a move stops on a bound with the size kept; a resize
// keeps the right and bottom sides inside the bounds and a pixel beyond the
// left and top ones; neither touches what the next mouse drag starts from.
TEST(CorpRectNudge, MovesAndResizesInsideTheBounds) {
    struct Case {
        const char* what;
        int32_t dx, dy;
        bool bResize;
        nortw::Rect expected;
    };
    // The start is 40 by 30 at (20, 30). A resize moves only the right and bottom sides: +41 would
    // give 101 and is held at 100, +50 would give 110 and is held at 80. At -40 the right side
    // would meet the left one at 20 and is kept at 21, whereas a mouse resize accepts that zero
    // width.
    const Case cases[] = {
        {"move inside", 5, -3, false, {25, 27, 65, 57}},
        {"move onto the right bound", 40, 0, false, {60, 30, 100, 60}},
        {"move past the right bound stops on it", 41, 0, false, {60, 30, 100, 60}},
        {"move past the top bound stops on it", 0, -50, false, {20, 10, 60, 40}},
        {"resize to the right bound", 40, 0, true, {20, 30, 100, 60}},
        {"resize past it stops there", 41, 50, true, {20, 30, 100, 80}},
        {"shrink to one pixel", -39, -29, true, {20, 30, 21, 31}},
        {"shrink past the left side keeps one pixel", -40, -30, true, {20, 30, 21, 31}},
    };
    for (const Case& c : cases) {
        // m_bExists is still 0 here, as the constructor left it; Nudge works on m_rcRect all the
        // same.
        CCorpRect sel(nortw::Rect{10, 10, 100, 80});
        sel.m_rcRect = nortw::Rect{20, 30, 60, 60};
        // Odd values that no step would produce, so a Nudge that wrote to the drag state would be
        // noticed. The top-left handle is set as well, yet a resize must still move the right and
        // bottom sides.
        sel.m_ptAnchor = nortw::Point{1, 2};
        sel.m_ptCurrent = nortw::Point{3, 4};
        sel.m_nHandleId = CCorpRect::kHandleTopLeft;
        sel.Nudge(c.dx, c.dy, c.bResize);
        EXPECT_EQ(sel.m_rcRect, c.expected) << c.what;
        EXPECT_EQ(sel.m_ptAnchor, (nortw::Point{1, 2})) << c.what;
        EXPECT_EQ(sel.m_ptCurrent, (nortw::Point{3, 4})) << c.what;
        EXPECT_EQ(sel.m_nHandleId, CCorpRect::kHandleTopLeft) << c.what;
    }
}
