/*
 * Draws the scan area described by Settings into a bottom-up DIB held in memory, then serves
 * single rows from it. Render must succeed before TopDownRow is called, since that method relies
 * on the size, depth, stride and offset stored there.
 */
#include "page_image.h"

#include <string.h>

#include "demo/image_file.h"
#include "record_map.h"

namespace norvela {

bool PageImage::Render(const Settings& s, std::string* pError) {
    const NorRect a = AreaPixels(s);
    // Brightness -1000, 0 and 1000 become 1, 5 and 9; contrast 0 to 1000 becomes 0 to 5.
    demo::ScanRequest r{a.left, a.top, a.right, a.bottom, static_cast<int>(s.dResolution + 0.5), s.nBitDepth,
                        5 + s.nBrightness / 250, s.nContrast / 200};
    m_nWidth = a.right - a.left;
    m_nHeight = a.bottom - a.top;
    m_nDepth = s.nBitDepth == 1 ? 1 : s.nBitDepth == 8 ? 8 : 24;
    m_dResolution = s.dResolution;
    if (m_nWidth <= 0 || m_nHeight <= 0) {
        if (pError) *pError = "empty scan area";
        return false;
    }
    // DIB rows are padded to four bytes: 1275 pixels at 24 bits are 3825 bytes, stored as 3828.
    m_nStride = ((static_cast<uint32_t>(m_nWidth) * m_nDepth + 31) / 32) * 4;
    const uint32_t colours = m_nDepth == 24 ? 0 : (1u << m_nDepth);
    m_nBitsOffset = sizeof(BITMAPINFOHEADER) + colours * 4;
    m_dib.assign(m_nBitsOffset + static_cast<size_t>(m_nStride) * m_nHeight, 0);

    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = m_nWidth;
    bi.biHeight = m_nHeight;
    bi.biPlanes = 1;
    bi.biBitCount = static_cast<WORD>(m_nDepth);
    bi.biCompression = BI_RGB;
    bi.biSizeImage = m_nStride * static_cast<uint32_t>(m_nHeight);
    bi.biXPelsPerMeter = bi.biYPelsPerMeter = static_cast<LONG>(s.dResolution / 0.0254 + 0.5);
    bi.biClrUsed = colours;
    memcpy(m_dib.data(), &bi, sizeof bi);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t v = static_cast<uint8_t>(m_nDepth == 1 ? (i ? 255 : 0) : i);
        const uint8_t quad[4] = {v, v, v, 0};
        memcpy(m_dib.data() + sizeof bi + 4 * i, quad, 4);
    }
    uint8_t* bits = m_dib.data() + m_nBitsOffset;
    return demo::RenderScan(
        r,
        [&](int y, const uint8_t* row, uint32_t n) {
            // Row 0 from the top lands in the last stored row. The copy is capped at the stride,
            // and a shorter row leaves zeros behind it.
            memcpy(bits + static_cast<size_t>(m_nStride) * (m_nHeight - 1 - y), row, n < m_nStride ? n : m_nStride);
            return true;
        },
        pError);
}

// The caller keeps y within 0 to Height() - 1 and provides Stride() bytes, as the padding is
// copied too.
void PageImage::TopDownRow(int y, uint8_t* pOut) const {
    const uint8_t* src = m_dib.data() + m_nBitsOffset + static_cast<size_t>(m_nStride) * (m_nHeight - 1 - y);
    memcpy(pOut, src, m_nStride);
    if (m_nDepth == 24) {
        for (int x = 0; x < m_nWidth; ++x) {
            uint8_t t = pOut[3 * x];
            pOut[3 * x] = pOut[3 * x + 2];
            pOut[3 * x + 2] = t;
        }
    }
}

}  // namespace norvela
