// The documents the device writes: ScannerCapabilities and ScannerStatus,
// in the eSCL and PWG namespaces with the prefixes the profile gives.
#pragma once

#include <string>
#include <vector>

#include "profiles.h"

namespace escl_device {

constexpr const char* kEsclNamespace = "http://schemas.hp.com/imaging/escl/2011/05/03";
constexpr const char* kPwgNamespace = "http://www.pwg.org/schemas/2010/12/sm";

struct JobInfo {
    std::string uri;  // path, e.g. /eSCL/ScanJobs/<uuid>
    std::string uuid;
    int imagesCompleted;
    int imagesToTransfer;
    std::string state;  // Pending, Processing, Completed, Canceled, Aborted
};

std::string CapabilitiesXml(const DeviceProfile& p);
// adfState: the feeder's state as eSCL names it (ScannerAdfLoaded, ...).
std::string StatusXml(const DeviceProfile& p, bool bBusy, const char* adfState,
                      const std::vector<JobInfo>& jobs);

}  // namespace escl_device
