/*
 * Answers questions about paper sizes from one constant table and converts lengths through factors
 * per inch. An index leads straight to its row, while a paper code is searched for. The dimension
 * lookup builds on the index lookup, and two wrappers add fallbacks for callers that need an area
 * in every case. Nothing here changes after start-up, so calls do not affect one another.
 */
#include "dialog_base/paper_catalog.h"

#include <math.h>

namespace nortw {

namespace {

// Names in code page 1252: F6 ö, DF ß, A0 no-break space.
const PaperRow kCatalog[kPaperCount] = {
    {0, 3, 5037, "Letter", true, kUnitInches, 8.5, 11.0},
    {1, 10, 5044, "Executive", true, kUnitInches, 7.25, 10.5},
    {2, 4, 5038, "Legal", true, kUnitInches, 8.5, 14.0},
    {3, 11, 5045, "A3", true, kUnitInches, 11.7, 16.5},
    {4, 1, 5035, "A4", true, kUnitCentimeters, 21.0, 29.7},
    {5, 5, 5039, "A5", true, kUnitCentimeters, 14.8, 21.0},
    {6, 6, 5040, "B4", true, kUnitInches, 10.12, 14.33},
    {7, 2, 5036, "B5", true, kUnitCentimeters, 18.2, 25.7},
    {8, 103, 61646, "Tabloid", true, kUnitInches, 11.0, 17.0},
    {9, 100, 5091, "Folio", true, kUnitInches, 8.5, 13.0},
    {10, 52, 5086, "Statement", true, kUnitInches, 5.5, 8.5},
    {11, 101, 61648, "Foto 3 x 5", true, kUnitInches, 3.0, 5.0},
    {12, 102, 61649, "Foto 4 x 6", true, kUnitInches, 4.0, 6.0},
    {13, 53, 5087, "Visitenkarte", true, kUnitInches, 2.0, 3.5},
    {14, 105, 61650, "Autoformat", false, kUnitInches, 0.0, 0.0},
    {15, 104, 61651,
     "Mischgr\xF6\xDF"
     "en",
     true, kUnitInches, 8.5, 11.7},
    {16, 106, 61660, "17 x 26 Zoll", true, kUnitInches, 17.0, 26.0},
    {17, kNoPaperCode, 5088, "Benutzerdefiniert", true, kUnitInches, 8.5, 11.7},
    {18, 13, 5047, "A6", true, kUnitCentimeters, 10.5, 14.8},
    {19, 107, 5152, "8 x 10 Zoll", true, kUnitInches, 8.0, 10.0},
    {20, 108, 5153, "5 x 7 Zoll", true, kUnitInches, 5.0, 7.0},
    {21, 109, 5154, "3,5 x 5 Zoll", true, kUnitInches, 3.5, 5.0},
    {22, 110, 5155, "Wallet", true, kUnitInches, 2.5, 3.5},
    {23, 111, 5156, "L", true, kUnitCentimeters, 8.9, 12.7},
    {24, 112, 5157, "2L", true, kUnitCentimeters, 12.7, 17.8},
    {25, 113, 5158,
     "10\xA0"
     "cm x 15\xA0"
     "cm",
     true, kUnitCentimeters, 10.0, 15.0},
    {26, 114, 5159,
     "13\xA0"
     "cm x 18\xA0"
     "cm",
     true, kUnitCentimeters, 13.0, 18.0},
    {27, 115, 5160, "Hagaki", true, kUnitCentimeters, 10.0, 14.8},
    {28, 116, 5161, "4 x 8 Zoll", true, kUnitInches, 4.0, 8.0},
    {29, 117, 5162,
     "10\xA0x\xA0"
     "20\xA0"
     "cm",
     true, kUnitCentimeters, 10.0, 20.0},
    {30, 118, 5163, "Universal", true, kUnitInches, 8.5, 11.7},
    {31, 119, 5164, "Personalausweis", true, kUnitInches, 8.5, 11.7},
    {32, 120, 5166, "Oficio (Mexiko)", true, kUnitInches, 8.5, 13.4},
};

// Flatbed and feeder share one maximum area.
constexpr PaperArea kMaximumArea = {kUnitInches, 11.7, 8.5};

// Units per inch, by unit code.
constexpr double kUnitFactors[] = {1.0, 2.54, 6.0, 72.0, 1440.0, 72.0};
// The factors stand in the order of PaperUnit, whose codes serve as subscripts; a new unit needs
// its factor at the matching place.
constexpr uint16_t kUnitCount = sizeof(kUnitFactors) / sizeof(kUnitFactors[0]);

bool HasMaximumArea(int32_t nSource) {
    return nSource == 0 || nSource == 1;
}

}  // namespace

const PaperRow* FindPaperRow(int32_t nIndex) {
    if (nIndex < 0 || nIndex >= kPaperCount) return nullptr;
    // A row's position is its index, so the rows must stay sorted by nIndex without gaps.
    return &kCatalog[nIndex];
}

bool GetPaperDimensions(int32_t nKey, uint16_t* pUnit, double* pLength, double* pWidth, int32_t nSource) {
    // Collected here first and written out only after the checks have passed, so a false return
    // leaves the caller's variables as they were.
    PaperArea area;
    // This key lies far outside the catalogue and must be tested before the row lookup would
    // reject it. For an ordinary index nSource plays no part.
    if (nKey == MAX_AREA_KEY) {
        if (!HasMaximumArea(nSource)) return false;
        area = kMaximumArea;
    } else {
        const PaperRow* row = FindPaperRow(nKey);
        if (!row || !row->bHasDimensions) return false;
        // PaperRow holds width before length, PaperArea length before width. A4 therefore becomes
        // {centimeters, 29.7, 21.0}.
        area = {row->nUnit, row->dLength, row->dWidth};
    }
    if (pUnit) *pUnit = area.nUnit;
    if (pLength) *pLength = area.dLength;
    if (pWidth) *pWidth = area.dWidth;
    return true;
}

PaperArea MaximumArea(int32_t nSource) {
    PaperArea area = kMaximumArea;
    // With source -1 the first call fails and writes nothing; the second, for source 0, succeeds.
    if (!GetPaperDimensions(MAX_AREA_KEY, &area.nUnit, &area.dLength, &area.dWidth, nSource))
        GetPaperDimensions(MAX_AREA_KEY, &area.nUnit, &area.dLength, &area.dWidth, 0);
    return area;
}

PaperArea PaperAreaOrMaximum(int32_t nIndex, int32_t nSource) {
    // Left uninitialised on purpose of the call below: it is read only after a true return, when
    // all three fields have been written.
    PaperArea area;
    if (GetPaperDimensions(nIndex, &area.nUnit, &area.dLength, &area.dWidth, nSource)) return area;
    return MaximumArea(nSource);
}

int32_t FindPaperIndex(int32_t nCode) {
    // The custom size's row carries kNoPaperCode itself. Without this test the search would answer
    // 17 for "no code" instead of -1.
    if (nCode == kNoPaperCode) return -1;
    // Codes follow no order in the table (index 4 has code 1, index 0 has code 3), hence the
    // linear search.
    for (const PaperRow& row : kCatalog)
        if (row.nCode == nCode) return row.nIndex;
    return -1;
}

int32_t ToPaperIndex(int32_t nCode) {
    int32_t nIndex = FindPaperIndex(nCode);
    // Code 3 and an unlisted code both give 0 here; a caller that must tell them apart uses
    // FindPaperIndex.
    return nIndex < 0 ? kPaperLetter : nIndex;
}

double UnitsPerInch(uint16_t nUnit) {
    return nUnit < kUnitCount ? kUnitFactors[nUnit] : 0.0;
}

double ConvertUnits(double x, uint16_t nFrom, uint16_t nTo) {
    if (nFrom == nTo) return x;
    if (nFrom >= kUnitCount || nTo >= kUnitCount) return x;
    // Goes through inches: 8.5 inches to points is 8.5 / 1 * 72 = 612.
    return x / kUnitFactors[nFrom] * kUnitFactors[nTo];
}

double ConvertUnitsDpi(double x, uint16_t nFrom, uint16_t nTo, double dpi) {
    // Equal units return before the resolution is looked at, so pixels to pixels works even with
    // dpi 0.
    if (nFrom == nTo) return x;
    if (nFrom >= kUnitCount || nTo >= kUnitCount) return x;
    if (nFrom == kUnitPixels || nTo == kUnitPixels) {
        // Written as a negated comparison so that NaN fails too; isfinite then excludes infinity,
        // and the division by dpi below is defined.
        if (!(dpi > 0.0) || !isfinite(dpi)) return 0.0;
        // 8.5 inches at 300 dpi give 2550 pixels. The next line goes the other way: 2550 pixels to
        // centimeters is 2.54 * 2550 / 300 = 21.59.
        if (nTo == kUnitPixels) return x * dpi / kUnitFactors[nFrom];
        return kUnitFactors[nTo] * x / dpi;
    }
    return kUnitFactors[nTo] * x / kUnitFactors[nFrom];
}

}  // namespace nortw
