#include "escl_scanner.h"

#include <string.h>

#include "http_client.h"
#include "record_map.h"
#include "scan_settings_xml.h"
#include "wait_aside.h"

namespace escl {
namespace {

std::wstring FromUtf8(const std::string& s) {
    if (s.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

// The dialog's positions for the pixels when the device does not adjust.
PixelAdjustment AdjustmentFor(const DeviceLists& lists, const norvela::Settings& s) {
    PixelAdjustment a;
    a.nBrightness = 5 + s.nBrightness / 250;
    a.nContrast = s.nContrast / 200;
    a.bApply = !lists.bDeviceBrightness || !lists.bDeviceContrast;
    if (lists.bDeviceBrightness) a.nBrightness = 5;
    if (lists.bDeviceContrast) a.nContrast = 0;
    return a;
}

// The profile's name as the dialog wrote it (ANSI, in its field) in UTF-8.
std::string JobNameOf(const ScanSettings& chosen) {
    const void* end = memchr(chosen.szProfileName, 0, sizeof chosen.szProfileName);
    const int n = end ? static_cast<int>(static_cast<const char*>(end) - chosen.szProfileName) : 0;
    if (n <= 0) return std::string();
    wchar_t wide[sizeof chosen.szProfileName];
    const int w = MultiByteToWideChar(CP_ACP, 0, chosen.szProfileName, n, wide, static_cast<int>(sizeof chosen.szProfileName));
    if (w <= 0) return std::string();
    std::string out(static_cast<size_t>(w) * 3, '\0');
    const int u = WideCharToMultiByte(CP_UTF8, 0, wide, w, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(u > 0 ? static_cast<size_t>(u) : 0);
    return out;
}

// The status codes the dialog's status window follows.
constexpr int kOpenStatus = 0, kWaiting = 1, kReceiving = 2, kCanceled = 3, kReceived = 4, kCloseStatus = 7,
              kPageEnd = 12, kDataPercent = 13;
constexpr DWORD kProgressEveryMs = 100;

}  // namespace

void ShowError(const std::string& strText) {
    const std::wstring text = FromUtf8(strText);
    MessageBoxW(nullptr, text.c_str(), L"NorVela", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

bool EsclScanner::ReadDevice(const ConfiguredDevice& device, const Timings& timings, Reached* pOut,
                             std::string* pError) {
    std::string why;
    Url& url = pOut->url;
    if (!ParseUrl(device.strUrl, &url, &why)) {
        *pError = "The scanner's address \"" + device.strUrl + "\" is not usable: " + why + ".";
        return false;
    }
    const std::string hostPort = HostHeader(url, true);
    pOut->strPin = PinnedFingerprint(hostPort);
    HttpAnswer answer;
    for (int attempt = 0;; ++attempt) {
        HttpClient client(url, timings);
        client.SetPin(pOut->strPin);
        // Asked from a window's thread (opening the source, the device
        // search's choice): its windows keep painting meanwhile.
        bool bRead = false;
        RunAside([&] {
            bRead = client.Send("GET", ResourcePath(url, "ScannerCapabilities"), std::string(), kMaxXmlBodyBytes, &answer,
                                &why);
        });
        if (bRead) break;
        if (!client.Untrusted() || client.Fingerprint().empty() || attempt > 0) {
            *pError = "The scanner at " + FormatUrl(url) + " cannot be reached (" + why +
                      "). Check that it is switched on and connected to the network.";
            return false;
        }
        if (!pOut->strPin.empty()) {
            *pError = "The scanner at " + FormatUrl(url) +
                      " presents a different certificate from the one accepted for it, so the connection is refused. "
                      "If its certificate was renewed, remove the value \"" + hostPort + "\" under HKEY_CURRENT_USER\\" +
                      kCertificatesKey + " and connect again. Its fingerprint now: " + client.Fingerprint();
            return false;
        }
        // Self-signed, as scanners' certificates often are: the user
        // compares the fingerprint with the one the device shows, once.
        const std::wstring text =
            FromUtf8("The scanner at " + FormatUrl(url) +
                     " identifies itself with a certificate that no authority vouches for (a self-signed one).\n\n"
                     "SHA-256 fingerprint:\n" + client.Fingerprint() +
                     "\n\nCompare it with the fingerprint the scanner shows (on its display or its web page). "
                     "Trust this scanner from now on?");
        if (MessageBoxW(nullptr, text.c_str(), L"NorVela", MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_TASKMODAL) !=
            IDYES) {
            *pError = "The scanner at " + FormatUrl(url) + " was not trusted: its certificate was not accepted.";
            return false;
        }
        pOut->strPin = client.Fingerprint();
        StorePin(hostPort, pOut->strPin);
    }
    if (answer.nStatus != 200) {
        *pError = "The scanner at " + FormatUrl(url) + " did not give its capabilities (HTTP " +
                  std::to_string(answer.nStatus) + "). Check that the address names its eSCL service.";
        return false;
    }
    if (!ParseCapabilities(reinterpret_cast<const char*>(answer.body.data()), answer.body.size(), &pOut->caps, &why)) {
        *pError = "The scanner at " + FormatUrl(url) + " cannot be used: " + why + ".";
        return false;
    }
    pOut->lists = MapCapabilities(pOut->caps);
    pOut->strName = device.strName;
    if (pOut->strName == device.strUrl && !pOut->caps.strMakeAndModel.empty())
        pOut->strName = pOut->caps.strMakeAndModel;
    return true;
}

std::unique_ptr<EsclScanner> EsclScanner::Open(HWND hOwner, const ConfiguredDevice& device,
                                               std::vector<ConfiguredDevice> all, const Timings& timings,
                                               std::shared_ptr<discovery::DeviceDirectory> pDirectory,
                                               std::string* pError) {
    Reached reached;
    if (!ReadDevice(device, timings, &reached, pError)) return nullptr;
    std::unique_ptr<EsclScanner> self(new EsclScanner(hOwner, reached.url, timings));
    self->m_strPin = reached.strPin;
    self->m_caps = reached.caps;
    self->m_lists = reached.lists;
    self->m_strKey = device.strName;
    self->m_pDevice = std::make_unique<EsclDevice>(reached.strName, self->m_lists);
    EsclScanner* pSelf = self.get();
    self->m_pCore = std::make_unique<EsclCore>(self->m_pDevice.get(), device.strUrl, std::move(all),
                                               std::move(pDirectory),
                                               [pSelf](const ConfiguredDevice& d) { return pSelf->SwitchTo(d); });
    self->m_bNetwork = WantsNetworkDialog(device.strName);
    return self;
}

EsclDevice* EsclScanner::SwitchTo(const ConfiguredDevice& device) {
    // The device search opens what the user chose; no job runs meanwhile.
    if (m_bDialogJob || m_bAcquiring) return nullptr;
    Reached reached;
    std::string why;
    if (!ReadDevice(device, m_timings, &reached, &why)) return nullptr;
    m_url = reached.url;
    m_strPin = reached.strPin;
    m_caps = reached.caps;
    m_lists = reached.lists;
    m_strKey = device.strName;
    // The dialog may still hold the old device's pointer until it forgets it.
    m_oldDevices.push_back(std::move(m_pDevice));
    m_pDevice = std::make_unique<EsclDevice>(reached.strName, m_lists);
    return m_pDevice.get();
}

EsclScanner::~EsclScanner() {
    m_events = JobEvents();
    m_dialogRunner.Cancel();
    m_runner.Cancel();
    m_dialogRunner.Join();
    m_runner.Join();
}

sim::RecordSetup EsclScanner::RecordLists() const {
    sim::RecordSetup r = sim::TypicalRecord();
    r.resolutions = m_lists.resolutions;
    r.paperCodes = m_lists.paperCodes;
    r.bitDepths = m_lists.bitDepths;
    r.bFeederPresent = m_lists.bFeeder;
    r.bTwoSidedCapable = m_lists.bTwoSided;
    return r;
}

bool EsclScanner::StartJob(bool bPreview, const ScanSettings& chosen, JobEvents events) {
    if (m_bDialogJob) return false;
    m_events = std::move(events);
    m_bPreview = bPreview;
    m_bDialogJob = true;
    m_bSentJob = false;
    if (m_events.onStatus) m_events.onStatus(kOpenStatus, 0);
    if (!bPreview && m_bNetwork) return StartSentJob(chosen);
    if (!bPreview) {
        // The pages come through the transfers; the dialog's part ends here.
        PostMessageA(m_hOwner, kJobMessage, 0, 0);
        return true;
    }
    norvela::Settings s = norvela::FromRecord(chosen, norvela::Settings());
    JobRequest request;
    std::string why;
    if (!BuildRequest(m_caps, s, true, &request, &why) ||
        !m_dialogRunner.Start(m_url, m_timings, m_strPin, WriteScanSettings(request), false, m_hOwner, kJobMessage)) {
        m_bDialogJob = false;
        if (m_events.onStatus) m_events.onStatus(7, 0);  // CLOSESTATUS
        return false;
    }
    m_nResolution = request.nResolution;
    if (m_events.onStatus) m_events.onStatus(2, 0);  // RECEIVING
    return true;
}

bool EsclScanner::StartSentJob(const ScanSettings& chosen) {
    EndAcquisition(true);
    norvela::Settings s = norvela::FromRecord(chosen, norvela::Settings());
    JobRequest request;
    std::string why;
    bool ok = BuildRequest(m_caps, s, false, &request, &why);
    if (ok) {
        request.strJobName = JobNameOf(chosen);
        ok = m_runner.Start(m_url, m_timings, m_strPin, WriteScanSettings(request), request.bFeeder, m_hOwner, kJobMessage);
        if (!ok) why = m_runner.Error();
    }
    if (!ok) {
        m_bDialogJob = false;
        JobEvents events = std::move(m_events);
        m_events = JobEvents();
        if (events.onStatus) events.onStatus(kCloseStatus, 0);
        ShowError(why);
        return false;
    }
    m_bSentJob = true;
    m_bAcquiring = true;  // so that every way out deletes the job
    m_bFeeder = request.bFeeder;
    m_nResolution = request.nResolution;
    m_bUserCancel = false;
    // The device holds no profile to wait for: straight to the transfer.
    // The waiting value is how many minutes the job may wait for the
    // device (its retries while busy and one answer) before it is given up.
    const long long waitMs = static_cast<long long>(m_timings.nMaxRetries) * m_timings.nRetryDelayMs + m_timings.nRequestMs;
    const int minutes = static_cast<int>((waitMs + 59999) / 60000);
    if (m_events.onStatus) m_events.onStatus(kWaiting, minutes);
    if (m_events.onStatus) m_events.onStatus(kReceiving, 0);
    return true;
}

void EsclScanner::FinishSentJobStart() {
    m_bDialogJob = false;
    m_bSentJob = false;
    JobEvents events = std::move(m_events);
    m_events = JobEvents();
    if (m_runner.Pages() == 0) {
        // Over before any page: cancelled, or failed.
        m_runner.Join();
        m_bAcquiring = false;
        const bool bCancelled = m_runner.Cancelled();
        const std::string why = m_runner.Error();
        if (events.onStatus) events.onStatus(kCanceled, 0);
        if (events.onStatus) events.onStatus(kCloseStatus, 0);
        if (!bCancelled) ShowError(why.empty() ? "The scanner delivered no page." : why);
        if (events.onDone) events.onDone(true);
        return;
    }
    // The acquisition takes the running job; the status window stays up
    // until it ends.
    m_bPrestarted = true;
    m_acquisitionStatus = std::move(events.onStatus);
    if (events.onDone) events.onDone(false);
    // No acquisition took it (the session ended meanwhile, or it was not
    // the source's to scan): the job goes, and the status window with it.
    if (m_bPrestarted) EndAcquisition(true);
}

void EsclScanner::CancelJob() {
    if (m_bDialogJob && m_bPreview) m_dialogRunner.Cancel();
    // Send's job, before and after its pages reach the transfers.
    if ((m_bDialogJob && m_bSentJob) || (m_bAcquiring && m_acquisitionStatus)) {
        m_bUserCancel = true;
        m_runner.Cancel();
    }
}

void EsclScanner::AbandonJob() {
    m_events = JobEvents();
    m_acquisitionStatus = nullptr;
    m_dialogRunner.Cancel();
    m_dialogRunner.Join();
    if (m_bSentJob) EndAcquisition(true);
    m_bSentJob = false;
    m_bDialogJob = false;
}

bool EsclScanner::OnWindowMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg != kJobMessage) return false;
    if (!m_bDialogJob) return true;
    if (m_bSentJob) {
        if (m_runner.Pages() > 0 || m_runner.Finished()) FinishSentJobStart();
        return true;
    }
    if (m_bPreview && !m_dialogRunner.Finished()) return true;  // a page only: the end follows
    FinishDialogJob();
    return true;
}

void EsclScanner::FinishDialogJob() {
    m_dialogRunner.Join();
    m_bDialogJob = false;
    JobEvents events = std::move(m_events);
    m_events = JobEvents();
    bool bCancelled = false;
    std::string error;
    if (m_bPreview) {
        bCancelled = m_dialogRunner.Cancelled();
        std::vector<uint8_t> doc;
        std::string why;
        if (!bCancelled && m_dialogRunner.TakePage(&doc, &why)) {
            std::unique_ptr<norvela::PageSource> page = OpenPage(std::move(doc), 24, m_nResolution, PixelAdjustment(), &why);
            if (page) {
                m_nPreviewWidth = page->Width();
                m_nPreviewHeight = page->Height();
                const uint32_t stride = norvela::RowBytes(m_nPreviewWidth, 24);
                m_previewBits.assign(static_cast<size_t>(stride) * m_nPreviewHeight, 0);
                std::vector<uint8_t> row(stride);
                for (int y = 0; y < m_nPreviewHeight && page; ++y) {
                    if (!page->ReadRows(1, row.data(), stride, &why)) {
                        error = why;
                        break;
                    }
                    uint8_t* out = m_previewBits.data() + static_cast<size_t>(stride) * (m_nPreviewHeight - 1 - y);
                    for (int x = 0; x < m_nPreviewWidth; ++x) {  // R, G, B into the DIB's B, G, R
                        out[3 * x] = row[3 * x + 2];
                        out[3 * x + 1] = row[3 * x + 1];
                        out[3 * x + 2] = row[3 * x];
                    }
                }
            } else {
                error = why;
            }
        } else if (!bCancelled) {
            error = why.empty() ? "The scanner delivered no page." : why;
        }
        if (!error.empty()) m_previewBits.clear();
    }
    if (events.onStatus) events.onStatus(bCancelled ? 3 : 4, 0);  // CANCELED or RECEIVED
    if (events.onStatus) events.onStatus(7, 0);                   // CLOSESTATUS
    if (!error.empty()) {
        ShowError(error);
        bCancelled = true;  // nothing to show
    }
    if (events.onDone) events.onDone(bCancelled);
}

bool EsclScanner::DeliverPreview(CTwainGUI* pGui) {
    if (!pGui || m_previewBits.empty()) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = m_nPreviewWidth;
    bi.bmiHeader.biHeight = m_nPreviewHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    PreviewImage image{};
    image.pHeader = &bi.bmiHeader;
    image.nWidth = m_nPreviewWidth;
    image.nHeight = m_nPreviewHeight;
    image.nBitsPerPixel = 24;
    image.pBits = m_previewBits.data();
    pGui->SetPreviewImage(&image);
    return true;
}

norvela::Result EsclScanner::BeginAcquisition(const norvela::Settings& s, std::string* pError) {
    if (m_bPrestarted && m_bAcquiring) {
        // Send's job, running already with these settings.
        m_bPrestarted = false;
        m_nDepth = s.nBitDepth == 1 ? 1 : s.nBitDepth == 8 ? 8 : 24;
        m_adjust = AdjustmentFor(m_lists, s);
        m_bErrorShown = false;
        m_nProgressPage = 0;
        m_nPercentShown = -1;
        return norvela::Result{TWRC_SUCCESS, TWCC_SUCCESS};
    }
    m_bPrestarted = false;
    EndAcquisition(true);
    m_bUserCancel = false;
    JobRequest request;
    if (!BuildRequest(m_caps, s, false, &request, pError)) return norvela::Result{TWRC_FAILURE, TWCC_BADVALUE};
    m_bFeeder = request.bFeeder;
    m_nDepth = s.nBitDepth == 1 ? 1 : s.nBitDepth == 8 ? 8 : 24;
    m_nResolution = request.nResolution;
    m_adjust = AdjustmentFor(m_lists, s);
    m_bErrorShown = false;
    if (!m_runner.Start(m_url, m_timings, m_strPin, WriteScanSettings(request), request.bFeeder, nullptr, 0)) {
        *pError = m_runner.Error();
        return norvela::Result{TWRC_FAILURE, TWCC_LOWMEMORY};
    }
    m_bAcquiring = true;
    return norvela::Result{TWRC_SUCCESS, TWCC_SUCCESS};
}

void EsclScanner::AwaitRunner() const {
    // Without a window of ours the wait blocks in the runner, bounded by its
    // timeouts; a nested call (a message handled below re-entering the
    // source) must not pump in the middle of this one either.
    if (!m_acquisitionStatus || m_bWaiting) return;
    const HANDLE changed = m_runner.ChangeEvent();
    if (!changed) return;
    m_bWaiting = true;
    // The source's own window is served by the application's loop once the
    // call has returned: its messages (a close request, a message for the
    // application) would act on the source in the middle of this call.
    std::vector<MSG> held;
    bool bQuit = false;
    int nQuitCode = 0;
    for (;;) {
        ResetEvent(changed);
        if (m_runner.Settled()) break;
        // What is queued already first: the wait below wakes for new input only.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                bQuit = true;
                nQuitCode = static_cast<int>(msg.wParam);
                continue;
            }
            if (msg.hwnd && msg.hwnd == m_hOwner) {
                held.push_back(msg);
                continue;
            }
            // The status window's keys (Enter, Escape, Tab) as in the
            // application's loop.
            HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
            char cls[8] = "";
            if (root) GetClassNameA(root, cls, sizeof cls);
            if (root && lstrcmpA(cls, "#32770") == 0 && IsDialogMessageA(root, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The runner's requests and retries are bounded by the timings; the
        // slice only guards against a wake-up missed.
        if (MsgWaitForMultipleObjects(1, &changed, FALSE, 1000, QS_ALLINPUT) == WAIT_FAILED) Sleep(10);
    }
    for (const MSG& m : held) PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    if (bQuit) PostQuitMessage(nQuitCode);
    m_bWaiting = false;
}

std::unique_ptr<norvela::PageSource> EsclScanner::NextPage(TW_UINT16* pCc, std::string* pError) {
    *pCc = TWCC_SUCCESS;
    if (!m_bAcquiring) return nullptr;
    AwaitRunner();
    // Cancel in the status window: no page after it, whatever had come.
    if (m_bUserCancel) return nullptr;
    std::vector<uint8_t> doc;
    std::string why;
    if (!m_runner.TakePage(&doc, &why)) {
        if (!why.empty()) {
            *pCc = TWCC_OPERATIONERROR;
            *pError = why;
            // The application hears only that the transfer failed: the
            // user is told what the scanner said and what to do, once.
            if (!m_bErrorShown) ShowError(why);
            m_bErrorShown = true;
        }
        return nullptr;
    }
    std::unique_ptr<norvela::PageSource> page = OpenPage(std::move(doc), m_nDepth, m_nResolution, m_adjust, &why);
    if (!page) {
        *pCc = TWCC_OPERATIONERROR;
        *pError = why;
        ShowError(why);
    }
    return page;
}

void EsclScanner::TransferProgress(int nPage, double dDone) {
    if (!m_acquisitionStatus) return;
    const int percent = dDone <= 0 ? 0 : dDone >= 1 ? 100 : static_cast<int>(dDone * 100);
    if (nPage != m_nProgressPage) {
        m_nProgressPage = nPage;
        m_nPercentShown = -1;
    }
    // The window repaints for each report: a few a second, the end always.
    const DWORD now = GetTickCount();
    if (percent == m_nPercentShown || (percent < 100 && m_nPercentShown >= 0 && now - m_dwProgressAt < kProgressEveryMs))
        return;
    m_nPercentShown = percent;
    m_dwProgressAt = now;
    auto status = m_acquisitionStatus;  // a report may end the window's part
    status(kDataPercent, percent);
    if (percent == 100 && m_acquisitionStatus) m_acquisitionStatus(kPageEnd, 0);
}

int EsclScanner::PagesLeft() const {
    if (!m_bAcquiring) return 0;
    // Cancelled in the status window: the transfer asked for next says so.
    if (m_bUserCancel) return -1;
    if (!m_bFeeder) return m_runner.Taken() == 0 ? 1 : 0;
    // Before the first page nobody knows; after it, whether another follows.
    if (m_runner.Taken() == 0) return -1;
    AwaitRunner();
    if (m_bUserCancel) return -1;
    return m_runner.PagesLeft();
}

void EsclScanner::EndAcquisition(bool bCancelled) {
    if (!m_bAcquiring) return;
    // A job still running (pages the application did not take, or a
    // cancel) is deleted on the device.
    m_runner.Cancel();
    m_runner.Join();
    m_bAcquiring = false;
    m_bPrestarted = false;
    if (m_acquisitionStatus) {
        auto status = std::move(m_acquisitionStatus);
        m_acquisitionStatus = nullptr;
        status(bCancelled || m_bUserCancel ? kCanceled : kReceived, 0);
        status(kCloseStatus, 0);
    }
}

}  // namespace escl
