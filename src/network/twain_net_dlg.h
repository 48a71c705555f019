// CTwainNetDlg: the scan dialog of a multifunction device on the network:
// the device and its search, user and profile name, presets, a summary of
// the settings and a settings panel that folds away to the right.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "controls/nor_button.h"
#include "controls/nor_combo_box.h"
#include "controls/nor_slider_ctrl.h"
#include "controls/twain_tool_tip.h"
#include "dialog_base/twain_base_dlg.h"
#include "win/controls.h"
#include "win/handles.h"
#include "win/sync.h"

class CFailureDlg;
class CMfpDiscovery;
class CStatusDialog;

class CTwainNetDlg : public CTwainBaseDlg {
public:
    explicit CTwainNetDlg(HWND hParent);
    ~CTwainNetDlg() override;

    // Overrides of the base's operations, in slot order.
    BOOL FilterDialogMessage(MSG* pMsg) override;
    int NotifyUser(BOOL bValue) override;
    void UpdateScanStatus(int nStatus, int nValue) override;
    void SetDeviceObject(ScanDevice* pDevice) override;
    void CreateAndShow(int nArg, BOOL bModal, HWND hParent) override;
    void ShowDialog(int nArg, BOOL bModal, HWND hParent) override;
    void Retire() override;
    LONG ApplyPresetFromKey(HKEY hRoot, const char* pszKeyPath) override;
    void FillPaperList() override;
    void FillColorDepthList() override;
    void FillPaperListFromCapabilities() override;
    void FillSettingLists() override;
    void SetResolutionLimits() override;
    void UpdateTwoSidedState() override;
    void SetDefaultValue() override;

    // The dialog itself.
    void ShowDeviceName();
    void OnBnClickedBtnChangeDevice();
    void ToggleMoreSettings();
    void UpdateTabStops();
    void SetBusyState(int nState);
    int BusyState() const { return m_nBusyState; }
    // Where the dialog opens: collapsed, on its parent or, without one, in
    // the middle of the work area of the monitor nearest the cursor.
    void PlaceDialog();
    void ShowDevicePicture(UINT nDpi);
    void RegisterToolTips();
    // Takes the outcome of a device search: the new device after OK; after
    // any other end, a device the search closed is dropped.
    void TakeSearchResult(INT_PTR nResult, ScanDevice* pSearchDevice, const char* pszChosenName);

    // Where the profile and the Send button are handled.
    bool CanSend();
    void OnBnClickedBtnSend();
    void BuildDefaultProfileName();
    void SetUserName();
    // The current user's account name without the characters names may not
    // hold, in the ANSI code page.
    static std::string ReadAccountName();
    // More of the profile (net_profile.cpp).
    void CopyProfileNameToRecord();
    // The choices shown, preset name included, into m_settings (as Send
    // hands them over); with bKeepUnselected a list without a selection
    // leaves the record's value instead of -1.
    void WriteChoicesToRecord(bool bKeepUnselected);
    std::string BuildFullProfileName();
    // The typing filter of the user and profile name edits.
    void FilterNameEdit(int nCtrlId);
    static bool ContainsProfileName(const NorList<char*>& names, const std::string& strName);

    // The job's status and the end of the session (net_status.cpp).
    BOOL OnQueryEndSession();
    void OnEndSession(BOOL bEnding);
    // Destroys the status window; the object too, unless one of its handlers
    // is still waiting.
    void CloseStatusWindow();
    void ShowJobNotice(const std::wstring& strText, const std::wstring& strCaption);

    // The settings panel (lists, summary, presets, adjustment preview).
    void FillContentTypeList();
    void FillOrientationList();
    void EnableOrientation(bool bEnable);
    void FillPaperListFromCodes(std::vector<int32_t> indexes);
    void OnContentTypeChanged();
    void OnResolutionListChanged();
    void OnColorDepthListChanged();
    void OnPaperListChanged();
    void OnOrientationChanged();
    void OnTwoSidedClicked();
    void OnSliderDrawn(int nCtrlId);
    void DetachFromPreset();
    void UpdateSummary(int nCtrlId);
    void PrepareAdjustmentPreview();
    void RenderAdjustmentPreview(int nBrightnessIndex, int nContrast);
    HBITMAP CreateDibCopy(HBITMAP hBitmap, uint8_t** ppBits);
    void ReleaseAdjustmentPreview();
    // OpenDevice of m_szDeviceName into m_settings.pDevice; false (and no
    // device) also when the host answers true without one.
    bool OpenRememberedDevice();

protected:
    void DoDataExchange(nortw::win::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    bool OnCommand(int nId, int nCode, HWND hCtl) override;
    bool OnNotify(NMHDR* pHdr, LRESULT& lResult) override;
    void OnOK() override;
    void OnCancel() override;
    bool OnHelp(const HELPINFO& info) override;
    void OnDestroy() override;
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
    void OnDpiChanged(UINT nDpi) override { ShowDevicePicture(nDpi); }

public:
    std::string m_strUserName;
    std::string m_strProfileName;
    std::string m_strFullProfileName;
    std::string m_strToolTipText;
    uint32_t m_nProfileNumber = 1;
    int32_t m_nWaitingValue = -1;
    bool m_bMoreSettings = false;
    bool m_bSearchDevice = false;
    volatile int32_t m_nBusyState = 0;  // 7 while a profile is sent; written under m_csBusy
    nortw::win::CriticalSection m_csBusy;
    int m_nPanelWidth = 0;
    CMfpDiscovery* m_pDiscoveryDlg = nullptr;  // owned
    CFailureDlg* m_pFailureDlg = nullptr;      // the one running at start, not owned
    CStatusDialog* m_pStatusDlg = nullptr;     // owned
    CTwainToolTip m_toolTip;
    nortw::win::Bitmap m_devicePicture;       // bitmap 139
    nortw::win::Bitmap m_devicePictureShown;  // the same at the window's DPI, in the control

    CNorButton m_btnChangeDevice, m_btnSend, m_btnCancel, m_btnMore;
    CNorSliderCtrl m_sliderBrightness, m_sliderContrast;
    nortw::win::Static m_stcPreview;

    // Adjustment preview: the sample as loaded and as shown.
    HBITMAP m_hPreviewShown = nullptr;
    uint8_t* m_pPreviewShownBits = nullptr;
    HBITMAP m_hPreviewSource = nullptr;
    uint8_t* m_pPreviewSourceBits = nullptr;
    int m_nSampleWidth = 0, m_nSampleHeight = 0;
    bool m_bRendered = false;
    int m_nRenderings = 0;  // renderings done, for the tests of the nothing-to-do rule
    int m_nRenderedBrightness = 0, m_nRenderedContrast = 0;
    // What 1045 showed before the preview; put back before the copies go.
    HBITMAP m_hPreviewTemplateImage = nullptr;
    bool m_bPreviewImageSet = false;
};
