// The local dialog keeps a finished job's last state up for three seconds;
// tests that run many jobs point the module's import of Sleep at a stand-in
// that skips exactly that wait and passes every other one on.
#pragma once

#include <windows.h>

namespace harness {

// For the loaded image hModule; false when it imports no Sleep.
bool SkipCloseWait(HMODULE hModule);

}  // namespace harness
