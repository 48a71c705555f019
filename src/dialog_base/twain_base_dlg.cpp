#include "dialog_base/twain_base_dlg.h"

#include <string.h>

#include "common/registry_names.h"
#include "common/settings_record.h"
#include "log/log.h"
#include "resources/ids_dialog_base.h"
#include "win/deferred_delete.h"
#include "win/message_box.h"
#include "win/strings.h"

namespace {

constexpr int kPresetNameLimit = 32;

// A dialog or message box of this thread that hWnd owns and that is open:
// one of the module's modal windows (the device search, a notice, the
// adjustments), whose loop disabled hWnd and enables it again on closing.
BOOL CALLBACK FindOwnedDialog(HWND hWnd, LPARAM lParam) {
    HWND* pFound = reinterpret_cast<HWND*>(lParam);
    if (GetWindow(hWnd, GW_OWNER) != pFound[0] || !IsWindowVisible(hWnd)) return TRUE;
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, 16);
    if (lstrcmpW(szClass, L"#32770") != 0) return TRUE;
    pFound[1] = hWnd;
    return FALSE;
}

HWND OpenOwnedDialog(HWND hOwner) {
    HWND found[2] = {hOwner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &FindOwnedDialog, reinterpret_cast<LPARAM>(found));
    return found[1];
}

}  // namespace

CTwainBaseDlg::CTwainBaseDlg(UINT nIDTemplate, HWND hParent) : Dialog(nIDTemplate, hParent) {
    memset(&m_settings, 0, sizeof m_settings);
    nortw::RecordInit(m_settings);
    InitLog();
    m_strRegistryBase = std::string("SOFTWARE") + "\\" + nortw::kRegistryProduct;
    m_strPresetsKey = "Presets";
    m_bPresetApplied = 1;
    m_bSettingsTouched = 1;
    m_nBrightness = 5;
    m_nContrast = 0;
    m_pfnScanCallback = nullptr;
    m_pfnCloseCallback = nullptr;
    m_nLastColorIndex = -1;
    m_settings.pDevice = nullptr;
}

CTwainBaseDlg::~CTwainBaseDlg() {
    nortw::RecordDestroy(m_settings);
}

BOOL CTwainBaseDlg::FilterDialogMessage(MSG* pMsg) {
    return Hwnd() && IsWindow(Hwnd()) && IsDialogMessageA(Hwnd(), pMsg);
}

void CTwainBaseDlg::SetScanSettings(const ScanSettings* pIn) {
    if (!pIn) return;
    nortw::RecordCopyIn(m_settings, *pIn, [this](ScanDevice* p) { SetDeviceObject(p); });
}

void CTwainBaseDlg::GetScanSettings(ScanSettings* pOut) {
    if (!pOut) return;
    nortw::RecordCopyOut(m_settings, *pOut);
}

void CTwainBaseDlg::SetScanCore(ScanCore* pCore) {
    m_pScanCore = pCore;
}

void CTwainBaseDlg::ShowUI(BOOL bSuppress, BOOL bModal, HWND hParent, BOOL) {
    if (bSuppress) return;
    ReadPresetNamesAhead();
    ShowDialog(0, bModal, hParent);
}

void CTwainBaseDlg::SetScanCallback(ScanCallback pfn, DWORD dwUserData) {
    m_pfnScanCallback = pfn;
    m_dwUserData = dwUserData;
}

void CTwainBaseDlg::SetCloseCallback(CloseCallback pfn, DWORD dwUserData) {
    m_pfnCloseCallback = pfn;
    m_dwUserData = dwUserData;
}

void CTwainBaseDlg::SetCancelCallback(CancelCallback pfn) {
    m_pfnCancelCallback = pfn;
}

void CTwainBaseDlg::SetPreviewImage(PreviewImage*) {}

bool CTwainBaseDlg::IsEnoughDiskSpace() {
    return true;
}

void CTwainBaseDlg::SetDeviceObject(ScanDevice* pDevice) {
    m_settings.pDevice = pDevice;
}

// The host may destroy the interface from inside either callback, and the
// handler that made the call still runs on this object when it returns: what
// the host deletes meanwhile waits, as inside a modal loop, until the
// outermost module call has returned.
void CTwainBaseDlg::Retire() {
    m_bRetired = true;
}

