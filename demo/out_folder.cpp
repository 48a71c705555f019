/*
 * Makes sure that scans can be written to the output folder. The path is trimmed and looked up,
 * missing levels are created from the top down, and a temporary file is then opened as proof. The
 * first failure ends the work with a reason that includes the system's message where there is one.
 */
#include "out_folder.h"

#include <windows.h>

namespace demo {
namespace {

std::string LastError() {
    // Read first, because later system calls may replace the code.
    const DWORD e = GetLastError();
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, e, 0, text, sizeof text,
                   nullptr);
    std::string s(text);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "error " + std::to_string(e) : s;
}

bool IsFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    // The invalid value has every bit set, the directory bit included, so it must be excluded
    // first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Closes a file handle on every way out. Copying is barred because two owners would close the same
// handle twice.
class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE h) : m_h(h) {}
    ~UniqueHandle() {
        if (m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    bool Valid() const { return m_h != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_h;
};

}  // namespace

bool PrepareOutFolder(const std::string& strDir, std::string* pError) {
    // Trailing separators go, but the one after a drive's colon stays: "out\" becomes "out", "C:\"
    // is kept.
    std::string dir = strDir;
    while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/') && dir[dir.size() - 2] != ':') dir.pop_back();

    const DWORD a = GetFileAttributesA(dir.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) {
        *pError = "the output folder " + dir + " is a file, not a folder";
        return false;
    }
    if (a == INVALID_FILE_ATTRIBUTES) {
        // Each missing parent in turn; a drive or a share's root is never made.
        for (size_t i = 1; i <= dir.size(); ++i) {
            // Stops at each separator and at the end: "C:\a\b" gives "C:", "C:\a" and "C:\a\b".
            if (i < dir.size() && dir[i] != '\\' && dir[i] != '/') continue;
            const std::string part = dir.substr(0, i);
            if (part.back() == ':' || IsFolder(part)) continue;
            // A folder that something else created in the meantime counts as success.
            if (!CreateDirectoryA(part.c_str(), nullptr) && !IsFolder(part)) {
                *pError = "cannot create the output folder " + part + ": " + LastError();
                return false;
            }
        }
    }
    // Only a written file shows that the folder takes files.
    const std::string probe = dir + "\\vela-demo-probe.tmp";
    // The probe disappears when h closes its handle on return.
    UniqueHandle h(CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!h.Valid()) {
        *pError = "cannot write into the output folder " + dir + ": " + LastError();
        return false;
    }
    return true;
}

}  // namespace demo
