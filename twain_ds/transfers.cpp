/*
 * Hands out the images of an acquisition one at a time, either whole as a DIB or as strips of
 * rows. Start queues the count, the first transfer call renders the page, and EndOne drops it and
 * moves to the next. The rendered flag, done flag and next row describe the current image only,
 * and together they decide which transfer calls are still in sequence.
 */
#include "transfers.h"

#include <string.h>

#include "record_map.h"

namespace norvela {
namespace {

constexpr Result kOk{TWRC_SUCCESS, TWCC_SUCCESS};
constexpr Result kDone{TWRC_XFERDONE, TWCC_SUCCESS};
constexpr Result kNoMemory{TWRC_FAILURE, TWCC_LOWMEMORY};
constexpr Result kBadValue{TWRC_FAILURE, TWCC_BADVALUE};
constexpr Result kSequence{TWRC_FAILURE, TWCC_SEQERROR};
constexpr Result kBummer{TWRC_FAILURE, TWCC_BUMMER};
constexpr uint32_t kPreferredStrip = 64 * 1024;

// Bytes per row, padded to a 32-bit boundary. At 24 bits, 100 pixels take 2400 bits: (2400 + 31) /
// 32 = 75 words, or 300 bytes. SetupMemory sizes buffers with this while Memory checks them
// against the page's own stride, so the two must agree.
uint32_t StrideOf(const Settings& s) {
    const NorRect a = AreaPixels(s);
    const int depth = s.nBitDepth == 1 ? 1 : s.nBitDepth == 8 ? 8 : 24;
    return ((static_cast<uint32_t>(a.right - a.left) * depth + 31) / 32) * 4;
}

}  // namespace

void Transfers::Start(const Settings& s, int nImages) {
    m_settings = s;
    m_nPending = nImages;
    m_nDelivered = 0;
    m_bRendered = m_bDone = false;
    m_nNextRow = 0;
}

// The delivered count is kept, so it can still be read after the queue is emptied; Start resets
// it.
void Transfers::Clear() {
    m_nPending = 0;
    m_bRendered = m_bDone = false;
    m_nNextRow = 0;
    m_page = PageImage();
}

// Renders once per image and reuses the page for later strips. A failure leaves the flag unset, so
// the next call tries again.
bool Transfers::Ready() {
    if (m_bRendered) return true;
    m_strError.clear();
    m_bRendered = m_page.Render(m_settings, &m_strError);
    return m_bRendered;
}

Result Transfers::Info(TW_IMAGEINFO* p) {
    // Known before the image is drawn: the application asks first.
    const NorRect a = AreaPixels(m_settings);
    memset(p, 0, sizeof *p);
    p->XResolution = p->YResolution = ToFix32(m_settings.dResolution);
    p->ImageWidth = a.right - a.left;
    p->ImageLength = a.bottom - a.top;
    const bool colour = m_settings.nBitDepth == 24;
    p->SamplesPerPixel = colour ? 3 : 1;
    // Colour fills three entries with 8; otherwise only the first is set and the rest stay zero
    // from the memset.
    for (int i = 0; i < p->SamplesPerPixel; ++i) p->BitsPerSample[i] = static_cast<TW_INT16>(colour ? 8 : m_settings.nBitDepth);
    p->BitsPerPixel = static_cast<TW_INT16>(m_settings.nBitDepth);
    p->Planar = 0;
    p->PixelType = static_cast<TW_INT16>(m_settings.nPixelType);
    p->Compression = TWCP_NONE;
    return kOk;
}

Result Transfers::Native(HGLOBAL* pHandle) {
    // Once a strip has gone out, the image can't switch to a native transfer.
    if (m_nPending <= 0 || m_bDone || m_nNextRow > 0) return kSequence;
    if (!Ready()) return kBummer;
    const std::vector<uint8_t>& dib = m_page.Dib();
    GlobalMemory mem(dib.size());
    if (!mem.get()) return kNoMemory;
    void* p = GlobalLock(mem.get());
    if (!p) return kNoMemory;
    memcpy(p, dib.data(), dib.size());
    GlobalUnlock(mem.get());
    *pHandle = mem.release();
    m_bDone = true;
    return kDone;
}

void Transfers::SetupMemory(const Settings& s, TW_SETUPMEMXFER* p) {
    const uint32_t stride = StrideOf(s);
    p->MinBufSize = stride;
    p->MaxBufSize = stride * 1024 > stride ? stride * 1024 : stride;
    // Whole rows only: a stride of 300 gives 218 rows, 65400 bytes. A row longer than 64 KB makes
    // the quotient zero, so one row is asked for.
    p->Preferred = kPreferredStrip / stride > 0 ? (kPreferredStrip / stride) * stride : stride;
}

Result Transfers::Memory(const DsmLink& link, TW_IMAGEMEMXFER* p) {
    if (m_nPending <= 0 || m_bDone) return kSequence;
    if (!Ready()) return kBummer;
    const uint32_t stride = m_page.Stride();
    if (!p->Memory.TheMem || p->Memory.Length < stride) return kBadValue;
    const uint32_t rows = p->Memory.Length / stride;
    const uint32_t left = static_cast<uint32_t>(m_page.Height() - m_nNextRow);
    // With 250 rows left and room for 218, the first call sends 218 and the second the remaining
    // 32.
    const uint32_t n = rows < left ? rows : left;
    // The buffer is the application's: a pointer or a handle to lock.
    const bool pointer = (p->Memory.Flags & TWMF_POINTER) != 0;
    LockedMemory locked(link, pointer ? nullptr : p->Memory.TheMem);
    uint8_t* out = static_cast<uint8_t*>(pointer ? p->Memory.TheMem : locked.get());
    if (!out) return kBadValue;
    for (uint32_t i = 0; i < n; ++i) m_page.TopDownRow(m_nNextRow + static_cast<int>(i), out + static_cast<size_t>(i) * stride);
    p->Compression = TWCP_NONE;
    p->BytesPerRow = stride;
    p->Columns = static_cast<TW_UINT32>(m_page.Width());
    p->Rows = n;
    p->XOffset = 0;
    // Must be read before m_nNextRow advances, as it places this strip's first row within the
    // image.
    p->YOffset = static_cast<TW_UINT32>(m_nNextRow);
    p->BytesWritten = n * stride;
    m_nNextRow += static_cast<int>(n);
    if (m_nNextRow >= m_page.Height()) {
        m_bDone = true;
        return kDone;
    }
    return kOk;
}

// Also counts an image that was never transferred as delivered. With nothing pending, the counts
// stay put and 0 is returned.
int Transfers::EndOne() {
    if (m_nPending > 0) {
        --m_nPending;
        ++m_nDelivered;
    }
    m_bRendered = m_bDone = false;
    m_nNextRow = 0;
    m_page = PageImage();
    return m_nPending;
}

}  // namespace norvela
