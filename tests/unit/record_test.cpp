// The record's list and string adapters and the two copies, natively: lists
// in the host's layout, strings shared or copied depending on their
// managers, the profile name bounded by its field.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "common/atl_string.h"
#include "common/host_list.h"
#include "common/settings_record.h"
#include "log/log.h"

namespace {

using nortw::StringAssign;
using nortw::StringAssignText;
using nortw::StringDataOf;

// A second string manager, as a host with its own runtime has one. Counts
// its calls and knows its blocks.
class CountingMgr final : public IAtlStringMgr {
public:
    CountingMgr() {
        m_nil.data = CStringData{this, 0, 0, 2};
        m_nil.chars[0] = '\0';
    }
    ~CountingMgr() { EXPECT_EQ(m_nLive, 0) << "buffers of this manager leaked"; }
    CStringData* Allocate(int nAllocLength, int nCharSize) override {
        ++nAllocate;
        if (bFail) return nullptr;
        auto* p = static_cast<CStringData*>(malloc(sizeof(CStringData) + nAllocLength + 1));
        *p = CStringData{this, 0, nAllocLength, 1};
        ++m_nLive;
        return p;
    }
    void Free(CStringData* pData) override {
        ++nFree;
        ASSERT_NE(pData, &m_nil.data) << "the nil string was freed";
        ASSERT_EQ(pData->pStringMgr, this);
        --m_nLive;
        free(pData);
    }
    CStringData* Reallocate(CStringData* pData, int nAllocLength, int nCharSize) override {
        ++nReallocate;
        if (bFail) return nullptr;
        auto* p = static_cast<CStringData*>(realloc(pData, sizeof(CStringData) + nAllocLength + 1));
        p->nAllocLength = nAllocLength;
        return p;
    }
    CStringData* GetNilString() override {
        ++m_nil.data.nRefs;
        return &m_nil.data;
    }
    IAtlStringMgr* Clone() override { return this; }

    char* Nil() { return GetNilString()->data(); }
    char* Make(const char* psz, int nAllocLength = -1) {
        const int n = static_cast<int>(strlen(psz));
        CStringData* d = Allocate(nAllocLength < n ? n : nAllocLength, 1);
        memcpy(d->data(), psz, n + 1);
        d->nDataLength = n;
        nAllocate = 0;
        return d->data();
    }
    int NilRefs() const { return m_nil.data.nRefs; }

