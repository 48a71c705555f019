/*
 * Checks the rules that carry a scan preset from its registry key to the dialog and back. The path
 * shows whether a preset is a factory one, and the raw values below it are classified, widened to
 * 32 bits and put into a PresetApplyPlan. Paper size is then matched against the list on offer,
 * with fallbacks that depend on the preset's origin and the locale. The last tests cover saving
 * and deleting. Positions are indexes into a ListEntry vector, with kNoPosition for no match.
 */
#include "dialog_base/preset_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_base/paper_catalog.h"

namespace nortw {
namespace {

std::vector<ListEntry> Entries(std::initializer_list<int32_t> values) {
    std::vector<ListEntry> entries;
    for (int32_t v : values) entries.push_back({0, std::string(), v});
    return entries;
}

TEST(PresetPathTest, KeyPathsAreJoinedWithBackslashes) {
    const std::string base = "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN";
    EXPECT_EQ(PresetGroupPath(base, kPresetsKeyName, kUserPresetsGroup),
              "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN\\Presets\\UserPresets");
    EXPECT_EQ(PresetKeyPath(base, kPresetsKeyName, PresetGroupOfKind(kPresetKindFactory), "Foto 300"),
              "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN\\Presets\\FactoryPresets\\Foto 300");
    EXPECT_STREQ(PresetGroupOfKind(kPresetKindUser), "UserPresets");
    // Anything but a user entry is looked for among the factory presets.
    EXPECT_STREQ(PresetGroupOfKind(-1), "FactoryPresets");
    EXPECT_TRUE(IsFactoryPresetPath(PresetKeyPath(base, "Presets", "FactoryPresets", "x")));
    EXPECT_FALSE(IsFactoryPresetPath(PresetKeyPath(base, "Presets", "UserPresets", "x")));
}

// The group decides, not a part of the name: a user preset named after the
// factory group keeps the user rule.
TEST(PresetRulesTest, AFactoryPresetIsOneBelowTheFactoryGroup) {
    const std::string base = "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN";
    // The group must match as a whole path component, without regard to case: factorypresets
    // counts, FactoryPresetsX does not. The UserPresets rows would fail if the path were simply
    // searched for the factory group's name.
    const struct {
        const char* pszGroup;
        const char* pszName;
        bool bFactory;
    } cases[] = {
        {"FactoryPresets", "Foto", true},         {"factorypresets", "Foto", true},
        {"UserPresets", "FactoryPresets", false}, {"UserPresets", "Meine FactoryPresets", false},
        {"UserPresets", "Foto", false},           {"FactoryPresetsX", "Foto", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFactoryPresetPath(PresetKeyPath(base, "Presets", c.pszGroup, c.pszName)), c.bFactory)
            << c.pszGroup << "\\" << c.pszName;
    EXPECT_FALSE(IsFactoryPresetPath(""));
    // The group key alone is no preset, as a name has to follow it. A base key in front is not
    // needed.
    EXPECT_FALSE(IsFactoryPresetPath("FactoryPresets"));
    EXPECT_TRUE(IsFactoryPresetPath("FactoryPresets\\Foto"));
}

TEST(PresetValueTest, NamesAreMatchedExactly) {
    EXPECT_EQ(ClassifyPresetValue("ColorDepth"), PresetValue::ColorDepth);
    EXPECT_EQ(ClassifyPresetValue("Contrast"), PresetValue::Contrast);
    EXPECT_EQ(ClassifyPresetValue("colordepth"), PresetValue::Other);
    EXPECT_EQ(ClassifyPresetValue("ColorDepth "), PresetValue::Other);
    EXPECT_EQ(ClassifyPresetValue("IsImportedPreset"), PresetValue::Other);
    EXPECT_EQ(ClassifyPresetValue(""), PresetValue::Other);
}

TEST(PresetValueTest, ShortDataIsZeroFilledAndLongDataDoesNotFit) {
    // The lowest byte comes first: 2C 01 gives 0x012C, which is 300, with the missing high bytes
    // taken as zero. Four bytes put 80 on top and give 0x8000012C. A fifth byte is dropped without
    // any sign of it.
    const unsigned char bytes[] = {0x2C, 0x01, 0x00, 0x80, 0xFF};
    EXPECT_EQ(PresetValueData(bytes, 4), 0x8000012Cu);
    EXPECT_EQ(PresetValueData(bytes, 2), 300u);
    EXPECT_EQ(PresetValueData(bytes, 0), 0u);
    // Never more than four bytes are looked at.
    EXPECT_EQ(PresetValueData(bytes, 5), 0x8000012Cu);
    // The length alone decides. Empty data fits and reads as 0, while five bytes are refused here
    // because PresetValueData would not report them.
    EXPECT_TRUE(PresetValueFits(4));
    EXPECT_TRUE(PresetValueFits(0));
    EXPECT_FALSE(PresetValueFits(5));
}

PresetValueRead V(const char* name, uint32_t data, bool bFits = true) {
    return PresetValueRead{name, bFits, data};
}

TEST(PresetPlanTest, ResolutionAndPaperAreHeldBackTheRestKeepsTheRegistryOrder) {
    // The order Wine enumerates: sorted without regard to case.
    const std::vector<PresetValueRead> values = {
        V("Brightness", 7),   V("ColorDepth", 8),       V("ContentType", 2), V("Contrast", 3),
        V("Duplex", 2),       V("IsImportedPreset", 1), V("Orientation", 1), V("PaperSize", 4),
        V("Resolution", 300), V("ScanSource", 1),
    };
    // False stands for a dialog without content type and orientation lists. Of the ten values,
    // those two, Resolution, PaperSize and the unclassified IsImportedPreset give no step, which
    // leaves five.
    const PresetApplyPlan local = PlanPresetApply(values, false);
    ASSERT_EQ(local.steps.size(), 5u);
    const PresetValue expected[] = {PresetValue::Brightness, PresetValue::ColorDepth, PresetValue::Contrast,
                                    PresetValue::Duplex, PresetValue::ScanSource};
    const int32_t expectedValues[] = {7, 8, 3, 2, 1};
    for (size_t i = 0; i < local.steps.size(); ++i) {
        EXPECT_EQ(local.steps[i].what, expected[i]) << i;
        EXPECT_EQ(local.steps[i].nValue, expectedValues[i]) << i;
    }
    EXPECT_TRUE(local.bHasResolution);
    EXPECT_EQ(local.nResolution, 300);
    EXPECT_TRUE(local.bHasPaperSize);
    EXPECT_EQ(local.nPaperSize, 4);
    EXPECT_FALSE(local.bStopped);

    // A dialog with content type and orientation lists gets those as steps.
    EXPECT_EQ(PlanPresetApply(values, true).steps.size(), 7u);
}

TEST(PresetPlanTest, AValueThatDoesNotFitEndsTheApplyThere) {
    const std::vector<PresetValueRead> values = {
        V("Brightness", 2), V("ColorDepth", 1), V("Contrast", 0, false), V("Duplex", 1), V("Resolution", 600),
    };
    // Contrast, third in the list, does not fit. The two steps before it stay, so such a preset is
    // applied in part, while Duplex and Resolution behind it are dropped although they fit
    // themselves.
    const PresetApplyPlan plan = PlanPresetApply(values, false);
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[0].what, PresetValue::Brightness);
    EXPECT_EQ(plan.steps[1].what, PresetValue::ColorDepth);
    EXPECT_TRUE(plan.bStopped);
    // The resolution came after the stop: the fallback value 0 is used.
    EXPECT_FALSE(plan.bHasResolution);
    EXPECT_EQ(plan.nResolution, 0);
    EXPECT_EQ(plan.nPaperSize, 0);
}

// The unsigned data is reinterpreted as signed, so 0xFFFFFFFF becomes -1. No range is applied at
// this stage, which leaves the limits of a control to whoever carries out the steps. Resolution is
// not a step, hence a plan of one.
TEST(PresetPlanTest, NegativeAndLargeValuesPassThroughAsIntegers) {
    const PresetApplyPlan plan =
        PlanPresetApply({V("Brightness", 0xFFFFFFFFu), V("Resolution", 0x7FFFFFFFu)}, false);
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].nValue, -1);
    EXPECT_EQ(plan.nResolution, 0x7FFFFFFF);
}

