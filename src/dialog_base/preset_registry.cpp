#include "dialog_base/preset_registry.h"

namespace nortw {

std::vector<PresetValueRead> ReadPresetValues(const win::RegistryKey& key) {
    std::vector<PresetValueRead> values;
    const DWORD nValues = key.ValueCount();
    for (DWORD i = 0; i < nValues; ++i) {
        const win::RegistryKey::Value v = key.EnumValue(i, kPresetNameBuffer, kPresetValueBytes);
        if (v.rc == ERROR_MORE_DATA) {
            values.push_back({std::string(), false, 0});
            break;
        }
        if (v.rc != ERROR_SUCCESS) break;
        values.push_back({v.strName, true, PresetValueData(v.data.data(), v.data.size())});
    }
    return values;
}

}  // namespace nortw
