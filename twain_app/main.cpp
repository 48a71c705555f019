// vela-twain-app: a small TWAIN application. It loads the source manager,
// lists the sources, opens ours, negotiates, acquires with or without the
// source's dialog by native or memory transfer, and writes the images.
#include <windows.h>
#include <psapi.h>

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
    bool bPressPreview = false;  // with --press-scan: Preview first, Scan once it is done
    int nAnswer = 0;             // --answer-boxes: IDYES or IDNO for every message box, its text printed
    int nDpi = 0, nPixelType = -1, nCount = 0;
    bool bFrame = false;
    double dFrame[4] = {0, 0, 0, 0};  // left, top, right, bottom in inches
    std::string strOut = ".";
    std::string strMarker;  // written once the dialog is up, for a screenshot
    DWORD dwHoldMs = 0;     // how long the dialog stays up before Scan is pressed
    bool bNetwork = false;  // --network: the source's network dialog, Send pressed
    bool bPressSend = false;  // --press-send: Send pressed in whichever network dialog the source shows
    bool bCancelJob = false;  // --cancel-job: with --network, Cancel in the status window
    bool bMeasure = false;    // --measure: memory transfers counted, not kept; times and memory printed
};

// Message boxes of the source answered unattended: a box is a #32770
// window with the text static 0xFFFF, complete when it is activated.
int g_nAnswer = 0;
HHOOK g_hBoxHook = nullptr;

BOOL CALLBACK LongestText(HWND c, LPARAM p) {
    wchar_t t[2048] = L"";
    GetWindowTextW(c, t, 2048);
    wchar_t* best = reinterpret_cast<wchar_t*>(p);
    if (lstrlenW(t) > lstrlenW(best)) lstrcpyW(best, t);
    return TRUE;
}

HWND g_hBox = nullptr;

// Read once the box's loop runs: its text is set after it is activated.
void CALLBACK ReadAndAnswer(HWND, UINT, UINT_PTR idTimer, DWORD) {
    KillTimer(nullptr, idTimer);
    HWND h = g_hBox;
    g_hBox = nullptr;
    if (!h || !IsWindow(h)) return;
    // The longest text among the box's children is its message.
    wchar_t w[2048] = L"";
    EnumChildWindows(h, LongestText, reinterpret_cast<LPARAM>(w));
    char utf8[6144] = "";
    WideCharToMultiByte(CP_UTF8, 0, w, -1, utf8, sizeof utf8, nullptr, nullptr);
    for (char* p = utf8; *p; ++p)
        if (*p == '\r' || *p == '\n') *p = ' ';
    printf("message box: %s\n", utf8);
    fflush(stdout);
    const int id = GetDlgItem(h, g_nAnswer) ? g_nAnswer : GetDlgItem(h, IDOK) ? IDOK : IDCANCEL;
    PostMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, id)));
}

LRESULT CALLBACK AnswerBoxes(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_ACTIVATE) {
        HWND h = reinterpret_cast<HWND>(wParam);
        char cls[16] = "";
        GetClassNameA(h, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") == 0 && GetDlgItem(h, 0xFFFF) && !g_hBox) {
            g_hBox = h;
            SetTimer(nullptr, 0, 50, ReadAndAnswer);
        }
    }
    return CallNextHookEx(g_hBoxHook, nCode, wParam, lParam);
}

const char kUsage[] =
    "usage: vela-twain-app [--list] [--ui] [--press-scan] [--memory] [--dpi N] [--pixel bw|gray|rgb]\n"
    "                      [--feeder] [--duplex] [--count N] [--frame L,T,R,B] [--out DIR] [--marker FILE] [--hold-ms N] [--measure]\n"
    "  --ui           show the source's dialog (the user presses Scan, then closes it)\n"
    "  --press-scan   with --ui: press Scan inside the dialog and close it after the images\n"
    "  --press-preview  the same, with Preview pressed first\n"
    "  --answer-boxes yes|no  answer every message box of the source (its text goes to the output)\n"
    "  --network      with --press-scan: the network dialog (an eSCL device), Send pressed\n"
    "  --press-send   with --press-scan: Send pressed, the dialog left to the source's own choice\n"
    "  --cancel-job   with --network: Cancel in the status window while the job runs\n"
    "  --measure      with --memory: rows counted, not kept, nothing written; each transfer's time\n"
    "                 and the process's peak memory above the open source are printed";

bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--list") o->bList = true;
        else if (a == "--ui") o->bShowUI = true;
        else if (a == "--memory") o->bMemory = true;
        else if (a == "--press-scan") o->bPressScan = true;
        else if (a == "--press-preview") o->bPressPreview = o->bPressScan = true;
        else if (a == "--answer-boxes" && more) {
            const std::string v = argv[++i];
            if (v != "yes" && v != "no") return false;
            o->nAnswer = v == "yes" ? IDYES : IDNO;
        }
        else if (a == "--network") o->bNetwork = o->bPressSend = true;
        else if (a == "--press-send") o->bPressSend = true;
        else if (a == "--cancel-job") o->bNetwork = o->bPressSend = o->bCancelJob = true;
        else if (a == "--measure") o->bMeasure = true;
        else if (a == "--feeder") o->bFeeder = true;
        else if (a == "--duplex") o->bDuplex = true;
        else if (a == "--dpi" && more) o->nDpi = atoi(argv[++i]);
        else if (a == "--count" && more) o->nCount = atoi(argv[++i]);
        else if (a == "--frame" && more) {
            o->bFrame = sscanf(argv[++i], "%lf,%lf,%lf,%lf", &o->dFrame[0], &o->dFrame[1], &o->dFrame[2], &o->dFrame[3]) == 4;
            if (!o->bFrame) return false;
        }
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

