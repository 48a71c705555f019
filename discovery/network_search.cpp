#include "network_search.h"

namespace discovery {

bool SearchNetwork(HANDLE hCancel, const SearchTimings& timings, const PinnedCheck& isPinned,
                   std::vector<FoundDevice>* pOut) {
    pOut->clear();
    Browse browse;
    const bool bDone = SystemBrowseAvailable() ? SystemBrowse(hCancel, timings, &browse)
                                               : QueryMulticast(hCancel, timings, &browse);
    if (!bDone) return false;
    *pOut = browse.Devices(isPinned);
    return true;
}

}  // namespace discovery
