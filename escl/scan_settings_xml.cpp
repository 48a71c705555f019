/*
 * Turns the user's settings and a device's capabilities into a JobRequest, then writes that
 * request as ScanSettings XML. BuildRequest picks the source first, then the colour mode, then the
 * format and resolution, because each choice narrows what the next may use. The region and the
 * brightness and contrast levels are fitted to the device's limits last. WriteScanSettings checks
 * nothing itself and relies on the values having been settled before.
 */
#include "scan_settings_xml.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "caps_mapping.h"

namespace escl {
namespace {

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int Round(double d) { return static_cast<int>(floor(d + 0.5)); }

bool Offers(const SettingProfile& p, ColorMode m) { return std::find(p.modes.begin(), p.modes.end(), m) != p.modes.end(); }

// A length and an offset inside [0, max] with the length at least min.
void Clamp(int* pOffset, int* pLength, int nMin, int nMax) {
    *pLength = std::min(std::max(*pLength, nMin), nMax);
    *pOffset = std::min(std::max(*pOffset, 0), nMax - *pLength);
}

// The device's value for one of ours: -1000..1000 (or 0..1000) around our
// neutral, onto its range around its Normal, on its step.
int DeviceLevel(const Adjustment& a, int nOurs, int nOurMin, int nOurNeutral, int nOurMax) {
    // Each side of neutral is scaled separately, since the device's Normal need not be mid-range.
    // With a device range of 0..10, Normal 4 and step 2, our 500 of 1000 gives 4 + 6 * 0.5 = 7,
    // which the stepping below turns into 8. Contrast passes the same minimum and neutral, and the
    // second guard keeps that from dividing by zero.
    double v = a.nNormal;
    if (nOurs > nOurNeutral && nOurMax > nOurNeutral)
        v += (a.nMax - a.nNormal) * double(nOurs - nOurNeutral) / (nOurMax - nOurNeutral);
    else if (nOurs < nOurNeutral && nOurNeutral > nOurMin)
        v -= (a.nNormal - a.nMin) * double(nOurNeutral - nOurs) / (nOurNeutral - nOurMin);
    // Steps are counted from nMin, not from zero or Normal.
    int n = a.nMin + Round((v - a.nMin) / a.nStep) * a.nStep;
    // Rounding to a step can overshoot: in 0..10 with step 4, a value of 10 becomes 12 and is
    // brought back to 10.
    return std::min(std::max(n, a.nMin), a.nMax);
}

const char* ModeName(ColorMode m) {
    return m == ColorMode::BlackAndWhite1 ? "BlackAndWhite1" : m == ColorMode::Grayscale8 ? "Grayscale8" : "RGB24";
}

}  // namespace

// Gathers candidates from each profile that offers the mode and keeps the closest; on a tie the
// higher one wins. Returns 0 when no profile offers the mode.
int NearestResolution(const InputCaps& in, ColorMode mode, int nDpi) {
    int best = 0;
    for (const SettingProfile& p : in.profiles) {
        if (!Offers(p, mode)) continue;
        std::vector<int> res(p.discrete);
        for (const ResolutionRange& r : p.ranges) {
            // Any reachable value of the range serves, not only the usual steps.
            const int step = r.nStep < 1 ? 1 : r.nStep;
            int v = std::min(std::max(nDpi, r.nMin), r.nMax);
            // The integer division rounds down to a step, and the next step up is added if it
            // still fits. For 250 in a range of 100..600 with step 100 the candidates are 200 and
            // 300, and the tie goes to 300.
            v = r.nMin + (v - r.nMin) / step * step;
            res.push_back(v);
            if (v + step <= r.nMax) res.push_back(v + step);
        }
        for (int r : res)
            if (best == 0 || abs(r - nDpi) < abs(best - nDpi) || (abs(r - nDpi) == abs(best - nDpi) && r > best)) best = r;
    }
    return best;
}

std::string ChooseFormat(const InputCaps& in, ColorMode mode) {
    // The flags collect over all matching profiles before the choice is made, so PNG wins even
    // when JPEG is listed earlier.
    bool bPng = false, bJpeg = false;
    for (const SettingProfile& p : in.profiles) {
        if (!Offers(p, mode)) continue;
        for (const std::string& f : p.formats) {
            if (f == "image/png") bPng = true;
            if (f == "image/jpeg") bJpeg = true;
        }
    }
    return bPng ? "image/png" : bJpeg ? "image/jpeg" : std::string();
}

bool BuildRequest(const DeviceCaps& caps, const norvela::Settings& s, bool bPreview, JobRequest* pOut,
                  std::string* pError) {
    // Built in a local and copied out at the end, so *pOut is untouched on failure.
    JobRequest r;
    r.bFeeder = s.bFeeder && !bPreview;
    // Duplex is dropped without an error when the device has no duplex feeder; the scan goes on
    // one-sided.
    r.bDuplex = r.bFeeder && s.bDuplex && caps.adfDuplex.bPresent;
    const InputCaps* in = InputFor(caps, r.bFeeder, r.bDuplex);
    if (!in) {
        if (pError) *pError = r.bFeeder ? "the scanner has no document feeder" : "the scanner has no flatbed";
        return false;
    }
    // Depths other than 1 and 8 count as colour.
    r.mode = s.nBitDepth == 1 ? ColorMode::BlackAndWhite1 : s.nBitDepth == 8 ? ColorMode::Grayscale8 : ColorMode::Rgb24;
    if (bPreview) r.mode = ColorMode::Rgb24;
    bool bOffered = false;
    for (const SettingProfile& p : in->profiles) bOffered = bOffered || Offers(p, r.mode);
    // Only a preview may fall back to grey. A real scan in a mode the device lacks is refused
    // instead of being changed silently.
    if (!bOffered && bPreview) {
        r.mode = ColorMode::Grayscale8;
        for (const SettingProfile& p : in->profiles) bOffered = bOffered || Offers(p, r.mode);
    }
    if (!bOffered) {
        if (pError) *pError = std::string("the scanner does not scan in the colour mode ") + ModeName(r.mode);
        return false;
    }
    r.strFormat = ChooseFormat(*in, r.mode);
    if (r.strFormat.empty()) {
        if (pError) *pError = "the scanner delivers neither PNG nor JPEG";
        return false;
    }
    if (bPreview) {
        r.nResolution = NearestResolution(*in, r.mode, 75);
        r.nXOffset = r.nYOffset = 0;
        r.nWidth = in->nMaxWidth;
        r.nHeight = in->nMaxHeight;
    } else {
        r.nResolution = NearestResolution(*in, r.mode, Round(s.dResolution));
        r.nXOffset = Round(s.frame.dLeft * 300);
        r.nYOffset = Round(s.frame.dTop * 300);
        // The size comes from the unrounded edges, so it is rounded once: 8.5 inches gives 2550.
        r.nWidth = Round((s.frame.dRight - s.frame.dLeft) * 300);
        r.nHeight = Round((s.frame.dBottom - s.frame.dTop) * 300);
    }
    // The length is limited before the offset, whose upper bound depends on it. With a maximum of
    // 2550, offset 2000 and width 1000 become offset 1550 and width 1000: the region is moved
    // inside, not cut.
    Clamp(&r.nXOffset, &r.nWidth, in->nMinWidth, in->nMaxWidth);
    Clamp(&r.nYOffset, &r.nHeight, in->nMinHeight, in->nMaxHeight);
    if (caps.brightness.bPresent) {
        r.bBrightness = true;
        r.nBrightness = DeviceLevel(caps.brightness, s.nBrightness, -1000, 0, 1000);
    }
    if (caps.contrast.bPresent) {
        r.bContrast = true;
        r.nContrast = DeviceLevel(caps.contrast, s.nContrast, 0, 0, 1000);
    }
    *pOut = r;
    return true;
}

std::string WriteScanSettings(const JobRequest& r) {
    // Values are written without escaping, so they must hold no markup characters. Numbers, mode
    // names and ChooseFormat's results meet this.
    auto el = [](const char* name, const std::string& value) {
        return std::string("<") + name + ">" + value + "</" + name + ">";
    };
    auto num = [&](const char* name, int n) { return el(name, std::to_string(n)); };
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<scan:ScanSettings xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
         "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\">";
    x += el("pwg:Version", "2.0");
    x += "<pwg:ScanRegions><pwg:ScanRegion>";
    x += num("pwg:Height", r.nHeight);
    x += el("pwg:ContentRegionUnits", "escl:ThreeHundredthsOfInches");
    x += num("pwg:Width", r.nWidth);
    x += num("pwg:XOffset", r.nXOffset);
    x += num("pwg:YOffset", r.nYOffset);
    x += "</pwg:ScanRegion></pwg:ScanRegions>";
    x += el("pwg:InputSource", r.bFeeder ? "Feeder" : "Platen");
    if (r.bFeeder) x += el("scan:Duplex", r.bDuplex ? "true" : "false");
    x += el("scan:ColorMode", ModeName(r.mode));
    x += num("scan:XResolution", r.nResolution);
    x += num("scan:YResolution", r.nResolution);
    x += el("pwg:DocumentFormat", r.strFormat);
    x += el("scan:DocumentFormatExt", r.strFormat);
    if (r.bBrightness) x += num("scan:Brightness", r.nBrightness);
    if (r.bContrast) x += num("scan:Contrast", r.nContrast);
    x += "</scan:ScanSettings>\n";
    return x;
}

}  // namespace escl
