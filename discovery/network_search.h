// Finds eSCL scanners on the local network: through the system's DNS-SD
// browse where Windows has one, else with our own multicast DNS querier on
// Winsock. Blocks its caller for at most the search time, so it runs on a
// worker thread; an event ends it at once.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "browse.h"

namespace discovery {

struct SearchTimings {
    DWORD nTotalMs = 3000;    // the whole search
    DWORD nRequeryMs = 1000;  // the services asked for again
    DWORD nFollowUpMs = 200;  // what an answer left missing asked for after this
};

// Whether a secure device's certificate is pinned, by its base URL.
using PinnedCheck = std::function<bool(const std::string& strUrl)>;

// NORVELA_DISCOVERY=0 turns the search off: it then finds nothing at once
// and sends nothing (the test command runs so, outside the namespaces of
// the discovery's own tests; a network that must not see multicast too).
bool NetworkSearchEnabled();

// Devices found within the search time. False when hCancel (may be null)
// was set: the search ended early and pOut is empty. A network that cannot
// be used (no interface, no socket) finds nothing and returns true.
bool SearchNetwork(HANDLE hCancel, const SearchTimings& timings, const PinnedCheck& isPinned,
                   std::vector<FoundDevice>* pOut);

// The two ways, for tests and for the choice above.
bool QueryMulticast(HANDLE hCancel, const SearchTimings& timings, Browse* pBrowse);
// False when the system has no DNS-SD browse (before Windows 10, under Wine).
bool SystemBrowseAvailable();
bool SystemBrowse(HANDLE hCancel, const SearchTimings& timings, Browse* pBrowse);

}  // namespace discovery
