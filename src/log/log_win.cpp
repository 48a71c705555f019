// The log's Win32 side: the clock, the file and the registry switch.
#include <windows.h>

#include <memory>
#include <type_traits>

#include "log/log.h"
#include "log/log_line.h"

namespace {

// The log is the lowest part of the module (plain logic traces through it),
// so it spells its switch's key itself rather than take the product's key
// from a folder above it.
constexpr char kLoggerKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN\\Logger";

// The log sits below the window layer (which traces through it), so its two
// handles are owned by the standard library's pointer rather than the
// layer's wrappers.
struct CloseFileHandle {
    void operator()(HANDLE h) const noexcept {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
struct CloseKeyHandle {
    void operator()(HKEY h) const noexcept { RegCloseKey(h); }
};
using OwnedFile = std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseFileHandle>;
using OwnedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, CloseKeyHandle>;

void WriteLogLineUnguarded(const char* pszText) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    nortw::LogStamp stamp{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                          st.wMilliseconds, GetCurrentProcessId(), GetCurrentThreadId()};
    const std::string line = nortw::FormatLogLine(stamp, pszText);
    // One write of the whole line: lines of two threads never interleave.
    // The link itself is opened, not what it points to: a reparse point
    // planted under the log's name in the temporary folder gets no line,
    // nor does a file with a second name (a hard link) elsewhere.
    HANDLE hFile = CreateFileA(g_szLogPath, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    const OwnedFile file(hFile);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || info.nNumberOfLinks > 1)
        return;
    DWORD dwWritten = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &dwWritten, nullptr);
}

}  // namespace

// Called from catch handlers, destructors and window procedures: a line that
// cannot be built (no memory) is dropped rather than thrown.
void WriteLogLine(const char* pszText) {
    if (!g_szLogPath[0]) return;
    try {
        WriteLogLineUnguarded(pszText);
    } catch (...) {
    }
}

void InitLog() {
    char szTemp[260] = "";
    DWORD n = GetTempPathA(sizeof szTemp, szTemp);
    if (n == 0 || n >= sizeof szTemp) szTemp[0] = '\0';
    char szPath[260];
    if (szTemp[0] && nortw::ComposeLogPath(szTemp, szPath, sizeof szPath))
        lstrcpynA(g_szLogPath, szPath, sizeof g_szLogPath);
    else
        g_szLogPath[0] = '\0';

    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kLoggerKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return;
    const OwnedKey key(hKey);
    DWORD dwValue = 0, dwType = 0, cb = sizeof dwValue;
    LONG rc =
        RegQueryValueExA(key.get(), "StartLog", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb);
    g_bLogEnabled = (rc == ERROR_SUCCESS && cb == sizeof dwValue && dwValue == 1) ? 1 : 0;
}
