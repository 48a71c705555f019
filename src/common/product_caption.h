// The captions of the network dialogs: a format with %1 for the maker and %2
// for the series, the maker followed and the series preceded by one blank
// (a name that is empty gets none).
#pragma once

#include <string>
#include <string_view>

namespace nortw {

inline constexpr wchar_t kMakerName[] = L"Norvane";
inline constexpr wchar_t kSeriesName[] = L"Vela Series";

// Replaces %1 and %2; any other text, other inserts included, stays as it is.
std::wstring FormatProductCaption(std::wstring_view format, std::wstring_view maker = kMakerName,
                                  std::wstring_view series = kSeriesName);

}  // namespace nortw
