// Installs a preset file as "UserPresets.ini" beside the module.
#pragma once

namespace nortw {

// 1 when the source was copied whole; 0 when one of the two files could not
// be opened, or the source could not be read to its end, or the copy could
// not be written (an earlier UserPresets.ini then stays as it was).
int ImportDefaultPresetFile(const char* pszSource);

}  // namespace nortw
