/*
 * Plays the data source for the dialog module: Load opens the log window, loads the DLL, builds
 * the simulated core and record and registers the callbacks, and Show reports whether there is a
 * dialog for Run to pump messages for. A local request travels from OnScan through StartJob to the
 * timer ticks in FrameProc, until FinishJob delivers a preview or writes a scan. Work that must
 * not happen inside a module handler is posted to the frame window as a message of its own.
 */
#include "demo_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "box_answerer.h"
#include "image_file.h"
#include "network_demo.h"
#include "synthetic_page.h"

namespace demo {
namespace {

constexpr UINT_PTR kJobTimer = 1;
constexpr UINT kMsgClose = WM_APP, kMsgScanFailed = WM_APP + 1;
constexpr int kListId = 100;
// The one live host, set by the constructor and cleared at the end of the destructor. OnCancel
// gets no user data and FrameProc no object pointer, so both find the host here.
DemoHost* g_pHost = nullptr;

// The trailing backslash stays, so a file name can be appended directly.
std::string ModuleDir() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash) slash[1] = '\0';
    return path;
}

// The first call returns the length including the terminator, which the resize then cuts off. If
// the conversion fails, n is 0 and the one-character buffer yields an empty string.
std::wstring Wide(const std::string& text, UINT nCodePage = CP_UTF8) {
    const int n = MultiByteToWideChar(nCodePage, 0, text.c_str(), -1, nullptr, 0);
    std::wstring s(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(nCodePage, 0, text.c_str(), -1, &s[0], n);
    s.resize(wcslen(s.c_str()));
    return s;
}

// Scanners for --scanners N: the two the simulation knows, then more models.
std::vector<sim::DeviceConfig> Scanners(int nCount) {
    static const char* const kModels[] = {"Vela 2400", "Vela 1200 Photo", "Vela 3600", "Vela 4800 Pro", "Vela 600 Slim"};
    std::vector<sim::DeviceConfig> devices;
    for (int i = 0; i < nCount; ++i) {
        const int nModel = i % 5;
        std::string name = kModels[nModel];
        // Past the fifth scanner the models repeat with a number, which keeps the names distinct:
        // i = 5 gives "Vela 2400 (2)", i = 11 gives "Vela 1200 Photo (3)".
        if (i >= 5) name += " (" + std::to_string(i / 5 + 1) + ")";
        sim::DeviceConfig d = sim::TypicalLocalDevice(name);
        if (nModel == 1) d.bTwoSided = false;
        devices.push_back(d);
    }
    return devices;
}

}  // namespace

DemoHost::DemoHost(const Options& options) : m_options(options) { g_pHost = this; }

DemoHost::~DemoHost() {
    // The order matters: the interface object was given raw pointers to the core and the record,
    // so it goes before them, and its destroy function lives in the DLL, so the library is freed
    // last. After a failed Load some members are still null, hence the tests.
    if (m_pGui && m_pfnDestroy) m_pfnDestroy(m_pGui);
    m_pGui = nullptr;
    if (m_hFrame) DestroyWindow(m_hFrame);
    m_pRecord.reset();
    m_pCore.reset();
    if (m_hModule) FreeLibrary(m_hModule);
    g_pHost = nullptr;
}

