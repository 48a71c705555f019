/*
 * Reads the command line from left to right into an Options record and stops at the first argument
 * it cannot use. Options not given keep their defaults, a repeated one takes its last value, and
 * fields set before an error stay set. Numbers pass through one shared range check.
 */
#include "options.h"

#include <errno.h>
#include <stdlib.h>

namespace demo {

const char* UsageText() {
    // The same text tools/demo.sh prints before anything is built.
    return
#include "usage_text.h"
        ;
}

namespace {

bool ParseNumber(const char* pszName, const char* pszText, long nMin, long nMax, long* pValue, std::string* pError) {
    char* end = nullptr;
    // strtol never clears errno, so a stale ERANGE would refuse a good number.
    errno = 0;
    const long n = strtol(pszText, &end, 10);
    // For "12x" end stops at the x, so the text is refused. Empty text leaves end on the
    // terminator too, hence its own test.
    if (*pszText == '\0' || *end != '\0' || errno == ERANGE || n < nMin || n > nMax) {
        *pError = std::string(pszName) + " takes a number from " + std::to_string(nMin) + " to " +
                  std::to_string(nMax) + ", not \"" + pszText + "\"";
        return false;
    }
    *pValue = n;
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* o, std::string* pError) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                *pError = std::string(name) + " needs a value";
                return nullptr;
            }
            // Advancing i keeps the loop from reading the value as an option.
            return argv[++i];
        };
        long n = 0;
        if (a == "--help" || a == "-h" || a == "/?") o->bHelp = true;
        else if (a == "--network") o->bNetwork = true;
        else if (a == "--tour") o->bTour = true;
        else if (a == "--modal") o->bModal = true;
        else if (a == "--no-shots") o->bShots = false;
        else if (a == "--no-default-device") o->bNoDefaultDevice = true;
        else if (a == "--open-fails") o->bOpenFails = true;
        else if (a == "--enum-fails") o->bEnumFails = true;
        else if (a == "--out") {
            const char* v = value("--out");
            if (!v) return false;
            if (!*v) {
                *pError = "--out needs a folder name";
                return false;
            }
            o->strOutDir = v;
        } else if (a == "--step-ms") {
            const char* v = value("--step-ms");
            if (!v || !ParseNumber("--step-ms", v, kMinStepMs, kMaxStepMs, &n, pError)) return false;
            o->dwStepMs = static_cast<DWORD>(n);
        } else if (a == "--scanners") {
            const char* v = value("--scanners");
            if (!v || !ParseNumber("--scanners", v, kMinScanners, kMaxScanners, &n, pError)) return false;
            o->nScanners = static_cast<int>(n);
        } else {
            *pError = "unknown option " + a;
            return false;
        }
    }
    // back() needs a non-empty string, which the default "." and the refusal of an empty --out
    // ensure. File names are appended directly, so "." becomes ".\" while "out/" stays.
    if (o->strOutDir.back() != '\\' && o->strOutDir.back() != '/') o->strOutDir += '\\';
    return true;
}

}  // namespace demo
