/*
 * Checks how a preset is written as an INI-style section and how preset text is copied line by
 * line. PresetFileValues goes through PresetFileEntries, which fixes the key order, and
 * PresetFileText, which adds the cleaned header and the line ends. CopyPresetLines exists in two
 * forms, one taking the whole string and one taking a reader and a writer. CopyStreamed drives the
 * second from memory, so both can be held to the same expected text.
 */
#include "dialog_base/preset_text.h"

#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nortw {
namespace {

TEST(PresetFileTest, NineKeysInFileOrder) {
    PresetFileValues v;
    v.contentType = 2;
    v.resolution = 300;
    v.colorDepth = 24;
    v.paperSize = 4;
    v.orientation = 1;
    v.brightness = 7;
    v.contrast = 3;
    v.duplex = 1;
    v.scanSource = 0;
    const auto entries = PresetFileEntries(v);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ContentType", "2"}, {"Resolution", "300"}, {"ColorDepth", "24"},
        {"PaperSize", "4"},   {"Orientation", "1"},  {"Brightness", "7"},
        {"Contrast", "3"},    {"Duplex", "1"},       {"ScanSource", "0"}};
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].first) << i;
        EXPECT_EQ(entries[i].value, expected[i].second) << i;
    }
}

// The local dialog: no content type or orientation list, a paper list without
// a selection, the duplex box checked but disabled.
TEST(PresetFileTest, LocalDialogWithoutPaperSelection) {
    // The numbers passed with a false flag must not reach the file: 7 and 1 for the absent lists
    // become 0, and 4 for the unselected paper list becomes -1. The checked duplex box gives 0
    // because it is disabled.
    PresetFileValues v;
    v.contentType = PresetListValue(false, false, 7);
    v.resolution = PresetListValue(true, true, 150);
    v.colorDepth = PresetListValue(true, true, 8);
    v.paperSize = PresetListValue(true, false, 4);
    v.orientation = PresetListValue(false, true, 1);
    v.brightness = 5;
    v.contrast = 0;
    v.duplex = PresetDuplexValue(true, false, true);
    v.scanSource = PresetListValue(true, true, 1);
    EXPECT_EQ(PresetFileText("Meine Vorlage", v),
              "[Meine Vorlage]\r\n"
              "ContentType=0\r\nResolution=150\r\nColorDepth=8\r\nPaperSize=-1\r\nOrientation=0\r\n"
              "Brightness=5\r\nContrast=0\r\nDuplex=0\r\nScanSource=1\r\n");
}

// A name from the registry never passed the typing filter: nothing in it may
// end the header early or start a line of its own.
TEST(PresetFileTest, SectionNameLosesBracketsAndLineBreaks) {
    // Closing brackets, CR and LF are removed, while an opening bracket stays. Blanks at the ends
    // are trimmed after that: " a ]\n" first becomes " a " and then "a", whereas trimming first
    // could leave a blank at the end.
    const struct {
        const char* name;
        const char* section;
    } kCases[] = {
        {"Meine Vorlage", "Meine Vorlage"},
        {"a]b", "ab"},
        {"a\r\nContrast=9", "aContrast=9"},
        {"x\ny", "xy"},
        {"lone\rCR", "loneCR"},
        {"[x]", "[x"},
        {"]]]", ""},
        {" a ]\n", "a"},
        {"\xE4\xF6\xFC", "\xE4\xF6\xFC"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PresetSectionName(c.name), c.section);
        const std::string text = PresetFileText(c.name, PresetFileValues());
        EXPECT_EQ(text.substr(0, text.find("\r\n")), std::string("[") + c.section + "]");
        // Exactly the header and the nine key lines.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
        // The same count as for LF shows that no CR from the name is left over. The single closing
        // bracket is the header's own.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 10);
        EXPECT_EQ(std::count(text.begin(), text.end(), ']'), 1);
    }
}

TEST(PresetFileTest, ValuesFormatAsSignedDecimal) {
    PresetFileValues v;
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be spelled as one negated literal.
    v.resolution = -2147483647 - 1;
    v.colorDepth = 2147483647;
    const auto entries = PresetFileEntries(v);
    EXPECT_EQ(entries[1].value, "-2147483648");
    EXPECT_EQ(entries[2].value, "2147483647");
    EXPECT_EQ(PresetDuplexValue(true, true, true), 1);
    EXPECT_EQ(PresetDuplexValue(false, true, true), 0);
}