// The process's working set now and at its highest, in MB.
void MemoryNow(double* pNow, double* pPeak) {
    PROCESS_MEMORY_COUNTERS pm{};
    pm.cb = sizeof pm;
    GetProcessMemoryInfo(GetCurrentProcess(), &pm, sizeof pm);
    *pNow = static_cast<double>(pm.WorkingSetSize) / (1024.0 * 1024.0);
    *pPeak = static_cast<double>(pm.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

// Identity texts are ANSI; the window gets them as UTF-16.
std::wstring Wide(const char* psz) {
    wchar_t buf[128] = L"";
    // Length -1 converts up to and including the terminator; TWAIN identity strings are short
    // fixed arrays and fit into 128 characters.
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
    // Shown without activation, so it does not take the keyboard focus.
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
    if (o.nAnswer) {
        g_nAnswer = o.nAnswer;
        g_hBoxHook = SetWindowsHookExA(WH_CBT, AnswerBoxes, nullptr, GetCurrentThreadId());
    }
    // The eSCL source reads its dialog's kind for this session from here.
    if (o.bNetwork) SetEnvironmentVariableA("NORVELA_DIALOG", "network");
    if (!twain.OpenSource(norvela::kProductName, &error)) {
        fprintf(stderr, "vela-twain-app: %s\n", error.c_str());
        return 1;
    }
    twain.SetCap(ICAP_XFERMECH, TWTY_UINT16, o.bMemory ? TWSX_MEMORY : TWSX_NATIVE);
    if (o.nPixelType >= 0) twain.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, o.nPixelType);
    if (o.nDpi > 0) twain.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, o.nDpi);
    if (o.bFeeder) twain.SetCap(CAP_FEEDERENABLED, TWTY_BOOL, 1);
    if (o.bDuplex) twain.SetCap(CAP_DUPLEXENABLED, TWTY_BOOL, 1);
    if (o.nCount > 0) twain.SetCap(CAP_XFERCOUNT, TWTY_INT16, o.nCount);
    if (o.bFrame) twain.SetFrameCap(o.dFrame[0], o.dFrame[1], o.dFrame[2], o.dFrame[3]);

    twapp::AcquireOptions a;
    a.bShowUI = o.bShowUI;
    a.bMemory = o.bMemory;
    a.dwTimeoutMs = o.bShowUI && !o.bPressScan ? 24 * 3600 * 1000u : 120000;
    std::vector<twapp::Image> images;
    twapp::DialogDriver driver(&twain, &images, o.strMarker, o.dwHoldMs);
    if (o.bPressSend) driver.SetNetwork(o.bCancelJob);
    a.bDiscard = o.bMeasure && o.bMemory;
    double idle = 0, idlePeak = 0;
    MemoryNow(&idle, &idlePeak);
    if (o.bShowUI && o.bPressScan) a.onIdle = [&driver] { driver.Step(); };
    if (o.bPressPreview) {
        driver.SetBeforeScan([](HWND dlg) {
            // Preview (button 2011) disables the dialog until its job is over.
            const int kPreviewButton = 2011;
            PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(kPreviewButton, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg, kPreviewButton)));
            bool bDisabled = false;
            for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
                if (!IsWindowEnabled(dlg)) bDisabled = true;
                else if (bDisabled) break;
                Sleep(10);
            }
        });
    }
    LARGE_INTEGER t0, t1, freq;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    const bool ok = twain.Acquire(a, &images, &error);
    QueryPerformanceCounter(&t1);
    // From enabling the source to the last image in hand, for the benchmarks.
    printf("acquired %u image(s) in %.1f ms\n", static_cast<unsigned>(images.size()),
           1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(freq.QuadPart));
    if (o.bMeasure) {
        double now = 0, peak = 0;
        MemoryNow(&now, &peak);
        for (size_t i = 0; i < images.size(); ++i)
            printf("transfer %u: %d x %d pixels in %.1f ms\n", static_cast<unsigned>(i + 1), images[i].nWidth,
                   images[i].nHeight, images[i].dTransferMs);
        // The peak before the acquisition is the open source's own, if higher.
        printf("memory: open source %.1f MB, peak %.1f MB, %.1f MB above the open source\n", idle, peak,
               peak > idle ? peak - idle : 0.0);
    }
    twain.CloseSource();
    twain.CloseManager();
    if (o.bMeasure) {
        if (!ok) fprintf(stderr, "vela-twain-app: %s\n", error.c_str());
        return ok && !images.empty() ? 0 : 1;
    }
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
