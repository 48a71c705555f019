// One scanned image, rendered from the simulated page once and handed out by
// either transfer: as a packed DIB (native) or as top-down strips (memory).
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "capabilities.h"

namespace norvela {

class PageImage {
public:
    // False when the area is empty or the page cannot be drawn.
    bool Render(const Settings& s, std::string* pError);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Depth() const { return m_nDepth; }
    double Resolution() const { return m_dResolution; }
    uint32_t Stride() const { return m_nStride; }

    // Header, colour table and bottom-up rows, as CF_DIB has them.
    const std::vector<uint8_t>& Dib() const { return m_dib; }
    size_t BitsOffset() const { return m_nBitsOffset; }
    // Row y counted from the top, as a memory transfer sends it: red,
    // green, blue for colour.
    void TopDownRow(int y, uint8_t* pOut) const;

private:
    int m_nWidth = 0, m_nHeight = 0, m_nDepth = 0;
    double m_dResolution = 0;
    uint32_t m_nStride = 0;
    size_t m_nBitsOffset = 0;
    std::vector<uint8_t> m_dib;
};

// A global memory block owned until it is handed to the application.
class GlobalMemory {
public:
    explicit GlobalMemory(size_t n) : m_h(GlobalAlloc(GHND, n)) {}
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

}  // namespace norvela
