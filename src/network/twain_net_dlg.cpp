// The network scan dialog itself: construction and destruction, finding the
// device when the dialog is shown, start-up, the folding settings panel, the
// device search, tool tips and the busy state. The setting lists are in
// net_settings.cpp, presets in net_presets.cpp, the adjustment preview in
// adjustment_preview.cpp.
#include "network/twain_net_dlg.h"

#include <stdio.h>
#include <string.h>

#include "common/product_caption.h"
#include "controls/help_popup.h"
#include "dialog_base/name_filter.h"
#include "log/log.h"
#include "network/mfp_discovery.h"
#include "network/net_setting_rules.h"
#include "resources/ids_network.h"
#include "status/failure_dlg.h"
#include "status/status_dialog.h"
#include "win/deferred_delete.h"
#include "win/dpi.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/strings.h"

using nortw::win::RegKey;

namespace {

constexpr int kWindowX = 50;
constexpr int kWindowY = 50;
constexpr int kBusySending = 7;
constexpr int kToolTipWidth = 300;

// The settings panel's controls that take part in tabbing.
constexpr int kPanelTabControls[] = {IDC_NET_CONTENT_TYPE, IDC_NET_RESOLUTION, IDC_NET_DEPTH, IDC_NET_PAPER,
                                     IDC_NET_ORIENTATION,  IDC_NET_TWO_SIDED,  IDC_NET_BRIGHTNESS,
                                     IDC_NET_CONTRAST};

// Texts cut at a word with an ellipsis when they do not fit.
constexpr int kEllipsisTexts[] = {IDC_NET_DEVICE_NAME,   IDC_NET_CONTENT_SUMMARY,   IDC_NET_PAPER_SUMMARY,
                                  IDC_NET_RESOLUTION_SUMMARY, IDC_NET_ORIENTATION_SUMMARY, IDC_NET_DEPTH_SUMMARY};

// A device name value read as bytes of any type, at most the buffer's size;
// false when the key does not open or the value does not read.
bool ReadDeviceNameValue(HKEY hRoot, REGSAM access, const std::string& strKey, const char* pszValue,
                         char (&szName)[260]) {
    RegKey key;
    if (RegOpenKeyExA(hRoot, strKey.c_str(), 0, access, key.put()) != ERROR_SUCCESS) return false;
    DWORD dwType = 0;
    DWORD cbData = sizeof szName;
    if (RegQueryValueExA(key.get(), pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(szName), &cbData) !=
        ERROR_SUCCESS) {
        memset(szName, 0, sizeof szName);
        return false;
    }
    // A value that fills the buffer need not end in a NUL.
    nortw::TerminateReadName(szName, sizeof szName, cbData);
    return true;
}

void AddStyle(HWND hWnd, LONG_PTR nStyle, bool bAdd) {
    if (!hWnd) return;
    const LONG_PTR nOld = GetWindowLongPtrA(hWnd, GWL_STYLE);
    SetWindowLongPtrA(hWnd, GWL_STYLE, bAdd ? (nOld | nStyle) : (nOld & ~nStyle));
}

}  // namespace

CTwainNetDlg::CTwainNetDlg(HWND hParent) : CTwainBaseDlg(IDD_NET_SCAN, hParent) {
    WriteLog("+CTwainNetDlg::CTwainNetDlg()");
    m_bSearchDevice = false;
    m_pStatusDlg = nullptr;
    m_pDiscoveryDlg = nullptr;
    m_bMoreSettings = false;
    m_strUserName.clear();
    m_strProfileName = "TWAIN Scan 01";
    m_nProfileNumber = 1;
    m_nWaitingValue = -1;
    memset(m_szDeviceName, 0, sizeof m_szDeviceName);

    m_devicePicture.reset(static_cast<HBITMAP>(LoadImageA(nortw::win::ModuleInstance(),
                                                          MAKEINTRESOURCEA(IDB_NET_DEVICE), IMAGE_BITMAP, 0, 0,
                                                          LR_CREATEDIBSECTION)));
    m_toolTip.Create(nullptr);
    SetBusyState(0);
    m_strUserName = ReadAccountName();
    m_pScanCore = nullptr;
    m_settings.pDevice = nullptr;
    BuildDefaultProfileName();
    WriteLog("-CTwainNetDlg::CTwainNetDlg()");
}

