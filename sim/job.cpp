/*
 * Builds the ordered code and value pairs of a simulated job, opening with OPENSTATUS and ending
 * with CLOSESTATUS.
 */
#include "sim/job.h"

namespace sim {

std::vector<StatusStep> LocalScanSequence(int nPages, int nPercentSteps) {
    std::vector<StatusStep> v{{OPENSTATUS, 0}, {WAITING, 0}, {JOBSTART, 0}};
    if (nPercentSteps < 1) nPercentSteps = 1;
    for (int p = 0; p < nPages; ++p) {
        v.push_back({PAGESTART, 0});
        // Both ends are included, so 5 steps give six entries: 0, 20, 40, 60, 80 and 100.
        for (int i = 0; i <= nPercentSteps; ++i) v.push_back({DATAPERCENT, i * 100 / nPercentSteps});
        v.push_back({PAGEEND, 0});
    }
    v.push_back({JOBEND, 0});
    v.push_back({RECEIVED, 0});
    v.push_back({CLOSESTATUS, 0});
    return v;
}

std::vector<StatusStep> NetworkScanSequence(int nJobNumber) {
    return {{OPENSTATUS, 0}, {WAITING, nJobNumber}, {RECEIVING, 0}, {RECEIVED, 0}, {CLOSESTATUS, 0}};
}

}  // namespace sim
