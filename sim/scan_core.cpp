/*
 * Simulates the host's scan core and its devices: it lists scanners, opens them and answers
 * questions about their abilities from a configuration. The named interface calls are logged with
 * Record and misuse with Violation, both under m_cs because calls may come from several threads.
 * Lists filled here hold nodes and strings of the host's heap and must come back through the
 * matching release method. m_nLiveEntries and m_nOpen count what is still out. The devices belong
 * to the core, keep a pointer to it, and are not destroyed by CloseDevice.
 */
#include "sim/scan_core.h"

#include <string.h>

#include "sim/host_heap.h"
#include "sim/lists.h"
#include "sim/net_enum.h"
#include "sim/swapping_enum.h"

namespace sim {
namespace {

void CopyText(char (&dst)[101], const std::string& src) { lstrcpynA(dst, src.c_str(), sizeof dst); }

ScannerEntry MakeEntry(uint32_t n, const DeviceConfig& c) {
    ScannerEntry e;
    memset(&e, 0, sizeof e);
    e.dwReserved = n;
    CopyText(e.szName, c.strName);
    CopyText(e.szText2, c.strModel);
    CopyText(e.szAddress, c.strAddress);
    return e;
}

}  // namespace

DeviceConfig TypicalLocalDevice(const std::string& strName) {
    DeviceConfig c;
    c.strName = strName;
    c.strModel = "Vela Series Flatbed";
    return c;
}

DeviceConfig TypicalNetworkDevice(const std::string& strName, const std::string& strAddress) {
    DeviceConfig c;
    c.strName = strName;
    c.strModel = "Vela Series MFP";
    c.strAddress = strAddress;
    c.profileNames = {"Scan_Buero", "Scan_Archiv"};
    // A network device names its sizes by catalogue index.
    c.paperCodes = {0, 2, 4, 5, 7, 1, 3, 18};
    c.nMaxResolution[0] = 600;
    c.nMaxResolution[1] = 600;
    c.nMaxResolution[2] = 300;
    return c;
}

CoreConfig TypicalCore() {
    CoreConfig c;
    c.localDevices = {TypicalLocalDevice("Vela 2400"), TypicalLocalDevice("Vela 1200 Photo")};
    c.localDevices[1].bTwoSided = false;
    c.networkDevices = {TypicalNetworkDevice()};
    c.nDefaultLocal = 0;
    c.nDefaultNetwork = 0;
    return c;
}

// ---- device ----

SimDevice::SimDevice(SimCore* pCore, DeviceConfig config, bool bNetwork)
    : m_pCore(pCore), m_config(std::move(config)), m_bNetwork(bNetwork) {}

// These slots have no simulated behaviour: a call leaves a violation but no entry in Calls().
void SimDevice::Reserved0() { m_pCore->Violation("device slot 0 called"); }
void SimDevice::Reserved1() { m_pCore->Violation("device slot 1 called"); }
void SimDevice::Reserved2() { m_pCore->Violation("device slot 2 called"); }
void SimDevice::Reserved4() { m_pCore->Violation("device slot 4 called"); }

bool SimDevice::IsReady() {
    m_pCore->Record("IsReady", "", 0, this);
    return m_config.bReady;
}

bool SimDevice::GetProfileNames(NorList<char*>* pNames) {
    m_pCore->Record("GetProfileNames", "", 0, this);
    // A list without a sentinel is the caller's mistake and recorded as such; bProfileNamesFail
    // below is a simulated refusal and is not.
    if (!pNames || !pNames->pHead) {
        m_pCore->Violation("GetProfileNames without a list");
        return false;
    }
    if (m_config.bProfileNamesFail) return false;
    // Each name is a separate copy on the host's heap. ReleaseProfileNames frees the copy together
    // with its node.
    for (const std::string& s : m_config.profileNames) ListPush(*pNames, HostStrDup(s.c_str()));
    return true;
}

void SimDevice::GetDeviceName(char* pszName, int nSize) {
    m_pCore->Record("GetDeviceName", "", nSize, this);
    if (!pszName || nSize <= 0) return;
    if (m_config.bNameUnterminated) {
        memset(pszName, 'N', static_cast<size_t>(nSize));
        return;
    }
    lstrcpynA(pszName, m_config.strName.c_str(), nSize);
}

bool SimDevice::GetPaperSizes(NorList<int32_t>* pCodes, int n) {
    m_pCore->Record("GetPaperSizes", "", n, this);
    if (!pCodes || !pCodes->pHead) {
        m_pCore->Violation("GetPaperSizes without a list");
        return false;
    }
    if (m_config.bPaperSizesFail) return false;
    for (int32_t code : m_config.paperCodes) ListPush(*pCodes, code);
    return true;
}

bool SimDevice::CanScanColor() {
    m_pCore->Record("CanScanColor", "", 0, this);
    return m_config.bColor;
}

void SimDevice::GetMaxResolution(int nDepthIndex, int* pDpi) {
    m_pCore->Record("GetMaxResolution", "", nDepthIndex, this);
    // An index outside 0 to 2 or a null pointer leaves *pDpi as it was, so the caller sees its own
    // earlier value.
    if (nDepthIndex < 0 || nDepthIndex > 2 || !pDpi) {
        m_pCore->Violation("GetMaxResolution with depth index " + std::to_string(nDepthIndex));
        return;
    }
    *pDpi = m_config.nMaxResolution[nDepthIndex];
}

bool SimDevice::CanScanTwoSided() {
    m_pCore->Record("CanScanTwoSided", "", 0, this);
    return m_config.bTwoSided;
}

int SimDevice::GetDeviceFamily() {
    m_pCore->Record("GetDeviceFamily", "", 0, this);
    return m_config.nFamily;
}

namespace {

// Frees the host's nodes of a list the module handed in; nodes that are not
// the host's are left alone and reported.
template <class T, class F>
void ReleaseHostNodes(SimCore* pCore, NorList<T>* pList, const char* pszWhat, F&& onValue) {
    // Walks the ring from the sentinel once round, hands each host value to onValue and frees its
    // node. A missing list is a violation.
    if (!pList || !pList->pHead) {
        pCore->Violation(std::string(pszWhat) + " without a list");
        return;
    }
    HostHeap& heap = HostHeap::Instance();
    // The sentinel belongs to the module. With bEnumSwapsList a host sentinel is accepted, because
    // the enumeration then exchanges sentinels.
    if (heap.Owns(pList->pHead) && !pCore->Config().bEnumSwapsList)
        pCore->Violation(std::string(pszWhat) + ": the sentinel is the host's");
    NorListNode<T>* p = pList->pHead->pNext;
    while (p != pList->pHead) {
        // Read before the node is freed; p must not be touched after that.
        NorListNode<T>* next = p->pNext;
        if (heap.Owns(p)) {
            onValue(p->value);
            heap.Free(p);
        } else {
            pCore->Violation(std::string(pszWhat) + ": a node the host did not allocate");
        }
        p = next;
    }
    // Leaves an empty ring, so a second release finds nothing to free. Nodes that are not the
    // host's are unlinked too.
    pList->pHead->pNext = pList->pHead;
    pList->pHead->pPrev = pList->pHead;
    pList->nSize = 0;
}

}  // namespace

void SimDevice::ReleaseProfileNames(NorList<char*>* pNames) {
    m_pCore->Record("ReleaseProfileNames", "", 0, this);
    ReleaseHostNodes(m_pCore, pNames, "ReleaseProfileNames", [](char* psz) { HostHeap::Instance().Free(psz); });
}

void SimDevice::ReleasePaperSizes(NorList<int32_t>* pCodes) {
    m_pCore->Record("ReleasePaperSizes", "", 0, this);
    ReleaseHostNodes(m_pCore, pCodes, "ReleasePaperSizes", [](int32_t) {});
}

// ---- core ----

SimCore::SimCore(CoreConfig config) : m_config(std::move(config)) {
    // Needed before Record or Violation can run. The devices take their own copies of the
    // configuration, so a change through SimDevice::Config() does not reach m_config.
    InitializeCriticalSection(&m_cs);
    for (const DeviceConfig& c : m_config.localDevices) m_local.push_back(std::make_unique<SimDevice>(this, c, false));
    for (const DeviceConfig& c : m_config.networkDevices)
        m_network.push_back(std::make_unique<SimDevice>(this, c, true));
}

SimCore::~SimCore() { DeleteCriticalSection(&m_cs); }

void SimCore::Reserved0() { Violation("scan core slot 0 called"); }

bool SimCore::EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) {
    Record("EnumScanners", "", nNetwork, nullptr);
    if (m_config.dwEnumDelayMs) Sleep(m_config.dwEnumDelayMs);
    if (!pList || !pList->pHead) {
        Violation("EnumScanners without a list");
        return false;
    }
    const bool bNetwork = nNetwork != 0;
    // An attached NetworkSearch answers network calls in place of the network settings below:
    // those failure flags, raw entries and the sentinel swap do not apply. Local calls pass it by.
    if (NetworkSearch* pSearch = m_pNetworkSearch; bNetwork && pSearch) {
        std::vector<ScannerEntry> found;
        const bool bResult = pSearch->Search(pList, found);
        for (const ScannerEntry& e : found) {
            ListPush(*pList, e);
            InterlockedIncrement(&m_nLiveEntries);
        }
        return bResult;
    }
    const bool bFails = bNetwork ? m_config.bEnumNetworkFails : m_config.bEnumLocalFails;
    // With bEnumFillsOnFailure a failing call goes on, fills the list and still returns false at
    // the end.
    if (bFails && !m_config.bEnumFillsOnFailure) return false;
    const std::vector<ScannerEntry>& raw = bNetwork ? m_config.rawNetworkEntries : m_config.rawLocalEntries;
    std::vector<ScannerEntry> entries = raw;
    // Raw entries replace the devices altogether. Otherwise the entries come from the devices'
    // present settings, so a renamed device shows its new name at the next call.
    if (raw.empty()) {
        const auto& devices = bNetwork ? m_network : m_local;
        for (size_t i = 0; i < devices.size(); ++i)
            entries.push_back(MakeEntry(static_cast<uint32_t>(i), devices[i]->Config()));
    }
    if (m_config.bEnumSwapsList)
        FillBySwappingSentinels(*pList, entries);
    else
        for (const ScannerEntry& e : entries) ListPush(*pList, e);
    // ReleaseScannerList takes the same number off again, by counting the host's nodes in the
    // list.
    InterlockedExchangeAdd(&m_nLiveEntries, static_cast<LONG>(entries.size()));
    return !bFails;
}

