// The data source: one session with one application, driven through
// DS_Entry. Holds the state, the negotiated capabilities, the scanner, the
// dialog while it is shown and the images of the acquisition.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "capabilities.h"
#include "dsm_link.h"
#include "progress_window.h"
#include "protocol.h"
#include "scan_dialog.h"
#include "scanner.h"
#include "state_machine.h"
#include "transfers.h"

namespace norvela {

class Source {
public:
    Source();
    ~Source();

    TW_UINT16 Entry(TW_IDENTITY* pOrigin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF pData);

    DsState State() const { return m_state; }
    // The source's message window (null without a session).
    HWND Window() const { return m_hWnd; }
    HWND DialogWindow() const { return m_pDialog ? m_pDialog->Window() : nullptr; }
    // The session ends from the thread that owns its windows; sent there
    // when the library is unloaded from another thread.
    static constexpr UINT kTeardownMessage = WM_APP + 0x51;
    // What DAT_STATUS reports after a failure DS_Entry caught.
    void SetCondition(TW_UINT16 nCc) { m_nCondition = nCc; }

private:
    TW_UINT16 Fail(TW_UINT16 nCc);
    TW_UINT16 Answer(const Result& r);
    TW_UINT16 Identity(TW_IDENTITY* pOrigin, TW_UINT16 msg, TW_IDENTITY* p);
    TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY* p);
    TW_UINT16 UserInterface(TW_UINT16 msg, TW_USERINTERFACE* p);
    TW_UINT16 Event(TW_EVENT* p);
    TW_UINT16 PendingXfers(TW_UINT16 msg, TW_PENDINGXFERS* p);
    TW_UINT16 ImageLayout(TW_UINT16 msg, TW_IMAGELAYOUT* p);
    TW_UINT16 SetupFile(TW_UINT16 msg, TW_SETUPFILEXFER* p);
    TW_UINT16 Callback(TW_UINT16 dat, TW_MEMREF p);

    bool Open();  // false when no scanner could be opened
    void Close();
    void EndDialog();
    // Images of the current settings, as many as the feeder and the
    // transfer count give.
    void Acquire();
    // To the application: through the source manager, a registered
    // callback, or the next MSG_PROCESSEVENT.
    // Always posted: the application hears it after the call that caused
    // it has returned, and only while its session lasts.
    void Deliver(TW_UINT16 nMsg);
    void DeliverNow(TW_UINT16 nMsg);
    // Objects of an ended session still on the stack go once it unwinds.
    void DestroyRetired();
    struct Depth;
    void OnDialogScan(const ScanSettings& chosen);
    void OnDialogClose();

    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);

    DsState m_state = DsState::Loaded;
    TW_UINT16 m_nCondition = TWCC_SUCCESS;
    TW_IDENTITY m_self{};
    TW_IDENTITY m_app{};
    DsmLink m_dsm;
    std::unique_ptr<Scanner> m_pScanner;
    std::unique_ptr<Capabilities> m_pCaps;
    std::unique_ptr<ScanDialog> m_pDialog;
    std::vector<std::unique_ptr<ScanDialog>> m_retiredDialogs;
    std::vector<std::unique_ptr<Scanner>> m_retiredScanners;
    int m_nDepth = 0;        // calls into the source on the stack
    LPARAM m_nSession = 1;   // changes whenever a session begins or ends
    Transfers m_xfers;
    HWND m_hWnd = nullptr;
    HWND m_hDisabledParent = nullptr;
    HWND m_hAppWindow = nullptr;  // the application's window, as MSG_ENABLEDS gave it
    std::unique_ptr<ProgressWindow> m_pProgress;  // without the dialog, while CAP_INDICATORS is on  // the application's window, while a modal dialog shows
    bool m_bUiOnly = false;
    bool m_bShowUI = false;
    bool m_bCloseWanted = false;  // the dialog was closed while images were pending
    TW_UINT16 m_nPendingMsg = MSG_NULL;
    DSMENTRYPROC m_pfnCallback = nullptr;
    std::string m_strFileName;  // where a file transfer writes
};

}  // namespace norvela
