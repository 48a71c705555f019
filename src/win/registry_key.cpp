/*
 * Wraps the registry API around one owned key handle, which Open and Create fill and the other
 * non-static methods use. Key paths go in as UTF-16, while value names, subkey names and text data
 * stay in the ANSI code page. Reads go into buffers whose size the caller or the method fixes, so
 * what does not fit is reported or left out, not fetched again with more room. Open or Create must
 * succeed before the reads and writes can.
 */
#include "win/registry_key.h"

#include <string.h>

namespace nortw::win {

namespace {

// RegQueryValueEx and RegEnum* may report the whole size on success; only
// what the buffer holds counts.
size_t Fitted(DWORD nGot, size_t nBuffer) {
    return nGot < nBuffer ? nGot : nBuffer;
}

// The path in UTF-16, converted from the ANSI code page as the A functions
// convert it. Wine's A functions pass a path through a buffer of 260
// characters, so a preset of a long name below the product's key would
// save (relative to its group) and then never open by its full path.
std::wstring WidePath(const std::string& strPath) {
    const int nChars =
        MultiByteToWideChar(CP_ACP, 0, strPath.data(), static_cast<int>(strPath.size()), nullptr, 0);
    if (nChars <= 0) return std::wstring();
    std::wstring path(static_cast<size_t>(nChars), L'\0');
    MultiByteToWideChar(CP_ACP, 0, strPath.data(), static_cast<int>(strPath.size()), &path[0], nChars);
    return path;
}

}  // namespace

LONG RegistryKey::Open(HKEY hParent, const std::string& strPath, REGSAM access) {
    // Closed before the path is checked, so a refused path also leaves the object without a key.
    Close();
    const std::wstring path = WidePath(strPath);
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    return RegOpenKeyExW(hParent, path.c_str(), 0, access, m_key.put());
}

LONG RegistryKey::Create(HKEY hParent, const std::string& strPath, REGSAM access, DWORD* pdwDisposition) {
    Close();
    const std::wstring path = WidePath(strPath);
    if (path.empty()) return ERROR_INVALID_PARAMETER;
    return RegCreateKeyExW(hParent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                           m_key.put(), pdwDisposition);
}

bool RegistryKey::CreatePath(HKEY hParent, const std::string& strPath) {
    if (strPath.empty()) return false;
    // For A\B\C this creates A, then calls itself with B\C below it; key stays open until the
    // deeper calls return, as they need it as their parent.
    const size_t nSlash = strPath.find('\\');
    RegistryKey key;
    // Without a backslash nSlash is npos and substr takes the whole path. A path that starts with
    // a backslash gives an empty first name, which Create refuses.
    if (key.Create(hParent, strPath.substr(0, nSlash)) != ERROR_SUCCESS) return false;
    // Deeper failures surface when the caller opens the whole path.
    if (nSlash != std::string::npos && nSlash + 1 < strPath.size())
        CreatePath(key.Get(), strPath.substr(nSlash + 1));
    return true;
}

std::optional<uint32_t> RegistryKey::ReadDword(const char* pszName) const {
    unsigned char data[4] = {};
    DWORD cbData = sizeof data;
    if (RegQueryValueExA(Get(), pszName, nullptr, nullptr, data, &cbData) != ERROR_SUCCESS)
        return std::nullopt;
    if (cbData > sizeof data) return std::nullopt;
    uint32_t n = 0;
    // Starts at the last byte read: the two bytes 34 12 (hex) give 0x12, then 0x1234. A value
    // without data gives 0.
    for (DWORD i = cbData; i > 0; --i) n = (n << 8) | data[i - 1];
    return n;
}

std::optional<std::string> RegistryKey::ReadString(const char* pszName, size_t cbBuffer) const {
    if (cbBuffer == 0) return std::nullopt;
    std::vector<char> buffer(cbBuffer);
    DWORD cbData = static_cast<DWORD>(cbBuffer);
    if (RegQueryValueExA(Get(), pszName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &cbData) !=
        ERROR_SUCCESS)
        return std::nullopt;
    if (cbData > cbBuffer) return std::nullopt;
    // Stored text need not end in a NUL, so the search for one stops at cbData.
    return std::string(buffer.data(), strnlen(buffer.data(), cbData));
}

LONG RegistryKey::WriteDword(const char* pszName, DWORD dwValue) const {
    return RegSetValueExA(Get(), pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                          sizeof dwValue);
}

LONG RegistryKey::DeleteValue(const char* pszName) const {
    return RegDeleteValueA(Get(), pszName);
}

LONG RegistryKey::DeleteSubkey(const std::string& strName) const {
    if (strName.empty()) return ERROR_INVALID_PARAMETER;
    // The registry refuses to delete a key that still has subkeys.
    return RegDeleteKeyA(Get(), strName.c_str());
}

std::vector<std::string> RegistryKey::SubkeyNames(size_t cchBuffer) const {
    std::vector<std::string> names;
    DWORD nSubkeys = 0;
    if (RegQueryInfoKeyA(Get(), nullptr, nullptr, nullptr, &nSubkeys, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        names.reserve(nSubkeys);
    std::vector<char> name(cchBuffer ? cchBuffer : 1);
    for (DWORD i = 0;; ++i) {
        // Set again on each pass, because the call replaces the buffer size with the length of the
        // name it returned.
        DWORD cchName = static_cast<DWORD>(name.size());
        if (RegEnumKeyExA(Get(), i, name.data(), &cchName, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), cchName < name.size() ? cchName : strnlen(name.data(), name.size()));
    }
    return names;
}

// A failed query also gives 0, the same as a key without values.
DWORD RegistryKey::ValueCount() const {
    DWORD nValues = 0;
    if (RegQueryInfoKeyA(Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nValues, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return nValues;
}

RegistryKey::Value RegistryKey::EnumValue(DWORD nIndex, size_t cchName, size_t cbData) const {
    Value v{ERROR_INVALID_PARAMETER, std::string(), REG_NONE, {}};
    std::vector<char> name(cchName ? cchName : 1);
    v.data.assign(cbData ? cbData : 1, 0);
    DWORD cchGot = static_cast<DWORD>(name.size());
    DWORD cbGot = static_cast<DWORD>(v.data.size());
    v.rc = RegEnumValueA(Get(), nIndex, name.data(), &cchGot, nullptr, &v.dwType, v.data.data(), &cbGot);
    if (v.rc != ERROR_SUCCESS) {
        // No partial data is handed out; rc tells the end of the list (ERROR_NO_MORE_ITEMS) from a
        // buffer too small (ERROR_MORE_DATA).
        v.data.clear();
        return v;
    }
    // Cuts the buffer to what arrived: 4 bytes read into 256 leave 4.
    v.data.resize(Fitted(cbGot, v.data.size()));
    v.strName.assign(name.data(), cchGot < name.size() ? cchGot : strnlen(name.data(), name.size()));
    return v;
}

}  // namespace nortw::win
