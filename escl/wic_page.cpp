/*
 * Decodes an encoded page held in memory through the Windows Imaging Component and hands it out as
 * rows of 24-bit RGB, 8-bit grey or 1-bit black and white. OpenWicPage runs Open, which chains
 * stream, decoder, first frame and format converter, and prepares the brightness and contrast
 * tables when they are needed. ReadRows then pulls strips of rows from the converter, and Convert
 * packs each one into the caller's buffer. Rows go out once, top to bottom, with m_nNext as the
 * shared position. A page must be destroyed on the thread that opened it, because COM is
 * initialised and uninitialised per thread.
 */
#include "wic_page.h"

#include <windows.h>
#include <wincodec.h>

#include <string.h>

#include "controls/sample_render.h"

namespace escl {
namespace {

// Owns one COM reference and releases it on destruction. Copying is deleted because two owners
// would release the same reference twice; get() only lends the pointer.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    // For out parameters: the callee stores a pointer that already carries its reference, so an
    // old one must be released first or it would leak.
    T** put() {
        reset();
        return &m_p;
    }
    void reset() {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }

private:
    T* m_p = nullptr;
};

std::string Hr(const char* pszWhat, HRESULT hr) {
    char buf[16];
    wsprintfA(buf, "%08lX", static_cast<unsigned long>(hr));
    return std::string(pszWhat) + " (error 0x" + buf + ")";
}

// Rows of the strip buffer are decoded this many at a time at most.
constexpr int kStripRows = 64;

class WicPage final : public norvela::PageSource {
public:
    // The interfaces are released by hand, users before what they use, because the members' own
    // destructors run only after this body, when COM may already be shut down.
    ~WicPage() override {
        m_converter.reset();
        m_frame.reset();
        m_decoder.reset();
        m_stream.reset();
        m_factory.reset();
        if (m_bComInit) CoUninitialize();
    }

    bool Open(std::vector<uint8_t> document, int nDepth, double dResolution, const PixelAdjustment& adjust,
              std::string* pError) {
        // Kept in a member because InitializeFromMemory does not copy: the stream reads these
        // bytes for as long as the page lives.
        m_document = std::move(document);
        // Any depth other than 1 or 8 becomes 24, so 16 gives a colour page.
        m_nDepth = nDepth == 1 ? 1 : nDepth == 8 ? 8 : 24;
        m_dResolution = dResolution;
        const HRESULT hrInit = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE (already initialised on this thread) also needs a matching CoUninitialize. A
        // failure such as RPC_E_CHANGED_MODE must not be balanced, yet COM is usable then, so Open
        // carries on.
        m_bComInit = hrInit == S_OK || hrInit == S_FALSE;
        HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(m_factory.put()));
        if (FAILED(hr)) return Fail(pError, Hr("the image decoder is not available", hr));
        if (FAILED(hr = m_factory->CreateStream(m_stream.put())) ||
            FAILED(hr = m_stream->InitializeFromMemory(m_document.data(), static_cast<DWORD>(m_document.size()))))
            return Fail(pError, Hr("the page cannot be read", hr));
        if (FAILED(hr = m_factory->CreateDecoderFromStream(m_stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                           m_decoder.put())) ||
            FAILED(hr = m_decoder->GetFrame(0, m_frame.put())))
            return Fail(pError, Hr("the scanner's page is not an image that can be decoded", hr));
        UINT w = 0, h = 0;
        // The limit also keeps later sizes in range: 100000 pixels of 4 bytes make a 400000-byte
        // row, and a strip of 64 such rows is 25.6 million bytes, well within a UINT.
        if (FAILED(hr = m_frame->GetSize(&w, &h)) || w == 0 || h == 0 || w > 100000 || h > 100000)
            return Fail(pError, "the scanner's page has no usable size");
        m_nWidth = static_cast<int>(w);
        m_nHeight = static_cast<int>(h);
        // Grey documents are read as grey; everything else (a 1-bit page
        // too, which not every converter turns into grey) as colour.
        WICPixelFormatGUID native{};
        m_frame->GetPixelFormat(&native);
        // Grey stays grey and 24-bit colour as it is; anything else (1-bit,
        // palettes, 48-bit) goes through 32-bit BGRA, the one target every
        // converter serves from every source.
        const bool bGrey = m_nDepth != 24 && IsEqualGUID(native, GUID_WICPixelFormat8bppGray);
        const bool bBgr = IsEqualGUID(native, GUID_WICPixelFormat24bppBGR);
        m_nInBytes = bGrey ? 1 : bBgr ? 3 : 4;
        if (FAILED(hr = m_factory->CreateFormatConverter(m_converter.put())) ||
            FAILED(hr = m_converter->Initialize(m_frame.get(),
                                                bGrey ? GUID_WICPixelFormat8bppGray
                                                      : bBgr ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGRA,
                                                WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
            return Fail(pError, Hr("the scanner's page cannot be converted", hr));
        // Decoded rows are packed without padding: 1001 BGR pixels take 3003 bytes.
        m_nDecodedStride = static_cast<UINT>(m_nInBytes) * w;
        if (adjust.bApply && (adjust.nBrightness != 5 || adjust.nContrast != 0)) {
            // Neutral at the dialog's defaults: a scan at brightness 5 and
            // contrast 0 keeps the device's pixels.
            m_bAdjust = true;
            // Brightness is passed as an offset from the neutral 5, so 7 becomes 2 and 3 becomes
            // -2.
            m_tables = nortw::BuildSampleTables(adjust.nBrightness - 5, adjust.nContrast, nortw::kLocalLightThreshold);
            for (int v = 0; v < 256; ++v)
                m_grey[v] = static_cast<uint8_t>((m_tables.blue[v] * 299 + m_tables.green[v] * 587 + m_tables.red[v] * 114 + 500) / 1000);
        }
        return true;
    }

    int Width() const override { return m_nWidth; }
    int Height() const override { return m_nHeight; }
    int Depth() const override { return m_nDepth; }
    double XResolution() const override { return m_dResolution; }
    double YResolution() const override { return m_dResolution; }

    bool ReadRows(int nRows, uint8_t* pOut, size_t nStride, std::string* pError) override {
        // Asking for more rows than remain fails before anything is written or the position moves;
        // zero rows succeed and do nothing.
        if (nRows < 0 || nRows > m_nHeight - m_nNext || nStride < norvela::RowBytes(m_nWidth, m_nDepth)) {
            *pError = "read past the page";
            return false;
        }
        while (nRows > 0) {
            // A request for 150 rows is served as strips of 64, 64 and 22.
            const int n = nRows < kStripRows ? nRows : kStripRows;
            m_strip.resize(static_cast<size_t>(m_nDecodedStride) * n);
            const WICRect rc{0, m_nNext, m_nWidth, n};
            const HRESULT hr = m_converter->CopyPixels(&rc, m_nDecodedStride, static_cast<UINT>(m_strip.size()), m_strip.data());
            // Strips finished before the failure stay in pOut and stay counted in m_nNext; the
            // failed one is not counted.
            if (FAILED(hr)) {
                *pError = Hr("the scanner's page broke off while decoding", hr);
                return false;
            }
            // Source and target have different strides; bytes of the caller's stride beyond the
            // row's pixels are left untouched.
            for (int i = 0; i < n; ++i) Convert(m_strip.data() + static_cast<size_t>(m_nDecodedStride) * i, pOut + nStride * i);
            pOut += nStride * n;
            m_nNext += n;
            nRows -= n;
        }
        return true;
    }

private:
    static bool Fail(std::string* pError, const std::string& s) {
        *pError = s;
        return false;
    }

    void Convert(const uint8_t* in, uint8_t* out) const {
        if (m_nDepth == 24) {
            // Steps 3 or 4 bytes through the input, which skips the alpha byte of BGRA, and swaps
            // BGR to the RGB order of the output.
            for (int x = 0; x < m_nWidth; ++x, in += m_nInBytes, out += 3) {
                uint8_t b = in[0], g = in[1], r = in[2];
                if (m_bAdjust) {
                    b = m_tables.blue[b];
                    g = m_tables.green[g];
                    r = m_tables.red[r];
                }
                out[0] = r;
                out[1] = g;
                out[2] = b;
            }
        } else if (m_nDepth == 8) {
            for (int x = 0; x < m_nWidth; ++x) out[x] = Grey(in, x);
        } else {
            // The loop only sets bits for white pixels, so the row has to start out black.
            memset(out, 0, norvela::RowBytes(m_nWidth, 1));
            for (int x = 0; x < m_nWidth; ++x) {
                const uint8_t v = Grey(in, x);
                // The leftmost pixel is the highest bit: x = 10 lands in byte 1 with mask 0x20.
                if (v >= 128) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));  // 1 white, 0 black
            }
        }
    }

