// A PNG page read a row at a time: its compressed data is inflated only as
// far as the rows asked for, so a page of any size costs the document and
// two rows. Scanners send non-interlaced PNG; an interlaced one (or anything
// else this reader does not take) is refused at Open, and the caller decodes
// it another way.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

namespace escl {

// Pages wider or taller than this are refused (the decoders' common limit).
constexpr uint32_t kMaxPagePixels = 100000;

class PngRows {
public:
    PngRows();
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // True when data is a PNG this reader decodes. The document must stay
    // in place until the last row is read. False with a reason otherwise;
    // *pOther says whether another decoder may still take it (a valid PNG of
    // a kind not read here, or not a PNG at all) rather than a broken one.
    bool Open(const uint8_t* pData, size_t nSize, std::string* pError, bool* pOther = nullptr);

    int Width() const { return static_cast<int>(m_nWidth); }
    int Height() const { return static_cast<int>(m_nHeight); }
    // Samples a pixel of NextRow's output: 1 grey, or 3 red, green, blue.
    int Channels() const { return m_nColourType == 0 || m_nColourType == 4 ? 1 : 3; }

    // The next row from the top as 8-bit samples (Width() * Channels()
    // bytes): 16-bit samples give their high byte, fewer bits are scaled to
    // 0..255, a palette gives its colours and alpha is dropped. False with a
    // reason when the data is broken or ends early, or no row is left.
    bool NextRow(uint8_t* pOut, std::string* pError);

private:
    struct Inflater;
    bool Fill(uint8_t* pRow, size_t nBytes, std::string* pError);
    void Unfilter(uint8_t nFilter);
    void Expand(uint8_t* pOut) const;

    const uint8_t* m_pData = nullptr;
    size_t m_nSize = 0;
    uint32_t m_nWidth = 0, m_nHeight = 0, m_nNext = 0;
    int m_nBits = 0, m_nColourType = 0, m_nChannels = 0;
    size_t m_nRowBytes = 0;  // of an unfiltered row
    size_t m_nPixelBytes = 1;  // the filters' distance: bytes of a pixel, at least 1
    std::vector<uint8_t> m_palette;  // R, G, B each
    std::vector<std::pair<size_t, size_t>> m_idat;  // offset and length of each IDAT's data
    size_t m_nIdat = 0;  // the IDAT being inflated
    std::vector<uint8_t> m_cur, m_prev;  // filter byte and row
    std::unique_ptr<Inflater> m_pInflate;
    bool m_bBroken = false;
};

}  // namespace escl
