// The main of every Wine test program: gtest with a time limit per case.
#include <gtest/gtest.h>

#include "harness/case_timeout.h"

namespace {
// Long enough for the slowest ordinary case on a loaded two-core machine,
// short enough that a hang costs seconds; programs whose cases wait for
// real time set NORTW_CASE_TIMEOUT themselves.
constexpr unsigned kDefaultCaseSeconds = 30;
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    harness::InstallCaseTimeout(harness::CaseTimeoutSeconds(kDefaultCaseSeconds));
    return RUN_ALL_TESTS();
}
