// The preset store and the log against whatever the registry and the file
// system hold: names at every length limit and of every kind, values of the
// wrong type or size, a LastPreset that names nothing, keys the user may not
// change, a temporary folder that is gone, an export target that cannot be
// written and a preset file that breaks while it is installed. Each case
// runs in the local and in the network dialog where both have it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <limits.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/close_wait.h"
#include "harness/counts.h"
#include "harness/harness.h"
#include "presets_fixture.h"
#include "resources/resource.h"
#include "save_as_player.h"
#include "sim/sim.h"

namespace presets {
namespace {

using harness::BoxAnswerer;
using harness::SeenBox;

constexpr char kDeviceName[] = "Vela MF 8200";
constexpr char kErrorCaption[] = "Voreinstellungen - Fehler";

// The controls of one dialog that the cases use.
struct DialogKind {
    const char* pszName;
    bool bNetwork;
    int nPreset, nDelete, nSave, nExport, nResolution, nDepth;
};

const DialogKind kLocal{"Local",
                        false,
                        IDC_LOCAL_PRESET,
                        IDC_LOCAL_DELETE,
                        IDC_LOCAL_SAVE,
                        IDC_LOCAL_EXPORT,
                        IDC_LOCAL_RESOLUTION,
                        IDC_LOCAL_DEPTH};
const DialogKind kNetwork{"Network",    true,           IDC_NET_PRESET,     IDC_NET_DELETE,
                          IDC_NET_SAVE, IDC_NET_EXPORT, IDC_NET_RESOLUTION, IDC_NET_DEPTH};

std::string KindName(const testing::TestParamInfo<DialogKind>& info) {
    return info.param.pszName;
}

// A preset key by its UTF-16 name, so names of any character reach the
// registry as they are.
void WritePresetW(const char* pszGroup, const std::wstring& strName, std::initializer_list<Value> values) {
    const std::wstring strKey = harness::Wide(GroupKey(pszGroup)) + L"\\" + strName;
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &hKey, nullptr),
              ERROR_SUCCESS);
    for (const Value& v : values)
        RegSetValueExA(hKey, v.pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dwValue),
                       sizeof v.dwValue);
    RegCloseKey(hKey);
}

bool PresetKeyExistsW(const char* pszGroup, const std::wstring& strName) {
    const std::wstring strKey = harness::Wide(GroupKey(pszGroup)) + L"\\" + strName;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
    RegCloseKey(hKey);
    return true;
}

// Gives a key a DACL (by default one that lets everyone read and nobody
// change it): Wine honours it when the key is opened.
void MakeReadOnly(const std::string& strKey, const char* pszDacl = "D:P(A;;KR;;;WD)") {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_ALL_ACCESS, &hKey), ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR pSd = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorA(pszDacl, SDDL_REVISION_1, &pSd, nullptr));
    EXPECT_EQ(RegSetKeySecurity(hKey, DACL_SECURITY_INFORMATION, pSd), ERROR_SUCCESS);
    LocalFree(pSd);
    RegCloseKey(hKey);
    // The premise: the key no longer opens for writing.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_ALL_ACCESS, &hKey),
              ERROR_ACCESS_DENIED);
}

// A key nobody may read or change: only its DACL may be set again (the
// only way to delete it afterwards).
void MakeUnreadable(const std::string& strKey) {
    MakeReadOnly(strKey, "D:P(A;;RCWD;;;WD)");
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, KEY_READ, &hKey), ERROR_ACCESS_DENIED);
}
void MakeUsableAgain(const std::string& strKey) {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, WRITE_DAC, &hKey), ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR pSd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;KA;;;WD)", SDDL_REVISION_1, &pSd,
                                                                     nullptr));
    EXPECT_EQ(RegSetKeySecurity(hKey, DACL_SECURITY_INFORMATION, pSd), ERROR_SUCCESS);
    LocalFree(pSd);
    RegCloseKey(hKey);
}

std::string ReadFileBytes(const std::string& strPath) {
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string s;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
    CloseHandle(h);
    return s;
}

void WriteFileBytes(const std::string& strPath, const std::string& strBytes) {
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << strPath;
    DWORD n = 0;
    WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &n, nullptr);
    CloseHandle(h);
}

