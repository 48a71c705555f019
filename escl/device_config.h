// Which eSCL devices this user has: the registry list under the source's
// own key, one string value per device whose name is shown and whose data
// is the device's base URL:
//
//   HKEY_CURRENT_USER\SOFTWARE\Norvane\Vela Series\Scan\NorVela\Devices
//     "Office MFP" = "http://192.168.1.20:8080/eSCL"
//
// and NORVELA_DEVICE=URL in the environment, which names the device of one
// session (the demo's --device) ahead of the list.
#pragma once

#include <string>
#include <vector>

#include "source_keys.h"
#include "timings.h"

namespace escl {

// The source's keys, where this core keeps its part.
using norvela::kCertificatesKey;
using norvela::kDevicesKey;
using norvela::kSourceKey;

struct ConfiguredDevice {
    std::string strName;
    std::string strUrl;
};

// Fingerprints of self-signed certificates the user accepted, one string
// value per device ("host:port" = "AB:CD:..."), in kCertificatesKey.
std::string PinnedFingerprint(const std::string& strHostPort);
bool StorePin(const std::string& strHostPort, const std::string& strFingerprint);

// The timings, each replaceable by a DWORD value under the source's key
// (for a slow device or network): ConnectTimeoutMs, RequestTimeoutMs,
// StallTimeoutMs, RetryDelayMs (each 1 to 600000) and MaxRetries (0 to 1000).
Timings ConfiguredTimings();

// The devices in the order they are offered; the first is the default.
// Values that are not strings or longer than a URL may be are skipped.
std::vector<ConfiguredDevice> ConfiguredDevices();

// Whether a device gets the network dialog (Send to a multifunction device,
// no preview) instead of the local one: a DWORD value NetworkDialog, not 0,
// in the device's own key below the list (where its remembered settings
// are kept too, a backslash in its name written as a slash):
//   HKEY_CURRENT_USER\...\Devices\Office MFP
//     "NetworkDialog" = dword:1
// and NORVELA_DIALOG=network or local in the environment for one session,
// ahead of it. The local dialog otherwise.
bool WantsNetworkDialog(const std::string& strName);

}  // namespace escl
