// Registry access of the preset store: creating a path of keys, deleting a
// key or a value, listing subkeys and reading a preset key's values through
// the fixed buffers (260 characters for names, 4 bytes for data).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog_base/preset_rules.h"

namespace nortw::win {

// Creates (or opens) each key of a backslash-separated path below hParent.
// False for an empty path or when the first key cannot be created; a failure
// deeper down shows when the caller opens the whole path.
bool CreateKeyPath(HKEY hParent, const std::string& strPath);

// bCurrentUser nonzero picks HKEY_CURRENT_USER, zero HKEY_LOCAL_MACHINE. Both
// open strKeyPath with full access and return that open's error, otherwise
// the deletion's result. An empty subkey name is refused (it would name the
// opened key itself).
LONG DeleteRegKey(BOOL bCurrentUser, const std::string& strKeyPath, const std::string& strSubkey);
LONG DeleteRegValue(BOOL bCurrentUser, const std::string& strKeyPath, const std::string& strValue);

// The names of a key's subkeys in the order the registry enumerates them,
// until the enumeration fails (a name longer than the buffer ends it too).
std::vector<std::string> EnumSubkeyNames(HKEY hKey);

// The values of a preset key in enumeration order, for the value count the key
// reported. The first value whose name or data does not fit its buffer is
// returned with bFits false and ends the list; so does any other failure.
std::vector<nortw::PresetValueRead> ReadPresetValues(HKEY hKey);

// One value of at most 4 bytes as a 32-bit integer; none when it is missing
// or longer.
std::optional<uint32_t> ReadSmallValue(HKEY hKey, const char* pszName);

// A string value read into a buffer of 260 bytes; none when it is missing or
// does not fit. The text ends at its first NUL or at the data's end.
std::optional<std::string> ReadStringValue(HKEY hKey, const char* pszName);

}  // namespace nortw::win
