// What the scan dialogs put into their setting lists (scan source, colour
// depth, resolution, paper size) and which entry they select, computed from
// the settings record's values and capability lists. The dialogs copy the
// entries into their combo boxes in order (CB_ADDSTRING, CB_SETITEMDATA) and
// select nSelect (CB_SETCURSEL; -1 clears the selection).
//
// Entry texts are code page 1252 bytes; entries that come from a string
// resource also name it, so a dialog can load the text instead.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "nortw_record.h"

namespace nortw {

// "Nothing selected": what CB_GETCURSEL and CB_GETITEMDATA answer then.
constexpr int32_t kNoPosition = -1;

struct ListEntry {
    uint32_t nTextId;     // string resource of the text; 0 for a number
    std::string strText;  // code page 1252
    int32_t nValue;       // entry value (CB_SETITEMDATA)
};

struct ListFill {
    std::vector<ListEntry> entries;
    int32_t nSelect = kNoPosition;
};

// --- Remembered positions -------------------------------------------------
// A list's change processing acts only when the selected position differs
// from the one it handled last: true, with nRemembered updated, in that case.
// An operation that selects an entry itself and remembers it stores the
// position directly, so the next notification for it does nothing.
bool TakeNewPosition(int32_t nCurrent, int32_t& nRemembered);

// Position of the first or last entry with the value; kNoPosition for none.
int32_t FindFirstValue(const std::vector<ListEntry>& entries, int32_t nValue);
int32_t FindLastValue(const std::vector<ListEntry>& entries, int32_t nValue);

// After a refill: the last entry with the value selected before (a combo box
// in which each match is selected in turn ends there); kNoPosition for none.
int32_t SelectFormerValue(const std::vector<ListEntry>& entries, int32_t nValue);

// After a list was rebuilt: the position that keeps the old value (the first
// match), or the fallback when the old value is gone.
struct Reselection {
    int32_t nPosition;  // kNoPosition only for an empty list
    bool bKept;         // true: remember nPosition and report a change;
                        // false: select it and run the list's change processing
};

// --- Scan source ----------------------------------------------------------
constexpr int32_t kSourceFlatbed = 0;
constexpr int32_t kSourceFeeder = 1;

// "Flachbett" (0), and "Automatische Dokumentzuführung" (1) when a feeder is
// present. A non-zero scan source selects position 1, which does not exist
// without the feeder: then nothing is selected.
ListFill BuildScanSourceList(bool bFeederPresent, int32_t nScanSource);

// --- Brightness and contrast ---------------------------------------------
// The levels' ranges, as the sliders of both dialogs offer them.
constexpr int32_t kBrightnessMin = 1, kBrightnessMax = 9;
constexpr int32_t kContrastMin = 0, kContrastMax = 5;

// A level read from a stored preset, at the nearest end of its range when it
// lies outside, as a slider keeps a position: the registry may hold any
// number, and the host would otherwise be handed it with the next scan.
int32_t StoredLevel(int32_t nValue, int32_t nMin, int32_t nMax);

// --- Colour depth ---------------------------------------------------------
// One entry per offered depth, in order, the first one selected. 1, 8 and 24
// get their names; any other depth, which hosts are not expected to offer,
// shows as "<n> Bit".
ListFill BuildColorDepthList(const std::vector<uint16_t>& bitDepths);

// String resource naming a colour depth; 0 for a depth without a name.
uint32_t ColorDepthTextId(int32_t nBitDepth);

// --- Resolution -----------------------------------------------------------
constexpr int32_t kDefaultMaxResolution = 600;
constexpr int32_t kDefaultResolution = 150;  // chosen when nothing was selected

// The three maximum resolutions (1-, 8- and 24-bit), as the dialog keeps them.
void SetDefaultResolutionLimits(int32_t (&anMaxResolution)[3]);

// The maximum for a colour depth; the 1-bit maximum for a depth other than 8
// and 24.
int32_t ResolutionLimitFor(const int32_t (&anMaxResolution)[3], int32_t nBitDepth);

// The offered resolutions truncated toward zero, in order, up to the first
// one above the limit: that one and all after it are left out, since the
// host's list is meant to be ascending. An element that is not a number or
// below the 32-bit range is skipped.
std::vector<ListEntry> ResolutionEntries(const std::vector<double>& resolutions, int32_t nLimit);

// The resolution list for a limit. selectedValue is the value of the entry
// selected before the list was emptied; without one, 150 is looked for.
ListFill BuildResolutionList(const std::vector<double>& resolutions, int32_t nLimit,
                             std::optional<int32_t> selectedValue);

// After the colour depth changed and the list was rebuilt: the old
// resolution when it is still offered, else the highest offered (the last
// entry).
Reselection ReselectResolution(const std::vector<ListEntry>& entries, std::optional<int32_t> previousValue);

// --- Paper size -----------------------------------------------------------
// Whether a paper code may be offered on a scan source: the catalogue lists
// it, it is no longer nor wider than the source's maximum area, and on the
// feeder it is none of business card (53) and the two photo sizes (101, 102).
// A source other than 0 and 1 (-1 when none is selected) is measured against
// the flatbed. Autoformat has no size of its own and always fits.
bool PaperFits(int32_t nCode, int32_t nSource);

// Entries for the offered codes that fit, in the host's order, each with its
// catalogue name and index.
std::vector<ListEntry> PaperEntriesThatFit(const std::vector<uint16_t>& paperCodes, int32_t nSource);

// The local dialog's own size: "Benutzerdefiniert" (17), appended only on
// the flatbed; with the feeder or no source selected there is none.
void AppendCustomPaper(std::vector<ListEntry>& entries, int32_t nSource);

// The whole paper list: the sizes that fit, the custom size when
// bOfferCustom and the source is the flatbed, and the selection of the
// previously selected value (Letter, 0, when there was none).
ListFill BuildPaperList(const std::vector<uint16_t>& paperCodes, int32_t nSource, bool bOfferCustom,
                        std::optional<int32_t> selectedValue);

// After the scan source changed and the list was rebuilt: the old paper size
// when it is still offered, else the top entry.
Reselection ReselectPaper(const std::vector<ListEntry>& entries, std::optional<int32_t> previousValue);

// The source whose dimensions the preview gets for a scan source list
// position: the feeder's for any position but 0.
int32_t PreviewPaperSource(int32_t nSourcePosition);

// A chosen paper size goes to the preview unless it is the custom size
// (the preview itself draws that one) or the source is not the flatbed.
bool ShowPaperInPreview(int32_t nPaperValue, int32_t nSourceValue);

// The fixed request of a preview scan: the whole 8.5 x 11.7 inch bed at
// 75 dpi from the flatbed, whatever the lists show.
struct PreviewRequest {
    int32_t nPaperSize;
    int32_t nResolution;
    int32_t nScanSource;
    NorRect rcScanArea;  // pixels at nResolution
};
constexpr PreviewRequest kPreviewRequest = {2, 75, kSourceFlatbed, {0, 0, 637, 877}};

}  // namespace nortw
