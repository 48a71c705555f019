/*
 * Turns the command line into an Options record and supplies the help text. Arguments are read
 * from left to right, and the first bad one ends the reading with a reason in pError. Options seen
 * before it have already been stored, so the record is complete only when the result is true. The
 * output folder gets its closing separator once all arguments are read.
 */
#include "options.h"

#include <errno.h>
#include <stdlib.h>

namespace demo {

// The ranges and defaults are written out in this text, so a change to the constants or initial
// values in options.h has to be repeated here.
const char* UsageText() {
    return "usage: vela-demo [options]\n"
           "A stand-in TWAIN data source: loads NorTwUI.dll from its own folder and shows\n"
           "its scan dialog; Preview and Scan run a simulated job, Scan writes the image.\n"
           "\n"
           "  --out DIR            folder for scanned images (scan-NNNN.bmp and .txt);\n"
           "                       created when missing; default: the current folder\n"
           "  --tour               run the unattended tour: preview, colour, a selection,\n"
           "                       brightness and contrast, a scan, close; message boxes\n"
           "                       are answered and named; exit status 0 only when the\n"
           "                       tour scanned an image\n"
           "  --no-shots           in the tour, do not wait for a screenshot at each step\n"
           "                       (without it the tour leaves NAME.ready in the output\n"
           "                       folder and waits up to 20 s for NAME.done)\n"
           "  --network            the network scan dialog instead of the local one; Send\n"
           "                       runs the device's job and writes the page with the\n"
           "                       profile name in its settings line\n"
           "  --modal              a modal dialog: its loop runs inside ShowUI\n"
           "  --step-ms N          milliseconds between two status reports of a job\n"
           "                       (1 to 10000, default 120)\n"
           "  --scanners N         number of attached scanners the simulation offers\n"
           "                       (0 to 20, default 2)\n"
           "  --no-default-device  the scan core has no default device\n"
           "  --open-fails         opening any device fails\n"
           "  --enum-fails         listing the scanners fails\n"
           "  --help               this text\n"
           "\n"
           "Exit status: 0 when all went well, 1 when something failed (a scan that\n"
           "could not be written, a tour step that could not complete, no display),\n"
           "2 for a bad command line.\n";
}

namespace {

// Accepts a decimal number only if the whole text is used up and it lies within nMin and nMax,
// both included. On failure *pValue is left alone; "--step-ms 0" yields "--step-ms takes a number
// from 1 to 10000, not "0"".
bool ParseNumber(const char* pszName, const char* pszText, long nMin, long nMax, long* pValue, std::string* pError) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long n = strtol(pszText, &end, 10);
    // Empty text needs its own test: strtol returns 0 for it with end already at the terminator,
    // which would pass as a valid --scanners 0. The test on end rejects "12x".
    if (*pszText == '\0' || *end != '\0' || errno == ERANGE || n < nMin || n > nMax) {
        *pError = std::string(pszName) + " takes a number from " + std::to_string(nMin) + " to " +
                  std::to_string(nMax) + ", not \"" + pszText + "\"";
        return false;
    }
    *pValue = n;
    return true;
}

}  // namespace

// --help only sets a flag, so a bad argument after it still fails. A repeated option takes its
// last value.
bool ParseOptions(int argc, char** argv, Options* o, std::string* pError) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                *pError = std::string(name) + " needs a value";
                return nullptr;
            }
            // Moves the loop's own index past the value. With "--step-ms 50 --tour", i goes from 1
            // to 2 here and the loop continues at --tour.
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
            // An empty name must not reach the call to back() below, which needs at least one
            // character.
            if (!*v) {
                *pError = "--out needs a folder name";
                return false;
            }
            o->strOutDir = v;
        } else if (a == "--step-ms") {
            const char* v = value("--step-ms");
            if (!v || !ParseNumber("--step-ms", v, kMinStepMs, kMaxStepMs, &n, pError)) return false;
            // The range check has already kept n between 1 and 10000, so the conversion loses
            // nothing.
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
    // Adds a separator only where none is present: the default "." becomes ".\", while "D:/out/"
    // stays as it is.
    if (o->strOutDir.back() != '\\' && o->strOutDir.back() != '/') o->strOutDir += '\\';
    return true;
}

}  // namespace demo
