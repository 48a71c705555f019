// The output folder is made ready before the dialog opens, so that a scan is
// never lost at the end for a reason known at the start.
#pragma once

#include <string>

namespace demo {

// Creates a missing folder (with its parents); false with a reason when the
// path is a file or nothing can be written there.
bool PrepareOutFolder(const std::string& strDir, std::string* pError);

}  // namespace demo
