/*
 * Makes the decisions about presets without touching the registry or a window: building and
 * judging key paths, turning stored values into a plan, choosing list positions and preparing
 * values for saving. Values read from a key are classified by name and then sorted into the plan,
 * where resolution and paper size are kept apart from the ordered steps. The paper choice combines
 * the stored size, the preset's origin and the locale. Functions work from their arguments and
 * fixed constants, so they can be called in any order.
 */
#include "dialog_base/preset_rules.h"

#include "dialog_base/paper_catalog.h"

namespace nortw {

namespace {

std::string JoinPath(std::initializer_list<std::string_view> parts) {
    std::string path;
    for (std::string_view part : parts) {
        // The separator depends on the text so far, so an empty first part adds no leading
        // backslash.
        if (!path.empty()) path += '\\';
        path += part;
    }
    return path;
}

bool Offers(const std::vector<ListEntry>& entries, int32_t nValue) {
    return FindFirstValue(entries, nValue) != kNoPosition;
}

}  // namespace

std::string PresetGroupPath(std::string_view base, std::string_view presetsKey, std::string_view group) {
    return JoinPath({base, presetsKey, group});
}

std::string PresetKeyPath(std::string_view base, std::string_view presetsKey, std::string_view group,
                          std::string_view name) {
    return JoinPath({base, presetsKey, group, name});
}

const char* PresetGroupOfKind(int32_t nKind) {
    // Any kind other than the user kind selects the factory group.
    return nKind == kPresetKindUser ? kUserPresetsGroup : kFactoryPresetsGroup;
}

bool IsFactoryPresetPath(std::string_view keyPath) {
    // The group is the key right above the preset's own: a user preset whose
    // name merely contains the group's name stays a user preset.
    const size_t nNameStart = keyPath.rfind('\\');
    // A path without a backslash, or with only a leading one, has no group above the name.
    // Position 0 must also be excluded because nNameStart - 1 would wrap around below.
    if (nNameStart == std::string_view::npos || nNameStart == 0) return false;
    const size_t nGroupStart = keyPath.rfind('\\', nNameStart - 1);
    const size_t nFrom = nGroupStart == std::string_view::npos ? 0 : nGroupStart + 1;
    // In a\b\c the backslashes stand at 3 and 1, so the group is the one character from position
    // 2: b. In b\c no second backslash is found and the group starts at 0.
    const std::string_view group = keyPath.substr(nFrom, nNameStart - nFrom);
    const std::string_view factory = kFactoryPresetsGroup;
    if (group.size() != factory.size()) return false;
    for (size_t i = 0; i < group.size(); ++i) {
        const char a = group[i], b = factory[i];
        // Registry key names ignore case, so ASCII letters are folded before comparing.
        const char la = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
        const char lb = b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b;
        if (la != lb) return false;
    }
    return true;
}

PresetValue ClassifyPresetValue(std::string_view name) {
    struct Name {
        const char* psz;
        PresetValue what;
    };
    // Matched by exact spelling, case included. The same nine names are written by
    // PresetRegistryEntries; a name changed on one side only would be saved but ignored as Other
    // on loading.
    static constexpr Name kNames[] = {
        {"ContentType", PresetValue::ContentType}, {"Resolution", PresetValue::Resolution},
        {"ColorDepth", PresetValue::ColorDepth},   {"PaperSize", PresetValue::PaperSize},
        {"ScanSource", PresetValue::ScanSource},   {"Orientation", PresetValue::Orientation},
        {"Duplex", PresetValue::Duplex},           {"Brightness", PresetValue::Brightness},
        {"Contrast", PresetValue::Contrast},
    };
    for (const Name& n : kNames)
        if (name == n.psz) return n.what;
    return PresetValue::Other;
}

uint32_t PresetValueData(const unsigned char* pBytes, size_t nBytes) {
    uint32_t nValue = 0;
    if (!pBytes) return 0;
    if (nBytes > kPresetValueBytes) nBytes = kPresetValueBytes;
    // The lowest byte comes first: 2C 01 gives 0x12C = 300, and missing high bytes count as zero.
    // The cap above keeps the shift within the 32 bits of the result.
    for (size_t i = 0; i < nBytes; ++i) nValue |= static_cast<uint32_t>(pBytes[i]) << (8 * i);
    return nValue;
}

PresetApplyPlan PlanPresetApply(const std::vector<PresetValueRead>& values, bool bWithContentAndOrientation) {
    PresetApplyPlan plan;
    for (const PresetValueRead& v : values) {
        // Steps and fields gathered before this value stay in the plan; bStopped tells the caller
        // that the rest was not looked at.
        if (!v.bFits) {
            plan.bStopped = true;
            break;
        }
        // Restores the sign of a stored value: 0xFFFFFFFF becomes -1, the reverse of the cast in
        // PresetRegistryEntries.
        const int32_t nValue = static_cast<int32_t>(v.nData);
        const PresetValue what = ClassifyPresetValue(v.name);
        switch (what) {
            case PresetValue::Other:
                break;
            case PresetValue::ContentType:
            case PresetValue::Orientation:
                if (bWithContentAndOrientation) plan.steps.push_back({what, nValue});
                break;
            case PresetValue::Resolution:
                // Held in a field instead of a step, so its place in the enumeration is lost and a
                // repeated value overwrites the earlier one. The flag tells a stored 0 from no
                // value.
                plan.nResolution = nValue;
                plan.bHasResolution = true;
                break;
            case PresetValue::PaperSize:
                plan.nPaperSize = nValue;
                plan.bHasPaperSize = true;
                break;
            case PresetValue::ColorDepth:
            case PresetValue::ScanSource:
            case PresetValue::Duplex:
            case PresetValue::Brightness:
            case PresetValue::Contrast:
                plan.steps.push_back({what, nValue});
                break;
        }
    }
    return plan;
}

bool LocalePaperIsA4(std::optional<std::string_view> ipapersize) {
    if (!ipapersize) return false;
    // The text as a number: leading blanks and a sign as atoi reads them,
    // then digits; anything else ends it.
    std::string_view s = *ipapersize;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool bNegative = false;
    // The sign is consumed whichever it is; only a minus sets the flag.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNegative = s[i++] == '-';
    long nValue = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        nValue = nValue * 10 + (s[i] - '0');
        // Stopping early also keeps a long row of digits from overflowing nValue. " +9mm" yields 9
        // and true, while "-9" and "297" yield false.
        if (nValue > 1000) break;  // far from 9 already
    }
    return !bNegative && nValue == 9;
}

