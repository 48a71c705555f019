/*
 * Answers capability queries and changes against one set of negotiated values, m_now, which is
 * held in inches and dpi whatever units the application has chosen. Conversion happens on the way
 * in and out, so a change of units rewrites no stored length or resolution. The constructor
 * narrows and sorts the device facts first, because the defaults and the range checks are derived
 * from them. Changes go through Set, which checks and stores the value and then notes the
 * capability in m_setByApp; Restore reads that set so that it leaves the application's own choices
 * alone. A failure result leaves the stored value as it was, while TWRC_CHECKSTATUS means that a
 * nearby value was stored instead.
 */
#include "capabilities.h"

#include <math.h>

#include <algorithm>

namespace norvela {
namespace {

constexpr Result kOk{TWRC_SUCCESS, TWCC_SUCCESS};
constexpr Result kChanged{TWRC_CHECKSTATUS, TWCC_SUCCESS};
constexpr Result kBadValue{TWRC_FAILURE, TWCC_BADVALUE};
constexpr Result kReadOnly{TWRC_FAILURE, TWCC_CAPBADOPERATION};
constexpr Result kUnsupported{TWRC_FAILURE, TWCC_CAPUNSUPPORTED};

constexpr int kBrightnessMin = -1000, kBrightnessMax = 1000, kBrightnessStep = 250;
constexpr int kContrastMin = 0, kContrastMax = 1000, kContrastStep = 200;
// Lengths are multiplied by this to get centimetres, but resolutions are divided by it, which is
// why the two have separate conversion methods.
constexpr double kCmPerInch = 2.54;

const TW_UINT16 kUnits[] = {TWUN_INCHES, TWUN_CENTIMETERS, TWUN_PIXELS};
const TW_UINT16 kMechs[] = {TWSX_NATIVE, TWSX_FILE, TWSX_MEMORY};
const TW_UINT16 kFileFormats[] = {TWFF_TIFF, TWFF_BMP};

// The image's fixed form, which every image source declares: one value each.
struct FixedCap {
    TW_UINT16 nCap;
    TW_UINT16 nValue;
};
// Get offers each of these as a list of one and SetValue accepts only that value, so no field in
// Settings backs them. A new entry also needs its case label in Get and SetValue, a row in kShapes
// and a place in Supported.
const FixedCap kFixed[] = {
    {ICAP_COMPRESSION, TWCP_NONE},
    {ICAP_PIXELFLAVOR, TWPF_CHOCOLATE},
    {ICAP_PLANARCHUNKY, TWPC_CHUNKY},
    {ICAP_BITORDER, TWBO_MSBFIRST},
};

// Get and SetValue dereference the result directly, so every capability in their fixed-value cases
// must have a row in kFixed.
const FixedCap* FixedOf(TW_UINT16 nCap) {
    for (const FixedCap& f : kFixed)
        if (f.nCap == nCap) return &f;
    return nullptr;
}

// The containers MSG_SET may carry per capability, and their item type.
constexpr unsigned kOne = 1, kEnum = 2, kRange = 4;
// nContainers is a bit mask of kOne, kEnum and kRange; a resolution, which takes all three, has 1
// | 2 | 4 = 7.
struct CapShape {
    TW_UINT16 nCap;
    TW_UINT16 nItemType;
    unsigned nContainers;
};
// Read-only capabilities need no row, since CheckSet turns them away before it looks here. A
// settable one without a row would be refused with TWCC_BADVALUE.
const CapShape kShapes[] = {
    {CAP_XFERCOUNT, TWTY_INT16, kOne},
    {ICAP_XFERMECH, TWTY_UINT16, kOne | kEnum},
    {ICAP_PIXELTYPE, TWTY_UINT16, kOne | kEnum},
    {ICAP_BITDEPTH, TWTY_UINT16, kOne | kEnum},
    {ICAP_XRESOLUTION, TWTY_FIX32, kOne | kEnum | kRange},
    {ICAP_YRESOLUTION, TWTY_FIX32, kOne | kEnum | kRange},
    {ICAP_UNITS, TWTY_UINT16, kOne | kEnum},
    {ICAP_SUPPORTEDSIZES, TWTY_UINT16, kOne | kEnum},
    {ICAP_FRAMES, TWTY_FRAME, kOne | kEnum},
    {CAP_FEEDERENABLED, TWTY_BOOL, kOne},
    {CAP_DUPLEXENABLED, TWTY_BOOL, kOne},
    {ICAP_BRIGHTNESS, TWTY_FIX32, kOne | kEnum | kRange},
    {ICAP_CONTRAST, TWTY_FIX32, kOne | kEnum | kRange},
    {CAP_INDICATORS, TWTY_BOOL, kOne},
    {ICAP_COMPRESSION, TWTY_UINT16, kOne | kEnum},
    {ICAP_PIXELFLAVOR, TWTY_UINT16, kOne | kEnum},
    {ICAP_PLANARCHUNKY, TWTY_UINT16, kOne | kEnum},
    {ICAP_BITORDER, TWTY_UINT16, kOne | kEnum},
    {ICAP_IMAGEFILEFORMAT, TWTY_UINT16, kOne | kEnum},
};

// Other containers, such as an array, give 0, which matches no mask and so ends as a bad value in
// CheckSet.
unsigned ContainerBit(TW_UINT16 nConType) {
    switch (nConType) {
    case TWON_ONEVALUE: return kOne;
    case TWON_ENUMERATION: return kEnum;
    case TWON_RANGE: return kRange;
    }
    return 0;
}

// QuerySupport, CheckSet, SetValue and Reset all ask here, which keeps the advertised operations
// in step with the accepted ones.
bool ReadOnlyCap(TW_UINT16 nCap) {
    return nCap == CAP_SUPPORTEDCAPS || nCap == ICAP_PHYSICALWIDTH || nCap == ICAP_PHYSICALHEIGHT ||
           nCap == CAP_UICONTROLLABLE || nCap == CAP_DEVICEONLINE;
}

// Any type other than black-and-white and grey counts as 24 bits; PixelTypes offers nothing beyond
// TWPT_RGB, so that covers colour alone.
int DepthOf(TW_UINT16 nPixelType) { return nPixelType == TWPT_BW ? 1 : nPixelType == TWPT_GRAY ? 8 : 24; }

Container One(TW_UINT16 nType, double d) {
    Container c;
    c.nConType = TWON_ONEVALUE;
    c.nItemType = nType;
    c.items.push_back(Number(d));
    return c;
}

// The current and default positions are set only when a listed value lies within 1e-6 of them;
// without a match the container keeps its initial index. The tolerance is there for resolutions
// that were divided into dots per centimetre. With 75, 100, 150, 200, 300 and a current value of
// 300, nCurrent becomes 4.
template <class T>
Container Enumeration(TW_UINT16 nType, const std::vector<T>& values, double dCurrent, double dDefault) {
    Container c;
    c.nConType = TWON_ENUMERATION;
    c.nItemType = nType;
    for (size_t i = 0; i < values.size(); ++i) {
        c.items.push_back(Number(values[i]));
        if (fabs(values[i] - dCurrent) < 1e-6) c.nCurrent = i;
        if (fabs(values[i] - dDefault) < 1e-6) c.nDefault = i;
    }
    return c;
}

// A range carries its default and current as values, not as indices into items as an enumeration
// does.
Container Range(int nMin, int nMax, int nStep, int nDefault, int nCurrent) {
    Container c;
    c.nConType = TWON_RANGE;
    c.nItemType = TWTY_FIX32;
    c.dMin = nMin;
    c.dMax = nMax;
    c.dStep = nStep;
    c.dDefault = nDefault;
    c.dCurrentValue = nCurrent;
    return c;
}

// A range's value on its steps: the nearest step, changed (CHECKSTATUS)
// when it was between two; outside the range a bad value.
Result OnStep(double d, int nMin, int nMax, int nStep, int* pOut) {
    // The slack admits a limit that arrives with a rounding error; on a refusal *pOut is not
    // written.
    if (d < nMin - 1e-6 || d > nMax + 1e-6) return kBadValue;
    // Counting steps from nMin keeps the quotient from going negative beyond the slack, and a
    // value halfway between two steps goes up. Brightness 300 gives (300 + 1000) / 250 + 0.5 =
    // 5.7, so 5 steps and -1000 + 1250 = 250, reported as changed; 375 gives exactly 6 steps and
    // becomes 500.
    const int steps = static_cast<int>(floor((d - nMin) / nStep + 0.5));
    *pOut = nMin + steps * nStep;
    return fabs(*pOut - d) < 1e-3 ? kOk : kChanged;
}

// Comparing as double lets one template serve both codes and resolutions, and a fractional value
// such as 1.5 matches no code.
template <class T>
bool Contains(const std::vector<T>& v, double d) {
    for (const T& x : v)
        if (fabs(x - d) < 1e-6) return true;
    return false;
}

}  // namespace

// The outputs are written only on success. Defaults relies on this: it presets them to the bed's
// size and keeps that when the size is unknown.
bool PaperInches(TW_UINT16 nSize, double* pW, double* pH) {
    struct Row {
        TW_UINT16 nSize;
        double dW, dH;
    };
    // Metric sizes are written as centimetres over 2.54 to avoid rounded inches: A4 comes to about
    // 8.27 by 11.69, which just fits a bed of 8.5 by 11.7.
    static const Row kRows[] = {
        {TWSS_USLETTER, 8.5, 11.0},         {TWSS_A4, 21.0 / 2.54, 29.7 / 2.54}, {TWSS_USLEGAL, 8.5, 14.0},
        {TWSS_A5, 14.8 / 2.54, 21.0 / 2.54}, {TWSS_JISB5, 18.2 / 2.54, 25.7 / 2.54}, {TWSS_USEXECUTIVE, 7.25, 10.5},
        {TWSS_A6, 10.5 / 2.54, 14.8 / 2.54}, {TWSS_A3, 29.7 / 2.54, 42.0 / 2.54},
    };
    for (const Row& r : kRows) {
        if (r.nSize == nSize) {
            *pW = r.dW;
            *pH = r.dH;
            return true;
        }
    }
    return false;
}

Capabilities::Capabilities(DeviceFacts facts) : m_facts(std::move(facts)) {
    // Only the paper that fits the bed can be offered.
    std::vector<TW_UINT16> fits;
    for (TW_UINT16 s : m_facts.paperSizes) {
        double w, h;
        // PaperInches has to come first, since it fills w and h for the two comparisons. On a bed
        // 11.7 inches high, US legal at 14 inches drops out here.
        if (PaperInches(s, &w, &h) && w <= m_facts.dBedWidth + 1e-6 && h <= m_facts.dBedHeight + 1e-6)
            fits.push_back(s);
    }
    m_facts.paperSizes = fits;
    // Ascending order is a rule for the rest of the class: front() is taken as the lowest
    // resolution and back() as the highest.
    std::sort(m_facts.resolutions.begin(), m_facts.resolutions.end());
    // Must come last, because Defaults reads the filtered paper sizes and the sorted resolutions.
    m_now = Defaults();
}

// This list is the gate for QuerySupport, CheckSet, SetValue and Reset: a capability missing here
// is unsupported there even if a switch handles it.
const std::vector<TW_UINT16>& Capabilities::Supported() {
    static const std::vector<TW_UINT16> kCaps{
        CAP_SUPPORTEDCAPS,  CAP_XFERCOUNT,       ICAP_XFERMECH,       ICAP_PIXELTYPE,    ICAP_BITDEPTH,
        ICAP_XRESOLUTION,   ICAP_YRESOLUTION,    ICAP_UNITS,          ICAP_SUPPORTEDSIZES, ICAP_FRAMES,
        ICAP_PHYSICALWIDTH, ICAP_PHYSICALHEIGHT, CAP_FEEDERENABLED,   CAP_DUPLEXENABLED, ICAP_BRIGHTNESS,
        ICAP_CONTRAST,      CAP_INDICATORS,      CAP_UICONTROLLABLE,  CAP_DEVICEONLINE,  ICAP_COMPRESSION,
        ICAP_PIXELFLAVOR,   ICAP_PLANARCHUNKY,   ICAP_BITORDER,       ICAP_IMAGEFILEFORMAT};
    return kCaps;
}

// Worked out from the device facts alone and never from m_now, so it gives the same answer at any
// point of a session.
Settings Capabilities::Defaults() const {
    Settings s;
    s.nPixelType = m_facts.bColor ? TWPT_RGB : TWPT_GRAY;
    s.nBitDepth = DepthOf(s.nPixelType);
    const std::vector<double> dpi = Resolutions(s.nBitDepth);
    // The preset of 150 dpi stands if the scanner has it at this depth; otherwise the lowest
    // resolution is used. With no resolutions at all the preset remains.
    if (!dpi.empty() && !Contains(dpi, s.dResolution)) s.dResolution = dpi.front();
    s.dYResolution = s.dResolution;
    // A bed smaller than every paper size scans its whole area.
    if (m_facts.paperSizes.empty()) s.nPaperSize = TWSS_NONE;
    else if (!Contains(m_facts.paperSizes, s.nPaperSize)) s.nPaperSize = m_facts.paperSizes[0];
    // Starting from the bed means that TWSS_NONE, which PaperInches does not know, yields a frame
    // covering the whole bed.
    double w = m_facts.dBedWidth, h = m_facts.dBedHeight;
    if (!PaperInches(s.nPaperSize, &w, &h)) s.nPaperSize = TWSS_NONE;
    s.frame = Frame{0, 0, w, h};
    return s;
}

// Only 24-bit scans are bounded by dMaxColorDpi. With the default facts colour loses 1200 and ends
// at 600, while depths 1 and 8 keep the whole list. The ascending order is preserved.
std::vector<double> Capabilities::Resolutions(int nDepth) const {
    std::vector<double> out;
    for (double d : m_facts.resolutions)
        if (nDepth != 24 || d <= m_facts.dMaxColorDpi + 1e-6) out.push_back(d);
    return out;
}

std::vector<TW_UINT16> Capabilities::PixelTypes() const {
    std::vector<TW_UINT16> v{TWPT_BW, TWPT_GRAY};
    if (m_facts.bColor) v.push_back(TWPT_RGB);
    return v;
}

// Pixel lengths depend on the current resolution, so the same stored frame reads differently after
// a change: 8.5 inches is 1275 pixels at 150 dpi and 2550 at 300.
double Capabilities::ToUnits(double in) const {
    switch (m_now.nUnits) {
    case TWUN_CENTIMETERS: return in * kCmPerInch;
    case TWUN_PIXELS: return in * m_now.dResolution;
    }
    return in;
}

double Capabilities::FromUnits(double v) const {
    switch (m_now.nUnits) {
    case TWUN_CENTIMETERS: return v / kCmPerInch;
    case TWUN_PIXELS: return v / m_now.dResolution;
    }
    return v;
}

// Per centimetre there are fewer dots than per inch, hence the division: 300 dpi becomes about
// 118.11. With pixels as the unit, resolutions stay in dpi.
double Capabilities::DpiToUnits(double dpi) const { return m_now.nUnits == TWUN_CENTIMETERS ? dpi / kCmPerInch : dpi; }

double Capabilities::DpiFromUnits(double v) const { return m_now.nUnits == TWUN_CENTIMETERS ? v * kCmPerInch : v; }

// MSG_GET returns the full choice with current and default marked, where the capability has one;
// MSG_GETDEFAULT returns the default alone, and any other message is answered with the current
// value. For an unsupported capability *pOut is left untouched.
Result Capabilities::Get(TW_UINT16 nCap, TW_UINT16 nMsg, Container* pOut) const {
    const Settings d = Defaults();
    const bool bAll = nMsg == MSG_GET;
    const bool bDefault = nMsg == MSG_GETDEFAULT;
    const Settings& v = bDefault ? d : m_now;
    // The parameter is auto because the lists come both as TW_UINT16 codes and as double
    // resolutions. dNow and dDef must already be in the same units as the list, or no entry would
    // be marked.
    auto pick = [&](TW_UINT16 nType, auto values, double dNow, double dDef) {
        *pOut = bAll ? Enumeration(nType, values, dNow, dDef) : One(nType, bDefault ? dDef : dNow);
    };
    switch (nCap) {
    case CAP_SUPPORTEDCAPS:
        pOut->nConType = TWON_ARRAY;
        pOut->nItemType = TWTY_UINT16;
        pOut->items.clear();
        for (TW_UINT16 c : Supported()) pOut->items.push_back(Number(c));
        return kOk;
    case CAP_XFERCOUNT: *pOut = One(TWTY_INT16, v.nXferCount); return kOk;
    case ICAP_XFERMECH:
        pick(TWTY_UINT16, std::vector<TW_UINT16>(std::begin(kMechs), std::end(kMechs)), m_now.nXferMech, d.nXferMech);
        return kOk;
    case ICAP_PIXELTYPE: pick(TWTY_UINT16, PixelTypes(), m_now.nPixelType, d.nPixelType); return kOk;
    case ICAP_BITDEPTH:
        // The pixel type fixes the depth, so the list has a single entry, taken from the default
        // type when the default is asked for.
        pick(TWTY_UINT16, std::vector<TW_UINT16>{static_cast<TW_UINT16>(DepthOf(v.nPixelType))}, m_now.nBitDepth,
             d.nBitDepth);
        return kOk;
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
        // The choice follows the current depth, so an application sees the colour limit only after
        // it has selected colour.
        std::vector<double> list = Resolutions(m_now.nBitDepth);
        for (double& x : list) x = DpiToUnits(x);
        const bool y = nCap == ICAP_YRESOLUTION;
        pick(TWTY_FIX32, list, DpiToUnits(y ? m_now.dYResolution : m_now.dResolution),
             DpiToUnits(y ? d.dYResolution : d.dResolution));
        return kOk;
    }
    case ICAP_IMAGEFILEFORMAT:
        pick(TWTY_UINT16, std::vector<TW_UINT16>(std::begin(kFileFormats), std::end(kFileFormats)), m_now.nFileFormat,
             d.nFileFormat);
        return kOk;
    case ICAP_COMPRESSION:
    case ICAP_PIXELFLAVOR:
    case ICAP_PLANARCHUNKY:
    case ICAP_BITORDER: {
        const double only = FixedOf(nCap)->nValue;
        pick(TWTY_UINT16, std::vector<TW_UINT16>{FixedOf(nCap)->nValue}, only, only);
        return kOk;
    }
    case ICAP_UNITS:
        pick(TWTY_UINT16, std::vector<TW_UINT16>(std::begin(kUnits), std::end(kUnits)), m_now.nUnits, d.nUnits);
        return kOk;
    case ICAP_SUPPORTEDSIZES: {
        // TWSS_NONE is always offered, as it is the current size whenever a custom frame is set.
        std::vector<TW_UINT16> sizes{TWSS_NONE};
        sizes.insert(sizes.end(), m_facts.paperSizes.begin(), m_facts.paperSizes.end());
        pick(TWTY_UINT16, sizes, m_now.nPaperSize, d.nPaperSize);
        return kOk;
    }
    case ICAP_FRAMES: {
        const Frame& f = v.frame;
        Item item;
        item.dLeft = ToUnits(f.dLeft);
        item.dTop = ToUnits(f.dTop);
        item.dRight = ToUnits(f.dRight);
        item.dBottom = ToUnits(f.dBottom);
        // MSG_GET wraps the one current frame in an enumeration of a single entry, so both indices
        // are 0. The frame does not go through pick, since its item holds four edges instead of
        // one number.
        pOut->nConType = bAll ? TWON_ENUMERATION : TWON_ONEVALUE;
        pOut->nItemType = TWTY_FRAME;
        pOut->items.assign(1, item);
        pOut->nCurrent = pOut->nDefault = 0;
        return kOk;
    }
    case ICAP_PHYSICALWIDTH: *pOut = One(TWTY_FIX32, ToUnits(m_facts.dBedWidth)); return kOk;
    case ICAP_PHYSICALHEIGHT: *pOut = One(TWTY_FIX32, ToUnits(m_facts.dBedHeight)); return kOk;
    case CAP_FEEDERENABLED: *pOut = One(TWTY_BOOL, v.bFeeder); return kOk;
    case CAP_DUPLEXENABLED: *pOut = One(TWTY_BOOL, v.bDuplex); return kOk;
    case ICAP_BRIGHTNESS:
        *pOut = bAll ? Range(kBrightnessMin, kBrightnessMax, kBrightnessStep, d.nBrightness, m_now.nBrightness)
                     : One(TWTY_FIX32, v.nBrightness);
        return kOk;
    case ICAP_CONTRAST:
        *pOut = bAll ? Range(kContrastMin, kContrastMax, kContrastStep, d.nContrast, m_now.nContrast)
                     : One(TWTY_FIX32, v.nContrast);
        return kOk;
    case CAP_INDICATORS: *pOut = One(TWTY_BOOL, v.bIndicators); return kOk;
    case CAP_UICONTROLLABLE: *pOut = One(TWTY_BOOL, 1); return kOk;
    case CAP_DEVICEONLINE: *pOut = One(TWTY_BOOL, m_facts.bOnline); return kOk;
    }
    return kUnsupported;
}

