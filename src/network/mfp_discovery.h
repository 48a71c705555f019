// CMfpDiscovery: the network dialog's device search. It lists the devices the
// scan core finds on a worker thread, or takes a typed address, and on OK
// opens the chosen device, which the network dialog then takes over.
#pragma once

#include <windows.h>

#include "NorTwUI.h"
#include "win/dialog.h"

class CMfpDiscovery : public nortw::win::Dialog {
public:
    explicit CMfpDiscovery(HWND hParent);
    ~CMfpDiscovery() override;

    void SetScanCore(ScanCore* pCore) { m_pScanCore = pCore; }
    // The device open before the search; OK closes it before it opens the
    // chosen one.
    void SetDevice(ScanDevice* pDevice) { m_pDevice = pDevice; }
    // After OK: the newly opened device, which the caller takes over. Null
    // once OK closed the old device but no new one could be opened.
    ScanDevice* GetDevice() const { return m_pDevice; }
    // After OK: the text handed to OpenDevice.
    const char* GetChosenDeviceName() const { return m_szDeviceName; }
    // Builds the window anew and searches afresh; IDOK only after a device
    // was opened.
    INT_PTR DoModal(HWND hParent);

    ScanCore* m_pScanCore = nullptr;
    ScanDevice* m_pDevice = nullptr;
    char m_szDeviceName[260] = {};
};