// Either dialog through the DLL, as a data source shows it; the network
// dialog opens on its remembered device, so no device search comes up.
class StorageTest : public harness::ModuleTest, public testing::WithParamInterface<DialogKind> {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_searchAnswerer = std::make_unique<BoxAnswerer>();
        m_searchAnswerer->Handle(u8"Netzwerkgerät suchen", [](HWND hWnd, const SeenBox&) {
            PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    }
    void TearDown() override {
        Close();
        m_searchAnswerer.reset();
        for (const std::string& strKey : m_unreadable) MakeUsableAgain(strKey);
        harness::ModuleTest::TearDown();
        EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, kPresetsKey)) << "keys left for the next case";
    }

    const DialogKind& Kind() const { return GetParam(); }
    HWND Open() {
        Close();
        if (Kind().bNetwork)
            harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", kDeviceName);
        m_host = std::make_unique<harness::HostSession>(sim::TypicalRecord(), sim::TypicalCore(), kUserData);
        m_ui = std::make_unique<harness::UiInstance>(module(), Kind().bNetwork);
        EXPECT_TRUE(*m_ui);
        m_host->HandOver(m_ui->get());
        (*m_ui)->ShowUI(FALSE, FALSE, nullptr);
        m_hDlg = (*m_ui)->GetWindowHandle();
        EXPECT_TRUE(IsWindow(m_hDlg));
        harness::PumpPending();
        return m_hDlg;
    }
    // Opens and chooses the preset of this name, as a user starts with it
    // (the record hands in no preset name, so the list shows the placeholder).
    void OpenOn(const std::wstring& strName) {
        Open();
        ASSERT_TRUE(Choose(strName)) << harness::Utf8(strName);
    }
    void Close() {
        if (m_ui && *m_ui) (*m_ui)->CloseDialog();
        m_ui.reset();
        m_hDlg = nullptr;
        harness::PumpPending();
    }

    HWND Item(int nId) const { return GetDlgItem(m_hDlg, nId); }
    HWND PresetList() const { return Item(Kind().nPreset); }
    std::wstring PresetText() const { return harness::ReadText(PresetList()); }
    std::vector<std::wstring> Entries() const { return harness::ComboEntries(PresetList()); }
    bool Listed(const std::wstring& strName) const {
        const std::vector<std::wstring> entries = Entries();
        return std::find(entries.begin(), entries.end(), strName) != entries.end();
    }
    // Chooses the entry of exactly this text, as the mouse does.
    bool Choose(const std::wstring& strName) const {
        const std::vector<std::wstring> entries = Entries();
        const auto it = std::find(entries.begin(), entries.end(), strName);
        return it != entries.end() &&
               harness::ChooseComboEntry(PresetList(), static_cast<int>(it - entries.begin()));
    }
    // The name put into the edit field; typed one character at a time, so
    // the field's limit applies, or set at once, so it does not.
    void TypeName(const std::wstring& strName) const {
        SetWindowTextW(PresetList(), L"");
        harness::TypeChars(PresetList(), strName);
    }
    void PutName(const std::wstring& strName) const {
        SetWindowTextW(PresetList(), strName.c_str());
        SendMessageW(m_hDlg, WM_COMMAND, MAKEWPARAM(Kind().nPreset, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(PresetList()));
    }
    // A button's command, as its click sends it.
    void Command(int nId) const {
        SendMessageW(m_hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(nId)));
        harness::PumpPending();
    }
    // Save and Delete (confirmed), each returning the message boxes shown
    // besides the confirmation.
    std::vector<SeenBox> Save() {
        BoxAnswerer boxes;
        Command(Kind().nSave);
        return boxes.MessageBoxes();
    }
    std::vector<SeenBox> Delete() {
        BoxAnswerer boxes;
        boxes.Answer(u8"Löschen der Voreinstellung bestätigen", IDYES);
        Command(Kind().nDelete);
        std::vector<SeenBox> shown;
        for (const SeenBox& box : boxes.MessageBoxes())
            if (box.strCaption != u8"Löschen der Voreinstellung bestätigen") shown.push_back(box);
        return shown;
    }
    int SelectedValue(int nListId) const { return harness::ComboSelValue(Item(nListId)); }
    bool HasSelection(int nListId) const { return harness::ComboSel(Item(nListId)) != CB_ERR; }

    // Keys made unreadable, given their access back before the keys are
    // cleaned: otherwise nothing could delete them.
    void Unreadable(const std::string& strKey) {
        m_unreadable.push_back(strKey);
        MakeUnreadable(strKey);
    }
    std::vector<std::string> m_unreadable;

    std::unique_ptr<BoxAnswerer> m_searchAnswerer;
    std::unique_ptr<harness::HostSession> m_host;
    std::unique_ptr<harness::UiInstance> m_ui;
    HWND m_hDlg = nullptr;
};

// The one error box a refused change shows.
void ExpectOneErrorBox(const std::vector<SeenBox>& shown, const char* pszText) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strCaption, kErrorCaption);
    EXPECT_NE(shown[0].strText.find(pszText), std::string::npos) << shown[0].strText;
}

// ---------------------------------------------------------------------------
// Names at every length limit and of every kind.

// Typing stops at 32 characters; a name put into the field otherwise is
// stored up to the 255 characters of a registry key name and refused beyond,
// without a message (no user can type it). What was stored lists again.
struct NameLengthCase {
    const char* what;
    size_t nLength;
    bool bTyped;
    size_t nStored;  // 0: nothing stored
};

class NameLengthTest : public StorageTest {};