bool SimCore::OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) {
    Record("OpenDevice", pszName ? pszName : "<null>", nNetwork, nullptr);
    if (m_config.dwOpenDelayMs) Sleep(m_config.dwOpenDelayMs);
    if (!ppDevice) {
        Violation("OpenDevice without an out pointer");
        return false;
    }
    // The early returns with false leave *ppDevice untouched; bOpenGivesNull is the one case of
    // success without a device.
    if (m_config.bOpenFails) return false;
    if (m_config.bOpenGivesNull) {
        *ppDevice = nullptr;
        return true;
    }
    const bool bNetwork = nNetwork != 0;
    SimDevice* p = nullptr;
    if (!pszName) {
        const int nDefault = bNetwork ? m_config.nDefaultNetwork : m_config.nDefaultLocal;
        p = bNetwork ? NetworkDevice(nDefault) : LocalDevice(nDefault);
    } else {
        // Tested for a given name only, so a null name opens the default device even if that one
        // is listed here.
        for (const std::string& s : m_config.failingOpens)
            if (s == pszName) return false;
        p = FindDevice(pszName, bNetwork);
    }
    if (!p) return false;
    *ppDevice = p;
    InterlockedIncrement(&m_nOpen);
    return true;
}

void SimCore::CloseDevice(ScanDevice* pDevice) {
    Record("CloseDevice", "", 0, pDevice);
    if (!pDevice) return;
    // Compares addresses without following pDevice, so a stray pointer is reported and not used.
    if (!Knows(pDevice)) {
        Violation("CloseDevice with an unknown device");
        return;
    }
    InterlockedDecrement(&m_nOpen);
}

