// A device's capabilities as the data source and the dialog use them: what
// TWAIN negotiates over, and the record's lists the dialog offers.
#pragma once

#include <stdint.h>

#include <vector>

#include "capabilities.h"
#include "capabilities_xml.h"

namespace escl {

struct DeviceLists {
    norvela::DeviceFacts facts;
    std::vector<double> resolutions;   // ascending, every depth's
    std::vector<uint16_t> paperCodes;  // TWAIN paper sizes that fit the bed
    std::vector<uint16_t> bitDepths;   // 1, 8, 24 as offered
    int nMaxDpi[3] = {0, 0, 0};        // per depth: 1-bit, 8-bit, 24-bit
    bool bFeeder = false;
    bool bTwoSided = false;
    bool bDeviceBrightness = false;    // the device adjusts; otherwise we do
    bool bDeviceContrast = false;
};

// The usual dpi steps a resolution range is offered as.
const std::vector<int>& UsualResolutions();

// The resolutions of a range: the usual steps inside it that its step
// reaches; its ends when it holds none of them.
std::vector<int> ExpandRange(const ResolutionRange& r);

DeviceLists MapCapabilities(const DeviceCaps& caps);

// The input a job with this source reads its limits from (the platen, or
// the feeder's simplex or duplex caps); null when the device has none.
const InputCaps* InputFor(const DeviceCaps& caps, bool bFeeder, bool bDuplex);

}  // namespace escl
