#include "tour.h"

#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include <string>

#include "box_answerer.h"
#include "demo_host.h"
#include "network_demo.h"
#include "tour_selection.h"

namespace demo {
namespace {

constexpr int kScanner = 5150, kScan = IDOK, kPreview = 2011, kPane = 2046, kColorDepth = 2030, kAdvanced = 2017;
// The brightness and contrast dialog's controls.
constexpr int kBrightness = 2019, kContrast = 2021, kAdvancedOk = 2027;

DemoHost* g_pHost = nullptr;
const BoxAnswerer* g_pAnswerer = nullptr;
UINT_PTR g_nTimer = 0;
int g_nStep = 0;
DWORD g_dwSince = 0;
int g_nBoxesBefore = 0;  // boxes answered before the step began
int g_nJobsBefore = 0;
DWORD g_dwBoxAt = 0;
int g_nResult = 1;
bool g_bShotDuringScan = false;
bool g_bFailed = false;
// The selection the tour asks for, in fractions of the whole frame after the
// preview, and that frame's corners in the pane.
constexpr BedFractions kAskedSelection = {0.22, 0.30, 0.72, 0.62};
RECT g_rcWholeFrame{};
constexpr int kCloseStep = 6;
// What each step waits for, as the failure line names it.
const char* const kStepNames[] = {
    "the dialog opens",
    "Preview: the preview arrives",
    "colour and a selection",
    "brightness and contrast",
    "the dialog is usable again",
    "Scan: the image is written",
};
// A box the tour has answered leaves the step this long to complete anyway.
constexpr DWORD kAfterBoxMs = 3000;

// Long enough for a whole job at the chosen pace, with the module's 3 s wait
// after CLOSESTATUS; short enough that a stuck step ends within seconds.
DWORD StepLimitMs() { return 8000 + 30 * g_pHost->Opts().dwStepMs; }

HWND Dialog() { return g_pHost && g_pHost->Gui() ? g_pHost->Gui()->GetWindowHandle() : nullptr; }

void Pump(DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            if (g_pHost->Gui() && g_pHost->Gui()->FilterDialogMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

struct Area {
    RECT rc{};
    bool bAny = false;
};

BOOL CALLBACK AddWindow(HWND w, LPARAM l) {
    auto* area = reinterpret_cast<Area*>(l);
    RECT r;
    if (w == g_pHost->Frame() || !IsWindowVisible(w) || !GetWindowRect(w, &r) || IsRectEmpty(&r)) return TRUE;
    if (area->bAny) UnionRect(&area->rc, &area->rc, &r);
    else area->rc = r;
    area->bAny = true;
    return TRUE;
}

// The part of the screen a picture of this moment shows: every window of the
// module that is up (the dialog, its progress window, the advanced settings),
// with a margin, as ImageMagick's geometry WxH+X+Y.
// With hOnly, that window alone.
std::string PictureArea(HWND hOnly) {
    Area area;
    if (hOnly)
        area.bAny = GetWindowRect(hOnly, &area.rc) != FALSE;
    else
        EnumThreadWindows(GetCurrentThreadId(), &AddWindow, reinterpret_cast<LPARAM>(&area));
    if (!area.bAny) return std::string();
    // One window is pictured as it is; several with a margin round them.
    const int kMargin = hOnly ? 0 : 12;
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT r = area.rc;
    InflateRect(&r, kMargin, kMargin);
    IntersectRect(&r, &r, &screen);
    char geometry[64];
    snprintf(geometry, sizeof geometry, "%ldx%ld+%ld+%ld", r.right - r.left, r.bottom - r.top, r.left, r.top);
    return geometry;
}

// Announces a step with NAME.ready (holding the area to picture) and waits
// for the watcher's NAME.done. The wait does not count against the step.
void Shot(const char* name, HWND hOnly = nullptr) {
    g_pHost->Log(std::string("tour: ") + name);
    if (!g_pHost->Opts().bShots) return;
    const DWORD dwStart = GetTickCount();
    const std::string base = g_pHost->Opts().strOutDir + name;
    if (FILE* f = fopen((base + ".ready").c_str(), "w")) {
        fprintf(f, "%s\n", PictureArea(hOnly).c_str());
        fclose(f);
    }
    bool bTaken = false;
    for (int i = 0; i < 200 && !bTaken; ++i) {
        if (GetFileAttributesA((base + ".done").c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileA((base + ".done").c_str());
            bTaken = true;
        } else {
            Pump(100);
        }
    }
    if (!bTaken) {
        DeleteFileA((base + ".ready").c_str());
        g_pHost->Log(std::string("tour: no screenshot taken for ") + name);
    }
    g_dwSince += GetTickCount() - dwStart;
}

void Click(int nId) {
    HWND dlg = Dialog();
    if (!dlg) return;
    HWND button = GetDlgItem(dlg, nId);
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Chooses the list entry whose value is nValue, as a user's click would:
// the selection, then the notification to the dialog.
void Choose(int nId, LPARAM nValue) {
    HWND dlg = Dialog();
    HWND combo = dlg ? GetDlgItem(dlg, nId) : nullptr;
    if (!combo) return;
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        if (SendMessageA(combo, CB_GETITEMDATA, i, 0) == nValue) {
            SendMessageA(combo, CB_SETCURSEL, i, 0);
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            return;
        }
    }
}

// The brightness and contrast dialog, once it is up.
BOOL CALLBACK FindAdvanced(HWND w, LPARAM l) {
    if (IsWindowVisible(w) && GetDlgItem(w, kBrightness) && GetDlgItem(w, kContrast)) {
        *reinterpret_cast<HWND*>(l) = w;
        return FALSE;
    }
    return TRUE;
}

HWND AdvancedDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindAdvanced, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Moves a slider as the keyboard would: the position, then the notification.
void Slide(HWND dlg, int nId, int nPos) {
    HWND bar = GetDlgItem(dlg, nId);
    SendMessageA(bar, TBM_SETPOS, TRUE, nPos);
    SendMessageA(dlg, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(bar));
}

bool Waited(DWORD ms) { return GetTickCount() - g_dwSince >= ms; }
void Next() {
    ++g_nStep;
    g_dwSince = GetTickCount();
    g_nBoxesBefore = g_pAnswerer ? g_pAnswerer->Answered() : 0;
    g_nJobsBefore = g_pHost->JobsStarted();
    g_dwBoxAt = 0;
}

// Why the step cannot complete, or empty while it still can.
std::string StuckReason(HWND dlg) {
    if (g_nStep == 0 || g_nStep >= kCloseStep) {
        if (g_nStep == 0 && GetTickCount() - g_dwSince > StepLimitMs()) return "no dialog appeared";
        return std::string();
    }
    if (!dlg || !IsWindow(dlg)) return "the dialog is gone";
    if (g_pAnswerer && g_pAnswerer->Answered() > g_nBoxesBefore) {
        if (!g_dwBoxAt) g_dwBoxAt = GetTickCount();
        if (GetTickCount() - g_dwBoxAt > kAfterBoxMs) return "a message box said \"" + g_pAnswerer->LastText() + "\"";
    }
    if (g_pHost->ScansFailed() > 0) return "the scan could not be written";
    // Preview and Scan are pressed as a step begins; the job starts at once.
    const bool bJobStep = g_nStep == 1 || g_nStep == 5;
    if (bJobStep && g_pHost->JobsStarted() == g_nJobsBefore && GetTickCount() - g_dwSince > kAfterBoxMs)
        return std::string("pressing ") + (g_nStep == 1 ? "Preview" : "Scan") + " started no job";
    if (GetTickCount() - g_dwSince > StepLimitMs())
        return "nothing happened for " + std::to_string(StepLimitMs() / 1000) + " s";
    return std::string();
}

void Close(HWND dlg) {
    g_pHost->Log("tour: closing the dialog");
    KillTimer(nullptr, g_nTimer);
    if (HWND adv = AdvancedDialog()) PostMessageA(adv, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (dlg && IsWindow(dlg)) PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    g_nStep = kCloseStep + 1;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    static bool busy = false;
    if (busy || !g_pHost) return;
    busy = true;
    HWND dlg = Dialog();
    switch (g_nStep) {
    case 0:  // the dialog is up
        if (dlg && IsWindowVisible(dlg) && Waited(1500)) {
            Shot("01-dialog");
            g_pHost->Log("tour: the scanner list shows " +
                         std::to_string(SendDlgItemMessageA(dlg, kScanner, CB_GETCOUNT, 0, 0)) + " scanners");
            Click(kPreview);
            Next();
        }
        break;
    case 1:  // the preview has arrived and the dialog is usable again
        if (g_pHost->PreviewsDelivered() > 0 && dlg && IsWindowEnabled(dlg) && Waited(500)) {
            Shot("02-preview");
            Choose(kColorDepth, 24);
            std::string why;
            if (!DragSelection(GetDlgItem(dlg, kPane), kAskedSelection, &g_rcWholeFrame, &why)) {
                FailTour(why);
                break;
            }
            Next();
        }
        break;
    case 2:
        if (Waited(600)) {
            Shot("03-selection");
            Click(kAdvanced);
            Next();
        }
        break;
    case 3:  // inside the brightness and contrast dialog's modal loop
        if (HWND adv = AdvancedDialog()) {
            if (Waited(400)) {
                Slide(adv, kBrightness, 7);
                Slide(adv, kContrast, 2);
                Pump(300);
                Shot("04-brightness-contrast");
                PostMessageA(adv, WM_COMMAND, MAKEWPARAM(kAdvancedOk, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(adv, kAdvancedOk)));
                Next();
            }
        }
        break;
    case 4:
        if (!AdvancedDialog() && dlg && IsWindowEnabled(dlg) && Waited(400)) {
            g_pHost->Job().SetHook([](int nStatus, int nValue) {
                if (nStatus == DATAPERCENT && nValue == 50 && !g_bShotDuringScan) {
                    g_bShotDuringScan = true;
                    Shot("05-scanning");
                }
            });
            Click(kScan);
            Next();
        }
        break;
    case 5:  // the image is written and the dialog is usable again
        if (g_pHost->ScansWritten() > 0 && !g_pHost->Job().Running() && dlg && IsWindowEnabled(dlg) && Waited(500)) {
            Shot("06-done");
            std::string why;
            if (!ScanMatchesSelection(kAskedSelection, g_rcWholeFrame, g_pHost->LastScan(), &why)) {
                FailTour(why);
                break;
            }
            g_nResult = 0;
            Next();
        }
        break;
    case kCloseStep:
        Close(dlg);
        break;
    default:
        break;
    }
    // A tour that cannot go on ends rather than hang.
    if (g_nStep < kCloseStep) {
        const std::string why = StuckReason(Dialog());
        if (!why.empty()) FailTour(why);
    }
    busy = false;
}

}  // namespace

void TourShot(const char* name) { Shot(name); }
void TourShotOf(const char* name, HWND hWnd) { Shot(name, hWnd); }

void StartTour(DemoHost* pHost, const BoxAnswerer* pAnswerer) {
    g_pHost = pHost;
    g_pAnswerer = pAnswerer;
    if (pHost->Opts().bNetwork) {
        StartNetworkTour(pHost);
        return;
    }
    g_nStep = -1;
    Next();
    g_nTimer = SetTimer(nullptr, 0, 200, &OnTick);
}

void FailTour(const std::string& strWhy) {
    if (g_pHost && g_pHost->Opts().bNetwork) {
        g_pHost->Log("tour: the network tour did not complete: " + strWhy);
        return;
    }
    if (g_bFailed || g_nStep >= kCloseStep || !g_pHost) return;
    g_bFailed = true;
    g_nResult = 1;
    g_pHost->Log("tour: step " + std::to_string(g_nStep + 1) + " (" + kStepNames[g_nStep] + ") did not complete: " +
                 strWhy);
    Close(Dialog());
}

int TourResult() { return g_pHost && g_pHost->Opts().bNetwork ? NetworkTourResult() : g_nResult; }

}  // namespace demo
