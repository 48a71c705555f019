/*
 * Prepares the simulated network and a private registry for the network demo. The command line's
 * failure switches are copied into the core's configuration. Separately, the current user's
 * registry root is redirected to an emptied key for this process, and the last device and the
 * factory presets are written there. The redirection has to come before those writes, because they
 * use the ordinary root name.
 */
#include <windows.h>

#include <string>

#include "demo_host.h"
#include "network_demo.h"
#include "sim/net_device.h"

namespace demo {
namespace {

constexpr char kViewKey[] = "Software\\Vela Demo\\Registry View";
constexpr char kModuleKey[] = "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN";

bool SetString(HKEY hRoot, const std::string& strKey, const char* pszName, const std::string& strValue) {
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    // The size counts the terminating zero, which a REG_SZ value is expected to include.
    const LONG rc = RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()),
                                   static_cast<DWORD>(strValue.size() + 1));
    // The result is kept in rc so that the key is closed whether or not the write succeeded.
    RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

void SetDword(HKEY hRoot, const std::string& strKey, const char* pszName, DWORD dwValue) {
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
    RegCloseKey(hKey);
}

// The preset table fills these fields by position, so a reordering here must be repeated there.
struct FactoryPreset {
    const char* pszName;
    DWORD dwContent, dwResolution, dwDepth, dwPaper, dwOrientation, dwBrightness, dwContrast;
};

// Content type, resolution, depth, paper (catalogue index), orientation,
// brightness, contrast.
constexpr FactoryPreset kPresets[] = {
    {"Brief (Text)", 0, 200, 1, 0, 0, 5, 1},
    {"Foto (farbig)", 1, 300, 24, 4, 1, 6, 2},
    {"Archiv (Graustufen)", 2, 150, 8, 4, 0, 5, 0},
};

}  // namespace

sim::CoreConfig NetworkDemoCore(const Options& options) {
    sim::CoreConfig core = sim::NetworkCore(300);
    // A network search takes a while: the device search shows it.
    core.dwEnumDelayMs = 1500;
    core.bOpenFails = options.bOpenFails;
    // One switch makes both searches fail, local and network.
    core.bEnumLocalFails = core.bEnumNetworkFails = options.bEnumFails;
    if (options.bNoDefaultDevice) core.nDefaultNetwork = -1;
    return core;
}

// True means that the redirection is in place. The values written after it do not affect the
// result.
bool PrepareNetworkRegistry() {
    // Clears what an earlier run left, so each run starts from the same settings. It must precede
    // the redirection, after which this path would be looked up inside the view itself.
    RegDeleteTreeA(HKEY_CURRENT_USER, kViewKey);
    HKEY hView = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kViewKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hView, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // From here on HKEY_CURRENT_USER of this process, the module's calls
    // included, is the view.
    const bool bOverridden = RegOverridePredefKey(HKEY_CURRENT_USER, hView) == ERROR_SUCCESS;
    // The system keeps its own reference to the overriding key, so this handle is no longer
    // needed.
    RegCloseKey(hView);
    if (!bOverridden) return false;
    SetString(HKEY_CURRENT_USER, kModuleKey, "LastDevice", sim::TypicalNetworkDevice().strName);
    const std::string strFactory = std::string(kModuleKey) + "\\Presets\\FactoryPresets\\";
    for (const FactoryPreset& p : kPresets) {
        // The preset's name is the last part of its key, for example Presets\FactoryPresets\Brief
        // (Text). The network tour picks "Foto (farbig)" by its text, so a change of that name
        // concerns both places.
        const std::string strKey = strFactory + p.pszName;
        SetDword(HKEY_CURRENT_USER, strKey, "ContentType", p.dwContent);
        SetDword(HKEY_CURRENT_USER, strKey, "Resolution", p.dwResolution);
        SetDword(HKEY_CURRENT_USER, strKey, "ColorDepth", p.dwDepth);
        SetDword(HKEY_CURRENT_USER, strKey, "PaperSize", p.dwPaper);
        SetDword(HKEY_CURRENT_USER, strKey, "Orientation", p.dwOrientation);
        SetDword(HKEY_CURRENT_USER, strKey, "Duplex", 0);
        SetDword(HKEY_CURRENT_USER, strKey, "Brightness", p.dwBrightness);
        SetDword(HKEY_CURRENT_USER, strKey, "Contrast", p.dwContrast);
    }
    return true;
}

}  // namespace demo
