// Reads a ScanSettings document and checks it against the profile as a
// strict device does: 400 for a document it cannot read, 409 for settings
// it cannot scan with.
#pragma once

#include <string>

#include "profiles.h"
#include "test_page.h"

namespace escl_device {

enum class DocumentFormat { Png, Jpeg };

struct ScanRequest {
    bool feeder = false;
    bool duplex = false;
    escl_test::ColorMode mode = escl_test::ColorMode::RGB24;
    int dpi = 300;
    escl_test::Region region{0, 0, 0, 0};
    DocumentFormat format = DocumentFormat::Jpeg;
    int brightness = 50;  // 50 also when the device offers no brightness
};

struct Verdict {
    int status;          // 201 when the job can start
    std::string reason;  // why not, for the response body and the log
    ScanRequest request;
};

// The largest ScanSettings document read; a longer one is refused.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

// sheets: what the feeder holds now.
Verdict ReadScanSettings(const std::string& body, const DeviceProfile& p, int sheets);

const char* ColorModeName(escl_test::ColorMode m);
const char* MimeType(DocumentFormat f);
// One line with every setting, for the device's job list.
std::string Describe(const ScanRequest& r);

}  // namespace escl_device
