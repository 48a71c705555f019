// The simulated data source, everything at once.
#pragma once

#include "sim/callbacks.h"
#include "sim/host_heap.h"
#include "sim/job.h"
#include "sim/lists.h"
#include "sim/net_device.h"
#include "sim/net_enum.h"
#include "sim/preview.h"
#include "sim/push_job.h"
#include "sim/record.h"
#include "sim/scan_core.h"
#include "sim/string_mgr.h"