    int nAllocate = 0, nFree = 0, nReallocate = 0;
    bool bFail = false;

private:
    struct {
        CStringData data;
        char chars[4];
    } m_nil;
    int m_nLive = 0;
};

std::string Text(const char* psz) { return std::string(psz, StringDataOf(psz)->nDataLength); }

// ---- lists ----

TEST(HostList, KeepsTheHostLayoutAndFreesWhatItBuilt) {
    NorList<double> list;
    ASSERT_TRUE(nortw::ListInit(list));
    EXPECT_EQ(list.pHead->pNext, list.pHead);
    EXPECT_EQ(list.pHead->pPrev, list.pHead);
    for (double d : {75.0, 150.0, 300.0}) ASSERT_TRUE(nortw::ListPushBack(list, d));
    EXPECT_EQ(list.nSize, 3u);
    EXPECT_EQ(list.pHead->pNext->value, 75.0);
    EXPECT_EQ(list.pHead->pPrev->value, 300.0);
    EXPECT_EQ(list.pHead->pPrev->pNext, list.pHead);
    EXPECT_EQ(reinterpret_cast<char*>(&list.pHead->pNext->value) - reinterpret_cast<char*>(list.pHead->pNext),
              static_cast<ptrdiff_t>(2 * sizeof(void*)));

    std::vector<double> seen;
    nortw::ListForEach(list, [&](double d) { seen.push_back(d); });
    EXPECT_EQ(seen, (std::vector<double>{75, 150, 300}));

    nortw::ListClear(list);
    EXPECT_EQ(list.nSize, 0u);
    EXPECT_EQ(list.pHead->pNext, list.pHead);
    nortw::ListDestroy(list);
    EXPECT_EQ(list.pHead, nullptr);
}

// The host's count is not trusted: the links decide, and a list without a
// sentinel is empty.
TEST(HostList, ReadsByLinksNotByCount) {
    NorList<uint16_t> src;
    nortw::ListInit(src);
    nortw::ListPushBack<uint16_t>(src, 1);
    nortw::ListPushBack<uint16_t>(src, 8);
    src.nSize = 1000;
    NorList<uint16_t> dst;
    nortw::ListInit(dst);
    nortw::ListAppendAll(dst, src);
    EXPECT_EQ(dst.nSize, 2u);
    EXPECT_EQ(nortw::ListCount(dst), 2u);

    NorList<uint16_t> none{nullptr, nullptr, 5};
    EXPECT_EQ(nortw::ListCount(none), 0u);
    nortw::ListAppendAll(dst, none);
    EXPECT_FALSE(nortw::ListPushBack<uint16_t>(none, 1));
    nortw::ListClear(none);
    EXPECT_EQ(dst.nSize, 2u);
    nortw::ListDestroy(dst);
    src.nSize = 2;
    nortw::ListDestroy(src);
}

// Copy-in reuses the dialog's nodes: the result must be exactly the host's
// elements whether the dialog's list was shorter, longer or empty.
TEST(HostList, AssignFromGrowsAndShrinks) {
    NorList<int32_t> dst;
    nortw::ListInit(dst);
    auto assign = [&](std::vector<int32_t> values) {
        NorList<int32_t> src;
        nortw::ListInit(src);
        for (int32_t v : values) nortw::ListPushBack(src, v);
        nortw::ListAssignFrom(dst, src);
        nortw::ListDestroy(src);
        std::vector<int32_t> got;
        nortw::ListForEach(dst, [&](int32_t v) { got.push_back(v); });
        EXPECT_EQ(got, values);
        EXPECT_EQ(dst.nSize, values.size());
        EXPECT_EQ(dst.pHead->pPrev->pNext, dst.pHead);
        if (!values.empty()) {
            EXPECT_EQ(dst.pHead->pPrev->value, values.back());
        }
    };
    assign({1, 2, 3});
    assign({4, 5, 6, 7, 8});
    assign({9, 10});
    assign({});
    assign({11});

    NorList<int32_t> none{nullptr, nullptr, 0};
    nortw::ListAssignFrom(none, dst);
    EXPECT_EQ(none.pHead, nullptr);
    nortw::ListDestroy(dst);
}

// A list as a broken host may hand it over: nodes[0] is the sentinel,
// nodes[i] holds the value i * 10, and links[i] is where node i's next link
// points (-1: null).
struct CorruptList {
    std::vector<NorListNode<int32_t>> nodes;
    NorList<int32_t> list{};
    CorruptList(const std::vector<int>& links, uint32_t nCount) : nodes(links.size()) {
        for (size_t i = 0; i < links.size(); ++i) {
            nodes[i].value = static_cast<int32_t>(i * 10);
            nodes[i].pNext = links[i] < 0 ? nullptr : &nodes[static_cast<size_t>(links[i])];
            nodes[i].pPrev = &nodes[i == 0 ? links.size() - 1 : i - 1];
        }
        list.pHead = &nodes[0];
        list.nSize = nCount;
    }
};

std::vector<int32_t> CopiedFrom(const NorList<int32_t>& src) {
    NorList<int32_t> dst;
    nortw::ListInit(dst);
    nortw::ListPushBack(dst, -1);  // a node to reuse
    nortw::ListAssignFrom(dst, src);
    std::vector<int32_t> got;
    nortw::ListForEach(dst, [&](int32_t v) { got.push_back(v); });
    EXPECT_EQ(dst.nSize, got.size());
    EXPECT_EQ(dst.pHead->pPrev->pNext, dst.pHead) << "the copy is a sound list";
    nortw::ListDestroy(dst);
    return got;
}

// Links that loop without passing the sentinel, a count that lies, a null
// link: the walk ends, reading at most the count and only real nodes.
TEST(HostList, CorruptHostListsEndTheWalk) {
    const struct {
        const char* what;
        std::vector<int> links;
        uint32_t nCount;
        std::vector<int32_t> expected;
    } kCases[] = {
        {"sound", {1, 2, 3, 0}, 3, {10, 20, 30}},
        {"last points back to the second", {1, 2, 3, 2}, 3, {10, 20, 30}},
        {"looping, count lies high", {1, 2, 3, 2}, 7, {10, 20, 30, 20, 30, 20, 30}},
        {"count lies low", {1, 2, 3, 0}, 2, {10, 20}},
        {"count lies high, links end", {1, 2, 3, 0}, 1000, {10, 20, 30}},
        {"null link", {1, 2, -1, 0}, 3, {10, 20}},
        {"null first link", {-1}, 5, {}},
        {"count 0", {1, 2, 0}, 0, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        CorruptList host(c.links, c.nCount);
        EXPECT_EQ(CopiedFrom(host.list), c.expected);
        EXPECT_EQ(nortw::ListCount(host.list), c.expected.size());
    }
}

// A loop with a count that lies without limit stops at the hard cap: the
// cap is read, one more is not.
TEST(HostList, AListThatLoopsForEverStopsAtTheCap) {
    const struct {
        uint32_t nCount;
        size_t nRead;
    } kCases[] = {
        {nortw::kMaxListElements - 1, nortw::kMaxListElements - 1},
        {nortw::kMaxListElements, nortw::kMaxListElements},
        {nortw::kMaxListElements + 1, nortw::kMaxListElements},
        {0xFFFFFFFFu, nortw::kMaxListElements},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nCount);
        CorruptList host({1, 1}, c.nCount);  // node 1 points to itself
        EXPECT_EQ(nortw::ListCount(host.list), c.nRead);
        NorList<int32_t> dst;
        nortw::ListInit(dst);
        nortw::ListAppendAll(dst, host.list);
        EXPECT_EQ(dst.nSize, c.nRead);
        nortw::ListDestroy(dst);
    }
}

// The host's SetScanSettings with a list that loops: the copy-in returns.
TEST(HostList, CopyInOfALoopingResolutionListReturns) {
    std::vector<NorListNode<double>> nodes(4);
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i].value = 75.0 * static_cast<double>(i);
    nodes[0].pNext = &nodes[1];
    nodes[1].pNext = &nodes[2];
    nodes[2].pNext = &nodes[3];
    nodes[3].pNext = &nodes[2];  // back to the second
    ScanSettings own{}, host{};
    nortw::RecordInit(own);
    nortw::RecordInit(host);
    NorListNode<double>* pHostSentinel = host.lstResolutions.pHead;
    host.lstResolutions.pHead = &nodes[0];
    host.lstResolutions.nSize = 3;
    nortw::RecordCopyIn(own, host, [](ScanDevice*) {});
    std::vector<double> got;
    nortw::ListForEach(own.lstResolutions, [&](double d) { got.push_back(d); });
    EXPECT_EQ(got, (std::vector<double>{75, 150, 225}));
    host.lstResolutions.pHead = pHostSentinel;
    host.lstResolutions.nSize = 0;
    nortw::RecordDestroy(host);
    nortw::RecordDestroy(own);
}

