// Texts of the module's string table and the conversions between the ANSI
// code page and UTF-16 that the layer needs.
#pragma once

#include <windows.h>

#include <string>

namespace nortw::win {

// The string resource nId of the module, empty when it does not exist.
// LoadText gives it in the ANSI code page (the module's own texts), LoadTextW
// as stored.
std::string LoadText(UINT nId);
std::wstring LoadTextW(UINT nId);

// ANSI code page <-> UTF-16; characters the code page lacks become '?'.
std::wstring Widen(const std::string& str);
std::string Narrow(const std::wstring& str);

}  // namespace nortw::win
