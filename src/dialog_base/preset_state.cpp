// Whether a preset is in force: the placeholder in the preset list when a
// setting changes, and the Save, Delete and Export buttons that follow the
// entry in force or the name being typed.
#include <string_view>
#include <vector>

#include "dialog_base/name_filter.h"
#include "dialog_base/preset_rules.h"
#include "dialog_base/twain_base_dlg.h"
#include "resources/ids_presets.h"
#include "win/strings.h"

namespace {

// Case ignored as the combo box ignores it (umlauts included).
bool EqualNoCase(std::string_view a, std::string_view b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::vector<std::string> EntryTexts(const nortw::win::ComboBox& list) {
    std::vector<std::string> texts;
    const int nCount = list.Hwnd() ? list.Count() : 0;
    for (int i = 0; i < nCount; ++i) texts.push_back(list.EntryText(i));
    return texts;
}

}  // namespace

std::string CTwainBaseDlg::ScanPresetName(const std::string& strListText) const {
    return nortw::PresetNameForScan(strListText, EntryTexts(m_cbPreset), EqualNoCase);
}

// Through the dialog's enable operation, which moves the focus away from a
// button it disables. A dialog without the button (not bound) has nothing
// to change.
void CTwainBaseDlg::EnablePresetButton(const CNorButton& button, bool bEnable) {
    if (!button.Hwnd()) return;
    EnableControl(GetDlgCtrlID(button.Hwnd()), bEnable ? TRUE : FALSE);
}

void CTwainBaseDlg::EnablePresetButtonsFor(int nEntry) {
    const bool bUser =
        nEntry != CB_ERR && static_cast<int32_t>(m_cbPreset.Value(nEntry)) == nortw::kPresetKindUser;
    EnablePresetButton(m_btnSave, false);
    EnablePresetButton(m_btnDelete, bUser);
    EnablePresetButton(m_btnExport, bUser);
}

void CTwainBaseDlg::OnPresetNameEdited() {
    m_bPresetApplied = 0;
    const bool bName = m_cbPreset.Hwnd() && !nortw::IsBlankName(m_cbPreset.Text());
    EnablePresetButton(m_btnSave, bName);
    EnablePresetButton(m_btnDelete, false);
    EnablePresetButton(m_btnExport, false);
}

void CTwainBaseDlg::OnSettingChanged() {
    m_bSettingsTouched = 1;
    if (m_bPresetApplied) {
        m_bPresetApplied = 0;
        if (m_cbPreset.Hwnd()) m_cbPreset.SetText(nortw::win::LoadTextW(IDS_PRESET_PLACEHOLDER));
    }
    EnablePresetButton(m_btnDelete, false);
    EnablePresetButton(m_btnExport, false);
}
