// The names of the preset list, read on a thread of their own while the
// dialog window is created. The registry hands out one subkey name per call,
// each a round trip to the window server under Wine; for a thousand presets
// that costs about as much as creating the dialog's controls, beside which it
// can run. The thread only reads the registry and sends no window message, so
// the dialog waits for it without handling messages and cannot deadlock.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win/handles.h"

namespace nortw {

// What loading the preset list reads: the factory names, then whether the
// user key opened for reading and its names, each group in the order the
// registry enumerates its subkeys.
struct PresetGroupNames {
    std::vector<std::string> factory;
    bool bUserKey = false;
    std::vector<std::string> user;
};

// Both groups below HKEY_CURRENT_USER, read on the calling thread.
PresetGroupNames ReadPresetGroupNames(const std::string& strFactoryPath, const std::string& strUserPath);

class PresetNamesPrefetch {
public:
    PresetNamesPrefetch() = default;
    // Waits for a thread still reading.
    ~PresetNamesPrefetch() { Discard(); }
    PresetNamesPrefetch(const PresetNamesPrefetch&) = delete;
    PresetNamesPrefetch& operator=(const PresetNamesPrefetch&) = delete;

    // Starts reading both groups; an earlier reading not taken is dropped.
    // When no thread can be made, nothing is read ahead.
    void Start(const std::string& strFactoryPath, const std::string& strUserPath);
    // The names read for exactly these paths, once; none when nothing was
    // started for them or the reading failed (the caller reads them itself).
    std::optional<PresetGroupNames> Take(const std::string& strFactoryPath, const std::string& strUserPath);

private:
    void Discard();
    static DWORD WINAPI ThreadProc(LPVOID pParam);

    win::KernelHandle m_thread;
    std::string m_strFactoryPath, m_strUserPath;
    // Written by the thread only, read only after it has ended.
    PresetGroupNames m_names;
    bool m_bRead = false;
};

}  // namespace nortw
