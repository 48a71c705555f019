// vela-devices.exe: the scanners the source would offer, one a line, as
// `scanimage -L` lists SANE's: the configured devices, then those found on
// the network within the search time. Name, model ("-" when unknown) and
// base URL, separated by tabs.
#include <windows.h>

#include <stdio.h>

#include "device_config.h"
#include "device_rows.h"
#include "network_search.h"

int main() {
    std::vector<discovery::ConfiguredEntry> configured;
    for (const escl::ConfiguredDevice& d : escl::ConfiguredDevices()) configured.push_back({d.strName, d.strUrl});
    std::vector<discovery::FoundDevice> found;
    discovery::SearchNetwork(nullptr, discovery::SearchTimings(), nullptr, &found);
    const std::vector<discovery::DeviceRow> rows = discovery::MergeDevices(configured, found);
    for (const discovery::DeviceRow& r : rows) printf("%s\n", discovery::ListLine(r).c_str());
    if (rows.empty()) fprintf(stderr, "no scanner is configured and none was found on the network\n");
    return 0;
}
