// The character rules of preset names, shared by the preset list, the network
// dialog's user and profile names and the device search's address field.
//
// Allowed: ASCII letters and digits, space, hyphen-minus, full stop and every
// character above U+007F. Every other ASCII character is removed as soon as it
// is typed or pasted; the filter runs over the whole text at every change, so
// typing behind the placeholder "<Namen hier eingeben>" drops its brackets too.
#pragma once

#include <stddef.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nortw {

// The preset list's edit field takes at most this many UTF-16 units; the
// field itself refuses more (the filter never lengthens a text).
constexpr int kPresetNameMaxLength = 32;

// String 61663, shown in the preset list while no preset is in force.
constexpr char16_t kPresetNamePlaceholder[] = u"<Namen hier eingeben>";

constexpr bool IsAllowedNameChar(char16_t c) {
    return c > 0x7F || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u' ' || c == u'-' || c == u'.';
}

struct FilteredName {
    std::u16string text;  // the text without disallowed characters
    size_t caret = 0;     // where the next typed character belongs
    size_t removed = 0;   // 0: the edit field is to be left alone
};

// Filters the whole text of an edit field whose selection starts at caret.
// The caret moves back by the characters removed in front of it; characters
// removed behind it do not move it. A caret past the end counts as the end.
FilteredName FilterNameText(std::u16string_view text, size_t caret);

// The same rule without an edit field (the account name, for instance).
std::u16string RemoveDisallowedNameChars(std::u16string_view text);

// Drops white space (space, tab, line feed, vertical tab, form feed, carriage
// return) from both ends; what a name is saved and compared as.
std::string TrimName(std::string_view text);
std::u16string TrimName(std::u16string_view text);

// True when nothing is left after trimming: such a name is never saved.
bool IsBlankName(std::string_view text);
bool IsBlankName(std::u16string_view text);

// How list entries are matched against a name: without regard to case. The
// default folds ASCII letters only; the Win32 layer can pass the system's
// comparison so that umlauts match as the combo box matches them.
using NameEqualFn = std::function<bool(std::string_view, std::string_view)>;
bool EqualNamesAsciiNoCase(std::string_view a, std::string_view b);

// True when some entry equals name, case ignored.
bool ContainsName(const std::vector<std::string>& entries, std::string_view name,
                  const NameEqualFn& equal = EqualNamesAsciiNoCase);

// The preset name a scan hands to the data source: the list's text trimmed,
// or empty when that is no entry of the list (the placeholder is none).
std::string PresetNameForScan(std::string_view listText, const std::vector<std::string>& entries,
                              const NameEqualFn& equal = EqualNamesAsciiNoCase);

}  // namespace nortw
