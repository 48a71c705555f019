// The demo's data source: owns the scan core, the settings record and the
// interface object, and answers the module's callbacks as a real data source
// would.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "NorTwUI.h"
#include "image_file.h"
#include "network_job.h"
#include "options.h"
#include "scan_job.h"
#include "sim/record.h"
#include "sim/scan_core.h"

namespace demo {

class DemoHost {
public:
    explicit DemoHost(const Options& options);
    ~DemoHost();

    bool Load(std::string* pError);
    bool Show();
    int Run();  // the message loop; returns the exit code

    CTwainGUI* Gui() const { return m_pGui; }
    HWND Frame() const { return m_hFrame; }
    const Options& Opts() const { return m_options; }
    ScanJob& Job() { return m_job; }
    NetworkJob& NetJob() { return m_netJob; }
    int ScansWritten() const { return m_nScans; }
    // Scans that could not be written; the user was told in a message box.
    int ScansFailed() const { return m_nScanFailures; }
    int PreviewsDelivered() const { return m_nPreviews; }
    int JobsStarted() const { return m_nJobs; }
    const std::string& LastScanPath() const { return m_strLastScan; }
    // The area, resolution and settings of the last image written.
    const ScanRequest& LastScan() const { return m_lastScan; }
    void Log(const std::string& strLine);
    void Close();  // what the close callback asks for
    // Why there is no message loop to run: 0 for a modal dialog closed by the
    // user and for the missing network dialog.
    int ExitCode() const { return m_nExitCode; }

private:
    static void __cdecl OnScan(DWORD dwUserData, BOOL bPreview);
    static void __cdecl OnClose(DWORD dwUserData);
    static void __cdecl OnCancel();
    static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM);
    void StartJob(bool bPreview);
    // Send in the network dialog (network_host.cpp).
    void StartNetworkJob();
    void WriteNetworkScan();
    bool WriteScanFiles(const ScanRequest& r, const std::string& strSettingsLine, std::string* pPath);
    void ShowScanFailure();
    void FinishJob(bool bPreview, bool bCancelled);

    Options m_options;
    HMODULE m_hModule = nullptr;
    PFN_CreateUIInstance m_pfnCreate = nullptr;
    PFN_DestroyUIInstance m_pfnDestroy = nullptr;
    std::unique_ptr<sim::SimCore> m_pCore;
    std::unique_ptr<sim::HostRecord> m_pRecord;
    CTwainGUI* m_pGui = nullptr;
    HWND m_hFrame = nullptr, m_hList = nullptr;
    ScanJob m_job;
    NetworkJob m_netJob;
    int m_nScans = 0;
    int m_nScanFailures = 0;
    int m_nJobs = 0;
    std::string m_strScanError;
    int m_nPreviews = 0;
    std::string m_strLastScan;
    ScanRequest m_lastScan{};
    bool m_bClosing = false;
    bool m_bInModalShow = false;
    int m_nExitCode = 1;
};

}  // namespace demo
