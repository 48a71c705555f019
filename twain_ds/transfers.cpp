#include "transfers.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "demo/bmp_header.h"
#include "image_files.h"
#include "record_map.h"

namespace norvela {
namespace {

constexpr Result kOk{TWRC_SUCCESS, TWCC_SUCCESS};
constexpr Result kDone{TWRC_XFERDONE, TWCC_SUCCESS};
constexpr Result kCancel{TWRC_CANCEL, TWCC_SUCCESS};
constexpr Result kNoMemory{TWRC_FAILURE, TWCC_LOWMEMORY};
constexpr Result kBadValue{TWRC_FAILURE, TWCC_BADVALUE};
constexpr Result kSequence{TWRC_FAILURE, TWCC_SEQERROR};
constexpr Result kBummer{TWRC_FAILURE, TWCC_BUMMER};
constexpr Result kWriteError{TWRC_FAILURE, TWCC_FILEWRITEERROR};
constexpr uint32_t kPreferredStrip = 64 * 1024;
constexpr uint32_t kMaxStripRows = 1024;

int DepthOf(const Settings& s) { return s.nBitDepth == 1 ? 1 : s.nBitDepth == 8 ? 8 : 24; }

uint32_t StrideOf(const Settings& s) {
    const NorRect a = AreaPixels(s);
    return RowBytes(a.right - a.left, DepthOf(s));
}

// A global memory block owned until it is handed to the application.
class GlobalMemory {
public:
    explicit GlobalMemory(size_t n) : m_h(GlobalAlloc(GHND, n)) {}
    explicit GlobalMemory(HGLOBAL h) : m_h(h) {}
    ~GlobalMemory() { if (m_h) GlobalFree(m_h); }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    HGLOBAL get() const { return m_h; }
    HGLOBAL release() {
        HGLOBAL h = m_h;
        m_h = nullptr;
        return h;
    }

private:
    HGLOBAL m_h;
};

// A DIB's bytes: header, colour table, rows; 0 when that overflows.
size_t DibBytes(int nWidth, int nHeight, int nDepth) {
    if (nWidth <= 0 || nHeight <= 0) return 0;
    const uint64_t colours = nDepth == 24 ? 0 : (1u << nDepth);
    const uint64_t n = sizeof(BITMAPINFOHEADER) + colours * 4 + static_cast<uint64_t>(RowBytes(nWidth, nDepth)) * nHeight;
    return n > SIZE_MAX / 2 ? 0 : static_cast<size_t>(n);
}

}  // namespace

Transfers::~Transfers() { DropReserved(); }

void Transfers::DropReserved() {
    if (m_hReserved) GlobalFree(m_hReserved);
    m_hReserved = nullptr;
}

bool Transfers::Reserve(const Settings& s) {
    DropReserved();
    const NorRect a = AreaPixels(s);
    const size_t n = DibBytes(a.right - a.left, a.bottom - a.top, DepthOf(s));
    if (n == 0) return true;  // nothing to hold: the scan fails on its own terms
    m_hReserved = GlobalAlloc(GHND, n);
    return m_hReserved != nullptr;
}

void Transfers::Start(Scanner* pScanner, const Settings& s, int nLimit) {
    m_pScanner = pScanner;
    m_settings = s;
    m_nPending = pScanner->PagesLeft();
    if (nLimit > 0 && (m_nPending < 0 || nLimit < m_nPending)) m_nPending = nLimit;
    m_nDelivered = 0;
    m_nTotal = m_nPending;
    m_bDone = false;
    m_bCancelled = false;
    m_nNextRow = 0;
    m_pPage.reset();
}

void Transfers::Report(int nRowsDone) {
    if (!m_progress || !m_pPage || m_pPage->Height() <= 0) return;
    m_progress(m_nDelivered + 1, m_nTotal, static_cast<double>(nRowsDone) / m_pPage->Height());
}

void Transfers::Clear() {
    DropReserved();
    if (m_pScanner && m_nPending != 0) m_pScanner->EndAcquisition(true);
    m_pScanner = nullptr;
    m_nPending = 0;
    m_bDone = false;
    m_bCancelled = false;
    m_nNextRow = 0;
    m_pPage.reset();
}

Result Transfers::Page() {
    if (m_pPage) return kOk;
    if (!m_pScanner) return kSequence;
    if (m_bCancelled) return kCancel;
    m_strError.clear();
    TW_UINT16 cc = TWCC_SUCCESS;
    m_pPage = m_pScanner->NextPage(&cc, &m_strError);
    if (m_pPage) return kOk;
    if (m_pScanner->AcquisitionCancelled()) {
        m_bCancelled = true;
        return kCancel;
    }
    return Result{TWRC_FAILURE, cc != TWCC_SUCCESS ? cc : TWCC_BUMMER};
}

Result Transfers::Info(TW_IMAGEINFO* p) {
    // Known before the image is read: the application asks first.
    memset(p, 0, sizeof *p);
    double x = m_settings.dResolution, y = m_settings.dYResolution;
    int width = 0, height = 0, depth = DepthOf(m_settings);
    if (Page().nRc == TWRC_SUCCESS) {
        x = m_pPage->XResolution();
        y = m_pPage->YResolution();
        width = m_pPage->Width();
        height = m_pPage->Height();
        depth = m_pPage->Depth();
    } else {
        const NorRect a = AreaPixels(m_settings);
        width = a.right - a.left;
        height = a.bottom - a.top;
    }
    p->XResolution = ToFix32(x);
    p->YResolution = ToFix32(y);
    p->ImageWidth = width;
    p->ImageLength = height;
    const bool colour = depth == 24;
    p->SamplesPerPixel = colour ? 3 : 1;
    for (int i = 0; i < p->SamplesPerPixel; ++i) p->BitsPerSample[i] = static_cast<TW_INT16>(colour ? 8 : depth);
    p->BitsPerPixel = static_cast<TW_INT16>(depth);
    p->Planar = 0;
    p->PixelType = static_cast<TW_INT16>(colour ? TWPT_RGB : depth == 8 ? TWPT_GRAY : TWPT_BW);
    p->Compression = TWCP_NONE;
    return kOk;
}

Result Transfers::Native(HGLOBAL* pHandle) {
    // Only the mechanism the application negotiated.
    if (m_settings.nXferMech != TWSX_NATIVE || m_nPending == 0 || m_bDone || m_nNextRow > 0) return kSequence;
    const Result page = Page();
    if (page.nRc != TWRC_SUCCESS) return page;
    const int width = m_pPage->Width(), height = m_pPage->Height(), depth = m_pPage->Depth();
    if (width <= 0 || height <= 0) return kBummer;
    const uint32_t stride = RowBytes(width, depth);
    const std::vector<uint8_t> header =
        demo::DibHeader(width, height, depth, m_pPage->XResolution(), m_pPage->YResolution());
    const size_t bitsAt = header.size();
    const size_t bytes = DibBytes(width, height, depth);
    if (bytes == 0) return kNoMemory;
    // The whole DIB is allocated before a row is read: the reserved one when
    // the page fits it (trimmed to the page), else a new one.
    HGLOBAL reserved = m_hReserved;
    m_hReserved = nullptr;
    if (reserved && GlobalSize(reserved) < bytes) {
        GlobalFree(reserved);
        reserved = nullptr;
    }
    if (reserved && GlobalSize(reserved) > bytes) {
        if (HGLOBAL trimmed = GlobalReAlloc(reserved, bytes, GMEM_MOVEABLE)) reserved = trimmed;
    }
    GlobalMemory mem = reserved ? GlobalMemory(reserved) : GlobalMemory(bytes);
    if (!mem.get()) return kNoMemory;
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(mem.get()));
    if (!p) return kNoMemory;
    memcpy(p, header.data(), bitsAt);
    // Rows come top-down; the DIB holds them bottom-up, blue first.
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        uint8_t* row = p + bitsAt + static_cast<size_t>(stride) * (height - 1 - y);
        ok = m_pPage->ReadRows(1, row, stride, &m_strError);
        if (y % 64 == 63) Report(y + 1);
        if (ok && depth == 24) {
            for (int x = 0; x < width; ++x) {
                const uint8_t t = row[3 * x];
                row[3 * x] = row[3 * x + 2];
                row[3 * x + 2] = t;
            }
        }
    }
    GlobalUnlock(mem.get());
    if (!ok) return kBummer;
    *pHandle = mem.release();
    m_bDone = true;
    Report(height);
    return kDone;
}

