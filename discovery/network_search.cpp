/*
 * Runs one search through whichever browse is available, gathering answers in a local Browse that
 * becomes the device list only when the search was not cancelled.
 */
#include "network_search.h"

namespace discovery {

bool NetworkSearchEnabled() {
    char value[8] = {};
    const DWORD n = GetEnvironmentVariableA("NORVELA_DISCOVERY", value, sizeof value);
    // Unset gives length 0 and "00" gives 2, so both leave the search on.
    return !(n == 1 && value[0] == '0');
}

bool SearchNetwork(HANDLE hCancel, const SearchTimings& timings, const PinnedCheck& isPinned,
                   std::vector<FoundDevice>* pOut) {
    pOut->clear();
    if (!NetworkSearchEnabled()) return true;
    Browse browse;
    const bool bDone = SystemBrowseAvailable() ? SystemBrowse(hCancel, timings, &browse)
                                               : QueryMulticast(hCancel, timings, &browse);
    if (!bDone) return false;
    *pOut = browse.Devices(isPinned);
    return true;
}

}  // namespace discovery
