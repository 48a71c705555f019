// The simulated host's allocator. A data source built with another compiler
// has a heap of its own; this one is a separate Win32 heap, so memory of the
// host can be told apart from the module's, and every block is tracked.
#pragma once

#include <windows.h>

#include <stddef.h>

namespace sim {

class HostHeap {
public:
    // The host's one heap, created on first use and kept for the process.
    static HostHeap& Instance();

    void* Alloc(size_t nBytes);
    void* Realloc(void* p, size_t nBytes);
    void Free(void* p);

    // True when p is the start of a live block of this heap.
    bool Owns(const void* p) const;
    // The whole heap passes HeapValidate and every tracked block is intact.
    bool Validate() const;
    HANDLE Handle() const { return m_hHeap; }

    size_t LiveBlocks() const;
    long Allocations() const { return m_nAllocs; }
    long Frees() const { return m_nFrees; }
    // Frees of pointers this heap does not own (double or foreign frees).
    long BadFrees() const { return m_nBadFrees; }

    HostHeap(const HostHeap&) = delete;
    HostHeap& operator=(const HostHeap&) = delete;

private:
    HostHeap();
    ~HostHeap() = delete;

    HANDLE m_hHeap;
    mutable CRITICAL_SECTION m_cs;
    void* m_pLive;  // the set of live blocks, kept on the process heap
    volatile long m_nAllocs = 0, m_nFrees = 0, m_nBadFrees = 0;
};

// Copies text into a new host block, NUL-terminated.
char* HostStrDup(const char* psz);

}  // namespace sim