void Transfers::SetupMemory(const Settings& s, TW_SETUPMEMXFER* p) {
    // Whole rows each: one at least, about 64 KiB preferred, and never less
    // room at most than preferred.
    const uint32_t stride = StrideOf(s);
    const uint32_t rows = kPreferredStrip / stride > 0 ? kPreferredStrip / stride : 1;
    p->MinBufSize = stride;
    p->Preferred = rows * stride;
    p->MaxBufSize = stride * (rows > kMaxStripRows ? rows : kMaxStripRows);
}

Result Transfers::Memory(const DsmLink& link, TW_IMAGEMEMXFER* p) {
    if (m_settings.nXferMech != TWSX_MEMORY || m_nPending == 0 || m_bDone) return kSequence;
    const Result page = Page();
    if (page.nRc != TWRC_SUCCESS) return page;
    if (m_pPage->Width() <= 0 || m_pPage->Height() <= 0) return kBummer;
    const uint32_t stride = RowBytes(m_pPage->Width(), m_pPage->Depth());
    if (!p->Memory.TheMem) return kBadValue;
    // A handle holds no more than it was allocated with, whatever Length says.
    const bool pointer = (p->Memory.Flags & TWMF_POINTER) != 0;
    size_t room = p->Memory.Length;
    if (!pointer) {
        const size_t held = GlobalSize(p->Memory.TheMem);
        if (held < room) room = held;
    }
    if (room < stride) return kBadValue;
    const uint32_t rows = static_cast<uint32_t>(room / stride);
    const uint32_t left = static_cast<uint32_t>(m_pPage->Height() - m_nNextRow);
    const uint32_t n = rows < left ? rows : left;
    // The buffer is the application's: a pointer or a handle to lock.
    LockedMemory locked(link, pointer ? nullptr : p->Memory.TheMem);
    uint8_t* out = static_cast<uint8_t*>(pointer ? p->Memory.TheMem : locked.get());
    if (!out) return kBadValue;
    if (!m_pPage->ReadRows(static_cast<int>(n), out, stride, &m_strError)) return kBummer;
    p->Compression = TWCP_NONE;
    p->BytesPerRow = stride;
    p->Columns = static_cast<TW_UINT32>(m_pPage->Width());
    p->Rows = n;
    p->XOffset = 0;
    p->YOffset = static_cast<TW_UINT32>(m_nNextRow);
    p->BytesWritten = n * stride;
    m_nNextRow += static_cast<int>(n);
    Report(m_nNextRow);
    if (m_nNextRow >= m_pPage->Height()) {
        m_bDone = true;
        return kDone;
    }
    return kOk;
}

