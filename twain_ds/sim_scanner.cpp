/*
 * Plays a scanner without a device. The dialog's job advances on timer messages of the owner
 * window, which have to be passed to OnWindowMessage. For an acquisition, BeginAcquisition copies
 * the settings and sets the page count, each NextPage takes one off and builds a SimPage from the
 * copy, and EndAcquisition drops the rest. A SimPage renders its rows only as ReadRows reaches
 * them.
 */
#include "sim_scanner.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "demo/image_file.h"
#include "demo/synthetic_page.h"
#include "record_map.h"

namespace norvela {
namespace {

constexpr DWORD kStepMs = 30;
// Drawn in bands of fixed rows from the page's top, whatever the reader
// asks for: the pixels do not depend on how a transfer cuts its strips.
constexpr int kBandRows = 256;

// One page, read once from top to bottom: m_nNext only moves forward, and a single band of rows is
// held at a time.
class SimPage final : public PageSource {
public:
    explicit SimPage(const Settings& s) {
        const NorRect a = AreaPixels(s);
        // Brightness and contrast are scaled to the renderer's steps: brightness 0 gives 5 and 500
        // gives 5 + 2 = 7, contrast 400 gives 2.
        m_request = demo::ScanRequest{a.left, a.top, a.right, a.bottom, static_cast<int>(s.dResolution + 0.5),
                                      s.nBitDepth, 5 + s.nBrightness / 250, s.nContrast / 200};
        m_nWidth = a.right - a.left;
        m_nHeight = a.bottom - a.top;
        m_nDepth = s.nBitDepth == 1 ? 1 : s.nBitDepth == 8 ? 8 : 24;
        m_dResolution = s.dResolution;
        // An empty area gets stride 0 here and is refused by ReadRows.
        m_nStride = m_nWidth > 0 ? RowBytes(m_nWidth, m_nDepth) : 0;
    }

    int Width() const override { return m_nWidth; }
    int Height() const override { return m_nHeight; }
    int Depth() const override { return m_nDepth; }
    double XResolution() const override { return m_dResolution; }
    double YResolution() const override { return m_dResolution; }  // one resolution: the facts say so

    bool ReadRows(int nRows, uint8_t* pOut, size_t nStride, std::string* pError) override {
        if (m_nWidth <= 0 || m_nHeight <= 0) {
            *pError = "empty scan area";
            return false;
        }
        // Checked before a row is written: with 900 of 1000 rows read, a request for 101 fails.
        // nStride may exceed the row's bytes; the padding is left as it was.
        if (nRows < 0 || nRows > m_nHeight - m_nNext || nStride < m_nStride) {
            *pError = "read past the page";
            return false;
        }
        for (int i = 0; i < nRows; ++i, ++m_nNext) {
            // The band starts out with 0 rows, so row 0 draws the first one and row 256 the next.
            if (m_nNext >= m_nBandTop + m_nBandRows && !DrawBand(m_nNext, pError)) return false;
            uint8_t* out = pOut + static_cast<size_t>(i) * nStride;
            memcpy(out, m_band.data() + static_cast<size_t>(m_nNext - m_nBandTop) * m_nStride, m_nStride);
            // Red and blue change places in the caller's copy, so the band keeps the renderer's
            // order.
            if (m_nDepth == 24) {
                for (int x = 0; x < m_nWidth; ++x) {
                    const uint8_t t = out[3 * x];
                    out[3 * x] = out[3 * x + 2];
                    out[3 * x + 2] = t;
                }
            }
        }
        return true;
    }

private:
    bool DrawBand(int nTop, std::string* pError) {
        demo::ScanRequest r = m_request;
        r.nTop = m_request.nTop + nTop;
        // The last band ends with the page. For an area of 600 rows starting at 100, the band at
        // row 512 covers 612 to 700, which is 88 rows.
        r.nBottom = m_request.nTop + (nTop + kBandRows < m_nHeight ? nTop + kBandRows : m_nHeight);
        m_nBandTop = nTop;
        m_nBandRows = r.nBottom - r.nTop;
        // Zeroed first, so bytes the renderer does not deliver stay 0.
        m_band.assign(static_cast<size_t>(m_nStride) * m_nBandRows, 0);
        return demo::RenderScan(
            r,
            [&](int y, const uint8_t* row, uint32_t n) {
                // y is taken as a row of the band, not of the page. A row longer than the stride
                // is cut to it.
                memcpy(m_band.data() + static_cast<size_t>(m_nStride) * y, row, n < m_nStride ? n : m_nStride);
                return true;
            },
            pError);
    }

