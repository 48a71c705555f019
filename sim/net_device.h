// Simulated network multifunction devices for the network dialog: the
// families and abilities a data source meets on a network, as ready-made
// device and core configurations.
#pragma once

#include <string>

#include "sim/scan_core.h"

namespace sim {

constexpr int kFamilyPrism = 1;

// A PRISM-family device: one orientation, no user name, no colour.
DeviceConfig PrismNetworkDevice(const std::string& strName = "Vela MF 4100 PRISM",
                                const std::string& strAddress = "192.168.10.44");
// A small black-and-white device without both-sides scanning and with
// lower limits; its paper list does not answer.
DeviceConfig MonoNetworkDevice(const std::string& strName = "Vela MF 2100",
                               const std::string& strAddress = "192.168.10.45");

// The network of the demo and of the tests that want several devices: the
// typical device first, then the PRISM and the mono device, and one
// ("Vela MF 9900 (Keller)") that is listed but cannot be opened. Opening
// takes dwOpenDelayMs.
CoreConfig NetworkCore(DWORD dwOpenDelayMs = 0);
constexpr char kUnreachableDevice[] = "Vela MF 9900 (Keller)";

}  // namespace sim
