/*
 * Builds the entries in a temporary list, then exchanges head and size together so each count
 * stays with its nodes.
 */
#include "sim/swapping_enum.h"

#include <utility>

#include "sim/lists.h"

namespace sim {

void FillBySwappingSentinels(NorList<ScannerEntry>& out, const std::vector<ScannerEntry>& entries) {
    NorList<ScannerEntry> local;
    ListInit(local);
    for (const ScannerEntry& e : entries) ListPush(local, e);
    std::swap(out.pHead, local.pHead);
    std::swap(out.nSize, local.nSize);
}

}  // namespace sim
