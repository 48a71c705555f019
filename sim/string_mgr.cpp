/*
 * Hands out reference-counted text buffers from the host's heap, each with a CStringData header in
 * front of its characters. The manager's slots count their calls and turn away data that is not
 * theirs. The hoststr functions take the character pointer, step back one header to reach the
 * count and length, and use the manager's uncounted NewData and FreeData.
 */
#include "sim/string_mgr.h"

#include <string.h>

#include "sim/host_heap.h"

namespace sim {

HostStringMgr& HostStringMgr::Instance() {
    // Created on first use and never deleted, so strings released during the program's shutdown
    // still find their manager.
    static HostStringMgr* mgr = new HostStringMgr();
    return *mgr;
}

HostStringMgr::HostStringMgr() {
    m_nil.data.pStringMgr = this;
    m_nil.data.nDataLength = 0;
    m_nil.data.nAllocLength = 0;
    m_nil.data.nRefs = 2;  // as ATL's nil data: shared from the start
    m_nil.chars[0] = '\0';
}

CStringData* HostStringMgr::NewData(int nAllocLength) {
    if (nAllocLength < 0) return nullptr;
    auto* p = static_cast<CStringData*>(
        HostHeap::Instance().Alloc(sizeof(CStringData) + static_cast<size_t>(nAllocLength) + 1));
    if (!p) return nullptr;
    p->pStringMgr = this;
    p->nDataLength = 0;
    p->nAllocLength = nAllocLength;
    p->nRefs = 1;
    return p;
}

void HostStringMgr::FreeData(CStringData* pData) {
    if (pData == &m_nil.data || !pData || pData->pStringMgr != this || !HostHeap::Instance().Owns(pData)) {
        ++m_calls.nForeign;
        return;
    }
    HostHeap::Instance().Free(pData);
}

CStringData* HostStringMgr::Allocate(int nAllocLength, int nCharSize) {
    ++m_calls.nAllocate;
    // The forced failure is used up by one call and comes before the character size test, so a
    // wide request also consumes it.
    if (m_bFailNext) {
        m_bFailNext = false;
        return nullptr;
    }
    // Only narrow characters: the record's string is a CStringA.
    if (nCharSize != 1) {
        ++m_calls.nForeign;
        return nullptr;
    }
    return NewData(nAllocLength);
}

void HostStringMgr::Free(CStringData* pData) {
    ++m_calls.nFree;
    FreeData(pData);
}

CStringData* HostStringMgr::Reallocate(CStringData* pData, int nAllocLength, int nCharSize) {
    ++m_calls.nReallocate;
    // Refusals come before the forced failure, so a foreign pointer leaves that failure armed for
    // the next call.
    if (pData == &m_nil.data || !pData || !HostHeap::Instance().Owns(pData)) {
        ++m_calls.nForeign;
        return nullptr;
    }
    if (m_bFailNext) {
        m_bFailNext = false;
        return nullptr;
    }
    if (nAllocLength < 0 || nCharSize != 1) return nullptr;
    auto* p = static_cast<CStringData*>(
        HostHeap::Instance().Realloc(pData, sizeof(CStringData) + static_cast<size_t>(nAllocLength) + 1));
    if (!p) return nullptr;
    p->nAllocLength = nAllocLength;
    return p;
}

CStringData* HostStringMgr::GetNilString() {
    ++m_calls.nGetNil;
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_nil.data.nRefs));
    return &m_nil.data;
}

IAtlStringMgr* HostStringMgr::Clone() {
    ++m_calls.nClone;
    return this;
}

namespace hoststr {

CStringData* Data(const char* psz) { return reinterpret_cast<CStringData*>(const_cast<char*>(psz)) - 1; }

char* Empty() {
    CStringData* nil = HostStringMgr::Instance().Nil();
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&nil->nRefs));
    return nil->data();
}

char* Make(const char* pszText, int nAllocLength) {
    const int n = static_cast<int>(strlen(pszText));
    // The default -1 is raised to the text's length, so "abc" gets 3, while a request for 10 stays
    // 10.
    if (nAllocLength < n) nAllocLength = n;
    CStringData* d = HostStringMgr::Instance().NewData(nAllocLength);
    // Out of host memory: an empty string rather than a write through null.
    if (!d) return Empty();
    memcpy(d->data(), pszText, n + 1);
    d->nDataLength = n;
    return d->data();
}

char* Share(char* psz) {
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&Data(psz)->nRefs));
    return psz;
}

void Release(char*& psz) {
    if (!psz) return;
    CStringData* d = Data(psz);
    psz = nullptr;
    // A locked count of -1 becomes 1, so the decrement below gives 0 and the buffer is freed; an
    // unlocked count of 2 gives 1 and returns early.
    if (d->nRefs < 0) d->nRefs = 1;
    if (InterlockedDecrement(reinterpret_cast<volatile LONG*>(&d->nRefs)) > 0) return;
    HostStringMgr& mgr = HostStringMgr::Instance();
    if (d->pStringMgr == &mgr)
        mgr.FreeData(d);
    else
        d->pStringMgr->Free(d);  // not the host's: a fault the tests look for
}

// Overwrites the count, so the string must be the buffer's only owner; other references would be
// forgotten.
void Lock(char* psz) { Data(psz)->nRefs = -1; }
void Unlock(char* psz) { Data(psz)->nRefs = 1; }

std::string Text(const char* psz) {
    const CStringData* d = Data(psz);
    // The length comes from the header, not from a terminator, so embedded zeros are kept.
    return std::string(psz, d->nDataLength > 0 ? static_cast<size_t>(d->nDataLength) : 0);
}

}  // namespace hoststr
}  // namespace sim
