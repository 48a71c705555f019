/*
 * Turns a page document into rows of the transfer's depth. OpenPage tries the row-by-row PNG
 * reader first and passes what that refuses as another kind to WIC. Both page classes share
 * ReadRows, which checks the request, cuts it into strips and keeps the position m_nNext; the
 * class's own Decode supplies a strip and sends it through RowConverter where the format differs.
 * Rows are read once, from the top down, and the document stays in memory as long as the page
 * object, because both decoders read from it on demand.
 */
#include "page_document.h"

#include <windows.h>
#include <wincodec.h>

#include <string.h>

#include "controls/sample_render.h"
#include "png_rows.h"

namespace escl {
namespace {

// Owns one COM reference and releases it at the end. Copying is forbidden, since two owners of one
// reference would release it twice.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T** put() {
        // Released first, because the callee overwrites the pointer and the old reference would be
        // lost.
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
    // Eight hex digits and the terminator take 9 of the 16 bytes; 0x80004005 ends up as "(error
    // 0x80004005)".
    wsprintfA(buf, "%08lX", static_cast<unsigned long>(hr));
    return std::string(pszWhat) + " (error 0x" + buf + ")";
}

// Rows are decoded this many at a time at most.
constexpr int kStripRows = 64;

// A decoded row (grey, or three colour samples in a pixel of nInBytes) into
// the transfer's format at its depth, adjusted when the device could not.
class RowConverter {
public:
    void Init(int nDepth, int nWidth, int nInBytes, bool bBgr, const PixelAdjustment& adjust) {
        m_nDepth = nDepth;
        m_nWidth = nWidth;
        m_nInBytes = nInBytes;
        m_nRed = bBgr ? 2 : 0;
        m_nBlue = bBgr ? 0 : 2;
        m_bAdjust = false;
        if (adjust.bApply && (adjust.nBrightness != 5 || adjust.nContrast != 0)) {
            // Neutral at the dialog's defaults: a scan at brightness 5 and
            // contrast 0 keeps the device's pixels.
            m_bAdjust = true;
            // The dialog's 1..9 becomes -4..4 around zero: 7 gives 2. The three colour tables are
            // then folded into one for grey, with weights that add up to 1000, so 255 stays the
            // highest result and the 500 rounds.
            m_tables = nortw::BuildSampleTables(adjust.nBrightness - 5, adjust.nContrast, nortw::kLocalLightThreshold);
            for (int v = 0; v < 256; ++v)
                m_grey[v] = static_cast<uint8_t>((m_tables.blue[v] * 299 + m_tables.green[v] * 587 + m_tables.red[v] * 114 + 500) / 1000);
        }
    }

    // Rows already as the transfer wants them: red, green, blue, unadjusted.
    bool Copies() const { return m_nDepth == 24 && m_nInBytes == 3 && m_nRed == 0 && !m_bAdjust; }

    void Convert(const uint8_t* in, uint8_t* out) const {
        if (Copies()) {
            memcpy(out, in, static_cast<size_t>(m_nWidth) * 3);
        } else if (m_nDepth == 24) {
            if (m_nInBytes == 1) {
                for (int x = 0; x < m_nWidth; ++x, out += 3) out[0] = out[1] = out[2] = Grey(in, x);
            } else if (m_bAdjust) {
                for (int x = 0; x < m_nWidth; ++x, in += m_nInBytes, out += 3) {
                    out[0] = m_tables.red[in[m_nRed]];
                    out[1] = m_tables.green[in[1]];
                    out[2] = m_tables.blue[in[m_nBlue]];
                }
            } else {
                for (int x = 0; x < m_nWidth; ++x, in += m_nInBytes, out += 3) {
                    out[0] = in[m_nRed];
                    out[1] = in[1];
                    out[2] = in[m_nBlue];
                }
            }
        } else if (m_nDepth == 8) {
            for (int x = 0; x < m_nWidth; ++x) out[x] = Grey(in, x);
        } else {
            // Cleared first, since the loop only sets white bits; black pixels and the unused bits
            // at the row's end stay 0.
            memset(out, 0, norvela::RowBytes(m_nWidth, 1));
            for (int x = 0; x < m_nWidth; ++x) {
                // The leftmost pixel is the highest bit: x = 10 goes to byte 1 with mask 0x80 >> 2
                // = 0x20.
                if (Grey(in, x) >= 128) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));  // 1 white, 0 black
            }
        }
    }

private:
    // Pixel x of a decoded row as grey, adjusted (BT.601 weights, rounded).
    uint8_t Grey(const uint8_t* in, int x) const {
        // Pure red, 255 in one sample, gives (299 * 255 + 500) / 1000 = 76. A fourth byte in the
        // pixel is skipped over and not used. The adjustment comes after the weighting, through
        // the table.
        const uint8_t* p = in + static_cast<size_t>(x) * m_nInBytes;
        const uint8_t v = m_nInBytes == 1
                              ? p[0]
                              : static_cast<uint8_t>((114 * p[m_nBlue] + 587 * p[1] + 299 * p[m_nRed] + 500) / 1000);
        return m_bAdjust ? m_grey[v] : v;
    }

    int m_nDepth = 24, m_nWidth = 0, m_nInBytes = 3, m_nRed = 0, m_nBlue = 2;
    bool m_bAdjust = false;
    nortw::SampleTables m_tables{};
    uint8_t m_grey[256] = {};
};

