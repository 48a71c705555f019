// The demo host's side of Send: the push job on the simulated device and the
// page it brings back.
#include <windows.h>

#include <stdio.h>

#include <algorithm>

#include "box_answerer.h"
#include "demo_host.h"

namespace demo {
namespace {

std::string AnsiToUtf8(const char* psz) {
    const int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, psz, -1, &w[0], n);
    w.resize(wcslen(w.c_str()));
    return Utf8(w);
}

}  // namespace

void DemoHost::StartNetworkJob() {
    if (m_netJob.Running()) return;
    ++m_nJobs;
    m_pGui->GetScanSettings(m_pRecord->get());
    const ScanSettings& s = **m_pRecord;
    // The profile name crosses the boundary in the ANSI code page.
    char szProfile[sizeof s.szProfileName];
    lstrcpynA(szProfile, s.szProfileName, sizeof szProfile);
    char line[500];
    snprintf(line, sizeof line,
             "profile \"%s\" sent: %d dpi, %d bit, paper %d, orientation %d, content %d, duplex %d, brightness %d, "
             "contrast %d",
             AnsiToUtf8(szProfile).c_str(), s.nResolution, s.nBitDepth, s.nPaperSize, s.nOrientation, s.nContentType,
             s.bTwoSided, s.nBrightness, s.nContrast);
    Log(line);
    sim::PushJobConfig config;
    config.dwStepMs = m_options.dwStepMs;
    // Long enough to read the status window before the pages come.
    config.dwWalkMs = std::max<DWORD>(1500, 20 * m_options.dwStepMs);
    m_netJob.Start(config, s.pDevice, szProfile, [this](int nStatus, int nValue) {
        if (nStatus == WAITING) Log("the device waits for the user at its panel");
        if (nStatus == RECEIVED) WriteNetworkScan();
        if (m_pGui) m_pGui->UpdateScanStatus(nStatus, nValue);
    });
}

void DemoHost::WriteNetworkScan() {
    const ScanSettings& s = **m_pRecord;
    const PageArea area = NetworkPageArea(s.nPaperSize, s.nResolution);
    const ScanRequest r{0, 0, area.nWidth, area.nHeight, s.nResolution, s.nBitDepth, s.nBrightness, s.nContrast};
    std::string path;
    if (!WriteScanFiles(r, NetworkSettingsLine(s, area, AnsiToUtf8(s.szProfileName)), &path)) return;
    char line[400];
    snprintf(line, sizeof line, "wrote %s: %d x %d pixels, %d bit, %d dpi, profile \"%s\"", path.c_str(),
             area.nWidth, area.nHeight, r.nBitDepth == 1 || r.nBitDepth == 8 ? r.nBitDepth : 24, r.nResolution,
             AnsiToUtf8(s.szProfileName).c_str());
    Log(line);
}

}  // namespace demo
