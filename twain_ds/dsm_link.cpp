#include "dsm_link.h"

namespace norvela {

void DsmLink::Adopt(const TW_ENTRYPOINT& e) {
    m_pfnEntry = reinterpret_cast<DSMENTRYPROC>(e.DSM_Entry);
    // The memory functions come as a set or not at all.
    if (e.DSM_MemAllocate && e.DSM_MemFree && e.DSM_MemLock && e.DSM_MemUnlock) {
        m_pfnAlloc = reinterpret_cast<DSM_MEMALLOCATE>(e.DSM_MemAllocate);
        m_pfnFree = reinterpret_cast<DSM_MEMFREE>(e.DSM_MemFree);
        m_pfnLock = reinterpret_cast<DSM_MEMLOCK>(e.DSM_MemLock);
        m_pfnUnlock = reinterpret_cast<DSM_MEMUNLOCK>(e.DSM_MemUnlock);
    }
}

void DsmLink::Forget() { *this = DsmLink(); }

bool DsmLink::Notify(TW_IDENTITY* pSelf, TW_IDENTITY* pApp, TW_UINT16 nMsg) {
    DSMENTRYPROC entry = m_pfnEntry;
    if (!entry) {
        // A source manager of TWAIN 1 hands no entry point over; its DLL is
        // the one that loaded us.
        if (HMODULE h = GetModuleHandleA("twain_32.dll"))
            entry = reinterpret_cast<DSMENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(h, "DSM_Entry")));
    }
    if (!entry) return false;
    return entry(pSelf, pApp, DG_CONTROL, DAT_NULL, nMsg, nullptr) == TWRC_SUCCESS;
}

TW_HANDLE DsmLink::Alloc(size_t n) const {
    if (m_pfnAlloc) return m_pfnAlloc(static_cast<TW_UINT32>(n));
    return GlobalAlloc(GHND, n);
}

void DsmLink::Free(TW_HANDLE h) const {
    if (m_pfnFree) m_pfnFree(h);
    else GlobalFree(h);
}

void* DsmLink::Lock(TW_HANDLE h) const { return m_pfnLock ? m_pfnLock(h) : GlobalLock(h); }

void DsmLink::Unlock(TW_HANDLE h) const {
    if (m_pfnUnlock) m_pfnUnlock(h);
    else GlobalUnlock(h);
}

}  // namespace norvela
