// Runs one network search as the data source does and prints what it found,
// one device a line: name, model and URL, separated by tabs.
//   discovery_probe.exe [--total-ms N] [--cancel-after-ms N] [--close-after-ms N]
// With --cancel-after-ms the search is cancelled from another thread; the
// program then says how long the search took to end. With --close-after-ms
// a device directory starts its background browse and is destroyed that
// long after; the program says how long the destruction took.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "device_directory.h"
#include "network_search.h"

namespace {

struct CancelLater {
    HANDLE hEvent;
    DWORD nAfterMs;
};

DWORD WINAPI CancelThread(void* p) {
    auto* c = static_cast<CancelLater*>(p);
    Sleep(c->nAfterMs);
    SetEvent(c->hEvent);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    discovery::SearchTimings timings;
    DWORD nCancelAfter = 0, nCloseAfter = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--total-ms")) timings.nTotalMs = static_cast<DWORD>(atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--cancel-after-ms")) nCancelAfter = static_cast<DWORD>(atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--close-after-ms")) nCloseAfter = static_cast<DWORD>(atoi(argv[i + 1]));
    }
    if (nCloseAfter) {
        auto* pDirectory = new discovery::DeviceDirectory(timings, nullptr);
        pDirectory->StartBackground();
        Sleep(nCloseAfter);
        const ULONGLONG nStart = GetTickCount64();
        delete pDirectory;
        printf("closed after %llu ms\n", static_cast<unsigned long long>(GetTickCount64() - nStart));
        return 0;
    }
    HANDLE hCancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CancelLater later{hCancel, nCancelAfter};
    HANDLE hThread = nCancelAfter ? CreateThread(nullptr, 0, CancelThread, &later, 0, nullptr) : nullptr;
    std::vector<discovery::FoundDevice> devices;
    const ULONGLONG nStart = GetTickCount64();
    const bool bDone = discovery::SearchNetwork(hCancel, timings, nullptr, &devices);
    const ULONGLONG nTook = GetTickCount64() - nStart;
    if (hThread) {
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
    }
    CloseHandle(hCancel);
    if (!bDone) {
        printf("cancelled after %llu ms\n", static_cast<unsigned long long>(nTook));
        return devices.empty() ? 0 : 1;
    }
    for (const discovery::FoundDevice& d : devices)
        printf("%s\t%s\t%s\n", d.strName.c_str(), d.strModel.c_str(), d.strUrl.c_str());
    fprintf(stderr, "%u devices in %llu ms\n", static_cast<unsigned>(devices.size()),
            static_cast<unsigned long long>(nTook));
    return 0;
}