TEST_P(NameLengthTest, TheLastLengthInIsStoredAndListedAndTheFirstOutIsRefused) {
    const NameLengthCase cases[] = {
        {"typed, 32 characters", 32, true, 32},
        {"typed, 33 characters", 33, true, 32},
        {"put in, 255 characters", 255, false, 255},
        {"put in, 256 characters", 256, false, 0},
    };
    for (const NameLengthCase& c : cases) {
        harness::ResetModuleKeys();
        Open();
        // The resolution the preset is to keep.
        ASSERT_TRUE(harness::ChooseComboEntry(Item(Kind().nResolution),
                                              harness::ComboFindValue(Item(Kind().nResolution), 150)));
        const std::wstring strName(c.nLength, L'n');
        if (c.bTyped)
            TypeName(strName);
        else
            PutName(strName);
        const std::vector<SeenBox> shown = Save();
        EXPECT_TRUE(shown.empty()) << c.what;
        const std::vector<std::string> stored = harness::RegSubkeys(HKEY_CURRENT_USER, GroupKey(kUser));
        if (c.nStored == 0) {
            EXPECT_TRUE(stored.empty()) << c.what;
            EXPECT_TRUE(Entries().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(stored, std::vector<std::string>{std::string(c.nStored, 'n')}) << c.what;
        EXPECT_EQ(Entries(), std::vector<std::wstring>{std::wstring(c.nStored, L'n')}) << c.what;
        // A new dialog lists it and applies it.
        WritePreset(kUser, "Vorher", {{"Resolution", 300}});
        OpenOn(L"Vorher");
        ASSERT_EQ(SelectedValue(Kind().nResolution), 300) << c.what;
        EXPECT_EQ(Entries(), (std::vector<std::wstring>{std::wstring(c.nStored, L'n'), L"Vorher"})) << c.what;
        ASSERT_TRUE(Choose(std::wstring(c.nStored, L'n'))) << c.what;
        EXPECT_EQ(SelectedValue(Kind().nResolution), 150) << c.what;
        EXPECT_TRUE(IsWindowEnabled(Item(Kind().nDelete))) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, NameLengthTest, testing::Values(kLocal, kNetwork), KindName);

// Typed characters above ASCII pass the filter, but the registry gets the
// name in the ANSI code page (1252 here): what the code page holds is
// stored as typed, anything else is refused with the message rather than
// stored as question marks or a look-alike.
struct TypedNameCase {
    const char* what;
    std::wstring strName;
    bool bStored;
};

class TypedNameTest : public StorageTest {};

TEST_P(TypedNameTest, WhatTheCodePageHoldsIsStoredAsTypedAndTheRestRefused) {
    if (GetACP() != 1252) GTEST_SKIP() << "the cases are for code page 1252";
    const TypedNameCase cases[] = {
        {"umlauts, sharp s and the euro sign", L"Gr\u00FC\u00DFe \u20AC", true},
        {"Latin-1 letters", L"\u00C5ngstr\u00F6m \u00E7a", true},
        {"Chinese", L"\u4E2D\u6587", false},
        {"a letter outside the code page", L"A\u0100", false},
        {"a fullwidth letter (best fit: a plain A)", L"\uFF21", false},
    };
    for (const TypedNameCase& c : cases) {
        harness::ResetModuleKeys();
        Open();
        TypeName(c.strName);
        ASSERT_EQ(PresetText(), c.strName) << c.what;
        const std::vector<SeenBox> shown = Save();
        if (c.bStored) {
            EXPECT_TRUE(shown.empty()) << c.what;
            EXPECT_TRUE(PresetKeyExistsW(kUser, c.strName)) << c.what;
            EXPECT_EQ(Entries(), std::vector<std::wstring>{c.strName}) << c.what;
        } else {
            ExpectOneErrorBox(shown, "nicht gespeichert");
            EXPECT_TRUE(harness::RegSubkeys(HKEY_CURRENT_USER, GroupKey(kUser)).empty()) << c.what;
            EXPECT_TRUE(Entries().empty()) << c.what;
            EXPECT_EQ(PresetText(), c.strName) << c.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, TypedNameTest, testing::Values(kLocal, kNetwork), KindName);

// What Save stores is what the dialog's lists show, in either dialog.
class SavedValuesTest : public StorageTest {};

TEST_P(SavedValuesTest, ASavedPresetKeepsTheSelectedEntries) {
    Open();
    for (const auto& [nId, nValue] : {std::pair<int, int>{Kind().nDepth, 8}, {Kind().nResolution, 150}})
        ASSERT_TRUE(harness::ChooseComboEntry(Item(nId), harness::ComboFindValue(Item(nId), nValue))) << nId;
    const int nPaperId = Kind().bNetwork ? IDC_NET_PAPER : IDC_LOCAL_PAPER;
    const int nPaper = SelectedValue(nPaperId);
    ASSERT_NE(nPaper, -1);
    TypeName(L"Gemerkt");
    ASSERT_TRUE(Save().empty());
    const std::string strKey = PresetKey(kUser, "Gemerkt");
    EXPECT_EQ(ReadDword(strKey, "ColorDepth"), 8u);
    EXPECT_EQ(ReadDword(strKey, "Resolution"), 150u);
    EXPECT_EQ(ReadDword(strKey, "PaperSize"), static_cast<DWORD>(nPaper));
    if (Kind().bNetwork) {
        EXPECT_EQ(ReadDword(strKey, "ContentType"), static_cast<DWORD>(SelectedValue(IDC_NET_CONTENT_TYPE)));
        EXPECT_EQ(ReadDword(strKey, "Orientation"), static_cast<DWORD>(SelectedValue(IDC_NET_ORIENTATION)));
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, SavedValuesTest, testing::Values(kLocal, kNetwork), KindName);

// Names written outside the module never passed the typing filter: every
// kind of character lists as stored, applies and deletes.
class StoredNameTest : public StorageTest {};

TEST_P(StoredNameTest, NamesOfAnyCharacterListApplyAndDelete) {
    const std::wstring names[] = {
        L"a]b",       L"[Kopf]",
        L"a=b",       L";Kommentar",
        L"a/b_c*?",   L"%s%n%d",
        L"Tab\there", L" vorn",
        L"hinten ",   L"\x01Steuer",
        L"\"Zitat\"", L"Gr\u00FC\u00DFe \u20AC",
        L"..",        std::wstring(255, L'\u00E4'),
    };
    for (const std::wstring& strName : names) {
        harness::ResetModuleKeys();
        WritePresetW(kUser, L"Vorher", {{"ColorDepth", 24}, {"Resolution", 300}});
        WritePresetW(kUser, strName, {{"ColorDepth", 8}, {"Resolution", 150}});
        Open();
        const std::string what = harness::Utf8(strName);
        ASSERT_TRUE(Listed(strName)) << what;
        ASSERT_TRUE(Choose(L"Vorher")) << what;
        ASSERT_EQ(SelectedValue(Kind().nResolution), 300) << what;
        ASSERT_TRUE(Choose(strName)) << what;
        EXPECT_EQ(SelectedValue(Kind().nDepth), 8) << what;
        EXPECT_EQ(SelectedValue(Kind().nResolution), 150) << what;
        EXPECT_TRUE(IsWindowEnabled(Item(Kind().nDelete))) << what;

        EXPECT_TRUE(Delete().empty()) << what;
        EXPECT_FALSE(PresetKeyExistsW(kUser, strName)) << what;
        EXPECT_FALSE(Listed(strName)) << what;
        EXPECT_TRUE(PresetKeyExistsW(kUser, L"Vorher")) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, StoredNameTest, testing::Values(kLocal, kNetwork), KindName);

// ---------------------------------------------------------------------------
// Values of the wrong type or size.

// Each case puts one odd value into a preset whose other values are sound.
// Wine enumerates values sorted without regard to case: Brightness,
// ColorDepth, Contrast, Duplex, PaperSize, Resolution. A value that does not
// fit the 4-byte buffer ends the apply there (the stored data was written
// for that rule), so what comes after it falls back; one that fits is used
// as an integer whatever its type, and a number no list offers falls back.
struct ValueCase {
    const char* what;
    const char* pszName;
    DWORD dwType;
    std::vector<unsigned char> data;
    int nDepth;       // expected colour depth; 0: any entry
    int nResolution;  // expected resolution; 0: any entry but 150 (the apply stopped); -1: any entry
};

std::vector<unsigned char> Bytes(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

std::vector<ValueCase> ValueCases() {
    return {
        {"REG_SZ where a DWORD belongs", "Duplex", REG_SZ, Bytes(std::string("1\0", 2)), 8, 150},
        {"an unterminated REG_SZ of 4 bytes", "Duplex", REG_SZ, Bytes("abcd"), 8, 150},
        {"an unterminated REG_SZ of 5 bytes", "Duplex", REG_SZ, Bytes("abcde"), 8, 0},
        {"a DWORD of 0 bytes", "Duplex", REG_DWORD, {}, 8, 150},
        {"a DWORD of 2 bytes", "Duplex", REG_DWORD, {1, 0}, 8, 150},
        {"a DWORD of 0 bytes for the colour depth", "ColorDepth", REG_DWORD, {}, 0, -1},
        {"huge binary", "Duplex", REG_BINARY, std::vector<unsigned char>(1 << 20, 0xA5), 8, 0},
        {"a multi-string", "Contrast", REG_MULTI_SZ, Bytes(std::string("a\0b\0\0", 5)), 8, 0},
        {"a colour depth no list offers", "ColorDepth", REG_DWORD, {77, 0, 0, 0}, 0, -1},
        {"a resolution out of range", "Resolution", REG_DWORD, {0xFF, 0xFF, 0xFF, 0x7F}, 8, 0},
        {"a negative resolution", "Resolution", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, 8, 0},
        {"a paper size out of range", "PaperSize", REG_DWORD, {0xE7, 0x03, 0, 0}, 8, 150},
        {"a negative paper size", "PaperSize", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, 8, 150},
        {"a brightness out of range", "Brightness", REG_DWORD, {0x00, 0x00, 0x00, 0x80}, 8, 150},
        {"duplex out of range", "Duplex", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, 8, 150},
        {"a content type out of range", "ContentType", REG_DWORD, {99, 0, 0, 0}, 8, 150},
        {"an orientation out of range", "Orientation", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, 8, 150},
    };
}

class ValueTest : public StorageTest {};

TEST_P(ValueTest, ThePresetListsAppliesWhatIsSoundAndFallsBackForTheRest) {
    for (const ValueCase& c : ValueCases()) {
        harness::ResetModuleKeys();
        WritePreset(kUser, "Vorher", {{"ColorDepth", 24}, {"Resolution", 300}, {"PaperSize", 4}});
        WritePreset(
            kUser, "Schief",
            {{"Brightness", 5}, {"ColorDepth", 8}, {"Contrast", 0}, {"Duplex", 0}, {"Resolution", 150}});
        WriteRaw(PresetKey(kUser, "Schief"), c.pszName, c.dwType, c.data.data(),
                 static_cast<DWORD>(c.data.size()));
        Open();
        ASSERT_EQ(Entries(), (std::vector<std::wstring>{L"Schief", L"Vorher"})) << c.what;
        ASSERT_TRUE(Choose(L"Vorher")) << c.what;
        ASSERT_TRUE(Choose(L"Schief")) << c.what;
        EXPECT_EQ(PresetText(), L"Schief") << c.what;
        EXPECT_TRUE(HasSelection(Kind().nDepth)) << c.what;
        EXPECT_TRUE(HasSelection(Kind().nResolution)) << c.what;
        EXPECT_TRUE(HasSelection(Kind().bNetwork ? IDC_NET_PAPER : IDC_LOCAL_PAPER)) << c.what;
        if (c.nDepth) {
            EXPECT_EQ(SelectedValue(Kind().nDepth), c.nDepth) << c.what;
        }
        if (c.nResolution > 0) {
            EXPECT_EQ(SelectedValue(Kind().nResolution), c.nResolution) << c.what;
        } else if (c.nResolution == 0) {
            EXPECT_NE(SelectedValue(Kind().nResolution), 150) << c.what;
        }
        if (Kind().bNetwork) {
            EXPECT_TRUE(HasSelection(IDC_NET_CONTENT_TYPE)) << c.what;
            EXPECT_TRUE(HasSelection(IDC_NET_ORIENTATION)) << c.what;
            // The sliders stay within their ranges whatever the preset holds.
            const LRESULT nBrightness = SendMessageW(Item(IDC_NET_BRIGHTNESS), TBM_GETPOS, 0, 0);
            EXPECT_GE(nBrightness, 1) << c.what;
            EXPECT_LE(nBrightness, 9) << c.what;
        }
        // Still the dialog the user had: another preset applies as before.
        ASSERT_TRUE(Choose(L"Vorher")) << c.what;
        EXPECT_EQ(SelectedValue(Kind().nResolution), 300) << c.what;
    }
}

// Brightness and contrast a preset holds outside their ranges reach the host
// at the nearest end, as the sliders would show them: each end of each range,
// the last value in and the first out, and the extremes of the number.
TEST_P(ValueTest, LevelsOutOfRangeReachTheHostAtTheNearestEnd) {
    ASSERT_TRUE(harness::SkipCloseWait(module().Handle()));
    struct Case {
        int nBrightness, nContrast, nExpectedBrightness, nExpectedContrast;
    };
    const Case cases[] = {
        {1, 0, 1, 0},   {0, -1, 1, 0},          {9, 5, 9, 5},
        {10, 6, 9, 5},  {INT_MIN, INT_MAX, 1, 5}, {INT_MAX, INT_MIN, 9, 0},
    };
    for (const Case& c : cases) {
        harness::ResetModuleKeys();
        WritePreset(kUser, "Pegel",
                    {{"Brightness", static_cast<DWORD>(c.nBrightness)}, {"Contrast", static_cast<DWORD>(c.nContrast)}});
        OpenOn(L"Pegel");
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        Command(Kind().bNetwork ? IDC_NET_SEND : IDOK);
        ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 1) << c.nBrightness;
        m_host->ReadBack(m_ui->get());
        EXPECT_EQ(m_host->Settings().nBrightness, c.nExpectedBrightness) << c.nBrightness;
        EXPECT_EQ(m_host->Settings().nContrast, c.nExpectedContrast) << c.nContrast;
        (*m_ui)->UpdateScanStatus(CLOSESTATUS, 0);
        Close();
    }
}

// A preset key without any value applies the fallback of every list.
TEST_P(ValueTest, APresetWithoutValuesFallsBackEverywhere) {
    WritePreset(kUser, "Leer", {});
    WritePreset(kUser, "Vorher", {{"ColorDepth", 24}, {"Resolution", 300}});
    Open();
    ASSERT_TRUE(Choose(L"Vorher"));
    ASSERT_TRUE(Choose(L"Leer"));
    EXPECT_EQ(PresetText(), L"Leer");
    for (int nId : {Kind().nDepth, Kind().nResolution, Kind().bNetwork ? IDC_NET_PAPER : IDC_LOCAL_PAPER})
        EXPECT_TRUE(HasSelection(nId)) << nId;
    EXPECT_TRUE(IsWindowEnabled(Item(Kind().nDelete)));
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, ValueTest, testing::Values(kLocal, kNetwork), KindName);

// ---------------------------------------------------------------------------
// LastPreset that names nothing.

// LastPreset is read into 260 bytes while a user preset is deleted and goes
// only when it names that preset exactly; whatever else it holds, the
// dialog opens, the preset is deleted and LastPreset stays.
struct LastPresetCase {
    const char* what;
    bool bPresent;
    DWORD dwType;
    std::string bytes;
    bool bDeleted;
};

class LastPresetTest : public StorageTest {};

TEST_P(LastPresetTest, OnlyTheNameOfTheDeletedPresetTakesItAlong) {
    const LastPresetCase cases[] = {
        {"missing", false, REG_SZ, "", false},
        {"empty", true, REG_SZ, std::string("\0", 1), false},
        {"empty without its NUL", true, REG_SZ, "", false},
        {"a missing preset", true, REG_SZ, std::string("Fehlt\0", 6), false},
        {"the name in other case", true, REG_SZ, std::string("eins\0", 5), false},
        {"the name unterminated", true, REG_SZ, "Eins", true},
        {"the name as binary", true, REG_BINARY, std::string("Eins\0", 5), true},
        {"a DWORD", true, REG_DWORD, std::string("\x01\0\0\0", 4), false},
        {"the name and more, unterminated to the buffer's end", true, REG_SZ, "Eins" + std::string(256, 'x'),
         false},
        {"overlong", true, REG_SZ, "Eins" + std::string(4096, 'x') + std::string("\0", 1), false},
        {"the name then garbage after its NUL", true, REG_SZ, std::string("Eins\0zzz", 8), true},
    };
    for (const LastPresetCase& c : cases) {
        harness::ResetModuleKeys();
        WritePreset(kUser, "Eins", {{"Resolution", 150}});
        WritePreset(kUser, "Zwei", {{"Resolution", 300}});
        if (c.bPresent)
            WriteRaw(GroupKey(kUser), "LastPreset", c.dwType, c.bytes.data(),
                     static_cast<DWORD>(c.bytes.size()));
        Open();
        ASSERT_EQ(Entries(), (std::vector<std::wstring>{L"Eins", L"Zwei"})) << c.what;
        ASSERT_TRUE(Choose(L"Eins")) << c.what;
        EXPECT_TRUE(Delete().empty()) << c.what;
        EXPECT_EQ(Entries(), std::vector<std::wstring>{L"Zwei"}) << c.what;
        EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "Eins"))) << c.what;
        const std::vector<std::string> values = harness::RegValueNames(HKEY_CURRENT_USER, GroupKey(kUser));
        const bool bStays = std::find(values.begin(), values.end(), "LastPreset") != values.end();
        EXPECT_EQ(bStays, c.bPresent && !c.bDeleted) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, LastPresetTest, testing::Values(kLocal, kNetwork), KindName);

// ---------------------------------------------------------------------------
// Keys the user may not change.

class ReadOnlyStoreTest : public StorageTest {};

// UserPresets may be read but not written: its presets list and apply;
// saving and deleting fail with a message and the list stays what is stored.
TEST_P(ReadOnlyStoreTest, AUserPresetKeyThatCannotBeWrittenListsButRefusesSaveAndDelete) {
    WritePreset(kUser, "Eins", {{"ColorDepth", 8}, {"Resolution", 150}});
    WritePreset(kUser, "Zwei", {{"ColorDepth", 24}, {"Resolution", 300}});
    MakeReadOnly(GroupKey(kUser));
    OpenOn(L"Zwei");
    ASSERT_EQ(Entries(), (std::vector<std::wstring>{L"Eins", L"Zwei"}));
    EXPECT_EQ(SelectedValue(Kind().nResolution), 300);
    ASSERT_TRUE(Choose(L"Eins"));
    EXPECT_EQ(SelectedValue(Kind().nResolution), 150);

    TypeName(L"Neu");
    ExpectOneErrorBox(Save(), "nicht gespeichert");
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"Eins", L"Zwei"}));
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "Neu")));
    EXPECT_EQ(PresetText(), L"Neu") << "the name stays for another try";

    ASSERT_TRUE(Choose(L"Eins"));
    ExpectOneErrorBox(Delete(), "nicht gel\xC3\xB6scht");
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"Eins", L"Zwei"}));
    EXPECT_TRUE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "Eins")));
}