// *pFlags is written only for a supported capability.
Result Capabilities::QuerySupport(TW_UINT16 nCap, TW_INT32* pFlags) const {
    if (!Contains(Supported(), nCap)) return kUnsupported;
    *pFlags = TWQC_GET | TWQC_GETCURRENT | TWQC_GETDEFAULT;
    if (!ReadOnlyCap(nCap)) *pFlags |= TWQC_SET | TWQC_RESET;
    return kOk;
}

// Judges the shape alone, before any value is read; SetValue judges the value. A resolution as a
// TWTY_FIX32 range gives 7 & 4, which passes, while a transfer count in an enumeration gives 1 & 2
// = 0 and is a bad value.
Result Capabilities::CheckSet(TW_UINT16 nCap, TW_UINT16 nConType, TW_UINT16 nItemType) const {
    if (!Contains(Supported(), nCap)) return kUnsupported;
    if (ReadOnlyCap(nCap)) return kReadOnly;
    for (const CapShape& shape : kShapes) {
        if (shape.nCap == nCap)
            return shape.nItemType == nItemType && (shape.nContainers & ContainerBit(nConType)) ? kOk : kBadValue;
    }
    return kBadValue;
}

Result Capabilities::SetFrameInches(Frame f) {
    // The negated comparisons refuse empty and inverted frames, and also edges that are not
    // numbers, for which every comparison is false. What passes overlaps the bed at least in part,
    // so clipping has something left to keep.
    if (!(f.dRight > f.dLeft) || !(f.dBottom > f.dTop) || f.dLeft >= m_facts.dBedWidth || f.dTop >= m_facts.dBedHeight ||
        f.dRight <= 0 || f.dBottom <= 0)
        return kBadValue;
    // A frame reaching past the bed is cut to it.
    Result r = kOk;
    // On a bed 8.5 inches wide a right edge of 9 becomes 8.5 and the result turns to
    // TWRC_CHECKSTATUS. An overshoot of up to 1e-6, as unit conversion can leave, is neither cut
    // nor reported.
    auto clip = [&](double& d, double lo, double hi) {
        if (d < lo - 1e-6 || d > hi + 1e-6) {
            d = std::min(std::max(d, lo), hi);
            r = kChanged;
        }
    };
    clip(f.dLeft, 0, m_facts.dBedWidth);
    clip(f.dTop, 0, m_facts.dBedHeight);
    clip(f.dRight, 0, m_facts.dBedWidth);
    clip(f.dBottom, 0, m_facts.dBedHeight);
    m_now.frame = f;
    // An explicit frame replaces the named paper, even if it happens to have the same dimensions.
    m_now.nPaperSize = TWSS_NONE;
    return r;
}

