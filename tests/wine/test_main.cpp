// The main of every Wine test program: gtest with a time limit per case.
#include <gtest/gtest.h>

#include "harness/case_timeout.h"

namespace {
// About twice the slowest ordinary case on a loaded machine (a case that
// repeats a dialog's whole life a hundred times), and short enough that a
// hang costs a minute, not a quarter of an hour; programs whose cases repeat
// whole jobs or wait for real time get more (CMakeLists.txt).
constexpr unsigned kDefaultCaseSeconds = 60;
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    harness::InstallCaseTimeout(harness::CaseTimeoutSeconds(kDefaultCaseSeconds));
    return RUN_ALL_TESTS();
}
