// Lists as the host builds them: std::list layout (nortw_record.h) with every
// node and sentinel on the host's heap. The module only reads these lists,
// or, in the enumeration calls, gets nodes appended to a list of its own
// that the host's release call empties again.
#pragma once

#include <new>
#include <vector>

#include "nortw_record.h"
#include "sim/host_heap.h"

namespace sim {

// The header word the module must neither read nor write.
constexpr uintptr_t kListProxyMark = 0x5052584Fu;  // "OXRP"

template <class T>
void ListInit(NorList<T>& list) {
    list.pProxy = reinterpret_cast<void*>(kListProxyMark);
    list.nSize = 0;
    auto* head = static_cast<NorListNode<T>*>(HostHeap::Instance().Alloc(sizeof(NorListNode<T>)));
    head->pNext = head;
    head->pPrev = head;
    list.pHead = head;
}

// Appends on the host's heap; used on the host's lists and, inside the
// enumeration calls, on the module's.
template <class T>
void ListPush(NorList<T>& list, const T& value) {
    auto* node = static_cast<NorListNode<T>*>(HostHeap::Instance().Alloc(sizeof(NorListNode<T>)));
    new (&node->value) T(value);
    node->pNext = list.pHead;
    node->pPrev = list.pHead->pPrev;
    list.pHead->pPrev->pNext = node;
    list.pHead->pPrev = node;
    ++list.nSize;
}

// Frees the nodes (not the sentinel); onValue sees each element first.
template <class T, class F>
void ListClear(NorList<T>& list, F&& onValue) {
    if (!list.pHead) return;
    NorListNode<T>* p = list.pHead->pNext;
    while (p != list.pHead) {
        NorListNode<T>* next = p->pNext;
        onValue(p->value);
        HostHeap::Instance().Free(p);
        p = next;
    }
    list.pHead->pNext = list.pHead;
    list.pHead->pPrev = list.pHead;
    list.nSize = 0;
}

template <class T>
void ListClear(NorList<T>& list) {
    ListClear(list, [](const T&) {});
}

template <class T>
void ListDestroy(NorList<T>& list) {
    ListClear(list);
    HostHeap::Instance().Free(list.pHead);
    list.pHead = nullptr;
}

template <class T>
void ListAssign(NorList<T>& list, const std::vector<T>& values) {
    ListClear(list);
    for (const T& v : values) ListPush(list, v);
}

// The elements in order, following the links (not the count).
template <class T>
std::vector<T> ListValues(const NorList<T>& list) {
    std::vector<T> out;
    if (!list.pHead) return out;
    for (const NorListNode<T>* p = list.pHead->pNext; p != list.pHead; p = p->pNext) out.push_back(p->value);
    return out;
}

}  // namespace sim
