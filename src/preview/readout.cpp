#include "preview/readout.h"

#include <charconv>
#include <cmath>

#include "common/decimal_text.h"

namespace nortw {

namespace {

// Units per inch by TWAIN unit code; pixels are handled apart.
constexpr double kUnitsPerInch[] = {1.0, 2.54, 6.0, 72.0, 1440.0};
constexpr uint16_t kUnitPixels = 5;

// A value in the given unit as pixels at nDpi. The catalogue only uses
// inches and centimetres; an unknown code is read as inches rather than
// indexing past the table.
double ToPixels(double v, uint16_t nUnit, int32_t nDpi) {
    if (nUnit == kUnitPixels) return v;
    const double k = nUnit < sizeof(kUnitsPerInch) / sizeof(kUnitsPerInch[0]) ? kUnitsPerInch[nUnit] : 1.0;
    return v * nDpi / k;
}

// A resolution of zero or less would divide by zero; the pane's own default
// stands in.
int32_t SaneDpi(int32_t nDpi) {
    return nDpi > 0 ? nDpi : kPreviewDefaultDpi;
}

}  // namespace

int32_t TruncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

PaneMetrics MakePaneMetrics(int32_t nLogPixelsX, int32_t nLogPixelsY) {
    // In 64 bits: a system may report any 32-bit resolution.
    const auto scaled = [](int64_t nBase, int32_t nDpi) { return SaturateToInt32(nBase * nDpi / 96); };
    const int32_t nFrameMargin = scaled(4, nLogPixelsY);
    return PaneMetrics{scaled(30, nLogPixelsY), scaled(7, nLogPixelsY), scaled(16, nLogPixelsY),
                       scaled(12, nLogPixelsX), nFrameMargin < 4 ? 4 : nFrameMargin};
}

PageLayout LayoutPage(int32_t nWindowWidth, int32_t nWindowHeight, int32_t nClientWidth, int32_t nLogPixelsX,
                      int32_t nLogPixelsY, const PaneMetrics& metrics) {
    PageLayout lay;
    lay.nDpiH = SaneDpi(nLogPixelsX);
    lay.nDpiV = SaneDpi(nLogPixelsY);

    // Room for the page; a pane smaller than its margins would give a zero or
    // negative room and with it an infinite or negative scale.
    // Sums and differences in 64 bits, brought back into range: window sizes
    // and metrics may be anything the system reports.
    int32_t roomV = SaturateToInt32(int64_t{nWindowHeight} - 2 - metrics.nBarReserve);
    int32_t roomH = SaturateToInt32(int64_t{nWindowWidth} - 2);
    if (roomV < 1) roomV = 1;
    if (roomH < 1) roomH = 1;
    const double byLength = kPreviewPageLength * lay.nDpiV / roomV;
    const double byWidth = kPreviewPageWidth * lay.nDpiH / roomH;
    lay.dScale = byWidth > byLength ? byWidth : byLength;

    lay.rcBar = Rect{1, SaturateToInt32(int64_t{nWindowHeight} - 2 - metrics.nBarHeight), nWindowWidth, nWindowHeight};

    const int32_t wp = TruncToInt32(kPreviewPageWidth * lay.nDpiH / lay.dScale);
    const int32_t hp = TruncToInt32(kPreviewPageLength * lay.nDpiV / lay.dScale);
    int32_t left = SaturateToInt32((int64_t{nClientWidth} - wp) / 2);
    if (left < 0) left = 0;
    lay.rcPage = Rect{left, metrics.nTopMargin, SaturateToInt32(int64_t{left} + wp),
                      SaturateToInt32(int64_t{metrics.nTopMargin} + hp)};
    const Rect& p = lay.rcPage;
    const int64_t m = metrics.nFrameMargin > 0 ? metrics.nFrameMargin : 4;
    lay.rcFrame = Rect{SaturateToInt32(int64_t{p.left} - m), SaturateToInt32(int64_t{p.top} - m),
                       SaturateToInt32(int64_t{p.right} + m), SaturateToInt32(int64_t{p.bottom} + m)};
    return lay;
}

Rect PaperSelection(const PageLayout& layout, uint16_t nUnit, double dLength, double dWidth) {
    // A zero dimension stands for the page's, which is in inches whatever the
    // paper's unit.
    const double widthPx =
        dWidth == 0 ? ToPixels(kPreviewPageWidth, 0, layout.nDpiH) : ToPixels(dWidth, nUnit, layout.nDpiH);
    const double lengthPx =
        dLength == 0 ? ToPixels(kPreviewPageLength, 0, layout.nDpiV) : ToPixels(dLength, nUnit, layout.nDpiV);
    const Rect& page = layout.rcPage;
    return Rect{page.left, page.top, TruncToInt32(page.left + widthPx / layout.dScale),
                TruncToInt32(page.top + lengthPx / layout.dScale)};
}

Rect ScanAreaFromSelection(const Rect& rcSelection, const PageLayout& layout, uint32_t nResolution) {
    const double res = nResolution;
    const int32_t dpiH = SaneDpi(layout.nDpiH), dpiV = SaneDpi(layout.nDpiV);
    // Pane pixels to whole page pixels, to inches, to whole scan pixels.
    auto mapX = [&](int32_t x) {
        const int32_t px = TruncToInt32((static_cast<double>(x) - layout.rcPage.left) * layout.dScale);
        return TruncToInt32(static_cast<double>(px) / dpiH * res);
    };
    auto mapY = [&](int32_t y) {
        const int32_t px = TruncToInt32((static_cast<double>(y) - layout.rcPage.top) * layout.dScale);
        return TruncToInt32(static_cast<double>(px) / dpiV * res);
    };
    return Rect{mapX(rcSelection.left), mapY(rcSelection.top), mapX(rcSelection.right),
                mapY(rcSelection.bottom)};
}

int32_t KeyStepPixels(const PageLayout& layout, bool bInches, bool bLarge, bool bVertical) {
    const double dInches = (bInches ? 1.0 : 1.0 / 2.54) * (bLarge ? 1.0 : 0.1);
    const double dScale = layout.dScale > 0 ? layout.dScale : 1.0;
    const double dPixels = dInches * SaneDpi(bVertical ? layout.nDpiV : layout.nDpiH) / dScale;
    const int32_t n = TruncToInt32(dPixels + 0.5);
    return n < 1 ? 1 : n;
}

int32_t ParseCountryCode(const char* pszCountry) {
    if (!pszCountry || !*pszCountry) return -1;
    int32_t n = 0;
    for (const char* p = pszCountry; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        if (n > 99999) return -1;  // no country code is this long
        n = n * 10 + (*p - '0');
    }
    return n;
}

bool CountryUsesInches(int32_t nCountryCode) {
    return nCountryCode < 0 || nCountryCode == 1 || nCountryCode == 2;
}

double EstimateMegabytes(double w, double h, uint32_t nResolution, uint16_t nBitsPerPixel, double dDivisor) {
    const double res = nResolution;
    return w * h * res * res * nBitsPerPixel / dDivisor;
}

std::string FormatFixed(double v, int nDecimals) {
    // to_chars ignores the C locale, where printf would write a decimal comma.
    char buf[400];  // room for the largest double in fixed notation
    const auto res = std::to_chars(buf, buf + sizeof(buf), v, std::chars_format::fixed, nDecimals);
    if (res.ec != std::errc()) return std::string();
    return std::string(buf, res.ptr);
}

Readout FormatReadout(const ReadoutInput& in, const ReadoutTexts& texts) {
    auto text = [](const char* psz) { return psz ? psz : ""; };
    Readout out;
    if (in.bUnavailable) {
        out.strTitle = text(texts.pszTitleUnavailable);
        return out;
    }
    out.strTitle = text(texts.pszTitle);

    const Rect& r = in.rcSelection;
    double w = (static_cast<double>(r.right) - r.left) * in.dScale;
    double h = (static_cast<double>(r.bottom) - r.top) * in.dScale;
    if (w <= 0 && h <= 0) return out;

    const double dpiH = SaneDpi(in.nDpiH), dpiV = SaneDpi(in.nDpiV);
    const char* unit;
    double divisor;
    if (CountryUsesInches(in.nCountryCode)) {
        w /= dpiH;
        h /= dpiV;
        unit = text(texts.pszInches);
        divisor = kInchDivisor;
    } else {
        w = 2.54 * w / dpiH;
        h = 2.54 * h / dpiV;
        unit = text(texts.pszCentimetres);
        divisor = kCentimetreDivisor;
    }
    const std::string_view sep = in.pszDecimal ? in.pszDecimal : ".";
    auto number = [&](double v, int nDecimals) { return WithDecimalSeparator(FormatFixed(v, nDecimals), sep); };
    out.strReadout = number(w, 1) + " x " + number(h, 1) + " " + unit;

    double size = EstimateMegabytes(w, h, in.nResolution, in.nBitsPerPixel, divisor);
    const char* sizeUnit = text(texts.pszMegabytes);
    if (size < 1) {
        size *= 1024;
        sizeUnit = text(texts.pszKilobytes);
    }
    out.strReadout += "  " + number(size, 2) + " " + sizeUnit;
    return out;
}

BarTextLayout LayoutBarText(const Rect& rcBar, int32_t m) {
    const int32_t mid = rcBar.left + m + (rcBar.right - (rcBar.left + m)) / 2;
    BarTextLayout lay;
    lay.rcTitle = Rect{rcBar.left + m, rcBar.top + m, mid, rcBar.bottom};
    lay.rcReadout = Rect{mid + m, rcBar.top + m, rcBar.right - m, rcBar.bottom};
    lay.rcTitleAlone = Rect{rcBar.left + m, rcBar.top + m, rcBar.right - m, rcBar.bottom};
    return lay;
}

RepaintKind ClassifyRepaint(const Rect& rcPaint, const Rect& rcFrame, const Rect& rcBar, bool bTimerRunning) {
    if (rcPaint == rcFrame) return bTimerRunning ? RepaintKind::kMarch : RepaintKind::kFrame;
    if (rcPaint == rcBar) return RepaintKind::kBar;
    return RepaintKind::kFull;
}

bool AcceptsPress(const Rect& rcPage, Point pt, int32_t nHitKind) {
    return nHitKind != 0 || rcPage.ContainsInclusive(pt);
}

uint16_t BitsForColorPosition(int32_t nPosition, uint16_t nCurrent) {
    switch (nPosition) {
        case 0:
            return 1;
        case 1:
            return 8;
        case 2:
            return 24;
        default:
            return nCurrent;
    }
}

PreviewDepth PreviewColorDepth(uint32_t nClrUsed, int32_t nBitsPerPixel) {
    PreviewDepth d;
    if (nClrUsed != 0) {
        d.nEntries = nClrUsed;
    } else {
        // 2 to the depth, low 12 bits: from 12 bits up that is 0, and the shift
        // is never taken that far.
        d.nEntries = (nBitsPerPixel >= 0 && nBitsPerPixel < 12) ? (1u << nBitsPerPixel) : 0u;
    }
    d.nBits = d.nEntries == 2 ? 1 : d.nEntries == 256 ? 8 : 24;
    return d;
}

void LayoutNotes(const size_t* pLengths, size_t nNotes, int32_t nClientRight, Rect* pOut, int32_t nLine) {
    if (!pLengths || !pOut) return;
    if (nLine < 1) nLine = 17;
    // 5 and 20 pixels from the sides at 96 dpi.
    const int32_t nLeft = 5 * nLine / 17, nRight = 20 * nLine / 17;
    int32_t top = nLine;
    for (size_t i = 0; i < nNotes; ++i) {
        const int32_t lines = static_cast<int32_t>((pLengths[i] + 33) / 34);
        pOut[i] = Rect{nLeft, top, nClientRight - nRight, top + nLine * lines};
        top = pOut[i].bottom + nLine;
    }
}

}  // namespace nortw
