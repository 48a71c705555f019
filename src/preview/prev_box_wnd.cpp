#include "preview/prev_box_wnd.h"

#include <windowsx.h>

#include <vector>

#include "controls/help_aware_control.h"
#include "preview/frame_gdi.h"
#include "resources/resource.h"
#include "win/strings.h"

using nortw::PageLayout;
using nortw::Rect;

namespace {

RECT ToRECT(const Rect& rc) {
    return RECT{rc.left, rc.top, rc.right, rc.bottom};
}
Rect ToRect(const RECT& rc) {
    return Rect{rc.left, rc.top, rc.right, rc.bottom};
}

// Before the first layout: the default resolution, no page.
PageLayout InitialLayout() {
    PageLayout lay = {};
    lay.dScale = 1.0;
    lay.nDpiH = nortw::kPreviewDefaultDpi;
    lay.nDpiV = nortw::kPreviewDefaultDpi;
    return lay;
}

nortw::PaneMetrics ScreenMetrics() {
    int nLogX = 96, nLogY = 96;
    if (HDC hDC = CreateCompatibleDC(nullptr)) {
        nLogX = GetDeviceCaps(hDC, LOGPIXELSX);
        nLogY = GetDeviceCaps(hDC, LOGPIXELSY);
        DeleteDC(hDC);
    }
    return nortw::MakePaneMetrics(nLogX, nLogY);
}

// The user's country code chooses inches or centimetres for the readout.
int32_t UserCountryCode() {
    char sz[16] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, sz, sizeof(sz)) <= 0) return -1;
    return nortw::ParseCountryCode(sz);
}

// Bytes of a bottom-up bitmap of that size and depth, rows padded to 4 bytes.
uint64_t BitmapBytes(LONG nWidth, LONG nHeight, uint32_t nBits) {
    const uint64_t nStride = (static_cast<uint64_t>(nWidth) * nBits + 31) / 32 * 4;
    return nStride * static_cast<uint64_t>(nHeight);
}

// The bitmap description the pane makes from a host image: a plain
// BITMAPINFOHEADER of the shown depth and the image's colour table. Empty
// when the image cannot be shown without reading past what it describes.
std::vector<BYTE> DescribePreviewImage(const PreviewImage& img) {
    std::vector<BYTE> info;
    if (!img.pHeader || !img.pBits || img.nWidth <= 0 || img.nHeight <= 0) return info;
    const BITMAPINFOHEADER& hdr = *img.pHeader;
    // The colour table starts biSize bytes into the header; a size no header
    // version has leaves it nowhere known.
    if (hdr.biSize < sizeof(BITMAPINFOHEADER) || hdr.biSize > sizeof(BITMAPV5HEADER)) return info;
    if (img.nBitsPerPixel <= 0 || img.nBitsPerPixel > 32) return info;
    const nortw::PreviewDepth depth = nortw::PreviewColorDepth(hdr.biClrUsed, img.nBitsPerPixel);
    if (depth.nEntries > 256) return info;
    // The shown depth comes from the colour count, not from the image's own
    // depth: never let it make GDI read more pixel bytes than there are.
    const uint64_t nHave = BitmapBytes(img.nWidth, img.nHeight, static_cast<uint32_t>(img.nBitsPerPixel));
    const uint64_t nNeed = BitmapBytes(img.nWidth, img.nHeight, depth.nBits);
    if (nNeed > nHave || nHave > 0x7FFFFFFFu) return info;

    info.resize(sizeof(BITMAPINFOHEADER) + depth.nEntries * sizeof(RGBQUAD));
    auto* pOut = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    pOut->biSize = sizeof(BITMAPINFOHEADER);
    pOut->biWidth = img.nWidth;
    pOut->biHeight = img.nHeight;
    pOut->biPlanes = 1;
    pOut->biBitCount = depth.nBits;
    pOut->biCompression = BI_RGB;
    const BYTE* pTable = reinterpret_cast<const BYTE*>(img.pHeader) + hdr.biSize;
    auto* pColors = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (uint32_t i = 0; i < depth.nEntries; ++i) {
        pColors[i].rgbBlue = pTable[i * 4 + 0];
        pColors[i].rgbGreen = pTable[i * 4 + 1];
        pColors[i].rgbRed = pTable[i * 4 + 2];
        pColors[i].rgbReserved = 0;
    }
    return info;
}

