// The test page rendered for a job and encoded as the job asked.
#pragma once

#include <string>

#include "scan_request.h"

namespace escl_device {

// The encoded image of page nPage of a job; empty when the encoder fails.
std::string EncodePage(const ScanRequest& r, int nPage);

}  // namespace escl_device
