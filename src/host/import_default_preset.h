// Installs a preset file as "UserPresets.ini" beside the module.
#pragma once

namespace nortw {

// 1 when the source was copied, 0 when one of the two files could not be opened.
int ImportDefaultPresetFile(const char* pszSource);

}  // namespace nortw
