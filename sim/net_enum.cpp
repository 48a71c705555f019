/*
 * Plays the part of the network behind a scanner search: the core calls Search, which waits and
 * then hands out the entries set beforehand, and later Released with the same list address. The
 * outcome is fixed when a search begins, the entries are read when it ends. Settings, figures and
 * the table of lists share one critical section; the wait lies outside it, so other threads can
 * change settings, begin searches or end a hang meanwhile.
 */
#include "sim/net_enum.h"

#include <string.h>

#include "sim/scan_core.h"

namespace sim {
namespace {

class Lock {
public:
    explicit Lock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~Lock() { LeaveCriticalSection(&m_cs); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

// Cuts a text to 100 characters and a NUL, so a longer name still leaves a terminated field.
void Put(char (&field)[101], const std::string& s) { lstrcpynA(field, s.c_str(), sizeof field); }

}  // namespace

NetworkSearch::NetworkSearch() : m_hEndHang(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&m_cs);
}

NetworkSearch::~NetworkSearch() {
    EndHang();
    CloseHandle(m_hEndHang);
    DeleteCriticalSection(&m_cs);
}

void NetworkSearch::SetEntries(std::vector<ScannerEntry> entries) {
    Lock lock(m_cs);
    m_entries = std::move(entries);
}

void NetworkSearch::SetDevices(const std::vector<DeviceConfig>& devices) {
    std::vector<ScannerEntry> entries;
    for (size_t i = 0; i < devices.size(); ++i) {
        ScannerEntry e;
        memset(&e, 0, sizeof e);
        e.dwReserved = static_cast<uint32_t>(i);
        Put(e.szName, devices[i].strName);
        Put(e.szText2, devices[i].strModel);
        Put(e.szAddress, devices[i].strAddress);
        entries.push_back(e);
    }
    SetEntries(std::move(entries));
}

void NetworkSearch::SetDelay(DWORD dwMs) {
    Lock lock(m_cs);
    m_dwDelayMs = dwMs;
}

void NetworkSearch::SetOutcome(SearchOutcome outcome) {
    Lock lock(m_cs);
    m_outcome = outcome;
    // The event stays set after EndHang, and one SetEvent lets go of all waiting searches. Without
    // this reset a new hang would end at once.
    if (outcome == SearchOutcome::Hangs) ResetEvent(m_hEndHang);
}

void NetworkSearch::SetHangLimit(DWORD dwMs) {
    Lock lock(m_cs);
    m_dwHangLimitMs = dwMs;
}

void NetworkSearch::EndHang() { SetEvent(m_hEndHang); }

bool NetworkSearch::Search(const NorList<ScannerEntry>* pList, std::vector<ScannerEntry>& entries) {
    DWORD dwWait;
    SearchOutcome outcome;
    {
        Lock lock(m_cs);
        ++m_nSearches;
        if (++m_nRunning > m_nMaxRunning) m_nMaxRunning = m_nRunning;
        outcome = m_outcome;
        dwWait = outcome == SearchOutcome::Hangs ? m_dwHangLimitMs : m_dwDelayMs;
    }
    if (dwWait) WaitForSingleObject(m_hEndHang, dwWait);
    Lock lock(m_cs);
    --m_nRunning;
    if (outcome == SearchOutcome::Found) entries = m_entries;
    // Filled, in the sense of the contract, whatever the outcome: every
    // EnumScanners is followed by one ReleaseScannerList.
    bool& bFilled = m_lists[pList];
    // operator[] above enters an unknown address as false, so the first fill is not a refill; a
    // second one without a release in between counts.
    if (bFilled) ++m_nRefilled;
    bFilled = true;
    return outcome != SearchOutcome::Fails;
}

void NetworkSearch::Released(const NorList<ScannerEntry>* pList) {
    Lock lock(m_cs);
    auto it = m_lists.find(pList);
    // Released lists keep their entry with false, so an address already released and one never
    // filled both end here.
    if (it == m_lists.end() || !it->second) {
        ++m_nReleasedTwice;
        return;
    }
    it->second = false;
    ++m_nReleases;
}

long NetworkSearch::Searches() const {
    Lock lock(m_cs);
    return m_nSearches;
}
long NetworkSearch::Running() const {
    Lock lock(m_cs);
    return m_nRunning;
}
long NetworkSearch::MaxRunning() const {
    Lock lock(m_cs);
    return m_nMaxRunning;
}
long NetworkSearch::Releases() const {
    Lock lock(m_cs);
    return m_nReleases;
}
long NetworkSearch::Unreleased() const {
    Lock lock(m_cs);
    long n = 0;
    for (const auto& list : m_lists)
        if (list.second) ++n;
    return n;
}
long NetworkSearch::ReleasedTwice() const {
    Lock lock(m_cs);
    return m_nReleasedTwice;
}
long NetworkSearch::RefilledUnreleased() const {
    Lock lock(m_cs);
    return m_nRefilled;
}

}  // namespace sim
