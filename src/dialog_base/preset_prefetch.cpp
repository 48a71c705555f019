/*
 * Reads the subkey names of two registry groups, either directly or ahead of time on a worker
 * thread. Start launches the thread, Take waits for it and hands over its result, and Discard
 * waits and clears. The paths and results are shared without a lock, which holds only because
 * these methods wait for the thread before touching them.
 */
#include "dialog_base/preset_prefetch.h"

#include "dialog_base/preset_rules.h"
#include "win/registry_key.h"

namespace nortw {

PresetGroupNames ReadPresetGroupNames(const std::string& strFactoryPath, const std::string& strUserPath) {
    PresetGroupNames names;
    {
        win::RegistryKey factory;
        if (factory.Open(HKEY_CURRENT_USER, strFactoryPath) == ERROR_SUCCESS)
            names.factory = factory.SubkeyNames(kPresetNameBuffer);
    }
    win::RegistryKey user;
    // Before the first save there is no user key. Listing only reads:
    // presets the user may not change still list.
    names.bUserKey = user.Open(HKEY_CURRENT_USER, strUserPath) == ERROR_SUCCESS;
    if (names.bUserKey) names.user = user.SubkeyNames(kPresetNameBuffer);
    return names;
}

void PresetNamesPrefetch::Start(const std::string& strFactoryPath, const std::string& strUserPath) {
    // Must come first: an earlier thread may still be reading the path strings replaced below.
    Discard();
    m_strFactoryPath = strFactoryPath;
    m_strUserPath = strUserPath;
    // Created last, since the thread may read the paths at once. On failure the handle stays empty
    // and Take returns nothing.
    m_thread.reset(CreateThread(nullptr, 0, &ThreadProc, this, 0, nullptr));
}

std::optional<PresetGroupNames> PresetNamesPrefetch::Take(const std::string& strFactoryPath,
                                                          const std::string& strUserPath) {
    if (!m_thread) return std::nullopt;
    WaitForSingleObject(m_thread.get(), INFINITE);
    // With the handle gone, a second Take returns nothing until the next Start, even if this one
    // fails on different paths.
    m_thread.reset();
    if (!m_bRead || strFactoryPath != m_strFactoryPath || strUserPath != m_strUserPath) return std::nullopt;
    m_bRead = false;
    return std::move(m_names);
}

void PresetNamesPrefetch::Discard() {
    if (m_thread) WaitForSingleObject(m_thread.get(), INFINITE);
    m_thread.reset();
    m_bRead = false;
    m_names = PresetGroupNames();
}

DWORD WINAPI PresetNamesPrefetch::ThreadProc(LPVOID pParam) {
    PresetNamesPrefetch* pThis = static_cast<PresetNamesPrefetch*>(pParam);
    // An exception leaving a thread function would end the process.
    try {
        pThis->m_names = ReadPresetGroupNames(pThis->m_strFactoryPath, pThis->m_strUserPath);
        pThis->m_bRead = true;
    } catch (...) {
        // Out of memory: the list reads the names itself.
        pThis->m_bRead = false;
    }
    return 0;
}

}  // namespace nortw
