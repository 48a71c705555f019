// EnumScanners as a host often writes it: the entries go into a list of its
// own, which is then move-assigned into the out-parameter
// (*pList = std::move(local)). The move swaps the sentinels: the list handed
// in comes back with the host's sentinel, and the host's local list leaves
// with the module's.
#pragma once

#include <vector>

#include "nortw_record.h"

namespace sim {

// Fills out by such a swap. The module's sentinel, left in the local list,
// is not freed: a host whose allocator is the module's would free it there,
// this one's heap is another.
void FillBySwappingSentinels(NorList<ScannerEntry>& out, const std::vector<ScannerEntry>& entries);

}  // namespace sim
