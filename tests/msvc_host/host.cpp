// A data source's side of the boundary, compiled in the MSVC ABI (clang
// -target i686-pc-windows-msvc) without any header of the module or of a
// runtime: its own declarations of the interface, the record and the few
// kernel32 functions it calls. It loads NorTwUI.dll by ordinal, drives an
// interface object through its slots, exchanges a record laid out by this
// compiler and deletes the object through the virtual destructor. Exit code
// 0 when every check passed.

typedef int BOOL;
typedef unsigned long DWORD;
typedef void* HANDLE;
typedef void* HMODULE;

extern "C" {
__declspec(dllimport) HMODULE __stdcall LoadLibraryA(const char* pszName);
__declspec(dllimport) void* __stdcall GetProcAddress(HMODULE hModule, const char* pszName);
__declspec(dllimport) BOOL __stdcall FreeLibrary(HMODULE hModule);
__declspec(dllimport) DWORD __stdcall GetModuleFileNameA(HMODULE hModule, char* pszPath, DWORD nSize);
__declspec(dllimport) HANDLE __stdcall GetStdHandle(DWORD nStdHandle);
__declspec(dllimport) BOOL __stdcall WriteFile(HANDLE h, const void* p, DWORD n, DWORD* pWritten, void* pOverlapped);
// The SIZE_T parameters are written as unsigned, which matches a 32-bit target only. On x86 the
// __stdcall name carries the byte count of the arguments, so a parameter added or dropped here no
// longer links.
__declspec(dllimport) HANDLE __stdcall HeapCreate(DWORD dwOptions, unsigned nInitial, unsigned nMaximum);
__declspec(dllimport) void* __stdcall HeapAlloc(HANDLE hHeap, DWORD dwFlags, unsigned nBytes);
__declspec(dllimport) void* __stdcall HeapReAlloc(HANDLE hHeap, DWORD dwFlags, void* p, unsigned nBytes);
__declspec(dllimport) BOOL __stdcall HeapFree(HANDLE hHeap, DWORD dwFlags, void* p);
__declspec(dllimport) BOOL __stdcall HeapValidate(HANDLE hHeap, DWORD dwFlags, const void* p);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned nExitCode);

// The compiler may call these for aggregate copies; volatile keeps the loops
// from being turned back into calls of themselves.
void* __cdecl memset(void* p, int c, unsigned n) {
    volatile unsigned char* d = static_cast<unsigned char*>(p);
    while (n--) *d++ = static_cast<unsigned char>(c);
    return p;
}
void* __cdecl memcpy(void* p, const void* q, unsigned n) {
    volatile unsigned char* d = static_cast<unsigned char*>(p);
    const volatile unsigned char* s = static_cast<const unsigned char*>(q);
    while (n--) *d++ = *s++;
    return p;
}
int _fltused = 0;  // the MSVC ABI's marker of floating-point use
}

// Never called: the module's deleting destructor frees its own object.
void operator delete(void*) {}
void operator delete(void*, unsigned) {}

// ---- output ----

static HANDLE g_hOut;
// A failed check only counts here and the run goes on; the count decides the exit code at the end.
static int g_nFailures;

static unsigned Length(const char* s) {
    unsigned n = 0;
    while (s[n]) ++n;
    return n;
}

// WriteFile needs the address of a written count when no overlapped structure is given, though n
// is not read afterwards.
static void Print(const char* s) {
    DWORD n;
    WriteFile(g_hOut, s, Length(s), &n, nullptr);
}

// Returns even when bOk is false, so a caller that can't go on without the result must test it
// again and exit.
static void Check(bool bOk, const char* pszWhat) {
    Print(bOk ? "ok    " : "FAIL  ");
    Print(pszWhat);
    Print("\r\n");
    if (!bOk) ++g_nFailures;
}

static bool Same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // The loop ends at the first difference or at the end of a, so neither string is read past its
    // terminator. "ab" against "abc" stops at 0 against 'c' and gives false.
    return *a == *b;
}

// ---- the host's types, as a 32-bit MSVC data source declares them ----

template <class T>
struct ListNode {
    ListNode* next;
    ListNode* prev;
    T value;
};

template <class T>
struct List {  // std::list<T> of the 32-bit runtime
    void* proxy;
    // Points to a sentinel node whose value is not an element; an empty list still has one, linked
    // to itself.
    ListNode<T>* head;
    unsigned size;
};