int32_t PresetLocaleDefaultPaper(int32_t nKeptPaper, bool bLocaleA4) {
    // A4 comes out only if the kept paper is Letter; with any other kept paper the default is
    // Letter, even in an A4 locale.
    return bLocaleA4 && nKeptPaper == kPaperLetter ? kPaperA4 : kPaperLetter;
}

int32_t PresetPaperPosition(const std::vector<ListEntry>& entries, const PresetPaperRule& rule) {
    const int32_t nLocaleDefault = PresetLocaleDefaultPaper(rule.nKept, rule.bLocaleA4);
    int32_t nWanted = rule.nKept;
    // Only factory presets that were not imported have their paper adapted to the locale; others
    // first look for exactly the size they kept.
    if (rule.bFactory && !rule.bImported) {
        if (rule.nKept == kPaperLetter)
            nWanted = nLocaleDefault;
        else if (!Offers(entries, rule.nKept))
            nWanted = rule.bLocaleA4 ? kPaperA4 : kPaperLetter;
    }
    // Example: a factory preset keeps Legal (2), the list lacks it and the locale uses A4. Then
    // nWanted is 4; if A4 is missing too, Letter (0) is tried, and without that the result is
    // kNoPosition.
    int32_t nPos = FindFirstValue(entries, nWanted);
    if (nPos == kNoPosition) nPos = FindFirstValue(entries, nLocaleDefault);
    return nPos;
}

int32_t PresetListPosition(const std::vector<ListEntry>& entries, int32_t nValue) {
    return FindFirstValue(entries, nValue);
}

std::array<PresetDword, kPresetRegistryValueCount> PresetRegistryEntries(const PresetRegistryValues& v) {
    auto u = [](int32_t n) { return static_cast<uint32_t>(n); };
    return {{
        {"ContentType", u(v.nContentType)},
        {"Resolution", u(v.nResolution)},
        {"ColorDepth", u(v.nColorDepth)},
        {"PaperSize", u(v.nPaperSize)},
        {"ScanSource", u(v.nScanSource)},
        {"Orientation", u(v.nOrientation)},
        {"Duplex", u(v.nDuplex)},
        {"Brightness", u(v.nBrightness)},
        {"Contrast", u(v.nContrast)},
    }};
}

bool IsStorablePresetName(std::string_view trimmedName) {
    // A backslash separates keys in a path, so such a name would address a nested key. The text
    // must arrive trimmed, since a lone space would pass as not empty.
    return !trimmedName.empty() && trimmedName.find('\\') == std::string_view::npos;
}

int32_t PresetSelectionAfterDelete(int32_t nDeleted, int32_t nRemaining) {
    if (nRemaining <= 0) return kNoPosition;
    // nRemaining is the count after the deletion. Deleting position 2 with 3 left selects 2, the
    // entry that moved up; deleting the last, position 3, selects 0.
    if (nDeleted < 0 || nDeleted >= nRemaining) return 0;
    return nDeleted;
}

}  // namespace nortw
