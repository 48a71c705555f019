#include "local/twain_local_dlg.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "common/atl_string.h"
#include "common/host_list.h"
#include "controls/about_dlg.h"
#include "controls/help_popup.h"
#include "dialog_base/device_failure.h"
#include "dialog_base/fit_check_box.h"
#include "dialog_base/list_fill.h"
#include "dialog_base/name_filter.h"
#include "dialog_base/paper_catalog.h"
#include "dialog_base/setting_rules.h"
#include "log/log.h"
#include "resources/ids_controls.h"
#include "resources/ids_dialog_base.h"
#include "resources/ids_local.h"
#include "status/indicator.h"
#include "win/dpi.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/message_box.h"
#include "win/strings.h"

namespace {

// The two halves of the product name in the caption.
constexpr wchar_t kMakerName[] = L"Norvane";
constexpr wchar_t kSeriesName[] = L"Vela Series";

// Where the window opens, in screen coordinates.
constexpr int kWindowX = 50;
constexpr int kWindowY = 30;

// The shadow along the pane's right and bottom edges: seven lines from black
// towards the dialog's grey.
constexpr int kShadowWidth = 7;

struct HelpEntry {
    int nCtrlId;
    UINT nStringId;
};

// HelpStringFor searches this from the top and takes the first match. A label and its list share
// one string. An id that is not listed gives 0, for which OnHelp opens no popup.
constexpr HelpEntry kHelpTable[] = {
    {IDOK, IDS_HELP_SCAN},
    {IDCANCEL, IDS_HELP_CLOSE},
    {IDC_LOCAL_INFO, IDS_HELP_INFO},
    {IDC_LOCAL_PREVIEW, IDS_HELP_PREVIEW},
    {IDC_LOCAL_RESOLUTION_LABEL, IDS_HELP_RESOLUTION},
    {IDC_LOCAL_RESOLUTION, IDS_HELP_RESOLUTION},
    {IDC_LOCAL_DEPTH_LABEL, IDS_HELP_COLOR_DEPTH},
    {IDC_LOCAL_DEPTH, IDS_HELP_COLOR_DEPTH},
    {IDC_LOCAL_DELETE, IDS_HELP_DELETE_PRESET},
    {IDC_LOCAL_ADVANCED, IDS_HELP_ADVANCED},
    {IDC_LOCAL_SOURCE, IDS_HELP_SCAN_SOURCE},
    {IDC_LOCAL_SOURCE_LABEL, IDS_HELP_SCAN_SOURCE},
    {IDC_LOCAL_PRESET_GROUP, IDS_HELP_PRESET_GROUP},
    {IDC_LOCAL_PAPER, IDS_HELP_PAPER_SIZE},
    {IDC_LOCAL_PAPER_LABEL, IDS_HELP_PAPER_SIZE},
    {IDC_LOCAL_SOURCE_GROUP, IDS_HELP_SOURCE_GROUP},
    {IDC_LOCAL_IMAGE_GROUP, IDS_HELP_IMAGE_GROUP},
    {IDC_LOCAL_PANE, IDS_HELP_PANE},
    {IDC_LOCAL_PRESET, IDS_HELP_PRESETS},
    {IDC_LOCAL_SAVE, IDS_HELP_SAVE_PRESET},
    {IDC_LOCAL_EXPORT, IDS_HELP_EXPORT_PRESET},
    {IDC_LOCAL_SCANNER, IDS_HELP_SCANNER},
};

// "%1%2TWAIN Scannennen" with the maker and the series, each followed by a
// space when it is not empty.
std::wstring FormatCaption(const std::wstring& strFormat) {
    if (strFormat.empty()) return std::wstring();
    std::wstring strMaker = kMakerName, strSeries = kSeriesName;
    // The space travels with the name, so an empty name leaves no gap in the caption. With the
    // constants above the inserts are "Norvane " and "Vela Series ".
    if (!strMaker.empty()) strMaker += L' ';
    if (!strSeries.empty()) strSeries += L' ';
    DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(strMaker.c_str()), reinterpret_cast<DWORD_PTR>(strSeries.c_str())};
    wchar_t* pszText = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores a pointer to its own buffer in
    // pszText, hence the cast and the LocalFree below. The argument array makes %1 the first
    // element and %2 the second.
    const DWORD nLength = FormatMessageW(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        strFormat.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&pszText), 0, reinterpret_cast<va_list*>(args));
    // The length excludes the terminator. A failed call gives 0 and so an empty caption, which
    // OnInitDialog takes as a sign to leave the window title alone.
    std::wstring strCaption = nLength && pszText ? std::wstring(pszText, nLength) : std::wstring();
    if (pszText) LocalFree(pszText);
    return strCaption;
}

}  // namespace

