// The pane's buffers: the page view and notes buffers, the image taken from
// the host, and the picture kept scaled in the page view buffer.
#include <stdint.h>

#include <limits>

#include "log/log.h"
#include "preview/prev_box_wnd.h"
#include "preview/preview_image.h"
#include "resources/resource.h"
#include "win/dpi.h"
#include "win/strings.h"

using nortw::Rect;

namespace {

// Where size_t has 32 bits, a plain cast would turn a length of 0x100000010 into 16; the largest
// size_t is given instead.
size_t ClampToSize(uint64_t n) {
    return n > std::numeric_limits<size_t>::max() ? std::numeric_limits<size_t>::max() : static_cast<size_t>(n);
}

// The host's image with the lengths its own description gives: the header
// with what it declares after it, and the rows of the image's width, height
// and depth. Nothing else tells how much the host handed over.
nortw::HostImage DescribeHostImage(const PreviewImage& img) {
    // Both lengths start at 0 and stay so when the header does not parse or the depth lies outside
    // 1 to 32.
    nortw::HostImage host = {};
    host.pHeader = reinterpret_cast<const uint8_t*>(img.pHeader);
    host.pBits = static_cast<const uint8_t*>(img.pBits);
    host.nWidth = img.nWidth;
    host.nHeight = img.nHeight;
    host.nBitsPerPixel = img.nBitsPerPixel;
    nortw::DibHeader hdr;
    if (host.pHeader && nortw::ParseDibHeader(host.pHeader, nortw::kDibHeaderBytes, &hdr))
        host.nHeaderBytes = ClampToSize(nortw::DeclaredHeaderBytes(hdr));
    // The range is checked before the cast, which would turn a depth of -1 into 4294967295.
    if (img.nBitsPerPixel > 0 && img.nBitsPerPixel <= 32)
        host.nBitsBytes =
            ClampToSize(nortw::DibImageBytes(img.nWidth, img.nHeight, static_cast<uint32_t>(img.nBitsPerPixel)));
    return host;
}

}  // namespace