void SimCore::ReleaseScannerList(NorList<ScannerEntry>* pList) {
    Record("ReleaseScannerList", "", 0, nullptr);
    // Told of local lists as well, which then count as ReleasedTwice unless that address was
    // filled by a network search.
    if (NetworkSearch* pSearch = m_pNetworkSearch) pSearch->Released(pList);
    if (pList && pList->pHead) {
        // Counted before ReleaseHostNodes, which frees these nodes. Nodes that are not the host's
        // are left out here as they are there.
        LONG n = 0;
        for (auto* p = pList->pHead->pNext; p != pList->pHead; p = p->pNext)
            if (HostHeap::Instance().Owns(p)) ++n;
        InterlockedExchangeAdd(&m_nLiveEntries, -n);
    }
    ReleaseHostNodes(this, pList, "ReleaseScannerList", [](const ScannerEntry&) {});
}

SimDevice* SimCore::LocalDevice(size_t i) { return i < m_local.size() ? m_local[i].get() : nullptr; }
SimDevice* SimCore::NetworkDevice(size_t i) { return i < m_network.size() ? m_network[i].get() : nullptr; }

SimDevice* SimCore::FindDevice(const std::string& strNameOrAddress, bool bNetwork) {
    // The first match wins. An empty address is not compared, or an empty search string would find
    // a device without one.
    for (auto& d : bNetwork ? m_network : m_local) {
        const DeviceConfig& c = d->Config();
        if (c.strName == strNameOrAddress || (!c.strAddress.empty() && c.strAddress == strNameOrAddress))
            return d.get();
    }
    return nullptr;
}

