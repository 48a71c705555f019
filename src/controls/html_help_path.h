// Where the HTML Help library may be loaded from. The module runs inside
// other programs, often elevated ones: only the machine's own registration
// counts, only as an absolute path, and otherwise the copy in the system
// folder, never a name the loader would look for in the program's folder.
#pragma once

#include <string>
#include <vector>

namespace nortw {

// A drive path ("C:\..." or "C:/...") or a share ("\\server\share\...");
// not "C:file", "\file" or a bare name, which depend on the current folder
// or the loader's search.
bool IsAbsoluteWindowsPath(const std::string& strPath);

// The libraries to try, in order: the registered one when its path is
// absolute, then hhctrl.ocx in the system folder (when that is known).
std::vector<std::string> HtmlHelpLibraryCandidates(const std::string& strRegistered, const std::string& strSystemDir);

}  // namespace nortw
