// The help pop-up's font description read apart.
#include "controls/help_font.h"

#include <gtest/gtest.h>

namespace {

// In the expected values 0 points and a charset of -1 mean that the field gave nothing usable.
struct Case {
    const char* pszDescription;
    const char* pszFace;
    int nPoints;
    int nCharset;
    bool bBold, bItalic, bUnderline;
};

TEST(HelpFontTest, FieldsMayBeBlankMissingOrBad) {
    // Blanks around a field are trimmed and style words match in either case, but only whole:
    // "BOLDER" sets nothing. "zehn", -4 and 99999999999 all end as 0 points, and a bad size does
    // not stop the parse, since the last row still reads charset 1.
    const Case cases[] = {
        {"MS Sans Serif,8, ,", "MS Sans Serif", 8, -1, false, false, false},
        {"MS Sans Serif,8", "MS Sans Serif", 8, -1, false, false, false},
        {"Arial", "Arial", 0, -1, false, false, false},
        {"", "", 0, -1, false, false, false},
        {" Tahoma , 10 , 0 , BOLD", "Tahoma", 10, 0, true, false, false},
        {"Tahoma,10,238,italic underline", "Tahoma", 10, 238, false, true, true},
        {"Tahoma,zehn,999,BOLDER", "Tahoma", 0, -1, false, false, false},
        {"Tahoma,-4,-1,", "Tahoma", 0, -1, false, false, false},
        {"Tahoma,99999999999,1", "Tahoma", 0, 1, false, false, false},
        {",,,", "", 0, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszDescription);
        const nortw::HelpFont font = nortw::ParseHelpFont(c.pszDescription);
        EXPECT_EQ(font.strFace, c.pszFace);
        EXPECT_EQ(font.nPoints, c.nPoints);
        EXPECT_EQ(font.nCharset, c.nCharset);
        EXPECT_EQ(font.bBold, c.bBold);
        EXPECT_EQ(font.bItalic, c.bItalic);
        EXPECT_EQ(font.bUnderline, c.bUnderline);
    }
}

// A Windows font name holds 32 characters with its NUL, so 31 of the 40 remain. The size behind
// the cut face is still read.
TEST(HelpFontTest, AFaceLongerThanAFontNameHoldsIsCut) {
    const nortw::HelpFont font = nortw::ParseHelpFont(std::string(40, 'F') + ",8");
    EXPECT_EQ(font.strFace, std::string(31, 'F'));
    EXPECT_EQ(font.nPoints, 8);
}

}  // namespace