// A list handed to the host's enumeration: the host fills it with nodes of
// its own and empties it in its release call; only the sentinel is ours.
TEST(HostList, HostFilledListFreesOnlyItsSentinel) {
    std::vector<NorListNode<int32_t>> hostNodes(2);
    {
        nortw::HostFilledList<int32_t> list;
        NorList<int32_t>* p = list.get();
        ASSERT_NE(p->pHead, nullptr);
        // The host's EnumScanners.
        for (auto& n : hostNodes) {
            n.pNext = p->pHead;
            n.pPrev = p->pHead->pPrev;
            p->pHead->pPrev->pNext = &n;
            p->pHead->pPrev = &n;
            ++p->nSize;
        }
        EXPECT_EQ(nortw::ListCount(*list), 2u);
        // The host's release call.
        p->pHead->pNext = p->pHead->pPrev = p->pHead;
        p->nSize = 0;
    }
    SUCCEED();  // AddressSanitizer reports a free of the host's nodes
}

// A host that move-assigns a local list into the out-parameter swaps the
// sentinels: the list then holds the host's, which is not ours to free.
// AddressSanitizer reports a free of the host's sentinel.
TEST(HostList, HostFilledListLeavesASwappedSentinelAlone) {
    NorListNode<int32_t> hostSentinel{};
    NorListNode<int32_t>* pOurs = nullptr;
    {
        nortw::HostFilledList<int32_t> list;
        ASSERT_TRUE(list.IsMade());
        NorList<int32_t>* p = list.get();
        pOurs = p->pHead;
        // The host's EnumScanners: *out = std::move(local) with an empty local.
        hostSentinel.pNext = hostSentinel.pPrev = &hostSentinel;
        p->pHead = &hostSentinel;
        p->nSize = 0;
        EXPECT_EQ(nortw::ListCount(*list), 0u);
    }
    // The host's local list took ours and frees it with its own allocator,
    // as the module's operator delete here.
    ::operator delete(pOurs);
}

