// The demo host's command line.
#pragma once

#include <windows.h>

#include <string>

namespace demo {

struct Options {
    bool bHelp = false;
    bool bNetwork = false;
    bool bTour = false;
    bool bShots = true;          // the tour waits for a screenshot at each step
    bool bModal = false;
    std::string strOutDir = ".";
    DWORD dwStepMs = 120;        // time between two status reports
    bool bNoDefaultDevice = false;
    bool bOpenFails = false;
    bool bEnumFails = false;
    int nScanners = 2;
};

// The allowed ranges of the numeric options.
constexpr long kMinStepMs = 1, kMaxStepMs = 10000;
constexpr long kMinScanners = 0, kMaxScanners = 20;

// False with a one-line reason for an unknown option, a missing value or a
// number that is not one or is out of range.
bool ParseOptions(int argc, char** argv, Options* pOptions, std::string* pError);

// What --help prints: every option with what it does.
const char* UsageText();

}  // namespace demo
