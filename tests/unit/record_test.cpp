// The record's list and string adapters and the two copies, natively: lists
// in the host's layout, strings shared or copied depending on their
// managers, the profile name bounded by its field.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/atl_string.h"
#include "common/host_list.h"
#include "common/settings_record.h"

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

}  // namespace
