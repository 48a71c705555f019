// Which paths the HTML Help library may be loaded from.
#include "controls/html_help_path.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* path;
    bool absolute;
};

TEST(HtmlHelpPath, OnlyDrivePathsAndSharesAreAbsolute) {
    const PathCase cases[] = {
        {"C:\\Windows\\System32\\hhctrl.ocx", true},
        {"c:/windows/system32/hhctrl.ocx", true},
        {"\\\\server\\share\\hhctrl.ocx", true},
        {"\\\\?\\C:\\Windows\\hhctrl.ocx", true},
        {"C:\\", true},
        {"C:", false},               // the drive's current folder
        {"C:hhctrl.ocx", false},     // relative to it
        {"\\Windows\\hhctrl.ocx", false},  // the current drive's root
        {"\\\\\\share", false},
        {"hhctrl.ocx", false},       // searched for, program folder first
        {".\\hhctrl.ocx", false},
        {"..\\hhctrl.ocx", false},
        {"", false},
        {"1:\\x", false},
    };
    for (const PathCase& c : cases) EXPECT_EQ(nortw::IsAbsoluteWindowsPath(c.path), c.absolute) << c.path;
}

TEST(HtmlHelpPath, TheRegisteredLibraryComesFirstThenTheSystemFolders) {
    using V = std::vector<std::string>;
    EXPECT_EQ(nortw::HtmlHelpLibraryCandidates("D:\\Help\\hhctrl.ocx", "C:\\windows\\system32"),
              (V{"D:\\Help\\hhctrl.ocx", "C:\\windows\\system32\\hhctrl.ocx"}));
    EXPECT_EQ(nortw::HtmlHelpLibraryCandidates("", "C:\\windows\\system32\\"),
              (V{"C:\\windows\\system32\\hhctrl.ocx"}));
    // A registration that is not a full path is never handed to the loader.
    EXPECT_EQ(nortw::HtmlHelpLibraryCandidates("hhctrl.ocx", "C:\\windows\\system32"),
              (V{"C:\\windows\\system32\\hhctrl.ocx"}));
    EXPECT_EQ(nortw::HtmlHelpLibraryCandidates("hhctrl.ocx", ""), V{});
}

}  // namespace