LPCSTR CursorForHitKind(int32_t nHitKind) {
    switch (nHitKind) {
        case CCorpRect::kHitSideWE:
            return IDC_SIZEWE;
        case CCorpRect::kHitSideNS:
            return IDC_SIZENS;
        case CCorpRect::kHitCornerNESW:
            return IDC_SIZENESW;
        case CCorpRect::kHitCornerNWSE:
            return IDC_SIZENWSE;
        case CCorpRect::kHitInside:
            return IDC_SIZEALL;
        default:
            return IDC_ARROW;
    }
}

POINT PointFromLParam(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

// ---- Buffers ----

bool CPrevBoxWnd::Buffer::Create(HDC hCompatible, int nWidth, int nHeight) {
    Release();
    hDC = CreateCompatibleDC(hCompatible);
    if (!hDC) return false;
    HBITMAP hBmp = CreateCompatibleBitmap(hCompatible, nWidth > 0 ? nWidth : 1, nHeight > 0 ? nHeight : 1);
    if (!hBmp) {
        Release();
        return false;
    }
    Select(hBmp);
    return true;
}

void CPrevBoxWnd::Buffer::Select(HBITMAP hNew) {
    if (!hDC) {
        if (hNew) DeleteObject(hNew);
        return;
    }
    HGDIOBJ hPrev = SelectObject(hDC, hNew);
    if (!hOldBitmap) hOldBitmap = hPrev;
    // The replaced bitmap is no longer selected and can go.
    if (hBitmap && hBitmap != hNew) DeleteObject(hBitmap);
    hBitmap = hNew;
}

void CPrevBoxWnd::Buffer::Release() {
    if (hDC) {
        if (hOldBitmap) SelectObject(hDC, hOldBitmap);
        DeleteDC(hDC);
    }
    if (hBitmap) DeleteObject(hBitmap);
    hDC = nullptr;
    hBitmap = nullptr;
    hOldBitmap = nullptr;
}

// ---- Construction and attachment ----

CPrevBoxWnd::CPrevBoxWnd()
    : m_selection(Rect{0, 0, 0, 0}), m_metrics(ScreenMetrics()), m_layout(InitialLayout()) {}

CPrevBoxWnd::~CPrevBoxWnd() {
    m_timer.Stop();
    m_capture.Release();
    Unhook();
    ReleaseBuffers();
    DropImage();
}

void CPrevBoxWnd::Attach(HWND hWnd) {
    if (m_hWnd == hWnd && HookedWindow() == hWnd) return;
    Detach();
    if (!hWnd || !IsWindow(hWnd) || !Hook(hWnd)) return;
    m_hWnd = hWnd;
}

// Lets go of the window; what is drawn from it stays until the next window.
void CPrevBoxWnd::Detach() {
    m_timer.Stop();
    m_capture.Release();
    m_bButtonDown = false;
    m_selection.m_bDragging = 0;
    Unhook();
    m_hWnd = nullptr;
}

void CPrevBoxWnd::CreateBuffers() {
    ReleaseBuffers();
    if (!m_hWnd) return;
    GetClientRect(m_hWnd, &m_rcClient);
    const int nWidth = m_rcClient.right - m_rcClient.left, nHeight = m_rcClient.bottom - m_rcClient.top;
    nortw::win::WindowDC dc(m_hWnd);
    if (!dc) return;
    for (Buffer* pBuf : {&m_pageView, &m_notes}) {
        if (!pBuf->Create(dc.get(), nWidth, nHeight)) continue;
        PatBlt(pBuf->hDC, 0, 0, nWidth, nHeight, WHITENESS);
        RECT rcAll = {0, 0, nWidth, nHeight};
        FrameRect(pBuf->hDC, &rcAll, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (m_notes.hDC) DrawNotes(m_notes.hDC);
}

void CPrevBoxWnd::ReleaseBuffers() {
    m_pageView.Release();
    m_notes.Release();
}

void CPrevBoxWnd::DrawNotes(HDC hDC) {
    static const UINT kNotes[3] = {IDS_PREVIEW_NOTE1, IDS_PREVIEW_NOTE2, IDS_PREVIEW_NOTE3};
    std::wstring texts[3];
    size_t lengths[3];
    for (int i = 0; i < 3; ++i) {
        texts[i] = nortw::win::LoadTextW(kNotes[i]);
        lengths[i] = texts[i].size();
    }
    Rect rects[3];
    nortw::LayoutNotes(lengths, 3, m_rcClient.right, rects);

    nortw::win::Font font(MakeFont(17, 600));
    HGDIOBJ hOldFont = font ? SelectObject(hDC, font.get()) : nullptr;
    const COLORREF crOld = SetTextColor(hDC, RGB(129, 129, 129));
    const int nOldMode = SetBkMode(hDC, TRANSPARENT);
    for (int i = 0; i < 3; ++i) {
        RECT rc = ToRECT(rects[i]);
        DrawTextW(hDC, texts[i].c_str(), static_cast<int>(texts[i].size()), &rc, DT_WORDBREAK | DT_NOPREFIX);
    }
    SetBkMode(hDC, nOldMode);
    SetTextColor(hDC, crOld);
    if (hOldFont) SelectObject(hDC, hOldFont);
}

HFONT CPrevBoxWnd::MakeFont(LONG nHeight, LONG nWeight) const {
    LOGFONTA lf = {};
    HFONT hBase = m_hWnd ? reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    if (!hBase) hBase = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!GetObjectA(hBase, sizeof(lf), &lf)) return nullptr;
    lf.lfHeight = nHeight;
    lf.lfWidth = 0;
    if (nWeight) lf.lfWeight = nWeight;
    return CreateFontIndirectA(&lf);
}

// ---- Operations of the dialog ----

void CPrevBoxWnd::SetPaper(uint16_t nUnit, double dLength, double dWidth) {
    int nWidth = 0, nHeight = 0, nLogX = 96, nLogY = 96;
    if (m_hWnd) {
        RECT rcWindow = {};
        GetWindowRect(m_hWnd, &rcWindow);  // the control has no border
        nWidth = rcWindow.right - rcWindow.left;
        nHeight = rcWindow.bottom - rcWindow.top;
        nortw::win::WindowDC dc(m_hWnd);
        if (dc) {
            nLogX = GetDeviceCaps(dc.get(), LOGPIXELSX);
            nLogY = GetDeviceCaps(dc.get(), LOGPIXELSY);
        }
        GetClientRect(m_hWnd, &m_rcClient);
    }
    m_layout =
        nortw::LayoutPage(nWidth, nHeight, m_rcClient.right - m_rcClient.left, nLogX, nLogY, m_metrics);
    m_metrics.nLeftOffset = m_layout.rcPage.left;

    m_selection.Reset(m_layout.rcPage);
    const Rect rc = nortw::PaperSelection(m_layout, nUnit, dLength, dWidth);
    m_selection.m_rcRect = rc;
    m_selection.m_rcPrevFrame = rc;
    m_selection.m_bExists = 1;

    if (!m_bUnavailable) StartMarching();
    InvalidateAll(false);
}

bool CPrevBoxWnd::SetResolution(int nDpi) {
    m_nScanResolution = static_cast<unsigned int>(nDpi);
    InvalidateArea(m_layout.rcBar);
    return true;
}

bool CPrevBoxWnd::SetColorType(int nPosition) {
    m_nBitsPerPixel = nortw::BitsForColorPosition(nPosition, m_nBitsPerPixel);
    InvalidateArea(m_layout.rcBar);
    return true;
}

void CPrevBoxWnd::SetUnavailable(bool bUnavailable) {
    m_bUnavailable = bUnavailable;
    if (bUnavailable)
        StopMarching();
    else
        StartMarching();
    InvalidateAll(false);
}

void CPrevBoxWnd::SetPreviewImage(PreviewImage* pImage) {
    DropImage();
    if (pImage) {
        const std::vector<BYTE> info = DescribePreviewImage(*pImage);
        if (!info.empty()) {
            const auto* pInfo = reinterpret_cast<const BITMAPINFO*>(info.data());
            // A bitmap of the display's format, so that every full repaint
            // stretches from it without converting.
            HDC hScreen = m_hWnd ? GetDC(m_hWnd) : GetDC(nullptr);
            HBITMAP hBmp = hScreen ? CreateDIBitmap(hScreen, &pInfo->bmiHeader, CBM_INIT, pImage->pBits,
                                                    pInfo, DIB_RGB_COLORS)
                                   : nullptr;
            if (hBmp) {
                m_image.hDC = CreateCompatibleDC(hScreen);
                if (m_image.hDC) {
                    m_image.Select(hBmp);
                    m_nImageWidth = pImage->nWidth;
                    m_nImageHeight = pImage->nHeight;
                    m_bHasImage = true;
                } else {
                    DeleteObject(hBmp);
                }
            }
            if (hScreen) ReleaseDC(m_hWnd, hScreen);
        }
    }
    InvalidateAll(false);
}

// The page view buffer keeps the picture last stretched into it.
void CPrevBoxWnd::DropImage() {
    m_bHasImage = false;
    m_image.Release();
}

void CPrevBoxWnd::GetScanArea(NorRect* pArea) {
    if (!pArea) return;
    const Rect rc = nortw::ScanAreaFromSelection(m_selection.m_rcRect, m_layout, m_nScanResolution);
    pArea->left = rc.left;
    pArea->top = rc.top;
    pArea->right = rc.right;
    pArea->bottom = rc.bottom;
}

// ---- Timer and invalidation ----

void CPrevBoxWnd::StartMarching() {
    if (!m_timer.Running() && m_hWnd) m_timer.Start(m_hWnd, kMarchTimerId, kMarchPeriodMs);
}

void CPrevBoxWnd::StopMarching() {
    m_timer.Stop();
}

void CPrevBoxWnd::InvalidateAll(bool bErase) {
    if (!m_hWnd) return;
    InvalidateRect(m_hWnd, nullptr, bErase ? TRUE : FALSE);
    UpdateWindow(m_hWnd);
}

void CPrevBoxWnd::InvalidateArea(const Rect& rc) {
    if (!m_hWnd || rc.IsEmpty()) return;
    const RECT r = ToRECT(rc);
    InvalidateRect(m_hWnd, &r, FALSE);
}

// ---- Messages ----

bool CPrevBoxWnd::OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    lResult = 0;
    switch (nMsg) {
        case WM_PAINT:
            OnPaint();
            return true;
        case WM_LBUTTONDOWN:
        // The edit class asks for double clicks: a quick second press arrives
        // as one and must not go to the edit control, which would take the
        // mouse for a text selection.
        case WM_LBUTTONDBLCLK:
            OnLButtonDown(PointFromLParam(lParam));
            return true;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, PointFromLParam(lParam));
            lResult = CallDefault(nMsg, wParam, lParam);
            return true;
        case WM_LBUTTONUP:
            OnLButtonUp(PointFromLParam(lParam));
            lResult = CallDefault(nMsg, wParam, lParam);
            return true;
        case WM_CAPTURECHANGED:
            // Capture taken away during a drag (a pop-up, a task switch): the
            // release never comes, so end the drag where it is.
            if (m_bButtonDown && reinterpret_cast<HWND>(lParam) != m_hWnd) {
                const POINT pt = {m_selection.m_ptCurrent.x, m_selection.m_ptCurrent.y};
                m_bButtonDown = false;
                EndDrag(pt);
            }
            return false;
        case WM_SETCURSOR:
            if (!OnSetCursor(wParam, lParam)) return false;
            lResult = TRUE;
            return true;
        case WM_TIMER:
            InvalidateArea(m_layout.rcFrame);
            return true;
        case WM_RBUTTONDOWN:
            // Menu 201 and, for its item, the pane's help text at the click.
            nortw::RunContextHelp(m_hWnd, lParam, IDS_PREVIEW_HELP);
            lResult = CallDefault(nMsg, wParam, lParam);
            return true;
        // The edit control never shows typed text or a menu of its own.
        case WM_CHAR:
        case WM_RBUTTONUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            return true;
        case WM_DESTROY:
            // The timer and the capture go with the window; the pane may be
            // attached to the next window of its dialog.
            lResult = CallDefault(nMsg, wParam, lParam);
            Detach();
            return true;
        default:
            return false;
    }
}