CTwainLocalDlg::CTwainLocalDlg(HWND hParent) : CTwainBaseDlg(IDD_LOCAL_SCAN, hParent) {
    WriteLog("+CTwainLocalDlg::CTwainLocalDlg()");
    m_pIndicator = nullptr;
    m_wndPreview.SetOwnerDialog(this);
    // Brightness 1 to 9 starting at 5, contrast 0 to 5 starting at 0.
    m_dlgAdvanced.SetSliderRanges(nortw::kBrightnessMin, nortw::kBrightnessMax, 5, nortw::kContrastMin,
                                  nortw::kContrastMax, 0);
    // These match the slider starts given above. OnScan and OnPreview pass both members on with
    // the choice.
    m_nBrightness = 5;
    m_nContrast = 0;
    m_bPreviewScan = 0;
    // PopulateScanner and ChangeDevice test for null, so the dialog can exist before a scan core
    // is set.
    m_pScanCore = nullptr;
    WriteLog("-CTwainLocalDlg::CTwainLocalDlg()");
}

CTwainLocalDlg::~CTwainLocalDlg() {
    WriteLog("+CTwainLocalDlg::~CTwainLocalDlg()");
    WriteLog("-CTwainLocalDlg::~CTwainLocalDlg()");
    CloseIndicator();
}

// The indicator sees a message before the dialog does, and one it takes goes no further. IsWindow
// covers the time when the object still holds a handle whose window has been destroyed.
BOOL CTwainLocalDlg::FilterDialogMessage(MSG* pMsg) {
    if (m_pIndicator && m_pIndicator->Hwnd() && IsWindow(m_pIndicator->Hwnd()) && m_pIndicator->FilterMessage(pMsg))
        return TRUE;
    return CTwainBaseDlg::FilterDialogMessage(pMsg);
}

int CTwainLocalDlg::NotifyUser(BOOL) {
    return 0;
}

void CTwainLocalDlg::SetPreviewImage(PreviewImage* pImage) {
    m_wndPreview.SetPreviewImage(pImage);
}

