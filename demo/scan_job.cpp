/*
 * Plays a scanner's status reports from a window timer. Start loads the fixed sequence and sets
 * the timer; the window must pass its WM_TIMER on to Tick, which sends one step per call until
 * CLOSESTATUS ends the job.
 */
#include "scan_job.h"

namespace demo {

std::vector<ScanJob::Step> ScanJob::Sequence() {
    std::vector<Step> s{{OPENSTATUS, 0}, {WAITING, 0}, {JOBSTART, 0}, {PAGESTART, 0}};
    // From 0 to 100 by fives is 21 reports, which makes 29 steps in all.
    for (int p = 0; p <= 100; p += 5) s.push_back({DATAPERCENT, p});
    s.insert(s.end(), {{PAGEEND, 0}, {JOBEND, 0}, {RECEIVED, 0}, {CLOSESTATUS, 0}});
    return s;
}

void ScanJob::Start(HWND hWnd, UINT_PTR nTimerId, DWORD dwStepMs, Report report, Done done) {
    m_hWnd = hWnd;
    m_nTimer = nTimerId;
    m_steps = Sequence();
    m_nNext = 0;
    // Drops a cancellation left from before this start.
    m_bCancel = false;
    m_bRunning = true;
    m_report = std::move(report);
    m_done = std::move(done);
    SetTimer(m_hWnd, m_nTimer, dwStepMs, nullptr);
}

void ScanJob::Tick() {
    if (!m_bRunning || m_bInTick) return;
    struct Guard {
        bool& b;
        explicit Guard(bool& f) : b(f) { b = true; }
        ~Guard() { b = false; }
    } guard(m_bInTick);
    // Cancel only sets the flag; it takes effect here, on the next tick.
    if (m_bCancel) {
        // A cancelled job still closes its progress window.
        m_nNext = m_steps.size();
        m_report(CANCELED, 0);
        m_report(CLOSESTATUS, 0);
    }
    if (m_nNext >= m_steps.size()) {
        KillTimer(m_hWnd, m_nTimer);
        m_bRunning = false;
        if (m_done) m_done(m_bCancel);
        return;
    }
    const Step step = m_steps[m_nNext++];
    // The module's CLOSESTATUS handling waits inside the call; no tick may
    // arrive meanwhile.
    if (step.nStatus == CLOSESTATUS) KillTimer(m_hWnd, m_nTimer);
    m_report(step.nStatus, step.nValue);
    if (m_hook) m_hook(step.nStatus, step.nValue);
    if (step.nStatus == CLOSESTATUS) {
        // Cleared first, so Running() is already false when done is called.
        m_bRunning = false;
        if (m_done) m_done(false);
    }
}

}  // namespace demo
