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
    // Finding devices on the network is the device search's; the local
    // list holds the configured devices.
    if (nNetwork) return true;
    for (size_t i = 0; i < m_devices.size(); ++i) {
        ScannerEntry e{};
        e.dwReserved = static_cast<uint32_t>(i);
        // The opened device under the name it reports, which the dialog
        // selects it by.
        CopyText(e.szName, sizeof e.szName, m_devices[i].strUrl == m_strUrl ? m_pDevice->Name() : m_devices[i].strName);
        CopyText(e.szText2, sizeof e.szText2, "eSCL");
        CopyText(e.szAddress, sizeof e.szAddress, m_devices[i].strUrl);
        sim::ListPush(*pList, e);
    }
    return true;
}

bool EsclCore::OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) {
    if (!ppDevice) return false;
    if (!pszName || m_pDevice->Name() == pszName || m_strUrl == pszName) {
        *ppDevice = m_pDevice;
        return true;
    }
    return false;
}

void EsclCore::ReleaseScannerList(NorList<ScannerEntry>* pList) {
    if (pList && pList->pHead) sim::ListClear(*pList);
}

}  // namespace escl
