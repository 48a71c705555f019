/*
 * Reads a user's eSCL settings from HKEY_CURRENT_USER, with two environment variables that go
 * ahead of the registry for the device and the dialog. Each call opens its key anew and keeps
 * nothing, so a registry change counts from the next call. A missing key or unusable value gives
 * an empty result, the default timings or the local dialog, not an error. What StorePin writes
 * under a host and port, PinnedFingerprint finds when that device is next read.
 */
#include "device_config.h"

#include <windows.h>

#include <stdlib.h>

#include "url.h"
#include "win/registry_key.h"

namespace escl {

namespace {

using nortw::win::RegistryKey;

// Bounds the indexes tried, not the devices returned: a skipped value uses up one too.
constexpr DWORD kMaxDevices = 64;

}  // namespace

std::string PinnedFingerprint(const std::string& strHostPort) {
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kCertificatesKey) != ERROR_SUCCESS) return std::string();
    char data[128];
    // One byte is held back for the terminator set below, as a REG_SZ may be stored without one:
    // at most 127 bytes are read, and the zero then lands in data[127].
    DWORD n = sizeof data - 1, type = 0;
    if (RegQueryValueExA(key.Get(), strHostPort.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &n) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::string();
    data[n < sizeof data ? n : sizeof data - 1] = 0;
    return data;
}

bool StorePin(const std::string& strHostPort, const std::string& strFingerprint) {
    RegistryKey key;
    if (key.Create(HKEY_CURRENT_USER, kCertificatesKey, KEY_SET_VALUE) != ERROR_SUCCESS) return false;
    return RegSetValueExA(key.Get(), strHostPort.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(strFingerprint.c_str()),
                          static_cast<DWORD>(strFingerprint.size() + 1)) == ERROR_SUCCESS;
}

Timings ConfiguredTimings() {
    Timings t;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kSourceKey) != ERROR_SUCCESS) return t;
    auto read = [&](const char* pszName, int nMin, int nMax, int* pValue) {
        const std::optional<uint32_t> v = norvela::StoredDword(key, pszName);
        // Compared unsigned, before the cast, so 0xFFFFFFFF cannot pass as -1. A value out of
        // range is ignored, not clamped: 700000 ms keeps the default.
        if (v && *v >= static_cast<uint32_t>(nMin) && *v <= static_cast<uint32_t>(nMax)) *pValue = static_cast<int>(*v);
    };
    read("ConnectTimeoutMs", 1, 600000, &t.nConnectMs);
    read("RequestTimeoutMs", 1, 600000, &t.nRequestMs);
    read("StallTimeoutMs", 1, 600000, &t.nStallMs);
    read("RetryDelayMs", 1, 600000, &t.nRetryDelayMs);
    read("MaxRetries", 0, 1000, &t.nMaxRetries);
    return t;
}

std::vector<ConfiguredDevice> ConfiguredDevices() {
    std::vector<ConfiguredDevice> out;
    if (const char* env = getenv("NORVELA_DEVICE")) {
        // The URL doubles as the name, which ReadDevice replaces with the reported model.
        if (*env && strlen(env) <= kMaxUrlLength) out.push_back(ConfiguredDevice{env, env});
    }
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, kDevicesKey) != ERROR_SUCCESS) return out;
    for (DWORD i = 0; i < kMaxDevices; ++i) {
        char name[256];
        DWORD nName = sizeof name;
        // The longest address with its terminator fits; a longer value is
        // refused (ERROR_MORE_DATA), never cut. The byte beyond terminates
        // a value stored without its terminator.
        char data[kMaxUrlLength + 2];
        DWORD nData = sizeof data - 1;
        DWORD type = 0;
        const LONG rc = RegEnumValueA(key.Get(), i, name, &nName, nullptr, &type, reinterpret_cast<BYTE*>(data), &nData);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        // One unusable value must not hide those after it.
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        data[nData < sizeof data ? nData : sizeof data - 1] = 0;
        if (!data[0]) continue;
        // The key's default value has an empty name, so its URL stands in.
        out.push_back(ConfiguredDevice{name[0] ? name : data, data});
    }
    return out;
}


bool WantsNetworkDialog(const std::string& strName) {
    char env[16] = "";
    const DWORD n = GetEnvironmentVariableA("NORVELA_DIALOG", env, sizeof env);
    // 0 means unset or empty, and a text too long returns the size it needs; both leave the choice
    // to the registry, as does any other word.
    if (n > 0 && n < sizeof env) {
        if (lstrcmpiA(env, "network") == 0) return true;
        if (lstrcmpiA(env, "local") == 0) return false;
    }
    // The device's own key, where its remembered settings are kept too.
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, norvela::DeviceKeyPath(strName)) != ERROR_SUCCESS) return false;
    const std::optional<uint32_t> v = norvela::StoredDword(key, "NetworkDialog");
    return v && *v != 0;
}

}  // namespace escl
