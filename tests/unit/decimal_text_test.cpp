/*
 * Checks that numbers and paper names are shown with a given decimal separator.
 * WithDecimalSeparator has a narrow form, which replaces the point of a fixed number, and a wide
 * form, which replaces commas standing between digits. FormatReadout is then checked for carrying
 * its input's separator into both the lengths and the data size.
 */
#include "common/decimal_text.h"

#include <gtest/gtest.h>

#include "preview/readout.h"

namespace {

TEST(DecimalText, FixedNumberTakesTheSeparator) {
    struct Case {
        const char* fixed;
        const char* sep;
        const char* expected;
    };
    const Case cases[] = {
        {"21.6", ",", "21,6"},
        {"546.30", ",", "546,30"},
        {"8.5", ".", "8.5"},
        {"8.5", "", "8.5"},             // nothing from the system: the point stays
        {"12", ",", "12"},              // no decimals
        {"1.5", "\xC2\xB7", "1\xC2\xB7" "5"},  // a separator of more than one byte
    };
    for (const Case& c : cases) EXPECT_EQ(nortw::WithDecimalSeparator(std::string(c.fixed), c.sep), c.expected) << c.fixed;
}

TEST(DecimalText, CommasBetweenDigitsOnly) {
    struct Case {
        const wchar_t* text;
        const wchar_t* sep;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"Letter (8,5 x 11 Zoll)", L".", L"Letter (8.5 x 11 Zoll)"},
        {L"Executive (7,25 x 10,5 Zoll)", L".", L"Executive (7.25 x 10.5 Zoll)"},
        {L"Letter (8,5 x 11 Zoll)", L",", L"Letter (8,5 x 11 Zoll)"},
        {L"A4 (210 x 297 mm)", L".", L"A4 (210 x 297 mm)"},
        {L"Text, Foto", L".", L"Text, Foto"},  // not between digits
        {L"1, 2", L".", L"1, 2"},
        {L",5", L".", L",5"},                  // at either end
        {L"5,", L".", L"5,"},
        {L"8,5", L"", L"8,5"},
        {L"", L".", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(nortw::WithDecimalSeparator(std::wstring_view(c.text), c.sep), c.expected);
}

TEST(DecimalText, ReadoutUsesTheGivenSeparator) {
    const nortw::ReadoutTexts texts = {"Scanvorschau", "", "Zoll", "cm", "KB", "MB"};
    // The rectangle is 1275 wide and 1755 high, so 1275 * 0.5 / 75 gives 8.5 inches, and times
    // 2.54 that is 21.59, shown as 21,6 cm.
    nortw::ReadoutInput in = {false, nortw::Rect{10, 20, 10 + 1275, 20 + 1755}, 0.5, 75, 75, 49, 75, 8, ","};
    EXPECT_EQ(nortw::FormatReadout(in, texts).strReadout, "21,6 x 29,7 cm  546,30 KB");
    in.nCountryCode = 1;
    in.pszDecimal = ".";
    EXPECT_EQ(nortw::FormatReadout(in, texts).strReadout, "8.5 x 11.7 Zoll  546.30 KB");
    // A null separator has to leave the point in place, just as the empty string does in the first
    // test.
    in.pszDecimal = nullptr;
    EXPECT_EQ(nortw::FormatReadout(in, texts).strReadout, "8.5 x 11.7 Zoll  546.30 KB");
}

}  // namespace
