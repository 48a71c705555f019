/*
 * Filters, trims and compares names. The filter copies permitted characters in one pass and counts
 * the rest, while the trimmer narrows a view and leaves copying to its caller. The blank test and
 * the scan lookup both rest on that trimming, and nothing is kept between calls.
 */
#include "dialog_base/name_filter.h"

namespace nortw {

namespace {

template <class Char>
constexpr bool IsTrimmedSpace(Char c) {
    // Literal comparisons need no locale and work for both character widths; bytes above 0x7F,
    // negative where char is signed, simply match nothing.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class Char>
std::basic_string_view<Char> TrimView(std::basic_string_view<Char> text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsTrimmedSpace(text[begin])) ++begin;
    while (end > begin && IsTrimmedSpace(text[end - 1])) --end;
    // For all-blank text begin has reached end, so the view is empty.
    return text.substr(begin, end - begin);
}

char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

FilteredName FilterNameText(std::u16string_view text, size_t caret) {
    if (caret > text.size()) caret = text.size();
    FilteredName result;
    result.text.reserve(text.size());
    size_t removedBeforeCaret = 0;
    // For "a<b>" with caret 3, both brackets count as removed but only the one at index 1 lies
    // before the caret: the result is "ab" with caret 2.
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsAllowedNameChar(text[i])) {
            result.text.push_back(text[i]);
        } else {
            ++result.removed;
            if (i < caret) ++removedBeforeCaret;
        }
    }
    result.caret = caret - removedBeforeCaret;
    return result;
}

std::u16string RemoveDisallowedNameChars(std::u16string_view text) {
    return FilterNameText(text, 0).text;
}

std::string TrimName(std::string_view text) {
    return std::string(TrimView(text));
}
std::u16string TrimName(std::u16string_view text) {
    return std::u16string(TrimView(text));
}

bool IsBlankName(std::string_view text) {
    return TrimView(text).empty();
}
bool IsBlankName(std::u16string_view text) {
    return TrimView(text).empty();
}

bool EqualNamesAsciiNoCase(std::string_view a, std::string_view b) {
    // Equal sizes keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

bool ContainsName(const std::vector<std::string>& entries, std::string_view name, const NameEqualFn& equal) {
    for (const std::string& entry : entries)
        if (equal(entry, name)) return true;
    return false;
}

std::string PresetNameForScan(std::string_view listText, const std::vector<std::string>& entries,
                              const NameEqualFn& equal) {
    std::string name = TrimName(listText);
    // Entries are compared as stored; only the list text has been trimmed.
    if (!name.empty() && !ContainsName(entries, name, equal)) name.clear();
    return name;
}

}  // namespace nortw
