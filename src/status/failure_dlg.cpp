/*
 * Runs the dialog that offers a retry or a search when a device will not open. Setup in
 * OnInitDialog prepares the picture, the bold font and the name before anything is painted;
 * OnPaint then only draws from the stored bitmap and rectangle. The choice travels through
 * DoDataExchange, and OnOK reads it back before closing, so the caller finds it in m_nChoice after
 * the modal loop.
 */
#include "status/failure_dlg.h"

#include <stdlib.h>
#include <string.h>

#include "common/product_caption.h"
#include "resources/ids_network.h"
#include "status/failure_picture.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/strings.h"

namespace {

// The copy of a bitmap in a 32-bit section with pure green replaced by the
// button face; none when the section cannot be made.
HBITMAP CopyWithButtonFace(HBITMAP hBitmap, int& nWidth, int& nHeight) {
    BITMAP bm{};
    if (!GetObjectA(hBitmap, sizeof bm, &bm)) return nullptr;
    nWidth = bm.bmWidth;
    nHeight = abs(bm.bmHeight);
    if (nWidth <= 0 || nHeight <= 0) return nullptr;

    nortw::win::MemoryDC srcDC;
    nortw::win::MemoryDC dstDC;
    if (!srcDC || !dstDC) return nullptr;
    void* pBits = nullptr;
    nortw::win::Bitmap copy(nortw::win::CreateSection32(dstDC.get(), nWidth, nHeight, &pBits));
    if (!copy || !pBits) return nullptr;
    {
        // The inner block ends both selections before the copy is handed out: a bitmap can be
        // selected into only one DC at a time, and OnPaint selects this one again.
        nortw::win::SelectedObject srcSel(srcDC.get(), hBitmap);
        nortw::win::SelectedObject dstSel(dstDC.get(), copy.get());
        BitBlt(dstDC.get(), 0, 0, nWidth, nHeight, srcDC.get(), 0, 0, SRCCOPY);
    }
    // GDI may batch the BitBlt; it must be finished before the pixels are touched directly through
    // pBits.
    GdiFlush();
    // The system colour has red in the low byte, the section has blue there: a COLORREF of
    // 0x00C8D0D4 is written as 0x00D4D0C8.
    nortw::ReplacePureGreen(static_cast<uint32_t*>(pBits),
                            static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight),
                            nortw::PixelOfColorRef(GetSysColor(COLOR_BTNFACE)));
    // The caller owns the returned handle; PreparePicture puts it in m_picture.
    return copy.release();
}

}  // namespace

CFailureDlg::CFailureDlg(const char* pszDeviceName, HWND hParent) : Dialog(IDD_FAILURE, hParent) {
    // lstrcpynA always terminates within the buffer; a null name leaves it empty.
    if (pszDeviceName) lstrcpynA(m_szDeviceName, pszDeviceName, sizeof m_szDeviceName);
    m_nChoice = 0;
}

CFailureDlg::~CFailureDlg() {
    // The window goes first, while the bold font its controls use still exists.
    Destroy();
}

void CFailureDlg::DoDataExchange(nortw::win::DataExchange& dx) {
    // The radio group's index: the first button checked is 0.
    if (dx.FromControls()) {
        m_nChoice = IsDlgButtonChecked(dx.Dialog(), IDC_FAILURE_SEARCH) == BST_CHECKED ? 1 : 0;
    } else {
        CheckRadioButton(dx.Dialog(), IDC_FAILURE_RETRY, IDC_FAILURE_SEARCH,
                         m_nChoice ? IDC_FAILURE_SEARCH : IDC_FAILURE_RETRY);
    }
}

BOOL CFailureDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), nortw::FormatProductCaption(nortw::win::LoadTextW(IDS_NET_CAPTION)).c_str());
    PreparePicture();

    HWND hName = Item(IDC_FAILURE_DEVICE);
    if (hName)
        SetWindowLongPtrA(hName, GWL_STYLE, GetWindowLongPtrA(hName, GWL_STYLE) | SS_WORDELLIPSIS);

    LOGFONTW lf{};
    HFONT hDialogFont = reinterpret_cast<HFONT>(SendMessageA(Hwnd(), WM_GETFONT, 0, 0));
    // Without a dialog font to copy, m_boldFont stays empty and the controls keep their font.
    if (hDialogFont && GetObjectW(hDialogFont, sizeof lf, &lf)) {
        lf.lfWeight = FW_BOLD;
        m_boldFont.reset(CreateFontIndirectW(&lf));
    }
    for (int nId : {IDC_FAILURE_HEADING, IDC_FAILURE_QUESTION, IDC_FAILURE_DEVICE})
        if (HWND h = Item(nId); h && m_boldFont)
            SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.get()), TRUE);
    // The device name crosses the boundary as ANSI text.
    SetWindowTextA(hName, m_szDeviceName);
    return TRUE;
}

