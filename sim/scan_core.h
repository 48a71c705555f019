// A simulated data source's scan core and devices, written the way a host
// writes them: the module calls them only through their virtual tables. What
// each device can do and which calls fail is configured per test; every call
// is recorded.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "NorTwUI.h"

namespace sim {

struct DeviceConfig {
    std::string strName;     // display name (GetDeviceName) and entry offset 4
    std::string strModel;    // entry offset 105
    std::string strAddress;  // entry offset 206; the device search opens it
    int nFamily = 0;         // GetDeviceFamily: 1 is PRISM
    bool bReady = true;      // IsReady
    bool bNameUnterminated = false;  // GetDeviceName fills the whole buffer, no terminator
    std::vector<std::string> profileNames;
    bool bProfileNamesFail = false;
    // Paper codes of a local scanner; catalogue indexes for a network device.
    std::vector<int32_t> paperCodes{1, 2, 3, 4, 5, 10, 13, 52, 53, 100, 101, 102, 105};
    bool bPaperSizesFail = false;
    bool bColor = true;
    bool bTwoSided = true;
    int nMaxResolution[3] = {1200, 1200, 600};  // 1-bit, 8-bit, 24-bit
};

// A local flatbed with feeder and one network multifunction device, as most
// tests want them.
DeviceConfig TypicalLocalDevice(const std::string& strName = "Vela 2400");
DeviceConfig TypicalNetworkDevice(const std::string& strName = "Vela MF 8200",
                                  const std::string& strAddress = "192.168.10.42");

class SimCore;
class NetworkSearch;

class SimDevice final : public ScanDevice {
public:
    SimDevice(SimCore* pCore, DeviceConfig config, bool bNetwork);

    void NORTW_THISCALL Reserved0() override;
    void NORTW_THISCALL Reserved1() override;
    void NORTW_THISCALL Reserved2() override;
    bool NORTW_THISCALL IsReady() override;
    void NORTW_THISCALL Reserved4() override;
    bool NORTW_THISCALL GetProfileNames(NorList<char*>* pNames) override;
    void NORTW_THISCALL GetDeviceName(char* pszName, int nSize) override;
    bool NORTW_THISCALL GetPaperSizes(NorList<int32_t>* pCodes, int n) override;
    bool NORTW_THISCALL CanScanColor() override;
    void NORTW_THISCALL GetMaxResolution(int nDepthIndex, int* pDpi) override;
    bool NORTW_THISCALL CanScanTwoSided() override;
    int NORTW_THISCALL GetDeviceFamily() override;
    void NORTW_THISCALL ReleaseProfileNames(NorList<char*>* pNames) override;
    void NORTW_THISCALL ReleasePaperSizes(NorList<int32_t>* pCodes) override;

    DeviceConfig& Config() { return m_config; }
    bool IsNetwork() const { return m_bNetwork; }

private:
    SimCore* m_pCore;
    DeviceConfig m_config;
    bool m_bNetwork;
};

struct CoreConfig {
    std::vector<DeviceConfig> localDevices;
    std::vector<DeviceConfig> networkDevices;
    int nDefaultLocal = 0;     // index into localDevices; -1: no default device
    int nDefaultNetwork = -1;  // index into networkDevices; -1: none
    bool bEnumLocalFails = false;
    bool bEnumNetworkFails = false;
    bool bEnumFillsOnFailure = false;  // a failing EnumScanners still hands out entries
    bool bEnumSwapsList = false;       // EnumScanners moves a list of its own in (swapping_enum.h)
    DWORD dwEnumDelayMs = 0;           // the device search runs on a worker thread
    std::vector<std::string> failingOpens;  // names and addresses whose OpenDevice fails
    bool bOpenFails = false;                // every OpenDevice fails
    bool bOpenGivesNull = false;            // OpenDevice succeeds with a null device
    DWORD dwOpenDelayMs = 0;                // a device on the network answers late
    // Entries handed out instead of those built from the devices (texts
    // that are not terminated, for example).
    std::vector<ScannerEntry> rawLocalEntries, rawNetworkEntries;
};

// Two local scanners (the first is the default) and one network device.
CoreConfig TypicalCore();

// One call into the core or a device, in the order they came.
struct Call {
    std::string strWhat;  // the operation's name, e.g. "OpenDevice"
    std::string strArg;   // its text argument, "<null>" for a null name
    int nArg = 0;         // its int argument
    const void* pObject = nullptr;  // the device (for device calls and CloseDevice)
    DWORD dwThread = 0;
};

class SimCore final : public ScanCore {
public:
    explicit SimCore(CoreConfig config = CoreConfig());
    ~SimCore();

    void NORTW_THISCALL Reserved0() override;
    bool NORTW_THISCALL EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) override;
    bool NORTW_THISCALL OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) override;
    void NORTW_THISCALL CloseDevice(ScanDevice* pDevice) override;
    void NORTW_THISCALL ReleaseScannerList(NorList<ScannerEntry>* pList) override;

    CoreConfig& Config() { return m_config; }
    // Network searches (EnumScanners with 1) go to pSearch instead of the
    // configured devices while it is set; null goes back to them.
    void SetNetworkSearch(NetworkSearch* pSearch) { m_pNetworkSearch = pSearch; }
    // The device objects, one per configured device, built by the
    // constructor and kept until the core is destroyed. Change what a device
    // can do through its Config(); the core's own lists of devices are fixed.
    SimDevice* LocalDevice(size_t i);
    SimDevice* NetworkDevice(size_t i);
    // By name or address; null when there is none.
    SimDevice* FindDevice(const std::string& strNameOrAddress, bool bNetwork);

    std::vector<Call> Calls() const;
    size_t CountCalls(const std::string& strWhat) const;
    void ClearCalls();
    // Devices opened and not closed again.
    int OpenCount() const { return m_nOpen; }
    // Entries handed out by EnumScanners and not yet released.
    long LiveEntries() const { return m_nLiveEntries; }
    // Calls that broke the contract: a release of a list the core never
    // filled, a device the core does not know, a slot the module must not call.
    size_t Violations() const { return m_violations.size(); }
    std::vector<std::string> ViolationTexts() const;

    void Record(const char* pszWhat, std::string strArg, int nArg, const void* pObject);
    void Violation(std::string strText);

private:
    bool Knows(const ScanDevice* p) const;

    CoreConfig m_config;
    std::vector<std::unique_ptr<SimDevice>> m_local, m_network;
    mutable CRITICAL_SECTION m_cs;
    std::vector<Call> m_calls;
    std::vector<std::string> m_violations;
    volatile LONG m_nOpen = 0;
    volatile LONG m_nLiveEntries = 0;
    NetworkSearch* volatile m_pNetworkSearch = nullptr;
};

}  // namespace sim
