// The preview pane on an edit control of a test window, driven with the
// mouse messages a user's actions produce and read back pixel by pixel.
//
// Paint messages are delivered with UpdateWindow only, never by a message
// loop, so the marching timer cannot fire between two pictures; where a test
// needs messages handled it pumps explicitly.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <stdint.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/help_popup.h"
#include "harness/counts.h"
#include "harness/robot.h"
#include "preview/corp_rect.h"
#include "preview/frame_gdi.h"
#include "preview/frame_pixels.h"
#include "preview/prev_box_wnd.h"
#include "resources/ids_preview.h"
#include "sim/preview.h"
#include "win/strings.h"

namespace {

using nortw::InvertList;
using nortw::Rect;

// The pane's size in the local dialog at 96 dpi with its 8-point font.
constexpr int kPaneWidth = 280;
constexpr int kPaneHeight = 396;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// Records the pane's calls into its owner.
struct OwnerRecorder {
    int nCustomPaperCalls = 0;
    void SelectCustomPaperSize() { ++nCustomPaperCalls; }
};

// A client area read back from the screen, 0x00RRGGBB per pixel.
struct Picture {
    int nWidth = 0, nHeight = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * nWidth + x] & nortw::kInvertMask; }
    nortw::PixelBuffer Buffer() { return nortw::PixelBuffer{nWidth, nHeight, nWidth, px.data()}; }
    void Mask() {
        for (uint32_t& p : px) p &= nortw::kInvertMask;
    }
};

Picture Snapshot(HWND hWnd) {
    RECT rc;
    GetClientRect(hWnd, &rc);
    Picture pic;
    pic.nWidth = rc.right;
    pic.nHeight = rc.bottom;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = pic.nWidth;
    bi.bmiHeader.biHeight = -pic.nHeight;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hDib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    HDC hMem = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hMem, hDib);
    HDC hWndDC = GetDC(hWnd);
    BitBlt(hMem, 0, 0, pic.nWidth, pic.nHeight, hWndDC, 0, 0, SRCCOPY);
    ReleaseDC(hWnd, hWndDC);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(pBits);
    pic.px.assign(p, p + static_cast<size_t>(pic.nWidth) * pic.nHeight);
    pic.Mask();
    SelectObject(hMem, hOld);
    DeleteDC(hMem);
    DeleteObject(hDib);
    return pic;
}

// Number of pixels that differ, and the first of them for the message.
struct Difference {
    int nCount = 0;
    int x = -1, y = -1;
};
Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    for (int y = 0; y < a.nHeight; ++y)
        for (int x = 0; x < a.nWidth; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                if (d.nCount++ == 0) d.x = x, d.y = y;
            }
    return d;
}

::testing::AssertionResult SamePicture(const Picture& a, const Picture& b) {
    if (a.nWidth != b.nWidth || a.nHeight != b.nHeight)
        return ::testing::AssertionFailure() << "sizes differ";
    const Difference d = Compare(a, b);
    if (d.nCount == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << d.nCount << " pixels differ, the first at (" << d.x << ", " << d.y << "): " << std::hex
           << a.At(d.x, d.y) << " against " << b.At(d.x, d.y);
}

// What a full repaint inverts for the selection as it stands.
InvertList FullFrameOps(const CCorpRect& sel) {
    CCorpRect copy = sel;
    InvertList ops;
    copy.DrawFrame(&ops, false);
    return ops;
}

LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

bool ChannelsNear(uint32_t a, uint32_t b, int nTolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        if (ca - cb > nTolerance || cb - ca > nTolerance) return false;
    }
    return true;
}

// A picture of four flat quadrants, in a layout the host could deliver: a
// header with its colour table followed by bottom-up rows.
class QuadrantImage {
public:
    // nBits 24: the colours as given; 8 and 1: indices into a table of
    // nTable entries (quadrant i uses index i, or i % 2 for one bit).
    QuadrantImage(LONG nWidth, LONG nHeight, WORD nBits, const uint32_t* pColors, DWORD nTable)
        : m_nBits(nBits) {
        m_info.assign(sizeof(BITMAPINFOHEADER) + nTable * 4, 0);
        auto* h = Header();
        h->biSize = sizeof(BITMAPINFOHEADER);
        h->biWidth = nWidth;
        h->biHeight = nHeight;
        h->biPlanes = 1;
        h->biBitCount = nBits;
        h->biClrUsed = nTable;
        for (DWORD i = 0; i < nTable; ++i) {
            const uint32_t c = pColors[i % 4];
            m_info[sizeof(BITMAPINFOHEADER) + i * 4 + 0] = c & 0xFF;
            m_info[sizeof(BITMAPINFOHEADER) + i * 4 + 1] = (c >> 8) & 0xFF;
            m_info[sizeof(BITMAPINFOHEADER) + i * 4 + 2] = (c >> 16) & 0xFF;
            m_info[sizeof(BITMAPINFOHEADER) + i * 4 + 3] = 0x7F;  // must not matter
        }
        const size_t nStride = (static_cast<size_t>(nWidth) * nBits + 31) / 32 * 4;
        m_bits.assign(nStride * nHeight, 0);
        for (LONG y = 0; y < nHeight; ++y) {
            BYTE* row = m_bits.data() + nStride * (nHeight - 1 - y);
            for (LONG x = 0; x < nWidth; ++x) {
                const int q = (y >= nHeight / 2 ? 2 : 0) + (x >= nWidth / 2 ? 1 : 0);
                if (nBits == 24) {
                    row[x * 3 + 0] = pColors[q] & 0xFF;
                    row[x * 3 + 1] = (pColors[q] >> 8) & 0xFF;
                    row[x * 3 + 2] = (pColors[q] >> 16) & 0xFF;
                } else if (nBits == 8) {
                    row[x] = static_cast<BYTE>(q);
                } else if (q % 2) {
                    row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
                }
            }
        }
        m_image.pHeader = Header();
        m_image.nWidth = nWidth;
        m_image.nHeight = nHeight;
        m_image.nBitsPerPixel = nBits;
        m_image.pBits = m_bits.data();
    }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(m_info.data()); }
    PreviewImage* get() { return &m_image; }

private:
    WORD m_nBits;
    std::vector<BYTE> m_info;
    std::vector<BYTE> m_bits;
    PreviewImage m_image = {};
};

const uint32_t kQuadrantColors[4] = {0xC02020, 0x20A040, 0x2040C0, 0xE0C020};

