/*
 * Decodes a PNG one row at a time from a buffer it does not copy, which must therefore stay in
 * place while rows are read. Open checks the parts in one pass and notes where the image data
 * lies. NextRow then takes a row through Fill, Unfilter and Expand: inflated, restored with the
 * help of the row before, and written as 8-bit grey or red, green and blue. Rows come in order,
 * and after a failed one nothing more is read until Open succeeds again.
 */
#include "png_rows.h"

#include <string.h>
#include <zlib.h>

namespace escl {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Far more chunks than any page has; a bound on the walk over them.
constexpr int kMaxChunks = 1 << 16;

uint32_t Be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool Is(const uint8_t* pType, const char* pszName) { return memcmp(pType, pszName, 4) == 0; }

bool Fail(std::string* pError, const char* pszWhy) {
    if (pError) *pError = pszWhy;
    return false;
}

// Samples a pixel of each colour type: grey, -, RGB, palette, grey and
// alpha, -, RGBA.
int ChannelsOf(int nColourType) {
    switch (nColourType) {
    case 0: case 3: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

bool DepthAllowed(int nColourType, int nBits) {
    switch (nColourType) {
    case 0: return nBits == 1 || nBits == 2 || nBits == 4 || nBits == 8 || nBits == 16;
    case 3: return nBits == 1 || nBits == 2 || nBits == 4 || nBits == 8;
    case 2: case 4: case 6: return nBits == 8 || nBits == 16;
    default: return false;
    }
}

uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    // Worked in int, as a + b - c may leave 0..255. With a = 100, b = 120, c = 110, p is 110, the
    // distances are 10, 10 and 0, and c wins; ties go to a, then b.
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

struct PngRows::Inflater {
    z_stream z{};
    bool bReady = false;
    ~Inflater() {
        // bReady is set after inflateInit has succeeded, so a stream that was never set up is not
        // ended.
        if (bReady) inflateEnd(&z);
    }
};

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::Open(const uint8_t* pData, size_t nSize, std::string* pError, bool* pOther) {
    bool other = false;
    if (!pOther) pOther = &other;
    *pOther = false;
    // *pOther true tells the caller that another decoder may manage the document; a damaged PNG
    // leaves it false.
    if (!pData || nSize < sizeof kSignature || memcmp(pData, kSignature, sizeof kSignature) != 0) {
        *pOther = true;
        return Fail(pError, "not a PNG document");
    }
    m_pData = pData;
    m_nSize = nSize;
    m_idat.clear();
    m_palette.clear();
    bool bHeader = false, bIdatSeen = false, bIdatOver = false;
    size_t pos = sizeof kSignature;
    for (int n = 0; pos < nSize; ++n) {
        if (n >= kMaxChunks) return Fail(pError, "the PNG has too many parts");
        // A part has 4 bytes each of length, type and checksum around its data. With those 12
        // known to be there, the subtraction below cannot wrap.
        if (nSize - pos < 12) return Fail(pError, "the PNG ends inside a part");
        const uint32_t len = Be32(pData + pos);
        if (len > 0x7fffffffu || len > nSize - pos - 12) return Fail(pError, "the PNG ends inside a part");
        const uint8_t* type = pData + pos + 4;
        const uint8_t* data = type + 4;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, type, len + 4));
        if (crc != Be32(data + len)) return Fail(pError, "the PNG is damaged (a checksum does not match)");
        if (!bHeader && !Is(type, "IHDR")) return Fail(pError, "the PNG does not begin with its header");
        if (Is(type, "IHDR")) {
            if (bHeader || len != 13) return Fail(pError, "the PNG's header is not valid");
            bHeader = true;
            m_nWidth = Be32(data);
            m_nHeight = Be32(data + 4);
            m_nBits = data[8];
            m_nColourType = data[9];
            if (m_nWidth == 0 || m_nHeight == 0 || m_nWidth > kMaxPagePixels || m_nHeight > kMaxPagePixels)
                return Fail(pError, "the page has no usable size");
            if (!DepthAllowed(m_nColourType, m_nBits) || data[10] != 0 || data[11] != 0 || data[12] > 1)
                return Fail(pError, "the PNG's header is not valid");
            if (data[12] == 1) {
                *pOther = true;  // interlaced: valid, but not read a row at a time
                return Fail(pError, "the PNG is interlaced");
            }
        } else if (Is(type, "PLTE")) {
            // One palette at most, ahead of the image data, in whole colours of 3 bytes, 256 at
            // the most.
            if (bIdatSeen || !m_palette.empty() || len == 0 || len % 3 != 0 || len > 3 * 256)
                return Fail(pError, "the PNG's palette is not valid");
            m_palette.assign(data, data + len);
        } else if (Is(type, "IDAT")) {
            if (bIdatOver) return Fail(pError, "the PNG's image data is split");
            bIdatSeen = true;
            if (len > 0) m_idat.emplace_back(static_cast<size_t>(data - pData), len);
        } else if (Is(type, "IEND")) {
            break;
        } else if (!(type[0] & 0x20)) {
            // Bit 0x20 is the case of the type's first letter: a small one, as in tEXt, marks a
            // part that may be skipped.
            return Fail(pError, "the PNG holds a part that cannot be read");  // unknown and critical
        }
        // Image data has to be in one run, so the first other part after it closes the run.
        if (bIdatSeen && !Is(type, "IDAT")) bIdatOver = true;
        pos = static_cast<size_t>(data - pData) + len + 4;
    }
    if (!bHeader) return Fail(pError, "the PNG has no header");
    if (!bIdatSeen) return Fail(pError, "the PNG has no image data");
    if (m_nColourType == 3 && m_palette.empty()) return Fail(pError, "the PNG's palette is missing");
    m_nChannels = ChannelsOf(m_nColourType);
    const size_t bitsPerPixel = static_cast<size_t>(m_nChannels) * m_nBits;
    // Rows are rounded up to whole bytes: 10 pixels of 1 bit take 2, 10 of 24 bits take 30. The
    // filters count in whole pixels but at least one byte.
    m_nRowBytes = (m_nWidth * bitsPerPixel + 7) / 8;
    m_nPixelBytes = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
    // One byte more than the pixels, for the filter number ahead of each row. The zeroed m_prev
    // stands for the row above the first, which the filters treat as 0.
    m_cur.assign(1 + m_nRowBytes, 0);
    m_prev.assign(1 + m_nRowBytes, 0);
    m_nIdat = 0;
    m_nNext = 0;
    m_bBroken = false;
    m_pInflate = std::make_unique<Inflater>();
    if (inflateInit(&m_pInflate->z) != Z_OK) {
        m_pInflate.reset();
        return Fail(pError, "no memory to read the page");
    }
    m_pInflate->bReady = true;
    return true;
}

bool PngRows::Fill(uint8_t* pRow, size_t nBytes, std::string* pError) {
    // Input left over stays in z for the next call, since the parts of the data need not end where
    // rows do. Running out of parts, or a stream that ends with room left in the row, is an error.
    z_stream& z = m_pInflate->z;
    z.next_out = pRow;
    z.avail_out = static_cast<uInt>(nBytes);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            if (m_nIdat >= m_idat.size()) return Fail(pError, "the page's data ends early");
            z.next_in = const_cast<Bytef*>(m_pData + m_idat[m_nIdat].first);
            z.avail_in = static_cast<uInt>(m_idat[m_nIdat].second);
            ++m_nIdat;
            continue;
        }
        const int r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            if (z.avail_out > 0) return Fail(pError, "the page's data ends early");
            break;
        }
        // With input and room left inflate always moves on or fails.
        if (r != Z_OK) return Fail(pError, "the page's data is damaged");
    }
    return true;
}