void CPrevBoxWnd::OnLButtonDown(POINT pt) {
    if (!nortw::AcceptsPress(m_layout.rcPage, nortw::Point{pt.x, pt.y}, m_selection.m_nHitKind)) return;
    StopMarching();
    m_bButtonDown = true;
    m_capture.Capture(m_hWnd);
    // The frame goes on afresh in its base pattern, which the drag's erasing
    // passes expect to find.
    InvalidateAll(false);
}

void CPrevBoxWnd::OnMouseMove(WPARAM nFlags, POINT pt) {
    CCorpRect& sel = m_selection;
    if (nFlags != 0 && m_bButtonDown) {
        if (!sel.m_bDragging) {
            // The anchor is this first point moved to, not the press.
            sel.m_nDragMode = CCorpRect::DragModeForHitKind(sel.m_nHitKind);
            sel.BeginDrag(nortw::Point{pt.x, pt.y});
        }
        if (sel.m_bDragging) {
            if (!m_bUnavailable && m_pfnSelectCustomPaperSize) m_pfnSelectCustomPaperSize(m_pOwner);
            nortw::Point ptTrack{pt.x, pt.y};
            sel.DragStep(&ptTrack);
            // The bar follows the frame; pending together, both are drawn in
            // one repaint.
            InvalidateArea(m_layout.rcFrame);
            InvalidateArea(m_layout.rcBar);
        }
    }
    if (sel.m_bExists && !sel.m_bDragging) sel.HitTest(pt.x, pt.y, m_bUnavailable);
}

