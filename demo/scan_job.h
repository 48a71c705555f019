// A simulated job: the status codes a scanner reports, one per timer tick.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "nortw_record.h"

namespace demo {

class ScanJob {
public:
    struct Step {
        int nStatus;
        int nValue;
    };
    // Reports each code through report, then calls done(cancelled) once.
    using Report = std::function<void(int nStatus, int nValue)>;
    using Done = std::function<void(bool bCancelled)>;
    using Hook = std::function<void(int nStatus, int nValue)>;

    void Start(HWND hTimerWindow, UINT_PTR nTimerId, DWORD dwStepMs, Report report, Done done);
    // Called from the window's WM_TIMER for the job's timer id.
    void Tick();
    void Cancel() { m_bCancel = true; }
    bool Running() const { return m_bRunning; }
    // Seen after each report: the tour shoots the indicator here.
    void SetHook(Hook hook) { m_hook = std::move(hook); }

    static std::vector<Step> Sequence();

private:
    HWND m_hWnd = nullptr;
    UINT_PTR m_nTimer = 0;
    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    bool m_bRunning = false;
    bool m_bCancel = false;
    bool m_bInTick = false;  // a hook that pumps messages must not tick again
    Report m_report;
    Done m_done;
    Hook m_hook;
};

}  // namespace demo
