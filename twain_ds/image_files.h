// A page written as an image file for a file transfer: BMP (bottom-up rows,
// padded to 32 bits) or baseline uncompressed TIFF (one strip, top-down).
#pragma once

#include <string>

#include "page_source.h"
#include "protocol.h"

namespace norvela {

// Writes the page's remaining rows to strPath through a temporary file
// beside it: the file appears complete or not at all. False with a reason.
bool WritePageFile(PageSource& page, TW_UINT16 nFormat, const std::string& strPath, std::string* pError);

}  // namespace norvela
