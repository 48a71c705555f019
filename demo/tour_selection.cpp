#include "tour_selection.h"

#include <math.h>
#include <stdio.h>

namespace demo {
namespace {

// The cursor the pane shows at a client point when the mouse rests there,
// asked as the system asks it.
HCURSOR CursorAt(HWND hPane, POINT pt) {
    SendMessageA(hPane, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    SendMessageA(hPane, WM_SETCURSOR, reinterpret_cast<WPARAM>(hPane), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
}

// The middle of the region round a corner where the diagonal sizing cursor
// shows, searched from the pane's corner (dx, dy: the direction inwards).
bool FindCorner(HWND hPane, const RECT& rcClient, int dx, int dy, POINT* pCorner) {
    const HCURSOR hDiagonal = LoadCursorA(nullptr, IDC_SIZENWSE);
    const int w = rcClient.right, h = rcClient.bottom;
    const int x0 = dx > 0 ? 0 : w - 1, y0 = dy > 0 ? 0 : h - 1;
    for (int j = 0; j < h / 2; ++j) {
        for (int i = 0; i < w / 2; ++i) {
            POINT pt{x0 + dx * i, y0 + dy * j};
            if (CursorAt(hPane, pt) != hDiagonal) continue;
            // The region's extent inwards from its first point on either axis.
            int nAcross = 0, nDown = 0;
            while (nAcross < 64 && CursorAt(hPane, POINT{pt.x + dx * (nAcross + 1), pt.y}) == hDiagonal) ++nAcross;
            while (nDown < 64 && CursorAt(hPane, POINT{pt.x, pt.y + dy * (nDown + 1)}) == hDiagonal) ++nDown;
            // Back from the first row found to the region's edge on the other axis.
            int nBack = 0;
            while (nBack < 64 && CursorAt(hPane, POINT{pt.x - dx * (nBack + 1), pt.y + dy * (nDown / 2)}) == hDiagonal)
                ++nBack;
            pCorner->x = pt.x + dx * (nAcross - nBack) / 2;
            pCorner->y = pt.y + dy * nDown / 2;
            return true;
        }
    }
    return false;
}

// A press at one client point, the cursor moved as a hand moves it, the
// release at the other; the mouse rests at the press first, so the pane
// knows what is under it.
void DragInPane(HWND hPane, POINT from, POINT to) {
    auto send = [hPane](UINT msg, WPARAM keys, POINT pt) {
        POINT screen = pt;
        ClientToScreen(hPane, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageA(hPane, msg, keys, MAKELPARAM(pt.x, pt.y));
    };
    send(WM_MOUSEMOVE, 0, from);
    send(WM_LBUTTONDOWN, MK_LBUTTON, from);
    // The pane anchors the drag at the first point moved to: that is the
    // press point itself, as with a hand that moves off it.
    for (int i = 0; i <= 12; ++i) {
        const double t = i / 12.0;
        send(WM_MOUSEMOVE, MK_LBUTTON,
             POINT{from.x + static_cast<LONG>(lround((to.x - from.x) * t)),
                   from.y + static_cast<LONG>(lround((to.y - from.y) * t))});
    }
    send(WM_LBUTTONUP, 0, to);
}

}  // namespace

bool FindFrameCorners(HWND hPane, POINT* pTopLeft, POINT* pBottomRight) {
    RECT rc;
    if (!hPane || !GetClientRect(hPane, &rc)) return false;
    return FindCorner(hPane, rc, 1, 1, pTopLeft) && FindCorner(hPane, rc, -1, -1, pBottomRight);
}

bool DragSelection(HWND hPane, const BedFractions& asked, RECT* pWhole, std::string* pWhy) {
    POINT tl, br;
    if (!FindFrameCorners(hPane, &tl, &br)) {
        *pWhy = "the frame's corners were not found in the preview pane";
        return false;
    }
    *pWhole = RECT{tl.x, tl.y, br.x, br.y};
    auto at = [&](double fx, double fy) {
        return POINT{tl.x + static_cast<LONG>(lround((br.x - tl.x) * fx)),
                     tl.y + static_cast<LONG>(lround((br.y - tl.y) * fy))};
    };
    const POINT wantTL = at(asked.fLeft, asked.fTop), wantBR = at(asked.fRight, asked.fBottom);
    DragInPane(hPane, tl, wantTL);
    DragInPane(hPane, br, wantBR);
    POINT gotTL, gotBR;
    // Within the handle's own size of where it was dragged to.
    const int nSlack = 3;
    if (!FindFrameCorners(hPane, &gotTL, &gotBR) || labs(gotTL.x - wantTL.x) > nSlack ||
        labs(gotTL.y - wantTL.y) > nSlack || labs(gotBR.x - wantBR.x) > nSlack || labs(gotBR.y - wantBR.y) > nSlack) {
        char line[200];
        snprintf(line, sizeof line, "the frame is not where it was dragged to (%ld,%ld-%ld,%ld in the pane, not %ld,%ld-%ld,%ld)",
                 gotTL.x, gotTL.y, gotBR.x, gotBR.y, wantTL.x, wantTL.y, wantBR.x, wantBR.y);
        *pWhy = line;
        return false;
    }
    return true;
}

bool ScanMatchesSelection(const BedFractions& asked, const RECT& rcWhole, const ScanRequest& r, std::string* pWhy) {
    const double fPaneW = (rcWhole.right - rcWhole.left) * (asked.fRight - asked.fLeft);
    const double fPaneH = (rcWhole.bottom - rcWhole.top) * (asked.fBottom - asked.fTop);
    const int nW = r.nRight - r.nLeft, nH = r.nBottom - r.nTop;
    bool bMatches = fPaneW > 0 && fPaneH > 0 && nW > 0 && nH > 0;
    if (bMatches) {
        // Three pixels of the pane, in proportion to the selection there.
        const double fSlackX = 3.0 / fPaneW, fSlackY = 3.0 / fPaneH;
        const double fWantLeft = asked.fLeft / (asked.fRight - asked.fLeft);
        const double fWantTop = asked.fTop / (asked.fBottom - asked.fTop);
        const double fWantAspect = fPaneW / fPaneH;
        bMatches = fabs(static_cast<double>(r.nLeft) / nW - fWantLeft) <= fSlackX * (1.0 + fWantLeft) &&
                   fabs(static_cast<double>(r.nTop) / nH - fWantTop) <= fSlackY * (1.0 + fWantTop) &&
                   fabs(static_cast<double>(nW) / nH - fWantAspect) <= fWantAspect * (fSlackX + fSlackY);
    }
    if (!bMatches) {
        char line[240];
        snprintf(line, sizeof line,
                 "the scanned area %d,%d,%d,%d is not the selection asked for (%.2f,%.2f-%.2f,%.2f of the frame)",
                 r.nLeft, r.nTop, r.nRight, r.nBottom, asked.fLeft, asked.fTop, asked.fRight, asked.fBottom);
        *pWhy = line;
    }
    return bMatches;
}

}  // namespace demo
