/*
 * Computes list contents and selections from plain values, without touching a window. The builders
 * make the entries first and then choose a position among them, so nSelect is an index into the
 * returned entries or kNoPosition. After a rebuild the Reselect functions look for the old value
 * and name a fallback. Nothing is kept between calls: remembered positions and resolution limits
 * belong to the caller and come in by reference. Paper sizes and names come from the paper
 * catalogue.
 */
#include "dialog_base/setting_rules.h"

#include <math.h>
#include <stdio.h>

#include "dialog_base/paper_catalog.h"

namespace nortw {

namespace {

// String resources of the list texts; the texts are code page 1252.
constexpr uint32_t kIdsFlatbed = 5089;
constexpr uint32_t kIdsFeeder = 5090;
constexpr uint32_t kIdsBlackWhite = 5022;
constexpr uint32_t kIdsGrey = 5023;
constexpr uint32_t kIdsColour = 5024;

// The feeder cannot take cards and photo prints.
constexpr int32_t kFeederRefusedCodes[] = {53, 101, 102};

bool RefusedByFeeder(int32_t nCode) {
    for (int32_t n : kFeederRefusedCodes)
        if (n == nCode) return true;
    return false;
}

// 32 bytes are ample: the longest number, -2147483648, has 11 characters, and " Bit" adds four.
std::string FormatNumber(const char* pszFormat, int32_t n) {
    char sz[32];
    snprintf(sz, sizeof sz, pszFormat, static_cast<int>(n));
    return sz;
}

int32_t TopPosition(const std::vector<ListEntry>& entries) {
    return entries.empty() ? kNoPosition : 0;
}

int32_t LastPosition(const std::vector<ListEntry>& entries) {
    return entries.empty() ? kNoPosition : static_cast<int32_t>(entries.size() - 1);
}

}  // namespace

// The position is stored before the caller acts, so a nested call for the same position returns
// false. Going from no selection to no selection (-1 both times) is no change either.
bool TakeNewPosition(int32_t nCurrent, int32_t& nRemembered) {
    if (nCurrent == nRemembered) return false;
    nRemembered = nCurrent;
    return true;
}

int32_t FindFirstValue(const std::vector<ListEntry>& entries, int32_t nValue) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].nValue == nValue) return static_cast<int32_t>(i);
    return kNoPosition;
}

int32_t FindLastValue(const std::vector<ListEntry>& entries, int32_t nValue) {
    // The test comes before the decrement, so the unsigned index stops after 0 without wrapping,
    // and an empty list is never entered.
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].nValue == nValue) return static_cast<int32_t>(i);
    return kNoPosition;
}

int32_t SelectFormerValue(const std::vector<ListEntry>& entries, int32_t nValue) {
    return FindLastValue(entries, nValue);
}

ListFill BuildScanSourceList(bool bFeederPresent, int32_t nScanSource) {
    ListFill fill;
    fill.entries.push_back({kIdsFlatbed, "Flachbett", kSourceFlatbed});
    if (bFeederPresent)
        fill.entries.push_back({kIdsFeeder, "Automatische Dokumentzuf\xFChrung", kSourceFeeder});
    // Any non-zero source means position 1. Without the feeder there is one entry, 1 < 1 fails,
    // and nothing is selected.
    int32_t nWanted = nScanSource != 0 ? 1 : 0;
    fill.nSelect = nWanted < static_cast<int32_t>(fill.entries.size()) ? nWanted : kNoPosition;
    return fill;
}

uint32_t ColorDepthTextId(int32_t nBitDepth) {
    switch (nBitDepth) {
        case 1:
            return kIdsBlackWhite;
        case 8:
            return kIdsGrey;
        case 24:
            return kIdsColour;
        default:
            return 0;
    }
}

ListFill BuildColorDepthList(const std::vector<uint16_t>& bitDepths) {
    ListFill fill;
    for (uint16_t nDepth : bitDepths) {
        switch (nDepth) {
            case 1:
                fill.entries.push_back({kIdsBlackWhite, "Schwarzwei\xDF", 1});
                break;
            case 8:
                fill.entries.push_back({kIdsGrey, "Grau", 8});
                break;
            case 24:
                fill.entries.push_back({kIdsColour, "Farbe", 24});
                break;
            default:
                // Text id 0 makes the dialog use this text: a depth of 16 shows as "16 Bit" with
                // value 16.
                fill.entries.push_back({0, FormatNumber("%d Bit", nDepth), nDepth});
                break;
        }
    }
    fill.nSelect = TopPosition(fill.entries);
    return fill;
}

void SetDefaultResolutionLimits(int32_t (&anMaxResolution)[3]) {
    for (int32_t& n : anMaxResolution) n = kDefaultMaxResolution;
}

int32_t ResolutionLimitFor(const int32_t (&anMaxResolution)[3], int32_t nBitDepth) {
    switch (nBitDepth) {
        case 8:
            return anMaxResolution[1];
        case 24:
            return anMaxResolution[2];
        default:
            return anMaxResolution[0];
    }
}