bool SimCore::Knows(const ScanDevice* p) const {
    for (auto& d : m_local)
        if (d.get() == p) return true;
    for (auto& d : m_network)
        if (d.get() == p) return true;
    return false;
}

void SimCore::Record(const char* pszWhat, std::string strArg, int nArg, const void* pObject) {
    Call c{pszWhat, std::move(strArg), nArg, pObject, GetCurrentThreadId()};
    EnterCriticalSection(&m_cs);
    m_calls.push_back(std::move(c));
    LeaveCriticalSection(&m_cs);
}

void SimCore::Violation(std::string strText) {
    EnterCriticalSection(&m_cs);
    m_violations.push_back(std::move(strText));
    LeaveCriticalSection(&m_cs);
}

std::vector<Call> SimCore::Calls() const {
    // Hands out a copy, so the caller can go through it while other threads still record.
    EnterCriticalSection(&m_cs);
    std::vector<Call> v = m_calls;
    LeaveCriticalSection(&m_cs);
    return v;
}

size_t SimCore::CountCalls(const std::string& strWhat) const {
    size_t n = 0;
    for (const Call& c : Calls())
        if (c.strWhat == strWhat) ++n;
    return n;
}

// Empties the log only: violations and the counters of open devices and live entries stay.
void SimCore::ClearCalls() {
    EnterCriticalSection(&m_cs);
    m_calls.clear();
    LeaveCriticalSection(&m_cs);
}

std::vector<std::string> SimCore::ViolationTexts() const {
    EnterCriticalSection(&m_cs);
    std::vector<std::string> v = m_violations;
    LeaveCriticalSection(&m_cs);
    return v;
}

}  // namespace sim