void CFailureDlg::PreparePicture() {
    nortw::win::Bitmap loaded(static_cast<HBITMAP>(LoadImageA(nortw::win::ModuleInstance(),
                                                              MAKEINTRESOURCEA(IDB_FAILURE_DEVICE), IMAGE_BITMAP, 0,
                                                              0, LR_CREATEDIBSECTION)));
    // If loading or copying fails, m_picture stays empty and OnPaint draws nothing.
    if (loaded) m_picture.reset(CopyWithButtonFace(loaded.get(), m_nPictureWidth, m_nPictureHeight));
    // Stays at 96, the unscaled size, when no window DC is available.
    int nDpiX = 96, nDpiY = 96;
    {
        nortw::win::WindowDC dc(Hwnd());
        if (dc) {
            nDpiX = GetDeviceCaps(dc.get(), LOGPIXELSX);
            nDpiY = GetDeviceCaps(dc.get(), LOGPIXELSY);
        }
    }
    const nortw::Rect rc = nortw::FailurePictureRect(m_nPictureWidth, m_nPictureHeight, nDpiX, nDpiY);
    m_rcPicture = RECT{rc.left, rc.top, rc.right, rc.bottom};
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

void CFailureDlg::OnPaint() {
    // Created before the checks, even with no picture: beginning the paint validates the window,
    // otherwise WM_PAINT would keep coming.
    nortw::win::PaintDC paint(Hwnd());
    if (!paint.get() || !m_picture) return;
    nortw::win::MemoryDC memDC(paint.get());
    if (!memDC) return;
    // Declared after memDC, so the bitmap is deselected before the DC is deleted.
    nortw::win::SelectedObject selected(memDC.get(), m_picture.get());
    const int cx = m_rcPicture.right - m_rcPicture.left, cy = m_rcPicture.bottom - m_rcPicture.top;
    if (cx == m_nPictureWidth && cy == m_nPictureHeight) {
        BitBlt(paint.get(), m_rcPicture.left + 1, m_rcPicture.top + 1, cx, cy, memDC.get(), 0, 0, SRCCOPY);
        return;
    }
    // Above 96 dpi the place is larger than the picture: drawn smoothly to
    // fill it, not copied at its own size with whatever lies beyond it.
    const int nOldMode = SetStretchBltMode(paint.get(), HALFTONE);
    // HALFTONE requires the brush origin to be set again after the mode change, or brushes may be
    // misaligned.
    SetBrushOrgEx(paint.get(), 0, 0, nullptr);
    StretchBlt(paint.get(), m_rcPicture.left + 1, m_rcPicture.top + 1, cx, cy, memDC.get(), 0, 0, m_nPictureWidth,
               m_nPictureHeight, SRCCOPY);
    SetStretchBltMode(paint.get(), nOldMode);
}

bool CFailureDlg::OnMessage(UINT nMsg, WPARAM, LPARAM, LRESULT& lResult) {
    if (nMsg != WM_PAINT) return false;
    OnPaint();
    lResult = 0;
    return true;
}

void CFailureDlg::OnOK() {
    // Must precede Close, while the radio buttons can still be read.
    ExchangeData(nortw::win::Direction::FromControls);
    Close(IDOK);
}

// Any answer but Yes leaves the dialog open, and m_nChoice is not updated on this path.
void CFailureDlg::OnCancel() {
    // Shown as stored: the status window formats the same caption, this
    // dialog does not.
    if (nortw::win::ShowMessageBox(Hwnd(), IDS_CANCEL_QUESTION, IDS_CANCEL_CAPTION, MB_YESNO,
                                   MB_ICONEXCLAMATION) == IDYES)
        Close(IDCANCEL);
}
