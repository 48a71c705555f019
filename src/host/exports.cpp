// The six exports, by ordinal (include/NorTwUI.def). No exception leaves them.
#include <new>

#include "host/import_default_preset.h"
#include "host/twain_gui_impl.h"
#include "log/log.h"

extern "C" {

// Hosts pass a C++ bool; only its low byte is defined, so only that is read.
__declspec(dllexport) CTwainGUI* __cdecl CreateUIInstance(unsigned int nNetwork) {
    try {
        return new (std::nothrow) CTwainGUIImpl((nNetwork & 0xFF) != 0);
    } catch (...) {
        WriteLog("CreateUIInstance() -> exception caught");
        return nullptr;
    }
}

__declspec(dllexport) void __cdecl DestroyUIInstance(CTwainGUI* pGui) {
    if (!pGui) return;
    try {
        pGui->DeletingDtor(1);
    } catch (...) {
        WriteLog("DestroyUIInstance() -> exception caught");
    }
}

__declspec(dllexport) int __cdecl ImportDefaultPreset(const char* pszSource) {
    try {
        return nortw::ImportDefaultPresetFile(pszSource);
    } catch (...) {
        WriteLog("ImportDefaultPreset() -> exception caught");
        return 0;
    }
}

__declspec(dllexport) void __cdecl GetMainDialog() {}
__declspec(dllexport) void __cdecl GetMfpDiscoveryDialog() {}
__declspec(dllexport) void __cdecl GetScanDialog() {}

}  // extern "C"
