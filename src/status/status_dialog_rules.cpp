/*
 * Turns each status code into what the status window shows, without touching a window.
 * StatusDialogRowFor picks a fixed row per code, while TransferProgress::Report keeps the running
 * state of bar and page line and tells its caller whether a redraw is due. The remaining functions
 * compute the stacked layout and join names into captions; they keep no state.
 */
#include "status/status_dialog_rules.h"

#include "nortw_record.h"
#include "resources/resource.h"

namespace nortw {
namespace {

constexpr StatusDialogRow kRows[] = {
    {WAITING, IDS_STATUS_WAITING, TransferChange::Start, true, false, "CStatusDialog::UpdateStatus()->WAITING"},
    {RECEIVING, IDS_STATUS_RECEIVING, TransferChange::Start, false, false,
     "CStatusDialog::UpdateStatus()->RECEIVING"},
    {CANCELED, IDS_STATUS_CANCELED, TransferChange::Stop, false, false, "CStatusDialog::UpdateStatus()->CANCELED"},
    {RECEIVED, IDS_STATUS_RECEIVED, TransferChange::Start, false, false,
     "CStatusDialog::UpdateStatus()->RECEIVED"},
    {PROFILETIMEOUT, IDS_NOTIFY_TEXT, TransferChange::Stop, false, false,
     "CStatusDialog::UpdateStatus()->PROFILETIMEOUT"},
    {CLOSESTATUS, 0, TransferChange::Keep, false, true, nullptr},
};

constexpr StatusDialogRow kOtherRow = {-1, 0, TransferChange::Keep, false, false, nullptr};

}  // namespace

// Returns a reference into constant static tables, so it stays valid and a caller may keep it. A
// code missing from kRows gets kOtherRow, whose nCode is -1 and not the code asked for.
const StatusDialogRow& StatusDialogRowFor(int32_t nCode) {
    for (const auto& row : kRows)
        if (row.nCode == nCode) return row;
    return kOtherRow;
}

StackedRects StackTexts(int32_t nLeft, int32_t nRight, int32_t nTop, const int32_t (&anHeights)[3],
                        int32_t nMinHeight, int32_t nGap) {
    // In 64 bits, saturated: the rectangle above comes from the system's metrics.
    StackedRects r;
    Rect* const out[3] = {&r.a, &r.b, &r.c};
    int64_t y = nTop;
    for (int i = 0; i < 3; ++i) {
        // With nTop 100, nGap 8, nMinHeight 13 and heights 20, 5 and 30, the rectangles span 108
        // to 128, 136 to 149 and 157 to 187.
        const int64_t h = anHeights[i] > nMinHeight ? anHeights[i] : nMinHeight;
        y += nGap;
        *out[i] = Rect{nLeft, SaturateToInt32(y), nRight, SaturateToInt32(y + h)};
        y += h;
    }
    return r;
}

std::wstring MakerInsert(std::wstring_view maker) {
    std::wstring s(maker);
    if (!s.empty()) s += L' ';
    return s;
}

std::wstring SeriesInsert(std::wstring_view series) {
    if (series.empty()) return std::wstring();
    return L" " + std::wstring(series);
}

bool TransferProgress::Report(int32_t nCode, int32_t nValue) {
    const TransferProgress before = *this;
    switch (nCode) {
        case RECEIVING:
        case PAGESTART:
            bShown = true;
            break;
        case DATAPERCENT:
            bShown = true;
            nPercent = nValue < 0 ? 0 : nValue > 100 ? 100 : nValue;
            break;
        case PAGEEND:
            bShown = true;
            // Stops at INT32_MAX, as signed overflow would be undefined; a further page then
            // reports no change.
            if (nPages < INT32_MAX) ++nPages;
            break;
        case RECEIVED:
            // Without a percentage nPercent stays -1, so BarShown keeps the bar away for a host
            // that only counts pages.
            if (bShown && nPercent >= 0) nPercent = 100;
            break;
        default:
            break;
    }
    return bShown != before.bShown || nPercent != before.nPercent || nPages != before.nPages;
}

std::u16string QuotedJobNames(std::u16string_view user, std::u16string_view profile, std::u16string_view rest) {
    std::u16string s = u"\u201E";
    s.append(user);
    s += u' ';
    s.append(profile);
    s += u'\u201C';
    s.append(rest);
    return s;
}

}  // namespace nortw