// Each buffer is made on its own, so a failure of one leaves the other usable. DrawNotes comes
// last because it lays its text out by the m_rcClient read here.
void CPrevBoxWnd::CreateBuffers() {
    ReleaseBuffers();
    if (!m_hWnd) return;
    GetClientRect(m_hWnd, &m_rcClient);
    const int nWidth = m_rcClient.right - m_rcClient.left, nHeight = m_rcClient.bottom - m_rcClient.top;
    nortw::win::WindowDC dc(m_hWnd);
    if (!dc) return;
    for (std::optional<nortw::PaneBuffer>* pBuf : {&m_pageView, &m_notes}) {
        pBuf->emplace(dc.get(), nWidth, nHeight);
        // After emplace the optional holds a value even if the bitmap failed. Resetting it lets
        // has_value() mean a usable buffer, as BuffersCoverClient and DrawPage take it.
        if (!**pBuf) {
            pBuf->reset();
            continue;
        }
        const HDC hDC = (*pBuf)->get();
        PatBlt(hDC, 0, 0, nWidth, nHeight, WHITENESS);
        RECT rcAll = {0, 0, nWidth, nHeight};
        FrameRect(hDC, &rcAll, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    m_szBuffers = SIZE{nWidth, nHeight};
    if (m_notes) DrawNotes(m_notes->get());
}

// The flags go with the pixels: a m_bPictureScaled left true would make ScalePicture skip the
// stretch into a new, blank buffer, and clearing m_bScreenWhole sends RestoreBasePattern to a full
// repaint.
void CPrevBoxWnd::ReleaseBuffers() {
    m_pageView.reset();
    m_notes.reset();
    m_szBuffers = SIZE{0, 0};
    m_bPictureScaled = false;
    m_bScreenWhole = false;
}

// Asks only about the buffer DrawPage would copy from in the present state. A client area grown
// from 200 to 210 wide since CreateBuffers gives false.
bool CPrevBoxWnd::BuffersCoverClient() const {
    const bool bBuffer = m_bUnavailable ? m_notes.has_value() : m_pageView.has_value();
    return bBuffer && m_szBuffers.cx >= m_rcClient.right - m_rcClient.left &&
           m_szBuffers.cy >= m_rcClient.bottom - m_rcClient.top;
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
    // 17 pixels a line at 96 dpi, as the font grows with the DPI.
    const int32_t nLine = nortw::win::ScaleToWindow(17, m_hWnd);
    nortw::LayoutNotes(lengths, 3, m_rcClient.right, rects, nLine);

    const nortw::win::Font font = MakeFont(nLine, 600);
    const nortw::win::SelectedObject selectFont(hDC, font.get());
    const COLORREF crOld = SetTextColor(hDC, RGB(129, 129, 129));
    const int nOldMode = SetBkMode(hDC, TRANSPARENT);
    for (int i = 0; i < 3; ++i) {
        RECT rc = nortw::ToRECT(rects[i]);
        DrawTextW(hDC, texts[i].c_str(), static_cast<int>(texts[i].size()), &rc, DT_WORDBREAK | DT_NOPREFIX);
    }
    SetBkMode(hDC, nOldMode);
    SetTextColor(hDC, crOld);
}

// A failure at any step leaves the image members as they were; SetPreviewImage has called
// DropImage before, so the pane then has no image.
void CPrevBoxWnd::TakeImage(const PreviewImage& img) {
    nortw::ShownImage shown;
    const nortw::ImageFault fault = nortw::ReadPreviewImage(DescribeHostImage(img), &shown);
    if (fault != nortw::ImageFault::kNone) {
        WriteLog("CPrevBoxWnd::SetPreviewImage()->image refused");
        return;
    }
    static_assert(sizeof(BITMAPINFOHEADER) == nortw::kDibHeaderBytes, "the header as ReadPreviewImage writes it");
    const auto* pInfo = reinterpret_cast<const BITMAPINFO*>(shown.info.data());
    // A bitmap of the display's format, so that stretching it into the page
    // needs no conversion.
    nortw::win::WindowDC screen(m_hWnd);
    if (!screen) return;
    // CBM_INIT copies the pixels into the new bitmap, so the host's memory is not needed once this
    // call returns.
    nortw::win::Bitmap bitmap(
        CreateDIBitmap(screen.get(), &pInfo->bmiHeader, CBM_INIT, img.pBits, pInfo, DIB_RGB_COLORS));
    if (!bitmap) return;
    m_image.emplace(screen.get(), std::move(bitmap));
    if (!*m_image) {
        m_image.reset();
        return;
    }
    m_nImageWidth = shown.nWidth;
    m_nImageHeight = shown.nHeight;
    m_bHasImage = true;
    // Forces a new stretch even when the page rectangle is the same as for the last image.
    m_bPictureScaled = false;
}

// The page view buffer keeps the picture last stretched into it.
void CPrevBoxWnd::DropImage() {
    m_bHasImage = false;
    m_image.reset();
}

// Runs on each full repaint through DrawPage, but stretches only after a new image, new buffers or
// a changed page rectangle; otherwise the buffer already holds the result.
void CPrevBoxWnd::ScalePicture() {
    if (!m_bHasImage || !m_image || !m_pageView) return;
    const Rect& page = m_layout.rcPage;
    if (m_bPictureScaled && m_rcScaled == page) return;
    const HDC hDC = m_pageView->get();
    const int nOldMode = SetStretchBltMode(hDC, HALFTONE);
    // HALFTONE needs the brush origin set again.
    SetBrushOrgEx(hDC, 0, 0, nullptr);
    StretchBlt(hDC, page.left, page.top, page.Width(), page.Height(), m_image->get(), 0, 0, m_nImageWidth,
               m_nImageHeight, SRCCOPY);
    SetStretchBltMode(hDC, nOldMode);
    m_bPictureScaled = true;
    m_rcScaled = page;
}

// Copies the control's own font, or the default GUI font if it has none, and changes only its size
// and, for a nonzero nWeight, its weight: DrawNotes asks for 600, DrawReadoutBar passes 0 and
// keeps the base weight.
nortw::win::Font CPrevBoxWnd::MakeFont(LONG nHeight, LONG nWeight) const {
    LOGFONTA lf = {};
    HFONT hBase = m_hWnd ? reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    if (!hBase) hBase = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!GetObjectA(hBase, sizeof(lf), &lf)) return nortw::win::Font();
    // A positive height is that of the character cell, not of the characters alone; width 0 lets
    // GDI choose the width that suits it.
    lf.lfHeight = nHeight;
    lf.lfWidth = 0;
    if (nWeight) lf.lfWeight = nWeight;
    return nortw::win::Font(CreateFontIndirectA(&lf));
}
