// The demo's network job: Send hands a scan profile to the simulated device,
// which waits for the user to walk to it and start the scan, then sends the
// pages back; the page is written as scan-NNNN.bmp with its settings, the
// profile name among them, in scan-NNNN.txt.
#pragma once

#include <functional>
#include <string>

#include "NorTwUI.h"
#include "sim/push_job.h"

namespace demo {

// The page a network device scans: the whole paper size of a catalogue
// index at the record's resolution, in pixels (Letter for an unknown index).
struct PageArea {
    int nWidth, nHeight;
};
PageArea NetworkPageArea(int nPaperIndex, int nResolution);

// The settings line written beside a network scan: the local scan's fields
// first, then orientation, content type and the profile name (UTF-8).
std::string NetworkSettingsLine(const ScanSettings& s, const PageArea& area, const std::string& strProfileUtf8);

class NetworkJob {
public:
    using Report = std::function<void(int nStatus, int nValue)>;

    // Runs a push job on the device the record names; each report goes to
    // report (the module), then to the hook.
    void Start(const sim::PushJobConfig& config, ScanDevice* pDevice, const std::string& strProfileName,
               Report report);
    void Cancel() { m_job.Cancel(); }
    bool Running() const { return m_job.Running(); }
    // Seen after each report, while the job waits for it: the tour takes
    // its pictures here.
    void SetHook(Report hook) { m_hook = std::move(hook); }

private:
    sim::PushJob m_job;
    Report m_hook;
};

}  // namespace demo
