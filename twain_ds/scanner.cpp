#include "scanner.h"

#include <stdlib.h>
#include <string.h>

#include "escl/escl_scanner.h"
#include "sim_scanner.h"
#include "source_keys.h"

namespace norvela {

std::unique_ptr<Scanner> OpenScanner(HWND hOwner, std::string* pError) {
    // The simulator only when asked for: a real install shows real devices.
    const char* sim = getenv("NORVELA_SIMULATOR");
    if (sim && strcmp(sim, "1") == 0) return std::make_unique<SimScanner>(hOwner);
    std::vector<escl::ConfiguredDevice> devices = escl::ConfiguredDevices();
    // The network's scanners for the lists: found in the background while
    // the source opens, or, with none configured, waited for (a few
    // seconds) to open the first that answers.
    // A device announced both ways is reached by https once its certificate is pinned.
    auto isPinned = [](const std::string& strUrl) {
        escl::Url url;
        std::string why;
        return escl::ParseUrl(strUrl, &url, &why) && !escl::PinnedFingerprint(escl::HostHeader(url, true)).empty();
    };
    auto pDirectory = std::make_shared<discovery::DeviceDirectory>(discovery::SearchTimings(), isPinned);
    if (devices.empty()) {
        std::vector<discovery::FoundDevice> found;
        pDirectory->Search(&found);
        if (found.empty()) {
            *pError = std::string("No scanner was found on the network and none is configured. Add its eSCL "
                                  "address under HKEY_CURRENT_USER\\") +
                      kDevicesKey + " (a string value: the name, and the address as its data).";
            escl::ShowError(*pError);
            return nullptr;
        }
        devices.push_back({found.front().strName, found.front().strUrl});
    } else {
        pDirectory->StartBackground();
    }
    const escl::ConfiguredDevice first = devices.front();
    std::unique_ptr<Scanner> scanner = escl::EsclScanner::Open(hOwner, first, std::move(devices),
                                                               escl::ConfiguredTimings(), std::move(pDirectory), pError);
    // The application learns only that the source did not open: the user
    // is told why.
    if (!scanner) escl::ShowError(*pError);
    return scanner;
}

}  // namespace norvela
