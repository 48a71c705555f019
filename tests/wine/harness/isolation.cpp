/*
 * Gives the test program its own registry and temporary folder, and offers helpers to prepare and
 * inspect both. IsolateProcess does the work once: it clears remains of dead programs, redirects
 * HKLM and HKCU to keys named after the process id, then points TMP and TEMP at a private folder.
 * The registry helpers and TempDir call it first, so a test may start with any of them. Undo
 * reverses it at normal exit.
 */
#include "harness/isolation.h"

#include <stdio.h>
#include <stdlib.h>

namespace harness {
namespace {

// Below the real HKCU; one subkey per running test program.
constexpr char kSandboxRoot[] = "Software\\NorTwTests";

// bDone is set last, once everything below is in place; Undo does nothing without it.
struct Isolation {
    bool bDone = false;
    std::string strSandbox;  // below the real HKCU
    std::string strTemp;
    HKEY hMachine = nullptr, hUser = nullptr;
};

// Constructed on the first call, which comes before atexit registers Undo. Exit runs in reverse
// order, so the strings still exist when Undo needs them.
Isolation& State() {
    static Isolation s;
    return s;
}

// A process handle becomes signalled when the process ends, so a wait of zero that times out means
// it still runs. An id that cannot be opened counts as dead.
bool ProcessAlive(DWORD pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return false;
    const bool bAlive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return bAlive;
}

// Sandboxes left by programs that did not exit normally.
void RemoveStaleSandboxes(HKEY hRealUser) {
    HKEY hRoot;
    if (RegOpenKeyExA(hRealUser, kSandboxRoot, 0, KEY_READ, &hRoot) != ERROR_SUCCESS) return;
    // Collected first and deleted after the loop, because deleting a key during enumeration would
    // shift the indexes and skip entries.
    std::vector<std::string> stale;
    char szName[64];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof szName;
        if (RegEnumKeyExA(hRoot, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const DWORD pid = strtoul(szName, nullptr, 10);
        // The own id counts as stale too: this runs before the program creates its sandbox, so
        // such a key is left from an earlier process with the same id.
        if (pid == GetCurrentProcessId() || !ProcessAlive(pid)) stale.push_back(szName);
    }
    RegCloseKey(hRoot);
    for (const std::string& s : stale) RegDeleteTreeA(hRealUser, (std::string(kSandboxRoot) + "\\" + s).c_str());
}

void DeleteFolder(const std::string& strDir);

// Temporary folders left by programs that did not exit normally.
void RemoveStaleTempFolders(const std::string& strTemp) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strTemp + "nortw-*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> stale;
    do {
        // Skips the six characters of the prefix: "nortw-1234" gives 1234. A folder with the own
        // id is passed over here, as IsolateProcess deletes it itself.
        const DWORD pid = strtoul(fd.cFileName + 6, nullptr, 10);
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && pid != GetCurrentProcessId() && !ProcessAlive(pid))
            stale.push_back(strTemp + fd.cFileName + "\\");
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    for (const std::string& s : stale) DeleteFolder(s);
}

// Empties the folder depth first, since RemoveDirectoryA only removes empty ones. strDir must end
// in a backslash because names are appended directly. A folder that does not exist is simply
// ignored.
void DeleteFolder(const std::string& strDir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((strDir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = fd.cFileName;
            if (name == "." || name == "..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteFolder(strDir + name + "\\");
            else
                DeleteFileA((strDir + name).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(strDir.c_str());
}

void Undo() {
    Isolation& s = State();
    if (!s.bDone) return;
    // The overrides go first; while HKCU is redirected, the sandbox path below would be looked up
    // inside the sandbox and the real key would remain.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(s.hMachine);
    RegCloseKey(s.hUser);
    RegDeleteTreeA(HKEY_CURRENT_USER, s.strSandbox.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, s.strSandbox.c_str());
    DeleteFolder(s.strTemp);
    s.bDone = false;
}

// Works below whatever HKCU currently means, so the sandbox keys must be created before the
// override. Returns null on failure; otherwise the caller owns the handle.
HKEY CreateKey(const std::string& strPath) {
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, strPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return nullptr;
    return h;
}

// Does not return: a test that ran on without isolation would change the user's real registry and
// files.
void Fail(const char* pszWhat) {
    fprintf(stderr, "harness: cannot isolate the test program: %s (error %lu)\n", pszWhat, GetLastError());
    fflush(stderr);
    ExitProcess(3);
}

}  // namespace

void IsolateProcess() {
    Isolation& s = State();
    if (s.bDone) return;
    const DWORD pid = GetCurrentProcessId();
    // Has to come before the new keys are made, because it also deletes a sandbox under this
    // process's id.
    RemoveStaleSandboxes(HKEY_CURRENT_USER);
    s.strSandbox = std::string(kSandboxRoot) + "\\" + std::to_string(pid);
    s.hMachine = CreateKey(s.strSandbox + "\\HKLM");
    s.hUser = CreateKey(s.strSandbox + "\\HKCU");
    if (!s.hMachine || !s.hUser) Fail("sandbox keys");
    // HKLM first: once HKCU is redirected, the sandbox path would resolve
    // inside the sandbox itself.
    if (RegOverridePredefKey(HKEY_LOCAL_MACHINE, s.hMachine) != ERROR_SUCCESS) Fail("HKLM override");
    if (RegOverridePredefKey(HKEY_CURRENT_USER, s.hUser) != ERROR_SUCCESS) Fail("HKCU override");

    char szTemp[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof szTemp, szTemp);
    // With too small a buffer GetTempPathA returns the size it needs, so a result not below the
    // buffer size is a failure as well.
    if (n == 0 || n >= sizeof szTemp) Fail("temporary folder");
    RemoveStaleTempFolders(szTemp);
    s.strTemp = std::string(szTemp) + "nortw-" + std::to_string(pid) + "\\";
    // Clears what an earlier process with the same id left; otherwise CreateDirectoryA would fail
    // on the existing folder.
    DeleteFolder(s.strTemp);
    if (!CreateDirectoryA(s.strTemp.c_str(), nullptr)) Fail("private temporary folder");
    // GetTempPathA looks at TMP, then TEMP, so code in this process that asks from now on gets the
    // private folder. The real one had to be read before this.
    SetEnvironmentVariableA("TMP", s.strTemp.c_str());
    SetEnvironmentVariableA("TEMP", s.strTemp.c_str());
    s.bDone = true;
    atexit(Undo);
}

std::string TempDir() {
    IsolateProcess();
    return State().strTemp;
}

// The predefined roots lead to the sandbox once IsolateProcess has run, so the user's own vendor
// keys are not touched.
void ResetModuleKeys() {
    IsolateProcess();
    RegDeleteTreeA(HKEY_CURRENT_USER, kVendorKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, kVendorKey);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kVendorKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kVendorKey);
}

void SetLogSwitch(DWORD dwValue) { SetLogSwitchRaw(REG_DWORD, &dwValue, sizeof dwValue); }

// Stores type and bytes as given, so a test can also write a switch of the wrong type or size.
// Creates the key if needed.
void SetLogSwitchRaw(DWORD dwType, const void* pData, DWORD cbData) {
    IsolateProcess();
    HKEY h;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kLoggerKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(h, "StartLog", 0, dwType, static_cast<const BYTE*>(pData), cbData);
    RegCloseKey(h);
}

// Leaves the key in place, unlike DeleteLoggerKey, so the two cases of a missing value and a
// missing key can be tested apart.
void DeleteLogSwitchValue() {
    IsolateProcess();
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kLoggerKey, 0, KEY_SET_VALUE, &h) != ERROR_SUCCESS) return;
    RegDeleteValueA(h, "StartLog");
    RegCloseKey(h);
}

void DeleteLoggerKey() {
    IsolateProcess();
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kLoggerKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kLoggerKey);
}

std::string LogPath() { return TempDir() + "VelaTwain.log"; }

bool LogExists() { return GetFileAttributesA(LogPath().c_str()) != INVALID_FILE_ATTRIBUTES; }

void DeleteLog() { DeleteFileA(LogPath().c_str()); }

// A missing log and an empty one both give an empty string; LogExists tells them apart.
std::string ReadLog() {
    std::string out;
    // Sharing read, write and delete lets the log be read while a writer still has it open.
    HANDLE h = CreateFileA(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return out;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
    CloseHandle(h);
    return out;
}

// Splits at CR LF. "a\r\nb" gives "a" and "b"; "a\r\n" gives just "a", with no empty line at the
// end, but blank lines in between are kept.
std::vector<std::string> LogLines() {
    const std::string all = ReadLog();
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < all.size()) {
        const size_t end = all.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(all.substr(pos));
            break;
        }
        lines.push_back(all.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

std::string LogLineText(const std::string& strLine) {
    // "2008-05-01  11:56:13.045 PID#1234 TID#0088    text"
    const size_t tid = strLine.find(" TID#");
    if (tid == std::string::npos) return std::string();
    // Searched from the thread id onwards, so spaces earlier in the line cannot match. The sample
    // above gives "text"; a line without either mark gives an empty string.
    const size_t gap = strLine.find("    ", tid);
    return gap == std::string::npos ? std::string() : strLine.substr(gap + 4);
}

// Keeps one entry per line, empty for a line of another form, so the indexes agree with LogLines.
std::vector<std::string> LogTexts() {
    std::vector<std::string> out;
    for (const std::string& l : LogLines()) out.push_back(LogLineText(l));
    return out;
}

bool RegWriteString(HKEY hRoot, const std::string& strKey, const char* pszName, const std::string& strValue) {
    IsolateProcess();
    HKEY h;
    if (RegCreateKeyExA(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    // The size includes the terminating null, which belongs to the data of a REG_SZ value.
    const LONG rc = RegSetValueExA(h, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()),
                                   static_cast<DWORD>(strValue.size() + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool RegWriteDword(HKEY hRoot, const std::string& strKey, const char* pszName, DWORD dwValue) {
    IsolateProcess();
    HKEY h;
    if (RegCreateKeyExA(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExA(h, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool RegReadString(HKEY hRoot, const std::string& strKey, const char* pszName, std::string* pValue) {
    IsolateProcess();
    HKEY h;
    if (RegOpenKeyExA(hRoot, strKey.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
    DWORD dwType = 0, cb = 0;
    // Asks for the size first, then reads into a buffer of that size. An empty value skips the
    // second call.
    LONG rc = RegQueryValueExA(h, pszName, nullptr, &dwType, nullptr, &cb);
    std::string v(cb, '\0');
    if (rc == ERROR_SUCCESS && cb) rc = RegQueryValueExA(h, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&v[0]), &cb);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS || (dwType != REG_SZ && dwType != REG_EXPAND_SZ)) return false;
    // The stored data usually includes its terminator, which must not become part of the string.
    // *pValue is only written on success.
    v.resize(cb);
    while (!v.empty() && v.back() == '\0') v.pop_back();
    *pValue = v;
    return true;
}

bool RegReadDword(HKEY hRoot, const std::string& strKey, const char* pszName, DWORD* pValue) {
    IsolateProcess();
    HKEY h;
    if (RegOpenKeyExA(hRoot, strKey.c_str(), 0, KEY_QUERY_VALUE, &h) != ERROR_SUCCESS) return false;
    DWORD dwType = 0, v = 0, cb = sizeof v;
    const LONG rc = RegQueryValueExA(h, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&v), &cb);
    RegCloseKey(h);
    // A value of another type or length is refused, and *pValue then keeps what it held.
    if (rc != ERROR_SUCCESS || dwType != REG_DWORD || cb != sizeof v) return false;
    *pValue = v;
    return true;
}

bool RegKeyExists(HKEY hRoot, const std::string& strKey) {
    IsolateProcess();
    HKEY h;
    if (RegOpenKeyExA(hRoot, strKey.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

bool RegDeleteKeyTree(HKEY hRoot, const std::string& strKey) {
    IsolateProcess();
    RegDeleteTreeA(hRoot, strKey.c_str());
    return RegDeleteKeyA(hRoot, strKey.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> RegSubkeys(HKEY hRoot, const std::string& strKey) {
    IsolateProcess();
    std::vector<std::string> out;
    HKEY h;
    if (RegOpenKeyExA(hRoot, strKey.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return out;
    char sz[256];
    for (DWORD i = 0;; ++i) {
        // Reset on each round, because the call replaces the buffer size with the length of the
        // name it returned.
        DWORD cch = sizeof sz;
        if (RegEnumKeyExA(h, i, sz, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        out.emplace_back(sz, cch);
    }
    RegCloseKey(h);
    return out;
}

std::vector<std::string> RegValueNames(HKEY hRoot, const std::string& strKey) {
    IsolateProcess();
    std::vector<std::string> out;
    HKEY h;
    if (RegOpenKeyExA(hRoot, strKey.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return out;
    // Value names can be far longer than key names, up to 16383 characters, hence the larger
    // buffer. The key's default value appears as an empty name.
    char sz[16384];
    for (DWORD i = 0;; ++i) {
        DWORD cch = sizeof sz;
        if (RegEnumValueA(h, i, sz, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        out.emplace_back(sz, cch);
    }
    RegCloseKey(h);
    return out;
}

// The length is passed explicitly, so no terminator is written and embedded nulls survive. The
// early return is needed because the API rejects a length of zero.
std::string Utf8(const std::wstring& s) {
    if (s.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The reverse of Utf8, with the same two steps: measure, then convert into a string of exactly
// that size.
std::wstring Wide(const std::string& s) {
    if (s.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n);
    return out;
}

// FindFirstFileA describes the directory entry itself, so a link is reported as a link and not as
// its target. A path that is not found gives false.
bool IsReparsePoint(const std::string& strPath) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(strPath.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace harness