// UserPresets that nobody may even read: its presets cannot list, the
// factory presets still do, and saving fails with the message.
TEST_P(ReadOnlyStoreTest, AUserPresetKeyThatCannotBeReadListsTheFactoryPresetsOnly) {
    WritePreset(kFactory, "Werk", {{"Resolution", 300}});
    WritePreset(kUser, "Eins", {{"Resolution", 150}});
    Unreadable(GroupKey(kUser));
    Open();
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"Werk"});
    ASSERT_TRUE(Choose(L"Werk"));
    EXPECT_EQ(SelectedValue(Kind().nResolution), 300);
    TypeName(L"Neu");
    ExpectOneErrorBox(Save(), "nicht gespeichert");
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"Werk"});
}

// The whole path up to UserPresets cannot be made: the first save fails
// with the message and nothing is listed.
TEST_P(ReadOnlyStoreTest, APresetsKeyThatCannotBeWrittenRefusesTheFirstSave) {
    ASSERT_TRUE(harness::RegWriteDword(HKEY_CURRENT_USER, kPresetsKey, "Platzhalter", 0));
    MakeReadOnly(kPresetsKey);
    Open();
    TypeName(L"Erste");
    ExpectOneErrorBox(Save(), "nicht gespeichert");
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, GroupKey(kUser)));
}

