/*
 * Plays a push job as a list of timed status reports. Start builds the list with PushJobSteps and
 * arms a thread timer; each tick runs Step, which reports one entry and arms the timer for the
 * next. m_nNext is the entry still to come, so Cancel can replace everything from there. The timer
 * fires only while the thread that armed it dispatches messages; Finish needs no timer.
 */
#include "sim/push_job.h"

#include <algorithm>
#include <map>

#include "sim/scan_core.h"

namespace sim {
namespace {

// Thread timers carry no user data: each job is found by its timer id.
std::map<UINT_PTR, PushJob*>& Jobs() {
    static std::map<UINT_PTR, PushJob*> jobs;
    return jobs;
}

}  // namespace

std::vector<PushStep> PushJobSteps(const PushJobConfig& c) {
    const DWORD dwStep = c.dwStepMs;
    std::vector<PushStep> v{{OPENSTATUS, 0, c.bOpenInCallback ? 0 : dwStep}};
    if (c.eEnd == PushEnd::CommError) {
        v.push_back({COMMERROR, 0, dwStep});
        v.push_back({CLOSESTATUS, 0, dwStep});
        return v;
    }
    v.push_back({WAITING, c.nWaitingValue, dwStep});
    if (c.eEnd == PushEnd::ProfileTimeout) {
        v.push_back({PROFILETIMEOUT, 0, c.dwWalkMs});
        v.push_back({CLOSESTATUS, 0, dwStep});
        return v;
    }
    v.push_back({RECEIVING, 0, c.dwWalkMs});
    const int nSteps = std::max(c.nPercentSteps, 1);
    // A broken connection stops half way.
    const int nLast = c.eEnd == PushEnd::ScanCommError ? nSteps / 2 : nSteps;
    // With 4 steps the values are 0, 25, 50, 75 and 100; for a broken connection they end at 50.
    // nSteps is at least 1, so the divisor is never zero.
    if (c.eEnd != PushEnd::Banknote)
        for (int i = 0; i <= nLast; ++i) v.push_back({DATAPERCENT, i * 100 / nSteps, dwStep});
    switch (c.eEnd) {
        case PushEnd::ScanCommError:
            v.push_back({SCANCOMMERROR, 0, dwStep});
            break;
        case PushEnd::Banknote:
            v.push_back({BANKNOTE, 0, dwStep});
            break;
        default:
            v.push_back({RECEIVED, 0, dwStep});
            break;
    }
    v.push_back({CLOSESTATUS, 0, dwStep});
    return v;
}

// Takes the job out of Jobs(), where a late tick would find a dead object.
PushJob::~PushJob() {
    Stop();
}

void PushJob::Start(const PushJobConfig& config, Report report, SimDevice* pDevice,
                    const std::string& strProfileName) {
    Stop();
    m_steps = PushJobSteps(config);
    m_dwStepMs = config.dwStepMs;
    m_nNext = 0;
    m_report = std::move(report);
    m_pDevice = pDevice;
    m_strProfileName = strProfileName;
    m_reported.clear();
    if (config.bOpenInCallback)
        Step();
    else
        Arm(m_steps.front().dwDelayMs);
}

void PushJob::Cancel() {
    if (!Running() || m_nNext >= m_steps.size()) return;
    ++m_nCancels;
    // What is still to come becomes the end of a cancelled job, without the
    // rest of a walk nobody makes any more.
    m_steps.resize(m_nNext);
    m_steps.push_back({CANCELED, 0, m_dwStepMs});
    m_steps.push_back({CLOSESTATUS, 0, m_dwStepMs});
    // Inside a report Step arms the timer itself once the report returns, and it then reads the
    // new list.
    if (!m_bInReport) Arm(m_dwStepMs);
}

void PushJob::Finish() {
    Stop();
    while (m_nNext < m_steps.size()) ReportStep(m_steps[m_nNext++]);
}

void PushJob::Arm(DWORD dwDelayMs) {
    Stop();
    m_nTimer = SetTimer(nullptr, 0, dwDelayMs ? dwDelayMs : 1, &PushJob::TimerProc);
    if (m_nTimer) Jobs()[m_nTimer] = this;
}

void PushJob::Stop() {
    if (!m_nTimer) return;
    KillTimer(nullptr, m_nTimer);
    Jobs().erase(m_nTimer);
    m_nTimer = 0;
}

void CALLBACK PushJob::TimerProc(HWND, UINT, UINT_PTR nId, DWORD) {
    auto it = Jobs().find(nId);
    // A tick already in the queue when its timer is killed can still arrive; its id is then no
    // longer listed.
    if (it == Jobs().end()) return;
    it->second->Step();
}

void PushJob::Step() {
    // A report that runs a modal loop (a message box) holds the job, as a
    // host's synchronous call would.
    if (m_bInReport) return;
    // A thread timer repeats until it is killed; this makes each tick count once.
    Stop();
    if (m_nNext >= m_steps.size()) return;
    ReportStep(m_steps[m_nNext++]);
    if (m_nNext < m_steps.size() && !m_nTimer) Arm(m_steps[m_nNext].dwDelayMs);
}

void PushJob::ReportStep(const PushStep& step) {
    if (m_pDevice && !m_strProfileName.empty()) {
        std::vector<std::string>& names = m_pDevice->Config().profileNames;
        if (step.nStatus == OPENSTATUS) names.push_back(m_strProfileName);
        if (step.nStatus == CLOSESTATUS) {
            // Takes out one copy, so a name the device had before OPENSTATUS is still there
            // afterwards.
            auto it = std::find(names.begin(), names.end(), m_strProfileName);
            if (it != names.end()) names.erase(it);
        }
    }
    m_reported.push_back(step.nStatus);
    m_bInReport = true;
    // A Cancel from inside the report can reallocate m_steps, into which step refers, so step is
    // not read after this call.
    if (m_report) m_report(step.nStatus, step.nValue);
    m_bInReport = false;
}

}  // namespace sim
