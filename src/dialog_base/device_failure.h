// What the user is told when a chosen device cannot be opened, in the local
// dialog's scanner list and in the device search alike.
#pragma once

#include <windows.h>

#include <string>

namespace nortw {

// A message box: text 61497 with the device's name (ANSI, as the scan core
// names it) in place of %1, caption 61496, exclamation icon.
void ReportDeviceOffline(HWND hOwner, const std::string& strDeviceName);

}  // namespace nortw