// What both decoders share: the page's geometry and the read checks.
class DecodedPage : public norvela::PageSource {
public:
    int Width() const override { return m_nWidth; }
    int Height() const override { return m_nHeight; }
    int Depth() const override { return m_nDepth; }
    double XResolution() const override { return m_dResolution; }
    double YResolution() const override { return m_dResolution; }

    bool ReadRows(int nRows, uint8_t* pOut, size_t nStride, std::string* pError) override {
        // Compared with the rows left, by subtraction, so a huge nRows cannot overflow a sum. Zero
        // rows are fine and return true with nothing written.
        if (nRows < 0 || nRows > m_nHeight - m_nNext || nStride < norvela::RowBytes(m_nWidth, m_nDepth)) {
            *pError = "read past the page";
            return false;
        }
        while (nRows > 0) {
            // 150 rows go as 64, 64 and 22. m_nNext moves after a strip has succeeded, and
            // WicPage's Decode relies on it for its rectangle; strips written before a failure
            // remain in the buffer.
            const int n = nRows < kStripRows ? nRows : kStripRows;
            if (!Decode(n, pOut, nStride, pError)) return false;
            pOut += nStride * n;
            m_nNext += n;
            nRows -= n;
        }
        return true;
    }

protected:
    // The next n rows (at most kStripRows) from row m_nNext on, converted.
    virtual bool Decode(int n, uint8_t* pOut, size_t nStride, std::string* pError) = 0;

    int m_nWidth = 0, m_nHeight = 0, m_nDepth = 24;
    double m_dResolution = 0;
    int m_nNext = 0;
    RowConverter m_convert;
};

class PngPage final : public DecodedPage {
public:
    bool Open(std::vector<uint8_t> document, int nDepth, double dResolution, const PixelAdjustment& adjust,
              std::string* pError, bool* pOther) {
        // Stored before m_rows opens it: PngRows keeps a pointer into these bytes and copies
        // nothing. After a refusal they are still here for TakeDocument.
        m_document = std::move(document);
        if (!m_rows.Open(m_document.data(), m_document.size(), pError, pOther)) return false;
        m_nWidth = m_rows.Width();
        m_nHeight = m_rows.Height();
        m_nDepth = nDepth;
        m_dResolution = dResolution;
        m_convert.Init(nDepth, m_nWidth, m_rows.Channels(), false, adjust);
        // In the transfer's own format the rows go straight into its buffer.
        m_bDirect = m_convert.Copies();
        // The scratch row is needed only when Convert has to run; it holds one row in the
        // document's channels, not the transfer's.
        if (!m_bDirect) m_row.resize(static_cast<size_t>(m_nWidth) * m_rows.Channels());
        return true;
    }

    // A document Open refused, for another decoder.
    std::vector<uint8_t> TakeDocument() { return std::move(m_document); }

private:
    bool Decode(int n, uint8_t* pOut, size_t nStride, std::string* pError) override {
        for (int i = 0; i < n; ++i, pOut += nStride) {
            uint8_t* row = m_bDirect ? pOut : m_row.data();
            if (!m_rows.NextRow(row, pError)) {
                *pError = "the scanner's page broke off while decoding: " + *pError;
                return false;
            }
            if (!m_bDirect) m_convert.Convert(row, pOut);
        }
        return true;
    }

    // Declared before m_rows, so it is destroyed after the reader that points into it.
    std::vector<uint8_t> m_document;
    PngRows m_rows;
    bool m_bDirect = false;
    std::vector<uint8_t> m_row;
};

// WIC decodes JPEG (and PNG of a kind not read a row at a time). Wine's
// decoders hold the whole frame; Windows' read further as rows are asked for.
class WicPage final : public DecodedPage {
public:
    ~WicPage() override {
        // COM objects have to be gone before CoUninitialize, and members would be destroyed only
        // after this body, so they are released by hand, the dependent ones first.
        m_converter.reset();
        m_frame.reset();
        m_decoder.reset();
        m_stream.reset();
        m_factory.reset();
        if (m_bComInit) CoUninitialize();
    }

