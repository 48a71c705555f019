// The scan core and device the dialog calls for an eSCL device: the device
// this source has opened, its name and what it can do. An eSCL device holds
// no scan profiles.
#pragma once

#include <string>
#include <vector>

#include "NorTwUI.h"
#include "caps_mapping.h"
#include "device_config.h"

namespace escl {

class EsclDevice final : public ScanDevice {
public:
    EsclDevice(std::string strName, const DeviceLists& lists) : m_strName(std::move(strName)), m_lists(lists) {}

    void NORTW_THISCALL Reserved0() override {}
    void NORTW_THISCALL Reserved1() override {}
    void NORTW_THISCALL Reserved2() override {}
    bool NORTW_THISCALL IsReady() override { return true; }
    void NORTW_THISCALL Reserved4() override {}
    bool NORTW_THISCALL GetProfileNames(NorList<char*>* pNames) override;
    void NORTW_THISCALL GetDeviceName(char* pszName, int nSize) override;
    bool NORTW_THISCALL GetPaperSizes(NorList<int32_t>* pCodes, int n) override;
    bool NORTW_THISCALL CanScanColor() override { return m_lists.nMaxDpi[2] > 0; }
    void NORTW_THISCALL GetMaxResolution(int nDepthIndex, int* pDpi) override;
    bool NORTW_THISCALL CanScanTwoSided() override { return m_lists.bTwoSided; }
    int NORTW_THISCALL GetDeviceFamily() override { return 0; }
    void NORTW_THISCALL ReleaseProfileNames(NorList<char*>* pNames) override;
    void NORTW_THISCALL ReleasePaperSizes(NorList<int32_t>* pCodes) override;

    const std::string& Name() const { return m_strName; }

private:
    std::string m_strName;
    DeviceLists m_lists;
};

class EsclCore final : public ScanCore {
public:
    // The device the source opened, and every configured device for the
    // scanner list (only the opened one can be opened again).
    EsclCore(EsclDevice* pDevice, std::string strUrl, std::vector<ConfiguredDevice> devices)
        : m_pDevice(pDevice), m_strUrl(std::move(strUrl)), m_devices(std::move(devices)) {}

    void NORTW_THISCALL Reserved0() override {}
    bool NORTW_THISCALL EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) override;
    bool NORTW_THISCALL OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) override;
    void NORTW_THISCALL CloseDevice(ScanDevice* pDevice) override {}
    void NORTW_THISCALL ReleaseScannerList(NorList<ScannerEntry>* pList) override;

private:
    EsclDevice* m_pDevice;
    std::string m_strUrl;
    std::vector<ConfiguredDevice> m_devices;
};

}  // namespace escl
