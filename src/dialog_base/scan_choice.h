// What the scan dialog's controls show, as the data exchange reads it back
// before a job or a save, and how a job start writes it into the record.
#pragma once

#include <stdint.h>

#include <string>

#include "nortw_record.h"

namespace nortw {

// Entry values of the selected list entries; -1 where a list has nothing
// selected or the dialog has no such list.
struct ScanChoice {
    int32_t nScanSource = -1;
    int32_t nPaperSize = -1;
    int32_t nResolution = -1;
    int32_t nBitDepth = -1;
    int32_t nContentType = -1;
    int32_t nOrientation = -1;
    bool bTwoSided = false;
    std::string strPresetText;  // the preset list's edit text
};

// Scan: the chosen values, brightness and contrast. Content type,
// orientation, profile, preset name and scan area are not touched.
void WriteScanChoice(ScanSettings& settings, const ScanChoice& choice, int32_t nBrightness,
                     int32_t nContrast);
// Preview: brightness, contrast and colour depth as chosen; the whole bed
// at 75 dpi from the flatbed. The duplex flag and the preset name stay.
void WritePreviewChoice(ScanSettings& settings, const ScanChoice& choice, int32_t nBrightness,
                        int32_t nContrast);

}  // namespace nortw
