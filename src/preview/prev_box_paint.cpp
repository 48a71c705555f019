// The pane's painting: each repaint is told by its rectangle (a marching
// tick, a frame step, the bar, or everything from the buffers).
#include <oleacc.h>

#include "preview/frame_gdi.h"
#include "preview/prev_box_wnd.h"
#include "resources/resource.h"
#include "win/dpi.h"
#include "win/locale_numbers.h"
#include "win/strings.h"

using nortw::Rect;

namespace {

void Copy(HDC hTo, HDC hFrom, const Rect& rc) {
    if (!rc.IsEmpty()) BitBlt(hTo, rc.left, rc.top, rc.Width(), rc.Height(), hFrom, rc.left, rc.top, SRCCOPY);
}

}  // namespace

int32_t CPrevBoxWnd::UserCountryCode() {
    char sz[16] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, sz, sizeof(sz)) <= 0) return -1;
    return nortw::ParseCountryCode(sz);
}

bool CPrevBoxWnd::UpdateIsFrameAndBar(const Rect& rcFrame, const Rect& rcBar) const {
    nortw::win::Region update(CreateRectRgn(0, 0, 0, 0));
    if (!update || GetUpdateRgn(m_hWnd, update.get(), FALSE) != COMPLEXREGION) return false;
    nortw::win::Region both(CreateRectRgn(rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.bottom));
    nortw::win::Region bar(CreateRectRgn(rcBar.left, rcBar.top, rcBar.right, rcBar.bottom));
    if (!both || !bar) return false;
    CombineRgn(both.get(), both.get(), bar.get(), RGN_OR);
    return EqualRgn(update.get(), both.get()) != FALSE;
}

void CPrevBoxWnd::OnPaint() {
    // The update region never reaches beyond the client area: the frame area
    // and the bar are recognised as far as they lie inside it.
    const Rect rcClient = nortw::ToRect(m_rcClient);
    const Rect rcFrame = nortw::Intersect(m_layout.rcFrame, rcClient);
    const Rect rcBar = nortw::Intersect(m_layout.rcBar, rcClient);

    // A drag step leaves the frame and the bar to be repainted; pending
    // together, they are still drawn as the two small repaints.
    const bool bFrameAndBar = !rcFrame.IsEmpty() && !rcBar.IsEmpty() && UpdateIsFrameAndBar(rcFrame, rcBar);

    nortw::win::PaintDC dc(m_hWnd);
    HDC hDC = dc.get();
    if (!hDC) return;
    HideCaret(m_hWnd);

    nortw::RepaintKind kind =
        nortw::ClassifyRepaint(nortw::ToRect(dc.PaintRect()), rcFrame.IsEmpty() ? m_layout.rcFrame : rcFrame,
                               rcBar.IsEmpty() ? m_layout.rcBar : rcBar, m_timer.Running());
    if (bFrameAndBar) kind = m_timer.Running() ? nortw::RepaintKind::kMarch : nortw::RepaintKind::kFrame;

    switch (kind) {
        case nortw::RepaintKind::kMarch:
            MarchFrame(hDC);
            break;
        case nortw::RepaintKind::kFrame:
            if ((m_selection.m_bDragging || m_selection.m_bExists) && !m_bUnavailable) {
                // Without erasing, the frame goes over whatever is there: what
                // the screen holds is no longer known.
                if (!m_selection.m_bDragging) m_bScreenWhole = false;
                DrawFrame(hDC, m_selection.m_bDragging != 0);
                // The readout follows the selection.
                if (!bFrameAndBar) InvalidateArea(m_layout.rcBar);
            }
            break;
        case nortw::RepaintKind::kBar:
            DrawReadoutBar(hDC);
            break;
        case nortw::RepaintKind::kFull: {
            // Part of the pane repainted while the pattern is turned leaves the
            // frame in two phases: only a full repaint makes it one again.
            const bool bWhole = nortw::ToRect(dc.PaintRect()) == rcClient && BuffersCoverClient();
            if (bWhole)
                m_bScreenWhole = true;
            else if (m_bFrameMarched)
                m_bScreenWhole = false;
            DrawPage(hDC);
            m_bFrameMarched = false;
            if (!m_bUnavailable && (m_selection.m_bExists || m_selection.m_bDragging)) DrawFrame(hDC, false);
            DrawReadoutBar(hDC);
            if (m_bFocused) DrawFocus(hDC);
            break;
        }
    }
    if (bFrameAndBar) DrawReadoutBar(hDC);
}

void CPrevBoxWnd::DrawFocus(HDC hDC) {
    // Around the page, outside the frame area that the frame's drawing steps
    // touch, so only a full repaint draws it; around the notes while they
    // show.
    const Rect rcClient = nortw::ToRect(m_rcClient);
    const int32_t nGap = nortw::win::ScaleToWindow(2, m_hWnd);
    const Rect rc =
        m_bUnavailable ? rcClient.Inflated(-nGap) : nortw::Intersect(m_layout.rcFrame.Inflated(nGap), rcClient);
    if (rc.IsEmpty()) return;
    const RECT r = nortw::ToRECT(rc);
    DrawFocusRect(hDC, &r);
}