// ---- strings ----

TEST(AtlString, NilStringIsSharedAndNeverFreed) {
    char* a;
    char* b;
    nortw::StringInit(a);
    nortw::StringInit(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(nortw::StringLength(a), 0);
    EXPECT_EQ(*a, '\0');
    for (int i = 0; i < 5; ++i) {
        nortw::StringRelease(a);
        nortw::StringInit(a);
    }
    nortw::StringRelease(a);
    nortw::StringRelease(b);
    EXPECT_EQ(a, nullptr);
    nortw::StringInit(a);
    EXPECT_GT(StringDataOf(a)->nRefs, 0);
    nortw::StringRelease(a);
}

TEST(AtlString, SameManagerSharesOtherManagerCopies) {
    char* own;
    nortw::StringInit(own);
    ASSERT_TRUE(StringAssignText(own, "Foto 300 dpi"));
    EXPECT_EQ(StringDataOf(own)->pStringMgr, nortw::ModuleStringMgr());

    // Shared by reference count.
    char* second;
    nortw::StringInit(second);
    ASSERT_TRUE(StringAssign(second, own));
    EXPECT_EQ(second, own);
    EXPECT_EQ(StringDataOf(own)->nRefs, 2);
    nortw::StringRelease(second);
    EXPECT_EQ(StringDataOf(own)->nRefs, 1);

    // Copied into a host string through the host's manager, and back.
    CountingMgr host;
    char* hostStr = host.Nil();
    ASSERT_TRUE(StringAssign(hostStr, own));
    EXPECT_NE(hostStr, own);
    EXPECT_EQ(Text(hostStr), "Foto 300 dpi");
    EXPECT_EQ(StringDataOf(hostStr)->pStringMgr, &host);
    EXPECT_EQ(host.nAllocate, 1);
    EXPECT_EQ(host.nFree, 0);
    EXPECT_EQ(StringDataOf(own)->nRefs, 1);

    char* back;
    nortw::StringInit(back);
    ASSERT_TRUE(StringAssign(back, hostStr));
    EXPECT_NE(back, hostStr);
    EXPECT_EQ(StringDataOf(back)->pStringMgr, nortw::ModuleStringMgr());
    EXPECT_EQ(StringDataOf(hostStr)->nRefs, 1);

    nortw::StringRelease(back);
    nortw::StringRelease(own);
    nortw::StringRelease(hostStr);
    EXPECT_EQ(host.nFree, 1);
}

TEST(AtlString, LockedBuffersAreNeverShared) {
    char* locked;
    nortw::StringInit(locked);
    StringAssignText(locked, "gesperrt");
    StringDataOf(locked)->nRefs = -1;  // GetBuffer without ReleaseBuffer
    char* other;
    nortw::StringInit(other);
    ASSERT_TRUE(StringAssign(other, locked));
    EXPECT_NE(other, locked);
    EXPECT_EQ(Text(other), "gesperrt");
    EXPECT_EQ(StringDataOf(locked)->nRefs, -1);

    // Nor is a locked destination given up: its owner still writes into it.
    char* source;
    nortw::StringInit(source);
    StringAssignText(source, "neu");
    char* const before = locked;
    ASSERT_TRUE(StringAssign(locked, source));
    EXPECT_EQ(locked, before);
    EXPECT_EQ(Text(locked), "neu");
    EXPECT_EQ(StringDataOf(source)->nRefs, 1);

    nortw::StringRelease(source);
    nortw::StringRelease(other);
    nortw::StringRelease(locked);
}

TEST(AtlString, AssignmentReusesReallocatesOrForks) {
    struct Case {
        const char* name;
        int nAlloc;      // of the host's buffer; -1 for the nil string
        bool bShared;
        const char* text;
        int nAllocate, nReallocate;
    };
    const Case cases[] = {
        {"nil", -1, false, "Text", 1, 0},
        {"fits", 20, false, "Text", 0, 0},
        {"too small", 2, false, "Langer Text", 0, 1},
        {"shared", 20, true, "Text", 1, 0},
        {"to empty", 20, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingMgr host;
        char* s = c.nAlloc < 0 ? host.Nil() : host.Make("Alt", c.nAlloc);
        char* other = nullptr;
        if (c.bShared) {
            other = s;
            ++StringDataOf(s)->nRefs;
        }
        ASSERT_TRUE(StringAssignText(s, c.text));
        EXPECT_EQ(Text(s), c.text);
        EXPECT_EQ(s[strlen(c.text)], '\0');
        EXPECT_EQ(host.nAllocate, c.nAllocate);
        EXPECT_EQ(host.nReallocate, c.nReallocate);
        EXPECT_EQ(host.nFree, 0);
        if (other) {
            EXPECT_EQ(Text(other), "Alt");
            EXPECT_EQ(StringDataOf(other)->nRefs, 1);
            nortw::StringRelease(other);
        }
        nortw::StringRelease(s);
    }
}

TEST(AtlString, TextFromInsideItsOwnBuffer) {
    CountingMgr host;
    char* s = host.Make("abcdef");
    ASSERT_TRUE(StringAssignText(s, s + 2, 3));  // fits: moved in place
    EXPECT_EQ(Text(s), "cde");
    char* t = host.Make("xy");
    ASSERT_TRUE(StringAssignText(t, t, 2));
    EXPECT_EQ(Text(t), "xy");
    // Growing while the text lives in the buffer being moved.
    ASSERT_TRUE(StringAssignText(s, "0123456789abcdefghij"));
    ASSERT_TRUE(StringAssignText(s, s, 20));
    EXPECT_EQ(Text(s), "0123456789abcdefghij");
    nortw::StringRelease(s);
    nortw::StringRelease(t);
}

TEST(AtlString, FailedAllocationLeavesTheStringUnchanged) {
    CountingMgr host;
    char* s = host.Make("Alt");
    host.bFail = true;
    EXPECT_FALSE(StringAssignText(s, "viel laenger als vorher"));
    EXPECT_EQ(Text(s), "Alt");
    char* shared = s;
    ++StringDataOf(s)->nRefs;
    EXPECT_FALSE(StringAssignText(s, "x"));
    EXPECT_EQ(s, shared);
    EXPECT_EQ(StringDataOf(s)->nRefs, 2);
    host.bFail = false;
    nortw::StringRelease(shared);
    nortw::StringRelease(s);
}

// ---- the record copies ----

class RecordCopy : public ::testing::Test {
protected:
    void SetUp() override {
        memset(&own, 0, sizeof own);
        nortw::RecordInit(own);
        memset(&host, 0xCD, sizeof host);
        nortw::ListInit(host.lstResolutions);
        nortw::ListInit(host.lstPaperSizes);
        nortw::ListInit(host.lstContentTypes);
        nortw::ListInit(host.lstBitDepths);
        for (double d : {75.0, 300.0, 1200.0}) nortw::ListPushBack(host.lstResolutions, d);
        for (uint16_t v : {3, 1, 53}) nortw::ListPushBack(host.lstPaperSizes, v);
        for (int32_t v : {0, 1, 2}) nortw::ListPushBack(host.lstContentTypes, v);
        for (uint16_t v : {1, 8, 24}) nortw::ListPushBack(host.lstBitDepths, v);
        host.nContentType = 1;
        host.nBrightness = 9;
        host.nContrast = -20;
        host.nBitDepth = 24;
        host.nPaperSize = 4;
        host.nScanSource = 0;
        host.nResolution = 300;
        host.nReserved = 77;
        host.bTwoSidedCapable = 1;
        host.bTwoSided = 0;
        host.bFeederPresent = 1;
        strcpy(host.szProfileName, "Scan_Buero");
        host.nOrientation = 1;
        host.rcScanArea = NorRect{1, 2, 3, 4};
        host.pDevice = nullptr;
        host.strPresetName = hostMgr.Make("Dokument");
    }
    void TearDown() override {
        nortw::RecordDestroy(own);
        nortw::ListDestroy(host.lstResolutions);
        nortw::ListDestroy(host.lstPaperSizes);
        nortw::ListDestroy(host.lstContentTypes);
        nortw::ListDestroy(host.lstBitDepths);
        nortw::StringRelease(host.strPresetName);
    }
    CountingMgr hostMgr;
    ScanSettings own, host;
};

// The device goes to the dialog after the values and the profile name (the
// network dialog's SetDeviceObject may rewrite the name) and before the area
// and the preset name.
TEST_F(RecordCopy, CopyInOrderAroundTheDevice) {
    auto* device = reinterpret_cast<ScanDevice*>(&host);
    host.pDevice = device;
    bool bCalled = false;
    nortw::RecordCopyIn(own, host, [&](ScanDevice* p) {
        bCalled = true;
        EXPECT_EQ(p, device);
        EXPECT_EQ(own.nResolution, 300);
        EXPECT_EQ(own.nOrientation, 1);
        EXPECT_STREQ(own.szProfileName, "Scan_Buero");
        EXPECT_EQ(own.lstResolutions.nSize, 3u);
        EXPECT_NE(own.rcScanArea.right, 3);
        EXPECT_EQ(nortw::StringLength(own.strPresetName), 0);
        strcpy(own.szProfileName, "rewritten");
    });
    EXPECT_TRUE(bCalled);
    EXPECT_STREQ(own.szProfileName, "rewritten");
    EXPECT_EQ(own.rcScanArea.right, 3);
    EXPECT_EQ(Text(own.strPresetName), "Dokument");
    EXPECT_EQ(own.pDevice, nullptr) << "storing the device is the dialog's business";

    host.pDevice = nullptr;
    bCalled = false;
    nortw::RecordCopyIn(own, host, [&](ScanDevice*) { bCalled = true; });
    EXPECT_FALSE(bCalled);
}

TEST_F(RecordCopy, CopyInReplacesTheListsAndCopyOutLeavesTheHostsAlone) {
    nortw::RecordCopyIn(own, host, [](ScanDevice*) {});
    nortw::RecordCopyIn(own, host, [](ScanDevice*) {});
    EXPECT_EQ(own.lstResolutions.nSize, 3u);
    EXPECT_EQ(own.lstBitDepths.pHead->pPrev->value, 24);
    EXPECT_NE(own.lstResolutions.pHead, host.lstResolutions.pHead);
    EXPECT_EQ(own.nReserved, 77);

    own.nResolution = 600;
    own.bFeederPresent = 0;
    own.nReserved = 1;
    nortw::ListClear(own.lstResolutions);
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(&host.lstResolutions),
                                      reinterpret_cast<uint8_t*>(&host.nOrientation));
    nortw::RecordCopyOut(own, host);
    EXPECT_EQ(host.nResolution, 600);
    EXPECT_EQ(host.bFeederPresent, 1);
    EXPECT_EQ(host.nReserved, 77);
    EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&host.lstResolutions),
                                   reinterpret_cast<uint8_t*>(&host.nOrientation)),
              before);
    EXPECT_EQ(nortw::ListCount(host.lstResolutions), 3u);
    EXPECT_EQ(Text(host.strPresetName), "Dokument");
    EXPECT_EQ(StringDataOf(host.strPresetName)->pStringMgr, &hostMgr);
}

