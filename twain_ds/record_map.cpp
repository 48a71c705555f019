/*
 * Translates between negotiated Settings and the dialog's ScanSettings record. ToRecord fills the
 * record before the dialog; ChosenInDialog takes the result back through FromRecord and then
 * decides whether the negotiated frame should survive. Paper sizes go through one table in both
 * directions, and areas are pixels in the record but frame units in Settings, so the resolution
 * must be known before an area is converted.
 */
#include "record_map.h"

#include <math.h>

namespace norvela {
namespace {

struct PaperLink {
    TW_UINT16 nSize;
    int32_t nIndex;
};
const PaperLink kPaper[] = {
    {TWSS_USLETTER, 0}, {TWSS_USEXECUTIVE, 1}, {TWSS_USLEGAL, 2}, {TWSS_A3, 3},
    {TWSS_A4, 4},       {TWSS_A5, 5},          {TWSS_JISB5, 7},   {TWSS_A6, 18},
};
// Must not appear in kPaper: PaperSizeOf then maps it back to TWSS_NONE.
constexpr int32_t kCustomIndex = 17;

// Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2.
int Round(double d) { return static_cast<int>(floor(d + 0.5)); }

}  // namespace

int32_t CatalogIndex(TW_UINT16 nSize) {
    for (const PaperLink& p : kPaper)
        if (p.nSize == nSize) return p.nIndex;
    return kCustomIndex;
}

TW_UINT16 PaperSizeOf(int32_t nIndex) {
    for (const PaperLink& p : kPaper)
        if (p.nIndex == nIndex) return p.nSize;
    return TWSS_NONE;
}

NorRect AreaPixels(const Settings& s) {
    const double x = s.dResolution, y = s.dYResolution;
    NorRect a{Round(s.frame.dLeft * x), Round(s.frame.dTop * y), Round(s.frame.dRight * x), Round(s.frame.dBottom * y)};
    // A frame narrower than a pixel still scans one.
    if (a.right <= a.left) a.right = a.left + 1;
    if (a.bottom <= a.top) a.bottom = a.top + 1;
    return a;
}

// The dialog's steps are coarse, so values may not survive the round trip: a brightness of 300
// becomes 5 + 1 = 6, which FromRecord reads as 250.
void ToRecord(const Settings& s, ScanSettings* p) {
    p->nBitDepth = s.nBitDepth;
    p->nContentType = s.nBitDepth == 1 ? 0 : 1;
    p->nResolution = Round(s.dResolution);
    // The dialog's brightness runs 1 to 9 around 5, its contrast 0 to 5.
    p->nBrightness = 5 + s.nBrightness / 250;
    p->nContrast = s.nContrast / 200;
    p->nScanSource = s.bFeeder ? 1 : 0;
    p->bTwoSided = s.bDuplex ? 1 : 0;
    p->nPaperSize = CatalogIndex(s.nPaperSize);
    // The dialog has one resolution: its area is in pixels of that one.
    Settings one = s;
    one.dYResolution = s.dResolution;
    p->rcScanArea = AreaPixels(one);
}

Settings FromRecord(const ScanSettings& p, const Settings& base) {
    Settings s = base;
    // Depths other than 1 and 8 become 24, and the pixel type follows from the result so the two
    // agree.
    s.nBitDepth = p.nBitDepth == 1 ? 1 : p.nBitDepth == 8 ? 8 : 24;
    s.nPixelType = s.nBitDepth == 1 ? TWPT_BW : s.nBitDepth == 8 ? TWPT_GRAY : TWPT_RGB;
    // One dialog resolution sets both axes; zero or less keeps those of base.
    if (p.nResolution > 0) s.dResolution = s.dYResolution = p.nResolution;
    s.nBrightness = (p.nBrightness - 5) * 250;
    if (s.nBrightness < -1000) s.nBrightness = -1000;
    if (s.nBrightness > 1000) s.nBrightness = 1000;
    s.nContrast = (p.nContrast < 0 ? 0 : p.nContrast > 5 ? 5 : p.nContrast) * 200;
    s.bFeeder = p.nScanSource == 1;
    s.bDuplex = p.bTwoSided != 0;
    s.nPaperSize = PaperSizeOf(p.nPaperSize);
    const NorRect& a = p.rcScanArea;
    // An empty area keeps the frame of base. The division uses the resolution just taken over, the
    // one the record's pixels refer to.
    if (a.right > a.left && a.bottom > a.top && s.dResolution > 0) {
        const double r = s.dResolution;
        s.frame = Frame{a.left / r, a.top / r, a.right / r, a.bottom / r};
    }
    return s;
}

// Allows 2 percent at each edge: a bed 8.5 inches wide at 300 dpi is 2550 pixels, so left may be
// up to 51 and right must reach 2499.
bool CoversBed(const NorRect& a, double dDpi, double dBedWidth, double dBedHeight) {
    const double w = dBedWidth * dDpi, h = dBedHeight * dDpi;
    return a.left <= 0.02 * w && a.top <= 0.02 * h && a.right >= 0.98 * w && a.bottom >= 0.98 * h;
}

Settings ChosenInDialog(const ScanSettings& record, const Settings& negotiated, double dBedWidth, double dBedHeight) {
    Settings s = FromRecord(record, negotiated);
    // FromRecord has already replaced the frame with the dialog's area. When no paper is named on
    // either side and that area is the whole bed, nothing was selected, so the negotiated frame is
    // put back.
    if (negotiated.nPaperSize == TWSS_NONE && s.nPaperSize == TWSS_NONE && s.dResolution > 0 &&
        CoversBed(record.rcScanArea, s.dResolution, dBedWidth, dBedHeight))
        s.frame = negotiated.frame;
    return s;
}

}  // namespace norvela