Frame Capabilities::LayoutFrame() const {
    const Frame& f = m_now.frame;
    return Frame{ToUnits(f.dLeft), ToUnits(f.dTop), ToUnits(f.dRight), ToUnits(f.dBottom)};
}

// SetValue also sends ICAP_FRAMES here, so a frame set as a layout and one set as a capability are
// converted and marked alike.
Result Capabilities::SetLayoutFrame(const Frame& f) {
    m_setByApp.insert(ICAP_FRAMES);
    return SetFrameInches(Frame{FromUnits(f.dLeft), FromUnits(f.dTop), FromUnits(f.dRight), FromUnits(f.dBottom)});
}

// Results are ignored on purpose of the flow: a remembered value that this scanner refuses simply
// leaves the current one in place. Transfer count, transfer mechanism, units, indicators and file
// format are not restored.
void Capabilities::Restore(const Settings& r) {
    // Set marks whatever it stores as the application's. Working from this copy and putting it
    // back at the end keeps restored values from passing for the application's choices.
    const std::set<TW_UINT16> mine = m_setByApp;
    // Capabilities that share or determine the same stored values are asked about together: if the
    // application set either one, the whole group is left alone.
    auto free = [&](std::initializer_list<TW_UINT16> caps) {
        for (TW_UINT16 c : caps)
            if (mine.count(c)) return false;
        return true;
    };
    // Pixel type first: it bounds the resolutions.
    if (free({ICAP_PIXELTYPE, ICAP_BITDEPTH})) Set(ICAP_PIXELTYPE, TWTY_UINT16, Number(r.nPixelType));
    if (free({ICAP_XRESOLUTION, ICAP_YRESOLUTION})) {
        // Set expects the current units, so the stored dpi is converted first and SetValue
        // converts it back: in centimetres, 300 goes in as 118.11 and is matched to 300 again.
        Set(ICAP_XRESOLUTION, TWTY_FIX32, Number(DpiToUnits(r.dResolution)));
        // Without separate axes, setting X has already set both, and a Y value sent after it would
        // overwrite X.
        if (m_facts.bSeparateXY) Set(ICAP_YRESOLUTION, TWTY_FIX32, Number(DpiToUnits(r.dYResolution)));
    }
    if (free({ICAP_BRIGHTNESS})) Set(ICAP_BRIGHTNESS, TWTY_FIX32, Number(r.nBrightness));
    if (free({ICAP_CONTRAST})) Set(ICAP_CONTRAST, TWTY_FIX32, Number(r.nContrast));
    if (free({CAP_FEEDERENABLED})) Set(CAP_FEEDERENABLED, TWTY_BOOL, Number(r.bFeeder));
    if (free({CAP_DUPLEXENABLED})) Set(CAP_DUPLEXENABLED, TWTY_BOOL, Number(r.bDuplex));
    if (free({ICAP_SUPPORTEDSIZES, ICAP_FRAMES})) {
        // A named size brings its own frame along. A custom one is remembered in inches and
        // therefore goes to SetFrameInches directly, without unit conversion.
        if (r.nPaperSize != TWSS_NONE) Set(ICAP_SUPPORTEDSIZES, TWTY_UINT16, Number(r.nPaperSize));
        else SetFrameInches(r.frame);
    }
    m_setByApp = mine;
}

