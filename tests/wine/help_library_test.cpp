// Where the help pop-up takes the HTML Help library from: the machine's
// registration only (a user's own HKCU\Software\Classes entry is planted
// where HKEY_CLASSES_ROOT would prefer it), as a full path, then the system
// folder's copy. The test program has private HKCU and HKLM roots.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/help_popup.h"
#include "harness/harness.h"

namespace {

// The tests plant a registration under one registry root or both, then compare the list of library
// paths with the one expected, in the order the paths are listed. The fixture empties both CLSID
// trees around each test, so a value planted by one cannot show up in the next. The last test
// plants nothing and loads the single path that remains.
constexpr char kServer[] = "SOFTWARE\\Classes\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

std::string SystemFolder() {
    char s[MAX_PATH] = "";
    GetSystemDirectoryA(s, MAX_PATH);
    return s;
}

class HelpLibraryTest : public testing::Test {
protected:
    // Isolation has to come first: Clear() deletes whole CLSID trees, which must be the private
    // ones.
    void SetUp() override {
        harness::IsolateProcess();
        Clear();
    }
    void TearDown() override { Clear(); }
    static void Clear() {
        harness::RegDeleteKeyTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID");
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, "SOFTWARE\\Classes\\CLSID");
    }
    // A failed ASSERT_EQ leaves only this helper; the calling test runs on.
    static void Register(HKEY hRoot, DWORD dwType, const std::string& strPath) {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyExA(hRoot, kServer, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr), ERROR_SUCCESS);
        // The null name writes the key's default value, and the size counts the terminating zero.
        RegSetValueExA(hKey, nullptr, 0, dwType, reinterpret_cast<const BYTE*>(strPath.c_str()),
                       static_cast<DWORD>(strPath.size() + 1));
        RegCloseKey(hKey);
    }
};

TEST_F(HelpLibraryTest, TheUsersOwnClassesAreIgnored) {
    Register(HKEY_CURRENT_USER, REG_SZ, "C:\\users\\planted\\hhctrl.ocx");
    EXPECT_EQ(nortw::RegisteredHtmlHelpPath(), "");
    EXPECT_EQ(nortw::HtmlHelpLibraries(), std::vector<std::string>{SystemFolder() + "\\hhctrl.ocx"});

    Register(HKEY_LOCAL_MACHINE, REG_SZ, "D:\\Help\\hhctrl.ocx");
    EXPECT_EQ(nortw::RegisteredHtmlHelpPath(), "D:\\Help\\hhctrl.ocx");
    EXPECT_EQ(nortw::HtmlHelpLibraries(),
              (std::vector<std::string>{"D:\\Help\\hhctrl.ocx", SystemFolder() + "\\hhctrl.ocx"}));
}

TEST_F(HelpLibraryTest, TheMachinesRegistrationCountsOnlyAsAFullPath) {
    struct Case {
        DWORD dwType;
        std::string strValue;
        std::vector<std::string> expected;
    };
    const std::string sys = SystemFolder() + "\\hhctrl.ocx";
    // "C:hhctrl.ocx" depends on drive C's current folder and "\windows\..." on the current drive,
    // so neither is a full path. The expanded entry names the system folder's copy itself, which
    // is then listed twice: duplicates stay.
    const Case cases[] = {
        {REG_SZ, "hhctrl.ocx", {sys}},
        {REG_SZ, "C:hhctrl.ocx", {sys}},
        {REG_SZ, "\\windows\\hhctrl.ocx", {sys}},
        {REG_EXPAND_SZ, "%SystemRoot%\\system32\\hhctrl.ocx", {sys, sys}},
        {REG_DWORD, "", {sys}},
    };
    for (const Case& c : cases) {
        Clear();
        // Register() would store one byte here, the empty string's terminator, not a DWORD.
        if (c.dwType == REG_DWORD) {
            harness::RegWriteDword(HKEY_LOCAL_MACHINE, kServer, nullptr, 1);
        } else {
            Register(HKEY_LOCAL_MACHINE, c.dwType, c.strValue);
        }
        std::vector<std::string> have = nortw::HtmlHelpLibraries();
        // Lower case on both sides, as the registered spelling and the system's may differ only in
        // case.
        for (std::string& s : have) CharLowerA(&s[0]);
        std::vector<std::string> want = c.expected;
        for (std::string& s : want) CharLowerA(&s[0]);
        EXPECT_EQ(have, want) << c.strValue;
    }
}

TEST_F(HelpLibraryTest, TheSystemFoldersCopyLoads) {
    // What the pop-up falls back to is a real library there.
    const std::vector<std::string> paths = nortw::HtmlHelpLibraries();
    ASSERT_EQ(paths.size(), 1u);
    // This flag needs a full path; the library's own dependencies are then looked for in its
    // folder first.
    HMODULE h = LoadLibraryExA(paths[0].c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(h, nullptr) << paths[0];
    EXPECT_NE(GetProcAddress(h, "HtmlHelpW"), nullptr);
    FreeLibrary(h);
}

}  // namespace
