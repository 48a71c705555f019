#include "dialog_base/preset_registry.h"

#include <string.h>

#include "win/handles.h"

namespace nortw::win {

namespace {

HKEY RootOf(BOOL bCurrentUser) {
    return bCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

}  // namespace

bool CreateKeyPath(HKEY hParent, const std::string& strPath) {
    if (strPath.empty()) return false;
    const size_t nSlash = strPath.find('\\');
    const std::string strFirst = strPath.substr(0, nSlash);
    const std::string strRest = nSlash == std::string::npos ? std::string() : strPath.substr(nSlash + 1);
    RegKey key;
    if (RegCreateKeyExA(hParent, strFirst.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    // Deeper failures surface when the caller opens the whole path.
    if (!strRest.empty()) CreateKeyPath(key.get(), strRest);
    return true;
}

LONG DeleteRegKey(BOOL bCurrentUser, const std::string& strKeyPath, const std::string& strSubkey) {
    RegKey key;
    const LONG rc = RegOpenKeyExA(RootOf(bCurrentUser), strKeyPath.c_str(), 0, KEY_ALL_ACCESS, key.put());
    if (rc != ERROR_SUCCESS) return rc;
    if (strSubkey.empty()) return ERROR_INVALID_PARAMETER;
    return RegDeleteKeyA(key.get(), strSubkey.c_str());
}

LONG DeleteRegValue(BOOL bCurrentUser, const std::string& strKeyPath, const std::string& strValue) {
    RegKey key;
    const LONG rc = RegOpenKeyExA(RootOf(bCurrentUser), strKeyPath.c_str(), 0, KEY_ALL_ACCESS, key.put());
    if (rc != ERROR_SUCCESS) return rc;
    return RegDeleteValueA(key.get(), strValue.c_str());
}

std::vector<std::string> EnumSubkeyNames(HKEY hKey) {
    std::vector<std::string> names;
    DWORD nSubkeys = 0;
    if (RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &nSubkeys, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        names.reserve(nSubkeys);
    char szName[nortw::kPresetNameBuffer];
    for (DWORD i = 0;; ++i) {
        DWORD cchName = sizeof szName;
        if (RegEnumKeyExA(hKey, i, szName, &cchName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(szName, cchName < sizeof szName ? cchName : strnlen(szName, sizeof szName));
    }
    return names;
}

std::vector<nortw::PresetValueRead> ReadPresetValues(HKEY hKey) {
    std::vector<nortw::PresetValueRead> values;
    DWORD nValues = 0;
    if (RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nValues, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0; i < nValues; ++i) {
        char szName[nortw::kPresetNameBuffer];
        unsigned char data[nortw::kPresetValueBytes] = {};
        DWORD cchName = sizeof szName;
        DWORD cbData = sizeof data;
        DWORD dwType = 0;
        const LONG rc = RegEnumValueA(hKey, i, szName, &cchName, nullptr, &dwType, data, &cbData);
        if (rc == ERROR_MORE_DATA) {
            values.push_back({std::string(), false, 0});
            break;
        }
        if (rc != ERROR_SUCCESS) break;
        if (cbData > sizeof data) cbData = sizeof data;
        const size_t nNameLength = cchName < sizeof szName ? cchName : strnlen(szName, sizeof szName);
        values.push_back({std::string(szName, nNameLength), true, nortw::PresetValueData(data, cbData)});
    }
    return values;
}

std::optional<uint32_t> ReadSmallValue(HKEY hKey, const char* pszName) {
    unsigned char data[nortw::kPresetValueBytes] = {};
    DWORD cbData = sizeof data;
    if (RegQueryValueExA(hKey, pszName, nullptr, nullptr, data, &cbData) != ERROR_SUCCESS)
        return std::nullopt;
    if (cbData > sizeof data) return std::nullopt;
    return nortw::PresetValueData(data, cbData);
}

std::optional<std::string> ReadStringValue(HKEY hKey, const char* pszName) {
    char szText[nortw::kPresetNameBuffer];
    DWORD cbData = sizeof szText;
    if (RegQueryValueExA(hKey, pszName, nullptr, nullptr, reinterpret_cast<BYTE*>(szText), &cbData) !=
        ERROR_SUCCESS)
        return std::nullopt;
    if (cbData > sizeof szText) return std::nullopt;
    return std::string(szText, strnlen(szText, cbData));
}

}  // namespace nortw::win
