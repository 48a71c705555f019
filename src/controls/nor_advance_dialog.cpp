#include "controls/nor_advance_dialog.h"

#include <commctrl.h>
#include <stdlib.h>

#include "controls/help_popup.h"
#include "controls/slider_value_label.h"
#include "log/log.h"
#include "resources/ids_advance.h"
#include "win/dpi.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/strings.h"

namespace {

struct HelpEntry {
    int nCtrlId;
    UINT nStringId;
};

constexpr HelpEntry kHelpTable[] = {
    {IDC_ADV_BRIGHTNESS, IDS_ADV_HELP_BRIGHTNESS}, {IDC_ADV_BRIGHTNESS_LABEL, IDS_ADV_HELP_BRIGHTNESS},
    {IDC_ADV_LIGHTER, IDS_ADV_HELP_BRIGHTNESS},    {IDC_ADV_DARKER, IDS_ADV_HELP_BRIGHTNESS},
    {IDC_ADV_CONTRAST, IDS_ADV_HELP_CONTRAST},     {IDC_ADV_CONTRAST_LABEL, IDS_ADV_HELP_CONTRAST},
    {IDC_ADV_LESS, IDS_ADV_HELP_CONTRAST},         {IDC_ADV_MORE, IDS_ADV_HELP_CONTRAST},
    {IDC_ADV_RESET, IDS_ADV_HELP_RESET},           {IDC_ADV_OK, IDS_ADV_HELP_OK},
    {IDC_ADV_CANCEL, IDS_ADV_HELP_CANCEL},         {IDC_ADV_SAMPLE, IDS_ADV_HELP_SAMPLE},
};

}  // namespace

CNorAdvanceDialog::CNorAdvanceDialog() : Dialog(IDD_NOR_ADVANCE, nullptr) {}

CNorAdvanceDialog::~CNorAdvanceDialog() {
    WriteLog("CNorAdvanceDialog::~CNorAdvanceDialog()");
    Destroy();
    ReleaseSample();
}

void CNorAdvanceDialog::SetSliderRanges(int nBrightnessMin, int nBrightnessMax, int nBrightnessDefault,
                                        int nContrastMin, int nContrastMax, int nContrastDefault) {
    m_ranges = {nBrightnessMin, nBrightnessMax, nBrightnessDefault,
                nContrastMin,   nContrastMax,   nContrastDefault};
}

void CNorAdvanceDialog::SetLevel(bool bBrightness, int nValue) {
    (bBrightness ? m_nBrightnessLevel : m_nContrastLevel) = nValue;
}

int CNorAdvanceDialog::GetLevel(bool bBrightness) const {
    return bBrightness ? m_nBrightnessLevel : m_nContrastLevel;
}

INT_PTR CNorAdvanceDialog::DoModal() {
    // One object, one window: a second run while this one shows would take
    // over the window handle and the sample copies.
    if (Hwnd()) return -1;
    // Owned by the active window, as a framework would choose: that disables
    // the scan dialog while this one runs, so its Advanced button cannot
    // start a second run.
    HWND hOwner = GetActiveWindow();
    if (hOwner) hOwner = GetAncestor(hOwner, GA_ROOT);
    return Dialog::DoModal(hOwner);
}

UINT CNorAdvanceDialog::HelpStringFor(int nCtrlId) {
    for (const HelpEntry& e : kHelpTable)
        if (e.nCtrlId == nCtrlId) return e.nStringId;
    return 0;
}

void CNorAdvanceDialog::DoDataExchange(nortw::win::DataExchange& dx) {
    dx.Control(IDC_ADV_BRIGHTNESS, m_sliderBrightness);
    dx.Control(IDC_ADV_CONTRAST, m_sliderContrast);
    dx.Control(IDC_ADV_RESET, m_btnReset);
    dx.Control(IDC_ADV_OK, m_btnOK);
    dx.Control(IDC_ADV_CANCEL, m_btnCancel);
    dx.Control(IDC_ADV_SAMPLE, m_stcSample);
}

