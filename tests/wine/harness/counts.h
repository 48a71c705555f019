// What repeated use could leak, counted: the windows of the test's thread,
// the process's GDI objects, kernel handles and threads.
#pragma once

#include <stddef.h>

namespace harness {

// Top-level windows of this thread, hidden ones too, with all their children.
size_t CountThreadWindows();
// Live GDI objects of the process. GetGuiResources is a stub in Wine, so the
// handle table is probed: every 16-bit index that names an object.
size_t CountGdiObjects();
// Kernel handles of the process, registry keys and files among them.
// GetProcessHandleCount answers 0 under Wine, so the handle values are
// probed (multiples of 4).
size_t CountKernelHandles();
// Threads of the process.
size_t CountProcessThreads();
// Shows and answers one message box with an icon: the system creates what
// its boxes use (font, icon) on the first one and keeps it, so a count taken
// after this does not mistake that for a leak of the first notice.
void SettleMessageBoxObjects();

}  // namespace harness
