// The rules of the preset store that do not need the registry or a window:
// key paths, what a preset key's values do when it is applied, which paper
// size a preset ends on, the registry save order and the selection after a
// deletion. The dialogs read and write the registry and move the results into
// their controls.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_base/setting_rules.h"

namespace nortw {

// Below HKEY_CURRENT_USER: <base>\Presets\<group>\<preset name>.
inline constexpr char kPresetsKeyName[] = "Presets";
inline constexpr char kFactoryPresetsGroup[] = "FactoryPresets";
inline constexpr char kUserPresetsGroup[] = "UserPresets";
// String value of the UserPresets key, written outside the module.
inline constexpr char kLastPresetValue[] = "LastPreset";
// Factory presets only: nonzero keeps the stored paper size as it is.
inline constexpr char kIsImportedPresetValue[] = "IsImportedPreset";

// Registry names are read into buffers of this many characters (with the
// terminating NUL); a name that needs more ends an enumeration.
constexpr size_t kPresetNameBuffer = 260;
// Every value is read into 4 bytes and used as a 32-bit integer.
constexpr size_t kPresetValueBytes = 4;

// Entry values of the preset list.
constexpr int32_t kPresetKindFactory = 0;
constexpr int32_t kPresetKindUser = 1;

// "%s\%s\%s" and "%s\%s\%s\%s".
std::string PresetGroupPath(std::string_view base, std::string_view presetsKey, std::string_view group);
std::string PresetKeyPath(std::string_view base, std::string_view presetsKey, std::string_view group,
                          std::string_view name);
// The group of an entry kind: UserPresets for 1, FactoryPresets otherwise.
const char* PresetGroupOfKind(int32_t nKind);
// The factory adjustment of the paper size applies to keys right below the
// factory group (case ignored, as the registry ignores it).
bool IsFactoryPresetPath(std::string_view keyPath);

// --- Applying a preset key ----------------------------------------------

enum class PresetValue {
    Other,  // unknown names are ignored
    ContentType,
    Resolution,
    ColorDepth,
    PaperSize,
    ScanSource,
    Orientation,
    Duplex,
    Brightness,
    Contrast,
};

// Names are compared exactly (case matters).
PresetValue ClassifyPresetValue(std::string_view name);

// One value as the enumeration delivered it. bFits is false when its name or
// its data did not fit the buffers: that value and all after it are not
// applied.
struct PresetValueRead {
    std::string name;
    bool bFits = true;
    uint32_t nData = 0;  // the bytes read, zero-filled to 32 bits
};

// Does the data of a value fit the 4-byte buffer (any type, 0 to 4 bytes)?
constexpr bool PresetValueFits(size_t nBytes) {
    return nBytes <= kPresetValueBytes;
}
// The 32-bit integer of the bytes of a value that fits (little-endian, the
// missing high bytes zero).
uint32_t PresetValueData(const unsigned char* pBytes, size_t nBytes);

// What one dialog does with the values of a key.
struct PresetSettingStep {
    PresetValue what;  // ColorDepth, ScanSource, Duplex, Brightness or Contrast
    int32_t nValue;
};

struct PresetApplyPlan {
    // The values in the order the registry enumerated them, resolution and
    // paper size left out.
    std::vector<PresetSettingStep> steps;
    // Applied at the end, because the colour depth and the scan source
    // rebuild their lists; 0 when the key had none before the stop.
    int32_t nResolution = 0;
    int32_t nPaperSize = 0;
    bool bHasResolution = false;
    bool bHasPaperSize = false;
    // True when a value that did not fit ended the enumeration.
    bool bStopped = false;
};

// bWithContentAndOrientation: the dialog has the content type and
// orientation lists (they become steps too); without them both are ignored.
PresetApplyPlan PlanPresetApply(const std::vector<PresetValueRead>& values, bool bWithContentAndOrientation);

// Duplex: checked for 1, unchecked for any other value.
constexpr bool PresetDuplexChecked(int32_t nValue) {
    return nValue == 1;
}

// --- The paper size a preset ends on ------------------------------------

// LOCALE_IPAPERSIZE as the system reports it, as text; 9 is A4. Anything that
// does not read as 9 (or could not be read: nullopt) counts as Letter.
bool LocalePaperIsA4(std::optional<std::string_view> ipapersize);

// The locale default: A4 (4) when the locale's paper is A4 and the kept paper
// size is Letter (0); Letter otherwise.
int32_t PresetLocaleDefaultPaper(int32_t nKeptPaper, bool bLocaleA4);

struct PresetPaperRule {
    int32_t nKept;   // the key's PaperSize, 0 when it had none
    bool bFactory;   // the key lies below FactoryPresets
    bool bImported;  // the key's IsImportedPreset is present and nonzero
    bool bLocaleA4;  // the user's locale reports A4
};

// The paper list position a preset selects; kNoPosition means the entry at
// the list's top index. A factory preset that is not imported stores Letter
// for "the locale's paper": under an A4 locale it gets A4. Any other stored
// size of such a preset is a deliberate choice and is used as stored; when
// the list does not offer it, the locale's own paper (A4 or Letter) stands in,
// since a factory preset is meant to follow the locale. Then, as for every
// preset: the chosen size, else the locale default, else the top entry.
int32_t PresetPaperPosition(const std::vector<ListEntry>& paperEntries, const PresetPaperRule& rule);

// Positions of the other lists: the first entry with the value, kNoPosition
// (the top entry) when none has it.
int32_t PresetListPosition(const std::vector<ListEntry>& entries, int32_t nValue);

// --- Saving ---------------------------------------------------------------

// What the dialog's controls hold; a list without selection or a list the
// dialog does not have saves 0.
struct PresetRegistryValues {
    int32_t nContentType = 0;
    int32_t nResolution = 0;
    int32_t nColorDepth = 0;
    int32_t nPaperSize = 0;
    int32_t nScanSource = 0;
    int32_t nOrientation = 0;
    int32_t nDuplex = 0;
    int32_t nBrightness = 5;
    int32_t nContrast = 0;
};

struct PresetDword {
    const char* pszName;
    uint32_t nValue;
};

constexpr size_t kPresetRegistryValueCount = 9;

// In the order they are written: ContentType, Resolution, ColorDepth,
// PaperSize, ScanSource, Orientation, Duplex, Brightness, Contrast.
std::array<PresetDword, kPresetRegistryValueCount> PresetRegistryEntries(const PresetRegistryValues& values);

// A list's value for the registry: 0 for a list the dialog does not have or
// one without selection.
constexpr int32_t PresetSavedListValue(bool bListExists, bool bHasSelection, int32_t nEntryValue) {
    return bListExists && bHasSelection ? nEntryValue : 0;
}

// A name that may become a registry key: not blank and without a backslash,
// which would make it a path of keys. The edit filter removes backslashes as
// they are typed; this guards names that reach the list otherwise (the code
// page's best-fit mapping of a typed character, for instance).
bool IsStorablePresetName(std::string_view trimmedName);

// --- Deleting -------------------------------------------------------------

// The position selected after the entry at nDeleted was removed from a list
// that now has nRemaining entries: the same position, the first entry when
// the last one went, kNoPosition when the list is empty.
int32_t PresetSelectionAfterDelete(int32_t nDeleted, int32_t nRemaining);

}  // namespace nortw
