/*
 * Works out the page and the settings line of a network scan and runs the push job behind them.
 * The page size and the line are plain functions of their arguments; the job's progress comes back
 * through one callback, which serves the module's report and then the hook.
 */
#include "network_job.h"

#include <stdio.h>

#include "sim/scan_core.h"

namespace demo {
namespace {

struct PaperInches {
    int nIndex;
    double dWidth, dHeight;
};

// The sizes the demo's devices offer, by catalogue index.
constexpr PaperInches kPapers[] = {
    {0, 8.5, 11.0},           {1, 7.25, 10.5},         {2, 8.5, 14.0},          {3, 11.7, 16.5},
    {4, 21.0 / 2.54, 29.7 / 2.54}, {5, 14.8 / 2.54, 21.0 / 2.54}, {7, 18.2 / 2.54, 25.7 / 2.54},
    {18, 10.5 / 2.54, 14.8 / 2.54},
};

}  // namespace

PageArea NetworkPageArea(int nPaperIndex, int nResolution) {
    const PaperInches* pPaper = &kPapers[0];
    // Matches by nIndex, not position: index 7 is the seventh entry, since 6 is absent.
    for (const PaperInches& p : kPapers)
        if (p.nIndex == nPaperIndex) pPaper = &p;
    const double dpi = nResolution > 0 ? nResolution : 0;
    // Adding 0.5 before the cut rounds to the nearest pixel: index 4 at 300 dpi gives 2480 by
    // 3508. A resolution of zero or less gives 0 by 0.
    return PageArea{static_cast<int>(pPaper->dWidth * dpi + 0.5), static_cast<int>(pPaper->dHeight * dpi + 0.5)};
}

std::string NetworkSettingsLine(const ScanSettings& s, const PageArea& area, const std::string& strProfileUtf8) {
    char line[600];
    snprintf(line, sizeof line,
             "resolution=%d bitdepth=%d paper=%d source=%d duplex=%d brightness=%d contrast=%d area=0,0,%d,%d "
             "orientation=%d content=%d profile=\"%s\"\n",
             s.nResolution, s.nBitDepth, s.nPaperSize, s.nScanSource, s.bTwoSided, s.nBrightness, s.nContrast,
             area.nWidth, area.nHeight, s.nOrientation, s.nContentType, strProfileUtf8.c_str());
    return line;
}

// The callback keeps this, so the NetworkJob must stay in place while the job can report.
void NetworkJob::Start(const sim::PushJobConfig& config, ScanDevice* pDevice, const std::string& strProfileName,
                       Report report) {
    // The device objects are the demo's own core's: it holds the waiting
    // profile among its names while the job runs.
    m_job.Start(
        config,
        [this, report](int nStatus, int nValue) {
            report(nStatus, nValue);
            if (m_hook) m_hook(nStatus, nValue);
        },
        static_cast<sim::SimDevice*>(pDevice), strProfileName);
}

}  // namespace demo
