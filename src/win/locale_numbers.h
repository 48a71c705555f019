// The user's number format, as the system's locale settings give it.
#pragma once

#include <string>

namespace nortw::win {

// LOCALE_SDECIMAL of the user's default locale ("," under German); "." when
// the system gives none.
std::wstring UserDecimalSeparator();

// A text of our own whose numbers carry a decimal comma ("8,5 x 11 Zoll"),
// with the user's separator instead.
std::wstring WithUserDecimalSeparator(const std::wstring& strText);

}  // namespace nortw::win