void CTwainNetDlg::ShowDevicePicture(UINT nDpi) {
    // Drawn at the window's DPI, so it keeps its size beside the texts.
    nortw::win::Bitmap picture = nortw::win::BitmapAtDpi(m_devicePicture.get(), nDpi);
    if (!picture) return;
    nortw::win::Static(Item(IDC_NET_DEVICE_PICTURE)).SetBitmap(picture.get());
    // The control shows the new picture now; the one it showed can go.
    m_devicePictureShown = std::move(picture);
}

CTwainNetDlg::~CTwainNetDlg() {
    WriteLog("+CTwainNetDlg::~CTwainNetDlg()");
    // The window goes while every member it reaches still exists.
    Destroy();
    ReleaseAdjustmentPreview();
    // Its own modal loop may still be on the stack: it goes once that has
    // returned.
    nortw::win::DeleteLater(m_pDiscoveryDlg);
    m_pDiscoveryDlg = nullptr;
    // Normally gone with the end of the transfer; one still open goes with
    // the dialog.
    CloseStatusWindow();
    WriteLog("-CTwainNetDlg::~CTwainNetDlg()");
}

// --- Operations of the base ------------------------------------------------

BOOL CTwainNetDlg::FilterDialogMessage(MSG* pMsg) {
    if (m_pStatusDlg && m_pStatusDlg->Hwnd() && IsWindow(m_pStatusDlg->Hwnd()) &&
        IsDialogMessageA(m_pStatusDlg->Hwnd(), pMsg))
        return TRUE;
    return CTwainBaseDlg::FilterDialogMessage(pMsg);
}

int CTwainNetDlg::NotifyUser(BOOL bValue) {
    if (bValue) return 0;
    return nortw::win::ShowMessageBox(Hwnd(), IDS_NOTIFY_TEXT, IDS_NOTIFY_CAPTION, MB_OK, MB_ICONEXCLAMATION);
}

void CTwainNetDlg::SetDeviceObject(ScanDevice* pDevice) {
    if (!pDevice) {
        WriteLog(" CTwainNetDlg::SetDeviceObject failed - pDevice is NULL");
        return;
    }
    m_settings.pDevice = pDevice;
    if (pDevice->IsReady()) {
        BuildDefaultProfileName();
        SetUserName();
        CopyProfileNameToRecord();
    }
}

