/*
 * Reads an eSCL capabilities document from the top down into plain values: ParseCapabilities
 * checks the root element, then ReadInput takes each scan source and hands its setting profiles to
 * ReadProfile and ReadResolutions. ReadRange, ReadInput and ReadAdjustment build a local value and
 * copy it out only once its numbers agree, so a rejected part keeps its defaults and bPresent
 * stays false. Loops over siblings stop at kMaxChildren, which bounds the work one document can
 * cause.
 */
#include "capabilities_xml.h"

#include <algorithm>

#include "xml_names.h"

namespace escl {
namespace {

constexpr int kMaxLength = 300 * 100;  // 100 inches: beyond any scanner
constexpr int kMaxDpi = 19200;

bool ReadMode(const std::string& s, ColorMode* p) {
    if (s == "BlackAndWhite1") *p = ColorMode::BlackAndWhite1;
    else if (s == "Grayscale8") *p = ColorMode::Grayscale8;
    else if (s == "RGB24") *p = ColorMode::Rgb24;
    else return false;  // RGB48, Grayscale16 and the like are not offered
    return true;
}

bool ReadRange(const pugi::xml_node& n, ResolutionRange* p) {
    ResolutionRange r;
    if (!Number(Child(n, "Min"), &r.nMin) || !Number(Child(n, "Max"), &r.nMax)) return false;
    // A missing or zero step becomes 1, while a missing Min or Max rejects the range.
    if (!Number(Child(n, "Step"), &r.nStep) || r.nStep < 1) r.nStep = 1;
    if (r.nMin < 1 || r.nMax > kMaxDpi || r.nMin > r.nMax) return false;
    *p = r;
    return true;
}

void ReadResolutions(const pugi::xml_node& supported, SettingProfile* p) {
    // Counts the siblings visited, not those accepted, so skipped elements use up the limit too.
    int n = 0;
    for (pugi::xml_node d = Child(Child(supported, "DiscreteResolutions"), "DiscreteResolution"); d && n < kMaxChildren;
         d = d.next_sibling(), ++n) {
        if (!IsOurs(d, "DiscreteResolution")) continue;
        int x = 0, y = 0;
        if (!Number(Child(d, "XResolution"), &x) || !Number(Child(d, "YResolution"), &y)) continue;
        if (x != y || x < 1 || x > kMaxDpi) continue;  // one resolution for both directions
        if (p->discrete.size() < kMaxResolutions) p->discrete.push_back(x);
    }
    pugi::xml_node range = Child(supported, "ResolutionRange");
    if (range) {
        ResolutionRange x, y;
        if (ReadRange(Child(range, "XResolutionRange"), &x) && ReadRange(Child(range, "YResolutionRange"), &y)) {
            // One dpi value has to serve both axes, so only the overlap is kept: X 75 to 600 with
            // Y 100 to 1200 gives 100 to 600. Axes that don't overlap add no range.
            ResolutionRange both{std::max(x.nMin, y.nMin), std::min(x.nMax, y.nMax), std::max(x.nStep, y.nStep)};
            if (both.nMin <= both.nMax) p->ranges.push_back(both);
        }
    }
}

void ReadProfile(const pugi::xml_node& n, SettingProfile* p) {
    int k = 0;
    for (pugi::xml_node m = Child(Child(n, "ColorModes"), "ColorMode"); m && k < kMaxChildren; m = m.next_sibling(), ++k) {
        // Left unset when ReadMode fails; the && below keeps it from being read then.
        ColorMode mode;
        if (IsOurs(m, "ColorMode") && ReadMode(Text(m), &mode) &&
            std::find(p->modes.begin(), p->modes.end(), mode) == p->modes.end())
            p->modes.push_back(mode);
    }
    k = 0;
    pugi::xml_node formats = Child(n, "DocumentFormats");
    // Walks all children instead of starting at a named one, because two element names are
    // accepted and may be mixed in any order.
    for (pugi::xml_node f = formats.first_child(); f && k < kMaxChildren; f = f.next_sibling(), ++k) {
        if (!IsOurs(f, "DocumentFormat") && !IsOurs(f, "DocumentFormatExt")) continue;
        const std::string s = Text(f);
        if (!s.empty() && p->formats.size() < kMaxFormats &&
            std::find(p->formats.begin(), p->formats.end(), s) == p->formats.end())
            p->formats.push_back(s);
    }
    ReadResolutions(Child(n, "SupportedResolutions"), p);
}

// Each early return leaves p as it was, which for a fresh DeviceCaps means an absent input. Both
// maximum sizes are required; a missing minimum becomes 1.
void ReadInput(const pugi::xml_node& n, InputCaps* p) {
    if (!n) return;
    InputCaps caps;
    if (!Number(Child(n, "MaxWidth"), &caps.nMaxWidth) || !Number(Child(n, "MaxHeight"), &caps.nMaxHeight)) return;
    if (!Number(Child(n, "MinWidth"), &caps.nMinWidth)) caps.nMinWidth = 1;
    if (!Number(Child(n, "MinHeight"), &caps.nMinHeight)) caps.nMinHeight = 1;
    if (caps.nMinWidth < 1) caps.nMinWidth = 1;
    if (caps.nMinHeight < 1) caps.nMinHeight = 1;
    // One size out of bounds drops the whole input, not just that size. A minimum equal to its
    // maximum is accepted.
    if (caps.nMaxWidth > kMaxLength || caps.nMaxHeight > kMaxLength || caps.nMinWidth > caps.nMaxWidth ||
        caps.nMinHeight > caps.nMaxHeight)
        return;
    int k = 0;
    for (pugi::xml_node s = Child(Child(n, "SettingProfiles"), "SettingProfile"); s && k < kMaxChildren;
         s = s.next_sibling(), ++k) {
        if (!IsOurs(s, "SettingProfile") || caps.profiles.size() >= kMaxProfiles) continue;
        SettingProfile profile;
        ReadProfile(s, &profile);
        // A profile needs at least one known mode and one resolution, since either alone describes
        // no possible scan. Formats may be empty.
        if (!profile.modes.empty() && (!profile.discrete.empty() || !profile.ranges.empty()))
            caps.profiles.push_back(profile);
    }
    if (caps.profiles.empty()) return;
    caps.bPresent = true;
    *p = caps;
}

void ReadAdjustment(const pugi::xml_node& n, Adjustment* p) {
    Adjustment a;
    if (!SignedNumber(Child(n, "Min"), &a.nMin) || !SignedNumber(Child(n, "Max"), &a.nMax) || a.nMin >= a.nMax) return;
    // Without a usable Normal the midpoint stands in: -100 to 100 gives 0, and 0 to 255 gives 127
    // as the division truncates.
    if (!SignedNumber(Child(n, "Normal"), &a.nNormal) || a.nNormal < a.nMin || a.nNormal > a.nMax)
        a.nNormal = a.nMin + (a.nMax - a.nMin) / 2;
    if (!Number(Child(n, "Step"), &a.nStep) || a.nStep < 1) a.nStep = 1;
    a.bPresent = true;
    *p = a;
}

}  // namespace

// Writes pOut only on success. pError may be null for the failures reported here.
bool ParseCapabilities(const char* pData, size_t nSize, DeviceCaps* pOut, std::string* pError) {
    pugi::xml_document doc;
    if (!LoadXml(pData, nSize, &doc, pError)) return false;
    pugi::xml_node root = doc.document_element();
    if (!IsOurs(root, "ScannerCapabilities")) {
        if (pError) *pError = "the device's answer is not a ScannerCapabilities document";
        return false;
    }
    DeviceCaps caps;
    caps.strVersion = Text(Child(root, "Version"));
    caps.strMakeAndModel = Text(Child(root, "MakeAndModel"));
    ReadInput(Child(Child(root, "Platen"), "PlatenInputCaps"), &caps.platen);
    pugi::xml_node adf = Child(root, "Adf");
    ReadInput(Child(adf, "AdfSimplexInputCaps"), &caps.adfSimplex);
    ReadInput(Child(adf, "AdfDuplexInputCaps"), &caps.adfDuplex);
    // A feeder described only as duplex is also entered as simplex, because the check below and
    // MapCapabilities recognise a feeder by adfSimplex alone.
    if (!caps.adfSimplex.bPresent && caps.adfDuplex.bPresent) caps.adfSimplex = caps.adfDuplex;
    ReadAdjustment(Child(root, "BrightnessSupport"), &caps.brightness);
    ReadAdjustment(Child(root, "ContrastSupport"), &caps.contrast);
    if (!caps.platen.bPresent && !caps.adfSimplex.bPresent) {
        if (pError) *pError = "the device offers no scan source with a colour mode and resolution we can use";
        return false;
    }
    *pOut = caps;
    return true;
}

}  // namespace escl
