#include "harness/close_wait.h"

#include "status/status_table.h"

namespace harness {
namespace {

typedef VOID(WINAPI* PFN_Sleep)(DWORD);
PFN_Sleep g_pfnSleep = nullptr;

VOID WINAPI SleepWithoutCloseWait(DWORD dwMs) {
    if (dwMs == nortw::kCloseStatusWaitMs) return;
    g_pfnSleep(dwMs);
}

}  // namespace

bool SkipCloseWait(HMODULE hModule) {
    auto* base = reinterpret_cast<BYTE*>(hModule);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    bool bFound = false;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        // The loader overwrites FirstThunk with addresses, so names can only be read from
        // OriginalFirstThunk.
        if (!imp->OriginalFirstThunk) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), "Sleep") != 0) continue;
            const auto target = reinterpret_cast<ULONG_PTR>(&SleepWithoutCloseWait);
            if (slots->u1.Function != target) {
                g_pfnSleep = reinterpret_cast<PFN_Sleep>(slots->u1.Function);
                DWORD dwOld = 0;
                VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), PAGE_READWRITE, &dwOld);
                slots->u1.Function = target;
                VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), dwOld, &dwOld);
            }
            bFound = true;
        }
    }
    return bFound;
}

}  // namespace harness
