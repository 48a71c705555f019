// Texts with %1, %2, ... inserts, formatted by the system's message
// formatter as the string table's patterns expect.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace nortw::win {

// The pattern with its inserts replaced; nothing when the formatter fails
// (an empty pattern, for one). Inserts the pattern names beyond those given
// are empty rather than read past the list.
std::optional<std::wstring> FormatInserts(const std::wstring& strPattern, const std::vector<std::wstring>& inserts);

}  // namespace nortw::win
