// Reading a preset key's values through the fixed buffers the stored data
// was written for: 260 characters for names, 4 bytes for data.
#pragma once

#include <string>
#include <vector>

#include "dialog_base/preset_rules.h"
#include "win/registry_key.h"

namespace nortw {

// The values of a preset key in enumeration order, for the value count the key
// reported. The first value whose name or data does not fit its buffer is
// returned with bFits false and ends the list; so does any other failure.
std::vector<PresetValueRead> ReadPresetValues(const win::RegistryKey& key);

// The registry's limit for a key name, in characters.
constexpr size_t kPresetKeyNameLimit = 255;
// True when the name (ANSI code page) fits that limit. Wine takes a
// character or two more than Windows; the limit is the same on both.
bool FitsPresetKeyName(const std::string& strName);

}  // namespace nortw
