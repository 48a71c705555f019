// A device's ScannerCapabilities, whatever it holds: read, mapped to the
// source's lists and turned into a job's settings without a crash, and
// everything the mapping gives stays inside the bounds the reader promises.
#include <stdint.h>
#include <stdlib.h>

#include "caps_mapping.h"
#include "capabilities_xml.h"
#include "scan_settings_xml.h"

// Input that ParseCapabilities refuses counts as a pass. Accepted caps go through limits, lists
// and requests in turn, and a broken bound calls abort(), which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    escl::DeviceCaps caps;
    if (!escl::ParseCapabilities(reinterpret_cast<const char*>(data), size, &caps, nullptr)) return 0;
    for (const escl::InputCaps* in : {&caps.platen, &caps.adfSimplex, &caps.adfDuplex}) {
        if (!in->bPresent) continue;
        if (in->profiles.size() > escl::kMaxProfiles) abort();
        if (in->nMinWidth < 1 || in->nMinWidth > in->nMaxWidth || in->nMinHeight > in->nMaxHeight) abort();
        for (const escl::SettingProfile& p : in->profiles)
            if (p.discrete.size() > escl::kMaxResolutions || p.formats.size() > escl::kMaxFormats) abort();
    }
    const escl::DeviceLists lists = escl::MapCapabilities(caps);
    // Strictly ascending, so a duplicate such as 300, 300 aborts too; starting at 1 lets an empty
    // or one-entry list pass.
    for (size_t i = 1; i < lists.resolutions.size(); ++i)
        if (lists.resolutions[i - 1] >= lists.resolutions[i]) abort();
    norvela::Settings s;
    for (int depth : {1, 8, 24}) {
        for (bool feeder : {false, true}) {
            s.nBitDepth = depth;
            s.bFeeder = feeder;
            s.bDuplex = feeder;
            // A negative and a very large value: BuildRequest must bring them within the input's
            // limits or refuse.
            s.frame = norvela::Frame{-1, 2, 1e6, 3};
            for (bool preview : {false, true}) {
                escl::JobRequest r;
                if (!escl::BuildRequest(caps, s, preview, &r, nullptr)) continue;
                // Looked up by the request's own flags, not those in the settings, so the limits
                // belong to the input the job names. Offset and extent count together: 100 + 2500
                // fails against a maximum of 2550.
                const escl::InputCaps* in = escl::InputFor(caps, r.bFeeder, r.bDuplex);
                if (!in || r.nXOffset < 0 || r.nYOffset < 0 || r.nXOffset + r.nWidth > in->nMaxWidth ||
                    r.nYOffset + r.nHeight > in->nMaxHeight || r.nResolution < 1)
                    abort();
                (void)escl::WriteScanSettings(r);
            }
        }
    }
    return 0;
}
