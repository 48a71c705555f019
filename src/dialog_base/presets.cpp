// The preset store of the scan dialogs: the preset list, applying, saving,
// deleting and exporting presets, and restoring the values handed in.
#include "dialog_base/twain_base_dlg.h"

void CTwainBaseDlg::DeletePreset() {}

void CTwainBaseDlg::LoadPresetList() {}

void CTwainBaseDlg::ApplySelectedPreset() {}

bool CTwainBaseDlg::SavePreset() {
    return false;
}

bool CTwainBaseDlg::EnsureUserPresetKey() {
    return false;
}

LONG CTwainBaseDlg::ApplyPresetFromKey(HKEY, const char*) {
    return ERROR_FILE_NOT_FOUND;
}

void CTwainBaseDlg::FilterPresetName() {}

void CTwainBaseDlg::OnPresetNameEdited() {}

void CTwainBaseDlg::OnSettingChanged() {}

void CTwainBaseDlg::ExportPreset() {}

void CTwainBaseDlg::SetDefaultValue() {}
