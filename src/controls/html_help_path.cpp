/*
 * Builds the list of library paths by inspecting strings alone: nothing here touches the disk, so
 * a returned path need not exist. Each input must pass the same absolute-path test or is dropped,
 * which can leave the list empty.
 */
#include "controls/html_help_path.h"

namespace nortw {
namespace {

bool IsSlash(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsAbsoluteWindowsPath(const std::string& s) {
    if (s.size() >= 3 && IsLetter(s[0]) && s[1] == ':' && IsSlash(s[2])) return true;
    // "\\server\share\..." (and "\\?\C:\..."): a server name must follow.
    return s.size() >= 3 && IsSlash(s[0]) && IsSlash(s[1]) && !IsSlash(s[2]);
}

std::vector<std::string> HtmlHelpLibraryCandidates(const std::string& strRegistered, const std::string& strSystemDir) {
    std::vector<std::string> candidates;
    if (IsAbsoluteWindowsPath(strRegistered)) candidates.push_back(strRegistered);
    if (IsAbsoluteWindowsPath(strSystemDir)) {
        std::string path = strSystemDir;
        // A drive root such as "C:\" already ends in a slash; back() is valid because an absolute
        // path has at least three characters.
        if (!IsSlash(path.back())) path += '\\';
        candidates.push_back(path + "hhctrl.ocx");
    }
    return candidates;
}

}  // namespace nortw
