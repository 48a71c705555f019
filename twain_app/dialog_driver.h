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
    // One step, called from the application's loop.
    void Step();
    // What the user does in the dialog before pressing Scan.
    void SetBeforeScan(std::function<void(HWND hDialog)> fn) { m_beforeScan = std::move(fn); }
    bool Pressed() const { return m_bPressed; }
    // The network dialog: Send instead of Scan; with bCancel, Cancel in the
    // status window once it shows (the question is for --answer-boxes), and
    // the dialog closed once it is back.
    void SetNetwork(bool bCancel) {
        m_bNetwork = true;
        m_bCancel = bCancel;
    }

private:
    TwainClient* m_pClient;
    const std::vector<Image>* m_pImages;
    std::string m_strMarker;
    DWORD m_dwHoldMs;
    DWORD m_dwSeen = 0;
    bool m_bPressed = false, m_bClosed = false;
    bool m_bNetwork = false, m_bCancel = false, m_bCancelPressed = false;
    std::function<void(HWND)> m_beforeScan;
};

}  // namespace twapp