void CPrevBoxWnd::DrawPage(HDC hDC) {
    HDC hFrom = nullptr;
    if (m_bUnavailable) {
        if (m_notes) hFrom = m_notes->get();
    } else if (m_pageView) {
        ScalePicture();
        hFrom = m_pageView->get();
    }
    if (!hFrom) return;
    // The bar is drawn over its rectangle next, whatever lies beneath: the
    // copy leaves it out, so no pixel is drawn twice.
    const Rect all = {0, 0, m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top};
    const Rect bar = nortw::Intersect(m_layout.rcBar, all);
    if (bar.IsEmpty()) {
        Copy(hDC, hFrom, all);
        return;
    }
    Copy(hDC, hFrom, Rect{all.left, all.top, all.right, bar.top});
    Copy(hDC, hFrom, Rect{all.left, bar.top, bar.left, bar.bottom});
    Copy(hDC, hFrom, Rect{bar.right, bar.top, all.right, bar.bottom});
    Copy(hDC, hFrom, Rect{all.left, bar.bottom, all.right, all.bottom});
}

void CPrevBoxWnd::DrawFrame(HDC hDC, bool bErasePrevious) {
    m_bFrameMarched = false;
    m_ops.clear();
    m_selection.DrawFrame(&m_ops, bErasePrevious);
    nortw::InvertOnDC(hDC, m_ops, m_layout.rcFrame);
}

void CPrevBoxWnd::MarchFrame(HDC hDC) {
    m_bFrameMarched = !m_bFrameMarched;
    m_ops.clear();
    m_selection.MarchFrame(&m_ops);
    nortw::InvertOnDC(hDC, m_ops, m_layout.rcFrame);
}

nortw::Readout CPrevBoxWnd::CurrentReadout() {
    if (!m_bTextsLoaded) {
        static const UINT kIds[6] = {IDS_PREVIEW_TITLE,       IDS_PREVIEW_UNAVAILABLE, IDS_PREVIEW_INCHES,
                                     IDS_PREVIEW_CENTIMETRES, IDS_PREVIEW_KILOBYTES,   IDS_PREVIEW_MEGABYTES};
        for (int i = 0; i < 6; ++i) m_texts[i] = nortw::win::LoadTextUtf8(kIds[i]);
        m_bTextsLoaded = true;
    }
    const nortw::ReadoutTexts texts = {m_texts[0].c_str(), m_texts[1].c_str(), m_texts[2].c_str(),
                                       m_texts[3].c_str(), m_texts[4].c_str(), m_texts[5].c_str()};
    const std::string strDecimal = nortw::win::ToUtf8(nortw::win::UserDecimalSeparator());
    const nortw::ReadoutInput in = {m_bUnavailable,     m_selection.m_rcRect, m_layout.dScale,
                                    m_layout.nDpiH,     m_layout.nDpiV,       UserCountryCode(),
                                    m_nScanResolution,  m_nBitsPerPixel,      strDecimal.c_str()};
    return nortw::FormatReadout(in, texts);
}

nortw::win::AccessibleFacts CPrevBoxWnd::AccessibleFacts() {
    const nortw::Readout readout = CurrentReadout();
    nortw::win::AccessibleFacts facts;
    facts.strName = nortw::win::FromUtf8(readout.strTitle);
    facts.strValue = nortw::win::FromUtf8(readout.strReadout);
    facts.nRole = ROLE_SYSTEM_GRAPHIC;
    return facts;
}

void CPrevBoxWnd::DrawReadoutBar(HDC hDC) {
    nortw::Readout readout = CurrentReadout();
    m_strTitle = std::move(readout.strTitle);
    m_strReadout = std::move(readout.strReadout);

    const Rect& bar = m_layout.rcBar;
    RECT rcBar = nortw::ToRECT(bar);
    const nortw::win::Brush fill(CreateSolidBrush(RGB(200, 200, 200)));
    FillRect(hDC, &rcBar, fill.get());

    // 13 pixels and 3 pixels from the edges at 96 dpi, as the bar grows.
    const UINT nDpi = nortw::win::WindowDpi(m_hWnd);
    const nortw::win::Font font = MakeFont(nortw::win::ScaleToDpi(13, nDpi), 0);
    const nortw::win::SelectedObject selectFont(hDC, font.get());
    const int nOldMode = SetBkMode(hDC, TRANSPARENT);
    const nortw::BarTextLayout lay = nortw::LayoutBarText(bar, nortw::win::ScaleToDpi(3, nDpi));
    if (m_bUnavailable) {
        RECT rc = nortw::ToRECT(lay.rcTitleAlone);
        DrawTextW(hDC, nortw::win::FromUtf8(m_strTitle).c_str(), -1, &rc, DT_LEFT | DT_NOPREFIX);
    } else {
        RECT rcReadout = nortw::ToRECT(lay.rcReadout);
        DrawTextW(hDC, nortw::win::FromUtf8(m_strReadout).c_str(), -1, &rcReadout,
                  DT_RIGHT | DT_NOCLIP | DT_NOPREFIX);
        RECT rcTitle = nortw::ToRECT(lay.rcTitle);
        DrawTextW(hDC, nortw::win::FromUtf8(m_strTitle).c_str(), -1, &rcTitle, DT_LEFT | DT_NOPREFIX);
    }
    MoveToEx(hDC, bar.left, bar.top, nullptr);
    LineTo(hDC, bar.right, bar.top);
    SetBkMode(hDC, nOldMode);
}