void CTwainBaseDlg::CallCloseCallback() {
    if (!m_pfnCloseCallback || m_bRetired) return;
    const nortw::win::ModalLoop hostRuns;
    m_pfnCloseCallback(m_dwUserData);
}

void CTwainBaseDlg::CallScanCallback(BOOL bPreview) {
    if (!m_pfnScanCallback || m_bRetired) return;
    const nortw::win::ModalLoop hostRuns;
    m_pfnScanCallback(m_dwUserData, bPreview);
}

void CTwainBaseDlg::CreateAndShow(int, BOOL, HWND) {}

void CTwainBaseDlg::ShowDialog(int nArg, BOOL bModal, HWND hParent) {
    WriteLog("+CTwainBaseDlg::ShowDialog()");
    memset(m_szDeviceName, 0, sizeof m_szDeviceName);
    if (!m_pScanCore) {
        CallCloseCallback();
        return;
    }
    if (!m_settings.pDevice) m_pScanCore->OpenDevice(nullptr, &m_settings.pDevice, 0);
    if (m_settings.pDevice) {
        m_settings.pDevice->GetDeviceName(m_szDeviceName, sizeof m_szDeviceName);
        // A name that fills the buffer is cut at its end.
        m_szDeviceName[sizeof m_szDeviceName - 1] = '\0';
        CreateAndShow(nArg, bModal, hParent);
    } else {
        nortw::win::ShowMessageBox(nullptr, IDS_DEVICE_OFFLINE, IDS_ERROR_CAPTION, MB_OK, 0);
        CallCloseCallback();
        WriteLog("No scanner found");
    }
    WriteLog("-CTwainBaseDlg::ShowDialog()");
}

void CTwainBaseDlg::FillSettingLists() {
    FillScanSourceList();
    FillPaperList();
    FillColorDepthList();
    SetResolutionLimits();
    FillResolutionList(SelectedValue(m_cbColorDepth));
    LoadPresetList();
    UpdateTwoSidedState();
}

void CTwainBaseDlg::ActivateDialog() {
    m_bJobRunning = false;
    HWND hWnd = Hwnd();
    if (!hWnd || !IsWindow(hWnd)) return;
    // A job that ends while one of our modal windows is open (the host's
    // timer reports inside its loop) must not give the dialog its input back
    // underneath it: the user could start the same window or a job again.
    // The window's loop enables the dialog when it closes.
    if (HWND hModal = OpenOwnedDialog(hWnd)) {
        SetForegroundWindow(hModal);
        return;
    }
    EnableWindow(hWnd, TRUE);
    BringWindowToTop(hWnd);
    SetForegroundWindow(hWnd);
}

void CTwainBaseDlg::UpdateTwoSidedState() {
    ScanDevice* pDevice = m_settings.pDevice;
    if (!pDevice) return;
    const bool bCapable = pDevice->CanScanTwoSided();
    m_settings.bTwoSidedCapable = bCapable ? 1 : 0;
    if (!m_chkTwoSided.Hwnd()) return;
    if (bCapable) {
        m_chkTwoSided.Show(true);
        m_chkTwoSided.SetChecked(m_settings.bTwoSided != 0);
    } else {
        m_chkTwoSided.Show(false);
    }
}

BOOL CTwainBaseDlg::OnInitDialog() {
    // The layer has already bound the controls (data exchange towards them).
    m_cbPreset.LimitText(kPresetNameLimit);
    FillSettingLists();
    return TRUE;
}

void CTwainBaseDlg::OnCancel() {
    CallCloseCallback();
}

bool CTwainBaseDlg::CheckDiskSpace() {
    if (IsEnoughDiskSpace()) return true;
    nortw::win::ShowMessageBox(Hwnd(), IDS_DISK_SPACE_LOW, IDS_DISK_SPACE_CAPTION, MB_OK, MB_ICONEXCLAMATION);
    return false;
}

void CTwainBaseDlg::BeginJob(BOOL bPreview) {
    // The window stays disabled until the host reports the end of the job.
    m_bJobRunning = true;
    EnableWindow(Hwnd(), FALSE);
    CallScanCallback(bPreview);
}
