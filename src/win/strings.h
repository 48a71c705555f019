// Texts of the module's string table and the conversions the layer needs.
// The module's own texts reach windows as UTF-16 (LoadTextW); the ANSI code
// page is only for what crosses the boundary as ANSI by contract (device,
// preset and profile names), widened where it is shown.
#pragma once

#include <windows.h>

#include <string>

namespace nortw::win {

// The string resource nId of the module, empty when it does not exist.
// LoadTextW gives it as stored: the one to show. LoadText narrows it to the
// ANSI code page, which loses every character the code page lacks: only for
// a text compared with or stored beside ANSI names. LoadTextUtf8 is for plain
// logic that composes texts (shown again through FromUtf8).
std::wstring LoadTextW(UINT nId);
std::string LoadText(UINT nId);
std::string LoadTextUtf8(UINT nId);

// ANSI code page <-> UTF-16; characters the code page lacks become '?'.
std::wstring Widen(const std::string& str);
std::string Narrow(const std::wstring& str);
// True when the text comes back unchanged from the ANSI code page: Narrow
// turns what the code page lacks into "?" or a look-alike.
bool FitsAnsiCodePage(const std::wstring& str);
// Bytes of code page 1252 (texts built into the plain logic) to UTF-16.
std::wstring FromCodePage1252(const std::string& str);
// UTF-8 <-> UTF-16; invalid sequences become U+FFFD.
std::wstring FromUtf8(const std::string& str);
std::string ToUtf8(const std::wstring& str);

}  // namespace nortw::win
