// The settings the user last chose in the dialog, kept in the device's own
// key (source_keys.h) and offered again at the next MSG_ENABLEDS.
#pragma once

#include <string>

#include "capabilities.h"

namespace norvela {

// False when nothing is kept for the device; values that are missing keep
// those of *pSettings. What is read is checked where it is applied.
bool LoadRemembered(const std::string& strDevice, Settings* pSettings);
void SaveRemembered(const std::string& strDevice, const Settings& s);

}  // namespace norvela
