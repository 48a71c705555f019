// The source's line back to the source manager: its entry point (for the
// messages the source sends the application) and the memory functions that
// containers and images are allocated with.
#pragma once

#include <windows.h>

#include "protocol.h"

namespace norvela {

class DsmLink {
public:
    // From DAT_ENTRYPOINT: a TWAIN 2 source manager hands these over.
    void Adopt(const TW_ENTRYPOINT& entry);
    void Forget();

    // DAT_NULL with the message; false when there is no source manager to
    // take it or it refused.
    bool Notify(TW_IDENTITY* pSelf, TW_IDENTITY* pApp, TW_UINT16 nMsg);

    // The source manager's memory when it offers it, global memory otherwise.
    TW_HANDLE Alloc(size_t nSize) const;
    void Free(TW_HANDLE h) const;
    void* Lock(TW_HANDLE h) const;
    void Unlock(TW_HANDLE h) const;

private:
    DSMENTRYPROC m_pfnEntry = nullptr;
    DSM_MEMALLOCATE m_pfnAlloc = nullptr;
    DSM_MEMFREE m_pfnFree = nullptr;
    DSM_MEMLOCK m_pfnLock = nullptr;
    DSM_MEMUNLOCK m_pfnUnlock = nullptr;
};

// A handle of the link's memory owned until it is handed to the application.
class OwnedMemory {
public:
    OwnedMemory(const DsmLink& link, size_t nSize) : m_link(link), m_h(link.Alloc(nSize)) {}
    ~OwnedMemory() { if (m_h) m_link.Free(m_h); }
    OwnedMemory(const OwnedMemory&) = delete;
    OwnedMemory& operator=(const OwnedMemory&) = delete;
    TW_HANDLE get() const { return m_h; }
    TW_HANDLE release() {
        TW_HANDLE h = m_h;
        m_h = nullptr;
        return h;
    }

private:
    const DsmLink& m_link;
    TW_HANDLE m_h;
};

// A locked handle, unlocked when it goes.
class LockedMemory {
public:
    LockedMemory(const DsmLink& link, TW_HANDLE h) : m_link(link), m_h(h), m_p(h ? link.Lock(h) : nullptr) {}
    ~LockedMemory() { if (m_p) m_link.Unlock(m_h); }
    LockedMemory(const LockedMemory&) = delete;
    LockedMemory& operator=(const LockedMemory&) = delete;
    void* get() const { return m_p; }

private:
    const DsmLink& m_link;
    TW_HANDLE m_h;
    void* m_p;
};

}  // namespace norvela
