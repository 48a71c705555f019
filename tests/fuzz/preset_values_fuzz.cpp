// A preset key's values of any name, type and size, in any order, read as
// the fixed buffers take them, then the apply plan of both dialogs and the
// paper size the locale rule chooses. Checked: a value counts only while
// everything before it fitted, its integer is its first bytes, the plan keeps
// the enumeration order and the last resolution and paper size, and the
// chosen paper is one the list offers, of a size the rule allows; and what a
// dialog saves, any values, comes back as the plan that restores it.
#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_base/paper_catalog.h"
#include "dialog_base/preset_rules.h"
#include "dialog_base/preset_values.h"
#include "fuzz_input.h"
#include "network/net_setting_rules.h"

namespace {

using nortw::PresetValue;

void Check(bool b) {
    if (!b) abort();
}

// The names the store knows, a near miss and the factory flag; most values
// take one of them so that the plan has something to do.
const char* const kNames[] = {"ContentType", "Resolution", "ColorDepth", "PaperSize", "ScanSource",
                              "Orientation", "Duplex",     "Brightness", "Contrast",  "IsImportedPreset",
                              "resolution",  "Duplex ",    "",           "LastPreset"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

struct Stored {
    std::string name;
    uint32_t nType;
    std::vector<unsigned char> data;
};

std::string NameOf(FuzzInput& in) {
    const uint8_t kind = in.U8();
    if (kind < 0xC0) return kNames[kind % kNameCount];
    // Any bytes, up to past the name buffer.
    const size_t n = in.U16() % (nortw::kPresetNameBuffer + 8);
    std::string s(n, '\0');
    in.Bytes(&s[0], n);
    if (kind & 1) {  // mostly a known name with a long tail
        const std::string known = kNames[kind % kNameCount];
        s.replace(0, known.size() < s.size() ? known.size() : s.size(), known);
    }
    return s;
}

uint32_t LittleEndian(const std::vector<unsigned char>& data) {
    uint32_t n = 0;
    for (size_t i = 0; i < data.size() && i < 4; ++i) n |= static_cast<uint32_t>(data[i]) << (8 * i);
    return n;
}

bool IsStep(PresetValue what, bool bWithContent) {
    switch (what) {
        case PresetValue::ColorDepth:
        case PresetValue::ScanSource:
        case PresetValue::Duplex:
        case PresetValue::Brightness:
        case PresetValue::Contrast:
            return true;
        case PresetValue::ContentType:
        case PresetValue::Orientation:
            return bWithContent;
        default:
            return false;
    }
}

void CheckPlan(const std::vector<nortw::PresetValueRead>& values, bool bWithContent) {
    const nortw::PresetApplyPlan plan = nortw::PlanPresetApply(values, bWithContent);
    size_t nStep = 0;
    bool bStopped = false, bResolution = false, bPaper = false;
    int32_t nResolution = 0, nPaper = 0;
    for (const nortw::PresetValueRead& v : values) {
        if (!v.bFits) {
            bStopped = true;
            break;
        }
        const PresetValue what = nortw::ClassifyPresetValue(v.name);
        const int32_t n = static_cast<int32_t>(v.nData);
        if (IsStep(what, bWithContent)) {
            Check(nStep < plan.steps.size());
            Check(plan.steps[nStep].what == what && plan.steps[nStep].nValue == n);
            ++nStep;
        } else if (what == PresetValue::Resolution) {
            bResolution = true;
            nResolution = n;
        } else if (what == PresetValue::PaperSize) {
            bPaper = true;
            nPaper = n;
        }
    }
    Check(nStep == plan.steps.size());
    Check(plan.bStopped == bStopped);
    Check(plan.bHasResolution == bResolution && plan.nResolution == nResolution);
    Check(plan.bHasPaperSize == bPaper && plan.nPaperSize == nPaper);
}

// atoi's reading of LOCALE_IPAPERSIZE as the system gives it (blanks, a
// sign, digits), compared with 9.
bool ReadsAsNine(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNegative = s[i++] == '-';
    while (i < s.size() && s[i] == '0') ++i;
    return !bNegative && i < s.size() && s[i] == '9' &&
           (i + 1 == s.size() || s[i + 1] < '0' || s[i + 1] > '9');
}

void CheckPaper(FuzzInput& in, const nortw::PresetApplyPlan& plan, std::optional<uint32_t> imported) {
    static const int32_t kOffered[] = {nortw::kPaperLetter,
                                       nortw::kPaperLegal,
                                       nortw::kPaperA4,
                                       nortw::kPaperAutoformat,
                                       nortw::kPaperCustom,
                                       32,
                                       -1};
    std::vector<nortw::ListEntry> entries;
    const size_t nEntries = in.U8() % 9;
    for (size_t i = 0; i < nEntries; ++i) {
        const uint8_t pick = in.U8();
        entries.push_back({0, std::string(), pick < 0xF0 ? kOffered[pick % 7] : in.I32()});
    }
    const std::string localeText = in.Text(12);
    const std::optional<std::string_view> ipapersize =
        in.U8() % 8 == 0 ? std::nullopt : std::optional<std::string_view>(localeText);
    const bool bA4 = nortw::LocalePaperIsA4(ipapersize);
    Check(bA4 == (ipapersize && ReadsAsNine(*ipapersize)));

    const std::string name = in.Text(40);
    const uint8_t group = in.U8();
    const char* pszGroup = group & 1   ? nortw::kFactoryPresetsGroup
                           : group & 2 ? nortw::kUserPresetsGroup
                                       : "factoryPRESETS";
    const std::string path = nortw::PresetKeyPath("SOFTWARE\\Vela", nortw::kPresetsKeyName, pszGroup, name);
    const bool bFactory = nortw::IsFactoryPresetPath(path);
    if (name.find('\\') == std::string::npos) {
        Check(bFactory == ((group & 3) != 2));
        Check(nortw::PresetNameOfKeyPath(path) == name);
    }

    const nortw::PresetPaperRule rule{plan.nPaperSize, bFactory, imported.value_or(0) != 0, bA4};
    const int32_t nPos = nortw::PresetPaperPosition(entries, rule);
    const int32_t nDefault = nortw::PresetLocaleDefaultPaper(rule.nKept, bA4);
    Check(nDefault == nortw::kPaperLetter || nDefault == nortw::kPaperA4);
    if (nPos == nortw::kNoPosition) {
        // Nothing wanted is offered: neither the kept size (when it may be
        // used) nor the locale's default.
        Check(nortw::FindFirstValue(entries, nDefault) == nortw::kNoPosition);
        if (!bFactory || rule.bImported)
            Check(nortw::FindFirstValue(entries, rule.nKept) == nortw::kNoPosition);
        return;
    }
    Check(nPos >= 0 && static_cast<size_t>(nPos) < entries.size());
    const int32_t nChosen = entries[static_cast<size_t>(nPos)].nValue;
    Check(nortw::FindFirstValue(entries, nChosen) == nPos);
    if (!bFactory || rule.bImported) {
        // As stored when offered, else the locale's default.
        const bool bOffered = nortw::FindFirstValue(entries, rule.nKept) != nortw::kNoPosition;
        Check(nChosen == (bOffered ? rule.nKept : nDefault));
    } else {
        Check(nChosen == rule.nKept || nChosen == nortw::kPaperA4 || nChosen == nortw::kPaperLetter);
        // Letter stands for the locale's paper.
        if (rule.nKept == nortw::kPaperLetter && bA4 &&
            nortw::FindFirstValue(entries, nortw::kPaperA4) != nortw::kNoPosition)
            Check(nChosen == nortw::kPaperA4);
    }
    const int32_t nNet = nortw::NetPresetPaperSize(rule.nKept, bFactory && !rule.bImported, bA4);
    Check(nNet == rule.nKept || nNet == nortw::kPaperA4);
}

// What a dialog saves (any values) reads back through the enumeration as the
// plan that restores every one of them.
void CheckSaveRoundTrip(FuzzInput& in) {
    nortw::PresetRegistryValues saved;
    for (int32_t* p :
         {&saved.nContentType, &saved.nResolution, &saved.nColorDepth, &saved.nPaperSize, &saved.nScanSource,
          &saved.nOrientation, &saved.nDuplex, &saved.nBrightness, &saved.nContrast})
        *p = in.I32();
    std::vector<nortw::PresetValueRead> values;
    for (const nortw::PresetDword& d : nortw::PresetRegistryEntries(saved)) {
        const unsigned char le[4] = {
            static_cast<unsigned char>(d.nValue), static_cast<unsigned char>(d.nValue >> 8),
            static_cast<unsigned char>(d.nValue >> 16), static_cast<unsigned char>(d.nValue >> 24)};
        Check(nortw::TakePresetValue(values, nortw::PresetEnumAnswer::kRead, d.pszName, le, sizeof le));
    }
    const nortw::PresetApplyPlan plan = nortw::PlanPresetApply(values, true);
    Check(!plan.bStopped && plan.bHasResolution && plan.bHasPaperSize);
    Check(plan.nResolution == saved.nResolution && plan.nPaperSize == saved.nPaperSize);
    const int32_t expected[] = {saved.nContentType, saved.nColorDepth, saved.nScanSource, saved.nOrientation,
                                saved.nDuplex,      saved.nBrightness, saved.nContrast};
    Check(plan.steps.size() == sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < plan.steps.size(); ++i) Check(plan.steps[i].nValue == expected[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t flags = in.U8();

    std::vector<Stored> stored(in.U8() % 24);
    for (Stored& s : stored) {
        s.name = NameOf(in);
        s.nType = in.U32() % 12;  // REG_NONE to REG_QWORD; never looked at
        s.data.resize(in.U8() % 10);
        in.Bytes(s.data.data(), s.data.size());
    }

    // The enumeration: RegEnumValueA answers ERROR_MORE_DATA for a name or
    // data larger than its buffer; a registry that misreports, or a value
    // gone meanwhile, is in the input too.
    std::vector<nortw::PresetValueRead> values;
    std::optional<uint32_t> imported;
    size_t nTaken = 0;
    for (const Stored& s : stored) {
        const bool bLarge =
            s.name.size() >= nortw::kPresetNameBuffer || s.data.size() > nortw::kPresetValueBytes;
        const uint8_t fault = in.U8();
        nortw::PresetEnumAnswer answer =
            bLarge ? nortw::PresetEnumAnswer::kTooLarge : nortw::PresetEnumAnswer::kRead;
        if (fault == 0xFF) answer = nortw::PresetEnumAnswer::kFailed;
        if (fault == 0xFE) answer = nortw::PresetEnumAnswer::kRead;  // says read, whatever the sizes
        const size_t nBefore = values.size();
        const bool bGoesOn = nortw::TakePresetValue(values, answer, s.name, s.data.data(), s.data.size());
        ++nTaken;
        Check(bGoesOn == (answer != nortw::PresetEnumAnswer::kFailed && !bLarge));
        Check(values.size() == nBefore + (answer == nortw::PresetEnumAnswer::kFailed ? 0 : 1));
        if (values.size() > nBefore) {
            const nortw::PresetValueRead& v = values.back();
            Check(v.bFits == bGoesOn);
            if (v.bFits) Check(v.name == s.name && v.nData == LittleEndian(s.data));
        }
        if (s.name == nortw::kIsImportedPresetValue && !imported && !bLarge) imported = LittleEndian(s.data);
        if (!bGoesOn) break;
    }
    Check(nTaken <= stored.size());

    CheckPlan(values, false);
    CheckPlan(values, true);
    CheckPaper(in, nortw::PlanPresetApply(values, flags & 1), imported);
    CheckSaveRoundTrip(in);
    return 0;
}
