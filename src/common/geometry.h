// Plain points and rectangles in pixels. Same field order and sizes as the
// platform's POINT and RECT, so Win32 code converts them field by field.
#pragma once

#include <stdint.h>

namespace nortw {

struct Point {
    int32_t x;
    int32_t y;
};

inline bool operator==(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const Point& a, const Point& b) {
    return !(a == b);
}

// Right and bottom are exclusive where a rectangle stands for pixels.
struct Rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    // No pixels: zero or negative width or height.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Edges inclusive on all four sides, as the selection's bounds are used.
    bool ContainsInclusive(Point pt) const {
        return left <= pt.x && pt.x <= right && top <= pt.y && pt.y <= bottom;
    }
    Rect Inflated(int32_t d) const { return Rect{left - d, top - d, right + d, bottom + d}; }
};

// A coordinate computed in 64 bits, brought back into int32's range: sums
// and differences of any two coordinates then never overflow.
inline int32_t SaturateToInt32(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator!=(const Rect& a, const Rect& b) {
    return !(a == b);
}

// Pixels common to both; empty (possibly with right < left) when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// The top left corner of a window of cx by cy centred over rcOver.
inline Point CentredOver(const Rect& rcOver, int32_t cx, int32_t cy) {
    return Point{SaturateToInt32(int64_t{rcOver.left} + (int64_t{rcOver.right} - rcOver.left - cx) / 2),
                 SaturateToInt32(int64_t{rcOver.top} + (int64_t{rcOver.bottom} - rcOver.top - cy) / 2)};
}

// pt moved no further than needed for a window of cx by cy at it to lie
// inside rcArea (a monitor's work area); one larger than the area keeps its
// top left corner, and with it its caption, on the area.
inline Point KeptInside(const Rect& rcArea, Point pt, int32_t cx, int32_t cy) {
    int64_t x = pt.x, y = pt.y;
    if (x + cx > rcArea.right) x = int64_t{rcArea.right} - cx;
    if (y + cy > rcArea.bottom) y = int64_t{rcArea.bottom} - cy;
    if (x < rcArea.left) x = rcArea.left;
    if (y < rcArea.top) y = rcArea.top;
    return Point{SaturateToInt32(x), SaturateToInt32(y)};
}

static_assert(sizeof(Point) == 8, "Point must match POINT");
static_assert(sizeof(Rect) == 16, "Rect must match RECT");

}  // namespace nortw