// A volatile UserPresets key (one that lives only until the user logs off)
// takes no lasting preset below it: the registry refuses the new key.
TEST_P(ReadOnlyStoreTest, AKeyTheRegistryRefusesToCreateFailsWithTheMessage) {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, GroupKey(kUser).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    Open();
    TypeName(L"Dauerhaft");
    ExpectOneErrorBox(Save(), "nicht gespeichert");
    EXPECT_TRUE(Entries().empty());
    EXPECT_TRUE(harness::RegSubkeys(HKEY_CURRENT_USER, GroupKey(kUser)).empty());
    EXPECT_FALSE(IsWindowEnabled(Item(Kind().nDelete)));
}

// A preset key with a key of its own below cannot be deleted by the
// registry's plain delete: it stays, and so does its entry.
TEST_P(ReadOnlyStoreTest, APresetTheRegistryKeepsStaysListedWithTheMessage) {
    WritePreset(kUser, "Eins", {{"Resolution", 150}});
    WritePreset(kUser, "Zwei", {{"Resolution", 300}});
    ASSERT_TRUE(harness::RegWriteDword(HKEY_CURRENT_USER, PresetKey(kUser, "Zwei") + "\\Unter", "X", 1));
    OpenOn(L"Zwei");
    ExpectOneErrorBox(Delete(), "nicht gel\xC3\xB6scht");
    EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"Eins", L"Zwei"}));
    EXPECT_TRUE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "Zwei")));
}