struct StringData;
// The order of these functions fixes the vtable slots the module calls through. A virtual
// destructor or a new function in between would shift the slots after it.
struct IAtlStringMgr {
    virtual StringData* Allocate(int nAllocLength, int nCharSize) = 0;
    virtual void Free(StringData* pData) = 0;
    virtual StringData* Reallocate(StringData* pData, int nAllocLength, int nCharSize) = 0;
    virtual StringData* GetNilString() = 0;
    virtual IAtlStringMgr* Clone() = 0;
};

// The header lies directly in front of the characters, and a string is passed around as the
// address of its first character. data() steps over the 16 bytes and DataOf steps back.
struct StringData {
    IAtlStringMgr* pStringMgr;
    int nDataLength;
    int nAllocLength;
    long nRefs;
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

struct Rect {
    long left, top, right, bottom;
};

struct ScanDevice;

struct ScanSettings {
    int nContentType;
    int nBrightness;
    int nContrast;
    int nBitDepth;
    int nPaperSize;
    int nScanSource;
    int nResolution;
    int nReserved;
    unsigned char bTwoSidedCapable;
    unsigned char bTwoSided;
    unsigned char bFeederPresent;
    // Starts at the odd offset 0x23, right after the three flags; 0x23 + 261 = 0x128, so the lists
    // follow without padding.
    char szProfileName[261];
    List<double> lstResolutions;
    List<unsigned short> lstPaperSizes;
    List<int> lstContentTypes;
    List<unsigned short> lstBitDepths;
    // Kept as raw bytes because the host only fills and compares it. 0x158 + 28 = 0x174, where the
    // next list starts.
    unsigned char mapBitDepths[28];  // CMap<BitDepth, BitDepth, int, int>
    List<unsigned> lstSpareA;
    List<unsigned> lstSpareB;
    int nOrientation;
    Rect rcScanArea;
    ScanDevice* pDevice;
    // One pointer to the characters, with a StringData header in front of them.
    char* strPresetName;  // CString
};

// These asserts stop the build when a changed field or compiler option moves anything in the
// record, which would otherwise show only as wrong values at run time.
static_assert(sizeof(List<double>) == 12, "");
static_assert(__builtin_offsetof(ListNode<double>, value) == 8, "");
static_assert(__builtin_offsetof(ListNode<unsigned short>, value) == 8, "");
static_assert(sizeof(StringData) == 16, "");
static_assert(__builtin_offsetof(ScanSettings, nReserved) == 0x01C, "");
static_assert(__builtin_offsetof(ScanSettings, bTwoSidedCapable) == 0x020, "");
static_assert(__builtin_offsetof(ScanSettings, bFeederPresent) == 0x022, "");
static_assert(__builtin_offsetof(ScanSettings, szProfileName) == 0x023, "");
static_assert(__builtin_offsetof(ScanSettings, lstResolutions) == 0x128, "");
static_assert(__builtin_offsetof(ScanSettings, lstPaperSizes) == 0x134, "");
static_assert(__builtin_offsetof(ScanSettings, lstContentTypes) == 0x140, "");
static_assert(__builtin_offsetof(ScanSettings, lstBitDepths) == 0x14C, "");
static_assert(__builtin_offsetof(ScanSettings, mapBitDepths) == 0x158, "");
static_assert(__builtin_offsetof(ScanSettings, lstSpareA) == 0x174, "");
static_assert(__builtin_offsetof(ScanSettings, lstSpareB) == 0x180, "");
static_assert(__builtin_offsetof(ScanSettings, nOrientation) == 0x18C, "");
static_assert(__builtin_offsetof(ScanSettings, rcScanArea) == 0x190, "");
static_assert(__builtin_offsetof(ScanSettings, pDevice) == 0x1A0, "");
static_assert(__builtin_offsetof(ScanSettings, strPresetName) == 0x1A4, "");
static_assert(sizeof(ScanSettings) == 424, "");

struct MSG;
struct ScanCore;
struct PreviewImage;
class CWnd;
typedef void(__cdecl* ScanCallback)(DWORD dwUserData, BOOL bPreview);
typedef void(__cdecl* CloseCallback)(DWORD dwUserData);
typedef void(__cdecl* CancelCallback)();

// Only the slot order matters here, with the destructor in slot 0. Nothing in the host constructs
// this class, so the destructor needs no body.
class CTwainGUI {
public:
    virtual ~CTwainGUI();
    virtual BOOL CloseDialog() = 0;
    virtual void SetScanSettings(const ScanSettings* pIn) = 0;
    virtual void GetScanSettings(ScanSettings* pOut) = 0;
    virtual BOOL FilterDialogMessage(MSG* pMsg) = 0;
    virtual void SetScanCore(ScanCore* pCore) = 0;
    // A bool result fills only the low byte of the return register. Declared as BOOL, the call
    // would also read the undefined bytes above it.
    virtual bool ShowUI(BOOL bSuppress, BOOL bModal, CWnd* pParent) = 0;
    virtual bool UpdateScanStatus(int nStatus, int nValue) = 0;
    virtual void* GetWindowHandle() = 0;
    virtual void SetScanCallback(ScanCallback pfn, DWORD dwUserData) = 0;
    virtual void SetCloseCallback(CloseCallback pfn, DWORD dwUserData) = 0;
    virtual void SetCancelCallback(CancelCallback pfn) = 0;
    virtual void SetPreviewImage(PreviewImage* pImage) = 0;
};

typedef CTwainGUI*(__cdecl* PFN_Create)(bool bNetwork);
typedef void(__cdecl* PFN_Destroy)(CTwainGUI* p);

// ---- the host's allocator and string manager ----

static HANDLE g_hHeap;

static void* Alloc(unsigned n) { return HeapAlloc(g_hHeap, 8 /* HEAP_ZERO_MEMORY */, n); }

class HostStringMgr : public IAtlStringMgr {
public:
    // Let start() tell which calls of the manager happened between two points of the run.
    int nAllocate = 0, nFree = 0, nReallocate = 0;
    // The characters must follow the header at once, since data() of the nil header has to land on
    // chars[0].
    struct {
        StringData data;
        char chars[4];
    } nil;

