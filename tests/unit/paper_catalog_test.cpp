/*
 * Checks the paper catalogue and the unit conversion that goes with it. The table of expected rows
 * drives two tests, one from row index to code, name and size, the other from code back to row
 * index. Other tests cover keys without a size: one lookup refuses them and leaves its outputs
 * alone, while another falls back to the largest area of the source. The conversions are tested
 * apart from the table, with unknown units and unusable resolutions among them.
 */
#include "dialog_base/paper_catalog.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>

namespace {

using namespace nortw;

// UTF-8 to code page 1252 for the characters the catalogue uses, which all
// lie in U+0000 to U+00FF, where the two code pages agree.
std::string ToCp1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Takes the second byte of the pair and moves the index past it. This holds only for
            // the lead bytes C2 and C3, which cover U+0080 to U+00FF; a longer sequence would come
            // out wrong.
            unsigned char c2 = static_cast<unsigned char>(utf8[++i]);
            // The lead byte gives the top two bits and the second byte the lower six. For o with
            // diaeresis, C3 B6, that is C0 | 36 = F6.
            out += static_cast<char>(((c & 0x03) << 6) | (c2 & 0x3F));
        }
    }
    return out;
}

// Width stands before length here, as paper sizes are usually read, while GetPaperDimensions takes
// the length first. Unit 0 goes with sizes in inches, such as Letter's 8.5 by 11, and 1 with
// centimetres.
struct RowCase {
    int32_t nIndex;
    int32_t nCode;
    uint32_t nNameId;
    const char* pszUtf8;
    int nUnit;  // -1: no dimensions
    double dWidth, dLength;
};

// Two rows are special. Row 14 has a code and a name but no size, and row 17 has a size but the
// code -1, so no code leads to it.
const RowCase kRows[] = {
    {0, 3, 5037, "Letter", 0, 8.5, 11.0},
    {1, 10, 5044, "Executive", 0, 7.25, 10.5},
    {2, 4, 5038, "Legal", 0, 8.5, 14.0},
    {3, 11, 5045, "A3", 0, 11.7, 16.5},
    {4, 1, 5035, "A4", 1, 21.0, 29.7},
    {5, 5, 5039, "A5", 1, 14.8, 21.0},
    {6, 6, 5040, "B4", 0, 10.12, 14.33},
    {7, 2, 5036, "B5", 1, 18.2, 25.7},
    {8, 103, 61646, "Tabloid", 0, 11.0, 17.0},
    {9, 100, 5091, "Folio", 0, 8.5, 13.0},
    {10, 52, 5086, "Statement", 0, 5.5, 8.5},
    {11, 101, 61648, "Foto 3 x 5", 0, 3.0, 5.0},
    {12, 102, 61649, "Foto 4 x 6", 0, 4.0, 6.0},
    {13, 53, 5087, "Visitenkarte", 0, 2.0, 3.5},
    {14, 105, 61650, "Autoformat", -1, 0, 0},
    {15, 104, 61651, "Mischgrößen", 0, 8.5, 11.7},
    {16, 106, 61660, "17 x 26 Zoll", 0, 17.0, 26.0},
    {17, -1, 5088, "Benutzerdefiniert", 0, 8.5, 11.7},
    {18, 13, 5047, "A6", 1, 10.5, 14.8},
    {19, 107, 5152, "8 x 10 Zoll", 0, 8.0, 10.0},
    {20, 108, 5153, "5 x 7 Zoll", 0, 5.0, 7.0},
    {21, 109, 5154, "3,5 x 5 Zoll", 0, 3.5, 5.0},
    {22, 110, 5155, "Wallet", 0, 2.5, 3.5},
    {23, 111, 5156, "L", 1, 8.9, 12.7},
    {24, 112, 5157, "2L", 1, 12.7, 17.8},
    {25, 113, 5158, "10\u00A0cm x 15\u00A0cm", 1, 10.0, 15.0},
    {26, 114, 5159, "13\u00A0cm x 18\u00A0cm", 1, 13.0, 18.0},
    {27, 115, 5160, "Hagaki", 1, 10.0, 14.8},
    {28, 116, 5161, "4 x 8 Zoll", 0, 4.0, 8.0},
    {29, 117, 5162, "10\u00A0x\u00A020\u00A0cm", 1, 10.0, 20.0},
    {30, 118, 5163, "Universal", 0, 8.5, 11.7},
    {31, 119, 5164, "Personalausweis", 0, 8.5, 11.7},
    {32, 120, 5166, "Oficio (Mexiko)", 0, 8.5, 13.4},
};