// A preset deleted behind the dialog's back leaves the list when the user
// deletes it too, without a message: the list shows what is stored.
TEST_P(ReadOnlyStoreTest, APresetAlreadyGoneLeavesTheListQuietly) {
    WritePreset(kUser, "Eins", {{"Resolution", 150}});
    WritePreset(kUser, "Zwei", {{"Resolution", 300}});
    OpenOn(L"Zwei");
    harness::RegDeleteKeyTree(HKEY_CURRENT_USER, PresetKey(kUser, "Zwei"));
    ASSERT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "Zwei")));
    EXPECT_TRUE(Delete().empty());
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"Eins"});
    EXPECT_EQ(PresetText(), L"Eins");
}

// Refusals over and over: each leaves no window, GDI object or handle
// behind (the message box, the keys opened to find out why).
TEST_P(ReadOnlyStoreTest, RepeatedRefusalsLeakNothing) {
    WritePreset(kUser, "Eins", {{"Resolution", 150}});
    MakeReadOnly(GroupKey(kUser));
    OpenOn(L"Eins");
    const auto refuseBoth = [this] {
        TypeName(L"Neu");
        ASSERT_EQ(Save().size(), 1u);
        ASSERT_TRUE(Choose(L"Eins"));
        ASSERT_EQ(Delete().size(), 1u);
    };
    refuseBoth();  // what the first box creates once (classes, fonts) is not a leak
    harness::PumpPending();
    const size_t nWindows = harness::CountThreadWindows();
    const size_t nGdi = harness::CountGdiObjects();
    const size_t nHandles = harness::CountKernelHandles();
    {
        HKEY hProbe = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, GroupKey(kUser).c_str(), 0, KEY_READ, &hProbe),
                  ERROR_SUCCESS);
        EXPECT_EQ(harness::CountKernelHandles(), nHandles + 1) << "the premise: an open key counts";
        RegCloseKey(hProbe);
    }
    constexpr size_t kRounds = 20;
    for (size_t i = 0; i < kRounds; ++i) refuseBoth();
    harness::PumpPending();
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
    // Now and then something besides the refusals takes a handle or a GDI
    // object while the network dialog is up (one or two in a run); what the
    // refusals leaked would grow with their number.
    EXPECT_LT(harness::CountGdiObjects(), nGdi + kRounds / 2);
    EXPECT_LT(harness::CountKernelHandles(), nHandles + kRounds / 2);
    EXPECT_EQ(Entries(), std::vector<std::wstring>{L"Eins"});
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, ReadOnlyStoreTest, testing::Values(kLocal, kNetwork), KindName);

// ---------------------------------------------------------------------------
// A temporary folder for the log that cannot take it.

struct TempCase {
    const char* what;
    // Makes the place the temporary folder names unusable and returns what
    // the variables are to hold.
    std::string (*prepare)(const std::string& strBase);
};

class LogPlaceTest : public StorageTest {
protected:
    void TearDown() override {
        SetEnvironmentVariableA("TMP", harness::TempDir().c_str());
        SetEnvironmentVariableA("TEMP", harness::TempDir().c_str());
        StorageTest::TearDown();
    }
};

