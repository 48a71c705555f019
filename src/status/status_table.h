// What the local progress indicator and the local scan dialog do with each
// status code the host reports: comment text, progress bar, log line. Plain
// data, so the whole table is checked without a window.
#pragma once

#include <stdint.h>

#include <string>

#include "common/geometry.h"

namespace nortw {

// Range of the indicator's progress bar.
constexpr int kProgressMin = 0;
constexpr int kProgressMax = 100;

enum class BarChange {
    Keep,       // the bar stays where it is
    Fixed,      // the row's own value
    FromValue,  // the value that came with the code
};

struct IndicatorStatus {
    int32_t nCode;
    unsigned nCommentId;  // string id of the comment; 0 empties the comment line
    BarChange eBar;
    int nBar;            // with BarChange::Fixed
    bool bShow;          // the code brings the indicator up
    bool bHide;          // the code hides the indicator's window
    const char* pszLog;  // event line of the trace; nullptr writes none
};

// The row of a code. Codes without a row of their own, 8 and everything
// outside the table included, get the row that empties the comment and
// changes nothing else.
const IndicatorStatus& IndicatorStatusFor(int32_t nCode);

// The bar position for a progress value: rounded half up (truncating v + 0.5),
// then clamped into [nMin, nMax]. Values that are no number give nMin.
int ProgressPosition(double v, int nMin = kProgressMin, int nMax = kProgressMax);

// "Norvane Vela Series TWAIN" before a suffix is given; with one, the base,
// a blank, the suffix and "...".
extern const char kIndicatorTitle[];
std::wstring IndicatorTitleWithSuffix(const std::wstring& strTitle, const wchar_t* pszSuffix);

// Top-left corner that centres a w x h window on the desktop rectangle:
// negative coordinates are raised to 0, then the window is pulled back inside
// the right and bottom edges (which can make them negative again when the
// window is larger than the desktop).
Point CentredOnDesktop(const Rect& rcDesktop, int nWidth, int nHeight);

// How the local scan dialog reacts to a code.
enum class LocalReaction {
    CreateIndicator,  // OPENSTATUS
    ShowIndicator,    // WAITING: centre, show, then pass the code on
    Notice,           // a message box: COMMERROR, SCANNERBUSY, BANKNOTE
    CloseJob,         // CLOSESTATUS: wait, destroy the indicator, re-activate
    Forward,          // everything else goes to the indicator, if one exists
};

struct LocalStatusAction {
    LocalReaction eReaction;
    unsigned nTextId;  // the message box's text (Notice only)
};

LocalStatusAction LocalStatusActionFor(int32_t nCode);

// Title suffix of a job's indicator: preview or scan.
unsigned IndicatorSuffixId(int bPreviewScan);

// Time the indicator of a finished job stays on screen, and the time given to
// the host to stop its job when the session ends.
constexpr unsigned kCloseStatusWaitMs = 3000;
constexpr unsigned kEndSessionWaitMs = 2000;

}  // namespace nortw
