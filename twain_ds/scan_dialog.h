// The module's local scan dialog as the source shows it: NorTwUI.dll loaded
// from the source's folder, the scanner's scan core and lists, the negotiated
// values in its settings record, and the scanner's job behind Scan and
// Preview whose status codes drive the progress indicator.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "NorTwUI.h"
#include "capabilities.h"
#include "sim/record.h"
#include "scanner.h"

namespace norvela {

class ScanDialog {
public:
    struct Events {
        std::function<void(const ScanSettings& chosen)> onScan;  // a scan's job has ended
        std::function<void()> onClose;                            // Close, Escape, close box
    };
    // hOwner receives the posted close.
    ScanDialog(HWND hOwner, Scanner* pScanner, Events events);
    ~ScanDialog();
    ScanDialog(const ScanDialog&) = delete;
    ScanDialog& operator=(const ScanDialog&) = delete;

    bool Show(const Settings& s, HWND hParent, std::string* pError);
    BOOL Filter(MSG* pMsg);
    HWND Window() const;
    void Close();  // the close callback's request, posted to the owner
    // The session is over: the window hides at once and nothing the dialog
    // or its job does reaches the source any more. Destroyed later, once no
    // code of the dialog or its job is on the stack.
    void Retire();

    static constexpr UINT kCloseMessage = WM_APP + 0x4e;

private:
    static void __cdecl OnScan(DWORD dwUserData, BOOL bPreview);
    static void __cdecl OnClose(DWORD dwUserData);
    static void __cdecl OnCancel();
    void StartJob(bool bPreview);

    HWND m_hOwner;
    Scanner* m_pScanner;
    Events m_events;
    bool m_bRetired = false;
    bool m_bJobMine = false;  // the scanner's running job is this dialog's
    HMODULE m_hModule = nullptr;
    PFN_DestroyUIInstance m_pfnDestroy = nullptr;
    CTwainGUI* m_pGui = nullptr;
    std::unique_ptr<sim::HostRecord> m_pRecord;
};

// The folder of the source's own file, with a trailing backslash.
std::string SourceFolder();
void SetSourceModule(HMODULE h);
// From DllMain: the dialog's module is not freed any more (loader lock).
void SetUnloading();
HMODULE SourceModule();

}  // namespace norvela
