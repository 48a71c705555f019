// The module's instance handle: resources, window classes and the module's
// own path are looked up through it, never through GetModuleHandle(NULL),
// which names the host.
#pragma once

#include <windows.h>

namespace nortw::win {

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE hInstance);

}  // namespace nortw::win
