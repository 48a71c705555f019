#include "win/registry_key.h"

#include <string.h>

namespace nortw::win {

namespace {

// RegQueryValueEx and RegEnum* may report the whole size on success; only
// what the buffer holds counts.
size_t Fitted(DWORD nGot, size_t nBuffer) {
    return nGot < nBuffer ? nGot : nBuffer;
}

}  // namespace

LONG RegistryKey::Open(HKEY hParent, const std::string& strPath, REGSAM access) {
    Close();
    if (strPath.empty()) return ERROR_INVALID_PARAMETER;
    return RegOpenKeyExA(hParent, strPath.c_str(), 0, access, m_key.put());
}

LONG RegistryKey::Create(HKEY hParent, const std::string& strPath, REGSAM access, DWORD* pdwDisposition) {
    Close();
    if (strPath.empty()) return ERROR_INVALID_PARAMETER;
    return RegCreateKeyExA(hParent, strPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                           m_key.put(), pdwDisposition);
}

bool RegistryKey::CreatePath(HKEY hParent, const std::string& strPath) {
    if (strPath.empty()) return false;
    const size_t nSlash = strPath.find('\\');
    RegistryKey key;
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
        DWORD cchName = static_cast<DWORD>(name.size());
        if (RegEnumKeyExA(Get(), i, name.data(), &cchName, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name.data(), cchName < name.size() ? cchName : strnlen(name.data(), name.size()));
    }
    return names;
}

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
        v.data.clear();
        return v;
    }
    v.data.resize(Fitted(cbGot, v.data.size()));
    v.strName.assign(name.data(), cchGot < name.size() ? cchGot : strnlen(name.data(), name.size()));
    return v;
}

}  // namespace nortw::win