TEST(PresetDuplexTest, OnlyOneChecks) {
    EXPECT_TRUE(PresetDuplexChecked(1));
    EXPECT_FALSE(PresetDuplexChecked(0));
    EXPECT_FALSE(PresetDuplexChecked(2));
    EXPECT_FALSE(PresetDuplexChecked(-1));
}

// The text is judged as a whole number: a leading blank is accepted, 90 does not pass for its
// first digit, and twenty nines, too large for 64 bits, count as no match. nullopt stands for
// absent text.
TEST(PresetLocaleTest, OnlyNineIsA4) {
    EXPECT_TRUE(LocalePaperIsA4(std::string_view("9")));
    EXPECT_TRUE(LocalePaperIsA4(std::string_view(" 9")));
    EXPECT_FALSE(LocalePaperIsA4(std::string_view("1")));
    EXPECT_FALSE(LocalePaperIsA4(std::string_view("90")));
    EXPECT_FALSE(LocalePaperIsA4(std::string_view("")));
    EXPECT_FALSE(LocalePaperIsA4(std::string_view("-9")));
    EXPECT_FALSE(LocalePaperIsA4(std::string_view("99999999999999999999")));
    EXPECT_FALSE(LocalePaperIsA4(std::nullopt));
}

struct PaperCase {
    const char* what;
    std::vector<int32_t> offered;
    PresetPaperRule rule;
    int32_t expectedValue;  // the value of the entry selected; -1 for the top entry
};