TEST_F(RecordCopy, ProfileNameStopsAtTheFieldsEnd) {
    memset(host.szProfileName, 'n', sizeof host.szProfileName);  // no NUL at all
    nortw::RecordCopyIn(own, host, [](ScanDevice*) {});
    EXPECT_EQ(std::string(own.szProfileName), std::string(260, 'n'));

    char src[261], dst[261];
    memset(src, 'm', 260);
    src[260] = '\0';
    memset(dst, 'z', sizeof dst);
    nortw::CopyProfileName(dst, src);
    EXPECT_EQ(std::string(dst), std::string(260, 'm'));
}

TEST_F(RecordCopy, NullPresetNamePointerIsSkipped) {
    char* saved = host.strPresetName;
    host.strPresetName = nullptr;
    nortw::RecordCopyIn(own, host, [](ScanDevice*) {});
    nortw::RecordCopyOut(own, host);
    EXPECT_EQ(host.strPresetName, nullptr);
    host.strPresetName = saved;
}

// Trace lines written while it lives, natively into a file of its own.
class TraceCapture {
public:
    // One file per process: CTest runs the cases of this program side by side.
    TraceCapture()
        : m_strPath(::testing::TempDir() + "nortw_record_trace." + std::to_string(getpid()) + ".log") {
        remove(m_strPath.c_str());
        snprintf(g_szLogPath, sizeof g_szLogPath, "%s", m_strPath.c_str());
        m_nWasEnabled = g_bLogEnabled;
        g_bLogEnabled = 1;
    }
    ~TraceCapture() {
        g_bLogEnabled = m_nWasEnabled;
        g_szLogPath[0] = '\0';
        remove(m_strPath.c_str());
    }
    std::string Text() const {
        std::string text;
        if (FILE* f = fopen(m_strPath.c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            fclose(f);
        }
        return text;
    }

private:
    std::string m_strPath;
    int32_t m_nWasEnabled;
};

// The host's header decides nothing it cannot back: a length outside
// 0..allocated length, or beyond the cap, gives an empty name and a trace.
TEST_F(RecordCopy, CopyInTrustsAStringHeaderOnlyWithinItsBounds) {
    const int kMax = nortw::kMaxStringLength;
    const struct {
        const char* what;
        int nLength;
        int nAlloc;
        bool bTaken;
    } kCases[] = {
        {"sound", 8, 8, true},
        {"empty", 0, 8, true},
        {"length above the allocation", 9, 8, false},
        {"negative length", -1, 8, false},
        {"length far above", 0x7FFFFFFF, 8, false},
        {"negative allocation", 0, -5, false},
        {"the cap", kMax, kMax, true},
        {"one above the cap", kMax + 1, kMax + 1, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // A buffer as long as the header claims wherever it is sane, so a
        // copy of what it claims stays inside.
        const int nReal = c.bTaken ? c.nAlloc : 8;
        std::vector<char> block(sizeof(CStringData) + static_cast<size_t>(nReal) + 1, 'x');
        auto* d = reinterpret_cast<CStringData*>(block.data());
        *d = CStringData{&hostMgr, c.nLength, c.nAlloc, 2};
        d->data()[nReal] = '\0';
        char* saved = host.strPresetName;
        host.strPresetName = d->data();
        TraceCapture trace;
        nortw::RecordCopyIn(own, host, [](ScanDevice*) {});
        host.strPresetName = saved;
        EXPECT_EQ(nortw::StringLength(own.strPresetName), c.bTaken ? c.nLength : 0);
        EXPECT_EQ(trace.Text().find("source header not sane") != std::string::npos, !c.bTaken);
        EXPECT_EQ(d->nRefs, 2) << "the host's string is only read";
        nortw::StringAssignText(own.strPresetName, "", 0);
    }
}

// Copy-out into a host string whose header claims more room than it has: a
// new buffer from the host's manager, the old one left as it is.
// AddressSanitizer reports a write past the host's buffer.
TEST_F(RecordCopy, CopyOutIntoAStringWithALyingHeaderTakesANewBuffer) {
    nortw::StringAssignText(own.strPresetName, std::string(100, 'a').c_str());
    CStringData* old = StringDataOf(host.strPresetName);
    old->nAllocLength = 1000;  // its buffer holds 8
    old->nDataLength = 2000;
    TraceCapture trace;
    nortw::RecordCopyOut(own, host);
    EXPECT_EQ(Text(host.strPresetName), std::string(100, 'a'));
    EXPECT_NE(StringDataOf(host.strPresetName), old);
    EXPECT_EQ(StringDataOf(host.strPresetName)->pStringMgr, &hostMgr);
    EXPECT_EQ(old->nRefs, 1) << "not released: its count cannot be believed";
    EXPECT_NE(trace.Text().find("destination header not sane"), std::string::npos);
    old->nAllocLength = old->nDataLength = 8;
    hostMgr.Free(old);
}

}  // namespace