    // Pixel x of a decoded row as grey, adjusted (BT.601 weights, rounded).
    uint8_t Grey(const uint8_t* in, int x) const {
        const uint8_t* p = in + static_cast<size_t>(x) * m_nInBytes;
        // The weights add up to 1000, so white stays exactly 255 and nothing overflows the byte.
        // Pure red gives (299 * 255 + 500) / 1000 = 76.
        const uint8_t v = m_nInBytes == 1 ? p[0] : static_cast<uint8_t>((114 * p[0] + 587 * p[1] + 299 * p[2] + 500) / 1000);
        return m_bAdjust ? m_grey[v] : v;
    }

    std::vector<uint8_t> m_document;
    int m_nInBytes = 3;  // bytes of a decoded pixel: 1 grey, 3 BGR, 4 BGRA
    bool m_bComInit = false;
    ComPtr<IWICImagingFactory> m_factory;
    ComPtr<IWICStream> m_stream;
    ComPtr<IWICBitmapDecoder> m_decoder;
    ComPtr<IWICBitmapFrameDecode> m_frame;
    ComPtr<IWICFormatConverter> m_converter;
    int m_nWidth = 0, m_nHeight = 0, m_nDepth = 24;
    double m_dResolution = 0;
    UINT m_nDecodedStride = 0;
    // First row not yet handed out, from 0 to m_nHeight.
    int m_nNext = 0;
    std::vector<uint8_t> m_strip;
    bool m_bAdjust = false;
    nortw::SampleTables m_tables{};
    uint8_t m_grey[256] = {};
};

}  // namespace

// Returns null with the reason in pError, which must point to a string, when the page cannot be
// opened. The resolution is the caller's figure; it is not read from the image.
std::unique_ptr<norvela::PageSource> OpenWicPage(std::vector<uint8_t> document, int nDepth, double dResolution,
                                                 const PixelAdjustment& adjust, std::string* pError) {
    auto page = std::make_unique<WicPage>();
    if (!page->Open(std::move(document), nDepth, dResolution, adjust, pError)) return nullptr;
    return page;
}

}  // namespace escl
