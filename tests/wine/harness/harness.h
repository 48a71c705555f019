// The Wine test harness, everything at once.
#pragma once

#include "harness/answerer.h"
#include "harness/counts.h"
#include "harness/fixture.h"
#include "harness/host_session.h"
#include "harness/isolation.h"
#include "harness/module.h"
