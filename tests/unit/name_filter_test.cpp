#include "dialog_base/name_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace nortw {
namespace {

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct FilterCase {
    const char* what;
    std::u16string text;
    size_t caret;
    std::u16string expectedText;
    size_t expectedCaret;
    size_t expectedRemoved;
};

class NameFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(NameFilterTest, FiltersTextAndPlacesCaret) {
    const FilterCase& c = GetParam();
    const FilteredName got = FilterNameText(c.text, c.caret);
    EXPECT_EQ(Narrow(got.text), Narrow(c.expectedText)) << c.what;
    EXPECT_EQ(got.caret, c.expectedCaret) << c.what;
    EXPECT_EQ(got.removed, c.expectedRemoved) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameFilterTest,
    testing::Values(FilterCase{"allowed text stays", u"Scan A4-300.dpi 2", 17, u"Scan A4-300.dpi 2", 17, 0},
                    // A pasted "a/b_c" at the end of "x": both removed at once, caret
                    // behind the last kept character.
                    FilterCase{"slash and underscore", u"xa/b_c", 6, u"xabc", 4, 2},
                    // Pasted into the middle: only the removals before the caret count.
                    FilterCase{"paste in the middle", u"ab/_cd", 4, u"abcd", 2, 2},
                    FilterCase{"placeholder, letter typed behind it", u"<Namen hier eingeben>x", 22,
                               u"Namen hier eingebenx", 20, 2},
                    // The brackets after the caret must not drag it in front of the text.
                    FilterCase{"placeholder, letter typed in front of it", u"x<Namen hier eingeben>", 1,
                               u"xNamen hier eingeben", 1, 2},
                    FilterCase{"caret past the end", u"a_b", 99, u"ab", 2, 1},
                    FilterCase{"every kind of removed ASCII", u"\x01\x1F!,/:@[`{\x7F", 11, u"", 0, 11},
                    FilterCase{"boundaries that stay", u" -.09AZaz\x80\xE4\x20AC", 12,
                               u" -.09AZaz\x80\xE4\x20AC", 12, 0},
                    // A surrogate pair is above U+007F in both halves and stays whole.
                    FilterCase{"surrogate pair", u"a\xD83D\xDE00_", 4, u"a\xD83D\xDE00", 3, 1}));

// The filter never cuts: the edit field refuses a 33rd character itself, and
// the device address field has no limit, so a long text must come back whole.
TEST(NameFilterLimitTest, LongTextsAreNotCut) {
    const std::u16string name(kPresetNameMaxLength + 1, u'n');
    EXPECT_EQ(FilterNameText(name, name.size()).text, name);

    std::u16string address(300, u'h');
    address += u"_";
    const FilteredName got = FilterNameText(address, address.size());
    EXPECT_EQ(got.text, std::u16string(300, u'h'));
    EXPECT_EQ(got.caret, 300u);
}

TEST(NameFilterTest, RemoveDisallowedWithoutCaret) {
    EXPECT_EQ(Narrow(RemoveDisallowedNameChars(u"DOMAIN\\j.doe_x")), "DOMAINj.doex");
}

TEST(NameTrimTest, TrimsBothEndsAndSpotsBlankNames) {
    EXPECT_EQ(TrimName(std::string_view("  Fotos 300 \t")), "Fotos 300");
    EXPECT_EQ(Narrow(TrimName(std::u16string_view(u" Fotos  300 "))), "Fotos  300");
    for (std::string_view blank : {"", " ", "     ", " \t\r\n "}) EXPECT_TRUE(IsBlankName(blank)) << blank;
    EXPECT_TRUE(IsBlankName(std::u16string_view(u"   ")));
    EXPECT_FALSE(IsBlankName(std::string_view(" . ")));
    EXPECT_FALSE(IsBlankName(std::u16string_view(u"\xE4")));
}

TEST(PresetNameForScanTest, KeepsOnlyNamesOfListEntries) {
    const std::vector<std::string> entries = {"Dokument", "Foto Farbe"};
    EXPECT_EQ(PresetNameForScan("  Foto Farbe ", entries), "Foto Farbe");
    // Case is ignored; the text as typed is what goes to the data source.
    EXPECT_EQ(PresetNameForScan("dokument", entries), "dokument");
    EXPECT_EQ(PresetNameForScan("<Namen hier eingeben>", entries), "");
    EXPECT_EQ(PresetNameForScan("Dokumente", entries), "");
    EXPECT_EQ(PresetNameForScan("   ", entries), "");
    EXPECT_EQ(PresetNameForScan("Dokument", {}), "");
}

TEST(PresetNameForScanTest, UsesTheComparisonItIsGiven) {
    // "\xC4" and "\xE4" are A and a with diaeresis in code page 1252.
    const std::vector<std::string> entries = {"\xC4nderung"};
    EXPECT_EQ(PresetNameForScan("\xE4nderung", entries), "");
    const NameEqualFn latin1 = [](std::string_view a, std::string_view b) {
        auto fold = [](unsigned char c) {
            return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 0x20 : c;
        };
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    EXPECT_EQ(PresetNameForScan("\xE4nderung", entries, latin1), "\xE4nderung");
}

TEST(NameCompareTest, AsciiFoldingOnly) {
    EXPECT_TRUE(EqualNamesAsciiNoCase("Foto A4", "fOTO a4"));
    EXPECT_FALSE(EqualNamesAsciiNoCase("Foto", "Fotos"));
    EXPECT_FALSE(EqualNamesAsciiNoCase("a[", "A{"));  // '[' and '{' differ by 0x20 but are no letters
    EXPECT_TRUE(ContainsName({"Werk", "Scan"}, "SCAN"));
}

}  // namespace
}  // namespace nortw
