// The record's copy-in and copy-out against any host record: lists of any
// length whose links go anywhere among their nodes (or nowhere), counts that
// lie, preset names with any header, a profile name without a NUL, any scan
// area. What the module builds must be a sound list holding exactly what a
// bounded walk of the host's list reads, and nothing may be read or written
// outside the host's blocks.
#include <stdlib.h>

#include <vector>

#include "common/atl_string.h"
#include "common/host_list.h"
#include "common/settings_record.h"
#include "fuzz_input.h"

namespace {

[[noreturn]] void Fail() {
    abort();
}
void Check(bool b) {
    if (!b) Fail();
}

// A host string manager on malloc.
class HostMgr final : public IAtlStringMgr {
public:
    HostMgr() { m_nil.data = CStringData{this, 0, 0, 2}; }
    CStringData* Allocate(int nAlloc, int) override {
        if (nAlloc < 0 || nAlloc > 0x100000) return nullptr;
        auto* p = static_cast<CStringData*>(malloc(sizeof(CStringData) + static_cast<size_t>(nAlloc) + 1));
        *p = CStringData{this, 0, nAlloc, 1};
        return p;
    }
    void Free(CStringData* p) override {
        if (p != &m_nil.data) free(p);
    }
    CStringData* Reallocate(CStringData* p, int nAlloc, int) override {
        if (nAlloc < 0 || nAlloc > 0x100000) return nullptr;
        auto* q = static_cast<CStringData*>(realloc(p, sizeof(CStringData) + static_cast<size_t>(nAlloc) + 1));
        if (q) q->nAllocLength = nAlloc;
        return q;
    }
    CStringData* GetNilString() override { return &m_nil.data; }
    IAtlStringMgr* Clone() override { return this; }

private:
    struct {
        CStringData data;
        char chars[4];
    } m_nil{};
};

HostMgr g_hostMgr;

// A host list of T: node 0 is the sentinel; each node's next link names any
// node or none; the count is whatever the input says.
template <class T>
struct HostList {
    std::vector<NorListNode<T>> nodes;
    void Build(FuzzInput& in, NorList<T>& list) {
        const size_t n = in.U8() % 24 + 1;
        nodes.assign(n, NorListNode<T>{});
        for (size_t i = 0; i < n; ++i) {
            const uint8_t link = in.U8();
            nodes[i].pNext = link == 0xFF ? nullptr : &nodes[link % n];
            nodes[i].pPrev = &nodes[in.U8() % n];
            in.Bytes(&nodes[i].value, sizeof(T));
        }
        list.pProxy = reinterpret_cast<void*>(0x5052584F);
        list.pHead = in.U8() == 0xFE ? nullptr : &nodes[0];
        list.nSize = in.U32() % 4 == 0 ? in.U32() : in.U8();
    }
};

// What a bounded walk reads: at most the count and the cap, up to the
// sentinel or a null link.
template <class T>
std::vector<T> Expected(const NorList<T>& list) {
    std::vector<T> v;
    if (!list.pHead) return v;
    const NorListNode<T>* p = list.pHead->pNext;
    while (v.size() < list.nSize && v.size() < nortw::kMaxListElements && p && p != list.pHead) {
        v.push_back(p->value);
        p = p->pNext;
    }
    return v;
}

// The module's own list: circular both ways, its count the truth.
template <class T>
void CheckOwn(const NorList<T>& list, const std::vector<T>& expected) {
    Check(list.pHead != nullptr);
    Check(list.nSize == expected.size());
    const NorListNode<T>* p = list.pHead;
    for (const T& v : expected) {
        Check(p->pNext->pPrev == p);
        p = p->pNext;
        Check(memcmp(&p->value, &v, sizeof(T)) == 0);
    }
    Check(p->pNext == list.pHead && list.pHead->pPrev == p);
}

// A host string with any header over a block that really is as long as a
// sane header claims.
struct HostString {
    CStringData* d = nullptr;
    bool bSane = false;
    bool bModuleMgr = false;
    int nRefs = 1;
    char* Build(FuzzInput& in) {
        const uint8_t kind = in.U8();
        bModuleMgr = kind & 1;
        static const int kRefs[] = {1, 2, -1};
        nRefs = kRefs[(kind >> 1) % 3];
        int nLength = in.I32(), nAlloc = in.I32();
        if (kind & 0x80) {  // small and sane most of the time
            nAlloc = nAlloc & 0x3F;
            nLength = nAlloc ? static_cast<int>(static_cast<uint32_t>(nLength) % static_cast<uint32_t>(nAlloc + 1)) : 0;
        }
        bSane = nLength >= 0 && nLength <= nAlloc && nAlloc <= nortw::kMaxStringLength;
        const size_t nBlock = bSane ? static_cast<size_t>(nAlloc) : 16;
        d = static_cast<CStringData*>(malloc(sizeof(CStringData) + nBlock + 1));
        *d = CStringData{bModuleMgr ? nortw::ModuleStringMgr() : &g_hostMgr, nLength, nAlloc, nRefs};
        in.Bytes(d->data(), nBlock);
        d->data()[nBlock] = '\0';
        if (bSane) d->data()[nLength] = '\0';
        return d->data();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    ScanSettings host{}, own{};
    in.Bytes(&host, offsetof(ScanSettings, lstResolutions));  // words, flags, a profile name without NUL
    HostList<double> resolutions;
    HostList<uint16_t> papers;
    HostList<int32_t> contents;
    HostList<uint16_t> depths;
    resolutions.Build(in, host.lstResolutions);
    papers.Build(in, host.lstPaperSizes);
    contents.Build(in, host.lstContentTypes);
    depths.Build(in, host.lstBitDepths);
    in.Bytes(&host.nOrientation, sizeof host.nOrientation);
    in.Bytes(&host.rcScanArea, sizeof host.rcScanArea);
    host.pDevice = nullptr;
    HostString source;
    host.strPresetName = source.Build(in);

    nortw::RecordInit(own);
    const int nCopies = in.U8() % 2 + 1;  // a second copy reuses the nodes
    for (int i = 0; i < nCopies; ++i) nortw::RecordCopyIn(own, host, [](ScanDevice*) {});
    CheckOwn(own.lstResolutions, Expected(host.lstResolutions));
    CheckOwn(own.lstPaperSizes, Expected(host.lstPaperSizes));
    CheckOwn(own.lstContentTypes, Expected(host.lstContentTypes));
    CheckOwn(own.lstBitDepths, Expected(host.lstBitDepths));
    Check(memchr(own.szProfileName, '\0', sizeof own.szProfileName) != nullptr);
    Check(strncmp(own.szProfileName, host.szProfileName, 260) == 0);
    const CStringData* ownName = nortw::StringDataOf(own.strPresetName);
    Check(nortw::StringHeaderSane(ownName));
    if (source.bSane)
        Check(ownName->nDataLength == source.d->nDataLength &&
              memcmp(own.strPresetName, source.d->data(), static_cast<size_t>(ownName->nDataLength)) == 0);
    else
        Check(ownName->nDataLength == 0);

    // Copy-out into another record of the host's, whose name has any header.
    ScanSettings out{};
    HostString target;
    out.strPresetName = target.Build(in);
    nortw::RecordCopyOut(own, out);
    Check(strcmp(out.szProfileName, own.szProfileName) == 0);
    const CStringData* got = nortw::StringDataOf(out.strPresetName);
    Check(nortw::StringHeaderSane(got));
    Check(got->nDataLength == ownName->nDataLength &&
          memcmp(out.strPresetName, own.strPresetName, static_cast<size_t>(got->nDataLength)) == 0);

    // Every holder gives back its reference: the records' fields one each,
    // and the host one more for each string it had shared (nRefs 2). A block
    // whose header was not sane was never counted by the module.
    nortw::StringRelease(out.strPresetName);
    if (!target.bSane) {
        free(target.d);
    } else if (target.nRefs == 2) {
        char* p = target.d->data();
        nortw::StringRelease(p);
    }
    nortw::RecordDestroy(own);
    if (!source.bSane) {
        free(source.d);
    } else {
        for (int i = 0; i < (source.nRefs == 2 ? 2 : 1); ++i) {
            char* p = source.d->data();
            nortw::StringRelease(p);
        }
    }
    return 0;
}
