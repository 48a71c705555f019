// The module's entry point and its application object.
#include <windows.h>

#include "win/module.h"

// Lives as long as the module is loaded; it adds no behaviour beyond setting
// up the module instance for resource lookup.
class CTWAIN_UIApp {
public:
    CTWAIN_UIApp() = default;
};

[[maybe_unused]] static CTWAIN_UIApp theApp;

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        nortw::win::SetModuleInstance(hInstance);
        DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}
