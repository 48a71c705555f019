/*
 * Fills the settings record at a job start. A scan takes paper size, resolution and source from
 * the choice, while a preview takes them from kPreviewRequest; a -1 in the choice is stored as it
 * stands.
 */
#include "dialog_base/scan_choice.h"

#include "dialog_base/setting_rules.h"

namespace nortw {

void WriteScanChoice(ScanSettings& settings, const ScanChoice& choice, int32_t nBrightness,
                     int32_t nContrast) {
    settings.nBrightness = nBrightness;
    settings.nContrast = nContrast;
    settings.nBitDepth = choice.nBitDepth;
    settings.nPaperSize = choice.nPaperSize;
    settings.nResolution = choice.nResolution;
    settings.bTwoSided = choice.bTwoSided ? 1 : 0;
    settings.nScanSource = choice.nScanSource;
}

void WritePreviewChoice(ScanSettings& settings, const ScanChoice& choice, int32_t nBrightness,
                        int32_t nContrast) {
    settings.nBrightness = nBrightness;
    settings.nContrast = nContrast;
    settings.nBitDepth = choice.nBitDepth;
    settings.nPaperSize = kPreviewRequest.nPaperSize;
    settings.nResolution = kPreviewRequest.nResolution;
    settings.nScanSource = kPreviewRequest.nScanSource;
    // Pixels at the preview's resolution: 637 / 75 is about 8.5 inches, 877 / 75 about 11.7.
    settings.rcScanArea = kPreviewRequest.rcScanArea;
}

}  // namespace nortw