TEST(PaperCatalog, EveryRowHasItsCodeNameAndSize) {
    // A row added to the catalogue without a case here stops the build instead of going untested.
    static_assert(sizeof(kRows) / sizeof(kRows[0]) == kPaperCount, "one case per row");
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.nIndex);
        const PaperRow* row = FindPaperRow(c.nIndex);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->nIndex, c.nIndex);
        EXPECT_EQ(row->nCode, c.nCode);
        EXPECT_EQ(row->nNameId, c.nNameId);
        EXPECT_EQ(std::string(row->pszName), ToCp1252(c.pszUtf8));

        // No row holds 77 or a negative size, so an output that the call forgets to write shows up
        // below.
        uint16_t nUnit = 77;
        double dLength = -1, dWidth = -1;
        bool bOk = GetPaperDimensions(c.nIndex, &nUnit, &dLength, &dWidth, 0);
        EXPECT_EQ(bOk, c.nUnit >= 0);
        // Without dimensions the outputs still hold their start values, and there is nothing to
        // compare.
        if (!bOk) continue;
        EXPECT_EQ(nUnit, c.nUnit);
        EXPECT_EQ(dWidth, c.dWidth);
        EXPECT_EQ(dLength, c.dLength);
    }
}

TEST(PaperCatalog, NamesAreCodePage1252) {
    // The literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the e of "en" would become part of \xDF, and the c of "cm" part of \xA0.
    EXPECT_STREQ(FindPaperRow(15)->pszName,
                 "Mischgr\xF6\xDF"
                 "en");
    EXPECT_STREQ(FindPaperRow(25)->pszName,
                 "10\xA0"
                 "cm x 15\xA0"
                 "cm");
    EXPECT_STREQ(FindPaperRow(29)->pszName,
                 "10\xA0x\xA0"
                 "20\xA0"
                 "cm");
}

TEST(PaperCatalog, RowsOutsideTheCatalogueDoNotExist) {
    // 33 is the first index past the table. MAX_AREA_KEY means something only to
    // GetPaperDimensions and has no row either.
    for (int32_t n : {-1, 33, 34, 1000, MAX_AREA_KEY, INT32_MIN, INT32_MAX})
        EXPECT_EQ(FindPaperRow(n), nullptr) << n;
}

TEST(PaperCatalog, KeysWithoutDimensionsWriteNothing) {
    // Key 14 fails although its row exists, because the row has no size. The maximum area fails
    // for sources other than 0 and 1, here 2 and -1.
    struct Case {
        int32_t nKey, nSource;
    } const cases[] = {{14, 0},   {14, 1},        {33, 0},           {-1, 0},
                       {1000, 0}, {INT32_MIN, 0}, {MAX_AREA_KEY, 2}, {MAX_AREA_KEY, -1}};
    for (const Case& c : cases) {
        uint16_t nUnit = 77;
        double dLength = 1.25, dWidth = 2.5;
        EXPECT_FALSE(GetPaperDimensions(c.nKey, &nUnit, &dLength, &dWidth, c.nSource))
            << c.nKey << " " << c.nSource;
        // The start values survive a refusal, so a caller may set defaults first and ignore the
        // result.
        EXPECT_EQ(nUnit, 77);
        EXPECT_EQ(dLength, 1.25);
        EXPECT_EQ(dWidth, 2.5);
    }
}

