#include "escl_core.h"

#include <string.h>

#include "sim/host_heap.h"
#include "sim/lists.h"

namespace escl {
namespace {

void CopyText(char* pOut, size_t nSize, const std::string& s) {
    const size_t n = s.size() < nSize - 1 ? s.size() : nSize - 1;
    memcpy(pOut, s.data(), n);
    pOut[n] = 0;
}

// The entries' texts are the host's ANSI code page; names from the network
// are UTF-8. What the code page cannot show becomes '?'.
std::string AnsiFromUtf8(const std::string& s) {
    if (s.empty()) return s;
    const int nWide = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (nWide <= 0) return std::string();
    std::wstring w(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], nWide);
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), nWide, nullptr, 0, "?", nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.data(), nWide, &out[0], n, "?", nullptr);
    return out;
}

}  // namespace

bool EsclDevice::GetProfileNames(NorList<char*>* pNames) { return pNames && pNames->pHead; }

void EsclDevice::GetDeviceName(char* pszName, int nSize) {
    if (pszName && nSize > 0) CopyText(pszName, static_cast<size_t>(nSize), m_strName);
}

bool EsclDevice::GetPaperSizes(NorList<int32_t>* pCodes, int n) {
    if (!pCodes || !pCodes->pHead) return false;
    for (uint16_t c : m_lists.paperCodes) sim::ListPush(*pCodes, static_cast<int32_t>(c));
    return !m_lists.paperCodes.empty();
}

void EsclDevice::GetMaxResolution(int nDepthIndex, int* pDpi) {
    if (pDpi && nDepthIndex >= 0 && nDepthIndex < 3) *pDpi = m_lists.nMaxDpi[nDepthIndex];
}

void EsclDevice::ReleaseProfileNames(NorList<char*>* pNames) {
    if (pNames && pNames->pHead) sim::ListClear(*pNames, [](char* p) { sim::HostHeap::Instance().Free(p); });
}

void EsclDevice::ReleasePaperSizes(NorList<int32_t>* pCodes) {
    if (pCodes && pCodes->pHead) sim::ListClear(*pCodes);
}

bool EsclCore::EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) {
    if (!pList || !pList->pHead) return false;
    // The device search waits on its worker for a fresh search (bounded in
    // time); the local list takes what the last one found and never waits.
    std::vector<discovery::FoundDevice> found;
    if (m_pDirectory) {
        if (nNetwork)
            m_pDirectory->Search(&found);
        else
            found = m_pDirectory->Cached();
    }
    std::vector<discovery::ConfiguredEntry> configured;
    {
        nortw::win::ScopedLock lock(m_csRows);
        for (const ConfiguredDevice& d : m_devices)
            // The opened device under the name it reports, which the dialog
            // selects it by.
            configured.push_back({d.strUrl == m_strUrl ? m_pDevice->Name() : d.strName, d.strUrl});
    }
    std::vector<discovery::DeviceRow> rows = discovery::MergeDevices(configured, found);
    uint32_t nIndex = 0;
    for (discovery::DeviceRow& r : rows) {
        ScannerEntry e{};
        r.strName = AnsiFromUtf8(r.strName);
        // A URL the entry cannot hold whole would name another device.
        if (r.strUrl.size() >= sizeof e.szAddress || r.strName.empty()) continue;
        e.dwReserved = nIndex++;
        CopyText(e.szName, sizeof e.szName, r.strName);
        CopyText(e.szText2, sizeof e.szText2, r.strModel.empty() ? std::string("eSCL") : AnsiFromUtf8(r.strModel));
        CopyText(e.szAddress, sizeof e.szAddress, r.strUrl);
        sim::ListPush(*pList, e);
    }
    nortw::win::ScopedLock lock(m_csRows);
    m_rows = std::move(rows);
    return true;
}

bool EsclCore::OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) {
    if (!ppDevice) return false;
    if (!pszName || m_pDevice->Name() == pszName || m_strUrl == pszName) {
        *ppDevice = m_pDevice;
        return true;
    }
    // A listed device by its name or URL, else an address typed in the search.
    ConfiguredDevice other;
    {
        nortw::win::ScopedLock lock(m_csRows);
        const std::string url = discovery::UrlForTypedAddress(pszName, m_rows);
        if (url.empty()) return false;
        other = {url == pszName ? std::string(pszName) : url, url};
        for (const discovery::DeviceRow& r : m_rows)
            if (r.strName == pszName || discovery::SameDeviceUrl(r.strUrl, url)) other = {r.strName, r.strUrl};
        for (const ConfiguredDevice& d : m_devices)
            if (d.strName == pszName) other = d;
    }
    EsclDevice* pOpened = m_openOther ? m_openOther(other) : nullptr;
    if (!pOpened) return false;
    nortw::win::ScopedLock lock(m_csRows);
    // The device left keeps the name it reported, when its own was its URL.
    for (ConfiguredDevice& d : m_devices)
        if (d.strUrl == m_strUrl && d.strName == d.strUrl) d.strName = m_pDevice->Name();
    m_pDevice = pOpened;
    m_strUrl = other.strUrl;
    bool bKnown = false;
    for (const ConfiguredDevice& d : m_devices) bKnown = bKnown || discovery::SameDeviceUrl(d.strUrl, other.strUrl);
    if (!bKnown) m_devices.push_back(other);  // listed from now on, under the name it reports
    *ppDevice = m_pDevice;
    return true;
}

void EsclCore::ReleaseScannerList(NorList<ScannerEntry>* pList) {
    if (pList && pList->pHead) sim::ListClear(*pList);
}

}  // namespace escl
