#include "network/mfp_discovery.h"

#include "resources/resource.h"

// Placeholder until the search is built: no device is ever chosen.
CMfpDiscovery::CMfpDiscovery(HWND hParent) : Dialog(131, hParent) {}

CMfpDiscovery::~CMfpDiscovery() { Destroy(); }

INT_PTR CMfpDiscovery::DoModal(HWND hParent) {
    (void)hParent;
    return IDCANCEL;
}
