// vela-twain-app: a small TWAIN application. It loads the source manager,
// lists the sources, opens ours, negotiates, acquires with or without the
// source's dialog by native or memory transfer, and writes the images.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dialog_driver.h"
#include "identity.h"
#include "twain_client.h"

namespace {

struct Options {
    bool bList = false, bShowUI = false, bMemory = false, bPressScan = false, bFeeder = false, bDuplex = false;
    int nDpi = 0, nPixelType = -1;
    std::string strOut = ".";
    std::string strMarker;  // written once the dialog is up, for a screenshot
    DWORD dwHoldMs = 0;     // how long the dialog stays up before Scan is pressed
};

const char kUsage[] =
    "usage: vela-twain-app [--list] [--ui] [--press-scan] [--memory] [--dpi N] [--pixel bw|gray|rgb]\n"
    "                      [--feeder] [--duplex] [--out DIR] [--marker FILE] [--hold-ms N]\n"
    "  --ui           show the source's dialog (the user presses Scan, then closes it)\n"
    "  --press-scan   with --ui: press Scan inside the dialog and close it after the images";

bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--list") o->bList = true;
        else if (a == "--ui") o->bShowUI = true;
        else if (a == "--memory") o->bMemory = true;
        else if (a == "--press-scan") o->bPressScan = true;
        else if (a == "--feeder") o->bFeeder = true;
        else if (a == "--duplex") o->bDuplex = true;
        else if (a == "--dpi" && more) o->nDpi = atoi(argv[++i]);
        else if (a == "--out" && more) o->strOut = argv[++i];
        else if (a == "--marker" && more) o->strMarker = argv[++i];
        else if (a == "--hold-ms" && more) o->dwHoldMs = strtoul(argv[++i], nullptr, 10);
        else if (a == "--pixel" && more) {
            const std::string v = argv[++i];
            o->nPixelType = v == "bw" ? TWPT_BW : v == "gray" ? TWPT_GRAY : v == "rgb" ? TWPT_RGB : -2;
            if (o->nPixelType == -2) return false;
        } else return false;
    }
    // tools/screenshot.sh names the file that says the dialog is up.
    if (o->strMarker.empty())
        if (const char* m = getenv("NORTW_SHOT_MARKER_WIN")) o->strMarker = m;
    if (!o->strOut.empty() && o->strOut.back() != '\\' && o->strOut.back() != '/') o->strOut += '\\';
    return true;
}

// Identity texts are ANSI; the window gets them as UTF-16.
// The number after the highest twain-NNNN.bmp already in the folder, so a
// run adds its images to those of earlier runs instead of replacing them.
unsigned NextImageNumber(const std::string& strFolder) {
    unsigned nHighest = 0;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((strFolder + "twain-*.bmp").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE) return 1;
    do {
        unsigned n = 0;
        char rest[8] = {};
        if (sscanf(fd.cFileName, "twain-%u.bm%1s", &n, rest) == 2 && n > nHighest && n < 99999999) nHighest = n;
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return nHighest + 1;
}

std::wstring Wide(const char* psz) {
    wchar_t buf[128] = L"";
    MultiByteToWideChar(CP_ACP, 0, psz, -1, buf, 128);
    return buf;
}

// The application's own window, beside the source's dialog, with what it found.
void ShowWindowText(HWND hWnd, const std::wstring& text) {
    SetWindowTextW(hWnd, L"Vela TWAIN-Anwendung");
    SetWindowPos(hWnd, nullptr, 660, 30, 420, 220, SWP_NOZORDER);
    RECT rc;
    GetClientRect(hWnd, &rc);
    HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, 8, 8, rc.right - 16, rc.bottom - 16,
                                 hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    twapp::TwainClient twain;
    std::string error;
    if (!twain.OpenManager(&error)) {
        fprintf(stderr, "vela-twain-app: %s\n", error.c_str());
        return 1;
    }
    std::wstring shown = L"Quellen des Source Managers:\r\n";
    for (const TW_IDENTITY& id : twain.Sources()) {
        printf("source: %s / %s / %s %u.%u\n", id.Manufacturer, id.ProductFamily, id.ProductName, id.Version.MajorNum,
               id.Version.MinorNum);
        shown += L"  " + Wide(id.Manufacturer) + L" / " + Wide(id.ProductName) + L"\r\n";
    }
    if (o.bList) return 0;
    if (o.bShowUI) ShowWindowText(twain.Window(), shown + L"\r\nGe\u00f6ffnet: " + Wide(norvela::kProductName));
    if (!twain.OpenSource(norvela::kProductName, &error)) {
        fprintf(stderr, "vela-twain-app: %s\n", error.c_str());
        return 1;
    }
    twain.SetCap(ICAP_XFERMECH, TWTY_UINT16, o.bMemory ? TWSX_MEMORY : TWSX_NATIVE);
    if (o.nPixelType >= 0) twain.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, o.nPixelType);
    if (o.nDpi > 0) twain.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, o.nDpi);
    if (o.bFeeder) twain.SetCap(CAP_FEEDERENABLED, TWTY_BOOL, 1);
    if (o.bDuplex) twain.SetCap(CAP_DUPLEXENABLED, TWTY_BOOL, 1);

    twapp::AcquireOptions a;
    a.bShowUI = o.bShowUI;
    a.bMemory = o.bMemory;
    a.dwTimeoutMs = o.bShowUI && !o.bPressScan ? 24 * 3600 * 1000u : 120000;
    std::vector<twapp::Image> images;
    twapp::DialogDriver driver(&twain, &images, o.strMarker, o.dwHoldMs);
    if (o.bShowUI && o.bPressScan) a.onIdle = [&driver] { driver.Step(); };
    const bool ok = twain.Acquire(a, &images, &error);
    twain.CloseSource();
    twain.CloseManager();
    const unsigned nFirst = NextImageNumber(o.strOut);
    for (size_t i = 0; i < images.size(); ++i) {
        char name[64];
        snprintf(name, sizeof name, "twain-%04u.bmp", nFirst + static_cast<unsigned>(i));
        const std::string path = o.strOut + name;
        const twapp::Image& im = images[i];
        if (!twapp::WriteBmp(im, path)) {
            fprintf(stderr, "vela-twain-app: cannot write %s\n", path.c_str());
            return 1;
        }
        printf("wrote %s: %d x %d pixels, %d bit, %.0f dpi\n", path.c_str(), im.nWidth, im.nHeight, im.nDepth,
               im.dXResolution);
    }
    if (!ok) {
        fprintf(stderr, "vela-twain-app: %s\n", error.c_str());
        return 1;
    }
    return images.empty() ? 1 : 0;
}