void CTwainLocalDlg::CreateAndShow(int, BOOL bModal, HWND hParent) {
    // Only the low byte decides: a value of 0x100 is non-zero as a BOOL, yet it opens the dialog
    // modeless. DoModal comes back after the dialog has ended, whereas the modeless path returns
    // with the window still open.
    if (bModal & 0xFF) {
        DoModal(hParent);
        return;
    }
    if (!CreateModeless(hParent)) return;
    ShowWindow(Hwnd(), SW_SHOW);
    UpdateWindow(Hwnd());
    // The flags make Windows ignore the two zero sizes and the null insert-after handle, so only
    // the position changes.
    SetWindowPos(Hwnd(), nullptr, kWindowX, kWindowY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CTwainLocalDlg::OnScanSourceChanged() {
    CTwainBaseDlg::OnScanSourceChanged();
    FollowScanSource();
}

void CTwainLocalDlg::FollowScanSource() {
    if (m_cbScanSource.CurSel() != 0) {
        // No preview from the feeder: the pane shows its notes instead.
        m_wndPreview.SetPreviewImage(nullptr);
        EnableControl(IDC_LOCAL_PREVIEW, FALSE);
        m_wndPreview.SetUnavailable(true);
    } else {
        EnableControl(IDC_LOCAL_PREVIEW, m_bNoScanner ? FALSE : TRUE);
        m_wndPreview.SetUnavailable(false);
    }
}

// A source without an entry selects the top one without its change
// processing: Preview and the pane are brought in line after every apply.
LONG CTwainLocalDlg::ApplyPresetFromKey(HKEY hRoot, const char* pszKeyPath) {
    // The base runs first, so the comparison sees the source the preset left selected. If the pane
    // is available (false) and the list stands at index 1 (true), the two differ and the pane is
    // switched; if they agree, nothing is touched.
    const LONG rc = CTwainBaseDlg::ApplyPresetFromKey(hRoot, pszKeyPath);
    if (rc == ERROR_SUCCESS && m_wndPreview.IsUnavailable() != (m_cbScanSource.CurSel() != 0))
        FollowScanSource();
    return rc;
}

void CTwainLocalDlg::SetDefaultValue() {
    CTwainBaseDlg::SetDefaultValue();
    // The defaults may have moved the source selection, so the pane is compared with the list here
    // as well.
    if (m_wndPreview.IsUnavailable() != (m_cbScanSource.CurSel() != 0)) FollowScanSource();
}

void CTwainLocalDlg::FillPaperListFromCapabilities() {
    CTwainBaseDlg::FillPaperListFromCapabilities();
    // The custom size only on the flatbed, where the pane can mark it.
    std::vector<nortw::ListEntry> custom;
    // The selected source's value decides whether there is an entry to add. It goes in after the
    // base's papers, so the base must have filled the list by then.
    nortw::AppendCustomPaper(custom, SelectedValue(m_cbScanSource));
    AppendEntries(m_cbPaperSize, custom);
}

void CTwainLocalDlg::FillSettingLists() {
    // Lives until the function returns, so it covers the defaults as well as the filling.
    const QuietLists quiet{m_cbScanSource.Hwnd(), m_cbPaperSize.Hwnd(), m_cbColorDepth.Hwnd(),
                           m_cbResolution.Hwnd(), m_cbPreset.Hwnd()};
    CTwainBaseDlg::FillSettingLists();
    // Defaults are chosen from the entries, so the lists must be filled before this call.
    SetDefaultValue();
}

void CTwainLocalDlg::PopulateScanner() {
    WriteLog("+CTwainLocalDlg::PopulateScanner()");
    {
        nortw::HostFilledList<ScannerEntry> list;
        if (!m_pScanCore) {
            WriteLog("CTwainLocalDlg::PopulateScanner() -> pScanCore = NULL");
        } else if (!list.IsMade()) {
            WriteLog("CTwainLocalDlg::PopulateScanner() -> no memory for the list");
        } else {
            m_scannerNames.clear();
            if (m_pScanCore->EnumScanners(list.get(), 0)) {
                nortw::ListForEach(*list, [this](const ScannerEntry& entry) {
                    // The host need not terminate the name inside its field.
                    std::string strName(entry.szName, strnlen(entry.szName, sizeof entry.szName));
                    m_cbScanner.Add(strName);
                    m_scannerNames.push_back(std::move(strName));
                });
                const int nOpen = m_cbScanner.FindExact(m_szDeviceName);
                if (nOpen != CB_ERR) m_cbScanner.SetCurSel(nOpen);
            } else {
                WriteLog("CTwainLocalDlg::PopulateScanner() -> EnumScanners failed");
            }
            m_pScanCore->ReleaseScannerList(list.get());
        }
        ShowWhetherScannersExist();
        WriteLog("-CTwainLocalDlg::PopulateScanner()");
    }
}

void CTwainLocalDlg::ShowWhetherScannersExist() {
    m_bNoScanner = m_scannerNames.empty();
    if (!m_cbScanner.Hwnd()) return;
    if (m_bNoScanner && m_cbScanner.Count() == 0) {
        // The one entry says why nothing can be scanned; it is no scanner's
        // name, so Scan would never open it (IsOpenableScannerName).
        SendMessageW(m_cbScanner.Hwnd(), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(nortw::win::LoadTextW(IDS_LOCAL_NO_SCANNER).c_str()));
        m_cbScanner.SetCurSel(0);
    }
    EnableControl(IDOK, m_bNoScanner ? FALSE : TRUE);
    EnableControl(IDC_LOCAL_PREVIEW, (m_bNoScanner || m_cbScanSource.CurSel() > 0) ? FALSE : TRUE);
}

// The former device is closed before the new one is opened, so a failed open does not bring it
// back. Without a scan core nothing is closed or opened and the result is FALSE.
BOOL CTwainLocalDlg::ChangeDevice(const char* pszName) {
    WriteLog("+CTwainLocalDlg::ChangeDevice()");
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    bool bOpened = false;
    if (m_pScanCore) {
        if (m_settings.pDevice) {
            m_pScanCore->CloseDevice(m_settings.pDevice);
            // Cleared at once, so that a later call does not close the same device a second time
            // if the open below fails.
            m_settings.pDevice = nullptr;
        }
        bOpened = m_pScanCore->OpenDevice(pszName, &m_settings.pDevice, 0);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    WriteLog("-CTwainLocalDlg::ChangeDevice()");
    return bOpened ? TRUE : FALSE;
}

BOOL CTwainLocalDlg::DeviceStatusChange() {
    WriteLog("+CTwainLocalDlg::DeviceStatusChange()");
    BOOL bResult = FALSE;
    const int nSel = m_cbScanner.Hwnd() ? m_cbScanner.CurSel() : CB_ERR;
    if (nSel != CB_ERR) {
        std::string strName = m_cbScanner.EntryText(nSel);
        if (strName.size() > sizeof m_szDeviceName - 1) strName.resize(sizeof m_szDeviceName - 1);
        if (strName == m_szDeviceName) {
            bResult = TRUE;
        } else if (!IsOpenableScannerName(strName)) {
            // An entry the list got from elsewhere (another process can add
            // one), or longer than a scanner entry holds: never opened.
            WriteLog("CTwainLocalDlg::DeviceStatusChange()->name not from EnumScanners, not opened");
            nortw::ReportDeviceOffline(Hwnd(), strName);
        } else if (ChangeDevice(strName.c_str())) {
            memcpy(m_szDeviceName, strName.c_str(), strName.size() + 1);
            WriteLog("CTwainLocalDlg::DeviceStatusChange()->ChangeDevice returned TRUE");
            bResult = TRUE;
        } else {
            m_szDeviceName[0] = '\0';
            WriteLog("CTwainLocalDlg::DeviceStatusChange()->ChangeDevice returned FALSE");
            nortw::ReportDeviceOffline(Hwnd(), strName);
        }
    }
    WriteLog("-CTwainLocalDlg::DeviceStatusChange()");
    return bResult;
}

// The comparison is exact, including case. Before the first successful enumeration the name list
// is empty, so no name passes.
bool CTwainLocalDlg::IsOpenableScannerName(const std::string& strName) const {
    if (strName.empty() || strName.size() > kMaxScannerName) return false;
    for (const std::string& s : m_scannerNames)
        if (s == strName) return true;
    return false;
}

int CTwainLocalDlg::SelectedResolutionText() const {
    const int nSel = m_cbResolution.Hwnd() ? m_cbResolution.CurSel() : CB_ERR;
    if (nSel == CB_ERR) return 0;
    // atoi stops at the first character that is not part of the number: "300 dpi" gives 300, and a
    // text without a leading number gives 0.
    return atoi(m_cbResolution.EntryText(nSel).c_str());
}

void CTwainLocalDlg::GivePaperToPane() {
    // The source goes in as a list index, the paper below as its entry's value. The two are
    // different kinds of number and must not be swapped.
    const int32_t nSource = nortw::PreviewPaperSource(m_cbScanSource.CurSel());
    const nortw::PaperArea paper = nortw::PaperAreaOrMaximum(SelectedValue(m_cbPaperSize), nSource);
    m_wndPreview.SetPaper(paper.nUnit, paper.dLength, paper.dWidth);
}

// Used at start-up and after a preset has been applied, when several lists may have changed at
// once. Changes to a single list send only the values they affect.
void CTwainLocalDlg::RefreshPreview() {
    m_wndPreview.SetResolution(SelectedResolutionText());
    m_wndPreview.SetColorType(m_cbColorDepth.CurSel());
    GivePaperToPane();
}

void CTwainLocalDlg::SelectCustomPaperSize() {
    // Found by its localized text, as its position depends on which papers are listed. When the
    // list has no such entry the selection stays untouched.
    const int nCustom = m_cbPaperSize.FindExact(nortw::win::LoadTextW(IDS_PAPER_CUSTOM));
    if (nCustom == CB_ERR) return;
    m_cbPaperSize.SetCurSel(nCustom);
    // Selecting an entry from code sends no CBN_SELCHANGE, so the change processing has to be
    // called directly.
    OnPaperSizeChanged();
}

UINT CTwainLocalDlg::HelpStringFor(int nCtrlId) {
    for (const HelpEntry& e : kHelpTable)
        if (e.nCtrlId == nCtrlId) return e.nStringId;
    return 0;
}

// Attaches the controls in both directions, but fills m_choice only when reading from them. OnScan
// and OnPreview reset m_choice just before they ask for that.
void CTwainLocalDlg::DoDataExchange(nortw::win::DataExchange& dx) {
    CTwainBaseDlg::DoDataExchange(dx);
    dx.Control(IDC_LOCAL_SCANNER, m_cbScanner);
    dx.Control(IDC_LOCAL_SOURCE, m_cbScanSource);
    dx.Control(IDC_LOCAL_PRESET, m_cbPreset);
    dx.Control(IDC_LOCAL_PANE, m_wndPreview);
    dx.Control(IDC_LOCAL_RESOLUTION, m_cbResolution);
    dx.Control(IDC_LOCAL_DEPTH, m_cbColorDepth);
    dx.Control(IDC_LOCAL_PAPER, m_cbPaperSize);
    dx.Control(IDC_LOCAL_TWO_SIDED, m_chkTwoSided);
    dx.Control(IDC_LOCAL_DELETE, m_btnDelete);
    dx.Control(IDC_LOCAL_SAVE, m_btnSave);
    dx.Control(IDC_LOCAL_EXPORT, m_btnExport);
    dx.Control(IDC_LOCAL_ADVANCED, m_btnAdvanced);
    dx.Control(IDC_LOCAL_PREVIEW, m_btnPreview);
    dx.Control(IDOK, m_btnScan);
    dx.Control(IDC_LOCAL_INFO, m_btnInfo);
    dx.Control(IDCANCEL, m_btnClose);
    // The lists and the duplex box are set by their change processing and
    // the presets, never from members: only what they show is read back.
    if (!dx.FromControls()) return;
    dx.ComboValue(IDC_LOCAL_SOURCE, m_choice.nScanSource);
    dx.ComboValue(IDC_LOCAL_PAPER, m_choice.nPaperSize);
    dx.ComboValue(IDC_LOCAL_RESOLUTION, m_choice.nResolution);
    dx.ComboValue(IDC_LOCAL_DEPTH, m_choice.nBitDepth);
    dx.Check(IDC_LOCAL_TWO_SIDED, m_choice.bTwoSided);
    dx.Text(IDC_LOCAL_PRESET, m_choice.strPresetText);
}

BOOL CTwainLocalDlg::OnInitDialog() {
    // The preset buttons wait for a preset or a name.
    EnableControl(IDC_LOCAL_DELETE, FALSE);
    EnableControl(IDC_LOCAL_EXPORT, FALSE);
    EnableControl(IDC_LOCAL_SAVE, FALSE);
    CTwainBaseDlg::OnInitDialog();
    const std::wstring strCaption = FormatCaption(nortw::win::LoadTextW(IDS_LOCAL_CAPTION));
    if (!strCaption.empty()) SetWindowTextW(Hwnd(), strCaption.c_str());
    PopulateScanner();
    // The template's box is too narrow for its text in most fonts.
    nortw::FitCheckBoxText(Hwnd(), IDC_LOCAL_TWO_SIDED, IDC_LOCAL_SOURCE_GROUP);
    m_wndPreview.CreateBuffers();
    RefreshPreview();
    ExchangeData(nortw::win::Direction::ToControls);
    FitBanner();
    // The pane answers for itself.
    m_accessibility.Attach(Hwnd(), {m_wndPreview.Hwnd()});
    return TRUE;
}

void CTwainLocalDlg::OnDpiChanged(UINT nDpi) {
    FitBanner();
    // The pane's bar, margins and handles at the new DPI; the selection goes
    // back to the paper, as after a change of paper.
    m_wndPreview.SetDpi(nDpi);
    m_wndPreview.CreateBuffers();
    RefreshPreview();
}

void CTwainLocalDlg::FitBanner() {
    HWND hBanner = nullptr;
    for (HWND hChild = GetWindow(Hwnd(), GW_CHILD); hChild && !hBanner; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        wchar_t szClass[16] = L"";
        GetClassNameW(hChild, szClass, 16);
        if (lstrcmpiW(szClass, L"Static") == 0 && (GetWindowLongW(hChild, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
            hBanner = hChild;
    }
    if (!hBanner) return;
    RECT rcClient = {}, rcBanner = {};
    GetClientRect(Hwnd(), &rcClient);
    GetWindowRect(hBanner, &rcBanner);
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rcBanner), 2);
    nortw::win::Bitmap loaded(static_cast<HBITMAP>(LoadImageW(nortw::win::ModuleInstance(),
                                                              MAKEINTRESOURCEW(IDB_LOCAL_BANNER), IMAGE_BITMAP, 0, 0,
                                                              LR_CREATEDIBSECTION)));
    BITMAP bm = {};
    if (!loaded || !GetObjectW(loaded.get(), sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight == 0) return;
    // The banner covers the width and the rest of the height below its top
    // at any DPI: scaled as far as the larger need, never below its own size
    // (at 96 dpi it is shown as it is).
    const int nHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    const double dScale = std::max({1.0, static_cast<double>(rcClient.right) / bm.bmWidth,
                                    static_cast<double>(rcClient.bottom - rcBanner.top) / nHeight});
    if (dScale <= 1.0) return;
    const UINT nDpi = static_cast<UINT>(std::ceil(nortw::win::kDefaultDpi * dScale));
    m_banner = nortw::win::BitmapAtDpi(loaded.get(), nDpi);
    if (!m_banner) return;
    // The template's bitmap goes now; the scaled one is the dialog's own.
    if (HGDIOBJ hOld = nortw::win::Static(hBanner).SetBitmap(m_banner.get())) DeleteObject(hOld);
}

// The banner's static loaded its bitmap from the template and does not free
// it when destroyed (Wine never does), which cost one bitmap per dialog.
// Taken back, the control holds nothing it could free twice.
void CTwainLocalDlg::OnDestroy() {
    for (HWND hChild = GetWindow(Hwnd(), GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
        char szClass[16] = "";
        GetClassNameA(hChild, szClass, sizeof szClass);
        if (lstrcmpiA(szClass, "Static") != 0 || (GetWindowLongW(hChild, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
            continue;
        HGDIOBJ hOld = nortw::win::Static(hChild).SetBitmap(nullptr);
        if (hOld && hOld != m_banner.get()) DeleteObject(hOld);
    }
    m_banner.reset();
    CTwainBaseDlg::OnDestroy();
}

// Returning false leaves a notification unhandled. Where a list change also concerns the pane, the
// change processing comes first, because it may alter the very selections that the pane is then
// given.
bool CTwainLocalDlg::OnCommand(int nId, int nCode, HWND) {
    switch (nId) {
    case IDC_LOCAL_SAVE:
        if (nCode != BN_CLICKED) return false;
        // Only a successful save switches the buttons: the preset can then be deleted or exported.
        // After a failed one they keep their state, so the user can try again.
        if (SavePreset()) {
            EnableControl(IDC_LOCAL_DELETE, TRUE);
            EnableControl(IDC_LOCAL_EXPORT, TRUE);
            EnableControl(IDC_LOCAL_SAVE, FALSE);
        }
        return true;
    case IDC_LOCAL_DELETE:
        if (nCode != BN_CLICKED) return false;
        DeletePreset();
        // Whatever the preset list shows after the deletion is applied, which may change several
        // settings, so the pane gets its values anew.
        ApplySelectedPreset();
        RefreshPreview();
        return true;
    case IDC_LOCAL_EXPORT:
        if (nCode != BN_CLICKED) return false;
        ExportPreset();
        return true;
    case IDC_LOCAL_TWO_SIDED:
        if (nCode != BN_CLICKED) return false;
        OnSettingChanged();
        return true;
    case IDC_LOCAL_PRESET:
        switch (nCode) {
        case CBN_SELCHANGE:
            ApplySelectedPreset();
            RefreshPreview();
            return true;
        case CBN_EDITCHANGE:
            OnPresetNameEdited();
            return true;
        // Windows sends this before the altered text is drawn and CBN_EDITCHANGE after it, so the
        // name is filtered before OnPresetNameEdited deals with it.
        case CBN_EDITUPDATE:
            FilterPresetName();
            return true;
        default:
            return false;
        }
    case IDC_LOCAL_PREVIEW:
        if (nCode != BN_CLICKED) return false;
        OnPreview();
        return true;
    case IDC_LOCAL_INFO:
        if (nCode != BN_CLICKED) return false;
        OnInfo();
        return true;
    case IDC_LOCAL_ADVANCED:
        if (nCode != BN_CLICKED) return false;
        OnAdvanced();
        return true;
    case IDC_LOCAL_SOURCE:
        if (nCode != CBN_SELCHANGE) return false;
        OnScanSourceChanged();
        // A paper without dimensions is shown as the source's whole area, so a new source can
        // change the pane's paper even if the paper selection stays the same.
        GivePaperToPane();
        return true;
    case IDC_LOCAL_PAPER:
        if (nCode != CBN_SELCHANGE) return false;
        OnPaperSizeChanged();
        // The paper and source values together decide whether the pane follows; otherwise it keeps
        // the paper it had.
        if (nortw::ShowPaperInPreview(SelectedValue(m_cbPaperSize), SelectedValue(m_cbScanSource)))
            GivePaperToPane();
        return true;
    case IDC_LOCAL_RESOLUTION:
        if (nCode != CBN_SELCHANGE) return false;
        OnResolutionChanged();
        m_wndPreview.SetResolution(SelectedResolutionText());
        return true;
    case IDC_LOCAL_DEPTH:
        if (nCode != CBN_SELCHANGE) return false;
        OnColorDepthChanged();
        // The change processing for the depth may also move the resolution selection, so the pane
        // gets both values.
        m_wndPreview.SetResolution(SelectedResolutionText());
        m_wndPreview.SetColorType(m_cbColorDepth.CurSel());
        return true;
    default:
        // Scan (IDOK) and Close (IDCANCEL) go to OnOK and OnCancel.
        return false;
    }
}

void CTwainLocalDlg::OnOK() {
    OnScan();
}

void CTwainLocalDlg::OnScan() {
    // Starts from a fresh choice, so nothing from an earlier scan or preview is carried over.
    m_choice = nortw::ScanChoice();
    ExchangeData(nortw::win::Direction::FromControls);
    if (!DeviceStatusChange()) return;

    const std::string strPreset =
        ScanPresetName(m_choice.strPresetText);
    nortw::StringAssignText(m_settings.strPresetName, strPreset.c_str());
    // A disabled duplex box does not count, whatever it shows.
    if (!m_chkTwoSided.Hwnd() || !m_chkTwoSided.IsEnabled()) m_choice.bTwoSided = false;
    nortw::WriteScanChoice(m_settings, m_choice, m_nBrightness, m_nContrast);
    // Read after WriteScanChoice, so that the area marked in the pane is the one left in the
    // settings.
    m_wndPreview.GetScanArea(&m_settings.rcScanArea);

    // Needs the finished settings, so it comes after them. If it fails, the settings stay written
    // but no job starts.
    if (!CheckDiskSpace()) return;
    // Set before BeginJob, so that code running during the job can already tell a scan from a
    // preview.
    m_bPreviewScan = 0;
    BeginJob(FALSE);
}

// Differs from OnScan in taking no area from the pane, storing no preset name and checking no disk
// space.
void CTwainLocalDlg::OnPreview() {
    m_choice = nortw::ScanChoice();
    ExchangeData(nortw::win::Direction::FromControls);
    if (!DeviceStatusChange()) return;

    // The whole bed at 75 dpi from the flatbed, whatever the lists show; the
    // preset name and both sides stay as they are.
    nortw::WritePreviewChoice(m_settings, m_choice, m_nBrightness, m_nContrast);

    // The old picture goes only once the scanner is known to be open; if that fails, the early
    // return above leaves it in place.
    m_wndPreview.SetPreviewImage(nullptr);
    m_bPreviewScan = 1;
    BeginJob(TRUE);
}

void CTwainLocalDlg::OnInfo() {
    CAbout dlgAbout;
    dlgAbout.DoModal();
    // The focus comes back to Info, but after a click Scan is still the
    // default button and Enter would scan: the focus goes to Info again the
    // dialog's way, which makes it the default.
    if (Hwnd() && m_btnInfo.Hwnd() && m_btnInfo.IsEnabled() && GetFocus() == m_btnInfo.Hwnd())
        SendMessageW(Hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_btnInfo.Hwnd()), TRUE);
}

bool CTwainLocalDlg::OnHelp(const HELPINFO& info) {
    int nCtrlId = info.iCtrlId;
    // The edit field of an editable list asks for its list.
    if (!HelpStringFor(nCtrlId) && info.iContextType == HELPINFO_WINDOW && info.hItemHandle) {
        HWND hItem = static_cast<HWND>(info.hItemHandle);
        HWND hParent = GetParent(hItem);
        if (hParent && hParent != Hwnd() && GetParent(hParent) == Hwnd()) nCtrlId = GetDlgCtrlID(hParent);
    }
    if (const UINT nString = HelpStringFor(nCtrlId))
        ShowHelpPopup(nortw::win::LoadTextW(nString), info.MousePos, Hwnd());
    // The request counts as handled even when no string was found.
    return true;
}

bool CTwainLocalDlg::OnMessage(UINT nMsg, WPARAM, LPARAM, LRESULT& lResult) {
    if (nMsg != WM_PAINT) return false;
    OnPaint();
    lResult = 0;
    return true;
}

void CTwainLocalDlg::OnPaint() {
    nortw::win::PaintDC paint(Hwnd());
    HDC hDC = paint.get();
    HWND hPane = Item(IDC_LOCAL_PANE);
    if (hDC && hPane) {
        // The pane first, so that the shadow lies beside a finished page.
        InvalidateRect(hPane, nullptr, FALSE);
        // Makes the pane paint at once instead of waiting until the message queue is empty.
        UpdateWindow(hPane);

        RECT rc;
        GetWindowRect(hPane, &rc);
        // Passing two points converts both corners of the rectangle from screen to client
        // coordinates, which the drawing calls below expect.
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rc), 2);
        int nGrey = 0;
        for (int i = 0; i < kShadowWidth; ++i) {
            nortw::win::Pen pen(CreatePen(PS_SOLID, 1, RGB(nGrey, nGrey, nGrey)));
            // Declared after the pen, so it is destroyed first: the old pen is back in the device
            // context before this one is deleted, as GDI requires.
            nortw::win::SelectedObject selected(hDC, pen.get());
            // Line i lies i pixels further right and down than the first. Since rc.right and
            // rc.bottom are the first column and row outside the pane, no line covers it.
            MoveToEx(hDC, rc.right + i, rc.top + i, nullptr);
            LineTo(hDC, rc.right + i, rc.bottom + i);
            LineTo(hDC, rc.left + i, rc.bottom + i);
            // Big steps up to 150, then small ones: the seven lines get 0, 75, 150, 172, 194, 216
            // and 238. The next value, 260, is never drawn; RGB keeps only the low byte, so an
            // eighth line would be nearly black (4).
            nGrey += nGrey < 150 ? 75 : 22;
        }
    }
}
