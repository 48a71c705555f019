// The help pop-up: a help text shown in a small window at a screen point.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The font every help text is shown in.
extern const char g_szHelpPopupFont[];

// Shows strText (empty shows an empty pop-up) at ptScreen through the HTML
// Help text pop-up, with the system's colours and margins. hCaller is the
// window the pop-up belongs to: the control for its context menu, the dialog
// for a help request. Where HTML Help is missing or shows nothing, the
// module's own pop-up window stands in for it; that window closes at the
// next click or key press.
void ShowHelpPopup(const std::wstring& strText, POINT ptScreen, HWND hCaller);
// The same for a text in the ANSI code page (null shows an empty pop-up).
void ShowHelpPopup(const char* pszText, POINT ptScreen, HWND hCaller);

namespace nortw {

// Window class of the module's own pop-up; its window text is the help text.
extern const char kHelpPopupClass[];
// The module's own pop-up while one is open, else null.
HWND OpenHelpPopup();
// Closes it if open.
void CloseHelpPopup();

// The HTML Help library as the machine registers it (HKLM\SOFTWARE\Classes,
// never the user's classes), expanded; empty when it is not registered.
std::string RegisteredHtmlHelpPath();
// The full paths the help pop-up loads the library from, in order.
std::vector<std::string> HtmlHelpLibraries();

}  // namespace nortw
