// What the user is told when the registry or the file system refuses a
// change of the preset store: saving, deleting or exporting a preset.
#pragma once

#include <windows.h>

namespace nortw {

// A message box under the preset error caption: the text nTextId with the
// system's description of the error dwError (its number when the system has
// none) in place of %1.
void ReportPresetFailure(HWND hOwner, UINT nTextId, DWORD dwError);

}  // namespace nortw