void CTwainNetDlg::CreateAndShow(int, BOOL bModal, HWND hParent) {
    if (bModal & 0xFF) {
        DoModal(hParent);
        return;
    }
    if (!CreateModeless(hParent)) return;
    ShowWindow(Hwnd(), SW_SHOW);
    UpdateWindow(Hwnd());
    SetWindowPos(Hwnd(), nullptr, kWindowX, kWindowY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CTwainNetDlg::Retire() {
    CTwainBaseDlg::Retire();
    if (m_pFailureDlg) m_pFailureDlg->Close(IDCANCEL);
}

// An answer of success without a device counts as a failed open: the
// dialog would otherwise show the name and fail every Send.
bool CTwainNetDlg::OpenRememberedDevice() {
    if (m_pScanCore->OpenDevice(m_szDeviceName, &m_settings.pDevice, 1) && m_settings.pDevice) return true;
    m_settings.pDevice = nullptr;
    return false;
}

void CTwainNetDlg::ShowDialog(int nArg, BOOL bModal, HWND hParent) {
    WriteLog("+CTwainNetDlg::ShowDialog()");
    if (!m_pScanCore) {
        CallCloseCallback();
        return;
    }
    // A second showing starts afresh: the search is for this showing only.
    m_bSearchDevice = false;
    bool bFound = false;
    if (m_settings.pDevice) {
        m_settings.pDevice->GetDeviceName(m_szDeviceName, sizeof m_szDeviceName);
        m_szDeviceName[sizeof m_szDeviceName - 1] = '\0';
        CreateAndShow(nArg, bModal, hParent);
        bFound = true;
    } else {
        if (!ReadDeviceNameValue(HKEY_CURRENT_USER, KEY_ALL_ACCESS, m_strRegistryBase, "LastDevice", m_szDeviceName))
            ReadDeviceNameValue(HKEY_LOCAL_MACHINE, KEY_READ, m_strRegistryBase, "DefaultDevice", m_szDeviceName);
        if (!m_szDeviceName[0]) {
            m_bSearchDevice = true;
            CreateAndShow(nArg, bModal, hParent);
        } else if (OpenRememberedDevice()) {
            CreateAndShow(nArg, bModal, hParent);
            bFound = true;
        } else {
            for (;;) {
                // Owned by the host's window, as the dialog itself will be:
                // the host's window waits meanwhile.
                CFailureDlg failure(m_szDeviceName, hParent);
                m_pFailureDlg = &failure;
                const INT_PTR nResult = failure.DoModal();
                m_pFailureDlg = nullptr;
                // The host destroyed the interface meanwhile: it is not
                // asked for the device again, nor told of the end.
                if (m_bRetired) break;
                if (nResult != IDOK) {
                    CallCloseCallback();
                    break;
                }
                if (failure.m_nChoice != 0) {
                    m_bSearchDevice = true;
                    memset(m_szDeviceName, 0, sizeof m_szDeviceName);
                    CreateAndShow(nArg, bModal, hParent);
                    break;
                }
                if (OpenRememberedDevice()) {
                    CreateAndShow(nArg, bModal, hParent);
                    bFound = true;
                    break;
                }
            }
        }
    }
    char szLine[32];
    snprintf(szLine, sizeof szLine, "bScannerFound: %d", bFound ? 1 : 0);
    WriteLog(szLine);
    if (!bFound && Hwnd() && IsWindow(Hwnd()))
        SetWindowTextW(Item(IDC_NET_DEVICE_NAME), nortw::win::LoadTextW(IDS_NET_NO_DEVICE).c_str());
    WriteLog("-CTwainNetDlg::ShowDialog()");
}

// --- Start-up ---------------------------------------------------------------

void CTwainNetDlg::DoDataExchange(nortw::win::DataExchange& dx) {
    CTwainBaseDlg::DoDataExchange(dx);
    dx.Control(IDC_NET_PRESET, m_cbPreset);
    dx.Control(IDC_NET_CONTENT_TYPE, m_cbContentType);
    dx.Control(IDC_NET_RESOLUTION, m_cbResolution);
    dx.Control(IDC_NET_DEPTH, m_cbColorDepth);
    dx.Control(IDC_NET_PAPER, m_cbPaperSize);
    dx.Control(IDC_NET_ORIENTATION, m_cbOrientation);
    dx.Control(IDC_NET_TWO_SIDED, m_chkTwoSided);
    dx.Control(IDC_NET_DELETE, m_btnDelete);
    dx.Control(IDC_NET_EXPORT, m_btnExport);
    dx.Control(IDC_NET_SAVE, m_btnSave);
    dx.Control(IDC_NET_CHANGE_DEVICE, m_btnChangeDevice);
    dx.Control(IDC_NET_SEND, m_btnSend);
    dx.Control(IDCANCEL, m_btnCancel);
    dx.Control(IDC_NET_MORE, m_btnMore);
    dx.Control(IDC_NET_BRIGHTNESS, m_sliderBrightness);
    dx.Control(IDC_NET_CONTRAST, m_sliderContrast);
    dx.Control(IDC_NET_PREVIEW, m_stcPreview);
    dx.Text(IDC_NET_USER, m_strUserName);
    dx.Text(IDC_NET_PROFILE, m_strProfileName);
    dx.SliderPos(IDC_NET_BRIGHTNESS, m_nBrightness);
    dx.SliderPos(IDC_NET_CONTRAST, m_nContrast);
}

BOOL CTwainNetDlg::OnInitDialog() {
    CTwainBaseDlg::OnInitDialog();
    SetWindowTextW(Hwnd(), nortw::FormatProductCaption(nortw::win::LoadTextW(IDS_NET_CAPTION)).c_str());
    for (CNorComboBox* pList : {&m_cbPreset, &m_cbContentType, &m_cbResolution, &m_cbColorDepth, &m_cbPaperSize,
                                &m_cbOrientation})
        pList->EnableContextHelp(false);
    UpdateTabStops();
    if (m_sliderBrightness.Hwnd()) {
        m_sliderBrightness.SetTicFreq(1);
        m_sliderBrightness.SetRange(nortw::kBrightnessMin, nortw::kBrightnessMax, true);
    }
    if (m_sliderContrast.Hwnd()) {
        m_sliderContrast.SetTicFreq(1);
        m_sliderContrast.SetRange(nortw::kContrastMin, nortw::kContrastMax, true);
    }
    SetWindowTextW(Item(IDC_NET_DEVICE_NAME), L"");
    PrepareAdjustmentPreview();
    for (int nId : kEllipsisTexts) AddStyle(Item(nId), SS_WORDELLIPSIS, true);
    // Without a device the text says so from the start: a modal dialog's
    // ShowDialog goes on only once the window has gone.
    if (!m_bSearchDevice)
        ShowDeviceName();
    else
        SetWindowTextW(Item(IDC_NET_DEVICE_NAME), nortw::win::LoadTextW(IDS_NET_NO_DEVICE).c_str());
    SetWindowTextW(Item(IDC_NET_MORE), nortw::win::LoadTextW(IDS_NET_MORE).c_str());
    RegisterToolTips();
    ShowDevicePicture(nortw::win::WindowDpi(Hwnd()));
    PlaceDialog();
    ExchangeData(nortw::win::Direction::ToControls);
    // Send as the names and the device allow from the start: an account
    // name with nothing the device can take leaves the user name empty.
    EnableControl(IDC_NET_SEND, CanSend() ? TRUE : FALSE);
    m_accessibility.Attach(Hwnd());
    if (m_bSearchDevice)
        PostMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_NET_CHANGE_DEVICE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Item(IDC_NET_CHANGE_DEVICE)));
    return TRUE;
}

