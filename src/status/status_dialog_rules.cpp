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

const StatusDialogRow& StatusDialogRowFor(int32_t nCode) {
    for (const auto& row : kRows)
        if (row.nCode == nCode) return row;
    return kOtherRow;
}

StackedRects StackUnder(const Rect& rcAbove, int nGap) {
    // In 64 bits, saturated: the rectangle comes from the system's metrics.
    const int64_t h = int64_t{rcAbove.bottom} - rcAbove.top;
    const auto under = [&](int32_t nBottom) {
        const int64_t nTop = int64_t{nBottom} + nGap;
        return Rect{rcAbove.left, SaturateToInt32(nTop), rcAbove.right, SaturateToInt32(nTop + h)};
    };
    StackedRects r;
    r.a = under(rcAbove.bottom);
    r.b = under(r.a.bottom);
    r.c = under(r.b.bottom);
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

std::u16string QuotedJobNames(std::u16string_view user, std::u16string_view profile, std::u16string_view rest) {
    std::u16string s = u"\"";
    s.append(user);
    s += u' ';
    s.append(profile);
    s += u'"';
    s.append(rest);
    return s;
}

}  // namespace nortw
