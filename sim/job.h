// Status sequences of simulated jobs, as a host reports them through
// UpdateScanStatus.
#pragma once

#include <vector>

#include "nortw_record.h"

namespace sim {

struct StatusStep {
    int nStatus;
    int nValue;
};

// A local scan of nPages pages: open, waiting, job start, per page the page
// start, percentages in nPercentSteps steps and the page end, job end,
// received, close.
std::vector<StatusStep> LocalScanSequence(int nPages = 1, int nPercentSteps = 5);
// A network job: open, waiting with the job number, receiving, received,
// close.
std::vector<StatusStep> NetworkScanSequence(int nJobNumber = 17);

}  // namespace sim
