// The scan core and device the dialog calls for an eSCL device: the device
// this source has opened, its name and what it can do. An eSCL device holds
// no scan profiles.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NorTwUI.h"
#include "caps_mapping.h"
#include "device_config.h"
#include "device_directory.h"
#include "device_rows.h"
#include "win/sync.h"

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
    // Opens another device than the current one (the dialog's thread, which
    // waits with the wait cursor); null when it cannot be reached.
    using OpenOther = std::function<EsclDevice*(const ConfiguredDevice& device)>;

    // The device the source opened, every configured device and the
    // network's for the scanner lists.
    EsclCore(EsclDevice* pDevice, std::string strUrl, std::vector<ConfiguredDevice> devices,
             std::shared_ptr<discovery::DeviceDirectory> pDirectory, OpenOther openOther)
        : m_pDevice(pDevice),
          m_strUrl(std::move(strUrl)),
          m_devices(std::move(devices)),
          m_pDirectory(std::move(pDirectory)),
          m_openOther(std::move(openOther)) {}

    void NORTW_THISCALL Reserved0() override {}
    bool NORTW_THISCALL EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) override;
    bool NORTW_THISCALL OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) override;
    void NORTW_THISCALL CloseDevice(ScanDevice* pDevice) override {}
    void NORTW_THISCALL ReleaseScannerList(NorList<ScannerEntry>* pList) override;

    const std::string& Url() const { return m_strUrl; }
    void CancelSearches() {
        if (m_pDirectory) m_pDirectory->CancelAll();
    }

private:
    EsclDevice* m_pDevice;
    std::string m_strUrl;
    std::vector<ConfiguredDevice> m_devices;
    std::shared_ptr<discovery::DeviceDirectory> m_pDirectory;
    OpenOther m_openOther;
    // The rows listed last, by the names the dialogs open them by: written
    // by the device search's thread, read by the dialog's.
    nortw::win::CriticalSection m_csRows;
    std::vector<discovery::DeviceRow> m_rows;
};

}  // namespace escl
