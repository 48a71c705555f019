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

}  // namespace harness