TEST_P(LogPlaceTest, LoggingFailsQuietlyAndTheDialogWorks) {
    const TempCase cases[] = {
        {"a folder that was removed",
         [](const std::string& strBase) {
             const std::string strDir = strBase + "weg\\";
             CreateDirectoryA(strDir.c_str(), nullptr);
             RemoveDirectoryA(strDir.c_str());
             return strDir;
         }},
        {"a file in the folder's place",
         [](const std::string& strBase) {
             const std::string strFile = strBase + "datei";
             WriteFileBytes(strFile, "x");
             return strFile + "\\";
         }},
        {"a log file locked by another program",
         [](const std::string& strBase) {
             const std::string strDir = strBase + "gesperrt\\";
             CreateDirectoryA(strDir.c_str(), nullptr);
             return strDir;
         }},
        {"a folder under the log file's name",
         [](const std::string& strBase) {
             const std::string strDir = strBase + "ordner\\";
             CreateDirectoryA(strDir.c_str(), nullptr);
             CreateDirectoryA((strDir + "VelaTwain.log").c_str(), nullptr);
             return strDir;
         }},
        {"a folder that does not exist on a drive that does not exist",
         [](const std::string&) { return std::string("Q:\\nirgends\\"); }},
    };
    harness::SetLogSwitch(1);
    for (const TempCase& c : cases) {
        harness::ResetModuleKeys();
        harness::SetLogSwitch(1);
        const std::string strTemp = c.prepare(harness::TempDir());
        HANDLE hLock = INVALID_HANDLE_VALUE;
        if (std::string(c.what).find("locked") != std::string::npos)
            hLock = CreateFileA((strTemp + "VelaTwain.log").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                0, nullptr);
        SetEnvironmentVariableA("TMP", strTemp.c_str());
        SetEnvironmentVariableA("TEMP", strTemp.c_str());

        WritePreset(kUser, "Eins", {{"Resolution", 150}});
        Open();
        TypeName(L"Zwei");
        EXPECT_TRUE(Save().empty()) << c.what;
        EXPECT_EQ(Entries(), (std::vector<std::wstring>{L"Eins", L"Zwei"})) << c.what;
        EXPECT_TRUE(Choose(L"Eins")) << c.what;
        EXPECT_EQ(SelectedValue(Kind().nResolution), 150) << c.what;
        Close();

        if (hLock != INVALID_HANDLE_VALUE) {
            // Nothing reached the file while it was locked.
            LARGE_INTEGER nSize = {};
            GetFileSizeEx(hLock, &nSize);
            EXPECT_EQ(nSize.QuadPart, 0) << c.what;
            CloseHandle(hLock);
        }
        // No log file came into being anywhere it was not before.
        const DWORD dwLog = GetFileAttributesA((strTemp + "VelaTwain.log").c_str());
        if (hLock == INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(dwLog == INVALID_FILE_ATTRIBUTES || (dwLog & FILE_ATTRIBUTE_DIRECTORY)) << c.what;
        }
        EXPECT_FALSE(harness::LogExists()) << c.what;
        SetEnvironmentVariableA("TMP", harness::TempDir().c_str());
        SetEnvironmentVariableA("TEMP", harness::TempDir().c_str());
        DeleteFileA((strTemp + "VelaTwain.log").c_str());
        RemoveDirectoryA((strTemp + "VelaTwain.log").c_str());
        DeleteFileA((harness::TempDir() + "datei").c_str());
        RemoveDirectoryA(strTemp.c_str());
    }
    // With a usable folder again, the next interface object logs.
    Open();
    Close();
    EXPECT_TRUE(harness::LogExists());
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, LogPlaceTest, testing::Values(kLocal, kNetwork), KindName);

// ---------------------------------------------------------------------------
// Export to a place that cannot be written.

class ExportPlaceTest : public StorageTest {
protected:
    // Exports the preset in force to strPath, confirming an overwrite;
    // returns the message boxes the module showed.
    std::vector<SeenBox> Export(const std::string& strPath) {
        SaveAsPlayer player;
        player.strPath = strPath;
        std::vector<SeenBox> shown;
        BoxAnswerer boxes;
        const auto saveAs = player.Handler();
        boxes.Handle("", [&](HWND hWnd, const SeenBox& box) {
            if (box.bMessageBox && box.strCaption == kErrorCaption) {
                shown.push_back(box);
                PostButton(hWnd, IDOK);
                return;
            }
            saveAs(hWnd, box);
        });
        const auto watch = player.Watch();
        Command(Kind().nExport);
        harness::PumpPending();
        EXPECT_EQ(player.nSaveAs, 1);
        EXPECT_EQ(player.nUnexpected, 0);
        return shown;
    }
};

