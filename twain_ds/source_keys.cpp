#include "source_keys.h"

#include <windows.h>

#include "win/registry_key.h"

namespace norvela {

std::string DeviceKeyPath(const std::string& strDevice) {
    std::string name = strDevice.empty() ? "Scanner" : strDevice;
    for (char& c : name)
        if (c == '\\') c = '/';
    return std::string(kDevicesKey) + "\\" + name;
}

std::optional<uint32_t> StoredDword(const nortw::win::RegistryKey& key, const char* pszName) {
    DWORD type = 0, v = 0, size = sizeof v;
    if (RegQueryValueExA(key.Get(), pszName, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof v)
        return std::nullopt;
    return v;
}

}  // namespace norvela
