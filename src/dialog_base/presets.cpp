// The preset store of the scan dialogs: the preset list, applying, saving
// and deleting presets, and the name filter.
#include <string.h>

#include <string>
#include <vector>

#include "common/atl_string.h"
#include "dialog_base/name_filter.h"
#include "dialog_base/preset_failure.h"
#include "dialog_base/preset_registry.h"
#include "dialog_base/preset_rules.h"
#include "dialog_base/twain_base_dlg.h"
#include "log/log.h"
#include "resources/ids_presets.h"
#include "win/message_box.h"
#include "win/registry_key.h"
#include "win/strings.h"

using nortw::win::ComboBox;
using nortw::win::RegistryKey;

namespace {

bool LocaleUsesA4() {
    char szPaper[16] = "";
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, szPaper, sizeof szPaper))
        return nortw::LocalePaperIsA4(std::nullopt);
    szPaper[sizeof szPaper - 1] = '\0';
    return nortw::LocalePaperIsA4(std::string_view(szPaper));
}

// The whole text of the list's edit field as UTF-16.
std::u16string EditTextW(HWND hCombo) {
    const int nLength = GetWindowTextLengthW(hCombo);
    if (nLength <= 0) return std::u16string();
    std::wstring text(static_cast<size_t>(nLength) + 1, L'\0');
    const int nGot = GetWindowTextW(hCombo, &text[0], nLength + 1);
    text.resize(nGot > 0 ? static_cast<size_t>(nGot) : 0);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

// --- Buttons and names ---------------------------------------------------

namespace {

// The user entry (value 1) with this name, case ignored as the list ignores
// it; CB_ERR when there is none. A factory preset of the same name is passed
// over, so deleting a user preset never removes the factory entry.
int FindUserEntry(const ComboBox& list, const std::string& strName) {
    const int nFirst = list.FindExact(strName);
    int nPos = nFirst;
    while (nPos != CB_ERR) {
        if (static_cast<int>(list.Value(nPos)) == nortw::kPresetKindUser) return nPos;
        nPos = list.FindExact(strName, nPos);
        // The search wraps around to the start.
        if (nPos == nFirst) break;
    }
    return CB_ERR;
}

}  // namespace

// --- Loading and applying ------------------------------------------------

namespace {

// Appends names with the entry value nKind, through the control like any
// other list; the storage for all of them is reserved at once.
void AppendPresetEntries(const ComboBox& list, const std::vector<std::string>& names, int32_t nKind) {
    if (names.empty()) return;
    const int nCount = list.Count();
    list.Send(CB_INITSTORAGE, names.size() + static_cast<size_t>(nCount > 0 ? nCount : 0),
              static_cast<LPARAM>(names.size() * 32));
    for (const std::string& name : names) {
        // A new entry's value is 0 already.
        if (nKind == 0)
            list.Add(name);
        else
            list.Add(name, static_cast<DWORD_PTR>(nKind));
    }
}

}  // namespace

void CTwainBaseDlg::ReadPresetNamesAhead() {
    m_presetNames.Start(
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kFactoryPresetsGroup),
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup));
}

void CTwainBaseDlg::LoadPresetList() {
    if (!m_cbPreset.Hwnd()) return;
    m_cbPreset.Clear();
    const std::string strFactory =
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kFactoryPresetsGroup);
    const std::string strUser =
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup);
    // Read ahead at the dialog's start; read here when nothing was (a list
    // loaded again, or no thread for it).
    std::optional<nortw::PresetGroupNames> names = m_presetNames.Take(strFactory, strUser);
    if (!names) names = nortw::ReadPresetGroupNames(strFactory, strUser);
    AppendPresetEntries(m_cbPreset, names->factory, nortw::kPresetKindFactory);
    // Before the first save there is no user key: nothing is selected then.
    if (!names->bUserKey) return;
    AppendPresetEntries(m_cbPreset, names->user, nortw::kPresetKindUser);
    const int nCount = m_cbPreset.Count();
    if (nCount > 0) {
        m_cbPreset.SetCurSel(nCount - 1);
        ApplySelectedPreset();
    }
}

void CTwainBaseDlg::ApplySelectedPreset() {
    m_bPresetApplied = 1;
    const int nSel = m_cbPreset.Hwnd() ? m_cbPreset.CurSel() : CB_ERR;
    EnablePresetButton(m_btnSave, false);
    if (nSel == CB_ERR) {
        // An empty list (the only preset was deleted): nothing to apply and
        // nothing to delete or export.
        EnablePresetButton(m_btnDelete, false);
        EnablePresetButton(m_btnExport, false);
        return;
    }
    const std::string strName = m_cbPreset.EntryText(nSel);
    const int32_t nKind = static_cast<int32_t>(m_cbPreset.Value(nSel));
    const std::string strPath =
        nortw::PresetKeyPath(m_strRegistryBase, m_strPresetsKey, nortw::PresetGroupOfKind(nKind), strName);
    ApplyPresetFromKey(HKEY_CURRENT_USER, strPath.c_str());
    EnablePresetButtonsFor(nSel);
}

