// What the status window of a network job does with each status code, and
// where its PRISM layout puts the stacked texts. Plain data and geometry, so
// both are checked without a window.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "common/geometry.h"

namespace nortw {

enum class TransferChange {
    Keep,   // the flag stays as it is
    Start,  // a transfer is in progress: Cancel asks
    Stop,   // no transfer: Cancel does nothing
};

struct StatusDialogRow {
    int32_t nCode;
    unsigned nLineId;  // string id of the status line; 0 empties it
    TransferChange eTransfer;
    bool bShow;          // the code shows the window (ShowStatus)
    bool bHide;          // the code hides the window
    const char* pszLog;  // event line of the trace; nullptr writes none
};

// The row of a code; every code without one of its own empties the status
// line and changes nothing else.
const StatusDialogRow& StatusDialogRowFor(int32_t nCode);

// The PRISM layout: three texts stacked under the line above (its text
// ending at nTop), each from nLeft to nRight and as tall as its text needs
// (anHeights, at least nMinHeight), nGap apart.
struct StackedRects {
    Rect a, b, c;
};
// The gap at 96 dpi; the window scales it to its DPI.
constexpr int kStackedTextGapAt96 = 8;
StackedRects StackTexts(int32_t nLeft, int32_t nRight, int32_t nTop, const int32_t (&anHeights)[3],
                        int32_t nMinHeight, int32_t nGap);

// The inserts of the captions: the maker name with a blank after it, the
// series name with a blank before it; an empty name gets no blank.
std::wstring MakerInsert(std::wstring_view maker);
std::wstring SeriesInsert(std::wstring_view series);

// The transfer as the window shows it: the bar follows the percentage of the
// data (DATAPERCENT), the line counts the pages (PAGEEND). Both appear once
// the pages come back (RECEIVING, or the first report of either).
struct TransferProgress {
    bool bShown = false;
    int32_t nPercent = -1;  // -1 until a percentage is reported; 0 to 100
    int32_t nPages = 0;
    // Takes a status report; true when what the window shows changed.
    bool Report(int32_t nCode, int32_t nValue);
    // The bar stands from the first data on at 0 and follows the
    // percentage; a host that counts pages but reports no percentage gets
    // no bar, only the line.
    bool BarShown() const { return bShown && !(nPercent < 0 && nPages > 0); }
    int32_t BarPos() const { return nPercent < 0 ? 0 : nPercent; }
};

// The text of 1052 in the ordinary layout: the user and profile name in
// quotes („…“, as every quotation of ours), then the rest of the sentence.
std::u16string QuotedJobNames(std::u16string_view user, std::u16string_view profile, std::u16string_view rest);

}  // namespace nortw
