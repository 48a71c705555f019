// Numbers shown to the user take the user's decimal separator (a comma under
// German, a point under English), whatever the C locale says.
#pragma once

#include <string>
#include <string_view>

namespace nortw {

// A number in fixed notation with the decimal point replaced by strSeparator
// (UTF-8); an empty separator keeps the point.
std::string WithDecimalSeparator(std::string strFixed, std::string_view strSeparator);

// A text whose numbers are written with a decimal comma ("8,5 x 11 Zoll"):
// every comma between two digits becomes strSeparator; an empty separator
// keeps the comma. Other commas stay.
std::wstring WithDecimalSeparator(std::wstring_view strText, std::wstring_view strSeparator);

}  // namespace nortw