LONG CTwainBaseDlg::ApplyPresetFromKey(HKEY hRoot, const char* pszKeyPath) {
    RegistryKey key;
    // An empty path would open the root itself (Open refuses it).
    const LONG rc = key.Open(hRoot, pszKeyPath ? pszKeyPath : "");
    if (rc != ERROR_SUCCESS) {
        ExchangeData(nortw::win::Direction::ToControls);
        return rc;
    }
    // The change processing run below must not put the placeholder up.
    m_bPresetApplied = 0;

    // Everything is read first, through the fixed buffers; a value that does
    // not fit ends the apply there.
    const nortw::PresetApplyPlan plan = nortw::PlanPresetApply(nortw::ReadPresetValues(key), false);
    for (const nortw::PresetSettingStep& step : plan.steps) {
        switch (step.what) {
            case nortw::PresetValue::ColorDepth:
                SelectColorDepthValue(step.nValue);
                break;
            case nortw::PresetValue::ScanSource:
                SelectScanSourceValue(step.nValue);
                break;
            case nortw::PresetValue::Duplex:
                if (m_chkTwoSided.Hwnd()) m_chkTwoSided.SetChecked(nortw::PresetDuplexChecked(step.nValue));
                break;
            case nortw::PresetValue::Brightness:
                m_nBrightness = m_nLastBrightness =
                    nortw::StoredLevel(step.nValue, nortw::kBrightnessMin, nortw::kBrightnessMax);
                break;
            case nortw::PresetValue::Contrast:
                m_nContrast = m_nLastContrast =
                    nortw::StoredLevel(step.nValue, nortw::kContrastMin, nortw::kContrastMax);
                break;
            default:
                break;
        }
    }

    // By now the colour depth has rebuilt the resolution list.
    SelectValueAndRemember(m_cbResolution, plan.nResolution, m_nLastResolutionIndex);

    // And the scan source the paper list.
    if (m_cbPaperSize.Hwnd()) {
        nortw::PresetPaperRule rule{plan.nPaperSize, nortw::IsFactoryPresetPath(pszKeyPath), false,
                                    LocaleUsesA4()};
        if (rule.bFactory) rule.bImported = key.ReadDword(nortw::kIsImportedPresetValue).value_or(0) != 0;
        m_nLastPaperIndex =
            SelectOrTop(m_cbPaperSize, nortw::PresetPaperPosition(ListValues(m_cbPaperSize), rule));
    }

    m_bPresetApplied = 1;
    key.Close();
    ExchangeData(nortw::win::Direction::ToControls);
    return ERROR_SUCCESS;
}

// --- Saving and deleting -------------------------------------------------

bool CTwainBaseDlg::EnsureUserPresetKey() {
    return RegistryKey::CreatePath(
        HKEY_CURRENT_USER,
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup));
}

