// The ScanSettings document of a job, and how the negotiated values become
// one: the region in 1/300 inch inside the device's limits, a resolution it
// lists, its own brightness and contrast when it has them.
#pragma once

#include <string>

#include "capabilities.h"
#include "capabilities_xml.h"

namespace escl {

struct JobRequest {
    bool bFeeder = false;
    bool bDuplex = false;
    ColorMode mode = ColorMode::Rgb24;
    int nResolution = 300;
    int nXOffset = 0, nYOffset = 0, nWidth = 0, nHeight = 0;  // 1/300 inch
    std::string strFormat = "image/png";
    bool bBrightness = false;
    int nBrightness = 0;  // in the device's own range
    bool bContrast = false;
    int nContrast = 0;
};

// The request for the settings, or false with a reason when the device
// cannot scan them at all (a source or colour mode it lacks). A preview is
// the whole platen at the lowest resolution of 75 dpi or more.
bool BuildRequest(const DeviceCaps& caps, const norvela::Settings& s, bool bPreview, JobRequest* pOut,
                  std::string* pError);

// The resolution the device offers nearest to the one asked for.
int NearestResolution(const InputCaps& in, ColorMode mode, int nDpi);

// The document format to ask for: PNG when offered, else JPEG; empty when
// the device offers neither.
std::string ChooseFormat(const InputCaps& in, ColorMode mode);

std::string WriteScanSettings(const JobRequest& r);

}  // namespace escl