void CPrevBoxWnd::OnLButtonUp(POINT pt) {
    // The flag goes first: releasing the capture sends WM_CAPTURECHANGED.
    m_bButtonDown = false;
    m_capture.Release();
    EndDrag(pt);
}

void CPrevBoxWnd::EndDrag(POINT pt) {
    CCorpRect& sel = m_selection;
    if (sel.m_bDragging) {
        // The rectangle is not recomputed from the last point.
        nortw::Point ptTrack{pt.x, pt.y};
        sel.Track(&ptTrack);
        sel.m_bDragging = 0;
        if (sel.m_nDragMode == CCorpRect::kDragNewRect) sel.m_bExists = 1;
    }
    if (!m_bUnavailable) StartMarching();
    InvalidateAll(true);
}

bool CPrevBoxWnd::OnSetCursor(WPARAM, LPARAM lParam) {
    if (LOWORD(lParam) != HTCLIENT) return false;
    SetCursor(LoadCursorA(nullptr, CursorForHitKind(m_selection.m_nHitKind)));
    return true;
}

// ---- Painting ----

void CPrevBoxWnd::OnPaint() {
    // The update region never reaches beyond the client area: the frame area
    // and the bar are recognised as far as they lie inside it.
    const Rect rcClient = ToRect(m_rcClient);
    const Rect rcFrame = nortw::Intersect(m_layout.rcFrame, rcClient);
    const Rect rcBar = nortw::Intersect(m_layout.rcBar, rcClient);

    // A drag step leaves the frame and the bar to be repainted; pending
    // together, they are still drawn as the two small repaints.
    bool bFrameAndBar = false;
    if (!rcFrame.IsEmpty() && !rcBar.IsEmpty()) {
        HRGN hUpdate = CreateRectRgn(0, 0, 0, 0);
        if (hUpdate && GetUpdateRgn(m_hWnd, hUpdate, FALSE) == COMPLEXREGION) {
            HRGN hBoth = CreateRectRgn(rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.bottom);
            HRGN hBar = CreateRectRgn(rcBar.left, rcBar.top, rcBar.right, rcBar.bottom);
            if (hBoth && hBar) {
                CombineRgn(hBoth, hBoth, hBar, RGN_OR);
                bFrameAndBar = EqualRgn(hUpdate, hBoth) != FALSE;
            }
            if (hBar) DeleteObject(hBar);
            if (hBoth) DeleteObject(hBoth);
        }
        if (hUpdate) DeleteObject(hUpdate);
    }

    nortw::win::PaintDC dc(m_hWnd);
    HDC hDC = dc.get();
    if (!hDC) return;
    HideCaret(m_hWnd);

    nortw::RepaintKind kind =
        nortw::ClassifyRepaint(ToRect(dc.PaintRect()), rcFrame.IsEmpty() ? m_layout.rcFrame : rcFrame,
                               rcBar.IsEmpty() ? m_layout.rcBar : rcBar, m_timer.Running());
    if (bFrameAndBar) kind = m_timer.Running() ? nortw::RepaintKind::kMarch : nortw::RepaintKind::kFrame;

    switch (kind) {
        case nortw::RepaintKind::kMarch:
            MarchFrame(hDC);
            break;
        case nortw::RepaintKind::kFrame:
            if ((m_selection.m_bDragging || m_selection.m_bExists) && !m_bUnavailable) {
                DrawFrame(hDC, m_selection.m_bDragging != 0);
                // The readout follows the selection.
                if (!bFrameAndBar) InvalidateArea(m_layout.rcBar);
            }
            break;
        case nortw::RepaintKind::kBar:
            DrawReadoutBar(hDC);
            break;
        case nortw::RepaintKind::kFull:
            DrawPage(hDC);
            if (!m_bUnavailable && (m_selection.m_bExists || m_selection.m_bDragging)) DrawFrame(hDC, false);
            DrawReadoutBar(hDC);
            break;
    }
    if (bFrameAndBar) DrawReadoutBar(hDC);
}

