// What repeated use could leak, counted: the windows of the test's thread
// and the process's GDI objects.
#pragma once

#include <stddef.h>

namespace harness {

// Top-level windows of this thread, hidden ones too, with all their children.
size_t CountThreadWindows();
// Live GDI objects of the process. GetGuiResources is a stub in Wine, so the
// handle table is probed: every 16-bit index that names an object.
size_t CountGdiObjects();
// Shows and answers one message box with an icon: the system creates what
// its boxes use (font, icon) on the first one and keeps it, so a count taken
// after this does not mistake that for a leak of the first notice.
void SettleMessageBoxObjects();

}  // namespace harness
