/*
 * Runs each network search with a cancel event of its own, listed in m_running so that another
 * thread can end it. m_cs guards that list, the cached result and the closing flag, but is not
 * held while the network search runs. The background browse and direct callers share Search, so
 * both refresh one cache.
 */
#include "device_directory.h"

#include <algorithm>
#include <utility>

namespace discovery {

DeviceDirectory::DeviceDirectory(const SearchTimings& timings, PinnedCheck isPinned)
    : m_timings(timings), m_isPinned(std::move(isPinned)) {}

DeviceDirectory::~DeviceDirectory() {
    {
        // A search about to start sees this and does not.
        nortw::win::ScopedLock lock(m_cs);
        m_bClosing = true;
    }
    CancelAll();
    if (m_thread) WaitForSingleObject(m_thread.get(), INFINITE);
}

void DeviceDirectory::StartBackground() {
    if (m_thread) {
        if (WaitForSingleObject(m_thread.get(), 0) == WAIT_TIMEOUT) return;  // one still runs
        m_thread.reset();
    }
    m_thread.reset(CreateThread(nullptr, 0, BackgroundMain, this, 0, nullptr));
}

DWORD WINAPI DeviceDirectory::BackgroundMain(void* pThis) {
    std::vector<FoundDevice> devices;
    static_cast<DeviceDirectory*>(pThis)->Search(&devices);
    return 0;
}

std::vector<FoundDevice> DeviceDirectory::Cached() {
    nortw::win::ScopedLock lock(m_cs);
    return m_cached;
}

bool DeviceDirectory::Search(std::vector<FoundDevice>* pOut) {
    pOut->clear();
    UniqueKernel cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!cancel) return false;
    {
        nortw::win::ScopedLock lock(m_cs);
        // Testing the flag and registering the event under one lock means a search either sees the
        // flag or is already listed when the destructor's CancelAll walks m_running.
        if (m_bClosing) return false;
        m_running.push_back(cancel.get());
    }
    const bool bDone = SearchNetwork(cancel.get(), m_timings, m_isPinned, pOut);
    nortw::win::ScopedLock lock(m_cs);
    // Unlisted under the lock before cancel is destroyed, so CancelAll cannot signal a closed
    // handle.
    m_running.erase(std::find(m_running.begin(), m_running.end(), cancel.get()));
    if (bDone) m_cached = *pOut;
    return bDone;
}

void DeviceDirectory::CancelAll() {
    nortw::win::ScopedLock lock(m_cs);
    for (HANDLE h : m_running) SetEvent(h);
}

}  // namespace discovery