void CPrevBoxWnd::DrawPage(HDC hDC) {
    const int nWidth = m_rcClient.right - m_rcClient.left, nHeight = m_rcClient.bottom - m_rcClient.top;
    if (m_bUnavailable) {
        if (m_notes.hDC) BitBlt(hDC, 0, 0, nWidth, nHeight, m_notes.hDC, 0, 0, SRCCOPY);
        return;
    }
    if (!m_pageView.hDC) return;
    if (m_bHasImage && m_image.hDC) {
        const Rect& page = m_layout.rcPage;
        const int nOldMode = SetStretchBltMode(m_pageView.hDC, HALFTONE);
        // HALFTONE needs the brush origin set again.
        SetBrushOrgEx(m_pageView.hDC, 0, 0, nullptr);
        StretchBlt(m_pageView.hDC, page.left, page.top, page.Width(), page.Height(), m_image.hDC, 0, 0,
                   m_nImageWidth, m_nImageHeight, SRCCOPY);
        SetStretchBltMode(m_pageView.hDC, nOldMode);
    }
    BitBlt(hDC, 0, 0, nWidth, nHeight, m_pageView.hDC, 0, 0, SRCCOPY);
}

void CPrevBoxWnd::DrawFrame(HDC hDC, bool bErasePrevious) {
    m_ops.clear();
    m_selection.DrawFrame(&m_ops, bErasePrevious);
    nortw::InvertOnDC(hDC, m_ops, m_layout.rcFrame);
}