// A file that another program holds open without sharing cannot be
// replaced: the user is told, and the file keeps its content.
TEST_P(ExportPlaceTest, ALockedFileIsReportedAndKeepsItsContent) {
    WritePreset(kUser, "Export", {{"Resolution", 150}});
    OpenOn(L"Export");
    ASSERT_TRUE(IsWindowEnabled(Item(Kind().nExport)));
    const std::string strPath = harness::TempDir() + "Gesperrt.preset";
    WriteFileBytes(strPath, "[Alt]\r\n");
    HANDLE hLock = CreateFileA(strPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    ExpectOneErrorBox(Export(strPath), "nicht exportiert");
    CloseHandle(hLock);
    EXPECT_EQ(ReadFileBytes(strPath), "[Alt]\r\n");
    DeleteFileA(strPath.c_str());
}

// A folder that is not there (gone since the user chose it, or never
// made): the Save As dialog takes the name, the file cannot be made.
TEST_P(ExportPlaceTest, AFolderThatIsNotThereIsReportedAndNoFileIsLeft) {
    WritePreset(kUser, "Export", {{"Resolution", 150}});
    OpenOn(L"Export");
    const std::string strDir = harness::TempDir() + "Fehlt\\";
    const std::string strPath = strDir + "Weg.preset";
    ExpectOneErrorBox(Export(strPath), "nicht exportiert");
    EXPECT_EQ(GetFileAttributesA(strPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(strDir.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The export of a name at the registry's key name limit carries the whole
// name in its section header.
TEST_P(ExportPlaceTest, ANameOf255CharactersIsExportedWhole) {
    const std::string strName(255, 'e');
    WritePresetW(kUser, harness::Wide(strName), {{"Resolution", 150}});
    OpenOn(harness::Wide(strName));
    const std::string strPath = harness::TempDir() + "Lang.preset";
    EXPECT_TRUE(Export(strPath).empty());
    const std::string strFile = ReadFileBytes(strPath);
    EXPECT_EQ(strFile.substr(0, strName.size() + 4), "[" + strName + "]\r\n");
    EXPECT_NE(strFile.find("\r\nResolution=150\r\n"), std::string::npos) << strFile;
    DeleteFileA(strPath.c_str());
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, ExportPlaceTest, testing::Values(kLocal, kNetwork), KindName);

// ---------------------------------------------------------------------------
// Installing a preset file that breaks while it is read.

class ImportBreakTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        const std::string strModule = module().Path();
        m_strFolder = strModule.substr(0, strModule.rfind('\\') + 1);
        m_strDestination = m_strFolder + "UserPresets.ini";
        WriteFileBytes(m_strDestination, kEarlier);
    }
    void TearDown() override {
        DeleteFileA(m_strDestination.c_str());
        harness::ModuleTest::TearDown();
    }
    // The files of the module's folder, to see that no temporary copy stays.
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        HANDLE hFind = FindFirstFileA((m_strFolder + "*").c_str(), &entry);
        if (hFind == INVALID_HANDLE_VALUE) return names;
        do {
            names.push_back(entry.cFileName);
        } while (FindNextFileA(hFind, &entry));
        FindClose(hFind);
        std::sort(names.begin(), names.end());
        return names;
    }
    static constexpr char kEarlier[] = "[Alt]\r\nResolution=150\r\n";
    std::string m_strFolder, m_strDestination;
};

// A line has no length limit: lines around the size the source is read in
// (a CR LF pair split between two reads) and around the size at which a
// long line goes out in pieces arrive whole, CR LF ended, with the empty
// last line of a source that ends with a line end.
TEST_F(ImportBreakTest, LinesOfEveryLengthArriveWhole) {
    const std::string strSource = harness::TempDir() + "Lang.preset";
    for (size_t nLength : {4094u, 4095u, 4096u, 65535u, 65536u, 65537u, 1u << 20}) {
        const std::string strLine = "[" + std::string(nLength - 1, 'l');
        WriteFileBytes(strSource, strLine + "\r\n" + strLine + "\n");
        EXPECT_EQ(module().ImportDefaultPreset(strSource.c_str()), 1) << nLength;
        EXPECT_EQ(ReadFileBytes(m_strDestination), strLine + "\r\n" + strLine + "\r\n\r\n") << nLength;
    }
    DeleteFileA(strSource.c_str());
}

// Held open by another program without sharing: it cannot be opened.
TEST_F(ImportBreakTest, ALockedSourceReturnsZeroAndLeavesTheEarlierFile) {
    const std::string strSource = harness::TempDir() + "Gesperrt.preset";
    WriteFileBytes(strSource, "[Neu]\r\n");
    HANDLE hLock =
        CreateFileA(strSource.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(module().ImportDefaultPreset(strSource.c_str()), 0);
    CloseHandle(hLock);
    EXPECT_EQ(ReadFileBytes(m_strDestination), kEarlier);
    DeleteFileA(strSource.c_str());
}

// A destination another program holds open without sharing cannot be
// replaced: the result says so, the earlier file stays whole and no copy
// of the new one is left beside it.
TEST_F(ImportBreakTest, ALockedDestinationReturnsZeroAndLeavesNoCopy) {
    const std::string strSource = harness::TempDir() + "Neu.preset";
    WriteFileBytes(strSource, "[Neu]\r\n");
    HANDLE hLock = CreateFileA(m_strDestination.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hLock, INVALID_HANDLE_VALUE);
    const std::vector<std::string> before = FolderFiles();
    EXPECT_EQ(module().ImportDefaultPreset(strSource.c_str()), 0);
    EXPECT_EQ(FolderFiles(), before);
    CloseHandle(hLock);
    EXPECT_EQ(ReadFileBytes(m_strDestination), kEarlier);
    DeleteFileA(strSource.c_str());
}

// A source whose reading fails part way (a share that went away, a bad
// sector) gave only part of itself: nothing is installed and the result
// says so. Under Wine the process's memory file is such a source: it opens
// as a file on disk and its first read fails, nothing being mapped at
// address 0.
TEST_F(ImportBreakTest, ASourceWhoseReadingFailsReturnsZeroAndLeavesTheEarlierFile) {
    const char kBroken[] = "Z:\\proc\\self\\mem";
    HANDLE hProbe = CreateFileA(kBroken, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hProbe, INVALID_HANDLE_VALUE);
    char c = 0;
    DWORD n = 0;
    const BOOL bRead = ReadFile(hProbe, &c, 1, &n, nullptr);
    const DWORD dwType = GetFileType(hProbe);
    CloseHandle(hProbe);
    ASSERT_FALSE(bRead) << "the premise: reading it fails";
    ASSERT_EQ(dwType, static_cast<DWORD>(FILE_TYPE_DISK));

    const std::vector<std::string> before = FolderFiles();
    EXPECT_EQ(module().ImportDefaultPreset(kBroken), 0);
    EXPECT_EQ(ReadFileBytes(m_strDestination), kEarlier);
    EXPECT_EQ(FolderFiles(), before);
}

// A source that ends before the size it had when the copy began (cut short
// by another program while read) gave only part of itself. The kernel's
// attribute files are such sources: they report a size of a page and hold
// a few bytes.
TEST_F(ImportBreakTest, ASourceThatEndsBeforeItsSizeReturnsZeroAndLeavesTheEarlierFile) {
    const char kShort[] = "Z:\\sys\\devices\\system\\cpu\\online";
    HANDLE hProbe = CreateFileA(kShort, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (hProbe == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no kernel attribute file to read";
    LARGE_INTEGER nSize = {};
    GetFileSizeEx(hProbe, &nSize);
    char buf[8192];
    DWORD n = 0;
    ReadFile(hProbe, buf, sizeof buf, &n, nullptr);
    const DWORD dwType = GetFileType(hProbe);
    CloseHandle(hProbe);
    ASSERT_GT(nSize.QuadPart, static_cast<LONGLONG>(n)) << "the premise: it ends before its size";
    ASSERT_EQ(dwType, static_cast<DWORD>(FILE_TYPE_DISK));

    const std::vector<std::string> before = FolderFiles();
    EXPECT_EQ(module().ImportDefaultPreset(kShort), 0);
    EXPECT_EQ(ReadFileBytes(m_strDestination), kEarlier);
    EXPECT_EQ(FolderFiles(), before);
}

}  // namespace
}  // namespace presets
