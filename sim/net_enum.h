// The network side of the simulated scan core's EnumScanners: a set of
// devices found after a delay, or a search that fails, finds nothing or
// hangs. All of it can be changed while searches run on other threads, and
// every list the search fills is followed until the module releases it.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "NorTwUI.h"

namespace sim {

struct DeviceConfig;

enum class SearchOutcome {
    Found,    // the devices set, true
    Nothing,  // no entry, true
    Fails,    // no entry, false
    Hangs,    // returns only when EndHang is called or the hang limit passes, then as Nothing
};

class NetworkSearch {
public:
    NetworkSearch();
    // Ends a hang first; the searches still inside must have returned before
    // the object goes.
    ~NetworkSearch();
    NetworkSearch(const NetworkSearch&) = delete;
    NetworkSearch& operator=(const NetworkSearch&) = delete;

    void SetEntries(std::vector<ScannerEntry> entries);
    // Entries made from devices: offset 4 the name, 105 the model, 206 the address.
    void SetDevices(const std::vector<DeviceConfig>& devices);
    void SetDelay(DWORD dwMs);
    void SetOutcome(SearchOutcome outcome);
    void SetHangLimit(DWORD dwMs);
    // Lets hanging and delayed searches return at once.
    void EndHang();

    // Called by the core on the caller's thread: waits, then hands out the
    // entries to append to pList; the result is EnumScanners' result.
    bool Search(const NorList<ScannerEntry>* pList, std::vector<ScannerEntry>& entries);
    // Called by the core's ReleaseScannerList.
    void Released(const NorList<ScannerEntry>* pList);

    // Figures: searches begun, searches inside the call now, the most at
    // once, releases of a list this search filled, lists filled and not
    // released yet, releases of a list already released (or never filled
    // by a network search), and lists filled again before their release.
    long Searches() const;
    long Running() const;
    long MaxRunning() const;
    long Releases() const;
    long Unreleased() const;
    long ReleasedTwice() const;
    long RefilledUnreleased() const;

private:
    mutable CRITICAL_SECTION m_cs;
    HANDLE m_hEndHang;  // manual reset
    std::vector<ScannerEntry> m_entries;
    DWORD m_dwDelayMs = 0;
    DWORD m_dwHangLimitMs = 10 * 60 * 1000;
    SearchOutcome m_outcome = SearchOutcome::Found;
    // Per list address: true while filled and not released.
    std::map<const void*, bool> m_lists;
    long m_nSearches = 0, m_nRunning = 0, m_nMaxRunning = 0, m_nReleases = 0;
    long m_nReleasedTwice = 0, m_nRefilled = 0;
};

}  // namespace sim
