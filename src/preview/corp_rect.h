// The selection rectangle of the preview pane: geometry, hit-testing, the
// three kinds of drag and the pixels its frame inverts. It handles no
// messages; the pane decides when each operation runs and sets m_bExists,
// m_nDragMode and clears m_bDragging itself.
#pragma once

#include <stdint.h>

#include "common/geometry.h"
#include "preview/frame_pixels.h"

class CCorpRect {
public:
    // Hit kinds; the pane shows a cursor for each.
    enum HitKind : int32_t {
        kHitNone = 0,        // arrow
        kHitSideWE = 2,      // left or right side: west-east sizing
        kHitSideNS = 3,      // top or bottom side: north-south sizing
        kHitCornerNESW = 4,  // top-right or bottom-left corner
        kHitCornerNWSE = 5,  // top-left or bottom-right corner
        kHitInside = 6,      // four-way move
    };

    enum DragMode : int32_t {
        kDragNone = 0,
        kDragNewRect = 1,
        kDragResize = 2,
        kDragMove = 3,
    };

    // Handle ids run clockwise from the top-left corner; 0 is none or inside.
    enum HandleId : int32_t {
        kHandleNone = 0,
        kHandleTopLeft = 1,
        kHandleTop = 2,
        kHandleTopRight = 3,
        kHandleRight = 4,
        kHandleBottomRight = 5,
        kHandleBottom = 6,
        kHandleBottomLeft = 7,
        kHandleLeft = 8,
    };

    struct Handle {
        int32_t x;
        int32_t y;
        int32_t id;
    };

    // The drag that a press starts, from the hit kind under the pointer.
    static int32_t DragModeForHitKind(int32_t nHitKind) {
        if (nHitKind == kHitNone) return kDragNewRect;
        if (nHitKind == kHitInside) return kDragMove;
        return kDragResize;
    }

    explicit CCorpRect(const nortw::Rect& rcBounds = nortw::Rect{0, 0, 0, 0});
    virtual ~CCorpRect();

    // New bounds; the selection, the frame on screen and the handle points
    // are forgotten. Hit kind, drag mode, handle id and both points stay.
    void Reset(const nortw::Rect& rcBounds);

    // Classifies (x, y) against the frame; sets and returns the hit kind and
    // sets the handle id. Suppressed: none, wherever the point is.
    int32_t HitTest(int32_t x, int32_t y, bool bSuppress);

    void BeginDrag(nortw::Point pt);

    // Clamps *pPoint into the bounds (rewriting the caller's point when it was
    // outside) and stores it as the current point.
    void Track(nortw::Point* pPoint);

    // The three kinds of drag, each from the anchor to the current point.
    void MakeRect();
    void MoveRect();
    void ResizeRect();
    // One step of a drag: Track, then the drag mode's operation.
    void DragStep(nortw::Point* pPoint);

    // The keyboard's step: moves the selection by (dx, dy), stopping on the
    // bounds with its size kept, or with bResize moves its right and bottom
    // sides, which stay inside the bounds and at least a pixel beyond the
    // left and top sides. Points, hit kind and handle id stay as they are, so
    // the next mouse drag starts as it would have.
    void Nudge(int32_t dx, int32_t dy, bool bResize);

    // Appends to *pOps what the frame inverts: the outline in pattern A and
    // the eight handles. With bErasePrevious the previous frame's outline and
    // handles are taken away in the same list. The previous frame becomes the
    // rectangle.
    void DrawFrame(nortw::InvertList* pOps, bool bErasePrevious);

    // Appends each rectangle of the outline once with pattern A and right
    // after it with B: every outline pixel inverts, so the dashes march.
    // Handles stay.
    void MarchFrame(nortw::InvertList* pOps) const;

    // Recomputes the handle points from the rectangle (DrawFrame does this).
    void UpdateHandles();

    nortw::Rect m_rcPrevFrame;  // the outline on the screen, as last drawn
    nortw::Rect m_rcRect;       // the selection in pane pixels
    int32_t m_bExists;
    int32_t m_bDragging;
    nortw::Point m_ptCurrent;  // the last point given to Track
    nortw::Point m_ptAnchor;   // the drag's reference point
    int32_t m_nHitKind;
    int32_t m_nDragMode;
    int32_t m_nHandleId;
    Handle m_handles[8];
    nortw::Rect m_rcBounds;  // the page area
    // Half the side of a handle's block, at the pane's DPI (4 at 96 dpi).
    int32_t m_nHandleHalf = nortw::kHandleHalf;

private:
    void ClampRectToBounds();
};
