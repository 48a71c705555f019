/*
 * Holds the fixed table of device profiles and answers questions about it: the whole table, one
 * row by name, the resolutions a row offers and a printable list. The rows are built once and stay
 * constant, so the references and pointers handed out remain valid while the program runs.
 * ResolutionOffered and OfferedResolutions rest on the same constants, so the list of choices and
 * the check of one choice agree. Both vectors are filled at start-up, so a static initialiser in
 * another source file can't count on them.
 */
#include "profiles.h"

namespace escl_device {

// OfferedResolutions hands this out as it stands and promises ascending order, so a new value
// belongs at its sorted place.
const std::vector<int> kDiscreteResolutions = {75, 100, 150, 200, 300, 600};

namespace {

// A4 length and US Letter width: every usual paper fits.
constexpr int kBedW = 2550, kBedH = 3508;
// S and P fill the scanPrefix and pwgPrefix columns below; the odd-prefixes row puts "" and "ns2"
// there instead.
constexpr const char* S = "scan";
constexpr const char* P = "pwg";
using L = LocationStyle;
using F = BodyFault;

// clang-format off
const std::vector<DeviceProfile> kProfiles = {
    // name, summary,
    //   platen adf duplex sheets range bright busy end location chunked fault tls scan pwg w h
    //   [jpegOnly feederFault hostWithPort]
    {"flatbed", "flatbed only, discrete resolutions, PNG and JPEG",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"adf-simplex", "flatbed and a one-sided feeder with 3 sheets, 404 after the last",
     true, true, false, 3, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"adf-duplex", "flatbed and a two-sided feeder with 2 sheets (4 pages), 404 after the last",
     true, true, true, 2, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"adf-end-409", "a one-sided feeder with 3 sheets that answers 409 after the last",
     false, true, false, 3, false, false, 0, 409, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"adf-empty", "flatbed and an empty feeder: a feeder job is refused with 409",
     true, true, false, 0, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"adf-jam", "flatbed and a one-sided feeder whose first sheet jams: 409, and the status says so",
     true, true, false, 3, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH,
     false, FeederFault::Jam},
    {"adf-cover-open", "flatbed and a feeder whose cover is open: a feeder job is refused with 409",
     true, true, false, 3, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH,
     false, FeederFault::CoverOpen},
    {"range", "flatbed with a ResolutionRange of 75 to 1200 dpi in steps of 25",
     true, false, false, 0, true, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"brightness", "flatbed that offers BrightnessSupport (0 to 100) and applies it",
     true, false, false, 0, false, true, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"busy-503", "flatbed and a one-sided feeder with 3 sheets, 503 twice before every page",
     true, true, false, 3, false, false, 2, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH},
    {"absolute-location", "flatbed whose Location is absolute with a wrong host (127.0.0.2)",
     true, false, false, 0, false, false, 0, 404, L::AbsoluteWrongHost, false, F::None, false, S, P, kBedW, kBedH},
    {"chunked", "flatbed and a two-sided feeder with 2 sheets, every page in chunks",
     true, true, true, 2, false, false, 0, 404, L::Relative, true, F::None, false, S, P, kBedW, kBedH},
    {"stall", "flatbed whose page body stops half way and stays silent (30 s at most)",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::Stall, false, S, P, kBedW, kBedH},
    {"drop", "flatbed that drops the connection half way through every page",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::Drop, false, S, P, kBedW, kBedH},
    {"tls", "flatbed over HTTPS (needs --tls CERT KEY)",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::None, true, S, P, kBedW, kBedH},
    {"odd-prefixes", "flatbed whose XML has eSCL as the default namespace and PWG as ns2",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::None, false, "", "ns2", kBedW, kBedH},
    {"jpeg-only", "flatbed that sends JPEG only, as many multifunction devices do",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH,
     true},
    {"host-port", "flatbed that answers 400 unless the Host header names the port",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::None, false, S, P, kBedW, kBedH,
     false, FeederFault::None, true},
    {"small-bed", "a 4 by 6 inch flatbed, smaller than every usual paper",
     true, false, false, 0, false, false, 0, 404, L::Relative, false, F::None, false, S, P, 1200, 1800},
};
// clang-format on

}  // namespace

const std::vector<DeviceProfile>& Profiles() {
    return kProfiles;
}

const DeviceProfile* FindProfile(const std::string& name) {
    // The loop variable has to stay a reference: the address returned must be that of the row in
    // the table, not of a copy that ends with the loop.
    for (const DeviceProfile& p : kProfiles)
        if (name == p.name) return &p;
    return nullptr;
}

bool ResolutionOffered(const DeviceProfile& p, int dpi) {
    // Steps count from kRangeMin: 300 passes as (300 - 75) % 25 is 0, 110 fails as 35 % 25 is 10.
    // The lower bound is needed beside the step test, because 50 gives -25 % 25, which is 0 too.
    if (p.resolutionRange) return dpi >= kRangeMin && dpi <= kRangeMax && (dpi - kRangeMin) % kRangeStep == 0;
    for (int r : kDiscreteResolutions)
        if (r == dpi) return true;
    return false;
}

std::vector<int> OfferedResolutions(const DeviceProfile& p) {
    if (!p.resolutionRange) return kDiscreteResolutions;
    std::vector<int> v;
    // Gives 75, 100 and so on, 46 values; 1200 itself is included because 1200 - 75 is a multiple
    // of 25.
    for (int r = kRangeMin; r <= kRangeMax; r += kRangeStep) v.push_back(r);
    return v;
}

std::string ProfileList() {
    std::string s;
    for (const DeviceProfile& p : kProfiles) {
        std::string name = p.name;
        // Pads the name to 18 characters so the summaries line up: flatbed has 7 and gets 11
        // spaces. A longer name gets one space; without that case the unsigned subtraction would
        // wrap round to a huge count.
        s += "  " + name + std::string(name.size() < 18 ? 18 - name.size() : 1, ' ') + p.summary + "\n";
    }
    return s;
}

}  // namespace escl_device
