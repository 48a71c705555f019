// Layout of the records that cross the boundary between a data source and
// NorTwUI.dll. No <windows.h> here: the plain logic of the module and its
// native unit tests use these types too. On i686 every offset and size matches
// what a 32-bit MSVC host lays out for the same fields.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define NORTW_I686 1
#endif

// MSVC std::list<T>: a 12-byte header naming a heap sentinel; nodes are linked
// circularly through the sentinel and carry the element at offset 8.
template <class T>
struct NorListNode {
    NorListNode* pNext;
    NorListNode* pPrev;
    T value;
};

template <class T>
struct NorList {
    void* pProxy;             // allocator/proxy word, never read or written
    NorListNode<T>* pHead;    // sentinel; pHead->pNext is the first element
    uint32_t nSize;
};

struct NorRect {
    int32_t left, top, right, bottom;
};

// One device as EnumScanners reports it: a word, then three texts of 101
// bytes. The texts are terminated by the host; readers must not rely on it.
struct ScannerEntry {
    uint32_t dwReserved;
    char szName[101];         // shown and opened by the local dialog
    char szText2[101];
    char szAddress[101];      // opened by the device search when not empty
    char cPad;
};

// ATL/MFC string data: a 16-byte header before the characters. The string
// object itself is only the pointer to the characters.
struct IAtlStringMgr;
struct CStringData {
    IAtlStringMgr* pStringMgr;
    int32_t nDataLength;
    int32_t nAllocLength;
    int32_t nRefs;            // < 0: locked, never shared
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

#if defined(_MSC_VER) || defined(__i386__)
#define NORTW_THISCALL __thiscall
#else
#define NORTW_THISCALL
#endif

// The string manager's virtual slots in ATL's order. No destructor slot.
struct IAtlStringMgr {
    virtual CStringData* NORTW_THISCALL Allocate(int nAllocLength, int nCharSize) = 0;
    virtual void NORTW_THISCALL Free(CStringData* pData) = 0;
    virtual CStringData* NORTW_THISCALL Reallocate(CStringData* pData, int nAllocLength, int nCharSize) = 0;
    virtual CStringData* NORTW_THISCALL GetNilString() = 0;
    virtual IAtlStringMgr* NORTW_THISCALL Clone() = 0;
protected:
    ~IAtlStringMgr() {}
};

struct ScanDevice;

// Content type (0 text, 1 photo, 2 mixed), by value of lstContentTypes.
struct ScanSettings {
    int32_t nContentType;           // 0x000
    int32_t nBrightness;            // 0x004
    int32_t nContrast;              // 0x008
    int32_t nBitDepth;              // 0x00C  1, 8 or 24
    int32_t nPaperSize;             // 0x010  paper catalogue index
    int32_t nScanSource;            // 0x014  0 flatbed, 1 feeder
    int32_t nResolution;            // 0x018  dpi
    int32_t nReserved;              // 0x01C
    uint8_t bTwoSidedCapable;       // 0x020
    uint8_t bTwoSided;              // 0x021
    uint8_t bFeederPresent;         // 0x022
    char szProfileName[261];        // 0x023
    NorList<double> lstResolutions;     // 0x128
    NorList<uint16_t> lstPaperSizes;    // 0x134  paper codes
    NorList<int32_t> lstContentTypes;   // 0x140
    NorList<uint16_t> lstBitDepths;     // 0x14C
    uint8_t mapBitDepths[28];       // 0x158  the host's CMap, opaque
    NorList<uint32_t> lstSpareA;    // 0x174
    NorList<uint32_t> lstSpareB;    // 0x180
    int32_t nOrientation;           // 0x18C
    NorRect rcScanArea;             // 0x190  pixels at nResolution
    ScanDevice* pDevice;            // 0x1A0
    char* strPresetName;            // 0x1A4  CString: points at the characters
};

#ifdef NORTW_I686
static_assert(sizeof(NorList<double>) == 12, "list header");
static_assert(offsetof(NorListNode<double>, value) == 8, "double node");
static_assert(offsetof(NorListNode<uint16_t>, value) == 8, "word node");
static_assert(sizeof(NorListNode<uint16_t>) == 12, "word node size");
static_assert(sizeof(ScannerEntry) == 308, "scanner entry");
static_assert(offsetof(ScannerEntry, szName) == 4, "scanner name");
static_assert(offsetof(ScannerEntry, szText2) == 105, "scanner text 2");
static_assert(offsetof(ScannerEntry, szAddress) == 206, "scanner address");
static_assert(sizeof(CStringData) == 16, "string header");
static_assert(offsetof(ScanSettings, nContentType) == 0x000, "");
static_assert(offsetof(ScanSettings, nBrightness) == 0x004, "");
static_assert(offsetof(ScanSettings, nContrast) == 0x008, "");
static_assert(offsetof(ScanSettings, nBitDepth) == 0x00C, "");
static_assert(offsetof(ScanSettings, nPaperSize) == 0x010, "");
static_assert(offsetof(ScanSettings, nScanSource) == 0x014, "");
static_assert(offsetof(ScanSettings, nResolution) == 0x018, "");
static_assert(offsetof(ScanSettings, nReserved) == 0x01C, "");
static_assert(offsetof(ScanSettings, bTwoSidedCapable) == 0x020, "");
static_assert(offsetof(ScanSettings, bTwoSided) == 0x021, "");
static_assert(offsetof(ScanSettings, bFeederPresent) == 0x022, "");
static_assert(offsetof(ScanSettings, szProfileName) == 0x023, "");
static_assert(offsetof(ScanSettings, lstResolutions) == 0x128, "");
static_assert(offsetof(ScanSettings, lstPaperSizes) == 0x134, "");
static_assert(offsetof(ScanSettings, lstContentTypes) == 0x140, "");
static_assert(offsetof(ScanSettings, lstBitDepths) == 0x14C, "");
static_assert(offsetof(ScanSettings, mapBitDepths) == 0x158, "");
static_assert(offsetof(ScanSettings, lstSpareA) == 0x174, "");
static_assert(offsetof(ScanSettings, lstSpareB) == 0x180, "");
static_assert(offsetof(ScanSettings, nOrientation) == 0x18C, "");
static_assert(offsetof(ScanSettings, rcScanArea) == 0x190, "");
static_assert(offsetof(ScanSettings, pDevice) == 0x1A0, "");
static_assert(offsetof(ScanSettings, strPresetName) == 0x1A4, "");
static_assert(sizeof(ScanSettings) == 424, "record size");
#endif

// Status codes of UpdateScanStatus.
enum ScanStatus : int32_t {
    OPENSTATUS = 0,
    WAITING = 1,
    RECEIVING = 2,
    CANCELED = 3,
    RECEIVED = 4,
    PROFILETIMEOUT = 5,
    COMMERROR = 6,
    CLOSESTATUS = 7,
    STATUS_UNASSIGNED = 8,
    JOBSTART = 9,
    PAGESTART = 10,
    JOBEND = 11,
    PAGEEND = 12,
    DATAPERCENT = 13,
    DEVLAMPWARMING = 14,
    SCANNERBUSY = 15,
    SCANCOMMERROR = 16,
    BANKNOTE = 17,
};