void PngRows::Unfilter(uint8_t nFilter) {
    uint8_t* r = m_cur.data() + 1;
    const uint8_t* p = m_prev.data() + 1;
    const size_t n = m_nRowBytes, bpp = m_nPixelBytes;
    switch (nFilter) {
    // Sums wrap at 256 as the format wants: 250 + 10 gives 4. Going left to right matters, as r[i
    // - bpp] must already be restored; the first pixel has no left neighbour and stays.
    case 1:
        for (size_t i = bpp; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + r[i - bpp]);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + p[i]);
        break;
    case 3:
        // The first pixel takes its left neighbour as 0. Further on the sum is an int: 200 and 101
        // average to 150.
        for (size_t i = 0; i < bpp && i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + (p[i] >> 1));
        for (size_t i = bpp; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + ((r[i - bpp] + p[i]) >> 1));
        break;
    case 4:
        // Paeth(0, b, 0) is b, so the first pixel needs just the byte above.
        for (size_t i = 0; i < bpp && i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + p[i]);
        for (size_t i = bpp; i < n; ++i) r[i] = static_cast<uint8_t>(r[i] + Paeth(r[i - bpp], p[i], p[i - bpp]));
        break;
    default:
        break;
    }
}

void PngRows::Expand(uint8_t* pOut) const {
    const uint8_t* r = m_cur.data() + 1;
    const uint32_t w = m_nWidth;
    const size_t step = m_nBits == 16 ? 2 : 1;  // the high byte comes first
    switch (m_nColourType) {
    case 2:
        if (step == 1) {
            memcpy(pOut, r, static_cast<size_t>(w) * 3);
            return;
        }
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) pOut[3 * x + c] = r[(3 * x + c) * step];
        return;
    case 6:
        // The fourth sample, alpha, is dropped without blending.
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) pOut[3 * x + c] = r[(4 * x + c) * step];
        return;
    case 4:
        for (uint32_t x = 0; x < w; ++x) pOut[x] = r[2 * x * step];
        return;
    case 0:
        if (m_nBits >= 8) {
            for (uint32_t x = 0; x < w; ++x) pOut[x] = r[x * step];
            return;
        }
        break;
    default:
        break;
    }
    // Fewer than 8 bits a pixel, the first in the high bits: grey scaled to
    // 0..255, or an index into the palette (black beyond its end).
    const int bits = m_nBits;
    const unsigned mask = (1u << bits) - 1;
    const size_t entries = m_palette.size() / 3;
    for (uint32_t x = 0; x < w; ++x) {
        const size_t bit = static_cast<size_t>(x) * bits;
        // With 2 bits, x = 5 starts at bit 10: byte 1, shifted by 8 - 2 - 2 = 4. Grey 2 of 3 then
        // becomes 2 * 255 / 3 = 170.
        const unsigned v = bits == 8 ? r[x] : (r[bit / 8] >> (8 - bits - bit % 8)) & mask;
        if (m_nColourType == 0) {
            pOut[x] = static_cast<uint8_t>(v * 255 / mask);
        } else if (v < entries) {
            memcpy(pOut + 3 * x, &m_palette[3 * v], 3);
        } else {
            memset(pOut + 3 * x, 0, 3);
        }
    }
}

bool PngRows::NextRow(uint8_t* pOut, std::string* pError) {
    if (!m_pInflate || m_bBroken) return Fail(pError, "the page cannot be read");
    if (m_nNext >= m_nHeight) return Fail(pError, "read past the page");
    if (!Fill(m_cur.data(), m_cur.size(), pError)) {
        m_bBroken = true;
        return false;
    }
    if (m_cur[0] > 4) {
        m_bBroken = true;
        return Fail(pError, "the page's data is damaged");
    }
    Unfilter(m_cur[0]);
    Expand(pOut);
    // The restored row becomes m_prev for the next one; the old buffer is overwritten in full by
    // Fill. The swap must come after Expand, which reads m_cur.
    m_cur.swap(m_prev);
    ++m_nNext;
    return true;
}

}  // namespace escl
