// The scanners the network announces, as a data source keeps them: a browse
// started when the source opens whose result the local dialog's list takes
// without waiting, fresh searches for the device search (each bounded in
// time), and one call that ends every running search at once when the
// source closes.
#pragma once

#include <windows.h>

#include <vector>

#include "network_search.h"
#include "win/handles.h"
#include "win/sync.h"

namespace discovery {

class DeviceDirectory {
public:
    DeviceDirectory(const SearchTimings& timings, PinnedCheck isPinned);
    ~DeviceDirectory();  // cancels what runs and waits for the background browse
    DeviceDirectory(const DeviceDirectory&) = delete;
    DeviceDirectory& operator=(const DeviceDirectory&) = delete;

    // A browse on a thread of its own; at most one at a time. Returns at once.
    void StartBackground();
    // What the last finished search found; never waits.
    std::vector<FoundDevice> Cached();
    // A fresh search on the caller's thread (a worker's), bounded by the
    // search time; it refreshes the cache. False when cancelled.
    bool Search(std::vector<FoundDevice>* pOut);
    // Ends every search that runs now; later ones run normally.
    void CancelAll();

private:
    static DWORD WINAPI BackgroundMain(void* pThis);
    using UniqueKernel = nortw::win::UniqueHandle<HANDLE, nortw::win::detail::CloseKernel>;

    SearchTimings m_timings;
    PinnedCheck m_isPinned;
    nortw::win::CriticalSection m_cs;
    std::vector<FoundDevice> m_cached;
    std::vector<HANDLE> m_running;  // the cancel events of the searches now running
    bool m_bClosing = false;
    UniqueKernel m_thread;
};

}  // namespace discovery
