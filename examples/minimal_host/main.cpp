// The smallest complete data source for NorTwUI.dll: it loads the module by
// ordinal, hands it a scan core and a settings record of its own, answers the
// three callbacks, runs the message loop and a scan job, and writes the
// scanned image. docs/host-guide.md walks through it.
//
//   minimal-host.exe [--modal] [--out FILE.bmp] [--auto]
// Without --out the image goes to out\minimal-host\scan.bmp under the
// current folder (created when missing).
// --auto presses Preview, then Scan, then Close by itself (the test command
// runs it so). Exit status 0 once an image was written.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "NorTwUI.h"
#include "flatbed.h"
#include "host_memory.h"

using namespace example;

namespace {

struct Host {
    HMODULE hModule = nullptr;
    PFN_CreateUIInstance pfnCreate = nullptr;
    PFN_DestroyUIInstance pfnDestroy = nullptr;
    Core core;
    ScanSettings settings{};
    CTwainGUI* pUi = nullptr;
    bool bModal = false;
    bool bInModalShow = false;  // ShowUI of a modal dialog has not returned yet
    std::string strOut;  // --out; empty: the default output folder
    // The job: the status codes in the order a scanner reports them.
    UINT_PTR nJobTimer = 0;
    int nStep = 0;
    bool bPreview = false;
    bool bCancel = false;
    bool bJobRunning = false;
    int nPreviews = 0, nScans = 0;
};
Host g_host;

// ---- the job ----------------------------------------------------------

struct Status {
    int nCode, nValue;
};
const Status kJob[] = {
    {OPENSTATUS, 0},  {WAITING, 0},      {JOBSTART, 0},     {PAGESTART, 0},     {DATAPERCENT, 20},
    {DATAPERCENT, 40}, {DATAPERCENT, 60}, {DATAPERCENT, 80}, {DATAPERCENT, 100}, {PAGEEND, 0},
    {JOBEND, 0},      {RECEIVED, 0},     {CLOSESTATUS, 0},
};
constexpr int kJobSteps = sizeof kJob / sizeof kJob[0];

// The whole bed at 75 dpi (637 x 877), grey, as a 24-bit bottom-up DIB. The
// module copies it during SetPreviewImage; the memory stays the host's.
void DeliverPreview() {
    const int w = 637, h = 877, stride = (w * 3 + 3) & ~3;
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    auto* bits = static_cast<unsigned char*>(Alloc(static_cast<size_t>(stride) * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) memset(bits + y * stride + x * 3, 200 + (x / 40 + y / 40) % 2 * 40, 3);
    PreviewImage image{};
    image.pHeader = &bi;
    image.nWidth = w;
    image.nHeight = h;
    image.nBitsPerPixel = 24;
    image.pBits = bits;
    g_host.pUi->SetPreviewImage(&image);
    Free(bits);  // the module has its own copy now
    ++g_host.nPreviews;
}

// One status code per tick. A thread timer fires in the host's loop and in a
// modal dialog's loop alike.
void CALLBACK OnJobTick(HWND, UINT, UINT_PTR, DWORD) {
    Host& h = g_host;
    if (h.bCancel) {  // the user pressed Cancel in the progress window
        h.bCancel = false;
        h.nStep = kJobSteps;
        KillTimer(nullptr, h.nJobTimer);
        h.pUi->UpdateScanStatus(CANCELED, 0);
        h.pUi->UpdateScanStatus(CLOSESTATUS, 0);
        h.bJobRunning = false;
        return;
    }
    const Status s = kJob[h.nStep++];
    // CLOSESTATUS waits 3 s inside the call; no tick may come meanwhile.
    if (h.nStep == kJobSteps) KillTimer(nullptr, h.nJobTimer);
    if (s.nCode == RECEIVED && !h.bPreview) {
        if (WriteScannedImage(h.settings, h.strOut)) {
            ++h.nScans;
            printf("minimal-host: wrote %s (%d x %d pixels at %d dpi)\n", h.strOut.c_str(),
                   h.settings.rcScanArea.right - h.settings.rcScanArea.left,
                   h.settings.rcScanArea.bottom - h.settings.rcScanArea.top, h.settings.nResolution);
        } else {
            printf("minimal-host: could not write %s\n", h.strOut.c_str());
        }
    }
    h.pUi->UpdateScanStatus(s.nCode, s.nValue);
    if (s.nCode == CLOSESTATUS) {
        h.bJobRunning = false;
        if (h.bPreview) DeliverPreview();
    }
}

// ---- the three callbacks: plain __cdecl functions ------------------------

// Scan (bPreview 0) or Preview (1) was pressed; the dialog has disabled itself
// and written the request into its record.
void __cdecl OnScan(DWORD dwUserData, BOOL bPreview) {
    Host& h = *reinterpret_cast<Host*>(static_cast<UINT_PTR>(dwUserData));
    h.pUi->GetScanSettings(&h.settings);
    h.bPreview = bPreview != 0;
    h.nStep = 0;
    h.bJobRunning = true;
    h.nJobTimer = SetTimer(nullptr, 0, 100, &OnJobTick);
}

// Close, Escape or the close box; also when no device could be opened.
void __cdecl OnClose(DWORD dwUserData) {
    Host& h = *reinterpret_cast<Host*>(static_cast<UINT_PTR>(dwUserData));
    if (!h.pUi) return;
    h.pUi->CloseDialog();
    if (h.bInModalShow) return;  // destroyed once ShowUI has returned
    h.pfnDestroy(h.pUi);
    h.pUi = nullptr;
    PostQuitMessage(0);
}

// No arguments: one job at a time, so the host knows which one.
void __cdecl OnCancel() { g_host.bCancel = true; }

// ---- the record -----------------------------------------------------------

void FillRecord(ScanSettings& s) {
    // Capabilities: what this scanner offers. The module copies the lists in
    // and never writes them back.
    ListInit(&s.lstResolutions);
    for (double dpi : {75.0, 150.0, 300.0, 600.0}) ListAppend(&s.lstResolutions, dpi);  // ascending
    ListInit(&s.lstPaperSizes);
    // Paper codes: TWAIN's supported sizes (3 Letter, 1 A4, 4 Legal, 5 A5) and 100 Folio.
    for (uint16_t code : {3, 1, 4, 5, 100}) ListAppend<uint16_t>(&s.lstPaperSizes, code);
    ListInit(&s.lstBitDepths);
    for (uint16_t depth : {1, 8, 24}) ListAppend<uint16_t>(&s.lstBitDepths, depth);
    ListInit(&s.lstContentTypes);  // the network dialog's; empty for a flatbed
    s.bFeederPresent = 0;          // no document feeder in the source list
    s.bTwoSidedCapable = 0;        // replaced by the device's own answer
    // Choices: the values last used; the dialog starts from them and hands
    // the user's back through GetScanSettings.
    s.nBrightness = 5;     // 1..9, 5 neutral
    s.nContrast = 0;       // 0..5
    s.nBitDepth = 24;
    s.nPaperSize = 0;      // paper catalogue index: 0 Letter, 4 A4, 17 custom
    s.nScanSource = 0;     // flatbed
    s.nResolution = 150;
    s.bTwoSided = 0;
    s.rcScanArea = {0, 0, 0, 0};
    s.strPresetName = StringEmpty();  // no preset in force
    s.pDevice = nullptr;              // the module opens the default device
    // Passed through or never touched by the module.
    s.nContentType = 0;
    s.nOrientation = 0;
    s.nReserved = 0;
    s.szProfileName[0] = '\0';
    ListInit(&s.lstSpareA);
    ListInit(&s.lstSpareB);
    memset(s.mapBitDepths, 0, sizeof s.mapBitDepths);
}

void FreeRecord(ScanSettings& s) {
    ListDestroy(&s.lstResolutions);
    ListDestroy(&s.lstPaperSizes);
    ListDestroy(&s.lstBitDepths);
    ListDestroy(&s.lstContentTypes);
    ListDestroy(&s.lstSpareA);
    ListDestroy(&s.lstSpareB);
    StringRelease(s.strPresetName);  // the module may have assigned a new name
}

// ---- --auto: a user in a hurry ----------------------------------------------

constexpr int kPreviewButton = 2011;
int g_nAutoPhase = 0;
DWORD g_dwAutoStart = 0;

void CALLBACK OnAutoTick(HWND, UINT, UINT_PTR nTimer, DWORD) {
    Host& h = g_host;
    HWND dlg = h.pUi ? h.pUi->GetWindowHandle() : nullptr;
    if (GetTickCount() - g_dwAutoStart > 60000) {
        printf("minimal-host: --auto gave up in phase %d\n", g_nAutoPhase);
        KillTimer(nullptr, nTimer);
        if (dlg) PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (!dlg || !IsWindowEnabled(dlg) || h.bJobRunning) return;
    if (g_nAutoPhase == 0) {
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(kPreviewButton, BN_CLICKED), 0);
        g_nAutoPhase = 1;
    } else if (g_nAutoPhase == 1 && h.nPreviews > 0) {
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // Scan
        g_nAutoPhase = 2;
    } else if (g_nAutoPhase == 2 && h.nScans > 0) {
        KillTimer(nullptr, nTimer);
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // Close
    }
}

}  // namespace

int main(int argc, char** argv) {
    Host& h = g_host;
    bool bAuto = false;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--modal")) h.bModal = true;
        else if (!strcmp(argv[i], "--auto")) bAuto = true;
        else if (!strcmp(argv[i], "--out") && i + 1 < argc) h.strOut = argv[++i];
        else {
            fprintf(stderr, "usage: minimal-host [--modal] [--out FILE.bmp] [--auto]\n");
            return 2;
        }
    }
    if (h.strOut.empty()) {
        // A folder of its own, not wherever the program happens to run.
        CreateDirectoryA("out", nullptr);
        CreateDirectoryA("out\\minimal-host", nullptr);
        h.strOut = "out\\minimal-host\\scan.bmp";
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);