void CPrevBoxWnd::MarchFrame(HDC hDC) {
    m_ops.clear();
    m_selection.MarchFrame(&m_ops);
    nortw::InvertOnDC(hDC, m_ops, m_layout.rcFrame);
}

void CPrevBoxWnd::DrawReadoutBar(HDC hDC) {
    if (!m_bTextsLoaded) {
        static const UINT kIds[6] = {IDS_PREVIEW_TITLE,       IDS_PREVIEW_UNAVAILABLE, IDS_PREVIEW_INCHES,
                                     IDS_PREVIEW_CENTIMETRES, IDS_PREVIEW_KILOBYTES,   IDS_PREVIEW_MEGABYTES};
        for (int i = 0; i < 6; ++i) m_texts[i] = nortw::win::LoadTextUtf8(kIds[i]);
        m_bTextsLoaded = true;
    }
    const nortw::ReadoutTexts texts = {m_texts[0].c_str(), m_texts[1].c_str(), m_texts[2].c_str(),
                                       m_texts[3].c_str(), m_texts[4].c_str(), m_texts[5].c_str()};
    const nortw::ReadoutInput in = {m_bUnavailable, m_selection.m_rcRect, m_layout.dScale,   m_layout.nDpiH,
                                    m_layout.nDpiV, UserCountryCode(),    m_nScanResolution, m_nBitsPerPixel};
    nortw::Readout readout = nortw::FormatReadout(in, texts);
    m_strTitle = std::move(readout.strTitle);
    m_strReadout = std::move(readout.strReadout);

    const Rect& bar = m_layout.rcBar;
    RECT rcBar = ToRECT(bar);
    nortw::win::Brush fill(CreateSolidBrush(RGB(200, 200, 200)));
    FillRect(hDC, &rcBar, fill.get());

    nortw::win::Font font(MakeFont(13, 0));
    HGDIOBJ hOldFont = font ? SelectObject(hDC, font.get()) : nullptr;
    const int nOldMode = SetBkMode(hDC, TRANSPARENT);
    const nortw::BarTextLayout lay = nortw::LayoutBarText(bar);
    if (m_bUnavailable) {
        RECT rc = ToRECT(lay.rcTitleAlone);
        DrawTextW(hDC, nortw::win::FromUtf8(m_strTitle).c_str(), -1, &rc, DT_LEFT | DT_NOPREFIX);
    } else {
        RECT rcReadout = ToRECT(lay.rcReadout);
        DrawTextW(hDC, nortw::win::FromUtf8(m_strReadout).c_str(), -1, &rcReadout,
                  DT_RIGHT | DT_NOCLIP | DT_NOPREFIX);
        RECT rcTitle = ToRECT(lay.rcTitle);
        DrawTextW(hDC, nortw::win::FromUtf8(m_strTitle).c_str(), -1, &rcTitle, DT_LEFT | DT_NOPREFIX);
    }
    MoveToEx(hDC, bar.left, bar.top, nullptr);
    LineTo(hDC, bar.right, bar.top);
    SetBkMode(hDC, nOldMode);
    if (hOldFont) SelectObject(hDC, hOldFont);
}
