// Preview pictures as the host delivers them after a preview scan: a
// BITMAPINFOHEADER followed by its colour table, and bottom-up rows padded
// to 4 bytes, of a synthetic page (margins, text lines, a photo, a grey
// wedge), so what the pane shows can be recognised on a screenshot.
#pragma once

#include <windows.h>

#include <vector>

#include "NorTwUI.h"

namespace sim {

class PreviewPicture {
public:
    // Defaults: the whole page at 75 dpi as the local dialog requests it.
    explicit PreviewPicture(LONG nWidth = 637, LONG nHeight = 877, WORD nBitsPerPixel = 24);
    PreviewPicture(const PreviewPicture&) = delete;
    PreviewPicture& operator=(const PreviewPicture&) = delete;

    PreviewImage* get() { return &m_image; }
    const BITMAPINFOHEADER& Header() const { return *m_image.pHeader; }
    size_t Stride() const { return m_nStride; }
    // The colour of pixel (x, y), y counted from the top, as 0x00RRGGBB.
    DWORD PixelAt(LONG x, LONG y) const;
    // What the page shows at (x, y) as 0x00RRGGBB before it is reduced to
    // the picture's depth.
    static DWORD PageColor(LONG x, LONG y, LONG nWidth, LONG nHeight);

private:
    std::vector<BYTE> m_info;  // header and colour table
    std::vector<BYTE> m_bits;
    size_t m_nStride;
    PreviewImage m_image;
};

}  // namespace sim