Result Capabilities::Set(TW_UINT16 nCap, TW_UINT16 nItemType, const Item& value) {
    const Result r = SetValue(nCap, nItemType, value);
    // An adjusted value (TWRC_CHECKSTATUS) counts as set by the application, just as an exact one
    // does.
    if (r.nRc != TWRC_FAILURE) m_setByApp.insert(nCap);
    return r;
}

Result Capabilities::SetValue(TW_UINT16 nCap, TW_UINT16 nItemType, const Item& value) {
    if (!Contains(Supported(), nCap)) return kUnsupported;
    if (ReadOnlyCap(nCap)) return kReadOnly;
    // A frame item is read through its four edges and the others through dValue, so a mismatch
    // would read the wrong fields. Other item types are not compared here; CheckSet does that.
    if ((nCap == ICAP_FRAMES) != (nItemType == TWTY_FRAME)) return kBadValue;
    const double d = value.dValue;
    switch (nCap) {
    case CAP_XFERCOUNT:
        // -1 is TWAIN's way to ask for as many images as there are. Zero is refused, and 32767 is
        // the most a TWTY_INT16 can hold.
        if (d != -1 && (d < 1 || d > 32767)) return kBadValue;
        m_now.nXferCount = static_cast<int>(d);
        return kOk;
    case ICAP_XFERMECH:
        if (!Contains(std::vector<TW_UINT16>(std::begin(kMechs), std::end(kMechs)), d)) return kBadValue;
        m_now.nXferMech = static_cast<TW_UINT16>(d);
        return kOk;
    case ICAP_PIXELTYPE: {
        if (!Contains(PixelTypes(), d)) return kBadValue;
        m_now.nPixelType = static_cast<TW_UINT16>(d);
        // Depth follows the type at once, so that the resolution list below is the one for the new
        // type.
        m_now.nBitDepth = DepthOf(m_now.nPixelType);
        // Colour may not reach the highest resolutions.
        const std::vector<double> dpi = Resolutions(m_now.nBitDepth);
        // Going from grey at 1200 dpi to colour with a limit of 600 lowers the resolution to 600.
        // The result is still plain success, so an application learns of it only by asking for the
        // resolution.
        if (!dpi.empty() && !Contains(dpi, m_now.dResolution)) m_now.dResolution = dpi.back();
        if (!dpi.empty() && !Contains(dpi, m_now.dYResolution)) m_now.dYResolution = dpi.back();
        return kOk;
    }
    case ICAP_BITDEPTH:
        // The depth can only be confirmed, never used to switch the pixel type: 8 is accepted for
        // grey and refused for colour.
        if (d != DepthOf(m_now.nPixelType)) return kBadValue;
        m_now.nBitDepth = static_cast<int>(d);
        return kOk;
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
        // Compared in dpi; a value per centimetre comes as fixed point, so
        // it counts as exact within a thousandth of a dot per inch.
        const double want = DpiFromUnits(d);
        const std::vector<double> dpi = Resolutions(m_now.nBitDepth);
        if (dpi.empty() || want < dpi.front() - 1e-3 || want > dpi.back() + 1e-3) return kBadValue;
        // The strict comparison keeps the lower of two equally near values: 250 between 200 and
        // 300 becomes 200, with TWRC_CHECKSTATUS.
        double best = dpi.front();
        for (double x : dpi)
            if (fabs(x - want) < fabs(best - want)) best = x;
        // One resolution for both unless the scanner sets them apart.
        if (nCap == ICAP_XRESOLUTION || !m_facts.bSeparateXY) m_now.dResolution = best;
        if (nCap == ICAP_YRESOLUTION || !m_facts.bSeparateXY) m_now.dYResolution = best;
        return fabs(best - want) < 1e-3 ? kOk : kChanged;
    }
    case ICAP_UNITS:
        if (!Contains(std::vector<TW_UINT16>(std::begin(kUnits), std::end(kUnits)), d)) return kBadValue;
        m_now.nUnits = static_cast<TW_UINT16>(d);
        return kOk;
    case ICAP_SUPPORTEDSIZES: {
        // The frame is kept as it is; only its tie to a named size is dropped.
        if (d == TWSS_NONE) {
            m_now.nPaperSize = TWSS_NONE;
            return kOk;
        }
        double w, h;
        // The size must be among those that fit this bed; A3 has known dimensions but is refused
        // unless the device lists it and can hold it.
        if (!Contains(m_facts.paperSizes, d) || !PaperInches(static_cast<TW_UINT16>(d), &w, &h)) return kBadValue;
        m_now.nPaperSize = static_cast<TW_UINT16>(d);
        m_now.frame = Frame{0, 0, w, h};
        return kOk;
    }
    case ICAP_FRAMES:
        return SetLayoutFrame(Frame{value.dLeft, value.dTop, value.dRight, value.dBottom});
    case CAP_FEEDERENABLED:
        if (d != 0 && d != 1) return kBadValue;
        // Switching off is accepted even on a scanner without a feeder; only switching on needs
        // the hardware. Duplex below follows the same rule.
        if (d == 1 && !m_facts.bFeeder) return kBadValue;
        m_now.bFeeder = d == 1;
        return kOk;
    case CAP_DUPLEXENABLED:
        if (d != 0 && d != 1) return kBadValue;
        if (d == 1 && !m_facts.bTwoSided) return kBadValue;
        m_now.bDuplex = d == 1;
        return kOk;
    // OnStep writes straight into m_now, but only once the value is within range.
    case ICAP_BRIGHTNESS: return OnStep(d, kBrightnessMin, kBrightnessMax, kBrightnessStep, &m_now.nBrightness);
    case ICAP_CONTRAST: return OnStep(d, kContrastMin, kContrastMax, kContrastStep, &m_now.nContrast);
    case CAP_INDICATORS:
        if (d != 0 && d != 1) return kBadValue;
        m_now.bIndicators = d == 1;
        return kOk;
    case ICAP_IMAGEFILEFORMAT:
        if (!Contains(std::vector<TW_UINT16>(std::begin(kFileFormats), std::end(kFileFormats)), d)) return kBadValue;
        m_now.nFileFormat = static_cast<TW_UINT16>(d);
        return kOk;
    case ICAP_COMPRESSION:
    case ICAP_PIXELFLAVOR:
    case ICAP_PLANARCHUNKY:
    // Setting the one allowed value succeeds without storing anything.
    case ICAP_BITORDER: return d == FixedOf(nCap)->nValue ? kOk : kBadValue;
    }
    return kUnsupported;
}

