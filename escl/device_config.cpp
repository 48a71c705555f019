#include "device_config.h"

#include <windows.h>

#include <stdlib.h>

#include "url.h"

namespace escl {

const char kSourceKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\NorVela";
const char kDevicesKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\NorVela\\Devices";
const char kCertificatesKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\NorVela\\Certificates";

namespace {

constexpr DWORD kMaxDevices = 64;

class Key {
public:
    ~Key() {
        if (m_h) RegCloseKey(m_h);
    }
    HKEY* put() { return &m_h; }
    HKEY get() const { return m_h; }

private:
    HKEY m_h = nullptr;
};

}  // namespace

std::string PinnedFingerprint(const std::string& strHostPort) {
    Key key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kCertificatesKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return std::string();
    char data[128];
    DWORD n = sizeof data - 1, type = 0;
    if (RegQueryValueExA(key.get(), strHostPort.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &n) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::string();
    data[n < sizeof data ? n : sizeof data - 1] = 0;
    return data;
}

bool StorePin(const std::string& strHostPort, const std::string& strFingerprint) {
    Key key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kCertificatesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    return RegSetValueExA(key.get(), strHostPort.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(strFingerprint.c_str()),
                          static_cast<DWORD>(strFingerprint.size() + 1)) == ERROR_SUCCESS;
}

Timings ConfiguredTimings() {
    Timings t;
    Key key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSourceKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return t;
    auto read = [&](const char* pszName, int nMin, int nMax, int* pValue) {
        DWORD v = 0, type = 0, n = sizeof v;
        if (RegQueryValueExA(key.get(), pszName, nullptr, &type, reinterpret_cast<BYTE*>(&v), &n) == ERROR_SUCCESS &&
            type == REG_DWORD && n == sizeof v && v >= static_cast<DWORD>(nMin) && v <= static_cast<DWORD>(nMax))
            *pValue = static_cast<int>(v);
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
        if (*env && strlen(env) <= kMaxUrlLength) out.push_back(ConfiguredDevice{env, env});
    }
    Key key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kDevicesKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return out;
    for (DWORD i = 0; i < kMaxDevices; ++i) {
        char name[256];
        DWORD nName = sizeof name;
        char data[kMaxUrlLength + 1];
        DWORD nData = sizeof data - 1;
        DWORD type = 0;
        const LONG rc = RegEnumValueA(key.get(), i, name, &nName, nullptr, &type, reinterpret_cast<BYTE*>(data), &nData);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS || type != REG_SZ) continue;
        data[nData < sizeof data ? nData : sizeof data - 1] = 0;
        if (!data[0]) continue;
        out.push_back(ConfiguredDevice{name[0] ? name : data, data});
    }
    return out;
}

}  // namespace escl
