// The eSCL core's scanner lists with the network's devices, and a found
// device opened in place of the configured one (NORVELA_DEVICE), as the
// dialogs use them. Prints one line per entry and what was opened:
//   search  NAME  MODEL  URL      rows of EnumScanners(list, 1)
//   opened  NAME                  after OpenDevice of the last row's name
//   local   NAME  MODEL  URL      rows of EnumScanners(list, 0) afterwards
#include <windows.h>

#include <stdio.h>

#include "device_config.h"
#include "escl_scanner.h"
#include "sim/lists.h"

namespace {

std::vector<ScannerEntry> List(ScanCore* pCore, int nNetwork) {
    NorList<ScannerEntry> list{};
    sim::ListInit(list);
    std::vector<ScannerEntry> rows;
    if (pCore->EnumScanners(&list, nNetwork))
        for (NorListNode<ScannerEntry>* p = list.pHead->pNext; p != list.pHead; p = p->pNext) rows.push_back(p->value);
    pCore->ReleaseScannerList(&list);
    sim::ListDestroy(list);
    return rows;
}

void Print(const char* pszWhat, const std::vector<ScannerEntry>& rows) {
    for (const ScannerEntry& e : rows) printf("%s\t%s\t%s\t%s\n", pszWhat, e.szName, e.szText2, e.szAddress);
}

}  // namespace

int main() {
    std::vector<escl::ConfiguredDevice> configured = escl::ConfiguredDevices();
    if (configured.empty()) {
        fprintf(stderr, "core_probe: NORVELA_DEVICE names no device\n");
        return 2;
    }
    discovery::SearchTimings timings;
    timings.nTotalMs = 2500;
    auto pDirectory = std::make_shared<discovery::DeviceDirectory>(timings, nullptr);
    std::string error;
    auto pScanner = escl::EsclScanner::Open(nullptr, configured.front(), configured, escl::Timings(), pDirectory, &error);
    if (!pScanner) {
        fprintf(stderr, "core_probe: %s\n", error.c_str());
        return 1;
    }
    ScanCore* pCore = pScanner->DialogCore();
    const std::vector<ScannerEntry> found = List(pCore, 1);
    Print("search", found);
    if (found.size() < 2) return 1;
    ScanDevice* pDevice = nullptr;
    if (!pCore->OpenDevice(found.back().szName, &pDevice, 1) || !pDevice) {
        fprintf(stderr, "core_probe: %s could not be opened\n", found.back().szName);
        return 1;
    }
    char name[260] = "";
    pDevice->GetDeviceName(name, sizeof name);
    printf("opened\t%s\n", name);
    Print("local", List(pCore, 0));
    return 0;
}
