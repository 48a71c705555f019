// Shared by the preset tests: presets written into the registry as their
// writers outside the module leave them, and the local scan dialog shown
// through the DLL's interface object and read back from its controls.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace presets {

constexpr DWORD kUserData = 0x7E57;
constexpr char kPresetsKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN\\Presets";
constexpr char kFactory[] = "FactoryPresets";
constexpr char kUser[] = "UserPresets";
const std::wstring kPlaceholder = L"<Namen hier eingeben>";

inline std::string GroupKey(const char* pszGroup) {
    return std::string(kPresetsKey) + "\\" + pszGroup;
}
inline std::string PresetKey(const char* pszGroup, const std::string& strName) {
    return GroupKey(pszGroup) + "\\" + strName;
}

struct Value {
    const char* pszName;
    DWORD dwValue;
};

// A preset key with DWORD values, created even without values.
inline void WritePreset(const char* pszGroup, const std::string& strName,
                        std::initializer_list<Value> values) {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, PresetKey(pszGroup, strName).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    for (const Value& v : values)
        RegSetValueExA(hKey, v.pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dwValue),
                       sizeof v.dwValue);
    RegCloseKey(hKey);
}

// One value of any type and size.
inline void WriteRaw(const std::string& strKey, const std::string& strName, DWORD dwType, const void* pData,
                     DWORD cbData) {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &hKey, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(hKey, strName.c_str(), 0, dwType, static_cast<const BYTE*>(pData), cbData);
    RegCloseKey(hKey);
}

inline DWORD ReadDword(const std::string& strKey, const char* pszName) {
    DWORD dw = 0xDEADBEEF;
    harness::RegReadDword(HKEY_CURRENT_USER, strKey, pszName, &dw);
    return dw;
}

// The local dialog of a fresh interface object with a typical scan core and
// record; everything is read from its windows.
class PresetDialogTest : public harness::ModuleTest {
protected:
    void TearDown() override {
        Close();
        harness::ModuleTest::TearDown();
    }

    // Shows the dialog; the record's preset name and values may be set first.
    HWND Open(const sim::RecordSetup& caps = sim::TypicalRecord()) {
        Close();
        if (!m_host)
            m_host = std::make_unique<harness::HostSession>(caps, sim::TypicalCore(), kUserData);
        else
            m_host->NewRecord(caps);
        return Show();
    }
    // Shows the dialog for the record as it is (after SetRecordValues).
    HWND Show() {
        m_ui = std::make_unique<harness::UiInstance>(module(), false);
        EXPECT_TRUE(*m_ui);
        CTwainGUI* ui = m_ui->get();
        m_host->HandOver(ui);
        ui->ShowUI(FALSE, FALSE, nullptr);
        m_hDlg = ui->GetWindowHandle();
        EXPECT_TRUE(IsWindow(m_hDlg));
        return m_hDlg;
    }
    void Close() {
        if (m_ui && *m_ui) (*m_ui)->CloseDialog();
        m_ui.reset();
        m_hDlg = nullptr;
        harness::PumpPending();
    }

    HWND Item(int nId) const { return GetDlgItem(m_hDlg, nId); }
    HWND PresetList() const { return Item(IDC_LOCAL_PRESET); }
    HWND PresetEdit() const {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        GetComboBoxInfo(PresetList(), &info);
        return info.hwndItem;
    }
    std::wstring PresetText() const { return harness::ReadText(PresetList()); }
    std::vector<std::wstring> PresetEntries() const { return harness::ComboEntries(PresetList()); }
    bool Enabled(int nId) const { return IsWindowEnabled(Item(nId)) != FALSE; }
    // Delete, Export and Save, in that order.
    std::vector<bool> Buttons() const {
        return {Enabled(IDC_LOCAL_DELETE), Enabled(IDC_LOCAL_EXPORT), Enabled(IDC_LOCAL_SAVE)};
    }
    bool TwoSidedChecked() const {
        return SendMessageW(Item(IDC_LOCAL_TWO_SIDED), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    // The caret (selection start and end) of the preset list's edit field.
    std::pair<DWORD, DWORD> EditSelection() const {
        DWORD dwStart = 0, dwEnd = 0;
        SendMessageW(PresetList(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&dwStart),
                     reinterpret_cast<LPARAM>(&dwEnd));
        return {dwStart, dwEnd};
    }
    // Puts the caret at a position of the edit field, as a click there does.
    void PlaceCaret(int nPos) const {
        SetFocus(PresetEdit());
        SendMessageW(PresetEdit(), EM_SETSEL, static_cast<WPARAM>(nPos), nPos);
    }
    // Empties the edit field by selecting everything and deleting, as a user does.
    void ClearName() const {
        SetFocus(PresetEdit());
        SendMessageW(PresetEdit(), EM_SETSEL, 0, -1);
        SendMessageW(PresetEdit(), WM_CHAR, VK_BACK, 1);
    }
    void TypeName(const std::wstring& strName) const {
        ClearName();
        harness::TypeChars(PresetList(), strName);
    }
    void Click(int nId) const { harness::ClickButton(Item(nId)); }
    // The button's command even while it is disabled, as a stray message would.
    void Command(int nId) const {
        SendMessageW(m_hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nId)));
    }
    bool ChoosePreset(const std::string& strName) const {
        return harness::ChooseComboText(PresetList(), strName);
    }
    bool ChooseValue(int nListId, int nValue) const {
        const int nPos = harness::ComboFindValue(Item(nListId), nValue);
        return nPos >= 0 && harness::ChooseComboEntry(Item(nListId), nPos);
    }

    // Scan: the host gets the scan callback and reads the settings out into
    // its record; the dialog is made usable again as the end of a job would.
    void Scan() {
        const size_t nBefore = sim::Callbacks().Count(sim::CallbackKind::Scan);
        Click(IDOK);
        ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nBefore + 1);
        m_host->ReadBack(m_ui->get());
        EnableWindow(m_hDlg, TRUE);
    }
    sim::HostRecord& Record() { return m_host->Record(); }

    std::unique_ptr<harness::HostSession> m_host;
    std::unique_ptr<harness::UiInstance> m_ui;
    HWND m_hDlg = nullptr;
};

}  // namespace presets
