// What a data source brings of its own runtime to the boundary: lists in the
// 32-bit MSVC std::list layout and a string manager for the preset name. A
// host built with Visual C++ has both already (std::list, CString); this
// example is built with another compiler, so it lays them out by hand.
#pragma once

#include <windows.h>

#include <string.h>

#include "NorTwUI.h"

namespace example {

// The host's heap: everything the module may later hand back for freeing.
void* Alloc(size_t nBytes);
void Free(void* p);

// Lists of the record: a sentinel of the host's heap, nodes linked through it.
template <class T>
void ListInit(NorList<T>* pList) {
    auto* head = static_cast<NorListNode<T>*>(Alloc(sizeof(NorListNode<T>)));
    head->pNext = head->pPrev = head;
    pList->pProxy = nullptr;
    pList->pHead = head;
    pList->nSize = 0;
}

template <class T>
void ListAppend(NorList<T>* pList, const T& value) {
    auto* node = static_cast<NorListNode<T>*>(Alloc(sizeof(NorListNode<T>)));
    node->value = value;
    NorListNode<T>* head = pList->pHead;
    node->pNext = head;
    node->pPrev = head->pPrev;
    head->pPrev->pNext = node;
    head->pPrev = node;
    ++pList->nSize;
}

// Frees the nodes; the sentinel stays (the module's lists keep theirs).
template <class T>
void ListClear(NorList<T>* pList) {
    NorListNode<T>* head = pList->pHead;
    for (NorListNode<T>* n = head->pNext; n != head;) {
        NorListNode<T>* next = n->pNext;
        Free(n);
        n = next;
    }
    head->pNext = head->pPrev = head;
    pList->nSize = 0;
}

template <class T>
void ListDestroy(NorList<T>* pList) {
    ListClear(pList);
    Free(pList->pHead);
    pList->pHead = nullptr;
}

// The string manager behind the record's preset name (ATL's slot order).
// The module assigns a new name through it, so the host can free what it
// finds there with its own heap.
class StringMgr final : public IAtlStringMgr {
public:
    static StringMgr& Instance();
    CStringData* NORTW_THISCALL Allocate(int nAllocLength, int nCharSize) override;
    void NORTW_THISCALL Free(CStringData* pData) override;
    CStringData* NORTW_THISCALL Reallocate(CStringData* pData, int nAllocLength, int nCharSize) override;
    CStringData* NORTW_THISCALL GetNilString() override;
    IAtlStringMgr* NORTW_THISCALL Clone() override { return this; }

private:
    StringMgr() { m_nil.data.nRefs = 2; }  // as ATL's: always shared, so never written into

    struct Nil {
        CStringData data;
        char text[2];
    } m_nil{};
};

// A CString as the record holds it: a pointer to the characters.
char* StringEmpty();
void StringRelease(char*& psz);

}  // namespace example