// Example with limit 600: 600.9 becomes 600 and is kept, while 601.0 ends the loop, even if
// smaller values follow. Adding 1 as a double cannot overflow, whatever the limit.
std::vector<ListEntry> ResolutionEntries(const std::vector<double>& resolutions, int32_t nLimit) {
    std::vector<ListEntry> entries;
    for (double d : resolutions) {
        // Truncation toward zero exceeds an integer limit exactly when the
        // value reaches limit + 1; comparing first keeps huge values from
        // being converted at all.
        if (d >= static_cast<double>(nLimit) + 1.0) break;
        // NaN fails every comparison, so it passes the limit test and has to be caught here. The
        // bound is one below INT32_MIN because -2147483648.5 still truncates into range;
        // converting anything lower would be undefined.
        if (isnan(d) || d <= static_cast<double>(INT32_MIN) - 1.0) continue;
        int32_t v = static_cast<int32_t>(d);
        entries.push_back({0, FormatNumber("%d", v), v});
    }
    return entries;
}

ListFill BuildResolutionList(const std::vector<double>& resolutions, int32_t nLimit,
                             std::optional<int32_t> selectedValue) {
    ListFill fill;
    fill.entries = ResolutionEntries(resolutions, nLimit);
    // The search is for the exact value. If neither the former resolution nor, without one, 150 is
    // offered, nothing is selected.
    fill.nSelect = SelectFormerValue(fill.entries, selectedValue.value_or(kDefaultResolution));
    return fill;
}

// bKept is false even when the fallback exists, which tells the dialog to run the list's change
// processing for it.
Reselection ReselectResolution(const std::vector<ListEntry>& entries, std::optional<int32_t> previousValue) {
    if (previousValue) {
        int32_t nPos = FindFirstValue(entries, *previousValue);
        if (nPos != kNoPosition) return {nPos, true};
    }
    return {LastPosition(entries), false};
}

// nCode is the host's paper code, not the catalogue index. The feeder's refusals are tested by
// code before any measuring, so they hold however small the sheet is.
bool PaperFits(int32_t nCode, int32_t nSource) {
    int32_t nIndex = FindPaperIndex(nCode);
    if (nIndex < 0) return false;
    if (nSource == kSourceFeeder && RefusedByFeeder(nCode)) return false;

    const PaperArea max = MaximumArea(nSource);
    PaperArea paper;
    if (!GetPaperDimensions(nIndex, &paper.nUnit, &paper.dLength, &paper.dWidth, nSource)) return true;
    // Lengths compare only in one unit, so the paper is converted to the unit of the maximum.
    if (paper.nUnit != max.nUnit) {
        paper.dLength = ConvertUnits(paper.dLength, paper.nUnit, max.nUnit);
        paper.dWidth = ConvertUnits(paper.dWidth, paper.nUnit, max.nUnit);
    }
    // A sheet exactly as large as the maximum fits. Length is compared with length and width with
    // width; a sheet is not turned to make it fit.
    return !(paper.dLength > max.dLength) && !(paper.dWidth > max.dWidth);
}

std::vector<ListEntry> PaperEntriesThatFit(const std::vector<uint16_t>& paperCodes, int32_t nSource) {
    std::vector<ListEntry> entries;
    for (uint16_t nCode : paperCodes) {
        if (!PaperFits(nCode, nSource)) continue;
        // PaperFits has already turned away codes without a catalogue index, so the lookup here
        // starts from a valid one.
        const PaperRow* row = FindPaperRow(FindPaperIndex(nCode));
        // The entry's value is the catalogue index, not the host's code; kPaperLetter,
        // kPaperCustom and former selections are compared with it as indexes.
        entries.push_back({row->nNameId, row->pszName, row->nIndex});
    }
    return entries;
}

void AppendCustomPaper(std::vector<ListEntry>& entries, int32_t nSource) {
    if (nSource != kSourceFlatbed) return;
    const PaperRow* row = FindPaperRow(kPaperCustom);
    entries.push_back({row->nNameId, row->pszName, row->nIndex});
}

ListFill BuildPaperList(const std::vector<uint16_t>& paperCodes, int32_t nSource, bool bOfferCustom,
                        std::optional<int32_t> selectedValue) {
    ListFill fill;
    fill.entries = PaperEntriesThatFit(paperCodes, nSource);
    // Has to come before the selection is looked up, or a former custom size would not be found
    // again.
    if (bOfferCustom) AppendCustomPaper(fill.entries, nSource);
    fill.nSelect = SelectFormerValue(fill.entries, selectedValue.value_or(kPaperLetter));
    return fill;
}

// Unlike the resolution, a lost paper size falls back to the first entry; an empty list gives
// kNoPosition.
Reselection ReselectPaper(const std::vector<ListEntry>& entries, std::optional<int32_t> previousValue) {
    if (previousValue) {
        int32_t nPos = FindFirstValue(entries, *previousValue);
        if (nPos != kNoPosition) return {nPos, true};
    }
    return {TopPosition(entries), false};
}

// Takes a list position, not an entry value, so -1 for no selection also gives the feeder.
int32_t PreviewPaperSource(int32_t nSourcePosition) {
    return nSourcePosition != 0 ? kSourceFeeder : kSourceFlatbed;
}

bool ShowPaperInPreview(int32_t nPaperValue, int32_t nSourceValue) {
    return nPaperValue != kPaperCustom && nSourceValue == kSourceFlatbed;
}

// With the brightness range 1 to 9, a stored 12 becomes 9 and -3 becomes 1. nMin must not exceed
// nMax.
int32_t StoredLevel(int32_t nValue, int32_t nMin, int32_t nMax) {
    return nValue < nMin ? nMin : (nValue > nMax ? nMax : nValue);
}

}  // namespace nortw
