/*
 * Expands a caption format in one left-to-right pass, so a %1 or %2 inside an inserted name is
 * copied as text and not expanded again.
 */
#include "common/product_caption.h"

namespace nortw {

std::wstring FormatProductCaption(std::wstring_view format, std::wstring_view maker, std::wstring_view series) {
    std::wstring strMaker(maker), strSeries(series);
    if (!strMaker.empty()) strMaker += L' ';
    if (!strSeries.empty()) strSeries.insert(strSeries.begin(), L' ');
    std::wstring out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && (format[i + 1] == L'1' || format[i + 1] == L'2')) {
            out += format[i + 1] == L'1' ? strMaker : strSeries;
            // Skips the digit too, so "%12" gives the maker and then "2".
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace nortw
