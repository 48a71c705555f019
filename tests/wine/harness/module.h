// NorTwUI.dll loaded the way a data source loads it: LoadLibraryA from the
// test program's folder and the exports by ordinal. Each Module is a fresh
// load, so the module's globals (the log switch among them) start as in a
// fresh process, provided no other Module is alive.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "NorTwUI.h"

namespace harness {

// The export as a host compiled against a 32-bit argument calls it: all four
// bytes of the argument are pushed.
typedef CTwainGUI* (__cdecl* PFN_CreateUIInstance32)(uint32_t nArgument);

class Module {
public:
    Module();
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool Loaded() const { return m_hModule != nullptr; }
    // Why loading failed, for the test's message.
    const std::string& Error() const { return m_strError; }
    HMODULE Handle() const { return m_hModule; }
    // True when the module was not loaded before this object loaded it.
    bool Fresh() const { return m_bFresh; }
    std::string Path() const { return m_strPath; }

    FARPROC Export(int nOrdinal) const;
    CTwainGUI* Create(bool bNetwork) const;
    CTwainGUI* CreateWithArgument(uint32_t nArgument) const;
    void Destroy(CTwainGUI* pGui) const;
    int ImportDefaultPreset(const char* pszSource) const;
    void GetMainDialog() const;
    void GetMfpDiscoveryDialog() const;
    void GetScanDialog() const;

    // Frees and reallocations of the host's memory through the module's C
    // runtime since the module was loaded; the module must make none. Such
    // calls are counted and not passed on, so the host's heap stays whole.
    long ForeignFrees() const;

private:
    HMODULE m_hModule = nullptr;
    bool m_bFresh = false;
    std::string m_strPath, m_strError;
};

// An interface object that is destroyed through the module when it goes out
// of scope.
class UiInstance {
public:
    UiInstance(const Module& module, bool bNetwork) : m_module(module), m_pGui(module.Create(bNetwork)) {}
    UiInstance(const Module& module, CTwainGUI* pGui) : m_module(module), m_pGui(pGui) {}
    ~UiInstance() { reset(); }
    UiInstance(const UiInstance&) = delete;
    UiInstance& operator=(const UiInstance&) = delete;

    CTwainGUI* get() const { return m_pGui; }
    CTwainGUI* operator->() const { return m_pGui; }
    explicit operator bool() const { return m_pGui != nullptr; }
    void reset() {
        if (m_pGui) m_module.Destroy(m_pGui);
        m_pGui = nullptr;
    }

private:
    const Module& m_module;
    CTwainGUI* m_pGui;
};

// The folder of the running test program, with a trailing backslash.
std::string ProgramDir();

// Sends the C runtime frees and reallocations of a loaded image through the
// watch that Module puts on the DLL (a Module does this itself).
void WatchFrees(HMODULE hModule);
// Frees and reallocations of host memory caught so far, in any watched image.
long ForeignFrees();

}  // namespace harness
