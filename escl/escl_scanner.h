// An eSCL device behind the source's scanner seam: its capabilities read
// once when the source opens, the dialog's Preview as a job of its own, and
// an acquisition as one job whose pages the transfers take one by one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "caps_mapping.h"
#include "device_directory.h"
#include "capabilities_xml.h"
#include "escl_core.h"
#include "job_runner.h"
#include "scanner.h"
#include "timings.h"
#include "url.h"
#include "page_document.h"

namespace escl {

// A reason for the user, in a message box (the text is UTF-8).
void ShowError(const std::string& strText);

class EsclScanner final : public norvela::Scanner {
public:
    // Reads the device's capabilities (bounded by the timings); null with a
    // reason when the device cannot be reached or offers nothing usable.
    static std::unique_ptr<EsclScanner> Open(HWND hOwner, const ConfiguredDevice& device,
                                             std::vector<ConfiguredDevice> all, const Timings& timings,
                                             std::shared_ptr<discovery::DeviceDirectory> pDirectory,
                                             std::string* pError);
    ~EsclScanner() override;

    ScanCore* DialogCore() override { return m_pCore.get(); }
    ScanDevice* NetworkDevice() override { return m_bNetwork ? m_pDevice.get() : nullptr; }
    norvela::DeviceFacts Facts() const override { return m_lists.facts; }
    sim::RecordSetup RecordLists() const override;
    // The settings last used are remembered per configured device.
    std::string DeviceKey() const override { return m_strKey; }

    bool StartJob(bool bPreview, const ScanSettings& chosen, JobEvents events) override;
    void CancelJob() override;
    void AbandonJob() override;
    // Also while the transfers wait for a page: the dialog's messages are
    // handled then, and must not start another job under the waiting one.
    bool JobRunning() const override { return m_bDialogJob || m_bWaiting; }
    bool DeliverPreview(CTwainGUI* pGui) override;
    bool OnWindowMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    void CancelSearches() override { m_pCore->CancelSearches(); }

    norvela::Result BeginAcquisition(const norvela::Settings& s, std::string* pError) override;
    std::unique_ptr<norvela::PageSource> NextPage(TW_UINT16* pCc, std::string* pError) override;
    int PagesLeft() const override;
    bool AcquisitionCancelled() const override { return m_bAcquiring && m_bUserCancel; }
    void TransferProgress(int nPage, double dDone) override;
    void EndAcquisition(bool bCancelled) override;

    // Posted to the owner window by the dialog's job.
    static constexpr UINT kJobMessage = WM_APP + 0x65;

private:
    EsclScanner(HWND hOwner, Url url, Timings timings) : m_hOwner(hOwner), m_url(std::move(url)), m_timings(timings) {}
    void FinishDialogJob();
    bool StartSentJob(const ScanSettings& chosen);
    void FinishSentJobStart();
    // Until the acquisition's runner has a page queued or has ended. With the
    // status window up, the thread's messages are handled meanwhile, so that
    // its Cancel works.
    void AwaitRunner() const;

    // What a device's capabilities say, read once it answers.
    struct Reached {
        Url url;
        DeviceCaps caps;
        DeviceLists lists;
        std::string strName;
        std::string strPin;  // the fingerprint accepted for a self-signed device
    };
    static bool ReadDevice(const ConfiguredDevice& device, const Timings& timings, Reached* pOut,
                           std::string* pError);
    // The device the dialog's device search chose, in place of this one.
    EsclDevice* SwitchTo(const ConfiguredDevice& device);

    HWND m_hOwner;
    Url m_url;
    Timings m_timings;
    std::string m_strPin;  // the accepted fingerprint of a self-signed device
    std::string m_strKey;  // the configured name
    DeviceCaps m_caps;
    DeviceLists m_lists;
    std::unique_ptr<EsclDevice> m_pDevice;
    std::vector<std::unique_ptr<EsclDevice>> m_oldDevices;
    std::unique_ptr<EsclCore> m_pCore;

    // The dialog's job.
    JobRunner m_dialogRunner;
    bool m_bDialogJob = false;
    bool m_bPreview = false;
    JobEvents m_events;
    std::vector<uint8_t> m_previewBits;  // 24-bit bottom-up rows
    int m_nPreviewWidth = 0, m_nPreviewHeight = 0;

    // The acquisition.
    mutable JobRunner m_runner;
    bool m_bAcquiring = false;
    bool m_bFeeder = false;
    int m_nDepth = 24;
    // What the status window was last told of the transfers.
    int m_nProgressPage = 0, m_nPercentShown = -1;
    DWORD m_dwProgressAt = 0;
    int m_nResolution = 0;
    PixelAdjustment m_adjust;
    bool m_bErrorShown = false;

    // The network dialog's Send: the job starts at once and is the
    // acquisition's once its first page is in; the status window follows it
    // until the acquisition ends.
    bool m_bNetwork = false;
    bool m_bSentJob = false;    // the dialog's job is a sent one
    bool m_bPrestarted = false; // the acquisition takes over the running job
    bool m_bUserCancel = false; // Cancel in the status window
    mutable bool m_bWaiting = false;  // AwaitRunner handles messages
    std::function<void(int nStatus, int nValue)> m_acquisitionStatus;
};

}  // namespace escl