// Lines are UTF-8: the console gets them as they are, the list as UTF-16.
void DemoHost::Log(const std::string& line) {
    printf("vela-demo: %s\n", line.c_str());
    fflush(stdout);
    // Until Load has created the list, lines reach the console only.
    if (m_hList) {
        const std::wstring w = Wide(line);
        const LRESULT i = SendMessageW(m_hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
        SendMessageW(m_hList, LB_SETTOPINDEX, i, 0);
    }
}

// Stops at the first failure with the reason in *pError and leaves what it has already created to
// the destructor. The frame comes first because the log list is its child and because posted
// messages and the job timer need its handle.
bool DemoHost::Load(std::string* pError) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DemoHost::FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "VelaDemoFrame";
    RegisterClassA(&wc);
    m_hFrame = CreateWindowExA(0, wc.lpszClassName, "Vela Demo-Datenquelle", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               800, 640, 470, 360, nullptr, nullptr, wc.hInstance, nullptr);
    if (!m_hFrame) {
        // Under Wine a missing X display shows only here.
        char display[8] = "";
        if (!GetEnvironmentVariableA("DISPLAY", display, sizeof display))
            *pError = "no display: DISPLAY is not set, and the demo needs one to show its windows "
                      "(bash tools/demo.sh runs it under Xvfb when there is no display)";
        else
            *pError = "cannot create a window on the display (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    RECT rc;
    GetClientRect(m_hFrame, &rc);
    m_hList = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                              0, 0, rc.right, rc.bottom, m_hFrame, reinterpret_cast<HMENU>(kListId), wc.hInstance, nullptr);
    SendMessageA(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);

    // As a data source does it: the module beside the program, exports by ordinal.
    const std::string dll = ModuleDir() + "NorTwUI.dll";
    m_hModule = LoadLibraryA(dll.c_str());
    if (!m_hModule) { *pError = "cannot load " + dll; return false; }
    m_pfnCreate = reinterpret_cast<PFN_CreateUIInstance>(
        reinterpret_cast<void*>(GetProcAddress(m_hModule, MAKEINTRESOURCEA(1))));
    m_pfnDestroy = reinterpret_cast<PFN_DestroyUIInstance>(
        reinterpret_cast<void*>(GetProcAddress(m_hModule, MAKEINTRESOURCEA(2))));
    if (!m_pfnCreate || !m_pfnDestroy) { *pError = "NorTwUI.dll lacks ordinals 1 and 2"; return false; }
    Log("loaded " + dll);

    sim::CoreConfig core = sim::TypicalCore();
    core.localDevices = Scanners(m_options.nScanners);
    if (m_options.bNetwork) {
        // Network mode replaces the whole configuration, including the scanner list just built.
        core = NetworkDemoCore(m_options);
        if (!PrepareNetworkRegistry()) Log("no registry view of the demo's own: the user's settings are used");
    }
    // With an empty scanner list no index is valid, so the default becomes -1 even if the option
    // was not given.
    if (m_options.bNoDefaultDevice || core.localDevices.empty()) core.nDefaultLocal = -1;
    // The simulated failures apply to the local dialog only; the network configuration stays as
    // NetworkDemoCore returned it.
    if (!m_options.bNetwork) {
        core.bOpenFails = m_options.bOpenFails;
        core.bEnumLocalFails = core.bEnumNetworkFails = m_options.bEnumFails;
    }
    m_pCore = std::make_unique<sim::SimCore>(core);

    sim::RecordSetup caps = sim::TypicalRecord();
    caps.resolutions = {75, 100, 150, 200, 300, 400, 600, 1200};
    caps.bitDepths = {1, 8, 24};
    caps.bFeederPresent = true;
    m_pRecord = std::make_unique<sim::HostRecord>(caps);
    (*m_pRecord)->nResolution = 150;
    (*m_pRecord)->nBitDepth = 24;
    (*m_pRecord)->nPaperSize = 0;

    m_pGui = m_pfnCreate(m_options.bNetwork);
    if (!m_pGui) { *pError = "CreateUIInstance returned null"; return false; }
    // The callbacks carry their user data as a DWORD, so the object's address is passed in 32
    // bits; OnScan and OnClose turn it back into a pointer.
    const DWORD dwUser = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(this));
    // Core, record and callbacks are all set before Show calls ShowUI, because a modal dialog can
    // already send requests while that call runs.
    m_pGui->SetScanCore(m_pCore.get());
    m_pGui->SetScanSettings(m_pRecord->get());
    m_pGui->SetScanCallback(&DemoHost::OnScan, dwUser);
    m_pGui->SetCloseCallback(&DemoHost::OnClose, dwUser);
    m_pGui->SetCancelCallback(&DemoHost::OnCancel);
    return true;
}

// Returns true only if a modeless dialog is open and needs the message loop. On false the
// interface object may already be destroyed.
bool DemoHost::Show() {
    Log(m_options.bNetwork ? "showing the network scan dialog" : "showing the local scan dialog");
    // A modal dialog runs its own loop inside ShowUI, which returns once the
    // window is gone; the interface object may be destroyed only then.
    m_bInModalShow = m_options.bModal;
    m_pGui->ShowUI(FALSE, m_options.bModal, nullptr);
    m_bInModalShow = false;
    if (m_options.bModal) {
        // A modal run succeeds only if Close was asked for and every scan could be written.
        m_nExitCode = m_bClosing && m_nScanFailures == 0 ? 0 : 1;
        m_pfnDestroy(m_pGui);
        m_pGui = nullptr;
        return false;
    }
    // Outside a modal show, Close destroys the interface object and nulls m_pGui, so this test has
    // to come before the window handle is asked for.
    if (m_bClosing) return false;
    if (!m_pGui->GetWindowHandle()) {
        Log("the module showed no dialog");
        m_nExitCode = 1;
        return false;
    }
    return true;
}

