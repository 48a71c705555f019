// The scanner list a data source offers: the devices the user configured,
// then those found on the network that are not among them, each with a
// name no other row has (the dialogs open a device by its name).
#pragma once

#include <string>
#include <vector>

#include "browse.h"

namespace discovery {

struct ConfiguredEntry {
    std::string strName;
    std::string strUrl;
};

struct DeviceRow {
    std::string strName;
    std::string strModel;  // empty when no announcement named it
    std::string strUrl;
    bool bConfigured = false;
    bool bFound = false;
};

// Configured devices first, in their order, then the found ones in the
// order found. A found device at a configured URL (scheme and host without
// regard to case, a trailing '/' ignored) joins that row and gives it its
// model. A name already taken gets " (2)", " (3)", ... until it is unique
// (without regard to ASCII case).
std::vector<DeviceRow> MergeDevices(const std::vector<ConfiguredEntry>& configured,
                                    const std::vector<FoundDevice>& found);

bool SameDeviceUrl(const std::string& a, const std::string& b);

// What a text typed into the device search names: a URL as it is; a host
// or address (the search's field takes neither ':' nor '/') the listed
// device on that host, else its eSCL service on the standard port
// ("http://HOST/eSCL").
std::string UrlForTypedAddress(const std::string& strTyped, const std::vector<DeviceRow>& rows);

// One line of the device listing: name, model ("-" when unknown) and URL,
// separated by tabs.
std::string ListLine(const DeviceRow& row);

}  // namespace discovery
