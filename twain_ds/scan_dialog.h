// The module's local scan dialog as the source shows it: NorTwUI.dll loaded
// from the source's folder, the simulated scanner as its scan core, the
// negotiated values in its settings record, and a simulated job behind Scan
// and Preview whose status codes drive the progress indicator.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "NorTwUI.h"
#include "capabilities.h"
#include "demo/scan_job.h"
#include "sim/record.h"
#include "sim/scan_core.h"

namespace norvela {

class ScanDialog {
public:
    struct Events {
        std::function<void(const ScanSettings& chosen)> onScan;  // a scan's job has ended
        std::function<void()> onClose;                            // Close, Escape, close box
    };
    // hOwner receives the job's timer (kJobTimer) and the posted close.
    ScanDialog(HWND hOwner, sim::SimCore* pCore, Events events);
    ~ScanDialog();
    ScanDialog(const ScanDialog&) = delete;
    ScanDialog& operator=(const ScanDialog&) = delete;

    bool Show(const Settings& s, HWND hParent, std::string* pError);
    BOOL Filter(MSG* pMsg);
    void Tick() { m_job.Tick(); }
    HWND Window() const;
    void Close();  // the close callback's request, posted to the owner

    static constexpr UINT_PTR kJobTimer = 0x4e56;
    static constexpr UINT kCloseMessage = WM_APP + 0x4e;

private:
    static void __cdecl OnScan(DWORD dwUserData, BOOL bPreview);
    static void __cdecl OnClose(DWORD dwUserData);
    static void __cdecl OnCancel();
    void StartJob(bool bPreview);
    void DeliverPreview();

    HWND m_hOwner;
    sim::SimCore* m_pCore;
    Events m_events;
    HMODULE m_hModule = nullptr;
    PFN_DestroyUIInstance m_pfnDestroy = nullptr;
    CTwainGUI* m_pGui = nullptr;
    std::unique_ptr<sim::HostRecord> m_pRecord;
    demo::ScanJob m_job;
};

// The folder of the source's own file, with a trailing backslash.
std::string SourceFolder();
void SetSourceModule(HMODULE h);
// From DllMain: the dialog's module is not freed any more (loader lock).
void SetUnloading();
HMODULE SourceModule();

}  // namespace norvela