void CTwainNetDlg::PlaceDialog() {
    RECT rcWindow{}, rcEdge{};
    GetWindowRect(Hwnd(), &rcWindow);
    HWND hEdge = Item(IDC_NET_PANEL_EDGE);
    if (hEdge) GetWindowRect(hEdge, &rcEdge);
    const nortw::Rect rcDialog{rcWindow.left, rcWindow.top, rcWindow.right, rcWindow.bottom};
    m_nPanelWidth = hEdge ? nortw::PanelWidth(rcDialog, rcEdge.left) : 0;

    nortw::WindowBox box;
    if (HWND hParent = GetParent(Hwnd())) {
        RECT rcParent{};
        GetWindowRect(hParent, &rcParent);
        box = nortw::PlaceOnParent(nortw::Rect{rcParent.left, rcParent.top, rcParent.right, rcParent.bottom},
                                   rcDialog, m_nPanelWidth);
    } else {
        POINT ptCursor{};
        GetCursorPos(&ptCursor);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        RECT rcWork{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (GetMonitorInfoA(MonitorFromPoint(ptCursor, MONITOR_DEFAULTTONEAREST), &mi)) rcWork = mi.rcWork;
        box = nortw::CentreOnWorkArea(nortw::Rect{rcWork.left, rcWork.top, rcWork.right, rcWork.bottom}, rcDialog,
                                      m_nPanelWidth);
    }
    SetWindowPos(Hwnd(), nullptr, box.x, box.y, box.cx, box.cy, SWP_NOZORDER);
}

void CTwainNetDlg::ShowDeviceName() {
    SetWindowTextA(Item(IDC_NET_DEVICE_NAME), m_szDeviceName);
}

// --- The settings panel -------------------------------------------------------

void CTwainNetDlg::UpdateTabStops() {
    for (int nId : kPanelTabControls) AddStyle(Item(nId), WS_TABSTOP, m_bMoreSettings);
}

void CTwainNetDlg::ToggleMoreSettings() {
    m_bMoreSettings = !m_bMoreSettings;
    UpdateTabStops();
    RECT rc{};
    GetWindowRect(Hwnd(), &rc);
    const int nWidth = rc.right - rc.left + (m_bMoreSettings ? m_nPanelWidth : -m_nPanelWidth);
    SetWindowPos(Hwnd(), nullptr, 0, 0, nWidth, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(Item(IDC_NET_MORE), nortw::win::LoadTextW(m_bMoreSettings ? IDS_NET_LESS : IDS_NET_MORE).c_str());
}

// --- Device search -------------------------------------------------------------

void CTwainNetDlg::OnBnClickedBtnChangeDevice() {
    if (!m_pDiscoveryDlg) m_pDiscoveryDlg = new CMfpDiscovery(nullptr);
    if (!m_pScanCore) return;
    m_pDiscoveryDlg->SetScanCore(m_pScanCore);
    m_pDiscoveryDlg->SetDevice(m_settings.pDevice);
    // Owned by this dialog, which its loop disables meanwhile.
    const INT_PTR nResult = m_pDiscoveryDlg->DoModal(Hwnd());
    TakeSearchResult(nResult, m_pDiscoveryDlg->GetDevice(), m_pDiscoveryDlg->GetChosenDeviceName());
}

void CTwainNetDlg::TakeSearchResult(INT_PTR nResult, ScanDevice* pSearchDevice, const char* pszChosenName) {
    if (nResult == IDOK) {
        m_settings.pDevice = pSearchDevice;
        memset(m_szDeviceName, 0, sizeof m_szDeviceName);
        // The device's own name, as when it is handed in: a device chosen by
        // its typed address would otherwise show the address.
        if (pSearchDevice) {
            pSearchDevice->GetDeviceName(m_szDeviceName, sizeof m_szDeviceName);
            m_szDeviceName[sizeof m_szDeviceName - 1] = '\0';
        }
        if (!m_szDeviceName[0] && pszChosenName) lstrcpynA(m_szDeviceName, pszChosenName, sizeof m_szDeviceName);
        ShowDeviceName();
        // The lists are rebuilt from the record: it gets what the user chose
        // first, so the choices and the preset in force survive the switch
        // where the new device offers them.
        ExchangeData(nortw::win::Direction::FromControls);
        WriteChoicesToRecord(true);
        FillSettingLists();
    } else if (pSearchDevice != m_settings.pDevice) {
        // The search closed the device it was handed and opened none: the
        // dialog must not use it again, and shows what is left without one.
        m_settings.pDevice = nullptr;
        memset(m_szDeviceName, 0, sizeof m_szDeviceName);
        SetWindowTextW(Item(IDC_NET_DEVICE_NAME), nortw::win::LoadTextW(IDS_NET_NO_DEVICE).c_str());
        FillSettingLists();
    }
    EnableControl(IDC_NET_SEND, CanSend() ? TRUE : FALSE);
}

// --- Profile and Send ------------------------------------------------------------

bool CTwainNetDlg::CanSend() {
    ExchangeData(nortw::win::Direction::FromControls);
    const std::string strUser = nortw::TrimName(m_strUserName);
    const std::string strProfile = nortw::TrimName(m_strProfileName);
    HWND hUser = Item(IDC_NET_USER);
    const bool bUserDisabled = hUser && !IsWindowEnabled(hUser);
    const bool bCan = !strProfile.empty() && (!strUser.empty() || bUserDisabled) && m_szDeviceName[0] != '\0';
    // The members now hold what the controls show; writing the texts back
    // would only move the caret of the edit being typed in to its start.
    return bCan;
}

// --- Tool tips and help ------------------------------------------------------------

void CTwainNetDlg::RegisterToolTips() {
    if (!m_toolTip.Hwnd()) return;
    m_toolTip.SetMaxTipWidth(kToolTipWidth);
    for (int nId : nortw::kNetToolTipControls)
        if (HWND hCtl = Item(nId)) m_toolTip.AddControlTool(hCtl, LPSTR_TEXTCALLBACKA);
}

bool CTwainNetDlg::OnHelp(const HELPINFO& info) {
    // The caption's help button and F1 show the control's tool tip text.
    if (info.iContextType != HELPINFO_WINDOW) return true;
    if (const UINT nText = nortw::NetToolTipTextId(info.iCtrlId))
        ShowHelpPopup(nortw::win::LoadTextW(nText), info.MousePos, Hwnd());
    return true;
}

// --- Busy state -------------------------------------------------------------------

void CTwainNetDlg::SetBusyState(int nState) {
    nortw::win::ScopedLock lock(m_csBusy);
    m_nBusyState = nState;
}

// --- Messages --------------------------------------------------------------------

bool CTwainNetDlg::OnCommand(int nId, int nCode, HWND hCtl) {
    switch (nId) {
        case IDC_NET_MORE:
            if (nCode != BN_CLICKED) return false;
            ToggleMoreSettings();
            return true;
        case IDC_NET_CHANGE_DEVICE:
            if (nCode != BN_CLICKED) return false;
            OnBnClickedBtnChangeDevice();
            return true;
        case IDC_NET_SEND:
            if (nCode != BN_CLICKED) return false;
            OnBnClickedBtnSend();
            return true;
        case IDC_NET_TWO_SIDED:
            if (nCode != BN_CLICKED) return false;
            OnTwoSidedClicked();
            return true;
        case IDC_NET_DELETE:
            if (nCode != BN_CLICKED) return false;
            DeletePreset();
            ApplySelectedPreset();
            return true;
        case IDC_NET_EXPORT:
            if (nCode != BN_CLICKED) return false;
            ExchangeData(nortw::win::Direction::FromControls);
            ExportPreset();
            return true;
        case IDC_NET_SAVE:
            if (nCode != BN_CLICKED) return false;
            ExchangeData(nortw::win::Direction::FromControls);
            if (SavePreset()) {
                EnableControl(IDC_NET_DELETE, TRUE);
                EnableControl(IDC_NET_EXPORT, TRUE);
                EnableControl(IDC_NET_SAVE, FALSE);
            }
            return true;
        case IDC_NET_PRESET:
            switch (nCode) {
                case CBN_SELCHANGE:
                    ApplySelectedPreset();
                    return true;
                case CBN_EDITCHANGE:
                    OnPresetNameEdited();
                    return true;
                case CBN_EDITUPDATE:
                    FilterPresetName();
                    return true;
                default:
                    return false;
            }
        case IDC_NET_USER:
        case IDC_NET_PROFILE:
            if (nCode == EN_UPDATE) {
                FilterNameEdit(nId);
                return true;
            }
            if (nCode != EN_CHANGE) return false;
            // Only the user's edits count: the data exchange sets the texts
            // too, which clears the modified flag and would otherwise read
            // the other edit back before it got its own value.
            if (!SendMessageA(hCtl, EM_GETMODIFY, 0, 0)) return true;
            EnableControl(IDC_NET_SEND, CanSend() ? TRUE : FALSE);
            return true;
        case IDC_NET_CONTENT_TYPE:
        case IDC_NET_RESOLUTION:
        case IDC_NET_DEPTH:
        case IDC_NET_PAPER:
        case IDC_NET_ORIENTATION:
            if (nCode != CBN_SELCHANGE) return false;
            if (nId == IDC_NET_CONTENT_TYPE) OnContentTypeChanged();
            if (nId == IDC_NET_RESOLUTION) OnResolutionListChanged();
            if (nId == IDC_NET_DEPTH) OnColorDepthListChanged();
            if (nId == IDC_NET_PAPER) OnPaperListChanged();
            if (nId == IDC_NET_ORIENTATION) OnOrientationChanged();
            return true;
        default:
            // Cancel (IDCANCEL) goes to OnCancel.
            return false;
    }
}

bool CTwainNetDlg::OnNotify(NMHDR* pHdr, LRESULT& lResult) {
    if (pHdr->code == NM_CUSTOMDRAW &&
        (pHdr->idFrom == IDC_NET_BRIGHTNESS || pHdr->idFrom == IDC_NET_CONTRAST)) {
        OnSliderDrawn(static_cast<int>(pHdr->idFrom));
        lResult = CDRF_DODEFAULT;
        return true;
    }
    HWND hCtl = CTwainToolTip::RequestedControl(pHdr);
    if (!hCtl) return false;
    // A UTF-16 request gets the text as stored.
    m_toolTip.AnswerTextRequest(pHdr, m_strToolTipText, nortw::NetToolTipTextId(GetDlgCtrlID(hCtl)));
    lResult = 0;
    return true;
}

// Send is the default button; Enter arrives as its command, never as OK.
void CTwainNetDlg::OnOK() {}

void CTwainNetDlg::OnCancel() {
    CallCloseCallback();
}

void CTwainNetDlg::OnDestroy() {
    // The tool tip serves every window of this object and outlives the
    // controls: their tools go now.
    for (int nId : nortw::kNetToolTipControls) m_toolTip.RemoveControlTool(Item(nId));
    // The bound controls are detached by the base once this has run.
    // The preview's copies stay for the next window; the control goes.
    if (m_bPreviewImageSet && m_stcPreview) m_stcPreview.SetBitmap(m_hPreviewTemplateImage);
    m_bPreviewImageSet = false;
    m_bRendered = false;
    m_stcPreview.Detach();
}

bool CTwainNetDlg::OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    switch (nMsg) {
        case WM_PAINT: {
            nortw::win::PaintDC paint(Hwnd());
            lResult = 0;
            return true;
        }
        case WM_SETCURSOR:
            // Read without the lock: one aligned word.
            if (m_nBusyState != kBusySending) return false;
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            lResult = TRUE;
            return true;
        case WM_QUERYENDSESSION:
            lResult = OnQueryEndSession();
            return true;
        case WM_ENDSESSION:
            OnEndSession(static_cast<BOOL>(wParam));
            lResult = 0;
            return true;
        case WM_NOTIFYFORMAT:
            // The tool tip then asks for its texts in UTF-16.
            if (lParam != NF_QUERY) return false;
            lResult = NFR_UNICODE;
            return true;
        default:
            return false;
    }
}
