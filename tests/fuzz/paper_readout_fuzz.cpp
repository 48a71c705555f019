// The paper catalogue and unit conversions for any index, code, unit and
// value, and the preview pane's layout, selection, scan area and readout for
// any pane size, resolution, depth, locale text and selection. Checked: the
// catalogue answers only for what it lists and writes nothing otherwise,
// codes and indices map both ways, conversions come back where they started,
// every double becomes an int without overflow, and the readout's numbers
// are the selection's size rounded as shown.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>
#include <string>

#include "dialog_base/paper_catalog.h"
#include "fuzz_input.h"
#include "preview/readout.h"

namespace {

// Names the failed check's line, since an inlined check has none of its own.
void Check(bool b, int nLine = __builtin_LINE()) {
    if (b) return;
    fprintf(stderr, "check failed on line %d\n", nLine);
    abort();
}

double DoubleOf(FuzzInput& in) {
    const uint8_t kind = in.U8();
    switch (kind % 8) {
        case 0: {  // any bits: NaN, infinities, subnormals
            uint64_t bits = static_cast<uint64_t>(in.U32()) | static_cast<uint64_t>(in.U32()) << 32;
            double d;
            memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 1:
            return static_cast<double>(in.I32());
        default:  // a length as a dialog has it
            return static_cast<double>(in.U32() % 100000) / 100.0 * (kind & 0x80 ? -1 : 1);
    }
}

bool Near(double a, double b, double tolerance) {
    return fabs(a - b) <= tolerance * (1.0 + fabs(a) + fabs(b));
}

void CheckCatalogue(FuzzInput& in) {
    const int32_t nIndex = in.U8() < 0xE0 ? static_cast<int32_t>(in.U8() % 40) - 4 : in.I32();
    const nortw::PaperRow* row = nortw::FindPaperRow(nIndex);
    Check((row != nullptr) == (nIndex >= 0 && nIndex < nortw::kPaperCount));
    if (row) {
        Check(row->nIndex == nIndex && row->pszName && row->pszName[0]);
        Check(row->nUnit == nortw::kUnitInches || row->nUnit == nortw::kUnitCentimeters);
        Check(!row->bHasDimensions || (row->dWidth > 0 && row->dWidth <= row->dLength));
        // A listed code leads back to its row.
        if (row->nCode != nortw::kNoPaperCode) Check(nortw::FindPaperIndex(row->nCode) == nIndex);
    }

    const int32_t nSource = in.U8() < 0xE0 ? static_cast<int32_t>(in.U8() % 4) - 1 : in.I32();
    const int32_t nKey = in.U8() == 0 ? nortw::MAX_AREA_KEY : nIndex;
    uint16_t nUnit = 0xBEEF;
    double dLength = -7.0, dWidth = -7.0;
    const bool bGot = nortw::GetPaperDimensions(nKey, &nUnit, &dLength, &dWidth, nSource);
    if (nKey == nortw::MAX_AREA_KEY) {
        Check(bGot == (nSource == 0 || nSource == 1));
    } else {
        Check(bGot == (row && row->bHasDimensions));
    }
    if (bGot) {
        Check(dLength > 0 && dWidth > 0 && nortw::UnitsPerInch(nUnit) > 0);
    } else {
        Check(nUnit == 0xBEEF && dLength == -7.0 && dWidth == -7.0);  // nothing written
    }
    Check(nortw::GetPaperDimensions(nKey, nullptr, nullptr, nullptr, nSource) == bGot);
    const nortw::PaperArea area = nortw::PaperAreaOrMaximum(nIndex, nSource);
    Check(area.dLength > 0 && area.dWidth > 0 && nortw::UnitsPerInch(area.nUnit) > 0);
    const nortw::PaperArea most = nortw::MaximumArea(nSource);
    const nortw::PaperArea flatbed = nortw::MaximumArea(0);
    Check(most.nUnit == flatbed.nUnit && most.dLength == flatbed.dLength && most.dWidth == flatbed.dWidth);

    const int32_t nCode = in.U8() < 0xE0 ? static_cast<int32_t>(in.U8()) - 2 : in.I32();
    const int32_t nFound = nortw::FindPaperIndex(nCode);
    if (nFound >= 0) {
        Check(nortw::FindPaperRow(nFound) && nortw::FindPaperRow(nFound)->nCode == nCode);
        Check(nortw::ToPaperIndex(nCode) == nFound);
    } else {
        Check(nFound == -1 && nortw::ToPaperIndex(nCode) == nortw::kPaperLetter);
    }
}

void CheckUnits(FuzzInput& in) {
    const double x = DoubleOf(in);
    const uint16_t nFrom = in.U8() < 0xF0 ? in.U8() % 6 : in.U16();
    const uint16_t nTo = in.U8() < 0xF0 ? in.U8() % 6 : in.U16();
    const double dpi = in.U8() < 0xE0 ? static_cast<double>(in.U16() % 2400) : DoubleOf(in);
    const double y = nortw::ConvertUnits(x, nFrom, nTo);
    const double z = nortw::ConvertUnitsDpi(x, nFrom, nTo, dpi);
    const bool bKnown = nortw::UnitsPerInch(nFrom) > 0 && nortw::UnitsPerInch(nTo) > 0;
    if (nFrom == nTo || !bKnown) {
        Check(memcmp(&y, &x, sizeof x) == 0 && memcmp(&z, &x, sizeof x) == 0);
        return;
    }
    if (!isfinite(x) || fabs(x) > 1e300) return;
    // There and back again, to rounding.
    Check(isfinite(y) && Near(nortw::ConvertUnits(y, nTo, nFrom), x, 1e-12));
    const bool bPixels = nFrom == nortw::kUnitPixels || nTo == nortw::kUnitPixels;
    if (!bPixels) {
        Check(Near(z, y, 1e-12));
    } else if (!(dpi > 0) || !isfinite(dpi)) {
        Check(z == 0.0);
    } else if (dpi >= 1e-3 && dpi <= 1e6) {
        Check(isfinite(z) && Near(nortw::ConvertUnitsDpi(z, nTo, nFrom, dpi), x, 1e-12));
    }
}

// The number in front of a text, as printed with FormatFixed.
double Leading(const std::string& s, size_t* pEnd) {
    double d = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::fixed);
    Check(res.ec == std::errc());
    *pEnd = static_cast<size_t>(res.ptr - s.data());
    return d;
}

void CheckReadout(FuzzInput& in) {
    // What the pane gets from GetWindowRect, GetClientRect and GetDeviceCaps.
    const int32_t nWidth = in.U16() % 4000, nHeight = in.U16() % 4000;
    const int32_t nClient = in.U8() < 0xF0 ? nWidth : in.U16() % 4000;
    const int32_t nLogX = in.U16() % 1000, nLogY = in.U16() % 1000;
    const nortw::PaneMetrics metrics = nortw::MakePaneMetrics(nLogX, nLogY);
    const nortw::PageLayout lay = nortw::LayoutPage(nWidth, nHeight, nClient, nLogX, nLogY, metrics);
    Check(isfinite(lay.dScale) && lay.dScale > 0 && lay.nDpiH > 0 && lay.nDpiV > 0);
    const nortw::Rect& page = lay.rcPage;
    Check(page.left >= 0 && page.Width() >= 0 && page.Height() >= 0);
    Check(page.Width() <= (nWidth - 2 > 1 ? nWidth - 2 : 1) + 1);
    Check(page.Height() <=
          (nHeight - 2 - metrics.nBarReserve > 1 ? nHeight - 2 - metrics.nBarReserve : 1) + 1);
    // The frame area reaches as far as the handles: 4 pixels at 96 dpi and below, more above.
    Check(metrics.nFrameMargin >= 4 && metrics.nFrameMargin == (nLogY * 4 / 96 > 4 ? nLogY * 4 / 96 : 4));
    Check(lay.rcFrame == page.Inflated(metrics.nFrameMargin));
    const nortw::BarTextLayout bar = nortw::LayoutBarText(lay.rcBar);
    Check(bar.rcTitle.right <= bar.rcReadout.left && bar.rcTitleAlone.left == bar.rcTitle.left);

    // A paper from the catalogue, or any unit and lengths.
    uint16_t nUnit = 0;
    double dLength = 0, dWidth = 0;
    const bool bCatalogue = in.U8() < 0xC0;
    if (bCatalogue) {
        const nortw::PaperArea area = nortw::PaperAreaOrMaximum(in.U8() % 34, in.U8() % 2);
        nUnit = area.nUnit, dLength = area.dLength, dWidth = area.dWidth;
    } else {
        nUnit = in.U16();
        dLength = DoubleOf(in);
        dWidth = DoubleOf(in);
    }
    const nortw::Rect sel = nortw::PaperSelection(lay, nUnit, dLength, dWidth);
    Check(sel.left == page.left && sel.top == page.top);
    if (bCatalogue) Check(sel.right >= sel.left && sel.bottom >= sel.top);

    // The scan area of a selection inside the page lies inside the page's
    // inches at the resolution.
    const uint32_t nResolution = in.U8() < 0xF0 ? in.U16() % 4801 : in.U32();
    nortw::Rect inside = sel;
    inside.right = inside.right < page.left    ? page.left
                   : inside.right > page.right ? page.right
                                               : inside.right;
    inside.bottom = inside.bottom < page.top      ? page.top
                    : inside.bottom > page.bottom ? page.bottom
                                                  : inside.bottom;
    const nortw::Rect scan = nortw::ScanAreaFromSelection(inside, lay, nResolution);
    Check(scan.left == 0 && scan.top == 0 && scan.right >= 0 && scan.bottom >= 0);
    const double dMaxX = (nortw::kPreviewPageWidth + 1) * nResolution,
                 dMaxY = (nortw::kPreviewPageLength + 1) * nResolution;
    Check(scan.right <= dMaxX && scan.bottom <= dMaxY);
    // Any rectangle at all maps without overflow.
    const nortw::Rect any{in.I32(), in.I32(), in.I32(), in.I32()};
    (void)nortw::ScanAreaFromSelection(any, lay, nResolution);

    // The readout of the selection (or of any rectangle) under any locale.
    const std::string country = in.Text(10);
    const int32_t nCountry = nortw::ParseCountryCode(country.c_str());
    // The digits of the text as it reaches the function (up to a NUL), with
    // up to six digits a number, anything else -1.
    const std::string digits(country.c_str());
    const bool bDigits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
    const size_t nLead = digits.find_first_not_of('0');
    const std::string significant = nLead == std::string::npos ? "0" : digits.substr(nLead);
    if (!bDigits) Check(nCountry == -1);
    if (bDigits && significant.size() <= 6) Check(std::to_string(nCountry) == significant);
    if (nCountry >= 0) Check(bDigits);
    const nortw::ReadoutTexts texts = {"Scanvorschau", "nicht verf\xC3\xBCgbar", "Zoll", "cm", "KB", "MB"};
    nortw::ReadoutInput ri;
    ri.bUnavailable = in.U8() == 0;
    ri.rcSelection = in.U8() < 0xE0 ? sel : any;
    ri.dScale = lay.dScale;
    ri.nDpiH = lay.nDpiH;
    ri.nDpiV = lay.nDpiV;
    ri.nCountryCode = nCountry;
    ri.nResolution = nResolution;
    ri.nBitsPerPixel = in.U8() < 0xF0 ? nortw::BitsForColorPosition(in.U8() % 4, 24) : in.U16();
    const nortw::Readout out = nortw::FormatReadout(ri, texts);
    Check(out.strTitle == (ri.bUnavailable ? texts.pszTitleUnavailable : texts.pszTitle));
    const double w = (static_cast<double>(ri.rcSelection.right) - ri.rcSelection.left) * ri.dScale;
    const double h = (static_cast<double>(ri.rcSelection.bottom) - ri.rcSelection.top) * ri.dScale;
    if (ri.bUnavailable || (w <= 0 && h <= 0)) {
        Check(out.strReadout.empty());
        return;
    }
    // "W x H unit  S KB" with W and H to a tenth, S to a hundredth.
    const bool bInches = nortw::CountryUsesInches(nCountry);
    const double k = bInches ? 1.0 : 2.54;
    const double dW = k * w / ri.nDpiH, dH = k * h / ri.nDpiV;
    size_t n = 0;
    const std::string& s = out.strReadout;
    Check(fabs(Leading(s, &n) - dW) <= 0.05 + 1e-9 * fabs(dW));
    Check(s.compare(n, 3, " x ") == 0);
    std::string rest = s.substr(n + 3);
    Check(fabs(Leading(rest, &n) - dH) <= 0.05 + 1e-9 * fabs(dH));
    const std::string unit = std::string(" ") + (bInches ? "Zoll" : "cm") + "  ";
    Check(rest.compare(n, unit.size(), unit) == 0);
    rest = rest.substr(n + unit.size());
    const double dSize = Leading(rest, &n);
    const double dMegabytes = nortw::EstimateMegabytes(
        dW, dH, nResolution, ri.nBitsPerPixel, bInches ? nortw::kInchDivisor : nortw::kCentimetreDivisor);
    const bool bKilo = dMegabytes < 1;
    Check(rest.substr(n) == (bKilo ? " KB" : " MB"));
    const double dShown = bKilo ? dMegabytes * 1024 : dMegabytes;
    Check(fabs(dSize - dShown) <= 0.005 + 1e-9 * fabs(dShown));
}

void CheckConversions(FuzzInput& in) {
    const double v = DoubleOf(in);
    const int32_t n = nortw::TruncToInt32(v);
    if (isnan(v))
        Check(n == 0);
    else if (v >= 2147483647.0)
        Check(n == INT32_MAX);
    else if (v <= -2147483648.0)
        Check(n == INT32_MIN);
    else
        Check(static_cast<double>(n) == trunc(v));
    const int nDecimals = in.U8() % 4;
    const std::string s = nortw::FormatFixed(v, nDecimals);
    if (isfinite(v)) {
        size_t nEnd = 0;
        Check(fabs(Leading(s, &nEnd) - v) <= 0.5 * pow(10.0, -nDecimals) + 1e-15 * fabs(v) &&
              nEnd == s.size());
        Check(s.find(',') == std::string::npos);
    }
    const nortw::PreviewDepth depth = nortw::PreviewColorDepth(in.U32() % 4 == 0 ? in.U32() : 0, in.I32());
    Check(depth.nBits == 1 || depth.nBits == 8 || depth.nBits == 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    CheckCatalogue(in);
    CheckUnits(in);
    CheckConversions(in);
    CheckReadout(in);
    return 0;
}
