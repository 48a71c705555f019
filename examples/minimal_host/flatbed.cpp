/*
 * Presents a single built-in flatbed to the module and writes a computed picture in place of a
 * real scan. EnumScanners and OpenDevice share Flatbed::Name(), so the listed name is the one
 * accepted back. WriteScannedImage works apart from both, from the settings alone.
 */
#include "flatbed.h"

#include <stdio.h>

#include <vector>

#include "host_memory.h"

namespace example {

void Flatbed::GetDeviceName(char* pszName, int nSize) { lstrcpynA(pszName, Name(), nSize); }

bool Core::EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) {
    if (nNetwork) return true;  // no network devices
    ScannerEntry e{};
    lstrcpynA(e.szName, Flatbed::Name(), sizeof e.szName);
    lstrcpynA(e.szText2, "flatbed, 600 dpi", sizeof e.szText2);
    ListAppend(pList, e);
    return true;
}

bool Core::OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) {
    if (nNetwork || (pszName && lstrcmpA(pszName, Flatbed::Name()) != 0)) return false;
    *ppDevice = &m_flatbed;
    return true;
}

void Core::ReleaseScannerList(NorList<ScannerEntry>* pList) { ListClear(pList); }

bool WriteScannedImage(const ScanSettings& s, const std::string& strPath) {
    const int w = s.rcScanArea.right - s.rcScanArea.left, h = s.rcScanArea.bottom - s.rcScanArea.top;
    if (w <= 0 || h <= 0) return false;
    // BMP rows are padded to a multiple of four bytes: 637 pixels need 1911, so the stride is
    // 1912.
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    bi.biSizeImage = static_cast<DWORD>(stride) * h;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi;
    fh.bfSize = fh.bfOffBits + bi.biSizeImage;
    FILE* f = fopen(strPath.c_str(), "wb");
    if (!f) return false;
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&bi, sizeof bi, 1, f);
    std::vector<unsigned char> row(static_cast<size_t>(stride));
    // The gradient is scaled to the whole page, so a partial area keeps the colours of its
    // position: at 300 dpi, px 1275 of 2550 gives 127.
    const double pageW = 8.5 * s.nResolution, pageH = 11.7 * s.nResolution;
    for (int y = h - 1; y >= 0; --y) {  // bottom-up
        const int py = s.rcScanArea.top + y;
        for (int x = 0; x < w; ++x) {
            const int px = s.rcScanArea.left + x;
            const bool frame = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            row[x * 3 + 0] = frame ? 40 : static_cast<unsigned char>(255 * py / pageH);
            row[x * 3 + 1] = frame ? 40 : 180;
            row[x * 3 + 2] = frame ? 40 : static_cast<unsigned char>(255 * px / pageW);
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    // Buffered data may reach the disk only at closing, so a failure here counts as a failed
    // write.
    return fclose(f) == 0;
}

}  // namespace example
