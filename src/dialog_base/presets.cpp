// The preset store of the scan dialogs: the preset list, applying, saving
// and deleting presets, the name filter, the detaching of the dialog from a
// preset when a setting changes, and restoring the values handed in.
#include <string.h>

#include <string>
#include <vector>

#include "common/atl_string.h"
#include "dialog_base/name_filter.h"
#include "dialog_base/preset_registry.h"
#include "dialog_base/preset_rules.h"
#include "dialog_base/twain_base_dlg.h"
#include "log/log.h"
#include "resources/ids_presets.h"
#include "win/handles.h"
#include "win/message_box.h"
#include "win/strings.h"

using nortw::win::ComboBox;
using nortw::win::RegKey;

namespace {

// The entry at the list's top index, where a value has no entry of its own.
int TopIndex(const ComboBox& list) {
    const int nTop = static_cast<int>(list.Send(CB_GETTOPINDEX));
    return nTop == CB_ERR ? 0 : nTop;
}

// Selects the position, or the top entry for kNoPosition, and returns what is
// now selected (CB_ERR for an empty list).
int SelectOrTop(const ComboBox& list, int nPos) {
    list.SetCurSel(nPos < 0 ? TopIndex(list) : nPos);
    return list.CurSel();
}

// Selects the first entry with the value (else the top entry) and remembers
// the position, so the list's change processing takes it as handled.
void SelectValueAndRemember(const ComboBox& list, int nValue, int& nRemembered) {
    if (!list.Hwnd()) return;
    nRemembered = SelectOrTop(list, list.FindValue(static_cast<DWORD_PTR>(static_cast<uint32_t>(nValue))));
}

int FindValue(const ComboBox& list, int nValue) {
    return list.FindValue(static_cast<DWORD_PTR>(static_cast<uint32_t>(nValue)));
}

std::string RecordPresetName(const char* psz) {
    if (!psz) return std::string();
    const int nLength = nortw::StringLength(psz);
    return nLength > 0 ? std::string(psz, static_cast<size_t>(nLength)) : std::string();
}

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

// The preset buttons go through the dialog's enable operation, which moves
// the focus away from a button it disables. A dialog without the button
// (not bound) has nothing to change.
void EnableButton(CTwainBaseDlg& dlg, const CNorButton& button, bool bEnable) {
    if (!button.Hwnd()) return;
    dlg.EnableControl(GetDlgCtrlID(button.Hwnd()), bEnable ? TRUE : FALSE);
}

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
    for (const std::string& name : names) list.Add(name, static_cast<DWORD_PTR>(nKind));
}

}  // namespace

void CTwainBaseDlg::LoadPresetList() {
    if (!m_cbPreset.Hwnd()) return;
    m_cbPreset.Clear();
    const auto addGroup = [this](HKEY hKey, int32_t nKind) {
        AppendPresetEntries(m_cbPreset, nortw::win::EnumSubkeyNames(hKey), nKind);
    };
    {
        RegKey factory;
        const std::string strPath =
            nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kFactoryPresetsGroup);
        if (RegOpenKeyExA(HKEY_CURRENT_USER, strPath.c_str(), 0, KEY_READ, factory.put()) == ERROR_SUCCESS)
            addGroup(factory.get(), nortw::kPresetKindFactory);
    }
    {
        RegKey user;
        const std::string strPath =
            nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup);
        // Before the first save there is no user key: nothing is selected then.
        if (RegOpenKeyExA(HKEY_CURRENT_USER, strPath.c_str(), 0, KEY_ALL_ACCESS, user.put()) != ERROR_SUCCESS)
            return;
        addGroup(user.get(), nortw::kPresetKindUser);
    }
    const int nCount = m_cbPreset.Count();
    if (nCount > 0) {
        m_cbPreset.SetCurSel(nCount - 1);
        ApplySelectedPreset();
    }
}

void CTwainBaseDlg::ApplySelectedPreset() {
    m_bPresetApplied = 1;
    const int nSel = m_cbPreset.Hwnd() ? m_cbPreset.CurSel() : CB_ERR;
    EnableButton(*this, m_btnSave, false);
    if (nSel == CB_ERR) {
        // An empty list (the only preset was deleted): nothing to apply and
        // nothing to delete or export.
        EnableButton(*this, m_btnDelete, false);
        EnableButton(*this, m_btnExport, false);
        return;
    }
    const std::string strName = m_cbPreset.EntryText(nSel);
    const int32_t nKind = static_cast<int32_t>(m_cbPreset.Value(nSel));
    const std::string strPath =
        nortw::PresetKeyPath(m_strRegistryBase, m_strPresetsKey, nortw::PresetGroupOfKind(nKind), strName);
    ApplyPresetFromKey(HKEY_CURRENT_USER, strPath.c_str());
    const bool bUser = nKind == nortw::kPresetKindUser;
    EnableButton(*this, m_btnDelete, bUser);
    EnableButton(*this, m_btnExport, bUser);
}