    HostStringMgr() {
        nil.data.pStringMgr = this;
        nil.data.nDataLength = 0;
        nil.data.nAllocLength = 0;
        // ATL takes a count above 1 as a shared buffer, which is copied before it is written.
        nil.data.nRefs = 2;
        nil.chars[0] = 0;
    }
    StringData* Allocate(int nAllocLength, int nCharSize) override {
        ++nAllocate;
        // Header, characters and one terminator: "Foto 300 dpi" takes 16 + 12 + 1 = 29 bytes.
        auto* p = static_cast<StringData*>(Alloc(sizeof(StringData) + nAllocLength * nCharSize + nCharSize));
        p->pStringMgr = this;
        p->nDataLength = 0;
        p->nAllocLength = nAllocLength;
        p->nRefs = 1;
        return p;
    }
    void Free(StringData* pData) override {
        ++nFree;
        // The nil block is a member of this object and not a heap block, so it must not reach
        // HeapFree; the call is still counted.
        if (pData != &nil.data) HeapFree(g_hHeap, 0, pData);
    }
    StringData* Reallocate(StringData* pData, int nAllocLength, int nCharSize) override {
        ++nReallocate;
        auto* p = static_cast<StringData*>(
            HeapReAlloc(g_hHeap, 0, pData, sizeof(StringData) + nAllocLength * nCharSize + nCharSize));
        // The block may have moved, so the caller must go on with the returned pointer. Text,
        // length and reference count move with it; only the capacity changes. On failure the old
        // block stays valid with its header as it was.
        if (p) p->nAllocLength = nAllocLength;
        return p;
    }
    StringData* GetNilString() override {
        ++nil.data.nRefs;
        return &nil.data;
    }
    // Handing out the same object keeps all counts in one place.
    IAtlStringMgr* Clone() override { return this; }

