/*
 * Collects a preset key's values by index and checks names against the registry's length limit.
 * Each enumeration result is reduced to one of three answers, and TakePresetValue decides from it
 * whether reading goes on.
 */
#include "dialog_base/preset_registry.h"

#include "dialog_base/preset_values.h"

namespace nortw {

std::vector<PresetValueRead> ReadPresetValues(const win::RegistryKey& key) {
    std::vector<PresetValueRead> values;
    const DWORD nValues = key.ValueCount();
    for (DWORD i = 0; i < nValues; ++i) {
        const win::RegistryKey::Value v = key.EnumValue(i, kPresetNameBuffer, kPresetValueBytes);
        const PresetEnumAnswer answer = v.rc == ERROR_SUCCESS     ? PresetEnumAnswer::kRead
                                        : v.rc == ERROR_MORE_DATA ? PresetEnumAnswer::kTooLarge
                                                                  : PresetEnumAnswer::kFailed;
        if (!TakePresetValue(values, answer, v.strName, v.data.data(), v.data.size())) break;
    }
    return values;
}

bool FitsPresetKeyName(const std::string& strName) {
    if (strName.size() <= kPresetKeyNameLimit) return true;  // never more characters than bytes
    // Without an output buffer the call only counts: 300 bytes forming 150 double-byte characters
    // fit.
    const int nChars =
        MultiByteToWideChar(CP_ACP, 0, strName.data(), static_cast<int>(strName.size()), nullptr, 0);
    // Zero means the conversion failed, which counts as not fitting.
    return nChars > 0 && static_cast<size_t>(nChars) <= kPresetKeyNameLimit;
}

}  // namespace nortw
