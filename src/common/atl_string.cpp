/*
 * Supplies the module's own string manager, built on malloc, and the operations that release, fill
 * and assign strings owned by either side. Each operation steps back from the character pointer to
 * its header and lets the manager recorded there allocate, grow or free. StringAssign shares a
 * buffer where it can and otherwise passes the text to StringAssignText, which writes in place,
 * grows the buffer or takes a new one.
 */
#include "common/atl_string.h"

#include <stdlib.h>
#include <string.h>

#include "log/log.h"

namespace nortw {
namespace {

class CModuleStringMgr final : public IAtlStringMgr {
public:
    CModuleStringMgr() {
        m_nil.data.pStringMgr = this;
        m_nil.data.nDataLength = 0;
        m_nil.data.nAllocLength = 0;
        m_nil.data.nRefs = 2;  // shared from the start, so never freed
        m_nil.chars[0] = '\0';
    }
    CStringData* NORTW_THISCALL Allocate(int nAllocLength, int nCharSize) override {
        if (nAllocLength < 0 || nCharSize <= 0) return nullptr;
        // The terminator is counted in characters, not bytes: length 10 at 2 bytes each needs 22
        // bytes after the header.
        auto* p = static_cast<CStringData*>(
            malloc(sizeof(CStringData) + static_cast<size_t>(nAllocLength + 1) * nCharSize));
        if (!p) return nullptr;
        p->pStringMgr = this;
        p->nRefs = 1;
        p->nAllocLength = nAllocLength;
        p->nDataLength = 0;
        return p;
    }
    void NORTW_THISCALL Free(CStringData* pData) override {
        if (pData != &m_nil.data) free(pData);
    }
    CStringData* NORTW_THISCALL Reallocate(CStringData* pData, int nAllocLength, int nCharSize) override {
        if (pData == &m_nil.data || nAllocLength < 0 || nCharSize <= 0) return nullptr;
        auto* p = static_cast<CStringData*>(
            realloc(pData, sizeof(CStringData) + static_cast<size_t>(nAllocLength + 1) * nCharSize));
        if (!p) return nullptr;
        p->nAllocLength = nAllocLength;
        return p;
    }
    CStringData* NORTW_THISCALL GetNilString() override {
        // The caller owns this reference: the first string raises the count from 2 to 3 and its
        // release restores 2, so balanced use never reaches zero.
        __atomic_add_fetch(&m_nil.data.nRefs, 1, __ATOMIC_SEQ_CST);
        return &m_nil.data;
    }
    IAtlStringMgr* NORTW_THISCALL Clone() override { return this; }

private:
    struct {
        CStringData data;
        char chars[4];
    } m_nil;
};

void AddRef(CStringData* d) { __atomic_add_fetch(&d->nRefs, 1, __ATOMIC_SEQ_CST); }

void Release(CStringData* d) {
    if (__atomic_sub_fetch(&d->nRefs, 1, __ATOMIC_SEQ_CST) <= 0) d->pStringMgr->Free(d);
}

}  // namespace

bool StringHeaderSane(const CStringData* d) {
    return d->nDataLength >= 0 && d->nDataLength <= d->nAllocLength && d->nAllocLength <= kMaxStringLength;
}

IAtlStringMgr* ModuleStringMgr() {
    static CModuleStringMgr mgr;
    return &mgr;
}

void StringInit(char*& psz) { psz = ModuleStringMgr()->GetNilString()->data(); }

void StringRelease(char*& psz) {
    if (!psz) return;
    CStringData* d = StringDataOf(psz);
    psz = nullptr;
    // A locked buffer belongs to its one string; unlock before letting go.
    if (d->nRefs < 0) d->nRefs = 1;
    Release(d);
}

bool StringAssignText(char*& psz, const char* pszText, size_t nLength) {
    // Keeps the cast to int and the later n + 1 within range.
    if (nLength > 0x3FFFFFFF) return false;
    const int n = static_cast<int>(nLength);
    CStringData* d = StringDataOf(psz);
    IAtlStringMgr* mgr = d->pStringMgr;
    const bool bSane = StringHeaderSane(d);
    if (!bSane) WriteLog("nortw::StringAssignText()->destination header not sane, new buffer");
    if (d->nRefs > 1 || !bSane) {
        // Shared (the empty string included): take a buffer of our own from
        // the same manager, then let go of the shared one.
        CStringData* fresh = mgr->Allocate(n, 1);
        if (!fresh) return false;
        // Copied before the old buffer is let go, since pszText may point into it.
        memcpy(fresh->data(), pszText, nLength);
        fresh->data()[n] = '\0';
        fresh->nDataLength = n;
        psz = fresh->data();
        if (bSane) Release(d);
        return true;
    }
    // Only a buffer with a single reference or a lock gets here, so changing it directly does not
    // alter another string's text.
    if (d->nAllocLength < n) {
        // The text may live in the buffer being moved.
        char* copy = static_cast<char*>(malloc(nLength + 1));
        if (!copy) return false;
        memcpy(copy, pszText, nLength);
        CStringData* grown = mgr->Reallocate(d, n, 1);
        if (!grown) {
            free(copy);
            return false;
        }
        memcpy(grown->data(), copy, nLength);
        free(copy);
        d = grown;
    } else {
        // Source and target may overlap, as when "cdef" is assigned from inside "abcdef"; memcpy
        // would not allow that.
        memmove(d->data(), pszText, nLength);
    }
    d->data()[n] = '\0';
    d->nDataLength = n;
    // Growing may have moved the buffer, so the caller's pointer is set again.
    psz = d->data();
    return true;
}

bool StringAssignText(char*& psz, const char* pszText) {
    return StringAssignText(psz, pszText ? pszText : "", pszText ? strlen(pszText) : 0);
}

bool StringAssign(char*& pszDst, const char* pszSrc) {
    // Both already name the same buffer, so its count must stay as it is.
    if (pszDst == pszSrc) return true;
    CStringData* src = StringDataOf(pszSrc);
    CStringData* dst = StringDataOf(pszDst);
    if (!StringHeaderSane(src)) {
        WriteLog("nortw::StringAssign()->source header not sane, taken as empty");
        return StringAssignText(pszDst, "", 0);
    }
    // A locked buffer is never shared, neither as source nor as destination:
    // its owner may still write through the pointer it was handed.
    if (src->pStringMgr == dst->pStringMgr && src->nRefs >= 0 && dst->nRefs >= 0 && StringHeaderSane(dst)) {
        // With a count of 1 on each side, the source ends at 2 and the destination's old buffer
        // drops to 0 and is freed.
        AddRef(src);
        pszDst = src->data();
        Release(dst);
        return true;
    }
    const int n = src->nDataLength;
    return StringAssignText(pszDst, pszSrc, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace nortw