    char* Make(const char* s) {
        const int n = static_cast<int>(Length(s));
        StringData* d = Allocate(n, 1);
        // Runs up to and including n so that the terminator is copied too.
        for (int i = 0; i <= n; ++i) d->data()[i] = s[i];
        d->nDataLength = n;
        return d->data();
    }
};

static StringData* DataOf(char* s) { return reinterpret_cast<StringData*>(s) - 1; }

template <class T>
static void InitList(List<T>& l, const T* values, int n) {
    // There is no proxy object; the field holds a fixed marker that must still be there when the
    // lists are compared later.
    l.proxy = reinterpret_cast<void*>(0x600DF00D);
    l.head = static_cast<ListNode<T>*>(Alloc(sizeof(ListNode<T>)));
    // With the sentinel linked to itself, the first insertion needs no special case.
    l.head->next = l.head->prev = l.head;
    l.size = 0;
    for (int i = 0; i < n; ++i) {
        auto* node = static_cast<ListNode<T>*>(Alloc(sizeof(ListNode<T>)));
        node->value = values[i];
        node->next = l.head;
        node->prev = l.head->prev;
        // Must come before head->prev is replaced; afterwards head->prev would be the new node,
        // which would then link to itself.
        l.head->prev->next = node;
        l.head->prev = node;
        ++l.size;
    }
}

// Fills only the lists, the map and the preset name, the rest being the caller's. Each call builds
// nodes of its own, so two records share none.
static void FillRecord(ScanSettings& s, HostStringMgr& mgr, const char* pszPreset) {
    static const double res[] = {75, 150, 300, 600, 1200};
    static const unsigned short paper[] = {3, 1, 4};
    static const int content[] = {0, 1, 2};
    static const unsigned short depth[] = {1, 8, 24};
    static const unsigned spare[] = {7};
    InitList(s.lstResolutions, res, 5);
    InitList(s.lstPaperSizes, paper, 3);
    InitList(s.lstContentTypes, content, 3);
    InitList(s.lstBitDepths, depth, 3);
    InitList(s.lstSpareA, spare, 1);
    // The count 0 leaves just the sentinel, which puts an empty list into the record as well.
    InitList(s.lstSpareB, spare, 0);
    for (int i = 0; i < 28; ++i) s.mapBitDepths[i] = static_cast<unsigned char>(i);
    s.strPresetName = pszPreset ? mgr.Make(pszPreset) : mgr.GetNilString()->data();
}

// The offsets asserted above leave no padding in ScanSettings, so a difference found in a record
// lies in a real field. Pointers are compared as values, not what they point to.
static bool BytesEqual(const void* a, const void* b, unsigned n) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    for (unsigned i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

static int g_device;  // stands for the host's device object

extern "C" void __cdecl start() {
    // Has to precede the first Check, which prints; -11 is STD_OUTPUT_HANDLE.
    g_hOut = GetStdHandle(static_cast<DWORD>(-11));
    // A private heap, growable because its maximum is 0, so the later validation covers just the
    // host's own blocks.
    g_hHeap = HeapCreate(0, 0, 0);

    char szPath[260];
    // The loop below cuts the path after its last separator: for "C:\t\host.exe" n goes from 13 to
    // 5. Without a separator it reaches 0 and the bare name is loaded.
    DWORD n = GetModuleFileNameA(nullptr, szPath, sizeof szPath);
    while (n > 0 && szPath[n - 1] != '\\' && szPath[n - 1] != '/') --n;
    const char kName[] = "NorTwUI.dll";
    // sizeof counts the terminator, so 12 bytes are written and the rest of a longer program name
    // is cut off.
    for (unsigned i = 0; i < sizeof kName; ++i) szPath[n + i] = kName[i];

    HMODULE h = LoadLibraryA(szPath);
    Check(h != nullptr, "NorTwUI.dll loads");
    if (!h) ExitProcess(1);
    // GetProcAddress takes an ordinal in place of a name when the pointer's high word is zero.
    auto create = reinterpret_cast<PFN_Create>(GetProcAddress(h, reinterpret_cast<const char*>(1)));
    auto destroy = reinterpret_cast<PFN_Destroy>(GetProcAddress(h, reinterpret_cast<const char*>(2)));
    Check(create && destroy, "ordinals 1 and 2 resolve");
    if (!create || !destroy) ExitProcess(1);

    CTwainGUI* gui = create(false);
    Check(gui != nullptr, "CreateUIInstance(false) gives an interface object");
    if (!gui) ExitProcess(1);
    Check(gui->GetWindowHandle() == nullptr, "no window before ShowUI");
    Check(gui->CloseDialog() == 0, "CloseDialog without a window is FALSE");
    Check(gui->ShowUI(1, 0, nullptr), "suppressed ShowUI answers true");
    Check(gui->GetWindowHandle() == nullptr, "suppressed ShowUI creates no window");

    HostStringMgr mgr;
    ScanSettings in, out;
    // The two records get different fills before any field is set, so a field of out that the
    // module leaves alone keeps 0xEE bytes and can't pass for a value of in.
    memset(&in, 0xCD, sizeof in);
    memset(&out, 0xEE, sizeof out);
    in.nContentType = 2;
    in.nBrightness = 8;
    in.nContrast = -4;
    in.nBitDepth = 8;
    in.nPaperSize = 5;
    in.nScanSource = 1;
    in.nResolution = 300;
    in.nReserved = 1234;
    in.bTwoSidedCapable = 1;
    in.bTwoSided = 1;
    in.bFeederPresent = 1;
    const char kProfile[] = "Scan_Buero";
    for (unsigned i = 0; i < sizeof kProfile; ++i) in.szProfileName[i] = kProfile[i];
    in.nOrientation = 1;
    in.rcScanArea = Rect{5, 6, 700, 800};
    in.pDevice = reinterpret_cast<ScanDevice*>(&g_device);
    FillRecord(in, mgr, "Foto 300 dpi");
    // "Alt" has room for 3 characters, so taking over the 12 of the other preset forces the buffer
    // to grow, which the nReallocate check relies on.
    FillRecord(out, mgr, "Alt");
    // These differ from in, which has 1234 and 1, so a copy by the module would show.
    out.nReserved = 99;
    out.bFeederPresent = 0;
    out.szProfileName[0] = 0;
    // Shallow snapshots, taken once both records are complete: they reveal overwritten fields, but
    // not changes inside the nodes or strings, which they share.
    ScanSettings inCopy = in;
    ScanSettings outCopy = out;

    // FillRecord has already allocated two strings, so the checks need these starting counts
    // rather than 0.
    const int nAllocBefore = mgr.nAllocate, nFreeBefore = mgr.nFree;
    gui->SetScanSettings(&in);
    Check(BytesEqual(&in, &inCopy, sizeof in), "copy-in leaves the host's record as it was");
    Check(mgr.nAllocate == nAllocBefore && mgr.nFree == nFreeBefore, "copy-in makes no call of the host's string manager");
    gui->GetScanSettings(&out);

    Check(out.nContentType == 2 && out.nBrightness == 8 && out.nContrast == -4 && out.nBitDepth == 8 &&
              out.nPaperSize == 5 && out.nScanSource == 1 && out.nResolution == 300,
          "the words at offsets 0 to 24 come back");
    Check(out.bTwoSided == 1 && out.bTwoSidedCapable == 1, "both-sides flags come back");
    Check(out.nOrientation == 1, "orientation comes back");
    Check(BytesEqual(&out.rcScanArea, &in.rcScanArea, sizeof(Rect)), "scan area comes back");
    Check(Same(out.szProfileName, "Scan_Buero"), "profile name comes back");
    Check(out.pDevice == in.pDevice, "device comes back");
    Check(out.nReserved == 99 && out.bFeederPresent == 0, "nReserved and bFeederPresent stay the host's");
    // Covers the 100 bytes from 0x128 to 0x18C, six lists of 12 and the map of 28. The comparison
    // is with out's own snapshot, since in has other node addresses.
    Check(BytesEqual(&out.lstResolutions, &outCopy.lstResolutions,
                     __builtin_offsetof(ScanSettings, nOrientation) - __builtin_offsetof(ScanSettings, lstResolutions)),
          "lists and map of the host's record stay untouched");
    Check(Same(out.strPresetName, "Foto 300 dpi") && DataOf(out.strPresetName)->nDataLength == 12,
          "preset name comes back");
    // A string swapped for one of the module's would name another manager in its header.
    Check(DataOf(out.strPresetName)->pStringMgr == &mgr, "the host's string stays with the host's manager");
    // One reallocation and no free mean that the old block was resized, not replaced by a new one.
    Check(mgr.nReallocate == 1 && mgr.nFree == nFreeBefore, "the host's buffer was grown by the host's manager");
    Check(HeapValidate(g_hHeap, 0, nullptr) != 0, "the host's heap is intact");

    // An MSVC host deletes through the virtual destructor: slot 0 with the
    // flag that frees the memory.
    delete gui;
    // Uses the count taken before SetScanSettings, so it covers both copies and the deletion.
    Check(mgr.nFree == nFreeBefore, "the module freed nothing of the host's");

    CTwainGUI* second = create(true);
    Check(second != nullptr, "CreateUIInstance(true) gives an interface object");
    // This object goes back through the exported function, the other way to end one besides
    // delete.
    destroy(second);
    // The run reaches the next check only if a null pointer is accepted.
    destroy(nullptr);
    Check(HeapValidate(g_hHeap, 0, nullptr) != 0, "the host's heap is intact at the end");

    // Both objects must be gone by now, since their vtables and code are unloaded with the module.
    FreeLibrary(h);
    Print(g_nFailures ? "msvc host: FAILED\r\n" : "msvc host: all checks passed\r\n");
    ExitProcess(g_nFailures ? 1 : 0);
}
