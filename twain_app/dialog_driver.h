// Plays the user in the source's dialog: waits for it, presses Scan, and
// closes it once the images are in. The tests and the README's command use it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "twain_client.h"

namespace twapp {

// The source's dialog on this thread: its visible top-level dialog window.
HWND FindSourceDialog();
// The network dialog's status window on this thread, when it shows.
HWND FindStatusWindow();
// Chooses the entry of a combo box whose text is pszText, as a user's click
// would: the selection, then the notification to the dialog.
bool ChooseEntry(HWND hDialog, int nId, const wchar_t* pszText);

class DialogDriver {
public:
    DialogDriver(TwainClient* pClient, const std::vector<Image>* pImages, std::string strMarker = "",
                 DWORD dwHoldMs = 0);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;
    // One step, called from the application's loop.
    void Step();
    // What the user does in the dialog before pressing Scan.
    void SetBeforeScan(std::function<void(HWND hDialog)> fn) { m_beforeScan = std::move(fn); }
    bool Pressed() const { return m_bPressed; }
    // The network dialog: Send instead of Scan; with bCancel, Cancel in the
    // status window once it shows (the question is for --answer-boxes), and
    // the dialog closed once it is back.
    // Every new text of the status window's progress line is printed
    // ("status window: ..."), also while the application is inside the source.
    void SetNetwork(bool bCancel) {
        m_bNetwork = true;
        m_bCancel = bCancel;
        WatchProgress();
    }
    // With SetNetwork: Cancel in the status window once nImages images are
    // in. Pressed from a timer, as a user's click comes through the message
    // queue: it lands while the application waits in the source for the next
    // page.
    // bEscape: with the Escape key in the status window instead of a click.
    void SetCancelAfter(int nImages, bool bEscape = false);
    // Closes the dialog (WM_CLOSE) once its job is under way: Send's
    // (the status window shows) or, with bPreview, Preview's (pressed instead
    // of Scan; the dialog is disabled while it runs).
    void SetCloseDuringJob(bool bPreview) {
        m_bCloseDuringJob = true;
        m_bPreviewJob = bPreview;
    }

private:
    TwainClient* m_pClient;
    const std::vector<Image>* m_pImages;
    std::string m_strMarker;
    DWORD m_dwHoldMs;
    DWORD m_dwSeen = 0;
    bool m_bPressed = false, m_bClosed = false;
    bool m_bNetwork = false, m_bCancel = false, m_bCancelPressed = false;
    int m_nCancelAfter = 0;
    bool m_bCancelByEscape = false;
    UINT_PTR m_nCancelTimer = 0;
    bool m_bCloseDuringJob = false, m_bPreviewJob = false;
    HWND m_hPressed = nullptr;  // the dialog its button was pressed in
    static void CALLBACK CancelTimer(HWND, UINT, UINT_PTR, DWORD);
    void WatchProgress();
    static void CALLBACK WatchTimer(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR m_nWatchTimer = 0;
    std::wstring m_strProgress;
    std::function<void(HWND)> m_beforeScan;
};

}  // namespace twapp
