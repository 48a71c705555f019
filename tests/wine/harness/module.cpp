/*
 * Loads the DLL under test, calls its exports by ordinal and counts attempts to free or reallocate
 * memory of the simulated host heap. The Module constructor isolates the process, loads the DLL,
 * checks ordinals 1 to 6, zeroes the count and then redirects the DLL's runtime imports to the two
 * watchers. The counter and the saved runtime functions are shared by the whole process, so
 * constructing another Module restarts the count for every watched image.
 */
#include "harness/module.h"

#include <string.h>

#include "harness/isolation.h"
#include "sim/host_heap.h"

namespace harness {
namespace {

typedef void(__cdecl* PFN_free)(void*);
typedef void*(__cdecl* PFN_realloc)(void*, size_t);

// WatchFrees must save these before it overwrites an import slot, because the watchers pass
// ordinary calls on through them.
PFN_free g_pfnFree = nullptr;
PFN_realloc g_pfnRealloc = nullptr;
volatile LONG g_nForeignFrees = 0;

void __cdecl WatchedFree(void* p) {
    if (p && sim::HostHeap::Instance().Owns(p)) {
        InterlockedIncrement(&g_nForeignFrees);
        return;
    }
    g_pfnFree(p);
}

// A host block is reported as a failed realloc, which by the C rules leaves the old block valid. A
// null p goes to the runtime and allocates.
void* __cdecl WatchedRealloc(void* p, size_t n) {
    if (p && sim::HostHeap::Instance().Owns(p)) {
        InterlockedIncrement(&g_nForeignFrees);
        return nullptr;
    }
    return g_pfnRealloc(p, n);
}

}  // namespace

// Points the image's imports of free and realloc from its C runtime at the
// watchers above. Its own heap traffic passes through unchanged.
void WatchFrees(HMODULE hModule) {
    auto* base = reinterpret_cast<BYTE*>(hModule);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        const char* pszDll = reinterpret_cast<const char*>(base + imp->Name);
        // The loader has replaced the names in FirstThunk with addresses, so only
        // OriginalFirstThunk still tells which slot belongs to which function.
        if (lstrcmpiA(pszDll, "msvcrt.dll") != 0 || !imp->OriginalFirstThunk) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal carries no name, so its entry must not be followed as an offset
            // to one.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const char* pszName = reinterpret_cast<const char*>(byName->Name);
            ULONG_PTR target = 0;
            // Watched already: keep the runtime's own function as the one called on.
            if (slots->u1.Function == reinterpret_cast<ULONG_PTR>(&WatchedFree) ||
                slots->u1.Function == reinterpret_cast<ULONG_PTR>(&WatchedRealloc))
                continue;
            if (strcmp(pszName, "free") == 0) {
                g_pfnFree = reinterpret_cast<PFN_free>(slots->u1.Function);
                target = reinterpret_cast<ULONG_PTR>(&WatchedFree);
            } else if (strcmp(pszName, "realloc") == 0) {
                g_pfnRealloc = reinterpret_cast<PFN_realloc>(slots->u1.Function);
                target = reinterpret_cast<ULONG_PTR>(&WatchedRealloc);
            }
            if (!target) continue;
            DWORD dwOld;
            // The import table may be read-only once loaded, so one slot is opened for the write
            // and then gets its former protection back.
            VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), PAGE_READWRITE, &dwOld);
            slots->u1.Function = target;
            VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), dwOld, &dwOld);
        }
    }
}

long ForeignFrees() { return g_nForeignFrees; }

namespace {

// void(*)() is the one function type a cast may pass through unwarned.
template <class T>
T As(FARPROC p) {
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(p));
}

}  // namespace

std::string ProgramDir() {
    char sz[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, sz, sizeof sz);
    // On failure n is 0 and the result is empty. Otherwise "Z:\t\a.exe" is cut after the slash at
    // index 4, giving "Z:\t\".
    std::string s(sz, n);
    const size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

Module::Module() {
    // Comes before the load, so that anything the DLL does while loading already meets the private
    // registry and folder.
    IsolateProcess();
    m_strPath = ProgramDir() + "NorTwUI.dll";
    // Must be asked before LoadLibraryA, after which the name would be found in any case.
    m_bFresh = GetModuleHandleA("NorTwUI.dll") == nullptr;
    m_hModule = LoadLibraryA(m_strPath.c_str());
    if (!m_hModule) {
        m_strError = "LoadLibraryA(" + m_strPath + ") failed, error " + std::to_string(GetLastError());
        return;
    }
    for (int n = 1; n <= 6; ++n) {
        if (!Export(n)) {
            m_strError = "ordinal " + std::to_string(n) + " missing";
            FreeLibrary(m_hModule);
            // Cleared so that Loaded() reports false and the destructor does not free the library
            // a second time.
            m_hModule = nullptr;
            return;
        }
    }
    InterlockedExchange(&g_nForeignFrees, 0);
    WatchFrees(m_hModule);
}

Module::~Module() {
    if (m_hModule) FreeLibrary(m_hModule);
}

FARPROC Module::Export(int nOrdinal) const {
    // The wrappers below call this result unchecked, so a test must see Loaded() return true
    // before using them.
    return m_hModule ? GetProcAddress(m_hModule, MAKEINTRESOURCEA(nOrdinal)) : nullptr;
}

CTwainGUI* Module::Create(bool bNetwork) const {
    return As<PFN_CreateUIInstance>(Export(1))(bNetwork);
}

CTwainGUI* Module::CreateWithArgument(uint32_t nArgument) const {
    return As<PFN_CreateUIInstance32>(Export(1))(nArgument);
}

void Module::Destroy(CTwainGUI* pGui) const { As<PFN_DestroyUIInstance>(Export(2))(pGui); }

int Module::ImportDefaultPreset(const char* pszSource) const {
    return As<PFN_ImportDefaultPreset>(Export(3))(pszSource);
}

void Module::GetMainDialog() const { As<PFN_EmptyExport>(Export(4))(); }
void Module::GetMfpDiscoveryDialog() const { As<PFN_EmptyExport>(Export(5))(); }
void Module::GetScanDialog() const { As<PFN_EmptyExport>(Export(6))(); }

long Module::ForeignFrees() const { return g_nForeignFrees; }

}  // namespace harness
