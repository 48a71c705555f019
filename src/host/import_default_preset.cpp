#include "host/import_default_preset.h"

namespace nortw {

// Completed with the preset files.
int ImportDefaultPresetFile(const char*) { return 0; }

}  // namespace nortw
