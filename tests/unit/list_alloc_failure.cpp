// The list adapters when memory runs out, in a program of its own: it
// replaces the global allocation functions so that one chosen nothrow
// allocation fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <new>
#include <vector>

#include "common/host_list.h"

namespace {
int g_nFailAt = -1;  // index of the nothrow allocation that fails; -1 none
int g_nSeen = 0;

void ArmFailure(int nIndex) {
    g_nSeen = 0;
    g_nFailAt = nIndex;
}
}  // namespace

void* operator new(size_t n) {
    if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    if (g_nFailAt >= 0 && g_nSeen++ == g_nFailAt) return nullptr;
    return malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& tag) noexcept {
    return operator new(n, tag);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, size_t) noexcept {
    free(p);
}
void operator delete[](void* p, size_t) noexcept {
    free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    free(p);
}

namespace {

std::vector<int32_t> Values(const NorList<int32_t>& list) {
    std::vector<int32_t> v;
    nortw::ListForEach(list, [&](int32_t x) { v.push_back(x); });
    return v;
}

// A node that cannot be allocated ends the copy: the dialog's list holds the
// elements before it, never the later ones with a gap.
TEST(ListAllocation, AFailedNodeEndsTheCopy) {
    NorList<int32_t> src;
    nortw::ListInit(src);
    for (int32_t v : {1, 2, 3, 4, 5}) nortw::ListPushBack(src, v);

    const struct {
        const char* what;
        std::vector<int32_t> reused;  // what the dialog's list held before
        int nFailAt;
        std::vector<int32_t> expected;
    } kCases[] = {
        {"empty list, third node fails", {}, 2, {1, 2}},
        {"empty list, first node fails", {}, 0, {}},
        {"two nodes reused, then the first new one fails", {8, 9}, 0, {1, 2}},
        {"two nodes reused, the second new one fails", {8, 9}, 1, {1, 2, 3}},
        {"nothing fails", {}, 99, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        NorList<int32_t> dst;
        nortw::ListInit(dst);
        for (int32_t v : c.reused) nortw::ListPushBack(dst, v);
        ArmFailure(c.nFailAt);
        nortw::ListAssignFrom(dst, src);
        ArmFailure(-1);
        EXPECT_EQ(Values(dst), c.expected);
        EXPECT_EQ(dst.nSize, c.expected.size());
        EXPECT_EQ(dst.pHead->pPrev->pNext, dst.pHead);

        nortw::ListDestroy(dst);

        if (c.reused.empty()) {
            NorList<int32_t> appended;
            nortw::ListInit(appended);
            ArmFailure(c.nFailAt);
            nortw::ListAppendAll(appended, src);
            ArmFailure(-1);
            EXPECT_EQ(Values(appended), c.expected);
            nortw::ListDestroy(appended);
        }
    }
    nortw::ListDestroy(src);
}

// Without its empty list the host's enumeration is not called, and nothing
// is freed afterwards.
TEST(ListAllocation, AHostFilledListThatCouldNotBeMade) {
    ArmFailure(0);
    {
        nortw::HostFilledList<int32_t> list;
        ArmFailure(-1);
        EXPECT_FALSE(list.IsMade());
        EXPECT_EQ(list.get()->pHead, nullptr);
        EXPECT_EQ(nortw::ListCount(*list), 0u);
    }
    nortw::HostFilledList<int32_t> made;
    EXPECT_TRUE(made.IsMade());
}

}  // namespace
