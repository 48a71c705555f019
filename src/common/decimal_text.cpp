/*
 * Swaps decimal marks by character search, without parsing numbers or asking a locale.
 */
#include "common/decimal_text.h"

namespace nortw {

std::string WithDecimalSeparator(std::string strFixed, std::string_view strSeparator) {
    if (strSeparator.empty() || strSeparator == ".") return strFixed;
    // Only the first point is replaced: "8.50" with "," gives "8,50".
    const size_t nPoint = strFixed.find('.');
    if (nPoint != std::string::npos) strFixed.replace(nPoint, 1, strSeparator);
    return strFixed;
}

std::wstring WithDecimalSeparator(std::wstring_view strText, std::wstring_view strSeparator) {
    auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    std::wstring out;
    out.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        const wchar_t c = strText[i];
        // Neighbours are read from the input, so "8,5, A4" changes only its first comma; the index
        // tests keep both reads inside the text.
        if (c == L',' && !strSeparator.empty() && i > 0 && i + 1 < strText.size() && isDigit(strText[i - 1]) &&
            isDigit(strText[i + 1]))
            out.append(strSeparator);
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace nortw
