#include <windows.h>

#include <commctrl.h>

#include <string>

#include "demo_host.h"
#include "network_demo.h"
#include "tour.h"

namespace demo {
namespace {

// Controls of the network dialog.
constexpr int kMore = 1007, kChangeDevice = 1010, kPreset = 1040, kFailureSearch = 1033;
// Controls of the device search.
constexpr int kSearchList = 1023, kSearchByAddress = 1024, kSearchAddress = 1025;
constexpr char kPresetName[] = "Foto (farbig)";
// Typed into the search: the mono device's address.
constexpr wchar_t kTypedAddress[] = L"192.168.10.45";

DemoHost* g_pHost = nullptr;
UINT_PTR g_nTimer = 0;
int g_nStep = 0;
DWORD g_dwSince = 0;
int g_nResult = 1;
constexpr int kCloseStep = 9;

HWND Dialog() { return g_pHost && g_pHost->Gui() ? g_pHost->Gui()->GetWindowHandle() : nullptr; }
bool Waited(DWORD ms) { return GetTickCount() - g_dwSince >= ms; }
void Next() {
    ++g_nStep;
    g_dwSince = GetTickCount();
}

void Click(HWND dlg, int nId) {
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, nId)));
}

// The failure dialog, when the device last used does not answer.
BOOL CALLBACK FindFailure(HWND w, LPARAM l) {
    if (IsWindowVisible(w) && GetDlgItem(w, 1032) && GetDlgItem(w, kFailureSearch)) {
        *reinterpret_cast<HWND*>(l) = w;
        return FALSE;
    }
    return TRUE;
}
HWND FailureDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindFailure, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The device search, which opens at once when the dialog has no device.
BOOL CALLBACK FindSearch(HWND w, LPARAM l) {
    if (IsWindowVisible(w) && GetDlgItem(w, kSearchList) && GetDlgItem(w, kSearchAddress)) {
        *reinterpret_cast<HWND*>(l) = w;
        return FALSE;
    }
    return TRUE;
}
HWND SearchDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindSearch, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A click on a column's header, as the mouse gives it.
void ClickHeader(HWND search, int nColumn) {
    HWND header = reinterpret_cast<HWND>(SendMessageA(GetDlgItem(search, kSearchList), LVM_GETHEADER, 0, 0));
    RECT rc = {};
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(nColumn), reinterpret_cast<LPARAM>(&rc));
    const LPARAM point = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(header, WM_LBUTTONUP, 0, point);
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    static bool busy = false;
    if (busy || !g_pHost) return;
    busy = true;
    HWND dlg = Dialog();
    switch (g_nStep) {
        case 0:
            // A device that cannot be opened: the failure dialog comes first,
            // and the user chooses to look for another device.
            if (HWND failure = FailureDialog()) {
                if (Waited(1000)) {
                    TourShot("net-00-failure");
                    SendMessageA(GetDlgItem(failure, kFailureSearch), BM_CLICK, 0, 0);
                    Click(failure, IDOK);
                    g_dwSince = GetTickCount();
                }
            } else if (HWND search = SearchDialog()) {
                // The tour shows the dialog itself, not the search.
                if (Waited(1000)) {
                    Click(search, IDCANCEL);
                    g_dwSince = GetTickCount();
                }
            } else if (dlg && IsWindowVisible(dlg) && Waited(1500)) {
                TourShot("net-01-collapsed");
                Click(dlg, kMore);
                Next();
            }
            break;
        case 1:
            if (Waited(800)) {
                TourShot("net-02-panel");
                HWND combo = GetDlgItem(dlg, kPreset);
                const LRESULT n = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(kPresetName));
                if (n != CB_ERR) {
                    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(n), 0);
                    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kPreset, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
                }
                Next();
            }
            break;
        case 2:
            if (Waited(800)) {
                TourShot("net-03-preset");
                Click(dlg, kChangeDevice);
                Next();
            }
            break;
        case 3:
            // The search has found the network's devices: sorted by address.
            if (HWND search = SearchDialog()) {
                if (IsWindowEnabled(search) && Waited(1000)) {
                    ClickHeader(search, 1);
                    Next();
                }
            }
            break;
        case 4:
            if (HWND search = SearchDialog(); search && Waited(800)) {
                TourShot("net-04-search");
                // A device chosen by its address, typed as a user types it.
                SendMessageA(GetDlgItem(search, kSearchByAddress), BM_CLICK, 0, 0);
                HWND address = GetDlgItem(search, kSearchAddress);
                SetFocus(address);
                for (const wchar_t* p = kTypedAddress; *p; ++p) SendMessageW(address, WM_CHAR, *p, 1);
                Next();
            }
            break;
        case 5:
            if (HWND search = SearchDialog(); search && Waited(800)) {
                TourShot("net-05-address");
                Click(search, IDOK);
                Next();
            }
            break;
        case 6:
            if (HWND search = SearchDialog()) {
                // The device could not be opened (--open-fails): the message
                // has been answered; the search is left with Cancel.
                if (IsWindowEnabled(search) && Waited(2000)) {
                    Click(search, IDCANCEL);
                    g_dwSince = GetTickCount();
                }
            } else if (Waited(1000)) {
                TourShot("net-06-device");
                Next();
            }
            break;
        case 7:
            switch (SendTourTick(g_pHost)) {
                case SendTourState::Running:
                    // The Send part keeps its own time limit.
                    g_dwSince = GetTickCount();
                    break;
                case SendTourState::Done:
                    g_nResult = 0;
                    Next();
                    break;
                case SendTourState::Failed:
                    Next();
                    break;
            }
            break;
        case 8:
            g_pHost->Log("tour: closing the network dialog");
            KillTimer(nullptr, g_nTimer);
            if (dlg) PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            Next();
            break;
        default:
            break;
    }
    if (g_nStep < kCloseStep && GetTickCount() - g_dwSince > 60000) {
        g_pHost->Log("tour: network step " + std::to_string(g_nStep) + " did not complete");
        g_nStep = kCloseStep - 1;
    }
    busy = false;
}

}  // namespace

void StartNetworkTour(DemoHost* pHost) {
    g_pHost = pHost;
    g_nStep = 0;
    g_dwSince = GetTickCount();
    g_nTimer = SetTimer(nullptr, 0, 200, &OnTick);
}

int NetworkTourResult() { return g_nResult; }

}  // namespace demo
