/*
 * Builds the text of an exported preset and copies preset files so that their lines end in CR LF.
 * For an export, the values become pairs of key and decimal text, written under a cleaned section
 * header. Both copy functions run on the same line copier, which carries a held CR from one piece
 * to the next, so Finish has to follow the last Feed.
 */
#include "dialog_base/preset_text.h"

#include "dialog_base/name_filter.h"

#include <stdio.h>

namespace nortw {

namespace {

std::string FormatInt(int value) {
    // The longest 32-bit result, -2147483648, needs 11 characters and the NUL.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return text;
}

}  // namespace

std::array<PresetKeyValue, kPresetFileKeyCount> PresetFileEntries(const PresetFileValues& v) {
    return {{
        {"ContentType", FormatInt(v.contentType)},
        {"Resolution", FormatInt(v.resolution)},
        {"ColorDepth", FormatInt(v.colorDepth)},
        {"PaperSize", FormatInt(v.paperSize)},
        {"Orientation", FormatInt(v.orientation)},
        {"Brightness", FormatInt(v.brightness)},
        {"Contrast", FormatInt(v.contrast)},
        {"Duplex", FormatInt(v.duplex)},
        {"ScanSource", FormatInt(v.scanSource)},
    }};
}

std::string PresetSectionName(std::string_view name) {
    std::string kept;
    kept.reserve(name.size());
    for (char c : name)
        if (c != ']' && c != '\r' && c != '\n') kept += c;
    // Trimming comes last, so a blank uncovered by a dropped character goes too: "Photo ]" ends as
    // "Photo".
    return TrimName(kept);
}

std::string PresetFileText(std::string_view name, const PresetFileValues& values) {
    std::string text = "[";
    text += PresetSectionName(name);
    text += "]\r\n";
    for (const PresetKeyValue& entry : PresetFileEntries(values)) {
        text += entry.key;
        text += '=';
        text += entry.value;
        text += "\r\n";
    }
    return text;
}

void PresetLineCopier::Feed(std::string_view piece, std::string& out) {
    for (char c : piece) {
        // This byte settles the held CR: a line feed completes the pair, anything else turns the
        // CR into text. A second CR is then held itself, so CR CR LF gives a CR followed by one CR
        // LF.
        if (m_bHeldCr) {
            m_bHeldCr = false;
            if (c == '\n') {
                out += "\r\n";
                continue;
            }
            out += '\r';
        }
        if (c == '\r')
            m_bHeldCr = true;
        else if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
}

void PresetLineCopier::Finish(std::string& out) {
    if (m_bHeldCr) out += '\r';
    m_bHeldCr = false;
    out += "\r\n";
}

std::string CopyPresetLines(std::string_view source) {
    std::string out;
    // Leaves room for one added CR per 16 bytes and the final line end; shorter lines just make
    // the string grow.
    out.reserve(source.size() + source.size() / 16 + 2);
    PresetLineCopier copier;
    copier.Feed(source, out);
    copier.Finish(out);
    return out;
}

void CopyPresetLines(const PresetReadFn& read, const PresetWriteFn& write) {
    constexpr size_t kReadSize = 4096;
    // A line longer than this goes out in pieces, so memory stays bounded.
    constexpr size_t kLongLine = 64 * 1024;
    char buffer[kReadSize];
    PresetLineCopier copier;
    std::string pending;
    for (;;) {
        size_t n = read(buffer, kReadSize);
        if (n == 0) break;
        // Keeps the view inside the buffer when the callback reports more than its capacity.
        if (n > kReadSize) n = kReadSize;
        const std::string_view piece(buffer, n);
        size_t start = 0;
        while (start < n) {
            const size_t lf = piece.find('\n', start);
            const size_t end = lf == std::string_view::npos ? n : lf + 1;
            copier.Feed(piece.substr(start, end - start), pending);
            if (lf != std::string_view::npos) {
                write(pending);
                pending.clear();
            }
            start = end;
        }
        // Checked once per read; a CR still held stays in the copier, so this cut cannot split a
        // pair.
        if (pending.size() >= kLongLine) {
            write(pending);
            pending.clear();
        }
    }
    copier.Finish(pending);
    write(pending);
}

}  // namespace nortw
