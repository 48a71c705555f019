/*
 * Supplies the host's heap and the string manager behind CString-style names. A string is one
 * block, header first and characters after, and its count of references decides when StringRelease
 * returns it to its manager.
 */
#include "host_memory.h"

namespace example {

void* Alloc(size_t nBytes) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, nBytes); }
void Free(void* p) {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}

StringMgr& StringMgr::Instance() {
    static StringMgr mgr;
    return mgr;
}

CStringData* StringMgr::Allocate(int nAllocLength, int nCharSize) {
    if (nAllocLength < 0 || nCharSize < 1) return nullptr;
    // The extra character is for the terminator: length 10 at one byte each takes the header plus
    // 11 bytes.
    auto* d = static_cast<CStringData*>(Alloc(sizeof(CStringData) + (static_cast<size_t>(nAllocLength) + 1) * nCharSize));
    if (!d) return nullptr;
    d->pStringMgr = this;
    d->nAllocLength = nAllocLength;
    d->nRefs = 1;
    return d;
}

void StringMgr::Free(CStringData* pData) {
    if (pData && pData != &m_nil.data) example::Free(pData);
}

CStringData* StringMgr::Reallocate(CStringData* pData, int nAllocLength, int nCharSize) {
    if (!pData || pData == &m_nil.data || nAllocLength < 0 || nCharSize < 1) return nullptr;
    // The block may move, so callers must use the returned pointer; on failure the old block stays
    // valid.
    auto* d = static_cast<CStringData*>(HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, pData,
                                                     sizeof(CStringData) + (static_cast<size_t>(nAllocLength) + 1) * nCharSize));
    if (d) d->nAllocLength = nAllocLength;
    return d;
}

// The empty string every CString starts with: shared, never freed.
CStringData* StringMgr::GetNilString() {
    m_nil.data.pStringMgr = this;
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_nil.data.nRefs));
    return &m_nil.data;
}

char* StringEmpty() { return StringMgr::Instance().GetNilString()->data(); }

void StringRelease(char*& psz) {
    if (!psz) return;
    // The header lies directly before the characters, so one step back reaches it.
    CStringData* d = reinterpret_cast<CStringData*>(psz) - 1;
    psz = nullptr;
    if (InterlockedDecrement(reinterpret_cast<volatile LONG*>(&d->nRefs)) <= 0) d->pStringMgr->Free(d);
}

}  // namespace example
