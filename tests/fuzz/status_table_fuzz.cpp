// A job's status codes in any order, with any values, as a host reports
// them, through the indicator's and the status window's tables, the local
// dialog's reactions and the progress bar; then the windows' placement on
// any desktop. Checked: every code finds its own row or the row that changes
// nothing, the bar stays in its range whatever the value, a notice always
// has a text, and a window that fits the desktop is placed inside it.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "fuzz_input.h"
#include "nortw_record.h"
#include "status/status_dialog_rules.h"
#include "status/status_table.h"

namespace {

void Check(bool b, int nLine = __builtin_LINE()) {
    if (b) return;
    fprintf(stderr, "check failed on line %d\n", nLine);
    abort();
}

int32_t CodeOf(FuzzInput& in) {
    const uint8_t pick = in.U8();
    return pick < 0xF0 ? static_cast<int32_t>(pick % 24) - 2 : in.I32();
}

double ValueOf(FuzzInput& in) {
    const uint8_t kind = in.U8();
    if (kind % 4 == 0) {  // any bits
        uint64_t bits = static_cast<uint64_t>(in.U32()) | static_cast<uint64_t>(in.U32()) << 32;
        double d;
        memcpy(&d, &bits, sizeof d);
        return d;
    }
    return static_cast<double>(in.I32()) / (kind & 0x80 ? 10.0 : 1.0);
}

void CheckCode(int32_t nCode) {
    const nortw::IndicatorStatus& row = nortw::IndicatorStatusFor(nCode);
    if (row.nCode == nCode) {
        Check(&nortw::IndicatorStatusFor(row.nCode) == &row);
    } else {
        // The row of every other code changes nothing but the comment.
        Check(row.nCommentId == 0 && row.eBar == nortw::BarChange::Keep && !row.bShow && !row.bHide &&
              !row.pszLog);
    }
    if (row.eBar == nortw::BarChange::Fixed)
        Check(row.nBar >= nortw::kProgressMin && row.nBar <= nortw::kProgressMax);
    Check(!(row.bShow && row.bHide));

    const nortw::StatusDialogRow& net = nortw::StatusDialogRowFor(nCode);
    if (net.nCode != nCode)
        Check(net.nLineId == 0 && net.eTransfer == nortw::TransferChange::Keep && !net.bShow && !net.bHide &&
              !net.pszLog);
    Check(!(net.bShow && net.bHide));

    const nortw::LocalStatusAction action = nortw::LocalStatusActionFor(nCode);
    Check((action.eReaction == nortw::LocalReaction::Notice) == (action.nTextId != 0));
    if (nCode < OPENSTATUS || nCode > 40) Check(action.eReaction == nortw::LocalReaction::Forward);
}

// The bar position: truncating v + 0.5, clamped; no number gives the minimum.
void CheckProgress(double v, int nMin, int nMax) {
    const int n = nortw::ProgressPosition(v, nMin, nMax);
    Check(n >= nMin && n <= nMax);
    if (isnan(v)) {
        Check(n == nMin);
        return;
    }
    const double r = trunc(v + 0.5);
    Check(n == (r < nMin ? nMin : r > nMax ? nMax : static_cast<int>(r)));
}

void CheckPlacement(FuzzInput& in) {
    const bool bAny = in.U8() == 0;
    nortw::Rect desktop;
    int nWidth, nHeight;
    if (bAny) {
        desktop = nortw::Rect{in.I32(), in.I32(), in.I32(), in.I32()};
        nWidth = in.I32();
        nHeight = in.I32();
    } else {  // a work area and a window as the system reports them
        desktop.left = static_cast<int16_t>(in.U16()) / 4;
        desktop.top = static_cast<int16_t>(in.U16()) / 4;
        desktop.right = desktop.left + in.U16() % 8000;
        desktop.bottom = desktop.top + in.U16() % 8000;
        nWidth = in.U16() % 10000;
        nHeight = in.U16() % 10000;
    }
    const nortw::Point pt = nortw::CentredOnDesktop(desktop, nWidth, nHeight);
    if (bAny) return;
    // Pulled back inside the right and bottom edges; not left of 0 unless
    // the window is wider than everything up to the right edge.
    Check(int64_t{pt.x} + nWidth <= desktop.right && int64_t{pt.y} + nHeight <= desktop.bottom);
    if (nWidth <= desktop.right) Check(pt.x >= 0);
    if (nHeight <= desktop.bottom) Check(pt.y >= 0);
    // A window that fits a work area right of and below the origin lies in it.
    if (desktop.left >= 0 && nWidth <= desktop.Width()) Check(pt.x >= desktop.left);
    if (desktop.top >= 0 && nHeight <= desktop.Height()) Check(pt.y >= desktop.top);

    // The PRISM texts stacked under a control of the window, in order.
    const int nGap = in.U8() % 64;
    const int32_t nMin = in.U8() % 64;
    const int32_t anHeights[3] = {static_cast<int32_t>(in.U16() % 2000) - 100, static_cast<int32_t>(in.U16() % 2000),
                                  static_cast<int32_t>(in.U16() % 2000)};
    const int32_t nLeft = pt.x, nRight = pt.x + nWidth, nTop = pt.y;
    const nortw::StackedRects s = nortw::StackTexts(nLeft, nRight, nTop, anHeights, nMin, nGap);
    const nortw::Rect* const rects[3] = {&s.a, &s.b, &s.c};
    for (int i = 0; i < 3; ++i) {
        const nortw::Rect& r = *rects[i];
        Check(r.left == nLeft && r.right == nRight);
        Check(r.Height() == (anHeights[i] > nMin ? anHeights[i] : nMin));
    }
    Check(s.a.top == nTop + nGap && s.b.top == s.a.bottom + nGap && s.c.top == s.b.bottom + nGap);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // The indicator's state over a job, as CIndicator keeps it.
    int nPosition = nortw::kProgressMin;
    bool bShown = false;
    bool bTransfer = false;
    const size_t nCodes = in.U8() % 40;
    for (size_t i = 0; i < nCodes && in.Left(); ++i) {
        const int32_t nCode = CodeOf(in);
        const int32_t nValue = in.U8() < 0xF0 ? static_cast<int32_t>(in.U8()) - 20 : in.I32();
        CheckCode(nCode);
        const nortw::IndicatorStatus& row = nortw::IndicatorStatusFor(nCode);
        if (row.bShow) bShown = true;
        if (row.eBar == nortw::BarChange::Fixed) nPosition = nortw::ProgressPosition(row.nBar);
        if (row.eBar == nortw::BarChange::FromValue) nPosition = nortw::ProgressPosition(nValue);
        if (row.bHide) bShown = false;
        Check(nPosition >= nortw::kProgressMin && nPosition <= nortw::kProgressMax);
        const nortw::StatusDialogRow& net = nortw::StatusDialogRowFor(nCode);
        if (net.eTransfer != nortw::TransferChange::Keep)
            bTransfer = net.eTransfer == nortw::TransferChange::Start;
        if (nCode == CLOSESTATUS) Check(!bShown);
        (void)bTransfer;
    }

    // Any value into any range the bar may have.
    const double v = ValueOf(in);
    int nMin = static_cast<int16_t>(in.U16()), nMax = static_cast<int16_t>(in.U16());
    if (in.U8() == 0) nMin = in.I32(), nMax = in.I32();
    if (nMin > nMax) {
        const int t = nMin;
        nMin = nMax;
        nMax = t;
    }
    CheckProgress(v, nMin, nMax);
    CheckProgress(v, nortw::kProgressMin, nortw::kProgressMax);

    const std::wstring title = nortw::IndicatorTitleWithSuffix(L"Norvane", in.U8() & 1 ? L"Scan" : nullptr);
    Check(title.compare(0, 8, L"Norvane ") == 0 && title.size() >= 11 &&
          title.compare(title.size() - 3, 3, L"...") == 0);
    const unsigned nSuffix = nortw::IndicatorSuffixId(in.I32());
    Check(nSuffix == nortw::IndicatorSuffixId(1) || nSuffix == nortw::IndicatorSuffixId(0));

    CheckPlacement(in);
    return 0;
}