Result Transfers::File(const std::string& strPath, TW_UINT16 nFormat) {
    if (m_settings.nXferMech != TWSX_FILE || m_nPending == 0 || m_bDone || m_nNextRow > 0) return kSequence;
    const Result page = Page();
    if (page.nRc != TWRC_SUCCESS) return page;
    m_strError.clear();
    Report(0);
    if (!WritePageFile(*m_pPage, nFormat, strPath, &m_strError)) {
        // The rows read are gone: this page cannot be sent again.
        m_bDone = true;
        return kWriteError;
    }
    Report(m_pPage->Height());
    m_bDone = true;
    return kDone;
}

int Transfers::EndOne() {
    // A cancelled transfer ends the acquisition: nothing follows it.
    if (m_bCancelled) {
        m_nPending = 0;
    } else if (m_nPending > 0) {
        --m_nPending;
        ++m_nDelivered;
    } else if (m_nPending < 0) {
        ++m_nDelivered;
        if (m_pScanner && m_pScanner->PagesLeft() == 0) m_nPending = 0;
    }
    if (m_nPending == 0 && m_pScanner) m_pScanner->EndAcquisition(m_bCancelled);
    m_bCancelled = false;
    m_bDone = false;
    m_nNextRow = 0;
    m_pPage.reset();
    return m_nPending;
}

}  // namespace norvela
