// Text of preset files: the keys of an exported preset, and the line-by-line
// copy that installs a preset file as "UserPresets.ini".
#pragma once

#include <stddef.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace nortw {

// What a list without a selected entry exports (the registry save writes 0).
constexpr int kNoSelectionValue = -1;

// The values of one exported preset, as the dialog's controls hold them.
struct PresetFileValues {
    int contentType = 0;  // 0 in a dialog without a content type list
    int resolution = kNoSelectionValue;
    int colorDepth = kNoSelectionValue;
    int paperSize = kNoSelectionValue;
    int orientation = 0;  // 0 in a dialog without an orientation list
    int brightness = 5;
    int contrast = 0;
    int duplex = 0;
    int scanSource = 0;  // 0 in a dialog without a scan source list
};

// A list's value for the file: 0 when the dialog has no such list, -1 when it
// has one without a selected entry, otherwise the selected entry's value.
constexpr int PresetListValue(bool listExists, bool hasSelection, int entryValue) {
    return !listExists ? 0 : (hasSelection ? entryValue : kNoSelectionValue);
}

// Duplex for the file: 1 only when the check box exists, is enabled and is checked.
constexpr int PresetDuplexValue(bool exists, bool enabled, bool checked) {
    return exists && enabled && checked ? 1 : 0;
}

struct PresetKeyValue {
    const char* key;
    std::string value;  // formatted with "%d"
};

constexpr size_t kPresetFileKeyCount = 9;

// The keys in the order they are written: ContentType, Resolution,
// ColorDepth, PaperSize, Orientation, Brightness, Contrast, Duplex, ScanSource.
std::array<PresetKeyValue, kPresetFileKeyCount> PresetFileEntries(const PresetFileValues& values);

// The section name for a preset's name: without ']', CR and LF, which would
// end the header early or break the file into other lines (a name read from
// the registry never passed the typing filter), then trimmed as the profile
// functions trim a section name.
std::string PresetSectionName(std::string_view name);

// The whole file as profile writes into a new, empty file leave it: the
// section header "[name]" (the name as PresetSectionName gives it) and one
// "key=value" line per key, CR LF ended.
std::string PresetFileText(std::string_view name, const PresetFileValues& values);

// Installing a preset file copies it line by line: a line is everything up to
// the next line feed (a CR LF pair counts as one line feed; a lone CR is kept
// as text) and is written followed by CR LF. Lines may have any length. When
// the source ends with a line end, its last "line" is empty, so the copy ends
// with one empty line more than the source; an empty source gives one empty
// line.
class PresetLineCopier {
public:
    // Converts the next piece of the source, appending what is ready to out.
    // A CR at the end of a piece is held until the next byte shows whether it
    // begins a CR LF pair.
    void Feed(std::string_view piece, std::string& out);
    // The source has ended: appends the held CR, if any, and the last line end.
    void Finish(std::string& out);

private:
    bool m_bHeldCr = false;
};

std::string CopyPresetLines(std::string_view source);

// Reads into buffer up to capacity bytes; 0 at the end of the source or on a
// read error (the copy then ends as at the end of the source).
using PresetReadFn = std::function<size_t(char* buffer, size_t capacity)>;
// Writes text; called after every line end, so the caller can flush there, and
// in between for a line longer than the internal buffer. Write errors are the
// caller's to ignore: they do not stop the copy.
using PresetWriteFn = std::function<void(std::string_view text)>;

void CopyPresetLines(const PresetReadFn& read, const PresetWriteFn& write);

}  // namespace nortw