int DemoHost::Run() {
    MSG msg;
    // GetMessage returns 0 for WM_QUIT and -1 on an error; the comparison ends the loop for both.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The dialog sees each message first, and one it has consumed must not be dispatched
        // again. m_pGui is null once Close has run, while the loop goes on until WM_QUIT arrives.
        if (m_pGui && m_pGui->FilterDialogMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    const int rc = static_cast<int>(msg.wParam);
    // A failed scan turns a quit code of 0 into 1; any other code is passed on unchanged.
    return rc == 0 && m_nScanFailures > 0 ? 1 : rc;
}

// Reached from the module's close callback and from the frame's own close box; the flag lets only
// the first request through.
void DemoHost::Close() {
    if (m_bClosing) return;
    m_bClosing = true;
    // ShowUI is still on the stack here, so the object has to survive this call. Show destroys it
    // afterwards, and no quit message is posted because Run is not pumping.
    if (m_bInModalShow) {
        Log("close callback: CloseDialog; DestroyUIInstance once ShowUI has returned");
        if (m_pGui) m_pGui->CloseDialog();
        return;
    }
    Log("close callback: CloseDialog, DestroyUIInstance");
    if (m_pGui) {
        m_pGui->CloseDialog();
        m_pfnDestroy(m_pGui);
        m_pGui = nullptr;
    }
    PostQuitMessage(0);
}

void __cdecl DemoHost::OnScan(DWORD dwUserData, BOOL bPreview) {
    auto* host = reinterpret_cast<DemoHost*>(static_cast<UINT_PTR>(dwUserData));
    host->StartJob(bPreview != 0);
}

void __cdecl DemoHost::OnClose(DWORD dwUserData) {
    auto* host = reinterpret_cast<DemoHost*>(static_cast<UINT_PTR>(dwUserData));
    // Not from inside the module's own handler: the window is destroyed
    // once the handler has returned.
    PostMessageA(host->m_hFrame, kMsgClose, 0, 0);
}

void __cdecl DemoHost::OnCancel() {
    if (g_pHost) {
        g_pHost->Log("cancel callback: stopping the job");
        // The callback does not say which kind of job is running, so both are told to stop.
        g_pHost->m_job.Cancel();
        g_pHost->m_netJob.Cancel();
    }
}

void DemoHost::StartJob(bool bPreview) {
    if (m_options.bNetwork) {
        StartNetworkJob();
        return;
    }
    // A request that arrives while a job is running is dropped, not queued, and is not counted in
    // m_nJobs.
    if (m_job.Running()) return;
    ++m_nJobs;
    // Preview and Scan alike leave their request in the module's record.
    m_pGui->GetScanSettings(m_pRecord->get());
    const ScanSettings& s = **m_pRecord;
    char line[300];
    if (bPreview) {
        snprintf(line, sizeof line, "preview requested: %d dpi, area %d,%d,%d,%d", s.nResolution, s.rcScanArea.left,
                 s.rcScanArea.top, s.rcScanArea.right, s.rcScanArea.bottom);
    } else {
        snprintf(line, sizeof line,
                 "scan requested: %d dpi, %d bit, paper %d, source %d, duplex %d, brightness %d, contrast %d, "
                 "area %d,%d,%d,%d, preset \"%s\"",
                 s.nResolution, s.nBitDepth, s.nPaperSize, s.nScanSource, s.bTwoSided, s.nBrightness, s.nContrast,
                 s.rcScanArea.left, s.rcScanArea.top, s.rcScanArea.right, s.rcScanArea.bottom,
                 Utf8(Wide(m_pRecord->PresetName(), CP_ACP)).c_str());
    }
    Log(line);
    // The first function receives every status report, the second the end of the job. A scan is
    // written on RECEIVED, before that status is passed to the module, so the file has been
    // written or has failed by the time the dialog hears of it. A preview waits for the end, where
    // it is known whether the job was cancelled.
    m_job.Start(m_hFrame, kJobTimer, m_options.dwStepMs,
                [this, bPreview](int nStatus, int nValue) {
                    if (!bPreview && nStatus == RECEIVED) FinishJob(false, false);
                    // The object can be gone by the time a report arrives, as Close nulls m_pGui.
                    if (m_pGui) m_pGui->UpdateScanStatus(nStatus, nValue);
                },
                [this, bPreview](bool bCancelled) {
                    if (bPreview) FinishJob(true, bCancelled);
                });
}

// Previews come here from the job's end with its cancel flag, scans from the RECEIVED report with
// false for both arguments.
void DemoHost::FinishJob(bool bPreview, bool bCancelled) {
    if (bCancelled) {
        Log("job cancelled");
        return;
    }
    if (bPreview) {
        DeliverPreviewPage(m_pGui);
        ++m_nPreviews;
        Log("preview delivered: 637 x 877 pixels at 75 dpi");
        return;
    }
    const ScanSettings& s = **m_pRecord;
    // The record's scan area is taken as pixels at the chosen resolution: right minus left is the
    // image width.
    ScanRequest r{s.rcScanArea.left, s.rcScanArea.top, s.rcScanArea.right, s.rcScanArea.bottom,
                  s.nResolution, s.nBitDepth, s.nBrightness, s.nContrast};
    char settings[200];
    snprintf(settings, sizeof settings,
             "resolution=%d bitdepth=%d paper=%d source=%d duplex=%d brightness=%d contrast=%d area=%d,%d,%d,%d\n",
             s.nResolution, s.nBitDepth, s.nPaperSize, s.nScanSource, s.bTwoSided, s.nBrightness, s.nContrast,
             s.rcScanArea.left, s.rcScanArea.top, s.rcScanArea.right, s.rcScanArea.bottom);
    std::string path;
    if (!WriteScanFiles(r, settings, &path)) return;
    char line[400];
    // The depth is logged as the image has it: 1 and 8 stay, any other value is written as 24
    // bits.
    snprintf(line, sizeof line, "wrote %s: %d x %d pixels, %d bit, %d dpi, brightness %d, contrast %d", path.c_str(),
             r.nRight - r.nLeft, r.nBottom - r.nTop, r.nBitDepth == 1 || r.nBitDepth == 8 ? r.nBitDepth : 24,
             r.nResolution, r.nBrightness, r.nContrast);
    Log(line);
}

// Writes the image first and the settings text only after it has succeeded. If the text file
// cannot be opened, the scan still counts as written.
bool DemoHost::WriteScanFiles(const ScanRequest& r, const std::string& strSettingsLine, std::string* pPath) {
    char name[64];
    // m_nScans grows only on success, so a failed scan's number is used again: after a failure on
    // scan-0001.bmp the next attempt has the same name.
    snprintf(name, sizeof name, "scan-%04d.bmp", m_nScans + 1);
    // The directory and the name are joined without a separator, so strOutDir has to bring its
    // own.
    const std::string path = m_options.strOutDir + name;
    std::string error;
    if (!WriteScan(r, path, &error)) {
        ++m_nScanFailures;
        // Kept in a member because the message box opens later, when the local strings are gone.
        m_strScanError = "The scan could not be written to " + path + ": " + error;
        Log("scan not written: " + error);
        // Told once the job is over, not from inside its status report.
        PostMessageA(m_hFrame, kMsgScanFailed, 0, 0);
        return false;
    }
    ++m_nScans;
    m_strLastScan = path;
    m_lastScan = r;
    // The settings of the scan beside its image, one line, for whoever
    // checks the result.
    if (FILE* f = fopen((path.substr(0, path.size() - 4) + ".txt").c_str(), "w")) {
        fputs(strSettingsLine.c_str(), f);
        fclose(f);
    }
    *pPath = path;
    return true;
}

void DemoHost::ShowScanFailure() {
    // The box belongs to the dialog while that has a window, otherwise to the frame.
    HWND owner = m_pGui && m_pGui->GetWindowHandle() ? m_pGui->GetWindowHandle() : m_hFrame;
    MessageBoxW(owner, Wide(m_strScanError).c_str(), L"Vela Demo-Datenquelle", MB_OK | MB_ICONEXCLAMATION);
}

LRESULT CALLBACK DemoHost::FrameProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    DemoHost* host = g_pHost;
    switch (nMsg) {
    case WM_TIMER:
        if (host && wParam == kJobTimer) {
            // The job advances only through these ticks, so it needs a running message loop:
            // Run's, or the one inside a modal ShowUI.
            host->m_job.Tick();
            return 0;
        }
        break;
    case kMsgClose:
        if (host) host->Close();
        return 0;
    case kMsgScanFailed:
        if (host) host->ShowScanFailure();
        return 0;
    case WM_SIZE:
        // The first WM_SIZE arrives while the frame is still being created, before the list
        // exists.
        if (host && host->m_hList) MoveWindow(host->m_hList, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_CLOSE:
        // Returning here keeps the message from DefWindowProc, which would destroy the frame; the
        // frame lives until the destructor, as late messages and the log still use it.
        if (host) host->Close();
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

}  // namespace demo
