// Where the source keeps what it stores, below HKEY_CURRENT_USER: its own
// key with the timings as DWORD values, Devices with the configured network
// devices as string values and one subkey per device (its remembered
// settings, whether it gets the network dialog), and Certificates with the
// fingerprints the user accepted.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

namespace nortw::win {
class RegistryKey;
}

namespace norvela {

#define NORVELA_SOURCE_KEY "SOFTWARE\\Norvane\\Vela Series\\Scan\\NorVela"
inline constexpr char kSourceKey[] = NORVELA_SOURCE_KEY;
inline constexpr char kDevicesKey[] = NORVELA_SOURCE_KEY "\\Devices";
inline constexpr char kCertificatesKey[] = NORVELA_SOURCE_KEY "\\Certificates";
#undef NORVELA_SOURCE_KEY

// A device's own key below kDevicesKey: its name as one key name (a
// backslash would make it a path, so it is written as a slash), "Scanner"
// for a device without one.
std::string DeviceKeyPath(const std::string& strDevice);

// A REG_DWORD value of exactly four bytes; none for a value of another type
// or size (a number written as text or as binary data is not taken).
std::optional<uint32_t> StoredDword(const nortw::win::RegistryKey& key, const char* pszName);

}  // namespace norvela
