// The Send part of the network tour: a job on an ordinary device, then the
// device search to the PRISM device and a job there, each pictured while
// the device waits and while the pages come back; it ends with the image.
#include <windows.h>

#include <string>

#include "demo_host.h"
#include "network_demo.h"
#include "tour.h"

namespace demo {
namespace {

constexpr int kSend = 1014, kChangeDevice = 1010;
constexpr int kSearchList = 1023, kSearchByAddress = 1024, kSearchAddress = 1025;
// Controls only the status window has.
constexpr int kStatusLine = 1029, kStatusLayout = 1057;
constexpr wchar_t kPrismAddress[] = L"192.168.10.44";
constexpr DWORD kStepLimitMs = 60000;

struct Shots {
    const char* pszWaiting;
    const char* pszReceiving;
};
constexpr Shots kOrdinaryShots{"net-07-waiting", "net-08-receiving"};
constexpr Shots kPrismShots{"net-11-prism-waiting", "net-12-prism-receiving"};

int g_nStep = 0;
DWORD g_dwSince = 0;
int g_nScansBefore = 0;

void Next() {
    ++g_nStep;
    g_dwSince = GetTickCount();
}
bool Waited(DWORD ms) { return GetTickCount() - g_dwSince >= ms; }

void Click(HWND dlg, int nId) {
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, nId)));
}

BOOL CALLBACK FindStatus(HWND w, LPARAM l) {
    if (IsWindowVisible(w) && GetDlgItem(w, kStatusLine) && GetDlgItem(w, kStatusLayout)) {
        *reinterpret_cast<HWND*>(l) = w;
        return FALSE;
    }
    return TRUE;
}
HWND StatusWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindStatus, reinterpret_cast<LPARAM>(&found));
    return found;
}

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

bool CanPressSend(HWND dlg) {
    HWND send = dlg ? GetDlgItem(dlg, kSend) : nullptr;
    return send && IsWindowEnabled(dlg) && IsWindowEnabled(send);
}

// Pictures the status window from inside the job's report, which holds the
// job until the picture is taken.
void PressSend(DemoHost* pHost, HWND dlg, Shots shots) {
    pHost->NetJob().SetHook([shots](int nStatus, int nValue) {
        HWND status = StatusWindow();
        if (!status) return;
        if (nStatus == WAITING) TourShotOf(shots.pszWaiting, status);
        // Half way through the data: the bar and its line in the picture.
        if (nStatus == DATAPERCENT && nValue == 50) TourShotOf(shots.pszReceiving, status);
    });
    g_nScansBefore = pHost->ScansWritten();
    Click(dlg, kSend);
}

bool JobDone(DemoHost* pHost, HWND dlg) {
    return pHost->ScansWritten() > g_nScansBefore && !pHost->NetJob().Running() && dlg && IsWindowEnabled(dlg);
}

}  // namespace

SendTourState SendTourTick(DemoHost* pHost) {
    HWND dlg = pHost->Gui() ? pHost->Gui()->GetWindowHandle() : nullptr;
    if (g_nStep == 0 && !g_dwSince) g_dwSince = GetTickCount();
    switch (g_nStep) {
        case 0:
            if (!Waited(500)) break;
            if (!CanPressSend(dlg)) {
                // No device answered (--open-fails): there is nothing to send to.
                pHost->Log("tour: Send is not offered without a device; no job is sent");
                return SendTourState::Done;
            }
            PressSend(pHost, dlg, kOrdinaryShots);
            Next();
            break;
        case 1:
            if (JobDone(pHost, dlg) && Waited(500)) {
                TourShot("net-09-sent");
                Click(dlg, kChangeDevice);
                Next();
            }
            break;
        case 2:
            if (HWND search = SearchDialog(); search && IsWindowEnabled(search) && Waited(1000)) {
                SendMessageA(GetDlgItem(search, kSearchByAddress), BM_CLICK, 0, 0);
                HWND address = GetDlgItem(search, kSearchAddress);
                SetFocus(address);
                for (const wchar_t* p = kPrismAddress; *p; ++p) SendMessageW(address, WM_CHAR, *p, 1);
                Click(search, IDOK);
                Next();
            }
            break;
        case 3:
            if (!SearchDialog() && CanPressSend(dlg) && Waited(1000)) {
                TourShot("net-10-prism");
                PressSend(pHost, dlg, kPrismShots);
                Next();
            }
            break;
        case 4:
            if (JobDone(pHost, dlg) && Waited(500)) {
                pHost->Log("tour: the last image is " + pHost->LastScanPath());
                TourShot("net-13-done");
                Next();
                return SendTourState::Done;
            }
            break;
        default:
            return SendTourState::Done;
    }
    if (GetTickCount() - g_dwSince > kStepLimitMs) {
        pHost->Log("tour: Send step " + std::to_string(g_nStep) + " did not complete");
        return SendTourState::Failed;
    }
    return SendTourState::Running;
}

}  // namespace demo