class PresetPaperTest : public testing::TestWithParam<PaperCase> {};

TEST_P(PresetPaperTest, ChoosesTheEntry) {
    const PaperCase& c = GetParam();
    std::vector<ListEntry> entries;
    for (int32_t v : c.offered) entries.push_back({0, std::string(), v});
    const int32_t nPos = PresetPaperPosition(entries, c.rule);
    // kNoPosition has to be handled before the index is used, because no entry stands behind it.
    // The empty-list row depends on this.
    const int32_t nValue = nPos == kNoPosition ? -1 : entries[static_cast<size_t>(nPos)].nValue;
    EXPECT_EQ(nValue, c.expectedValue) << c.what;
}

// Rule fields: kept, factory, imported, locale A4.
const std::vector<int32_t> kUsual = {kPaperA4, 1, kPaperLetter, kPaperLegal, 3};
const std::vector<int32_t> kNoLetter = {kPaperA4, 1, kPaperLegal};
const std::vector<int32_t> kNeither = {1, 3};

// An offered size is kept with one exception: a factory Letter preset that was not imported
// becomes A4 in an A4 locale. If the size is missing, such a factory preset takes the locale's
// paper. User and imported presets try Letter first instead: user Legal with A4 and Letter on
// offer gives Letter even in an A4 locale, and A4 follows there when Letter is missing too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetPaperTest,
    testing::Values(
        PaperCase{"factory Letter, A4 locale", kUsual, {kPaperLetter, true, false, true}, kPaperA4},
        PaperCase{"factory Letter, Letter locale", kUsual, {kPaperLetter, true, false, false}, kPaperLetter},
        PaperCase{
            "imported factory Letter, A4 locale", kUsual, {kPaperLetter, true, true, true}, kPaperLetter},
        PaperCase{"imported factory Letter, Letter locale",
                  kUsual,
                  {kPaperLetter, true, true, false},
                  kPaperLetter},
        // Without Letter in the list even an imported one falls back to the locale default.
        PaperCase{"imported factory Letter not offered, A4 locale",
                  kNoLetter,
                  {kPaperLetter, true, true, true},
                  kPaperA4},
        PaperCase{"user Letter, A4 locale", kUsual, {kPaperLetter, false, false, true}, kPaperLetter},
        PaperCase{
            "user Letter not offered, A4 locale", kNoLetter, {kPaperLetter, false, false, true}, kPaperA4},
        PaperCase{"user Legal not offered, A4 locale",
                  {kPaperA4, kPaperLetter},
                  {kPaperLegal, false, false, true},
                  kPaperLetter},
        PaperCase{"user Legal offered", kUsual, {kPaperLegal, false, false, true}, kPaperLegal},
        // A factory preset's own size other than Letter stays, under either locale.
        PaperCase{"factory Legal, A4 locale", kUsual, {kPaperLegal, true, false, true}, kPaperLegal},
        PaperCase{"factory Legal, Letter locale", kUsual, {kPaperLegal, true, false, false}, kPaperLegal},
        // When its size is not offered, the locale's own paper stands in.
        PaperCase{"factory Legal not offered, A4 locale",
                  {kPaperLetter, kPaperA4},
                  {kPaperLegal, true, false, true},
                  kPaperA4},
        PaperCase{"factory Legal not offered, Letter locale",
                  {kPaperA4, kPaperLetter},
                  {kPaperLegal, true, false, false},
                  kPaperLetter},
        PaperCase{"imported factory Legal not offered, A4 locale",
                  {kPaperLetter, kPaperA4},
                  {kPaperLegal, true, true, true},
                  kPaperLetter},
        PaperCase{"nothing fits", kNeither, {kPaperLegal, true, false, true}, -1},
        PaperCase{"empty list", {}, {kPaperLetter, false, false, false}, -1}));

