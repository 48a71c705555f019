// The paper catalogue: names and dimensions of the paper sizes, the two
// numberings (the host's paper codes and the catalogue indices that lists,
// the record and presets carry), and conversion between TWAIN units.
//
// Texts are returned as code page 1252 bytes, the way the module's ANSI
// dialogs take them (LoadStringA under the Western code page gives the same
// bytes; a no-break space is 0xA0). Each row also names its string resource
// for a dialog that prefers to load the text.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace nortw {

// Asked with a scan source instead of a catalogue index, GetPaperDimensions
// answers the largest area that source can scan.
constexpr int32_t MAX_AREA_KEY = 99999;

constexpr int32_t kPaperCount = 33;  // catalogue indices 0 to 32
constexpr int32_t kPaperLetter = 0;  // fallback for unknown codes
constexpr int32_t kPaperLegal = 2;
constexpr int32_t kPaperA4 = 4;
constexpr int32_t kPaperAutoformat = 14;  // automatic size: no dimensions
constexpr int32_t kPaperCustom = 17;      // user's own area; no paper code
constexpr int32_t kNoPaperCode = -1;

// TWAIN unit codes (ICAP_UNITS).
enum PaperUnit : uint16_t {
    kUnitInches = 0,
    kUnitCentimeters = 1,
    kUnitPicas = 2,
    kUnitPoints = 3,
    kUnitTwips = 4,
    kUnitPixels = 5,
};

struct PaperRow {
    int32_t nIndex;
    int32_t nCode;        // paper code that maps here, kNoPaperCode for none
    uint32_t nNameId;     // string resource of the name
    const char* pszName;  // the name, code page 1252
    bool bHasDimensions;  // false only for Autoformat
    uint16_t nUnit;       // kUnitInches or kUnitCentimeters
    double dWidth;        // short side
    double dLength;       // long side
};

// Lengths in one unit; width is the short side.
struct PaperArea {
    uint16_t nUnit;
    double dLength;
    double dWidth;
};

// The row of a catalogue index; null outside 0 to 32.
const PaperRow* FindPaperRow(int32_t nIndex);

// Writes unit, length and width of a catalogue index, or of the maximum area
// when nKey is MAX_AREA_KEY and nSource is 0 (flatbed) or 1 (feeder). False,
// with nothing written, for Autoformat, an index outside the catalogue, or
// MAX_AREA_KEY with another source. Null out pointers are skipped.
bool GetPaperDimensions(int32_t nKey, uint16_t* pUnit, double* pLength, double* pWidth, int32_t nSource);

// The largest area of a scan source. A source that has none (any value but
// 0 and 1, such as -1 when no source is selected) gets the flatbed's, so a
// caller always has something to compare or show.
PaperArea MaximumArea(int32_t nSource);

// The dimensions of a catalogue index, or the source's maximum area where
// the index has none (Autoformat, -1 for no selection, unknown values).
PaperArea PaperAreaOrMaximum(int32_t nIndex, int32_t nSource);

// Catalogue index of a paper code; Letter (0) for a code the catalogue does
// not list.
int32_t ToPaperIndex(int32_t nCode);

// Catalogue index of a paper code; -1 for a code the catalogue does not list.
int32_t FindPaperIndex(int32_t nCode);

// Units per inch of a unit code; 0 for a code outside 0 to 5.
double UnitsPerInch(uint16_t nUnit);

// x unchanged when the units are equal, else x / factor(from) * factor(to)
// (pixels count 72 per inch here). A unit code outside 0 to 5 cannot be
// converted: x comes back unchanged.
double ConvertUnits(double x, uint16_t nFrom, uint16_t nTo);

// As ConvertUnits, but pixels are counted at dpi. An unknown unit code gives
// x unchanged; a conversion to or from pixels without a positive, finite dpi
// gives 0 (no resolution, no pixels).
double ConvertUnitsDpi(double x, uint16_t nFrom, uint16_t nTo, double dpi);

}  // namespace nortw
