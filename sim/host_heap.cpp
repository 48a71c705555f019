/*
 * Hands out blocks from a private Win32 heap, each preceded by a header with a marker word, and
 * keeps the addresses handed out in a set. Alloc adds to that set, Free and Realloc must find the
 * pointer there before they touch its memory, and Validate walks it to check every marker. The
 * critical section guards the set, while the counters change through interlocked operations.
 */
#include "sim/host_heap.h"

#include <string.h>

#include <new>
#include <unordered_set>

namespace sim {
namespace {

using BlockSet = std::unordered_set<const void*>;

// Every block starts with this word, so a block freed or overwritten by
// someone else shows in Validate.
constexpr DWORD kBlockMagic = 0x54534F48;  // "HOST"
// The marker fills four of these eight bytes; the full eight keep the caller's pointer 8-byte
// aligned.
constexpr size_t kHeader = 8;

BlockSet& Live(void* p) { return *static_cast<BlockSet*>(p); }

}  // namespace

HostHeap& HostHeap::Instance() {
    // Never destroyed: lists and strings of the host may outlive static
    // objects of a test program.
    static HostHeap* heap = new HostHeap();
    return *heap;
}

// Zero sizes make the heap growable, and without HEAP_NO_SERIALIZE it does its own locking, so
// heap calls can run outside m_cs.
HostHeap::HostHeap() : m_hHeap(HeapCreate(0, 0, 0)), m_pLive(new BlockSet()) {
    InitializeCriticalSection(&m_cs);
}

void* HostHeap::Alloc(size_t nBytes) {
    auto* base = static_cast<BYTE*>(HeapAlloc(m_hHeap, HEAP_ZERO_MEMORY, kHeader + nBytes));
    if (!base) return nullptr;
    *reinterpret_cast<DWORD*>(base) = kBlockMagic;
    void* p = base + kHeader;
    EnterCriticalSection(&m_cs);
    Live(m_pLive).insert(p);
    LeaveCriticalSection(&m_cs);
    InterlockedIncrement(&m_nAllocs);
    return p;
}

void* HostHeap::Realloc(void* p, size_t nBytes) {
    if (!p) return Alloc(nBytes);
    EnterCriticalSection(&m_cs);
    // Erasing doubles as the ownership test: a pointer missing from the set is counted as a bad
    // free and its header is never read.
    const bool bOwned = Live(m_pLive).erase(p) != 0;
    LeaveCriticalSection(&m_cs);
    if (!bOwned) {
        InterlockedIncrement(&m_nBadFrees);
        return nullptr;
    }
    // Bytes gained by growing are not zeroed, unlike those from Alloc; the marker moves along with
    // the contents.
    auto* base = static_cast<BYTE*>(HeapReAlloc(m_hHeap, 0, static_cast<BYTE*>(p) - kHeader, kHeader + nBytes));
    void* q = base ? base + kHeader : p;  // a failed reallocation keeps the old block
    EnterCriticalSection(&m_cs);
    Live(m_pLive).insert(q);
    LeaveCriticalSection(&m_cs);
    return base ? q : nullptr;
}

void HostHeap::Free(void* p) {
    if (!p) return;
    EnterCriticalSection(&m_cs);
    const bool bOwned = Live(m_pLive).erase(p) != 0;
    LeaveCriticalSection(&m_cs);
    if (!bOwned) {
        InterlockedIncrement(&m_nBadFrees);
        return;
    }
    BYTE* base = static_cast<BYTE*>(p) - kHeader;
    *reinterpret_cast<DWORD*>(base) = 0;
    HeapFree(m_hHeap, 0, base);
    InterlockedIncrement(&m_nFrees);
}

bool HostHeap::Owns(const void* p) const {
    EnterCriticalSection(&m_cs);
    const bool b = Live(m_pLive).count(p) != 0;
    LeaveCriticalSection(&m_cs);
    return b;
}

bool HostHeap::Validate() const {
    if (!HeapValidate(m_hHeap, 0, nullptr)) return false;
    bool bOk = true;
    EnterCriticalSection(&m_cs);
    for (const void* p : Live(m_pLive)) {
        const BYTE* base = static_cast<const BYTE*>(p) - kHeader;
        if (*reinterpret_cast<const DWORD*>(base) != kBlockMagic || !HeapValidate(m_hHeap, 0, base)) {
            bOk = false;
            break;
        }
    }
    LeaveCriticalSection(&m_cs);
    return bOk;
}

size_t HostHeap::LiveBlocks() const {
    EnterCriticalSection(&m_cs);
    const size_t n = Live(m_pLive).size();
    LeaveCriticalSection(&m_cs);
    return n;
}

char* HostStrDup(const char* psz) {
    const size_t n = strlen(psz);
    auto* p = static_cast<char*>(HostHeap::Instance().Alloc(n + 1));
    if (p) memcpy(p, psz, n + 1);
    return p;
}

}  // namespace sim
