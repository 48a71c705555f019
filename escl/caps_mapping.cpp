/*
 * Turns parsed capabilities into the choices a user can be offered. MapCapabilities expands the
 * profiles of one input into resolutions, bit depths and paper sizes, then repeats the main
 * results in the facts structure; InputFor picks the input that a particular scan would use.
 */
#include "caps_mapping.h"

#include <algorithm>

namespace escl {
namespace {

void AddUnique(std::vector<int>* p, int n) {
    if (std::find(p->begin(), p->end(), n) == p->end()) p->push_back(n);
}

// The index is shared by nMaxDpi and kDepths in MapCapabilities, so their orders must match.
int DepthIndex(ColorMode m) { return m == ColorMode::BlackAndWhite1 ? 0 : m == ColorMode::Grayscale8 ? 1 : 2; }

// Every resolution of a profile.
std::vector<int> ProfileResolutions(const SettingProfile& p) {
    std::vector<int> out;
    for (int r : p.discrete) AddUnique(&out, r);
    for (const ResolutionRange& r : p.ranges)
        for (int v : ExpandRange(r)) AddUnique(&out, v);
    return out;
}

// Paper the source knows, in the order the lists offer it.
const TW_UINT16 kPaperOrder[] = {TWSS_USLETTER, TWSS_A4,   TWSS_USLEGAL, TWSS_A5,
                                 TWSS_JISB5,    TWSS_USEXECUTIVE, TWSS_A6, TWSS_A3};

}  // namespace

const std::vector<int>& UsualResolutions() {
    static const std::vector<int> k{75, 100, 150, 200, 240, 300, 400, 600, 1200, 2400, 4800};
    return k;
}

// Keeps the usual values that lie on the range's own grid, counted from nMin: 100 to 600 in steps
// of 100 gives 100, 200, 300, 400 and 600.
std::vector<int> ExpandRange(const ResolutionRange& r) {
    std::vector<int> out;
    const int step = r.nStep < 1 ? 1 : r.nStep;
    for (int v : UsualResolutions())
        if (v >= r.nMin && v <= r.nMax && (v - r.nMin) % step == 0) out.push_back(v);
    // With no usual value on the grid, the two ends are offered, the upper one rounded down to a
    // step: 110 to 145 by 10 gives 110 and 140. A step wider than the range yields nMin twice,
    // which ProfileResolutions reduces to one.
    if (out.empty()) {
        out.push_back(r.nMin);
        if (r.nMax != r.nMin) out.push_back(r.nMin + (r.nMax - r.nMin) / step * step);
    }
    return out;
}

// A duplex request falls back to the simplex input when there is no duplex one. Null means the
// requested source is absent.
const InputCaps* InputFor(const DeviceCaps& caps, bool bFeeder, bool bDuplex) {
    if (!bFeeder) return caps.platen.bPresent ? &caps.platen : nullptr;
    if (bDuplex && caps.adfDuplex.bPresent) return &caps.adfDuplex;
    return caps.adfSimplex.bPresent ? &caps.adfSimplex : nullptr;
}

DeviceLists MapCapabilities(const DeviceCaps& caps) {
    DeviceLists out;
    // The dialog shows one set of lists: the platen's when there is one.
    const InputCaps& in = caps.platen.bPresent ? caps.platen : caps.adfSimplex;
    std::vector<int> all;
    for (const SettingProfile& p : in.profiles) {
        const std::vector<int> res = ProfileResolutions(p);
        const int top = res.empty() ? 0 : *std::max_element(res.begin(), res.end());
        // Keeps the highest dpi per depth over all profiles: grey at 600 in one and 1200 in
        // another gives 1200.
        for (ColorMode m : p.modes) out.nMaxDpi[DepthIndex(m)] = std::max(out.nMaxDpi[DepthIndex(m)], top);
        for (int r : res) AddUnique(&all, r);
    }
    std::sort(all.begin(), all.end());
    for (int r : all) out.resolutions.push_back(r);
    const uint16_t kDepths[3] = {1, 8, 24};
    for (int i = 0; i < 3; ++i)
        if (out.nMaxDpi[i] > 0) out.bitDepths.push_back(kDepths[i]);

    out.bFeeder = caps.adfSimplex.bPresent;
    out.bTwoSided = caps.adfDuplex.bPresent;
    out.bDeviceBrightness = caps.brightness.bPresent;
    out.bDeviceContrast = caps.contrast.bPresent;

    norvela::DeviceFacts& f = out.facts;
    f.resolutions = out.resolutions;
    f.bColor = out.nMaxDpi[2] > 0;
    // Without a colour mode this falls back to the highest resolution of any mode; back() is the
    // highest because the list was sorted above.
    f.dMaxColorDpi = out.nMaxDpi[2] > 0 ? out.nMaxDpi[2] : (all.empty() ? 0 : all.back());
    f.bFeeder = out.bFeeder;
    f.bTwoSided = out.bTwoSided;
    f.bOnline = true;
    f.dBedWidth = in.nMaxWidth / 300.0;
    f.dBedHeight = in.nMaxHeight / 300.0;
    f.paperSizes.clear();
    for (TW_UINT16 s : kPaperOrder) {
        // The facts list every known paper, while paperCodes gets only those that fit the bed. The
        // small tolerance absorbs floating-point rounding in the conversion to inches.
        f.paperSizes.push_back(s);
        double w = 0, h = 0;
        if (norvela::PaperInches(s, &w, &h) && w <= f.dBedWidth + 1e-6 && h <= f.dBedHeight + 1e-6)
            out.paperCodes.push_back(s);
    }
    return out;
}

}  // namespace escl
