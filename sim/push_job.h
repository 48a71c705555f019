// A network device's push job as a data source reports it: after the scan
// callback the device waits for the user, who walks to it and starts the
// scan at its panel; the pages then come back. Each report is one call of
// the host's UpdateScanStatus, made from a thread timer so that it also
// arrives inside the module's modal loops (a question, a message box), as a
// real host's would.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "nortw_record.h"

namespace sim {

class SimDevice;

// How the job ends.
enum class PushEnd {
    Scanned,         // the user scanned: receiving, progress, received
    ProfileTimeout,  // nobody came: the profile timed out at the device
    CommError,       // the device could not be reached at all
    ScanCommError,   // the connection broke while the pages came back
    Banknote,        // the device stopped: a banknote on the glass
};

struct PushJobConfig {
    PushEnd eEnd = PushEnd::Scanned;
    int nWaitingValue = 5;   // WAITING's value: minutes the profile waits at the device
    DWORD dwWalkMs = 1500;   // the walk to the device: from WAITING to the scan or the timeout
    DWORD dwStepMs = 100;    // between any other two reports
    int nPercentSteps = 4;   // DATAPERCENT reports while the pages come back
    bool bOpenInCallback = false;  // OPENSTATUS from inside the scan callback, before it returns
};

struct PushStep {
    int nStatus;
    int nValue;
    DWORD dwDelayMs;  // after the report before it (or after Start)
};

// The reports of a job, in order, each with its delay.
std::vector<PushStep> PushJobSteps(const PushJobConfig& config);

class PushJob {
public:
    using Report = std::function<void(int nStatus, int nValue)>;

    PushJob() = default;
    ~PushJob();
    PushJob(const PushJob&) = delete;
    PushJob& operator=(const PushJob&) = delete;

    // Starts the job; a job still running is dropped without its last
    // reports. With a device, the profile name is one of the device's names
    // from OPENSTATUS until CLOSESTATUS (as a device holds a waiting profile).
    void Start(const PushJobConfig& config, Report report, SimDevice* pDevice = nullptr,
               const std::string& strProfileName = std::string());
    // The host's cancel callback: CANCELED, then CLOSESTATUS, instead of the
    // rest. Counted; a job that is not running ignores it.
    void Cancel();
    bool Running() const { return m_nTimer != 0 || m_bInReport; }
    int CancelCount() const { return m_nCancels; }
    // The codes reported so far, in order.
    const std::vector<int>& Reported() const { return m_reported; }
    // Runs the remaining reports at once (no waiting), for a test that does
    // not want to pump.
    void Finish();

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR nId, DWORD);
    void Arm(DWORD dwDelayMs);
    void Stop();
    void Step();
    void ReportStep(const PushStep& step);

    std::vector<PushStep> m_steps;
    size_t m_nNext = 0;
    DWORD m_dwStepMs = 0;
    Report m_report;
    SimDevice* m_pDevice = nullptr;
    std::string m_strProfileName;
    UINT_PTR m_nTimer = 0;
    bool m_bInReport = false;
    int m_nCancels = 0;
    std::vector<int> m_reported;
};

}  // namespace sim