LONG CTwainBaseDlg::ApplyPresetFromKey(HKEY hRoot, const char* pszKeyPath) {
    RegKey key;
    // An empty path would open the root itself.
    const LONG rc = pszKeyPath && *pszKeyPath ? RegOpenKeyExA(hRoot, pszKeyPath, 0, KEY_READ, key.put())
                                              : static_cast<LONG>(ERROR_INVALID_PARAMETER);
    if (rc != ERROR_SUCCESS) {
        ExchangeData(nortw::win::Direction::ToControls);
        return rc;
    }
    // The change processing run below must not put the placeholder up.
    m_bPresetApplied = 0;

    // Everything is read first, through the fixed buffers; a value that does
    // not fit ends the apply there.
    const nortw::PresetApplyPlan plan =
        nortw::PlanPresetApply(nortw::win::ReadPresetValues(key.get()), false);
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
                m_nBrightness = m_nLastBrightness = step.nValue;
                break;
            case nortw::PresetValue::Contrast:
                m_nContrast = m_nLastContrast = step.nValue;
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
        if (rule.bFactory)
            rule.bImported =
                nortw::win::ReadSmallValue(key.get(), nortw::kIsImportedPresetValue).value_or(0) != 0;
        m_nLastPaperIndex =
            SelectOrTop(m_cbPaperSize, nortw::PresetPaperPosition(ListValues(m_cbPaperSize), rule));
    }

    m_bPresetApplied = 1;
    key.reset();
    ExchangeData(nortw::win::Direction::ToControls);
    return ERROR_SUCCESS;
}

// --- Saving and deleting -------------------------------------------------

bool CTwainBaseDlg::EnsureUserPresetKey() {
    return nortw::win::CreateKeyPath(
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
    if (m_cbPreset.FindExact(strName) != CB_ERR) {
        nortw::win::ShowMessageBox(Hwnd(), IDS_PRESET_NAME_IN_USE, IDS_PRESET_ERROR_CAPTION, MB_OK,
                                   MB_ICONEXCLAMATION);
        m_cbPreset.Focus();
        m_cbPreset.Send(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return false;
    }
    // A backslash would make the name a path of keys; the filter keeps it out
    // of typed names, and nothing else may bring one in.
    if (!nortw::IsStorablePresetName(strName)) {
        m_cbPreset.Focus();
        m_cbPreset.Send(CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return false;
    }
    if (!EnsureUserPresetKey()) return false;

    RegKey user;
    const std::string strUserPath =
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, strUserPath.c_str(), 0, KEY_ALL_ACCESS, user.put()) !=
        ERROR_SUCCESS) {
        WriteLog("Could not create user preset key");
        return false;
    }

    nortw::PresetRegistryValues values;
    const auto listValue = [](const ComboBox& list) {
        const bool bExists = list.Hwnd() != nullptr;
        return nortw::PresetSavedListValue(bExists, bExists && list.CurSel() != CB_ERR, SelectedValue(list));
    };
    values.nContentType = listValue(m_cbContentType);
    values.nResolution = listValue(m_cbResolution);
    values.nColorDepth = listValue(m_cbColorDepth);
    values.nPaperSize = listValue(m_cbPaperSize);
    values.nScanSource = listValue(m_cbScanSource);
    values.nOrientation = listValue(m_cbOrientation);
    values.nDuplex = m_chkTwoSided.Hwnd() && m_chkTwoSided.IsEnabled() && m_chkTwoSided.IsChecked() ? 1 : 0;
    values.nBrightness = m_nBrightness;
    values.nContrast = m_nContrast;

    RegKey preset;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExA(user.get(), strName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, preset.put(), &dwDisposition) != ERROR_SUCCESS)
        // No key, no preset: the name does not go into the list either.
        return false;
    for (const nortw::PresetDword& v : nortw::PresetRegistryEntries(values)) {
        const DWORD dwValue = v.nValue;
        if (RegSetValueExA(preset.get(), v.pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                           sizeof dwValue) != ERROR_SUCCESS) {
            // Half a preset would apply half its settings: a key made here
            // goes again, and the name stays out of the list.
            preset.reset();
            if (dwDisposition == REG_CREATED_NEW_KEY) RegDeleteKeyA(user.get(), strName.c_str());
            return false;
        }
    }
    preset.reset();
    user.reset();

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

    const std::string strUserPath =
        nortw::PresetGroupPath(m_strRegistryBase, m_strPresetsKey, nortw::kUserPresetsGroup);
    if (nortw::win::DeleteRegKey(TRUE, strUserPath, strName) != ERROR_SUCCESS) return;

    {
        RegKey user;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, strUserPath.c_str(), 0, KEY_ALL_ACCESS, user.put()) ==
            ERROR_SUCCESS) {
            const std::optional<std::string> last =
                nortw::win::ReadStringValue(user.get(), nortw::kLastPresetValue);
            user.reset();
            if (last && *last == strName)
                nortw::win::DeleteRegValue(TRUE, strUserPath, nortw::kLastPresetValue);
        }
    }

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

