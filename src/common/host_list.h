// Lists in the host's std::list layout (see nortw_record.h). The module's own
// lists are built with these functions; the host's lists are only read.
#pragma once

#include <stddef.h>

#include <new>

#include "log/log.h"
#include "nortw_record.h"

namespace nortw {

// Gives an empty list its own sentinel. False when it cannot be allocated;
// the list then has no sentinel and every function here treats it as empty.
template <class T>
bool ListInit(NorList<T>& list) {
    list.pProxy = nullptr;
    list.nSize = 0;
    list.pHead = static_cast<NorListNode<T>*>(::operator new(sizeof(NorListNode<T>), std::nothrow));
    if (!list.pHead) return false;
    list.pHead->pNext = list.pHead;
    list.pHead->pPrev = list.pHead;
    return true;
}

// Frees every node of a list the module built.
template <class T>
void ListClear(NorList<T>& list) {
    if (!list.pHead) return;
    NorListNode<T>* p = list.pHead->pNext;
    while (p != list.pHead) {
        NorListNode<T>* next = p->pNext;
        p->value.~T();
        ::operator delete(p);
        p = next;
    }
    list.pHead->pNext = list.pHead;
    list.pHead->pPrev = list.pHead;
    list.nSize = 0;
}

// Frees the nodes and the sentinel of a list the module built.
template <class T>
void ListDestroy(NorList<T>& list) {
    ListClear(list);
    ::operator delete(list.pHead);
    list.pHead = nullptr;
}

template <class T>
bool ListPushBack(NorList<T>& list, const T& value) {
    if (!list.pHead) return false;
    auto* node = static_cast<NorListNode<T>*>(::operator new(sizeof(NorListNode<T>), std::nothrow));
    if (!node) return false;
    new (&node->value) T(value);
    node->pNext = list.pHead;
    node->pPrev = list.pHead->pPrev;
    list.pHead->pPrev->pNext = node;
    list.pHead->pPrev = node;
    ++list.nSize;
    return true;
}

// The most elements read from any list: more than the 16-bit lists can hold
// distinct values, and a bound on what a corrupt list can make us copy.
constexpr uint32_t kMaxListElements = 65536;

// Calls f(const T&) for each element, in order, while f returns true. A list
// without a sentinel is empty. The host's lists are not trusted: the walk
// reads at most the list's count (and kMaxListElements) and ends at the
// sentinel or at a null link, so links that loop without passing the
// sentinel, or a count that lies, end it early.
template <class T, class F>
void ListWalk(const NorList<T>& list, F&& f) {
    if (!list.pHead) return;
    const uint32_t nMax = list.nSize < kMaxListElements ? list.nSize : kMaxListElements;
    const NorListNode<T>* p = list.pHead->pNext;
    for (uint32_t i = 0; i < nMax && p && p != list.pHead; ++i, p = p->pNext)
        if (!f(p->value)) return;
}

// Calls f(const T&) for each element, in order, as ListWalk reads them.
template <class T, class F>
void ListForEach(const NorList<T>& list, F&& f) {
    ListWalk(list, [&f](const T& v) {
        f(v);
        return true;
    });
}

template <class T>
size_t ListCount(const NorList<T>& list) {
    size_t n = 0;
    ListForEach(list, [&n](const T&) { ++n; });
    return n;
}

// Appends every element of src to dst; stops at the first that cannot be
// allocated.
template <class T>
void ListAppendAll(NorList<T>& dst, const NorList<T>& src) {
    ListWalk(src, [&dst](const T& v) { return ListPushBack(dst, v); });
}

// Makes dst hold the elements of src, in order: dst's nodes are reused for
// the first elements, missing ones appended, surplus ones freed. The same
// result as clearing and appending, without freeing and allocating every
// node again on each copy. A node that cannot be allocated ends the copy:
// dst then holds the elements before it.
template <class T>
void ListAssignFrom(NorList<T>& dst, const NorList<T>& src) {
    if (!dst.pHead) return;
    NorListNode<T>* d = dst.pHead->pNext;
    uint32_t n = 0;
    ListWalk(src, [&](const T& v) {
        if (d != dst.pHead) {
            d->value = v;
            d = d->pNext;
        } else if (!ListPushBack(dst, v)) {
            return false;
        }
        ++n;
        return true;
    });
    // Unlink and free what is left after the last element taken.
    NorListNode<T>* last = d->pPrev;
    while (d != dst.pHead) {
        NorListNode<T>* next = d->pNext;
        d->value.~T();
        ::operator delete(d);
        d = next;
    }
    last->pNext = dst.pHead;
    dst.pHead->pPrev = last;
    dst.nSize = n;
}

// An empty list handed to one of the host's enumeration calls. The host fills
// it with nodes of its own allocator and empties it in its release call, so
// only the sentinel is the module's to free; nodes a host failed to release
// are left alone rather than freed with the wrong allocator. A host that
// move-assigns a list of its own into the out-parameter swaps the sentinels:
// the one left here is then the host's, and is not freed either.
template <class T>
class HostFilledList {
public:
    HostFilledList() : m_pOwnSentinel(ListInit(m_list) ? m_list.pHead : nullptr) {}
    ~HostFilledList() {
        if (m_list.pHead == m_pOwnSentinel)
            ::operator delete(m_pOwnSentinel);
        else
            WriteLog("nortw::HostFilledList::~HostFilledList()->sentinel swapped by the host");
    }
    HostFilledList(const HostFilledList&) = delete;
    HostFilledList& operator=(const HostFilledList&) = delete;
    // False when the empty list could not be made: skip the host's call.
    bool IsMade() const { return m_pOwnSentinel != nullptr; }
    NorList<T>* get() { return &m_list; }
    const NorList<T>& operator*() const { return m_list; }

private:
    NorList<T> m_list{};
    NorListNode<T>* m_pOwnSentinel;
};

}  // namespace nortw
