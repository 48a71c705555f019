// What a data source hands the module before ShowUI: its scan core, its
// record and its callbacks with one user-data word. Every Wine test that
// plays the host takes them from here, whether it drives the interface of
// the loaded DLL or a dialog object of the module's own classes (both have
// the same operations).
#pragma once

#include <windows.h>

#include <memory>

#include "sim/sim.h"

namespace harness {

// Which callbacks a host sets; a host that leaves one out gets none called.
struct HostCallbacks {
    bool bScan = true;
    bool bClose = true;
    bool bCancel = true;
};

class HostSession {
public:
    explicit HostSession(const sim::RecordSetup& caps = sim::TypicalRecord(),
                         const sim::CoreConfig& config = sim::TypicalCore(), DWORD dwUserData = 1)
        : m_core(std::make_unique<sim::SimCore>(config)),
          m_record(std::make_unique<sim::HostRecord>(caps)),
          m_dwUserData(dwUserData) {}

    sim::SimCore& Core() const { return *m_core; }
    sim::HostRecord& Record() const { return *m_record; }
    ScanSettings& Settings() const { return **m_record; }
    DWORD UserData() const { return m_dwUserData; }
    // A fresh record for the next interface; the core stays.
    void NewRecord(const sim::RecordSetup& caps) { m_record = std::make_unique<sim::HostRecord>(caps); }

    // pTarget: a CTwainGUI* or a scan dialog.
    template <class TTarget>
    void HandOver(TTarget* pTarget, HostCallbacks callbacks = HostCallbacks()) const {
        pTarget->SetScanCore(m_core.get());
        pTarget->SetScanSettings(m_record->get());
        if (callbacks.bScan) pTarget->SetScanCallback(&sim::OnScan, m_dwUserData);
        if (callbacks.bClose) pTarget->SetCloseCallback(&sim::OnClose, m_dwUserData);
        if (callbacks.bCancel) pTarget->SetCancelCallback(&sim::OnCancel);
    }
    // The host reads the dialog's values back into its record.
    template <class TTarget>
    void ReadBack(TTarget* pTarget) const {
        pTarget->GetScanSettings(m_record->get());
    }

private:
    std::unique_ptr<sim::SimCore> m_core;
    std::unique_ptr<sim::HostRecord> m_record;
    DWORD m_dwUserData;
};

}  // namespace harness