BOOL CNorAdvanceDialog::OnInitDialog() {
    Dialog::OnInitDialog();

    // As a DIB section, so the colours arrive unchanged whatever the depth of
    // the screen.
    nortw::win::Bitmap loaded(
        static_cast<HBITMAP>(LoadImageA(nortw::win::ModuleInstance(), MAKEINTRESOURCEA(IDB_ADVANCE_SAMPLE),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (loaded) {
        // At the window's DPI, smoothly scaled (a plain copy at 96 dpi).
        const nortw::win::Bitmap scaled = nortw::win::BitmapAtDpi(loaded.get(), nortw::win::WindowDpi(Hwnd()));
        HBITMAP hSample = scaled ? scaled.get() : loaded.get();
        m_displayDib = CopyToDib32(hSample, &m_pDisplayBits);
        m_sourceDib = CopyToDib32(hSample, &m_pSourceBits);
    }
    // Without both copies the control keeps the template's picture.
    if (!m_displayDib || !m_sourceDib) ReleaseSample();
    FitSampleFrame();

    InitSlider(m_sliderBrightness, true, false, true);
    InitSlider(m_sliderContrast, false, false, true);
    MakeValueLabels();
    SetWindowTextW(Hwnd(), nortw::win::LoadTextW(IDS_ADV_TITLE).c_str());
    UpdateSampleFromSliders();
    m_accessibility.Attach(Hwnd());
    return TRUE;
}

bool CNorAdvanceDialog::OnCommand(int nId, int nCode, HWND) {
    // Clicks of buttons and labels, and accelerators.
    if (nCode != BN_CLICKED && nCode != 1) return false;
    switch (nId) {
        case IDC_ADV_OK:
            OnOK();
            return true;
        case IDC_ADV_CANCEL:
            OnCancel();
            return true;
        case IDC_ADV_RESET:
            InitSlider(m_sliderBrightness, true, true, false);
            InitSlider(m_sliderContrast, false, true, false);
            UpdateSampleFromSliders();
            return true;
        case IDC_ADV_BRIGHTNESS_LABEL:
            FocusControl(m_sliderBrightness.Hwnd());
            return true;
        case IDC_ADV_CONTRAST_LABEL:
            FocusControl(m_sliderContrast.Hwnd());
            return true;
        default:
            return false;
    }
}

void CNorAdvanceDialog::FitSampleFrame() {
    // Dialog units follow the dialog font, which differs between systems; the
    // frame is made to hold the picture exactly, sunken edge outside it.
    if (!m_stcSample || m_nSampleWidth <= 0 || m_nSampleHeight <= 0) return;
    const RECT rcWindow = m_stcSample.WindowRect();
    const RECT rcClient = m_stcSample.ClientRect();
    const int nEdgeX = (rcWindow.right - rcWindow.left) - rcClient.right;
    const int nEdgeY = (rcWindow.bottom - rcWindow.top) - rcClient.bottom;
    SetWindowPos(m_stcSample.Hwnd(), nullptr, 0, 0, m_nSampleWidth + nEdgeX, m_nSampleHeight + nEdgeY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNorAdvanceDialog::MakeValueLabels() {
    // The numbers stand at the right end of each label's line, over the
    // slider's end; the label keeps the rest of its line.
    struct Place {
        int nLabelId, nValueId, nTop;
    };
    static constexpr Place kPlaces[] = {{IDC_ADV_BRIGHTNESS_LABEL, IDC_ADV_BRIGHTNESS_VALUE, 7},
                                        {IDC_ADV_CONTRAST_LABEL, IDC_ADV_CONTRAST_VALUE, 52}};
    constexpr int kValueLeft = 215, kValueWidth = 40, kHeight = 8, kLabelLeft = 106;
    for (const Place& p : kPlaces) {
        if (!GetDlgItem(Hwnd(), p.nValueId))
            nortw::CreateValueLabel(Hwnd(), p.nValueId, RECT{kValueLeft, p.nTop, kValueWidth, kHeight});
        if (HWND hLabel = GetDlgItem(Hwnd(), p.nLabelId)) {
            RECT rc = {kLabelLeft, p.nTop, kValueLeft - 2, p.nTop + kHeight};
            MapDialogRect(Hwnd(), &rc);
            SetWindowPos(hLabel, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    ShowValues();
}

void CNorAdvanceDialog::ShowValues() {
    nortw::ShowSliderValue(GetDlgItem(Hwnd(), IDC_ADV_BRIGHTNESS_VALUE), m_sliderBrightness.Pos());
    nortw::ShowSliderValue(GetDlgItem(Hwnd(), IDC_ADV_CONTRAST_VALUE), m_sliderContrast.Pos());
}

void CNorAdvanceDialog::FocusControl(HWND hCtl) {
    // Through the dialog manager, so the default button follows the focus.
    SendMessageA(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hCtl), TRUE);
}

bool CNorAdvanceDialog::OnNotify(NMHDR* pHdr, LRESULT& lResult) {
    if (pHdr->code != NM_CUSTOMDRAW) return false;
    if (pHdr->idFrom != IDC_ADV_BRIGHTNESS && pHdr->idFrom != IDC_ADV_CONTRAST) return false;
    // Trackbars ask on every repaint; the sample is rendered only when a
    // position differs from the last rendering.
    UpdateSampleFromSliders();
    lResult = CDRF_DODEFAULT;
    return true;
}

bool CNorAdvanceDialog::OnMessage(UINT nMsg, WPARAM, LPARAM, LRESULT&) {
    // A slider moved by its keys or the mouse: the number follows at once,
    // also while the dialog is not yet painted.
    if (nMsg == WM_HSCROLL) ShowValues();
    return false;
}

void CNorAdvanceDialog::OnOK() {
    // The positions themselves, not the rendering's brightness index.
    m_nBrightnessLevel = m_sliderBrightness.Pos();
    m_nContrastLevel = m_sliderContrast.Pos();
    ReleaseSample();
    Close(IDOK);
}

// Also Escape and the caption's close button, which arrive as IDCANCEL.
void CNorAdvanceDialog::OnCancel() {
    ReleaseSample();
    Close(IDCANCEL);
}

void CNorAdvanceDialog::OnDestroy() {
    // However the window goes, the copies go with it.
    ReleaseSample();
}

bool CNorAdvanceDialog::OnHelp(const HELPINFO& info) {
    // Handled in every case: a request this dialog has no text for does not
    // travel on to the scan dialog.
    if (info.iContextType != HELPINFO_WINDOW) return true;
    const UINT nString = HelpStringFor(info.iCtrlId);
    if (nString) ShowHelpPopup(nortw::win::LoadTextW(nString), info.MousePos, Hwnd());
    return true;
}

void CNorAdvanceDialog::InitSlider(CNorSliderCtrl& slider, bool bBrightness, bool bUseDefault,
                                   bool bSetRange) {
    const int nMin = bBrightness ? m_ranges.brightnessMin : m_ranges.contrastMin;
    const int nMax = bBrightness ? m_ranges.brightnessMax : m_ranges.contrastMax;
    if (bSetRange) {
        slider.SetTicFreq(1);
        slider.SetRange(nMin, nMax, true);
    }
    const int nValue = bUseDefault ? (bBrightness ? m_ranges.brightnessDefault : m_ranges.contrastDefault)
                                   : (bBrightness ? m_nBrightnessLevel : m_nContrastLevel);
    // A value outside the range shows at its nearest end.
    slider.SetPos(nortw::SliderPositionFor(nValue, nMin, nMax));
}

void CNorAdvanceDialog::UpdateSampleFromSliders() {
    ShowValues();
    UpdateSample(nortw::BrightnessIndexFromPosition(m_sliderBrightness.Pos()), m_sliderContrast.Pos());
}

void CNorAdvanceDialog::UpdateSample(int nBrightness, int nContrast) {
    if (nBrightness == m_nBrightnessLevel && nContrast == m_nContrastLevel) return;
    // No copies: they could not be made, or the dialog is closing. Then OK
    // has stored the positions, which a late repaint must not overwrite, and
    // the pixels are gone.
    if (!m_pSourceBits || !m_pDisplayBits) return;

    GdiFlush();  // GDI may still be drawing from the display copy
    nortw::RenderSample(m_pSourceBits, m_pDisplayBits,
                        static_cast<size_t>(m_nSampleWidth) * static_cast<size_t>(m_nSampleHeight),
                        nBrightness, nContrast, nortw::kLocalLightThreshold);
    m_nBrightnessLevel = nBrightness;
    m_nContrastLevel = nContrast;

    HBITMAP hPrev = m_stcSample.SetBitmap(m_displayDib.get());
    if (!m_bImageSet) {
        m_hTemplateImage = hPrev;
        m_bImageSet = true;
    }
    // The handle may be the one the control already shows; its pixels changed.
    m_stcSample.Invalidate(false);
}

nortw::win::Bitmap CNorAdvanceDialog::CopyToDib32(HBITMAP hBitmap, uint8_t** ppBits) {
    *ppBits = nullptr;
    nortw::win::MemoryDC srcDC;
    if (!srcDC) return nortw::win::Bitmap();
    BITMAP bm{};
    if (!GetObjectA(hBitmap, sizeof bm, &bm)) return nortw::win::Bitmap();
    const int nWidth = bm.bmWidth;
    const int nHeight = abs(bm.bmHeight);
    if (nWidth <= 0 || nHeight <= 0) return nortw::win::Bitmap();
    m_nSampleWidth = nWidth;
    m_nSampleHeight = nHeight;

    nortw::win::MemoryDC dstDC;
    if (!dstDC) return nortw::win::Bitmap();
    void* pBits = nullptr;
    nortw::win::Bitmap dib(nortw::win::CreateSection32(dstDC.get(), nWidth, nHeight, &pBits));
    if (!dib || !pBits) return nortw::win::Bitmap();
    bool bCopied;
    {
        nortw::win::SelectedObject srcSel(srcDC.get(), hBitmap);
        nortw::win::SelectedObject dstSel(dstDC.get(), dib.get());
        bCopied = BitBlt(dstDC.get(), 0, 0, nWidth, nHeight, srcDC.get(), 0, 0, SRCCOPY) != FALSE;
    }
    GdiFlush();
    if (!bCopied) return nortw::win::Bitmap();
    *ppBits = static_cast<uint8_t*>(pBits);
    return dib;
}

void CNorAdvanceDialog::ReleaseSample() {
    // Give the control its own picture back before the copy it shows goes.
    if (m_bImageSet) {
        if (m_stcSample) m_stcSample.SetBitmap(m_hTemplateImage);
        m_hTemplateImage = nullptr;
        m_bImageSet = false;
    }
    // Reverse order of making.
    m_sourceDib.reset();
    m_displayDib.reset();
    m_pSourceBits = m_pDisplayBits = nullptr;
}
