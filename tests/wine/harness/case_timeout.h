// A watchdog per test case: a case that runs longer than its limit (a modal
// loop nobody ends, a wait that never returns) ends the program at once
// with the case's name, instead of holding the run until CTest's limit for
// the whole program.
#pragma once

#include <gtest/gtest.h>

namespace harness {

// The limit in seconds: NORTW_CASE_TIMEOUT when set to a positive number,
// else nDefault.
unsigned CaseTimeoutSeconds(unsigned nDefault);

// Registers the watchdog with gtest's listeners; call once before
// RUN_ALL_TESTS.
void InstallCaseTimeout(unsigned nSeconds);

}  // namespace harness
