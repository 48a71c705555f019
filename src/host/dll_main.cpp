// The module's entry point and its application object.
#include <windows.h>

#include "controls/help_popup.h"
#include "win/custom_window.h"
#include "win/module.h"

// Lives as long as the module is loaded; it adds no behaviour beyond setting
// up the module instance for resource lookup.
class CTWAIN_UIApp {
public:
    CTWAIN_UIApp() = default;
};

[[maybe_unused]] static CTWAIN_UIApp theApp;

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        nortw::win::SetModuleInstance(hInstance);
        DisableThreadLibraryCalls(hInstance);
    } else if (dwReason == DLL_PROCESS_DETACH && !pReserved) {
        // The system keeps a DLL's window classes after it is unloaded, with
        // a window procedure that is gone; a later load would find them.
        // When the process ends (pReserved set) nothing needs tidying.
        // An open help pop-up goes first: its keyboard hook and its window
        // would otherwise call into the unloaded code.
        nortw::CloseHelpPopup();
        nortw::win::CustomWindow::UnregisterClasses();
    }
    return TRUE;
}
