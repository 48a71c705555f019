/*
 * Draws a synthetic page into a device-independent bitmap held in memory. The constructor asks
 * PageColor for the colour of each pixel and reduces it to 24, 8 or 1 bit; PixelAt goes the other
 * way, through the colour table where there is one. Header and table share one block, the rows
 * another, and m_image points into both.
 */
#include "sim/preview.h"

#include <string.h>

namespace sim {
namespace {

// The weights add up to 100, so white stays 255. The roof's 0xC03020 gives (5760 + 2832 + 352) /
// 100 = 89, which is black in a 1-bit picture.
BYTE Grey(DWORD rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<BYTE>((r * 30 + g * 59 + b * 11) / 100);
}

}  // namespace

DWORD PreviewPicture::PageColor(LONG x, LONG y, LONG w, LONG h) {
    const LONG margin = w / 12;
    // Also keeps the divisions below from a zero divisor: if h is not above 2 * margin, every y
    // lies in one of the margins.
    if (x < margin || x >= w - margin || y < margin || y >= h - margin) return 0xFFFFFF;
    const LONG fx = (x - margin) * 1000 / (w - 2 * margin);  // 0..999 across the text area
    const LONG fy = (y - margin) * 1000 / (h - 2 * margin);
    // Heading.
    if (fy < 40) return fx < 600 ? 0x202020 : 0xFFFFFF;
    // A photo in the upper right: sky over a green field with a red roof.
    if (fx >= 550 && fy >= 90 && fy < 420) {
        if (fy < 250) return fx > 800 && fy < 150 ? 0xFFE070 : 0x5090E0;
        if (fx > 620 && fx < 780 && fy < 300) return 0xC03020;
        return 0x40A040;
    }
    // A grey wedge along the bottom.
    if (fy >= 900) return 0x010101 * static_cast<DWORD>(fx * 255 / 999);
    // Text lines: dark bars of varying length on every other band.
    const LONG band = fy / 18;
    if (band % 2 == 1) {
        // Band 3 ends at 1000 - 111 = 889. The shortest possible end is 741, so bars left of the
        // photo run up to its edge at 550.
        const LONG lineEnd = (fx >= 550 && fy < 420) ? 0 : 1000 - (band * 37) % 260;
        if (fx < lineEnd) return 0x303030;
    }
    return 0xFFFFFF;
}

PreviewPicture::PreviewPicture(LONG nWidth, LONG nHeight, WORD nBitsPerPixel) {
    if (nWidth < 1) nWidth = 1;
    if (nHeight < 1) nHeight = 1;
    if (nBitsPerPixel != 1 && nBitsPerPixel != 8) nBitsPerPixel = 24;
    const size_t nColors = nBitsPerPixel == 24 ? 0 : (1u << nBitsPerPixel);
    m_info.assign(sizeof(BITMAPINFOHEADER) + nColors * sizeof(RGBQUAD), 0);
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(m_info.data());
    bih->biSize = sizeof(BITMAPINFOHEADER);
    bih->biWidth = nWidth;
    bih->biHeight = nHeight;
    bih->biPlanes = 1;
    bih->biBitCount = nBitsPerPixel;
    bih->biCompression = BI_RGB;
    bih->biXPelsPerMeter = bih->biYPelsPerMeter = 2953;  // 75 dpi
    bih->biClrUsed = static_cast<DWORD>(nColors);
    auto* table = reinterpret_cast<RGBQUAD*>(m_info.data() + bih->biSize);
    for (size_t i = 0; i < nColors; ++i) {
        const BYTE v = static_cast<BYTE>(nColors == 2 ? (i ? 255 : 0) : i);
        table[i] = RGBQUAD{v, v, v, 0};
    }

    // Rounds up to whole 32-bit units: 637 pixels of 24 bits are 15288 bits, 478 units, 1912 bytes
    // with one byte of padding.
    m_nStride = ((static_cast<size_t>(nWidth) * nBitsPerPixel + 31) / 32) * 4;
    bih->biSizeImage = static_cast<DWORD>(m_nStride * nHeight);
    m_bits.assign(m_nStride * nHeight, 0);
    for (LONG y = 0; y < nHeight; ++y) {
        BYTE* row = m_bits.data() + m_nStride * (nHeight - 1 - y);  // bottom-up
        for (LONG x = 0; x < nWidth; ++x) {
            const DWORD rgb = PageColor(x, y, nWidth, nHeight);
            if (nBitsPerPixel == 24) {
                row[x * 3 + 0] = rgb & 0xFF;
                row[x * 3 + 1] = (rgb >> 8) & 0xFF;
                row[x * 3 + 2] = (rgb >> 16) & 0xFF;
            } else if (nBitsPerPixel == 8) {
                row[x] = Grey(rgb);
            } else if (Grey(rgb) >= 128) {
                // The bits start at 0, so only light pixels are written; the leftmost pixel of a
                // byte is its highest bit.
                row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }

    m_image.dwReserved[0] = 0x50524556;  // "VERP"
    m_image.dwReserved[1] = 1;
    // These pointers lead into m_info and m_bits, so neither vector may be resized from here on.
    m_image.pHeader = bih;
    m_image.nWidth = nWidth;
    m_image.nHeight = nHeight;
    m_image.nBitsPerPixel = nBitsPerPixel;
    m_image.pBits = m_bits.data();
}

DWORD PreviewPicture::PixelAt(LONG x, LONG y) const {
    const BITMAPINFOHEADER& h = Header();
    const BYTE* row = m_bits.data() + m_nStride * (h.biHeight - 1 - y);
    const auto* table = reinterpret_cast<const RGBQUAD*>(m_info.data() + h.biSize);
    RGBQUAD q;
    switch (h.biBitCount) {
        case 24:
            return (DWORD(row[x * 3 + 2]) << 16) | (DWORD(row[x * 3 + 1]) << 8) | row[x * 3];
        case 8:
            q = table[row[x]];
            break;
        default:
            q = table[(row[x / 8] >> (7 - x % 8)) & 1];
            break;
    }
    return (DWORD(q.rgbRed) << 16) | (DWORD(q.rgbGreen) << 8) | q.rgbBlue;
}

}  // namespace sim