    // The module beside this program, its exports by ordinal.
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    strcpy(strrchr(path, '\\') + 1, "NorTwUI.dll");
    h.hModule = LoadLibraryA(path);
    if (!h.hModule) {
        fprintf(stderr, "minimal-host: cannot load %s\n", path);
        return 1;
    }
    h.pfnCreate = reinterpret_cast<PFN_CreateUIInstance>(reinterpret_cast<void*>(GetProcAddress(h.hModule, MAKEINTRESOURCEA(1))));
    h.pfnDestroy = reinterpret_cast<PFN_DestroyUIInstance>(reinterpret_cast<void*>(GetProcAddress(h.hModule, MAKEINTRESOURCEA(2))));
    if (!h.pfnCreate || !h.pfnDestroy) return 1;

    FillRecord(h.settings);
    h.pUi = h.pfnCreate(false);  // the local dialog
    if (!h.pUi) return 1;
    const DWORD dwUser = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(&h));
    h.pUi->SetScanCore(&h.core);
    h.pUi->SetScanSettings(&h.settings);  // before ShowUI: the dialog starts from it
    h.pUi->SetScanCallback(&OnScan, dwUser);
    h.pUi->SetCloseCallback(&OnClose, dwUser);
    h.pUi->SetCancelCallback(&OnCancel);
    if (bAuto) {
        g_dwAutoStart = GetTickCount();
        SetTimer(nullptr, 0, 250, &OnAutoTick);
    }

    if (h.bModal) {
        // The dialog's own loop runs inside ShowUI until the dialog is closed.
        h.bInModalShow = true;
        h.pUi->ShowUI(FALSE, TRUE, nullptr);
        h.bInModalShow = false;
        if (h.pUi) {
            h.pfnDestroy(h.pUi);
            h.pUi = nullptr;
        }
    } else {
        h.pUi->ShowUI(FALSE, FALSE, nullptr);
        // No window: no device could be opened, and the close callback has
        // already run (it destroyed the interface and posted the quit).
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (h.pUi && h.pUi->FilterDialogMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    FreeRecord(h.settings);
    FreeLibrary(h.hModule);
    return h.nScans > 0 ? 0 : 1;
}
