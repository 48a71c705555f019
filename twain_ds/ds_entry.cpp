// The source's export. The source manager loads one copy of us per
// application; TWAIN is single-threaded per application, so the thread that
// opens the session is the only one it serves.
#include <windows.h>

#include <atomic>
#include <exception>
#include <memory>

#include "scan_dialog.h"
#include "source.h"

namespace {

std::unique_ptr<norvela::Source> g_pSource;
// Serialises the calls made while no session is open; the session's own
// thread re-enters freely (callbacks).
CRITICAL_SECTION g_lock;
std::atomic<DWORD> g_dwOwner{0};  // the thread of the open session

// What a call from another thread is told. It touches nothing of the
// session, not even its condition code.
TW_UINT16 RefuseForeign(TW_UINT16 dat, TW_MEMREF pData) {
    if (dat == DAT_STATUS && pData) {
        auto* s = static_cast<TW_STATUS*>(pData);
        s->ConditionCode = TWCC_OPERATIONERROR;
        s->Data = 0;
        return TWRC_SUCCESS;
    }
    return TWRC_FAILURE;
}

class Lock {
public:
    Lock() { EnterCriticalSection(&g_lock); }
    ~Lock() { LeaveCriticalSection(&g_lock); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// Unloaded by a thread other than the session's: the session's windows can
// only be destroyed by their own thread, so it is asked to end the session.
// When it does not answer in time, our window stops calling into us and the
// dialog becomes a window its default procedure closes.
void EndForeignSession() {
    HWND hWnd = g_pSource->Window();
    DWORD_PTR done = 0;
    if (hWnd && SendMessageTimeoutA(hWnd, norvela::Source::kTeardownMessage, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000,
                                    &done) && done == 1) {
        g_pSource.reset();
        return;
    }
    if (hWnd) {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    }
    if (HWND hDialog = g_pSource->DialogWindow())
        SetWindowLongPtrA(hDialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    // Its objects belong to a thread that may still use them.
    (void)g_pSource.release();
}

}  // namespace

extern "C" __declspec(dllexport) TW_UINT16 TW_CALLINGSTYLE DS_Entry(TW_IDENTITY* pOrigin, TW_UINT32 dg, TW_UINT16 dat,
                                                                    TW_UINT16 msg, TW_MEMREF pData) {
    const DWORD self = GetCurrentThreadId();
    DWORD owner = g_dwOwner.load();
    if (owner != 0 && owner != self) return RefuseForeign(dat, pData);
    const Lock lock;
    owner = g_dwOwner.load();
    if (owner != 0 && owner != self) return RefuseForeign(dat, pData);
    // No exception may unwind into the source manager.
    try {
        if (!g_pSource) g_pSource = std::make_unique<norvela::Source>();
        const TW_UINT16 rc = g_pSource->Entry(pOrigin, dg, dat, msg, pData);
        g_dwOwner.store(g_pSource->State() == norvela::DsState::Loaded ? 0 : self);
        return rc;
    } catch (const std::bad_alloc&) {
        if (g_pSource) g_pSource->SetCondition(TWCC_LOWMEMORY);
    } catch (...) {
        if (g_pSource) g_pSource->SetCondition(TWCC_BUMMER);
    }
    return TWRC_FAILURE;
}

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&g_lock);
        norvela::SetSourceModule(hInstance);
        DisableThreadLibraryCalls(hInstance);
    } else if (dwReason == DLL_PROCESS_DETACH && !pReserved) {
        // Unloaded by FreeLibrary without MSG_CLOSEDS: our windows and the
        // dialog go now, while the process can still run their code; the
        // module itself stays loaded, as no library may be freed here.
        norvela::SetUnloading();
        const DWORD owner = g_dwOwner.load();
        if (g_pSource && owner != 0 && owner != GetCurrentThreadId()) EndForeignSession();
        g_pSource.reset();
        DeleteCriticalSection(&g_lock);
    }
    return TRUE;
}