    bool Open(std::vector<uint8_t> document, int nDepth, double dResolution, const PixelAdjustment& adjust,
              std::string* pError) {
        m_document = std::move(document);
        m_nDepth = nDepth;
        m_dResolution = dResolution;
        const HRESULT hrInit = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // S_FALSE means COM was already initialised on this thread, and it too must be balanced by
        // CoUninitialize. A failure, such as on a thread in the multithreaded mode, owes none, and
        // the work goes on.
        m_bComInit = hrInit == S_OK || hrInit == S_FALSE;
        HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(m_factory.put()));
        if (FAILED(hr)) return Fail(pError, Hr("the image decoder is not available", hr));
        // The stream reads from m_document without a copy, so the vector must not change or go
        // while the page lives.
        if (FAILED(hr = m_factory->CreateStream(m_stream.put())) ||
            FAILED(hr = m_stream->InitializeFromMemory(m_document.data(), static_cast<DWORD>(m_document.size()))))
            return Fail(pError, Hr("the page cannot be read", hr));
        if (FAILED(hr = m_factory->CreateDecoderFromStream(m_stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                           m_decoder.put())) ||
            FAILED(hr = m_decoder->GetFrame(0, m_frame.put())))
            return Fail(pError, Hr("the scanner's page is not an image that can be decoded", hr));
        UINT w = 0, h = 0;
        // Zero and oversized values are refused while still unsigned, before they are cast to int.
        if (FAILED(hr = m_frame->GetSize(&w, &h)) || w == 0 || h == 0 || w > kMaxPagePixels || h > kMaxPagePixels)
            return Fail(pError, "the scanner's page has no usable size");
        m_nWidth = static_cast<int>(w);
        m_nHeight = static_cast<int>(h);
        // Grey stays grey and 24-bit colour as it is; anything else (1-bit,
        // palettes, 48-bit) goes through 32-bit BGRA, the one target every
        // converter serves from every source.
        WICPixelFormatGUID native{};
        m_frame->GetPixelFormat(&native);
        // Grey is kept at one byte only when the transfer wants 8 or 1 bits; for 24 a grey page
        // goes through BGRA.
        const bool bGrey = m_nDepth != 24 && IsEqualGUID(native, GUID_WICPixelFormat8bppGray);
        const bool bBgr = IsEqualGUID(native, GUID_WICPixelFormat24bppBGR);
        const int inBytes = bGrey ? 1 : bBgr ? 3 : 4;
        if (FAILED(hr = m_factory->CreateFormatConverter(m_converter.put())) ||
            FAILED(hr = m_converter->Initialize(m_frame.get(),
                                                bGrey ? GUID_WICPixelFormat8bppGray
                                                      : bBgr ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGRA,
                                                WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
            return Fail(pError, Hr("the scanner's page cannot be converted", hr));
        m_nDecodedStride = static_cast<UINT>(inBytes) * w;
        // The formats chosen above put blue first, so red is read from index 2 and Copies is never
        // true here.
        m_convert.Init(nDepth, m_nWidth, inBytes, true, adjust);
        return true;
    }

private:
    static bool Fail(std::string* pError, const std::string& s) {
        *pError = s;
        return false;
    }

    bool Decode(int n, uint8_t* pOut, size_t nStride, std::string* pError) override {
        // Sized for this strip, so the last, shorter one passes a smaller buffer size to
        // CopyPixels as well.
        m_strip.resize(static_cast<size_t>(m_nDecodedStride) * n);
        const WICRect rc{0, m_nNext, m_nWidth, n};
        const HRESULT hr = m_converter->CopyPixels(&rc, m_nDecodedStride, static_cast<UINT>(m_strip.size()), m_strip.data());
        if (FAILED(hr)) {
            *pError = Hr("the scanner's page broke off while decoding", hr);
            return false;
        }
        for (int i = 0; i < n; ++i) m_convert.Convert(m_strip.data() + static_cast<size_t>(m_nDecodedStride) * i, pOut + nStride * i);
        return true;
    }

    std::vector<uint8_t> m_document;
    bool m_bComInit = false;
    ComPtr<IWICImagingFactory> m_factory;
    ComPtr<IWICStream> m_stream;
    ComPtr<IWICBitmapDecoder> m_decoder;
    ComPtr<IWICBitmapFrameDecode> m_frame;
    ComPtr<IWICFormatConverter> m_converter;
    UINT m_nDecodedStride = 0;
    std::vector<uint8_t> m_strip;
};

}  // namespace

std::unique_ptr<norvela::PageSource> OpenPage(std::vector<uint8_t> document, int nDepth, double dResolution,
                                              const PixelAdjustment& adjust, std::string* pError) {
    // A depth other than 1 or 8 becomes 24, so the converters see just these three.
    nDepth = nDepth == 1 ? 1 : nDepth == 8 ? 8 : 24;
    auto png = std::make_unique<PngPage>();
    bool bOther = false;
    std::string why;
    if (png->Open(std::move(document), nDepth, dResolution, adjust, &why, &bOther)) return png;
    // bOther separates a document of another kind, such as a JPEG, from a damaged PNG, which fails
    // here and is not tried again with WIC.
    if (!bOther) {
        *pError = "the scanner's page cannot be decoded: " + why;
        return nullptr;
    }
    auto wic = std::make_unique<WicPage>();
    // The bytes went into png when it was tried, so they are taken back from there and moved on,
    // not copied.
    if (!wic->Open(png->TakeDocument(), nDepth, dResolution, adjust, pError)) return nullptr;
    return wic;
}

}  // namespace escl
