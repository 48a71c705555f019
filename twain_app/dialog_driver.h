// Plays the user in the source's dialog: waits for it, presses Scan, and
// closes it once the images are in. The tests and the README's command use it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "twain_client.h"

namespace twapp {

// The source's dialog on this thread: its visible top-level dialog window.
HWND FindSourceDialog();

class DialogDriver {
public:
    DialogDriver(TwainClient* pClient, const std::vector<Image>* pImages, std::string strMarker = "",
                 DWORD dwHoldMs = 0);
    // One step, called from the application's loop.
    void Step();
    bool Pressed() const { return m_bPressed; }

private:
    TwainClient* m_pClient;
    const std::vector<Image>* m_pImages;
    std::string m_strMarker;
    DWORD m_dwHoldMs;
    DWORD m_dwSeen = 0;
    bool m_bPressed = false, m_bClosed = false;
};

}  // namespace twapp
