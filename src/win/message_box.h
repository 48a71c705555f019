// The one way the module shows a message box: texts from the string table,
// buttons and icon given apart so every call states both.
#pragma once

#include <windows.h>

#include <string>

namespace nortw::win {

// Returns the button pressed (IDOK, IDYES, ...), 0 when the box could not be
// shown. uButtons is one of MB_OK, MB_YESNO, ...; uIcon one of
// MB_ICONEXCLAMATION, MB_ICONQUESTION, ... or 0.
int ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT uButtons = MB_OK,
                   UINT uIcon = MB_ICONEXCLAMATION);
// For a text formatted by the caller (ANSI code page or UTF-16).
int ShowMessageBox(HWND hOwner, const std::string& strText, UINT nCaptionId, UINT uButtons = MB_OK,
                   UINT uIcon = MB_ICONEXCLAMATION);
int ShowMessageBox(HWND hOwner, const std::wstring& strText, UINT nCaptionId, UINT uButtons = MB_OK,
                   UINT uIcon = MB_ICONEXCLAMATION);
// With a caption formatted by the caller as well.
int ShowMessageBox(HWND hOwner, const std::wstring& strText, const std::wstring& strCaption, UINT uButtons,
                   UINT uIcon);

}  // namespace nortw::win
