// The settings the user last chose in the dialog, kept per device under the
// source's own key in HKEY_CURRENT_USER and offered again at the next
// MSG_ENABLEDS.
#pragma once

#include <string>

#include "capabilities.h"

namespace norvela {

// The key below HKEY_CURRENT_USER that holds one subkey per device.
extern const char kRememberedKey[];

// False when nothing is kept for the device; values that are missing keep
// those of *pSettings. What is read is checked where it is applied.
bool LoadRemembered(const std::string& strDevice, Settings* pSettings);
void SaveRemembered(const std::string& strDevice, const Settings& s);

}  // namespace norvela
