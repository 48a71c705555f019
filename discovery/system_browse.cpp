// The system's DNS-SD browse (Windows 10 and later), looked up at run time:
// an import of it would keep the source from loading where dnsapi.dll lacks
// it (Windows before 10, Wine 8). Newer Wine has it as a stub that never
// calls back, so under Wine our own querier is used instead.

#include <windows.h>
#include <windns.h>

#include <string>
#include <vector>

#include "network_search.h"

namespace discovery {

namespace {

// The browse request of DnsServiceBrowse, version 1 (a callback with the
// records found).
typedef VOID(WINAPI* BrowseCallback)(DWORD nStatus, PVOID pContext, DNS_RECORDW* pRecords);
struct BrowseRequest {
    ULONG nVersion;
    ULONG nInterfaceIndex;
    PCWSTR pszQueryName;
    BrowseCallback pfnCallback;
    PVOID pContext;
};
struct BrowseCancel {
    PVOID pReserved;
};
typedef DNS_STATUS(WINAPI* PfnBrowse)(BrowseRequest*, BrowseCancel*);
typedef DNS_STATUS(WINAPI* PfnBrowseCancel)(BrowseCancel*);
typedef VOID(WINAPI* PfnDnsFree)(PVOID, DNS_FREE_TYPE);
constexpr DNS_STATUS kRequestPending = 9506;  // the browse runs; its results come to the callback

struct Api {
    PfnBrowse pfnBrowse = nullptr;
    PfnBrowseCancel pfnCancel = nullptr;
    PfnDnsFree pfnFree = nullptr;
};

bool RunningUnderWine() {
    HMODULE h = GetModuleHandleW(L"ntdll.dll");
    return h && GetProcAddress(h, "wine_get_version") != nullptr;
}

const Api* LoadApi() {
    static const Api api = [] {
        Api a;
        if (RunningUnderWine()) return a;
        // System32 only: never a dnsapi.dll beside the application.
        HMODULE h = LoadLibraryExW(L"dnsapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!h) return a;  // kept loaded for the process's life, like the system's own users
        a.pfnBrowse = reinterpret_cast<PfnBrowse>(reinterpret_cast<void*>(GetProcAddress(h, "DnsServiceBrowse")));
        a.pfnCancel =
            reinterpret_cast<PfnBrowseCancel>(reinterpret_cast<void*>(GetProcAddress(h, "DnsServiceBrowseCancel")));
        a.pfnFree = reinterpret_cast<PfnDnsFree>(reinterpret_cast<void*>(GetProcAddress(h, "DnsFree")));
        if (!a.pfnBrowse || !a.pfnCancel || !a.pfnFree) a = Api();
        return a;
    }();
    return api.pfnBrowse ? &api : nullptr;
}

std::string Utf8(PCWSTR psz, size_t nMax = 1024) {
    if (!psz) return std::string();
    const int nWide = static_cast<int>(wcsnlen(psz, nMax));
    const int n = WideCharToMultiByte(CP_UTF8, 0, psz, nWide, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, psz, nWide, &s[0], n, nullptr, nullptr);
    return s;
}

// The system gives names as text. An instance label may hold dots, so a name
// below one of our services keeps everything before the service as one label.
DnsName NameOf(PCWSTR psz) {
    const std::string text = Utf8(psz);
    for (const char* pszService : {kServiceUscan, kServiceUscans}) {
        const DnsName service = NameFromDotted(pszService);
        const std::string suffix = std::string(".") + pszService;
        std::string trimmed = text;
        if (!trimmed.empty() && trimmed.back() == '.') trimmed.pop_back();
        if (trimmed.size() > suffix.size() &&
            SameLabel(trimmed.substr(trimmed.size() - suffix.size()), suffix)) {
            DnsName name = service;
            name.insert(name.begin(), trimmed.substr(0, trimmed.size() - suffix.size()));
            return name;
        }
    }
    return NameFromDotted(text);
}

// Shared by the caller and the system's callbacks, which may come after the
// caller stopped waiting: freed by whoever lets it go last.
struct Context {
    CRITICAL_SECTION cs;
    Browse browse;
    const Api* pApi = nullptr;
    LONG nRefs = 1;
    Context() { InitializeCriticalSection(&cs); }
    ~Context() { DeleteCriticalSection(&cs); }
    void Release() {
        if (InterlockedDecrement(&nRefs) == 0) delete this;
    }
};

VOID WINAPI OnBrowse(DWORD nStatus, PVOID pContext, DNS_RECORDW* pRecords) {
    auto* ctx = static_cast<Context*>(pContext);
    std::vector<DnsRecord> records;
    size_t nCount = 0;
    for (DNS_RECORDW* p = pRecords; p && nCount < kMaxRecordsKept; p = p->pNext, ++nCount) {
        DnsRecord r;
        r.name = NameOf(p->pName);
        r.nType = p->wType;
        r.nTtl = p->dwTtl;
        switch (p->wType) {
            case kTypePtr: r.target = NameOf(p->Data.PTR.pNameHost); break;
            case kTypeSrv:
                r.target = NameOf(p->Data.SRV.pNameTarget);
                r.nPort = p->Data.SRV.wPort;
                r.nPriority = p->Data.SRV.wPriority;
                r.nWeight = p->Data.SRV.wWeight;
                break;
            case kTypeTxt:
                for (DWORD i = 0; i < p->Data.TXT.dwStringCount && i < kMaxTxtStrings; ++i)
                    r.txt.push_back(Utf8(p->Data.TXT.pStringArray[i], 255));
                break;
            case kTypeA: memcpy(r.addr.data(), &p->Data.A.IpAddress, 4); break;
            case kTypeAaaa: memcpy(r.addr.data(), &p->Data.AAAA.Ip6Address, 16); break;
            default: continue;
        }
        records.push_back(std::move(r));
    }
    if (pRecords) ctx->pApi->pfnFree(pRecords, DnsFreeRecordList);
    EnterCriticalSection(&ctx->cs);
    ctx->browse.FeedRecords(records, Address());
    LeaveCriticalSection(&ctx->cs);
    // The last call of a browse: after its cancel, or when it failed.
    if (nStatus != ERROR_SUCCESS) ctx->Release();
}

}  // namespace

bool SystemBrowseAvailable() { return LoadApi() != nullptr; }

bool SystemBrowse(HANDLE hCancel, const SearchTimings& timings, Browse* pBrowse) {
    const Api* pApi = LoadApi();
    if (!pApi) return QueryMulticast(hCancel, timings, pBrowse);
    auto* ctx = new Context;
    ctx->pApi = pApi;
    static const wchar_t* const kNames[] = {L"_uscan._tcp.local", L"_uscans._tcp.local"};
    BrowseCancel cancels[2] = {};
    bool bStarted[2] = {};
    for (int i = 0; i < 2; ++i) {
        BrowseRequest request{1, 0, kNames[i], OnBrowse, ctx};
        InterlockedIncrement(&ctx->nRefs);
        bStarted[i] = pApi->pfnBrowse(&request, &cancels[i]) == kRequestPending;
        if (!bStarted[i]) ctx->Release();
    }
    const bool bCancelled = hCancel && WaitForSingleObject(hCancel, timings.nTotalMs) == WAIT_OBJECT_0;
    if (!hCancel) Sleep(timings.nTotalMs);
    for (int i = 0; i < 2; ++i)
        if (bStarted[i]) pApi->pfnCancel(&cancels[i]);
    EnterCriticalSection(&ctx->cs);
    *pBrowse = ctx->browse;
    LeaveCriticalSection(&ctx->cs);
    ctx->Release();
    return !bCancelled;
}

}  // namespace discovery
