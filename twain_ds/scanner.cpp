#include "scanner.h"

#include <stdlib.h>
#include <string.h>

#include "escl/escl_scanner.h"
#include "sim_scanner.h"

namespace norvela {

std::unique_ptr<Scanner> OpenScanner(HWND hOwner, std::string* pError) {
    // The simulator only when asked for: a real install shows real devices.
    const char* sim = getenv("NORVELA_SIMULATOR");
    if (sim && strcmp(sim, "1") == 0) return std::make_unique<SimScanner>(hOwner);
    std::vector<escl::ConfiguredDevice> devices = escl::ConfiguredDevices();
    if (devices.empty()) {
        *pError = std::string("No scanner is configured. Add its eSCL address under HKEY_CURRENT_USER\\") +
                  escl::kDevicesKey + " (a string value: the name, and the address as its data).";
        return nullptr;
    }
    const escl::ConfiguredDevice first = devices.front();
    return escl::EsclScanner::Open(hOwner, first, std::move(devices), escl::Timings(), pError);
}

}  // namespace norvela