TEST(PresetListPositionTest, FirstMatchOrTop) {
    // 150 stands at 1 and at 3, and the first one wins. A missing 1200 is not rounded to the
    // nearest entry.
    const std::vector<ListEntry> entries = Entries({75, 150, 300, 150});
    EXPECT_EQ(PresetListPosition(entries, 150), 1);
    EXPECT_EQ(PresetListPosition(entries, 1200), kNoPosition);
    EXPECT_EQ(PresetListPosition({}, 0), kNoPosition);
}

TEST(PresetSaveTest, RegistryOrderAndValues) {
    PresetRegistryValues v;
    v.nContentType = 0;
    v.nResolution = 300;
    v.nColorDepth = 24;
    v.nPaperSize = kPaperA4;
    v.nScanSource = 1;
    v.nOrientation = 0;
    v.nDuplex = 1;
    v.nBrightness = 7;
    v.nContrast = -2;
    // The entries come in a fixed order of their own, not sorted by name as in the plan test.
    // Contrast -2 is stored as 0xFFFFFFFE, which the plan's signed conversion turns back into -2.
    const auto entries = PresetRegistryEntries(v);
    const char* names[] = {"ContentType", "Resolution", "ColorDepth", "PaperSize", "ScanSource",
                           "Orientation", "Duplex",     "Brightness", "Contrast"};
    const uint32_t values[] = {0, 300, 24, 4, 1, 0, 1, 7, 0xFFFFFFFEu};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_STREQ(entries[i].pszName, names[i]) << i;
        EXPECT_EQ(entries[i].nValue, values[i]) << i;
    }
    // Both flags must be true for the value to be kept, otherwise 0 is saved. PresetListValue,
    // used for the preset file, gives -1 for true, false instead.
    EXPECT_EQ(PresetSavedListValue(true, true, 600), 600);
    EXPECT_EQ(PresetSavedListValue(true, false, -1), 0);
    EXPECT_EQ(PresetSavedListValue(false, true, 5), 0);
}

// A backslash separates registry keys, so a\b would name a key b below a key a and not an entry of
// the group.
TEST(PresetSaveTest, StorableNames) {
    EXPECT_TRUE(IsStorablePresetName("Foto 300"));
    EXPECT_FALSE(IsStorablePresetName(""));
    EXPECT_FALSE(IsStorablePresetName("a\\b"));
}

TEST(PresetDeleteTest, SelectionAfterDelete) {
    // remaining is the count after the delete. The old position is kept while it lies below that
    // count: deleting 1 with 2 left selects 1, where the next entry has moved up. Deleting 2 with
    // 2 left would point past the end, so 0 is chosen.
    struct Case {
        int32_t deleted, remaining, expected;
    };
    const Case cases[] = {
        {0, 2, 0},            // first of three: the next one moves up
        {1, 2, 1},            // middle one
        {2, 2, 0},            // the last one: the first entry
        {0, 0, kNoPosition},  // the only one: nothing
        {-1, 3, 0},           // nothing was deleted from a known position
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetSelectionAfterDelete(c.deleted, c.remaining), c.expected)
            << c.deleted << "/" << c.remaining;
}

}  // namespace
}  // namespace nortw