Result Capabilities::Reset(TW_UINT16 nCap) {
    if (!Contains(Supported(), nCap)) return kUnsupported;
    if (ReadOnlyCap(nCap)) return kReadOnly;
    const Settings d = Defaults();
    // Once reset, the capability no longer counts as the application's choice, so a later Restore
    // may fill it in.
    m_setByApp.erase(nCap);
    switch (nCap) {
    case CAP_XFERCOUNT: m_now.nXferCount = d.nXferCount; break;
    case ICAP_XFERMECH: m_now.nXferMech = d.nXferMech; break;
    // Type and depth go back together, whichever was named, because they must always agree.
    case ICAP_PIXELTYPE:
    case ICAP_BITDEPTH:
        m_now.nPixelType = d.nPixelType;
        m_now.nBitDepth = d.nBitDepth;
        break;
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION:
        if (nCap == ICAP_XRESOLUTION || !m_facts.bSeparateXY) m_now.dResolution = d.dResolution;
        if (nCap == ICAP_YRESOLUTION || !m_facts.bSeparateXY) m_now.dYResolution = d.dYResolution;
        break;
    case ICAP_UNITS: m_now.nUnits = d.nUnits; break;
    // Size and frame describe the same area, so resetting either one restores both.
    case ICAP_SUPPORTEDSIZES:
    case ICAP_FRAMES:
        m_now.nPaperSize = d.nPaperSize;
        m_now.frame = d.frame;
        break;
    case CAP_FEEDERENABLED: m_now.bFeeder = d.bFeeder; break;
    case CAP_DUPLEXENABLED: m_now.bDuplex = d.bDuplex; break;
    case ICAP_BRIGHTNESS: m_now.nBrightness = d.nBrightness; break;
    case ICAP_CONTRAST: m_now.nContrast = d.nContrast; break;
    case CAP_INDICATORS: m_now.bIndicators = d.bIndicators; break;
    case ICAP_IMAGEFILEFORMAT: m_now.nFileFormat = d.nFileFormat; break;
    }
    // The fixed-value capabilities match no case and have nothing to restore, so they succeed
    // here.
    return kOk;
}

// Clearing the marks as well makes every setting open to Restore again; the device facts stay as
// they are.
void Capabilities::ResetAll() {
    m_now = Defaults();
    m_setByApp.clear();
}

}  // namespace norvela
