// The source's export. The source manager loads one copy of us per
// application and calls DS_Entry on the application's thread.
#include <windows.h>

#include <exception>
#include <memory>

#include "scan_dialog.h"
#include "source.h"

namespace {

std::unique_ptr<norvela::Source> g_pSource;

}  // namespace

extern "C" __declspec(dllexport) TW_UINT16 TW_CALLINGSTYLE DS_Entry(TW_IDENTITY* pOrigin, TW_UINT32 dg, TW_UINT16 dat,
                                                                    TW_UINT16 msg, TW_MEMREF pData) {
    // No exception may unwind into the source manager.
    try {
        if (!g_pSource) g_pSource = std::make_unique<norvela::Source>();
        const TW_UINT16 rc = g_pSource->Entry(pOrigin, dg, dat, msg, pData);
        return rc;
    } catch (const std::bad_alloc&) {
        return TWRC_FAILURE;
    } catch (...) {
        return TWRC_FAILURE;
    }
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        norvela::SetSourceModule(hInstance);
        DisableThreadLibraryCalls(hInstance);
    } else if (dwReason == DLL_PROCESS_DETACH && !pReserved) {
        // Unloaded by FreeLibrary: our windows and the module go now, while
        // the process can still run their code.
        g_pSource.reset();
    }
    return TRUE;
}