    demo::ScanRequest m_request{};
    int m_nWidth = 0, m_nHeight = 0, m_nDepth = 0;
    double m_dResolution = 0;
    uint32_t m_nStride = 0;
    int m_nNext = 0;
    int m_nBandTop = 0, m_nBandRows = 0;
    std::vector<uint8_t> m_band;  // rows as the renderer gives them (B, G, R)
};

}  // namespace

// Accepts 1 to 999. Text that is no number reads as 0 and, like a value out of range, gives 3.
int FeederSheets() {
    const char* v = getenv("NORVELA_FEEDER_SHEETS");
    const int n = v ? atoi(v) : 3;
    return n > 0 && n < 1000 ? n : 3;
}

SimScanner::SimScanner(HWND hOwner) : m_hOwner(hOwner), m_core(sim::TypicalCore()) {}

DeviceFacts SimScanner::Facts() const {
    DeviceFacts f;
    sim::SimDevice* pDevice = const_cast<sim::SimCore&>(m_core).LocalDevice(0);
    if (!pDevice) return f;
    const sim::DeviceConfig& c = pDevice->Config();
    f.bColor = c.bColor;
    f.bTwoSided = c.bTwoSided;
    f.bOnline = c.bReady;
    f.dMaxColorDpi = c.nMaxResolution[2];
    return f;
}

// The name is part of the registry path of the remembered settings; changing it leaves the stored
// ones behind.
std::string SimScanner::DeviceKey() const {
    sim::SimDevice* pDevice = const_cast<sim::SimCore&>(m_core).LocalDevice(0);
    return pDevice ? "Simulator " + pDevice->Config().strName : "Simulator";
}

bool SimScanner::StartJob(bool bPreview, const ScanSettings& chosen, JobEvents events) {
    (void)bPreview;
    (void)chosen;
    // A running job keeps its callbacks; the second caller gets false and its events are not used.
    if (m_job.Running()) return false;
    m_job.Start(m_hOwner, kJobTimer, kStepMs, std::move(events.onStatus), std::move(events.onDone));
    return true;
}

void SimScanner::AbandonJob() {
    KillTimer(m_hOwner, kJobTimer);
    // The new job replaces the old one together with its callbacks, which point into the dialog
    // about to go.
    m_job = demo::ScanJob();
}

bool SimScanner::DeliverPreview(CTwainGUI* pGui) { return demo::DeliverPreviewPage(pGui); }

bool SimScanner::OnWindowMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    if (nMsg != WM_TIMER || wParam != kJobTimer) return false;
    m_job.Tick();
    return true;
}

Result SimScanner::BeginAcquisition(const Settings& s, std::string* pError) {
    (void)pError;
    // A copy, so that settings negotiated later do not alter pages still to come.
    m_settings = s;
    // Duplex counts only with the feeder: 3 sheets make 6 pages, while without it there is 1 page
    // even with bDuplex set.
    m_nPagesLeft = s.bFeeder ? FeederSheets() * (s.bDuplex ? 2 : 1) : 1;
    return Result{TWRC_SUCCESS, TWCC_SUCCESS};
}

std::unique_ptr<PageSource> SimScanner::NextPage(TW_UINT16* pCc, std::string* pError) {
    (void)pError;
    *pCc = TWCC_SUCCESS;
    // Null together with TWCC_SUCCESS means that no page is left, not that one failed.
    if (m_nPagesLeft <= 0) return nullptr;
    --m_nPagesLeft;
    return std::make_unique<SimPage>(m_settings);
}

void SimScanner::EndAcquisition(bool bCancelled) {
    (void)bCancelled;
    m_nPagesLeft = 0;
}

}  // namespace norvela
