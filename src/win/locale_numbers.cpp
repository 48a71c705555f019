#include "win/locale_numbers.h"

#include <windows.h>

#include "common/decimal_text.h"

namespace nortw::win {

std::wstring UserDecimalSeparator() {
    wchar_t sz[8] = {};  // at most three characters and the terminator
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sz, 8);
    if (n <= 1) return L".";
    return std::wstring(sz);
}

std::wstring WithUserDecimalSeparator(const std::wstring& strText) {
    return WithDecimalSeparator(std::wstring_view(strText), UserDecimalSeparator());
}

}  // namespace nortw::win
