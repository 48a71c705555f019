/*
 * Turns one enumeration answer into at most one list entry and tells the caller whether to go on.
 */
#include "dialog_base/preset_values.h"

namespace nortw {

bool TakePresetValue(std::vector<PresetValueRead>& values, PresetEnumAnswer answer, std::string_view name,
                     const unsigned char* pData, size_t nData) {
    if (answer == PresetEnumAnswer::kFailed) return false;
    // The name buffer holds its terminating NUL too.
    const bool bFits = answer == PresetEnumAnswer::kRead && name.size() < kPresetNameBuffer &&
                       PresetValueFits(nData) && (pData || nData == 0);
    // Names of up to 259 characters pass; a null data pointer passes only with size 0.
    if (!bFits) {
        values.push_back({std::string(), false, 0});
        return false;
    }
    values.push_back({std::string(name), true, PresetValueData(pData, nData)});
    return true;
}

}  // namespace nortw