TEST(PaperCatalog, MaximumAreaOfFlatbedAndFeeder) {
    for (int32_t nSource : {0, 1}) {
        uint16_t nUnit = 77;
        double dLength = 0, dWidth = 0;
        ASSERT_TRUE(GetPaperDimensions(MAX_AREA_KEY, &nUnit, &dLength, &dWidth, nSource));
        EXPECT_EQ(nUnit, kUnitInches);
        EXPECT_EQ(dLength, 11.7);
        EXPECT_EQ(dWidth, 8.5);
    }
    // Null outputs are skipped, not written through.
    EXPECT_TRUE(GetPaperDimensions(MAX_AREA_KEY, nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(GetPaperDimensions(4, nullptr, nullptr, nullptr, 0));
}

TEST(PaperCatalog, SourcesWithoutAnAreaMeasureAgainstTheFlatbed) {
    // The same sources 2 and -1 make GetPaperDimensions fail for MAX_AREA_KEY. MaximumArea has no
    // way to report failure and always hands back an area.
    for (int32_t nSource : {-1, 2, 99}) {
        PaperArea area = MaximumArea(nSource);
        EXPECT_EQ(area.nUnit, kUnitInches);
        EXPECT_EQ(area.dLength, 11.7);
        EXPECT_EQ(area.dWidth, 8.5);
    }
}

TEST(PaperCatalog, AreaOrMaximumFallsBackWhereThereIsNoSize) {
    PaperArea a4 = PaperAreaOrMaximum(kPaperA4, 0);
    EXPECT_EQ(a4.nUnit, kUnitCentimeters);
    EXPECT_EQ(a4.dLength, 29.7);
    // The fallback is in inches even where a caller expects centimetres, as with A4 above, so the
    // unit has to be read along with the size.
    for (int32_t nIndex : {kPaperAutoformat, -1, 33}) {
        PaperArea area = PaperAreaOrMaximum(nIndex, 1);
        EXPECT_EQ(area.nUnit, kUnitInches) << nIndex;
        EXPECT_EQ(area.dLength, 11.7) << nIndex;
        EXPECT_EQ(area.dWidth, 8.5) << nIndex;
    }
}

TEST(PaperCatalog, CodesMapToTheirRowAndBack) {
    for (const RowCase& c : kRows) {
        // Code -1 belongs to row 17 but cannot be looked up: ToPaperIndex(-1) gives Letter, so the
        // comparison would fail.
        if (c.nCode < 0) continue;
        EXPECT_EQ(ToPaperIndex(c.nCode), c.nIndex) << c.nCode;
        EXPECT_EQ(FindPaperIndex(c.nCode), c.nIndex) << c.nCode;
    }
    // The codes 100 to 120 in order.
    const int32_t kHighCodes[] = {9,  11, 12, 8,  15, 14, 16, 19, 20, 21, 22,
                                  23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    // The position in the list is the code less 100, so 103 is expected to give row 8. Up to 106
    // rows and codes run in different orders; from 107 on, row 19, they rise together.
    for (int32_t nCode = 100; nCode <= 120; ++nCode)
        EXPECT_EQ(ToPaperIndex(nCode), kHighCodes[nCode - 100]) << nCode;
}

TEST(PaperCatalog, UnlistedCodesBecomeLetterButAreNotFound) {
    // The two lookups differ only for codes like these. Letter is also the right answer for code
    // 3, so a caller that must tell an unknown code apart needs FindPaperIndex and its -1.
    std::vector<int32_t> codes = {0, 7, 8, 9, 12, 54, 55, 99, 121, 65535, -1, -2, INT32_MAX, INT32_MIN};
    for (int32_t n = 14; n <= 51; ++n) codes.push_back(n);
    for (int32_t nCode : codes) {
        EXPECT_EQ(ToPaperIndex(nCode), kPaperLetter) << nCode;
        EXPECT_EQ(FindPaperIndex(nCode), -1) << nCode;
    }
}

TEST(PaperUnits, ConvertsBetweenUnits) {
    EXPECT_NEAR(ConvertUnits(29.7, kUnitCentimeters, kUnitInches), 11.692913385826772, 1e-12);
    EXPECT_DOUBLE_EQ(ConvertUnits(1.0, kUnitInches, kUnitTwips), 1440.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(72.0, kUnitPoints, kUnitPicas), 6.0);
    // With no resolution given, a pixel counts as 1/72 inch, so 2 inches make 144.
    EXPECT_DOUBLE_EQ(ConvertUnits(2.0, kUnitInches, kUnitPixels), 144.0);
    EXPECT_EQ(ConvertUnits(3.3, kUnitCentimeters, kUnitCentimeters), 3.3);

    // Pixel counts are not rounded: 8.5 * 75 stays 637.5, and a caller that needs whole pixels
    // must round for itself.
    EXPECT_DOUBLE_EQ(ConvertUnitsDpi(8.5, kUnitInches, kUnitPixels, 75), 637.5);
    EXPECT_DOUBLE_EQ(ConvertUnitsDpi(11.7, kUnitInches, kUnitPixels, 75), 877.5);
    EXPECT_DOUBLE_EQ(ConvertUnitsDpi(600, kUnitPixels, kUnitInches, 300), 2.0);
    EXPECT_DOUBLE_EQ(ConvertUnitsDpi(300, kUnitPixels, kUnitCentimeters, 300), 2.54);
    EXPECT_DOUBLE_EQ(ConvertUnitsDpi(2.54, kUnitCentimeters, kUnitPixels, 100), 100.0);
    EXPECT_DOUBLE_EQ(ConvertUnitsDpi(2.54, kUnitCentimeters, kUnitInches, 100), 1.0);
    // Equal units return the value before the resolution is looked at; otherwise 0 dpi would turn
    // the result into 0.
    EXPECT_EQ(ConvertUnitsDpi(123.0, kUnitPixels, kUnitPixels, 0), 123.0);
}

TEST(PaperUnits, UnknownUnitCodesLeaveTheValueAsItIs) {
    // UnitsPerInch answers 0 for an unknown code. Used as a factor or divisor, that would give 0
    // or infinity, so the conversions hand the value back unchanged, whichever side the bad unit
    // is on.
    for (uint16_t nBad : {uint16_t{6}, uint16_t{7}, uint16_t{100}, uint16_t{65535}}) {
        EXPECT_EQ(UnitsPerInch(nBad), 0.0) << nBad;
        EXPECT_EQ(ConvertUnits(5.5, nBad, kUnitInches), 5.5) << nBad;
        EXPECT_EQ(ConvertUnits(5.5, kUnitCentimeters, nBad), 5.5) << nBad;
        EXPECT_EQ(ConvertUnitsDpi(5.5, nBad, kUnitPixels, 300), 5.5) << nBad;
        EXPECT_EQ(ConvertUnitsDpi(5.5, kUnitPixels, nBad, 300), 5.5) << nBad;
        EXPECT_EQ(ConvertUnitsDpi(5.5, nBad, kUnitInches, 300), 5.5) << nBad;
    }
}

TEST(PaperUnits, PixelsWithoutAResolutionAreZero) {
    // NaN fails every ordered comparison, so a check for dpi <= 0 alone would let it through, and
    // infinity passes a check for dpi > 0. Unlike an unknown unit, a bad resolution gives 0 and
    // not the value passed in.
    for (double dpi : {0.0, -75.0, double(NAN), double(INFINITY)}) {
        EXPECT_EQ(ConvertUnitsDpi(637.0, kUnitPixels, kUnitInches, dpi), 0.0) << dpi;
        EXPECT_EQ(ConvertUnitsDpi(8.5, kUnitInches, kUnitPixels, dpi), 0.0) << dpi;
    }
    // Without pixels the resolution does not matter.
    EXPECT_DOUBLE_EQ(ConvertUnitsDpi(1.0, kUnitInches, kUnitPoints, 0.0), 72.0);
}

}  // namespace
