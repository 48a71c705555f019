/*
 * Ready-made network devices and a core that lists them, each built from the typical configuration
 * of scan_core.cpp with the differing fields overwritten afterwards.
 */
#include "sim/net_device.h"

namespace sim {

DeviceConfig PrismNetworkDevice(const std::string& strName, const std::string& strAddress) {
    DeviceConfig c = TypicalNetworkDevice(strName, strAddress);
    c.strModel = "Vela Series PRISM";
    c.nFamily = kFamilyPrism;
    c.bColor = false;
    c.profileNames = {"ANNA", "ANNA 01"};
    c.paperCodes = {4, 0, 2, 5};
    return c;
}

DeviceConfig MonoNetworkDevice(const std::string& strName, const std::string& strAddress) {
    DeviceConfig c = TypicalNetworkDevice(strName, strAddress);
    c.nFamily = 2;
    c.bColor = false;
    c.bTwoSided = false;
    c.bPaperSizesFail = true;
    c.nMaxResolution[0] = 300;
    c.nMaxResolution[1] = 300;
    c.nMaxResolution[2] = 150;
    return c;
}

CoreConfig NetworkCore(DWORD dwOpenDelayMs) {
    CoreConfig c = TypicalCore();
    c.networkDevices = {TypicalNetworkDevice(), PrismNetworkDevice(), MonoNetworkDevice(),
                        TypicalNetworkDevice(kUnreachableDevice, "192.168.10.99")};
    // OpenDevice compares the string it is given with this list before it looks for a device. Name
    // and address both stand here because FindDevice would accept either.
    c.failingOpens = {kUnreachableDevice, "192.168.10.99"};
    c.dwOpenDelayMs = dwOpenDelayMs;
    return c;
}

}  // namespace sim
