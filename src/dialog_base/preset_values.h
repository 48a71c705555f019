// How the answers of a preset key's value enumeration become the values a
// dialog applies. The registry glue only enumerates; what a value that does
// not fit or a failed step means is decided here, without the registry.
#pragma once

#include <stddef.h>

#include <string_view>
#include <vector>

#include "dialog_base/preset_rules.h"

namespace nortw {

// What one step of the enumeration answered.
enum class PresetEnumAnswer {
    kRead,      // the name and the data fitted their buffers
    kTooLarge,  // the name or the data did not fit (ERROR_MORE_DATA)
    kFailed,    // any other failure, the end of the values included
};

// Takes one step's answer into values, in enumeration order; false when the
// enumeration ends with it. A value that does not fit is kept with bFits
// false and ends the list, so nothing after it is applied; a failure ends it
// without a value. The type of a value is not looked at: whatever fits the
// 4-byte buffer is read as a little-endian integer. A name or data longer
// than the buffers counts as not fitting even when the answer says read.
bool TakePresetValue(std::vector<PresetValueRead>& values, PresetEnumAnswer answer, std::string_view name,
                     const unsigned char* pData, size_t nData);

}  // namespace nortw