bool CTwainBaseDlg::SavePreset() {
    m_bPresetApplied = 1;
    if (!m_cbPreset.Hwnd()) return false;
    const std::string strName = nortw::TrimName(m_cbPreset.Text());
    if (strName.empty()) {
        m_cbPreset.Focus();
        m_cbPreset.Send(CB_SETEDITSEL, 0, MAKELPARAM(0, 0));
        return false;
    }
    // The registry gets the name in the ANSI code page: a character the code
    // page cannot hold would be stored as another one (a question mark, or
    // a best fit), so the preset would list under a name nobody typed.
    const std::u16string strTyped = nortw::TrimName(EditTextW(m_cbPreset.Hwnd()));
    if (nortw::win::Widen(strName) != std::wstring(strTyped.begin(), strTyped.end())) {
        nortw::ReportPresetFailure(Hwnd(), IDS_PRESET_SAVE_FAILED, ERROR_NO_UNICODE_TRANSLATION);
        m_cbPreset.Focus();
        m_cbPreset.Send(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return false;
    }
    if (m_cbPreset.FindExact(strName) != CB_ERR) {
        nortw::win::ShowMessageBox(Hwnd(), IDS_PRESET_NAME_IN_USE, IDS_PRESET_ERROR_CAPTION, MB_OK,
                                   MB_ICONEXCLAMATION);
        m_cbPreset.Focus();
        m_cbPreset.Send(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return false;
    }
    // A backslash would make the name a path of keys; the filter keeps it out
    // of typed names, and nothing else may bring one in.
    if (!nortw::IsStorablePresetName(strName) || !nortw::FitsPresetKeyName(strName)) {
        m_cbPreset.Focus();
        m_cbPreset.Send(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return false;
    }
    // Opened even when the path could not be made: its result says why.
    const bool bPath = EnsureUserPresetKey();
    RegistryKey user;
    const LONG rcUser = user.Open(
        HKEY_CURRENT_USER,
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup), KEY_ALL_ACCESS);
    if (!bPath || rcUser != ERROR_SUCCESS) {
        WriteLog("Could not create user preset key");
        nortw::ReportPresetFailure(Hwnd(), IDS_PRESET_SAVE_FAILED,
                                   static_cast<DWORD>(rcUser != ERROR_SUCCESS ? rcUser : ERROR_CANTWRITE));
        return false;
    }

    // Taken from the lists themselves: the network dialog's data exchange
    // binds its sliders and texts, not its lists. A list the dialog does not
    // have, or one without a selection, saves 0.
    const auto saved = [](const ComboBox& list) { return SelectedValueIfAny(list).value_or(0); };
    nortw::PresetRegistryValues values;
    values.nContentType = saved(m_cbContentType);
    values.nResolution = saved(m_cbResolution);
    values.nColorDepth = saved(m_cbColorDepth);
    values.nPaperSize = saved(m_cbPaperSize);
    values.nScanSource = saved(m_cbScanSource);
    values.nOrientation = saved(m_cbOrientation);
    values.nDuplex = m_chkTwoSided.Hwnd() && m_chkTwoSided.IsEnabled() && m_chkTwoSided.IsChecked() ? 1 : 0;
    values.nBrightness = m_nBrightness;
    values.nContrast = m_nContrast;

    RegistryKey preset;
    DWORD dwDisposition = 0;
    const LONG rcPreset = preset.Create(user.Get(), strName, KEY_ALL_ACCESS, &dwDisposition);
    if (rcPreset != ERROR_SUCCESS) {
        // No key, no preset: the name does not go into the list either.
        nortw::ReportPresetFailure(Hwnd(), IDS_PRESET_SAVE_FAILED, static_cast<DWORD>(rcPreset));
        return false;
    }
    for (const nortw::PresetDword& v : nortw::PresetRegistryEntries(values)) {
        const LONG rcWrite = preset.WriteDword(v.pszName, v.nValue);
        if (rcWrite != ERROR_SUCCESS) {
            // Half a preset would apply half its settings: a key made here
            // goes again, and the name stays out of the list.
            preset.Close();
            if (dwDisposition == REG_CREATED_NEW_KEY) user.DeleteSubkey(strName);
            nortw::ReportPresetFailure(Hwnd(), IDS_PRESET_SAVE_FAILED, static_cast<DWORD>(rcWrite));
            return false;
        }
    }
    preset.Close();
    user.Close();

    const int nIndex = m_cbPreset.Add(strName, static_cast<DWORD_PTR>(nortw::kPresetKindUser));
    if (nIndex >= 0) m_cbPreset.SetCurSel(nIndex);
    return true;
}

void CTwainBaseDlg::DeletePreset() {
    if (!m_cbPreset.Hwnd()) return;
    const std::string strName = m_cbPreset.Text();
    if (nortw::win::ShowMessageBox(Hwnd(), IDS_PRESET_DELETE_CONFIRM, IDS_PRESET_DELETE_CAPTION, MB_YESNO,
                                   MB_ICONEXCLAMATION) != IDYES)
        return;
    // Only user presets are deleted, and only one the list shows as such.
    const int nEntry = FindUserEntry(m_cbPreset, strName);
    if (nEntry == CB_ERR || !nortw::IsStorablePresetName(strName)) return;

    RegistryKey user;
    LONG rc = user.Open(HKEY_CURRENT_USER,
                        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup),
                        KEY_ALL_ACCESS);
    if (rc == ERROR_SUCCESS) rc = user.DeleteSubkey(strName);
    // A preset already gone from the registry leaves the list as well, so the
    // list stays what is stored; one the registry keeps stays in it.
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) {
        nortw::ReportPresetFailure(Hwnd(), IDS_PRESET_DELETE_FAILED, static_cast<DWORD>(rc));
        return;
    }
    // The last preset goes only with its own preset.
    const std::optional<std::string> last =
        user.ReadString(nortw::kLastPresetValue, nortw::kPresetNameBuffer);
    if (last && *last == strName) user.DeleteValue(nortw::kLastPresetValue);
    user.Close();

    m_cbPreset.Delete(nEntry);
    m_cbPreset.SetCurSel(nortw::PresetSelectionAfterDelete(nEntry, m_cbPreset.Count()));
}

// --- Editing the name ----------------------------------------------------

void CTwainBaseDlg::FilterPresetName() {
    HWND hCombo = m_cbPreset.Hwnd();
    if (!hCombo) return;
    DWORD dwStart = 0, dwEnd = 0;
    SendMessageA(hCombo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    const nortw::FilteredName filtered = nortw::FilterNameText(EditTextW(hCombo), dwStart);
    if (filtered.removed == 0) return;
    const std::wstring text(filtered.text.begin(), filtered.text.end());
    SetWindowTextW(hCombo, text.c_str());
    const WORD nCaret = static_cast<WORD>(filtered.caret);
    SendMessageA(hCombo, CB_SETEDITSEL, 0, MAKELPARAM(nCaret, nCaret));
}