struct CopyCase {
    const char* what;
    std::string source;
    std::string expected;
};

// Streams the source through the reader/writer form in pieces of a given size,
// so held CRs at piece boundaries are exercised.
std::string CopyStreamed(const std::string& source, size_t pieceSize,
                         std::vector<std::string>* writes = nullptr) {
    size_t pos = 0;
    std::string out;
    CopyPresetLines(
        [&](char* buffer, size_t capacity) {
            // Once pos reaches the end this yields 0, which is how the reader reports that the
            // source is finished. Capacity is part of the minimum so that the copy stays inside
            // the caller's buffer.
            size_t n = std::min({pieceSize, capacity, source.size() - pos});
            memcpy(buffer, source.data() + pos, n);
            pos += n;
            return n;
        },
        [&](std::string_view text) {
            out += text;
            if (writes) writes->emplace_back(text);
        });
    return out;
}

class PresetCopyTest : public testing::TestWithParam<CopyCase> {};

TEST_P(PresetCopyTest, CopiesLineByLine) {
    const CopyCase& c = GetParam();
    EXPECT_EQ(CopyPresetLines(c.source), c.expected) << c.what;
    // Piece size 1 puts CR and LF into separate reads every time. Size 2 splits "[A]\r\n" into
    // "[A", "]\r" and "\n", so the CR must be held until the next byte is known.
    for (size_t piece : {1, 2, 3, 4096})
        EXPECT_EQ(CopyStreamed(c.source, piece), c.expected) << c.what << ", " << piece;
}

// Each LF, together with one CR directly before it, becomes CR LF. Whatever follows the last LF is
// written as one more line even if it is empty, so "\n\n" gives three line ends and an empty
// source gives one. The byte row passes its lengths, 6 and 9, because a NUL would otherwise end
// the literal early.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetCopyTest,
    testing::Values(CopyCase{"three lines ending with a line end: one empty line more",
                             "[A]\r\nB=1\r\nC=2\r\n", "[A]\r\nB=1\r\nC=2\r\n\r\n"},
                    CopyCase{"three lines without a final line end: each ended", "[A]\r\nB=1\r\nC=2",
                             "[A]\r\nB=1\r\nC=2\r\n"},
                    CopyCase{"LF only in, CR LF out", "[A]\nB=1\nC=2\n", "[A]\r\nB=1\r\nC=2\r\n\r\n"},
                    CopyCase{"mixed line ends", "a\r\nb\nc", "a\r\nb\r\nc\r\n"},
                    CopyCase{"a lone CR is text", "a\rb\r\n\r", "a\rb\r\n\r\r\n"},
                    CopyCase{"CR before CR LF", "a\r\r\nb", "a\r\r\nb\r\n"},
                    CopyCase{"empty lines are kept", "\n\n", "\r\n\r\n\r\n"},
                    CopyCase{"empty source", "", "\r\n"},
                    CopyCase{"bytes are copied as they are", std::string("[\xC4\0x]\n", 6),
                             std::string("[\xC4\0x]\r\n\r\n", 9)}));

TEST(PresetCopyLongTest, VeryLongLinesArriveWhole) {
    std::string line1(1 << 20, 'k');
    line1[12345] = '\r';  // a CR inside a line stays
    const std::string line2(200000, 'v');
    const std::string source = line1 + "\r\n" + line2 + "\n";
    const std::string expected = line1 + "\r\n" + line2 + "\r\n\r\n";
    EXPECT_EQ(CopyPresetLines(source), expected);
    // The first line alone is 1048576 characters, so under the limit checked below it has to
    // arrive in at least 16 writes.
    std::vector<std::string> writes;
    EXPECT_EQ(CopyStreamed(source, 4096, &writes), expected);
    // Bounded pieces: no write holds much more than one read beyond the limit.
    for (const std::string& w : writes) EXPECT_LE(w.size(), 64u * 1024 + 4096 + 2);
}

// The 12 source bytes fit into a single read, yet each line is handed over separately, including
// the empty one at the end.
TEST(PresetCopyLongTest, EveryLineEndReachesTheWriterOnItsOwn) {
    std::vector<std::string> writes;
    CopyStreamed("[A]\nB=1\nC=2\n", 4096, &writes);
    EXPECT_EQ(writes, (std::vector<std::string>{"[A]\r\n", "B=1\r\n", "C=2\r\n", "\r\n"}));
}

}  // namespace
}  // namespace nortw
