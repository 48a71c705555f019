// CNorAdvanceDialog: the modal brightness and contrast dialog of the local
// scan dialog, with a sample picture rendered live as the sliders move.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "controls/nor_button.h"
#include "controls/nor_slider_ctrl.h"
#include "controls/sample_render.h"
#include "win/accessible.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/handles.h"

class CNorAdvanceDialog : public nortw::win::Dialog {
public:
    CNorAdvanceDialog();
    ~CNorAdvanceDialog() override;

    void SetSliderRanges(int nBrightnessMin, int nBrightnessMax, int nBrightnessDefault, int nContrastMin,
                         int nContrastMax, int nContrastDefault);
    void SetLevel(bool bBrightness, int nValue);
    int GetLevel(bool bBrightness) const;
    // Modal run without a parent: the owner is the calling thread's active
    // top-level window, which stays disabled meanwhile. IDOK only through OK.
    INT_PTR DoModal();

    // The help text of a control of this dialog; 0 when it has none.
    static UINT HelpStringFor(int nCtrlId);

    // What the sample shows while the dialog is open; null pointers when the
    // copies do not exist. For tests.
    const uint8_t* DisplayPixels() const { return m_pDisplayBits; }
    const uint8_t* SourcePixels() const { return m_pSourceBits; }
    HBITMAP DisplayBitmap() const { return m_displayDib.get(); }
    int SampleWidth() const { return m_nSampleWidth; }
    int SampleHeight() const { return m_nSampleHeight; }

protected:
    void DoDataExchange(nortw::win::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    bool OnCommand(int nId, int nCode, HWND hCtl) override;
    bool OnNotify(NMHDR* pHdr, LRESULT& lResult) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    bool OnHelp(const HELPINFO& info) override;
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
    void InitSlider(CNorSliderCtrl& slider, bool bBrightness, bool bUseDefault, bool bSetRange);
    void UpdateSample(int nBrightness, int nContrast);
    void UpdateSampleFromSliders();
    nortw::win::Bitmap CopyToDib32(HBITMAP hBitmap, uint8_t** ppBits);
    void ReleaseSample();
    void FocusControl(HWND hCtl);
    void FitSampleFrame();
    // The numbers beside the sliders.
    void MakeValueLabels();
    void ShowValues();

public:
    CNorSliderCtrl m_sliderBrightness;
    CNorSliderCtrl m_sliderContrast;
    CNorButton m_btnReset;
    CNorButton m_btnOK;
    CNorButton m_btnCancel;
    nortw::win::Static m_stcSample;

    nortw::SliderRanges m_ranges;
    int32_t m_nBrightnessLevel = 0;
    int32_t m_nContrastLevel = 0;

private:
    nortw::win::Bitmap m_displayDib;
    uint8_t* m_pDisplayBits = nullptr;
    nortw::win::Bitmap m_sourceDib;
    uint8_t* m_pSourceBits = nullptr;
    int m_nSampleWidth = 0;
    int m_nSampleHeight = 0;
    // What the sample control showed before the display copy replaced it,
    // put back before the copy is deleted so the control never holds a
    // deleted bitmap.
    HBITMAP m_hTemplateImage = nullptr;
    bool m_bImageSet = false;
    nortw::win::DialogAccessibility m_accessibility;
};