void CTwainBaseDlg::OnPresetNameEdited() {
    m_bPresetApplied = 0;
    const bool bName = m_cbPreset.Hwnd() && !nortw::IsBlankName(m_cbPreset.Text());
    EnableButton(*this, m_btnSave, bName);
    EnableButton(*this, m_btnDelete, false);
    EnableButton(*this, m_btnExport, false);
}

void CTwainBaseDlg::OnSettingChanged() {
    m_bSettingsTouched = 1;
    if (m_bPresetApplied) {
        m_bPresetApplied = 0;
        if (m_cbPreset.Hwnd()) m_cbPreset.SetText(nortw::win::LoadTextW(IDS_PRESET_PLACEHOLDER));
    }
    EnableButton(*this, m_btnDelete, false);
    EnableButton(*this, m_btnExport, false);
}

void CTwainBaseDlg::SelectColorDepthValue(int nValue) {
    if (!m_cbColorDepth.Hwnd()) return;
    const int nPos = FindValue(m_cbColorDepth, nValue);
    if (nPos != CB_ERR) {
        m_cbColorDepth.SetCurSel(nPos);
        OnColorDepthChanged();
        m_nLastColorIndex = nPos;
    } else {
        m_nLastColorIndex = SelectOrTop(m_cbColorDepth, nortw::kNoPosition);
    }
    FillResolutionList(SelectedValue(m_cbColorDepth));
}

void CTwainBaseDlg::SelectScanSourceValue(int nValue) {
    if (!m_cbScanSource.Hwnd()) return;
    const int nPos = FindValue(m_cbScanSource, nValue);
    if (nPos != CB_ERR) {
        m_cbScanSource.SetCurSel(nPos);
        OnScanSourceChanged();
        m_nLastSourceIndex = nPos;
    } else {
        m_nLastSourceIndex = SelectOrTop(m_cbScanSource, nortw::kNoPosition);
    }
    FillPaperList();
}

// --- Restoring the values handed in ---------------------------------------

void CTwainBaseDlg::SetDefaultValue() {
    WriteLog("+CTwainBaseDlg::SetDefaultValue()");
    m_nBrightness = m_nLastBrightness = m_settings.nBrightness;
    m_nContrast = m_nLastContrast = m_settings.nContrast;

    if (m_cbContentType.Hwnd()) {
        // The entry at the position that equals the value, as long as some
        // entry has the value (content types are listed in order from 0).
        const int nFound = FindValue(m_cbContentType, m_settings.nContentType);
        int nPos = nortw::kNoPosition;
        if (nFound != CB_ERR)
            nPos = m_settings.nContentType >= 0 && m_settings.nContentType < m_cbContentType.Count()
                       ? m_settings.nContentType
                       : nFound;
        m_nLastContentIndex = SelectOrTop(m_cbContentType, nPos);
    }

    if (m_chkTwoSided.Hwnd()) m_chkTwoSided.SetChecked(m_settings.bTwoSided == 1);

    SelectValueAndRemember(m_cbOrientation, m_settings.nOrientation, m_nLastOrientationIndex);

    SelectColorDepthValue(m_settings.nBitDepth);

    SelectScanSourceValue(m_settings.nScanSource);

    SelectValueAndRemember(m_cbResolution, m_settings.nResolution, m_nLastResolutionIndex);
    SelectValueAndRemember(m_cbPaperSize, m_settings.nPaperSize, m_nLastPaperIndex);

    if (m_cbPreset.Hwnd()) {
        const std::string strName = RecordPresetName(m_settings.strPresetName);
        if (!strName.empty()) {
            // The record's values are already in the controls: the preset
            // itself is not applied again.
            const int nPos = m_cbPreset.FindExact(strName);
            if (nPos != CB_ERR) m_cbPreset.SetCurSel(nPos);
            m_bPresetApplied = 1;
        } else {
            m_cbPreset.SetText(nortw::win::LoadTextW(IDS_PRESET_PLACEHOLDER));
            m_bPresetApplied = 0;
        }
    }

    ExchangeData(nortw::win::Direction::ToControls);
    WriteLog("-CTwainBaseDlg::SetDefaultValue()");
}
