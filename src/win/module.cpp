#include "win/module.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace nortw::win {
namespace {
// The image this code is linked into: the DLL itself, or a test program that
// links the module's code and resources statically.
HINSTANCE g_hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
}  // namespace

HINSTANCE ModuleInstance() {
    return g_hInstance;
}
void SetModuleInstance(HINSTANCE hInstance) {
    g_hInstance = hInstance;
}

}  // namespace nortw::win
