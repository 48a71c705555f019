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
        return g_pSource->Entry(pOrigin, dg, dat, msg, pData);
    } catch (const std::bad_alloc&) {
        if (g_pSource) g_pSource->SetCondition(TWCC_LOWMEMORY);
    } catch (...) {
        if (g_pSource) g_pSource->SetCondition(TWCC_BUMMER);
    }
    return TWRC_FAILURE;
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        norvela::SetSourceModule(hInstance);
        DisableThreadLibraryCalls(hInstance);
    } else if (dwReason == DLL_PROCESS_DETACH && !pReserved) {
        // Unloaded by FreeLibrary without MSG_CLOSEDS: our windows and the
        // dialog go now, while the process can still run their code; the
        // module itself stays loaded, as no library may be freed here.
        norvela::SetUnloading();
        g_pSource.reset();
    }
    return TRUE;
}