// The inversions on a device context are exactly the plain pixel sets, and
// the same list twice restores the picture.
TEST(FrameOnDC, InvertsThePlainPixelSetsAndTwiceRestores) {
    const int w = 120, h = 90;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hDib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    ASSERT_NE(hDib, nullptr);
    HDC hDC = CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hDib);
    auto* px = static_cast<uint32_t*>(pBits);
    for (int i = 0; i < w * h; ++i) px[i] = (i * 2654435761u) & 0xFFFFFF;  // a busy picture
    const std::vector<uint32_t> original(px, px + w * h);

    // A frame being dragged: old and new outline, sixteen handles, some of
    // them beyond the clip; then a march with both patterns.
    CCorpRect sel(Rect{0, 0, w, h});
    sel.m_rcRect = Rect{10, 12, 70, 50};
    InvertList ops;
    sel.DrawFrame(&ops, false);
    sel.m_rcRect = Rect{3, 20, 110, 85};
    sel.DrawFrame(&ops, true);
    sel.MarchFrame(&ops);
    const Rect clip{2, 4, w - 6, h - 2};

    nortw::InvertOnDC(hDC, ops, clip);
    GdiFlush();
    std::vector<uint32_t> model = original;
    nortw::ApplyInverts(nortw::PixelBuffer{w, h, w, model.data()}, ops, nortw::Point{0, 0}, &clip);
    int nDiffer = 0;
    for (int i = 0; i < w * h; ++i)
        nDiffer += (px[i] & nortw::kInvertMask) != (model[i] & nortw::kInvertMask);
    EXPECT_EQ(nDiffer, 0) << "the context's inversions differ from the pixel sets";

    nortw::InvertOnDC(hDC, ops, clip);
    GdiFlush();
    nDiffer = 0;
    for (int i = 0; i < w * h; ++i)
        nDiffer += (px[i] & nortw::kInvertMask) != (original[i] & nortw::kInvertMask);
    EXPECT_EQ(nDiffer, 0) << "twice did not restore the picture";

    SelectObject(hDC, hOld);
    DeleteDC(hDC);
    DeleteObject(hDib);
}

class PreviewPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // comctl32 is loaded in every process that runs the module, which
        // imports it; the pane's hook comes from there.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        wc.lpszClassName = "PreviewPaneTestHost";
        RegisterClassA(&wc);
        // Topmost and out of the way, so no other window hides the pane.
        hHost = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, "pane",
                                WS_POPUP | WS_VISIBLE, 600, 40, kPaneWidth + 40, kPaneHeight + 40, nullptr,
                                nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hHost, nullptr);
        // As in the dialog template: a borderless edit, no tab stop.
        hPane = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 20, kPaneWidth,
                                kPaneHeight, hHost, reinterpret_cast<HMENU>(2046), wc.hInstance, nullptr);
        ASSERT_NE(hPane, nullptr);
        SendMessageA(hPane, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        UpdateWindow(hHost);

        pane.Attach(hPane);
        ASSERT_EQ(pane.Hwnd(), hPane);
        pane.SetOwnerDialog(&owner);
        pane.CreateBuffers();
        pane.SetResolution(75);
        pane.SetColorType(1);
        pane.SetPaper(0, 11.7, 8.5);  // the whole page, in inches
    }

    void TearDown() override {
        if (hHost) DestroyWindow(hHost);
        nortw::CloseHelpPopup();
    }

    const Rect& Page() const { return pane.Layout().rcPage; }
    const Rect& Frame() const { return pane.Layout().rcFrame; }
    const Rect& Sel() const { return pane.Selection().m_rcRect; }

    // Repaints until nothing is left to paint (a drag step leaves the bar).
    void Flush() {
        for (int i = 0; i < 4 && GetUpdateRect(hPane, nullptr, FALSE); ++i) UpdateWindow(hPane);
    }
    void FullRepaint() {
        InvalidateRect(hPane, nullptr, FALSE);
        Flush();
    }
    void MarchTick() {
        // What the timer does.
        SendMessageA(hPane, WM_TIMER, CPrevBoxWnd::kMarchTimerId, 0);
        Flush();
    }

    void Hover(int x, int y) { SendMessageA(hPane, WM_MOUSEMOVE, 0, At(x, y)); }
    void Press(int x, int y) { SendMessageA(hPane, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
    void DragTo(int x, int y) {
        SendMessageA(hPane, WM_MOUSEMOVE, MK_LBUTTON, At(x, y));
        Flush();
    }
    void Release(int x, int y) {
        SendMessageA(hPane, WM_LBUTTONUP, 0, At(x, y));
        Flush();
    }
    // A whole drag: to the start, press, the first move, on to the end, release.
    void Drag(POINT from, POINT first, POINT to) {
        Hover(from.x, from.y);
        Press(from.x, from.y);
        DragTo(first.x, first.y);
        DragTo(to.x, to.y);
        Release(to.x, to.y);
    }

    // The picture under the frame: what is on the screen with the frame of a
    // full repaint inverted back.
    Picture Underneath(Picture pic) {
        nortw::ApplyInverts(pic.Buffer(), FullFrameOps(pane.Selection()), nortw::Point{0, 0}, &Frame());
        return pic;
    }

    HCURSOR CursorAt(int x, int y) {
        Hover(x, y);
        SetCursor(nullptr);
        SendMessageA(hPane, WM_SETCURSOR, reinterpret_cast<WPARAM>(hPane),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    }

    HWND hHost = nullptr;
    HWND hPane = nullptr;
    OwnerRecorder owner;
    CPrevBoxWnd pane;
};

TEST_F(PreviewPaneTest, TheWholePageSelectionCoversThePageAreaAndMarches) {
    EXPECT_EQ(Sel(), Page());
    EXPECT_TRUE(pane.Selection().m_bExists);
    EXPECT_TRUE(pane.IsMarching());
    // The page is centred and lies inside the client area with its frame.
    RECT rc;
    GetClientRect(hPane, &rc);
    EXPECT_LE(std::abs((Page().left - rc.left) - (rc.right - Page().right)), 1);
    EXPECT_GE(Frame().left, 0);
    EXPECT_LE(Frame().bottom, pane.Layout().rcBar.top);
}

TEST_F(PreviewPaneTest, AFullRepaintDrawsTheFrameOverTheWhitePage) {
    FullRepaint();
    const Picture shown = Snapshot(hPane);
    // Outside the handles the top edge shows dashes of 4 pixels; the row
    // beneath it is untouched.
    const int y = Sel().top;
    for (int x = Sel().left + 10; x < Sel().left + 30; ++x) {
        const bool dash = nortw::PatternInverts(nortw::InvertBrush::kPatternA, x, y, nortw::Point{0, 0});
        EXPECT_EQ(shown.At(x, y), dash ? kBlack : kWhite) << "x " << x;
        EXPECT_EQ(shown.At(x, y + 1), kWhite) << "x " << x;
    }
    // The handle in the middle of the top side is an inverted 8 x 8 block.
    const int midX = Sel().left + (Sel().right - Sel().left) / 2;
    EXPECT_EQ(shown.At(midX - 4, y - 4), kBlack);
    EXPECT_EQ(shown.At(midX + 3, y - 4), kBlack);
    EXPECT_EQ(shown.At(midX + 4, y - 4), kWhite);
    // With exactly the frame's pixels inverted back, the frame area is white.
    const Picture under = Underneath(shown);
    for (int yy = Frame().top; yy < Frame().bottom; ++yy)
        for (int xx = Frame().left; xx < Frame().right; ++xx)
            ASSERT_EQ(under.At(xx, yy), kWhite) << "(" << xx << ", " << yy << ")";
    // The buffer's black border along the client edges.
    EXPECT_EQ(shown.At(0, 100), kBlack);
    EXPECT_EQ(shown.At(shown.nWidth - 1, 100), kBlack);
    EXPECT_EQ(shown.At(100, 0), kBlack);
}

TEST_F(PreviewPaneTest, AMarchingTickInvertsTheOutlineOnlyAndTwoTicksRestoreIt) {
    FullRepaint();
    const Picture before = Snapshot(hPane);
    MarchTick();
    Picture expected = before;
    InvertList ops;
    pane.Selection().MarchFrame(&ops);
    nortw::ApplyInverts(expected.Buffer(), ops, nortw::Point{0, 0}, &Frame());
    EXPECT_TRUE(SamePicture(Snapshot(hPane), expected));
    MarchTick();
    EXPECT_TRUE(SamePicture(Snapshot(hPane), before));
}

TEST_F(PreviewPaneTest, InANarrowPaneTheFrameAreaCrossesTheEdgeAndTicksStillMarch) {
    // The width limits the page: it starts one pixel from the edge, and its
    // frame area reaches beyond the client area.
    MoveWindow(hPane, 20, 20, 200, kPaneHeight, TRUE);
    pane.CreateBuffers();
    pane.SetPaper(0, 11.7, 8.5);
    ASSERT_LT(Frame().left, 0);
    FullRepaint();
    const Picture before = Snapshot(hPane);
    MarchTick();
    Picture expected = before;
    InvertList ops;
    pane.Selection().MarchFrame(&ops);
    nortw::ApplyInverts(expected.Buffer(), ops, nortw::Point{0, 0}, &Frame());
    EXPECT_TRUE(SamePicture(Snapshot(hPane), expected)) << "the tick was not a march";
}

TEST_F(PreviewPaneTest, ADragDrawsANewRectangleFromTheFirstMovesPoint) {
    // A paper of 10 x 10 cm in the top-left corner; the press lies beside it.
    pane.SetPaper(1, 10.0, 10.0);
    const int x0 = Page().left + 140, y0 = Page().top + 170;
    ASSERT_GT(x0, Sel().right + 3);
    Hover(x0, y0);
    Press(x0, y0);
    EXPECT_TRUE(pane.IsButtonDown());
    EXPECT_FALSE(pane.IsMarching()) << "the press stops the marching";
    // The first move anchors the drag; the press point does not count.
    DragTo(x0 + 10, y0 + 10);
    EXPECT_TRUE(pane.Selection().m_bDragging);
    EXPECT_EQ(pane.Selection().m_nDragMode, CCorpRect::kDragNewRect);
    DragTo(x0 + 110, y0 + 160);
    ASSERT_LE(x0 + 110, Page().right);
    ASSERT_LE(y0 + 160, Page().bottom);
    EXPECT_EQ(Sel(), (Rect{x0 + 10, y0 + 10, x0 + 110, y0 + 160}));
    EXPECT_EQ(owner.nCustomPaperCalls, 2) << "one call on each move of the drag";

    // What a drag step drew is what a full repaint draws.
    const Picture afterStep = Snapshot(hPane);
    FullRepaint();
    EXPECT_TRUE(SamePicture(afterStep, Snapshot(hPane)));

    Release(x0 + 200, y0 + 200);
    EXPECT_FALSE(pane.IsButtonDown());
    EXPECT_FALSE(pane.Selection().m_bDragging);
    EXPECT_EQ(Sel(), (Rect{x0 + 10, y0 + 10, x0 + 110, y0 + 160}))
        << "the release does not move the rectangle";
    EXPECT_TRUE(pane.IsMarching());

    // The scan area at 300 dpi: page pixels at the display's resolution,
    // truncated, then scan pixels, truncated.
    pane.SetResolution(300);
    NorRect area = {};
    pane.GetScanArea(&area);
    const nortw::PageLayout& lay = pane.Layout();
    // Whole page pixels, to inches, to whole scan pixels.
    auto scanX = [&](int x) {
        const double inches =
            static_cast<int>((x - lay.rcPage.left) * lay.dScale) / static_cast<double>(lay.nDpiH);
        return static_cast<int>(inches * 300);
    };
    auto scanY = [&](int y) {
        const double inches =
            static_cast<int>((y - lay.rcPage.top) * lay.dScale) / static_cast<double>(lay.nDpiV);
        return static_cast<int>(inches * 300);
    };
    EXPECT_EQ(area.left, scanX(x0 + 10));
    EXPECT_EQ(area.top, scanY(y0 + 10));
    EXPECT_EQ(area.right, scanX(x0 + 110));
    EXPECT_EQ(area.bottom, scanY(y0 + 160));
}

TEST_F(PreviewPaneTest, EveryDragStepLeavesThePictureOfAFullRepaint) {
    pane.SetPreviewImage(QuadrantImage(64, 88, 24, kQuadrantColors, 0).get());
    pane.SetPaper(0, 5.0, 4.0);
    // After each step of a drag the screen must equal a fresh full repaint.
    auto drag = [&](POINT from, const std::vector<POINT>& moves, int32_t nMode) {
        Hover(from.x, from.y);
        Press(from.x, from.y);
        DragTo(from.x + 1, from.y + 1);
        EXPECT_EQ(pane.Selection().m_nDragMode, nMode);
        for (const POINT& pt : moves) {
            DragTo(pt.x, pt.y);
            const Picture step = Snapshot(hPane);
            FullRepaint();
            ASSERT_TRUE(SamePicture(step, Snapshot(hPane)))
                << "mode " << nMode << ", move to " << pt.x << ", " << pt.y;
        }
        Release(moves.back().x, moves.back().y);
    };
    const Rect page = Page();
    // A new rectangle beside the paper's.
    drag(POINT{page.left + 150, page.top + 200},
         {{page.left + 200, page.top + 220},
          {page.left + 250, page.top + 300},
          {page.left + 170, page.top + 250}},
         CCorpRect::kDragNewRect);
    EXPECT_EQ(Sel(), (Rect{page.left + 151, page.top + 201, page.left + 170, page.top + 250}));
    // Moved, against the left bound and back.
    drag(POINT{page.left + 160, page.top + 220},
         {{page.left + 120, page.top + 150},
          {page.left - 40, page.top + 300},
          {page.left + 60, page.top + 310}},
         CCorpRect::kDragMove);
    EXPECT_EQ(Sel().Width(), 19);
    // Resized by the bottom-right corner, across the opposite corner.
    const POINT corner = {Sel().right, Sel().bottom};
    drag(corner,
         {{corner.x + 30, corner.y + 40}, {corner.x - 60, corner.y - 90}, {corner.x + 5, corner.y + 5}},
         CCorpRect::kDragResize);
}

// A press turns the frame back to its base pattern and a release leaves the
// pane as a full repaint draws it, whatever phase the marching pattern is in
// and whether or not a repaint is still pending.
TEST_F(PreviewPaneTest, APressAndAReleaseLeaveThePictureOfAFullRepaintInEveryPhase) {
    pane.SetPreviewImage(QuadrantImage(64, 88, 24, kQuadrantColors, 0).get());
    pane.SetPaper(0, 5.0, 4.0);
    const Rect page = Page();
    const POINT inside = {page.left + 40, page.top + 40};
    for (int nTicks = 0; nTicks < 4; ++nTicks) {
        for (const bool bPending : {false, true}) {
            FullRepaint();
            for (int i = 0; i < nTicks; ++i) MarchTick();
            Hover(inside.x, inside.y);
            if (bPending) pane.SetResolution(150 + nTicks);  // the bar waits to be repainted
            Press(inside.x, inside.y);
            Flush();
            const Picture pressed = Snapshot(hPane);
            FullRepaint();
            EXPECT_TRUE(SamePicture(pressed, Snapshot(hPane)))
                << nTicks << " ticks" << (bPending ? ", a repaint pending" : "") << ": after the press";
            if (bPending) pane.SetColorType(nTicks % 3);
            Release(inside.x, inside.y);
            const Picture released = Snapshot(hPane);
            FullRepaint();
            EXPECT_TRUE(SamePicture(released, Snapshot(hPane)))
                << nTicks << " ticks" << (bPending ? ", a repaint pending" : "") << ": after the release";
        }
    }
}

TEST_F(PreviewPaneTest, DraggingOutOfThePaneKeepsThePointOnThePageEdge) {
    pane.SetPaper(1, 5.0, 5.0);
    const int x0 = Page().left + 100, y0 = Page().top + 100;
    ASSERT_GT(x0, Sel().right + 3);
    Hover(x0, y0);
    Press(x0, y0);
    DragTo(x0 + 1, y0 + 1);
    // Far beyond the top-left corner of the pane: the capture still reports it.
    DragTo(-60, -80);
    EXPECT_EQ(pane.Selection().m_ptCurrent, (nortw::Point{Page().left, Page().top}));
    EXPECT_EQ(Sel(), (Rect{Page().left, Page().top, x0 + 1, y0 + 1}));
    DragTo(kPaneWidth + 300, kPaneHeight + 300);
    EXPECT_EQ(pane.Selection().m_ptCurrent, (nortw::Point{Page().right, Page().bottom}));
    EXPECT_EQ(Sel(), (Rect{x0 + 1, y0 + 1, Page().right, Page().bottom}));
    Release(kPaneWidth + 300, kPaneHeight + 300);
}

TEST_F(PreviewPaneTest, APressJustOutsideTheFrameStartsAResize) {
    const int midY = Sel().top + (Sel().bottom - Sel().top) / 2;
    const int left = Sel().left;
    // Five pixels off the left side: outside the page and off the frame.
    Hover(left - 5, midY);
    Press(left - 5, midY);
    EXPECT_FALSE(pane.IsButtonDown()) << "a press beside the page is ignored";
    EXPECT_TRUE(pane.IsMarching());
    // Two pixels off: on the frame's left side.
    Hover(left - 2, midY);
    EXPECT_EQ(pane.Selection().m_nHitKind, CCorpRect::kHitSideWE);
    Press(left - 2, midY);
    EXPECT_TRUE(pane.IsButtonDown());
    DragTo(left - 2, midY);
    EXPECT_EQ(pane.Selection().m_nDragMode, CCorpRect::kDragResize);
    DragTo(left + 28, midY + 50);
    Release(left + 28, midY + 50);
    EXPECT_EQ(Sel(), (Rect{left + 30, Page().top, Page().right, Page().bottom}));
}

TEST_F(PreviewPaneTest, TheCursorFollowsTheHitKind) {
    const Rect r = Sel();
    const int midX = r.left + (r.right - r.left) / 2, midY = r.top + (r.bottom - r.top) / 2;
    const struct {
        int x, y;
        LPCSTR pszCursor;
    } cases[] = {
        {r.left, midY, IDC_SIZEWE},     {r.right, midY, IDC_SIZEWE},
        {midX, r.top, IDC_SIZENS},      {midX, r.bottom, IDC_SIZENS},
        {r.right, r.top, IDC_SIZENESW}, {r.left, r.bottom, IDC_SIZENESW},
        {r.left, r.top, IDC_SIZENWSE},  {r.right, r.bottom, IDC_SIZENWSE},
        {midX, midY, IDC_SIZEALL},      {r.left - 10, r.top - 10, IDC_ARROW},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CursorAt(c.x, c.y), LoadCursorA(nullptr, c.pszCursor)) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(PreviewPaneTest, TheFeederShowsTheNotesAndNoFrameAndTheFlatbedBringsThePictureBack) {
    QuadrantImage img(64, 88, 24, kQuadrantColors, 0);
    pane.SetPreviewImage(img.get());
    const Picture flatbed = Snapshot(hPane);

    // As the dialog switches to the feeder.
    pane.SetPreviewImage(nullptr);
    pane.SetUnavailable(true);
    EXPECT_FALSE(pane.IsMarching());
    EXPECT_EQ(nortw::win::FromUtf8(pane.TitleText()), L"Scanvorschau ist nicht verfügbar");
    EXPECT_EQ(pane.ReadoutText(), "");
    const Picture feeder = Snapshot(hPane);
    // The notes: grey text in three blocks from y = 17 down, nothing black
    // inside the border above the bar, so no frame and no handles.
    const Rect bar = pane.Layout().rcBar;
    int nGrey = 0, nBlack = 0;
    std::vector<int> greyRows;
    for (int y = 1; y < bar.top - 1; ++y) {
        bool rowHasGrey = false;
        for (int x = 1; x < feeder.nWidth - 1; ++x) {
            const uint32_t p = feeder.At(x, y);
            if (p == kBlack) ++nBlack;
            if (p == 0x818181) ++nGrey, rowHasGrey = true;
        }
        if (rowHasGrey) greyRows.push_back(y);
    }
    EXPECT_EQ(nBlack, 0) << "the frame or the page shows through";
    ASSERT_FALSE(greyRows.empty()) << "no notes";
    EXPECT_GE(greyRows.front(), 17);
    EXPECT_LT(greyRows.back(), 17 * 16) << "the notes run further than their rectangles";
    // The three notes are separated by empty bands of at least 17 pixels.
    int nGaps = 0;
    for (size_t i = 1; i < greyRows.size(); ++i)
        if (greyRows[i] - greyRows[i - 1] > 17) ++nGaps;
    EXPECT_EQ(nGaps, 2);

    // Hit-testing is suppressed: the arrow on the frame's side, and a drag
    // does not call the owner.
    const int midY = Sel().top + (Sel().bottom - Sel().top) / 2;
    EXPECT_EQ(CursorAt(Sel().left, midY), LoadCursorA(nullptr, IDC_ARROW));
    Drag(POINT{Page().left + 20, Page().top + 20}, POINT{Page().left + 21, Page().top + 21},
         POINT{Page().left + 60, Page().top + 60});
    EXPECT_EQ(owner.nCustomPaperCalls, 0);
    EXPECT_FALSE(pane.IsMarching()) << "the release does not start the timer while unavailable";
    EXPECT_TRUE(SamePicture(Snapshot(hPane), feeder)) << "the invisible drag drew something";

    // Back to the flatbed, as the dialog does it: available, then the paper.
    pane.SetUnavailable(false);
    pane.SetPaper(0, 11.7, 8.5);
    EXPECT_TRUE(pane.IsMarching());
    EXPECT_FALSE(pane.HasImage());
    EXPECT_TRUE(SamePicture(Snapshot(hPane), flatbed)) << "the picture last drawn is not back";
}

TEST_F(PreviewPaneTest, ThePictureStaysWhenTheImageIsDropped) {
    QuadrantImage img(64, 88, 24, kQuadrantColors, 0);
    pane.SetPreviewImage(img.get());
    EXPECT_TRUE(pane.HasImage());
    const Picture with = Snapshot(hPane);
    pane.SetPreviewImage(nullptr);
    EXPECT_FALSE(pane.HasImage());
    FullRepaint();
    EXPECT_TRUE(SamePicture(Snapshot(hPane), with));
}

// Each quadrant's centre in the page area shows its colour.
void ExpectQuadrants(const Picture& pic, const Rect& page, const uint32_t* pExpected, const char* pszWhat) {
    for (int q = 0; q < 4; ++q) {
        const int cx = page.left + page.Width() * (q % 2 ? 3 : 1) / 4;
        const int cy = page.top + page.Height() * (q / 2 ? 3 : 1) / 4;
        for (int dy = -8; dy <= 8; dy += 4)
            for (int dx = -8; dx <= 8; dx += 4)
                EXPECT_TRUE(ChannelsNear(pic.At(cx + dx, cy + dy), pExpected[q], 8))
                    << pszWhat << ": quadrant " << q << " at (" << cx + dx << ", " << cy + dy << ") shows "
                    << std::hex << pic.At(cx + dx, cy + dy) << " for " << pExpected[q];
    }
}

TEST_F(PreviewPaneTest, ADeliveredImageFillsThePageAreaAtEachDepth) {
    const uint32_t twoColors[4] = {0x103080, 0xF0E0A0, 0x103080, 0xF0E0A0};
    const struct {
        WORD nBits;
        DWORD nTable;
        const uint32_t* pColors;
        const char* pszWhat;
    } cases[] = {
        {24, 0, kQuadrantColors, "24 bits"},
        {8, 256, kQuadrantColors, "8 bits, 256 colours"},
        {1, 2, twoColors, "1 bit, two colours of its own table"},
    };
    for (const auto& c : cases) {
        QuadrantImage img(120, 165, c.nBits, c.pColors, c.nTable);
        pane.SetPreviewImage(img.get());
        ASSERT_TRUE(pane.HasImage()) << c.pszWhat;
        EXPECT_EQ(pane.ImageSize().cx, 120);
        EXPECT_EQ(pane.ImageSize().cy, 165);
        ExpectQuadrants(Snapshot(hPane), Page(), c.pColors, c.pszWhat);
    }
    // 8 bits with no count in the header: 256 entries from the depth.
    QuadrantImage img(120, 165, 8, kQuadrantColors, 256);
    img.Header()->biClrUsed = 0;
    pane.SetPreviewImage(img.get());
    ASSERT_TRUE(pane.HasImage());
    ExpectQuadrants(Snapshot(hPane), Page(), kQuadrantColors, "8 bits, biClrUsed 0");
}

TEST_F(PreviewPaneTest, TheSimulatedPreviewScanAppearsScaledOntoThePage) {
    sim::PreviewPicture pic;  // the whole page at 75 dpi, 24 bits
    pane.SetPreviewImage(pic.get());
    const Picture shown = Snapshot(hPane);
    const Rect page = Page();
    // Sample a grid inside the page (off the frame). Halftone stretching
    // blends neighbouring source pixels, so a sample passes when each of its
    // channels lies within the range of the source pixels around the mapped
    // point.
    int nSamples = 0, nGood = 0;
    for (int y = page.top + 6; y < page.bottom - 6; y += 7)
        for (int x = page.left + 6; x < page.right - 6; x += 7) {
            const LONG sx = (x - page.left) * 637 / page.Width(), sy = (y - page.top) * 877 / page.Height();
            int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const LONG px = sx + dx, py = sy + dy;
                    if (px < 0 || py < 0 || px >= 637 || py >= 877) continue;
                    const uint32_t c = pic.PixelAt(px, py);
                    for (int k = 0; k < 3; ++k) {
                        const int v = (c >> (8 * k)) & 0xFF;
                        lo[k] = std::min(lo[k], v);
                        hi[k] = std::max(hi[k], v);
                    }
                }
            bool good = true;
            for (int k = 0; k < 3; ++k) {
                const int v = (shown.At(x, y) >> (8 * k)) & 0xFF;
                good = good && v >= lo[k] - 16 && v <= hi[k] + 16;
            }
            ++nSamples;
            nGood += good;
        }
    EXPECT_GE(nGood * 100, nSamples * 99) << nGood << " of " << nSamples << " samples match the source";
}
// Images the pane must refuse without reading past what they describe.
TEST_F(PreviewPaneTest, MalformedImagesAreRefusedAndNothingIsDrawnFromThem) {
    QuadrantImage good(64, 88, 24, kQuadrantColors, 0);
    pane.SetPreviewImage(good.get());
    const Picture before = Snapshot(hPane);

    struct Case {
        const char* pszWhat;
        void (*fnBreak)(PreviewImage&, BITMAPINFOHEADER&);
    };
    const Case cases[] = {
        {"no header", [](PreviewImage& i, BITMAPINFOHEADER&) { i.pHeader = nullptr; }},
        {"no pixels", [](PreviewImage& i, BITMAPINFOHEADER&) { i.pBits = nullptr; }},
        {"width 0", [](PreviewImage& i, BITMAPINFOHEADER&) { i.nWidth = 0; }},
        {"negative width", [](PreviewImage& i, BITMAPINFOHEADER&) { i.nWidth = -64; }},
        {"height 0", [](PreviewImage& i, BITMAPINFOHEADER&) { i.nHeight = 0; }},
        {"negative height", [](PreviewImage& i, BITMAPINFOHEADER&) { i.nHeight = -88; }},
        {"257 colours", [](PreviewImage&, BITMAPINFOHEADER& h) { h.biClrUsed = 257; }},
        {"a huge colour count", [](PreviewImage&, BITMAPINFOHEADER& h) { h.biClrUsed = 0x40000000; }},
        {"header size 0", [](PreviewImage&, BITMAPINFOHEADER& h) { h.biSize = 0; }},
        {"header size far beyond the header",
         [](PreviewImage&, BITMAPINFOHEADER& h) { h.biSize = 0x100000; }},
        // Two colours make a 1-bit picture of 24-bit pixels: less to read,
        // fine; but 16 colours of a 4-bit image would be read as 24 bits.
        {"4 bits read as 24",
         [](PreviewImage& i, BITMAPINFOHEADER& h) {
             i.nBitsPerPixel = 4;
             h.biClrUsed = 16;
         }},
        {"depth 0", [](PreviewImage& i, BITMAPINFOHEADER& h) { i.nBitsPerPixel = 0; }},
        {"width times depth beyond 32 bits",
         [](PreviewImage& i, BITMAPINFOHEADER&) { i.nWidth = 0x7FFFFFFF; }},
    };
    for (const Case& c : cases) {
        pane.SetPreviewImage(good.get());
        ASSERT_TRUE(pane.HasImage());
        QuadrantImage bad(64, 88, 24, kQuadrantColors, 0);
        c.fnBreak(*bad.get(), *bad.Header());
        pane.SetPreviewImage(bad.get());
        EXPECT_FALSE(pane.HasImage()) << c.pszWhat;
        FullRepaint();
        EXPECT_TRUE(SamePicture(Snapshot(hPane), before)) << c.pszWhat << ": something was drawn from it";
    }
}

TEST_F(PreviewPaneTest, TheReadoutFollowsResolutionDepthAndSelection) {
    // The whole page at 75 dpi and 8 bits, as the example: inches in the
    // default locale (country 1).
    FullRepaint();
    EXPECT_EQ(pane.TitleText(), "Scanvorschau");
    const nortw::PageLayout& lay = pane.Layout();
    char szCountry[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, szCountry, sizeof szCountry);
    const bool bInches = atoi(szCountry) == 1 || atoi(szCountry) == 2;
    // The page area is a truncated 8.5 x 11.7 inches.
    const double w = Sel().Width() * lay.dScale / lay.nDpiH, h = Sel().Height() * lay.dScale / lay.nDpiV;
    char szExpect[64];
    snprintf(szExpect, sizeof szExpect, "%.1f x %.1f %s", bInches ? w : w * 2.54, bInches ? h : h * 2.54,
             bInches ? "Zoll" : "cm");
    EXPECT_EQ(pane.ReadoutText().substr(0, strlen(szExpect)), szExpect);
    RecordProperty("readout", pane.ReadoutText());
    EXPECT_NE(pane.ReadoutText().find(" KB"), std::string::npos) << pane.ReadoutText();

    // SetColorType(3) keeps 8 bits; 24 bits at 300 dpi read in MB. Only the
    // bar is repainted.
    pane.SetColorType(3);
    EXPECT_EQ(pane.BitsPerPixel(), 8);
    pane.SetColorType(2);
    pane.SetResolution(300);
    RECT rcUpdate;
    ASSERT_TRUE(GetUpdateRect(hPane, &rcUpdate, FALSE));
    EXPECT_EQ((Rect{rcUpdate.left, rcUpdate.top, rcUpdate.right, rcUpdate.bottom}),
              (Rect{lay.rcBar.left, lay.rcBar.top, lay.rcBar.right,
                    std::min<int32_t>(lay.rcBar.bottom, kPaneHeight)}));
    Flush();
    EXPECT_NE(pane.ReadoutText().find(" MB"), std::string::npos) << pane.ReadoutText();

    // A selection of no size: the title only.
    pane.SetPaper(1, 5.0, 5.0);
    const int x = Page().left + 150, y = Page().top + 200;
    Drag(POINT{x, y}, POINT{x, y}, POINT{x, y});
    EXPECT_EQ(pane.Selection().m_nDragMode, CCorpRect::kDragNewRect);
    EXPECT_EQ(Sel().Width(), 0);
    EXPECT_EQ(pane.ReadoutText(), "");
    EXPECT_EQ(pane.TitleText(), "Scanvorschau");
}

TEST_F(PreviewPaneTest, APaperLongerThanThePageReachesBelowItAndTheDrawingIsClipped) {
    pane.SetPaper(0, 14.0, 8.5);  // Legal
    EXPECT_GT(Sel().bottom, Page().bottom);
    EXPECT_EQ(Sel().right, Page().right);
    const Picture shown = Snapshot(hPane);
    // Below the frame area the outline's columns are not drawn.
    for (int y = Frame().bottom; y < pane.Layout().rcBar.top; ++y)
        EXPECT_EQ(shown.At(Sel().left, y), kWhite) << "y " << y;
    // Marching and dragging stay consistent with a full repaint.
    MarchTick();
    MarchTick();
    EXPECT_TRUE(SamePicture(Snapshot(hPane), shown));
    // The first move towards the bottom pulls the rectangle back onto the
    // bound, keeping its size.
    const int midX = Sel().left + Sel().Width() / 2, nHeight = Sel().Height();
    Hover(midX, Page().top + 100);
    Press(midX, Page().top + 100);
    DragTo(midX, Page().top + 101);
    DragTo(midX, Page().top + 130);
    EXPECT_EQ(Sel().bottom, Page().bottom);
    EXPECT_EQ(Sel().Height(), nHeight);
    const Picture step = Snapshot(hPane);
    FullRepaint();
    EXPECT_TRUE(SamePicture(step, Snapshot(hPane)));
    Release(midX, Page().top + 130);
}

TEST_F(PreviewPaneTest, KeysAndTheRightButtonReleaseDoNothing) {
    SendMessageA(hPane, WM_CHAR, 'a', 1);
    SendMessageA(hPane, WM_SYSKEYDOWN, VK_MENU, 1 << 29);
    SendMessageA(hPane, WM_SYSKEYUP, VK_MENU, 1 << 29);
    SendMessageA(hPane, WM_RBUTTONUP, 0, At(50, 50));
    char sz[8] = "x";
    GetWindowTextA(hPane, sz, sizeof sz);
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(harness::FindWindowOfThread(harness::IsPopupMenu()), nullptr);
}

// A key as the focused pane receives it, with Shift and Ctrl held or not.
void PressKey(HWND hPane, WPARAM nKey, bool bShift, bool bCtrl) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = bShift ? 0x80 : 0;
    state[VK_CONTROL] = bCtrl ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageW(hPane, WM_KEYDOWN, nKey, 1);
    SendMessageW(hPane, WM_KEYUP, nKey, 0xC0000001);
    state[VK_SHIFT] = state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

// Under the default locale the readout is in inches: a step is a tenth of an
// inch, with Ctrl a whole inch; Shift moves the right or bottom side, the
// plain arrows the whole selection, which stops on the page's edge.
TEST_F(PreviewPaneTest, TheKeysMoveAndResizeTheSelectionInTenthsOfTheReadoutsUnit) {
    EXPECT_EQ(SendMessageW(hPane, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    EXPECT_NE(GetWindowLongW(hPane, GWL_STYLE) & WS_TABSTOP, 0);
    struct Case {
        const char* what;
        WPARAM nKey;
        bool bShift, bCtrl;
        int nPresses;
        const char* pszSize;  // the readout's size part afterwards
        bool bMoved;          // the left side moved
    };
    const Case cases[] = {
        {"right moves, the size stays", VK_RIGHT, false, false, 1, "3.0 x 4.0 Zoll", true},
        {"down moves", VK_DOWN, false, false, 1, "3.0 x 4.0 Zoll", false},
        {"left at the page's edge stays", VK_LEFT, false, false, 1, "3.0 x 4.0 Zoll", false},
        {"shift right widens by a tenth", VK_RIGHT, true, false, 1, "3.1 x 4.0 Zoll", false},
        {"shift left narrows by a tenth", VK_LEFT, true, false, 1, "2.9 x 4.0 Zoll", false},
        {"shift down lengthens by a tenth", VK_DOWN, true, false, 1, "3.0 x 4.1 Zoll", false},
        {"shift up shortens by a tenth", VK_UP, true, false, 1, "3.0 x 3.9 Zoll", false},
        {"ten steps are one inch", VK_RIGHT, true, false, 10, "4.0 x 4.0 Zoll", false},
        {"ctrl takes a whole inch", VK_RIGHT, true, true, 1, "4.0 x 4.0 Zoll", false},
        {"ctrl moves a whole inch", VK_RIGHT, false, true, 1, "3.0 x 4.0 Zoll", true},
        {"home selects the page", VK_HOME, false, false, 1, "8.5 x 11.7 Zoll", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pane.SetPaper(0, 4.0, 3.0);  // 3 x 4 inches at the page's top-left corner
        Flush();
        const Rect before = Sel();
        const int nCustom = owner.nCustomPaperCalls;
        const int32_t nHitKind = pane.Selection().m_nHitKind;
        for (int i = 0; i < c.nPresses; ++i) PressKey(hPane, c.nKey, c.bShift, c.bCtrl);
        Flush();
        EXPECT_EQ(pane.ReadoutText().substr(0, strlen(c.pszSize)), c.pszSize) << pane.ReadoutText();
        EXPECT_EQ(Sel().left != before.left, c.bMoved);
        if (c.nKey == VK_HOME) {
            EXPECT_EQ(Sel(), Page());
        }
        EXPECT_EQ(owner.nCustomPaperCalls, nCustom + c.nPresses) << "the paper list shows the custom size";
        EXPECT_EQ(pane.Selection().m_nHitKind, nHitKind) << "the mouse finds what it left";
        EXPECT_TRUE(pane.Selection().m_rcRect.left >= Page().left && Sel().right <= Page().right);
    }
    // What is on the screen is what a full repaint draws.
    const Picture shown = Snapshot(hPane);
    FullRepaint();
    EXPECT_TRUE(SamePicture(shown, Snapshot(hPane)));
}

TEST_F(PreviewPaneTest, TheKeysDoNothingWhileTheFeederIsChosenOrTheMouseDrags) {
    pane.SetPaper(0, 4.0, 3.0);
    const Rect before = Sel();
    pane.SetUnavailable(true);
    PressKey(hPane, VK_RIGHT, true, false);
    PressKey(hPane, VK_HOME, false, false);
    EXPECT_EQ(Sel(), before);
    pane.SetUnavailable(false);
    Hover(Sel().left + 10, Sel().top + 10);
    Press(Sel().left + 10, Sel().top + 10);
    PressKey(hPane, VK_HOME, false, false);
    EXPECT_EQ(Sel(), before) << "a press is held";
    Release(Sel().left + 10, Sel().top + 10);
    EXPECT_EQ(owner.nCustomPaperCalls, 0);
}

// The focus rectangle lies around the frame area, outside everything the
// frame's drawing steps touch, and goes with the focus.
TEST_F(PreviewPaneTest, AFocusRectangleShowsWhileThePaneHasTheFocus) {
    SetForegroundWindow(hHost);
    FullRepaint();
    const Picture without = Snapshot(hPane);
    SetFocus(hPane);
    Flush();
    EXPECT_TRUE(pane.HasFocusMark());
    const Picture with = Snapshot(hPane);
    const Rect ring = Frame().Inflated(2);
    int nOnRing = 0, nElsewhere = 0;
    for (int y = 0; y < with.nHeight; ++y)
        for (int x = 0; x < with.nWidth; ++x) {
            if (with.At(x, y) == without.At(x, y)) continue;
            const bool bOnRing = (x == ring.left || x == ring.right - 1 || y == ring.top || y == ring.bottom - 1) &&
                                 ring.ContainsInclusive(nortw::Point{x, y});
            ++(bOnRing ? nOnRing : nElsewhere);
        }
    EXPECT_GT(nOnRing, 0);
    EXPECT_EQ(nElsewhere, 0);
    // A marching tick leaves it alone.
    MarchTick();
    MarchTick();
    EXPECT_TRUE(SamePicture(Snapshot(hPane), with));
    SetFocus(hHost);
    Flush();
    EXPECT_FALSE(pane.HasFocusMark());
    EXPECT_TRUE(SamePicture(Snapshot(hPane), without));
}

// The readout's numbers take the user's decimal separator: a point under
// the default locale, a comma under German (wine.preview_pane_test.de_DE),
// where the unit is centimetres as well.
TEST_F(PreviewPaneTest, TheReadoutUsesTheUsersDecimalSeparator) {
    wchar_t szSep[8] = {}, szCountry[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szSep, 8);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, szCountry, 8);
    if (getenv("NORTW_EXPECT_A4")) {
        EXPECT_STREQ(szSep, L",") << "the German run";
    }
    const std::string strSep = nortw::win::ToUtf8(szSep);
    pane.SetPaper(0, 4.0, 3.0);
    Flush();
    const bool bInches = wcscmp(szCountry, L"1") == 0 || wcscmp(szCountry, L"2") == 0;
    const std::string strSize = bInches ? "3" + strSep + "0 x 4" + strSep + "0 Zoll  " : "7" + strSep + "6 x 10" + strSep + "1 cm  ";
    EXPECT_EQ(pane.ReadoutText().substr(0, strSize.size()), strSize) << pane.ReadoutText();
    const std::string& r = pane.ReadoutText();
    EXPECT_EQ(r.find(strSep == "," ? '.' : ','), std::string::npos) << r;
    // A key's step is a tenth of the unit shown, centimetres included.
    PressKey(hPane, VK_RIGHT, true, false);
    Flush();
    const std::string strWider = bInches ? "3" + strSep + "1 x " : "7" + strSep + "7 x ";
    EXPECT_EQ(pane.ReadoutText().substr(0, strWider.size()), strWider) << pane.ReadoutText();
}

TEST_F(PreviewPaneTest, DirectHelpShowsThePanesText) {
    harness::WhenWindowAppears menu(harness::IsPopupMenu(), [](HWND h) { harness::ChooseMenuItem(h, 0); });
    harness::RightClick(hPane, POINT{Page().left + 40, Page().top + 40});
    ASSERT_TRUE(harness::PumpUntil([] { return nortw::OpenHelpPopup() != nullptr; }));
    EXPECT_TRUE(menu.Done());
    const std::wstring text = harness::ReadText(nortw::OpenHelpPopup());
    EXPECT_EQ(text.rfind(L"Dies ist ein Vorschaufenster.", 0), 0u) << "the pane's help text";
    EXPECT_EQ(text, harness::ResourceText(IDS_PREVIEW_HELP));
}

TEST_F(PreviewPaneTest, TheTimerRunsExactlyWhileAvailableAndIdle) {
    EXPECT_TRUE(pane.IsMarching());
    pane.SetUnavailable(true);
    EXPECT_FALSE(pane.IsMarching());
    pane.SetPaper(0, 11.7, 8.5);
    EXPECT_FALSE(pane.IsMarching()) << "no marching while unavailable";
    pane.SetUnavailable(false);
    EXPECT_TRUE(pane.IsMarching());
    // A real tick arrives and marches the outline.
    FullRepaint();
    const Picture before = Snapshot(hPane);
    harness::Pump(CPrevBoxWnd::kMarchPeriodMs * 2 + 100);
    // Paint once more in case a tick is pending; then an odd or even number
    // of ticks leaves either the marched or the original picture.
    Flush();
    const Picture now = Snapshot(hPane);
    Picture marched = before;
    InvertList ops;
    pane.Selection().MarchFrame(&ops);
    nortw::ApplyInverts(marched.Buffer(), ops, nortw::Point{0, 0}, &Frame());
    EXPECT_TRUE(Compare(now, before).nCount == 0 || Compare(now, marched).nCount == 0);
}

TEST_F(PreviewPaneTest, ALostCaptureEndsTheDrag) {
    pane.SetPaper(1, 2.0, 2.0);
    const int x = Page().left + 40, y = Page().top + 40;
    ASSERT_GT(x, Sel().right + 3);
    Hover(x, y);
    Press(x, y);
    DragTo(x + 1, y + 1);
    DragTo(x + 40, y + 40);
    // Another window takes the mouse; no button release will come.
    ReleaseCapture();
    Flush();
    EXPECT_FALSE(pane.IsButtonDown());
    EXPECT_FALSE(pane.Selection().m_bDragging);
    EXPECT_TRUE(pane.IsMarching());
    EXPECT_EQ(Sel(), (Rect{x + 1, y + 1, x + 40, y + 40}));
}

TEST_F(PreviewPaneTest, ADoubleClickStartsADragLikeAPress) {
    pane.SetPaper(1, 2.0, 2.0);
    const int x = Page().left + 40, y = Page().top + 40;
    ASSERT_GT(x, Sel().right + 3);
    Hover(x, y);
    SendMessageA(hPane, WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
    EXPECT_TRUE(pane.IsButtonDown());
    DragTo(x + 1, y + 1);
    DragTo(x + 50, y + 60);
    Release(x + 50, y + 60);
    EXPECT_EQ(Sel(), (Rect{x + 1, y + 1, x + 50, y + 60}));
}

TEST_F(PreviewPaneTest, ThePaneCanBeAttachedToTheNextWindow) {
    DestroyWindow(hHost);
    hHost = nullptr;
    EXPECT_EQ(pane.Hwnd(), nullptr);
    EXPECT_FALSE(pane.IsMarching());
    SetUp();  // a new window; the same pane
    EXPECT_EQ(pane.Hwnd(), hPane);
    FullRepaint();
    const Picture under = Underneath(Snapshot(hPane));
    EXPECT_EQ(under.At(Page().left + 20, Page().top + 20), kWhite);
}

// A press turns the frame back to its base pattern where the frame is cut
// off too: by the client area's edge for a paper wider than a narrow pane,
// below the page for a paper longer than it, and after a repaint of part of the pane only (as a
// closed menu leaves it), which draws the frame there in its base pattern
// while the rest still shows the other. The press and the drag step after it
// leave what a full repaint draws.
TEST_F(PreviewPaneTest, APressInEveryPhaseLeavesAFullRepaintWhereTheFrameIsCutOff) {
    struct Case {
        const char* pszName;
        int nWidth;
        double dLength, dWidth;
        bool bPartRepainted;
    };
    const Case cases[] = {
        {"a selection inside the page", kPaneWidth, 5.0, 4.0, false},
        {"a paper wider than a narrow pane", 200, 11.7, 11.0, false},
        {"a paper longer than the page", kPaneWidth, 14.0, 8.5, false},
        {"part of the pane repainted", kPaneWidth, 5.0, 4.0, true},
    };
    // The host window's pixels with the pane's blanked out.
    auto AroundThePane = [&] {
        Picture pic = Snapshot(hHost);
        RECT rc;
        GetWindowRect(hPane, &rc);
        MapWindowPoints(nullptr, hHost, reinterpret_cast<POINT*>(&rc), 2);
        for (int y = std::max(0L, rc.top); y < std::min<LONG>(pic.nHeight, rc.bottom); ++y)
            for (int x = std::max(0L, rc.left); x < std::min<LONG>(pic.nWidth, rc.right); ++x)
                pic.px[static_cast<size_t>(y) * pic.nWidth + x] = 0;
        return pic;
    };
    QuadrantImage image(64, 88, 24, kQuadrantColors, 0);
    for (const Case& c : cases) {
        MoveWindow(hPane, 20, 20, c.nWidth, kPaneHeight, TRUE);
        pane.CreateBuffers();
        pane.SetPreviewImage(image.get());
        pane.SetPaper(0, c.dLength, c.dWidth);
        const POINT inside = {Page().left + 40, Page().top + 40};
        for (int nTicks = 0; nTicks < 4; ++nTicks) {
            FullRepaint();
            for (int i = 0; i < nTicks; ++i) MarchTick();
            if (c.bPartRepainted) {
                // The top left of the frame, with neither its area nor the bar.
                const RECT rc = {0, 0, Sel().left + 30, Sel().top + 30};
                InvalidateRect(hPane, &rc, FALSE);
                Flush();
            }
            Hover(inside.x, inside.y);
            const Picture around = AroundThePane();
            Press(inside.x, inside.y);
            Flush();
            const Picture pressed = Snapshot(hPane);
            EXPECT_TRUE(SamePicture(around, AroundThePane()))
                << c.pszName << ", " << nTicks << " ticks: the press drew outside the pane";
            FullRepaint();
            EXPECT_TRUE(SamePicture(pressed, Snapshot(hPane))) << c.pszName << ", " << nTicks << " ticks";
            DragTo(inside.x + 1, inside.y + 1);
            DragTo(inside.x + 9, inside.y + 5);
            const Picture moved = Snapshot(hPane);
            FullRepaint();
            EXPECT_TRUE(SamePicture(moved, Snapshot(hPane)))
                << c.pszName << ", " << nTicks << " ticks: the drag step";
            Release(inside.x + 9, inside.y + 5);
            pane.SetPaper(0, c.dLength, c.dWidth);
        }
    }
}

// Presses in both phases of the pattern, each with a drag step and a
// release, take a context and, for the drag, brushes every time: none of
// them may stay behind.
TEST_F(PreviewPaneTest, RepeatedPressesInBothPhasesLeaveNoDrawingObjects) {
    pane.SetPreviewImage(QuadrantImage(64, 88, 24, kQuadrantColors, 0).get());
    pane.SetPaper(0, 5.0, 4.0);
    const POINT inside = {Page().left + 40, Page().top + 40};
    const auto cycle = [&](int i) {
        if (i % 2) MarchTick();
        Hover(inside.x, inside.y);
        Press(inside.x, inside.y);
        Flush();
        DragTo(inside.x + 1, inside.y + 1);
        DragTo(inside.x + 1 + i % 3, inside.y + 1);
        Release(inside.x + 1 + i % 3, inside.y + 1);
    };
    cycle(0);  // contexts the system keeps for reuse are made on first use
    cycle(1);
    const size_t nGdi = harness::CountGdiObjects();
    for (int i = 0; i < 200; ++i) cycle(i);
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
}

}  // namespace
