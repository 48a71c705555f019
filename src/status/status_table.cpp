/*
 * Holds the decisions of the local scan status display as constant tables and pure functions. A
 * code first gets a reaction from LocalStatusActionFor; those passed on to the indicator are
 * looked up with IndicatorStatusFor, whose row names the comment, bar change and visibility. The
 * remaining functions compute the bar position, the title and the window position. Nothing here
 * keeps state, so the order of calls does not matter.
 */
#include "status/status_table.h"

#include <math.h>

#include "nortw_record.h"
#include "resources/ids_status.h"

namespace nortw {
namespace {

// PAGESTART sets the bar to 0, DATAPERCENT moves it by the reported value and PAGEEND sets it to
// 100, so it runs once per page, not once per job.
constexpr IndicatorStatus kRows[] = {
    {WAITING, IDS_STATUS_CONNECTING, BarChange::Keep, 0, true, false, "CIndicator::UpdateStatus()->WAITING"},
    {RECEIVING, IDS_STATUS_SCANNING, BarChange::Fixed, 50, false, false,
     "CIndicator::UpdateStatus()->RECEIVING"},
    {CANCELED, IDS_STATUS_CANCELING, BarChange::Keep, 0, false, false,
     "CIndicator::UpdateStatus()->CANCELED"},
    {RECEIVED, IDS_STATUS_TRANSFERRING, BarChange::Fixed, 100, false, false,
     "CIndicator::UpdateStatus()->RECEIVED"},
    {PROFILETIMEOUT, IDS_STATUS_CANCELING, BarChange::Keep, 0, false, false,
     "CIndicator::UpdateStatus()->PROFILETIMEOUT"},
    {CLOSESTATUS, 0, BarChange::Keep, 0, false, true, "CIndicator::UpdateStatus()->CLOSESTATUS"},
    {JOBSTART, IDS_STATUS_JOBSTART, BarChange::Keep, 0, false, false, "CIndicator::UpdateStatus()->JOBSTART"},
    {PAGESTART, IDS_STATUS_PAGESTART, BarChange::Fixed, 0, false, false,
     "CIndicator::UpdateStatus()->PAGESTART"},
    {JOBEND, IDS_STATUS_JOBEND, BarChange::Keep, 0, false, false, "CIndicator::UpdateStatus()->JOBEND"},
    {PAGEEND, IDS_STATUS_PAGEEND, BarChange::Fixed, 100, false, false, "CIndicator::UpdateStatus()->PAGEEND"},
    {DATAPERCENT, IDS_STATUS_SCANNING, BarChange::FromValue, 0, false, false,
     "CIndicator::UpdateStatus()->DATAPERCENT"},
    {DEVLAMPWARMING, IDS_STATUS_LAMPWARMING, BarChange::Keep, 0, false, false,
     "CIndicator::UpdateStatus()->DEVLAMPWARMING"},
    {SCANCOMMERROR, IDS_STATUS_COMMERROR, BarChange::Keep, 0, true, false,
     "CIndicator::UpdateStatus()->SCANCOMMERROR"},
};

// The row of codes without one of their own; its code is never looked at.
constexpr IndicatorStatus kOtherRow = {-1, 0, BarChange::Keep, 0, false, false, nullptr};

}  // namespace

const char kIndicatorTitle[] = "Norvane Vela Series TWAIN";

const IndicatorStatus& IndicatorStatusFor(int32_t nCode) {
    for (const auto& row : kRows)
        if (row.nCode == nCode) return row;
    return kOtherRow;
}

int ProgressPosition(double v, int nMin, int nMax) {
    // Converting a value outside int's range (or NaN) to int is undefined, so
    // clamp while it is still a double.
    if (isnan(v)) return nMin;
    // 49.5 becomes 50, while 49.4 becomes trunc(49.9) = 49. Infinities pass through unchanged and
    // are caught by the two limits below.
    const double r = trunc(v + 0.5);
    if (r > nMax) return nMax;
    if (r < nMin) return nMin;
    return static_cast<int>(r);
}

std::wstring IndicatorTitleWithSuffix(const std::wstring& strTitle, const wchar_t* pszSuffix) {
    // A null suffix counts as empty, which leaves the title, a blank and the dots.
    return strTitle + L" " + (pszSuffix ? pszSuffix : L"") + L"...";
}

Point CentredOnDesktop(const Rect& rcDesktop, int nWidth, int nHeight) {
    // 64-bit arithmetic: a rectangle near int's limits must not overflow.
    int64_t x = int64_t{rcDesktop.left} + (int64_t{rcDesktop.right} - rcDesktop.left) / 2 - nWidth / 2;
    int64_t y = int64_t{rcDesktop.top} + (int64_t{rcDesktop.bottom} - rcDesktop.top) / 2 - nHeight / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // The far edges are checked last, so they win over the raise to 0. A window 1000 wide on a
    // desktop from 0 to 800 starts at 400 - 500 = -100, is raised to 0 and ends at 800 - 1000 =
    // -200. One 400 wide on 1920 stays at 960 - 200 = 760.
    if (x + nWidth > rcDesktop.right) x = int64_t{rcDesktop.right} - nWidth;
    if (y + nHeight > rcDesktop.bottom) y = int64_t{rcDesktop.bottom} - nHeight;
    return Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// COMMERROR raises a message box here, but SCANCOMMERROR has no case and so is forwarded to the
// indicator, which shows the same text as its comment.
LocalStatusAction LocalStatusActionFor(int32_t nCode) {
    switch (nCode) {
        case OPENSTATUS:
            return {LocalReaction::CreateIndicator, 0};
        case WAITING:
            return {LocalReaction::ShowIndicator, 0};
        case COMMERROR:
            return {LocalReaction::Notice, IDS_STATUS_COMMERROR};
        case CLOSESTATUS:
            return {LocalReaction::CloseJob, 0};
        case SCANNERBUSY:
            return {LocalReaction::Notice, IDS_SCANNER_BUSY};
        case BANKNOTE:
            return {LocalReaction::Notice, IDS_BANKNOTE};
        default:
            return {LocalReaction::Forward, 0};
    }
}

unsigned IndicatorSuffixId(int bPreviewScan) {
    // Only exactly 1 selects the preview title; any other value, nonzero ones included, gives the
    // scan title.
    return bPreviewScan == 1 ? IDS_TITLE_PREVIEW : IDS_TITLE_SCAN;
}

}  // namespace nortw
