// The simulated scanner: the simulator's scan core for the dialog, a timed
// job of status codes behind Scan and Preview, and pages drawn from the
// demo's synthetic original, as many as the feeder holds.
#pragma once

#include "demo/scan_job.h"
#include "scanner.h"
#include "sim/scan_core.h"

namespace norvela {

class SimScanner final : public Scanner {
public:
    explicit SimScanner(HWND hOwner);

    ScanCore* DialogCore() override { return &m_core; }
    DeviceFacts Facts() const override;
    sim::RecordSetup RecordLists() const override { return sim::TypicalRecord(); }
    std::string DeviceKey() const override;

    bool StartJob(bool bPreview, const ScanSettings& chosen, JobEvents events) override;
    void CancelJob() override { m_job.Cancel(); }
    void AbandonJob() override;
    bool JobRunning() const override { return m_job.Running(); }
    bool DeliverPreview(CTwainGUI* pGui) override;
    bool OnWindowMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

    Result BeginAcquisition(const Settings& s, std::string* pError) override;
    std::unique_ptr<PageSource> NextPage(TW_UINT16* pCc, std::string* pError) override;
    int PagesLeft() const override { return m_nPagesLeft; }
    void EndAcquisition(bool bCancelled) override;

    static constexpr UINT_PTR kJobTimer = 0x4e56;

private:
    HWND m_hOwner;
    sim::SimCore m_core;
    demo::ScanJob m_job;
    Settings m_settings;
    int m_nPagesLeft = 0;
};

// Feeder sheets the simulated scanner holds (NORVELA_FEEDER_SHEETS, 3 unless set).
int FeederSheets();

}  // namespace norvela
