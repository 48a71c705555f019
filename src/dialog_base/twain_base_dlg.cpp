#include "dialog_base/twain_base_dlg.h"

#include <string.h>

#include "common/registry_names.h"
#include "host/settings_record.h"
#include "log/log.h"

CTwainBaseDlg::CTwainBaseDlg(UINT nIDTemplate, HWND hParent) : Dialog(nIDTemplate, hParent) {
    memset(&m_settings, 0, sizeof m_settings);
    nortw::RecordInit(m_settings);
    InitLog();
    m_strRegistryBase = std::string("SOFTWARE") + "\\" + nortw::kRegistryProduct;
    m_strPresetsKey = "Presets";
}

CTwainBaseDlg::~CTwainBaseDlg() {
    Destroy();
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

void CTwainBaseDlg::SetScanCore(ScanCore* pCore) { m_pScanCore = pCore; }

void CTwainBaseDlg::ShowUI(BOOL bSuppress, BOOL bModal, HWND hParent, BOOL) {
    if (!bSuppress) ShowDialog(0, bModal, hParent);
}

void CTwainBaseDlg::SetScanCallback(ScanCallback pfn, DWORD dwUserData) {
    m_pfnScanCallback = pfn;
    m_dwUserData = dwUserData;
}

void CTwainBaseDlg::SetCloseCallback(CloseCallback pfn, DWORD dwUserData) {
    m_pfnCloseCallback = pfn;
    m_dwUserData = dwUserData;
}

void CTwainBaseDlg::SetCancelCallback(CancelCallback pfn) { m_pfnCancelCallback = pfn; }

void CTwainBaseDlg::SetPreviewImage(PreviewImage*) {}

bool CTwainBaseDlg::IsEnoughDiskSpace() { return true; }

void CTwainBaseDlg::SetDeviceObject(ScanDevice* pDevice) { m_settings.pDevice = pDevice; }

void CTwainBaseDlg::CallCloseCallback() {
    if (m_pfnCloseCallback) m_pfnCloseCallback(m_dwUserData);
}

void CTwainBaseDlg::CallScanCallback(BOOL bPreview) {
    if (m_pfnScanCallback) m_pfnScanCallback(m_dwUserData, bPreview);
}

// Operations completed with the dialogs themselves.
void CTwainBaseDlg::DeletePreset() {}
void CTwainBaseDlg::LoadPresetList() {}
void CTwainBaseDlg::ApplySelectedPreset() {}
bool CTwainBaseDlg::SavePreset() { return false; }
bool CTwainBaseDlg::EnsureUserPresetKey() { return false; }
void CTwainBaseDlg::CreateAndShow(int, BOOL, HWND) {}
void CTwainBaseDlg::ShowDialog(int, BOOL, HWND) {}
void CTwainBaseDlg::EnableControl(int, BOOL) {}
void CTwainBaseDlg::OnScanSourceChanged() {}
void CTwainBaseDlg::OnPaperSizeChanged() {}
void CTwainBaseDlg::OnResolutionChanged() {}
void CTwainBaseDlg::OnColorDepthChanged() {}
LONG CTwainBaseDlg::ApplyPresetFromKey(HKEY, const char*) { return ERROR_FILE_NOT_FOUND; }
void CTwainBaseDlg::FillPaperList() {}
void CTwainBaseDlg::FillColorDepthList() {}
void CTwainBaseDlg::FillResolutionList(int) {}
void CTwainBaseDlg::FillPaperListFromCapabilities() {}
void CTwainBaseDlg::FillSettingLists() {}
void CTwainBaseDlg::FillScanSourceList() {}
void CTwainBaseDlg::SetResolutionLimits() {}
void CTwainBaseDlg::FilterPresetName() {}
void CTwainBaseDlg::OnSettingChanged() {}
void CTwainBaseDlg::ExportPreset() {}
void CTwainBaseDlg::ActivateDialog() {}
void CTwainBaseDlg::UpdateTwoSidedState() {}
void CTwainBaseDlg::SetDefaultValue() {}
BOOL CTwainBaseDlg::OnInitDialog() { return TRUE; }
