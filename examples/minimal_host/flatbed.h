// The example's scan core and its one device, a flatbed: the objects the
// module calls through their virtual tables (slots the module never calls
// are placeholders), and the scan itself, which paints the requested area.
#pragma once

#include <string>

#include "NorTwUI.h"

namespace example {

class Flatbed final : public ScanDevice {
public:
    void NORTW_THISCALL Reserved0() override {}
    void NORTW_THISCALL Reserved1() override {}
    void NORTW_THISCALL Reserved2() override {}
    bool NORTW_THISCALL IsReady() override { return true; }
    void NORTW_THISCALL Reserved4() override {}
    // Profiles and paper sizes belong to network devices; none here.
    bool NORTW_THISCALL GetProfileNames(NorList<char*>*) override { return false; }
    void NORTW_THISCALL GetDeviceName(char* pszName, int nSize) override;
    bool NORTW_THISCALL GetPaperSizes(NorList<int32_t>*, int) override { return false; }
    bool NORTW_THISCALL CanScanColor() override { return true; }
    void NORTW_THISCALL GetMaxResolution(int nDepthIndex, int* pDpi) override { *pDpi = 600; }
    bool NORTW_THISCALL CanScanTwoSided() override { return false; }
    int NORTW_THISCALL GetDeviceFamily() override { return 0; }
    void NORTW_THISCALL ReleaseProfileNames(NorList<char*>*) override {}
    void NORTW_THISCALL ReleasePaperSizes(NorList<int32_t>*) override {}

    static const char* Name() { return "Example Flatbed"; }
};

class Core final : public ScanCore {
public:
    void NORTW_THISCALL Reserved0() override {}
    // Fills the module's empty list with one entry per scanner; the nodes are
    // the host's, freed again in ReleaseScannerList.
    bool NORTW_THISCALL EnumScanners(NorList<ScannerEntry>* pList, int nNetwork) override;
    // A null name asks for the default device.
    bool NORTW_THISCALL OpenDevice(const char* pszName, ScanDevice** ppDevice, int nNetwork) override;
    void NORTW_THISCALL CloseDevice(ScanDevice* pDevice) override {}
    void NORTW_THISCALL ReleaseScannerList(NorList<ScannerEntry>* pList) override;

private:
    Flatbed m_flatbed;
};

// The scanned image: the area (pixels at the resolution) of a page painted
// with a gradient and a frame, written as a 24-bit BMP.
bool WriteScannedImage(const ScanSettings& settings, const std::string& strPath);

}  // namespace example
