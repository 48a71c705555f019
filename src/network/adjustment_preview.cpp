// The adjustment preview of the network dialog: the sample picture rendered
// with the trackbars' brightness and contrast into a second copy, which
// static 1045 shows.
#include <stdlib.h>

#include "controls/sample_render.h"
#include "network/twain_net_dlg.h"
#include "resources/ids_network.h"
#include "win/dpi.h"
#include "win/module.h"

void CTwainNetDlg::PrepareAdjustmentPreview() {
    ReleaseAdjustmentPreview();
    nortw::win::Bitmap loaded(static_cast<HBITMAP>(LoadImageA(nortw::win::ModuleInstance(),
                                                              MAKEINTRESOURCEA(IDB_NET_SAMPLE), IMAGE_BITMAP, 0, 0,
                                                              LR_CREATEDIBSECTION)));
    if (!loaded) return;
    // At the window's DPI, smoothly scaled (a plain copy at 96 dpi).
    const nortw::win::Bitmap scaled = nortw::win::BitmapAtDpi(loaded.get(), nortw::win::WindowDpi(Hwnd()));
    HBITMAP hSample = scaled ? scaled.get() : loaded.get();
    m_hPreviewShown = CreateDibCopy(hSample, &m_pPreviewShownBits);
    m_hPreviewSource = CreateDibCopy(hSample, &m_pPreviewSourceBits);
    if (!m_hPreviewShown || !m_hPreviewSource) {
        ReleaseAdjustmentPreview();
        return;
    }
    // The frame holds the picture exactly, its sunken edge outside it.
    if (m_stcPreview) {
        const RECT rcWindow = m_stcPreview.WindowRect();
        const RECT rcClient = m_stcPreview.ClientRect();
        const int nEdgeX = (rcWindow.right - rcWindow.left) - rcClient.right;
        const int nEdgeY = (rcWindow.bottom - rcWindow.top) - rcClient.bottom;
        SetWindowPos(m_stcPreview.Hwnd(), nullptr, 0, 0, m_nSampleWidth + nEdgeX, m_nSampleHeight + nEdgeY,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HBITMAP CTwainNetDlg::CreateDibCopy(HBITMAP hBitmap, uint8_t** ppBits) {
    *ppBits = nullptr;
    nortw::win::MemoryDC srcDC;
    if (!srcDC) return nullptr;
    BITMAP bm{};
    if (!GetObjectA(hBitmap, sizeof bm, &bm)) return nullptr;
    const int nWidth = bm.bmWidth;
    const int nHeight = abs(bm.bmHeight);
    if (nWidth <= 0 || nHeight <= 0) return nullptr;
    m_nSampleWidth = nWidth;
    m_nSampleHeight = nHeight;

    nortw::win::MemoryDC dstDC;
    if (!dstDC) return nullptr;
    void* pBits = nullptr;
    nortw::win::Bitmap dib(nortw::win::CreateSection32(dstDC.get(), nWidth, nHeight, &pBits));
    if (!dib || !pBits) return nullptr;
    bool bCopied;
    {
        nortw::win::SelectedObject srcSel(srcDC.get(), hBitmap);
        nortw::win::SelectedObject dstSel(dstDC.get(), dib.get());
        bCopied = BitBlt(dstDC.get(), 0, 0, nWidth, nHeight, srcDC.get(), 0, 0, SRCCOPY) != FALSE;
    }
    GdiFlush();
    if (!bCopied) return nullptr;
    *ppBits = static_cast<uint8_t*>(pBits);
    return dib.release();
}

void CTwainNetDlg::RenderAdjustmentPreview(int nBrightnessIndex, int nContrast) {
    if (m_bRendered && nBrightnessIndex == m_nRenderedBrightness && nContrast == m_nRenderedContrast) return;
    if (!m_pPreviewSourceBits || !m_pPreviewShownBits) return;
    GdiFlush();  // the control may still be drawing from the shown copy
    // The length counts pixels, not bytes: 100 by 50 gives 5000. Starting from the source each
    // time keeps successive adjustments from adding up.
    nortw::RenderSample(m_pPreviewSourceBits, m_pPreviewShownBits,
                        static_cast<size_t>(m_nSampleWidth) * static_cast<size_t>(m_nSampleHeight), nBrightnessIndex,
                        nContrast, nortw::kNetworkLightThreshold);
    m_bRendered = true;
    m_nRenderedBrightness = nBrightnessIndex;
    m_nRenderedContrast = nContrast;
    ++m_nRenderings;
    if (!m_stcPreview) return;
    HBITMAP hPrevious = m_stcPreview.SetBitmap(m_hPreviewShown);
    // Only the first exchange returns the template's own image. Later ones return our shown copy,
    // which must not replace the saved handle.
    if (!m_bPreviewImageSet) {
        m_hPreviewTemplateImage = hPrevious;
        m_bPreviewImageSet = true;
    }
    // The same handle may already be shown; its pixels changed.
    m_stcPreview.Invalidate(false);
}

// The control gets its template image back before the bitmaps are deleted, so it is not left with
// a dead handle. Clearing m_bRendered makes the next pair render even at unchanged settings.
void CTwainNetDlg::ReleaseAdjustmentPreview() {
    if (m_bPreviewImageSet) {
        if (m_stcPreview) m_stcPreview.SetBitmap(m_hPreviewTemplateImage);
        m_hPreviewTemplateImage = nullptr;
        m_bPreviewImageSet = false;
    }
    if (m_hPreviewSource) DeleteObject(m_hPreviewSource);
    if (m_hPreviewShown) DeleteObject(m_hPreviewShown);
    m_hPreviewSource = m_hPreviewShown = nullptr;
    m_pPreviewSourceBits = m_pPreviewShownBits = nullptr;
    m_bRendered = false;
}
