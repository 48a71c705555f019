// A device's ScannerStatus, whatever it holds: read and turned into the
// user's text without a crash; the job list stays capped.
#include <stdint.h>
#include <stdlib.h>

#include "status_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    escl::DeviceStatus status;
    if (!escl::ParseStatus(reinterpret_cast<const char*>(data), size, &status, nullptr)) return 0;
    if (status.jobs.size() > escl::kMaxJobs) abort();
    if (escl::StatusText(status, 409, true).empty() || escl::StatusText(status, 500, false).empty()) abort();
    (void)escl::JobStillActive(status, "/eSCL/ScanJobs/1");
    return 0;
}
