// What a device's ScannerCapabilities document says, as plain values.
// Lengths are in 1/300 inch, resolutions in dpi.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

namespace escl {

enum class ColorMode { BlackAndWhite1, Grayscale8, Rgb24 };

struct ResolutionRange {
    int nMin = 0, nMax = 0, nStep = 1;
};

// One SettingProfile: the colour modes it offers with its resolutions.
struct SettingProfile {
    std::vector<ColorMode> modes;
    std::vector<int> discrete;      // X = Y resolutions of DiscreteResolutions
    std::vector<ResolutionRange> ranges;  // where X and Y ranges overlap
    std::vector<std::string> formats;     // document formats, as written
};

struct InputCaps {
    bool bPresent = false;
    int nMinWidth = 0, nMaxWidth = 0, nMinHeight = 0, nMaxHeight = 0;
    std::vector<SettingProfile> profiles;
};

// Brightness or contrast as the device adjusts it itself.
struct Adjustment {
    bool bPresent = false;
    int nMin = 0, nMax = 0, nNormal = 0, nStep = 1;
};

struct DeviceCaps {
    std::string strVersion;
    std::string strMakeAndModel;
    InputCaps platen;
    InputCaps adfSimplex;
    InputCaps adfDuplex;
    Adjustment brightness;
    Adjustment contrast;
};

// Caps on what one document may make us hold.
constexpr size_t kMaxProfiles = 16;
constexpr size_t kMaxResolutions = 64;
constexpr size_t kMaxFormats = 16;

// False with a reason for a document that is not XML, not a
// ScannerCapabilities document, or offers no input that can be used.
bool ParseCapabilities(const char* pData, size_t nSize, DeviceCaps* pOut, std::string* pError);

}  // namespace escl
