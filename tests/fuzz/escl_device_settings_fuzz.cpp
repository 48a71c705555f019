// Any bytes as a ScanSettings document sent to the eSCL test device, under
// any of its profiles: the answer is one a device gives (201, 400, 409 or
// 413), and a job it accepts always lies on the bed at a resolution it
// offers and gives at least one pixel.
#include <stdlib.h>

#include <string>

#include "fuzz_input.h"
#include "profiles.h"
#include "scan_request.h"

namespace {

void Check(bool b) {
    if (!b) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const auto& profiles = escl_device::Profiles();
    const escl_device::DeviceProfile& p = profiles[in.U8() % profiles.size()];
    int sheets = in.U8() % 4;
    std::string body = in.Rest();
    escl_device::Verdict v = escl_device::ReadScanSettings(body, p, sheets);
    Check(v.status == 201 || v.status == 400 || v.status == 409 || v.status == 413);
    Check(v.reason.empty() == (v.status == 201));
    if (v.status != 201) return 0;
    const escl_device::ScanRequest& r = v.request;
    Check(escl_device::ResolutionOffered(p, r.dpi));
    Check(r.region.x >= 0 && r.region.y >= 0);
    Check(r.region.width >= escl_device::kMinLength && r.region.height >= escl_device::kMinLength);
    Check(r.region.x + r.region.width <= p.maxWidth && r.region.y + r.region.height <= p.maxHeight);
    Check(escl_test::PixelCount(r.region.width, r.dpi) >= 1 &&
          escl_test::PixelCount(r.region.height, r.dpi) >= 1);
    Check(!r.feeder || (p.adf && sheets > 0));
    Check(r.feeder || p.platen);
    Check(!r.duplex || (r.feeder && p.duplex));
    Check(r.brightness >= 0 && r.brightness <= 100);
    Check(!p.jpegOnly || r.format == escl_device::DocumentFormat::Jpeg);
    Check(!escl_device::Describe(r).empty());
    return 0;
}
