/*
 * Checks how the registry enumeration is turned into the list that PlanPresetApply works on.
 * TakePresetValue is called once per answer; it appends to the caller's vector and returns whether
 * to ask for the next value. A value that does not fit is still appended, marked by bFits, and
 * ends the enumeration. The last test joins saving, reading and planning into one round trip.
 */
#include "dialog_base/preset_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nortw {
namespace {

// One enumeration step per case: what it adds and whether the enumeration
// goes on. Names need their NUL in the 260-character buffer, data fits in 4.
TEST(PresetValuesTest, EachAnswerAddsItsValueOrEndsTheList) {
    const unsigned char bytes[] = {0x2C, 0x01, 0x00, 0x80, 0x7F};
    const std::string longest(kPresetNameBuffer - 1, 'N');
    const std::string tooLong(kPresetNameBuffer, 'N');
    // kTooLarge and data or names over the limit add an entry with bFits false, which makes the
    // plan stop there. kFailed ends the list without such an entry. An entry that does not fit
    // carries an empty name and 0, so nothing of a cut-off value is passed on.
    const struct {
        const char* pszCase;
        PresetEnumAnswer answer;
        std::string name;
        size_t nData;
        bool bGoesOn;
        bool bAdds;
        bool bFits;
        uint32_t nData32;
    } cases[] = {
        {"four bytes", PresetEnumAnswer::kRead, "Resolution", 4, true, true, true, 0x8000012Cu},
        {"two bytes", PresetEnumAnswer::kRead, "Resolution", 2, true, true, true, 300u},
        {"no data", PresetEnumAnswer::kRead, "Duplex", 0, true, true, true, 0u},
        {"five bytes", PresetEnumAnswer::kRead, "Resolution", 5, false, true, false, 0u},
        {"259 characters", PresetEnumAnswer::kRead, longest, 4, true, true, true, 0x8000012Cu},
        {"260 characters", PresetEnumAnswer::kRead, tooLong, 4, false, true, false, 0u},
        {"too large", PresetEnumAnswer::kTooLarge, "Brightness", 4, false, true, false, 0u},
        {"failed", PresetEnumAnswer::kFailed, "Brightness", 4, false, false, false, 0u},
    };
    for (const auto& c : cases) {
        std::vector<PresetValueRead> values;
        EXPECT_EQ(TakePresetValue(values, c.answer, c.name, bytes, c.nData), c.bGoesOn) << c.pszCase;
        ASSERT_EQ(values.size(), c.bAdds ? 1u : 0u) << c.pszCase;
        if (!c.bAdds) continue;
        EXPECT_EQ(values[0].bFits, c.bFits) << c.pszCase;
        EXPECT_EQ(values[0].nData, c.nData32) << c.pszCase;
        EXPECT_EQ(values[0].name, c.bFits ? c.name : std::string()) << c.pszCase;
    }
}

// A null pointer with length 0 counts as a value of 0. With length 4 it is treated as data that
// does not fit. Both calls share one vector, so the first entry must survive the second call.
TEST(PresetValuesTest, NoDataPointerReadsNothing) {
    std::vector<PresetValueRead> values;
    EXPECT_TRUE(TakePresetValue(values, PresetEnumAnswer::kRead, "Contrast", nullptr, 0));
    EXPECT_FALSE(TakePresetValue(values, PresetEnumAnswer::kRead, "Contrast", nullptr, 4));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0].bFits);
    EXPECT_EQ(values[0].nData, 0u);
    EXPECT_FALSE(values[1].bFits);
}

// What the dialogs save reads back, through the enumeration, as the plan
// that restores it.
TEST(PresetValuesTest, SavedValuesComeBackAsThePlan) {
    PresetRegistryValues saved;
    saved.nContentType = 2;
    saved.nResolution = 600;
    saved.nColorDepth = 24;
    saved.nPaperSize = 4;
    saved.nScanSource = 1;
    saved.nOrientation = 1;
    saved.nDuplex = 1;
    saved.nBrightness = -3;
    saved.nContrast = 9;
    std::vector<PresetValueRead> values;
    for (const PresetDword& d : PresetRegistryEntries(saved)) {
        // Splits the value lowest byte first, the order in which PresetValueData puts it together
        // again: 600 becomes 58 02 00 00, and -3 becomes FD FF FF FF.
        const unsigned char le[4] = {
            static_cast<unsigned char>(d.nValue), static_cast<unsigned char>(d.nValue >> 8),
            static_cast<unsigned char>(d.nValue >> 16), static_cast<unsigned char>(d.nValue >> 24)};
        ASSERT_TRUE(TakePresetValue(values, PresetEnumAnswer::kRead, d.pszName, le, sizeof le));
    }
    const PresetApplyPlan plan = PlanPresetApply(values, true);
    EXPECT_FALSE(plan.bStopped);
    EXPECT_EQ(plan.nResolution, 600);
    EXPECT_EQ(plan.nPaperSize, 4);
    // The steps follow the order in which the values were saved, since the plan does not sort.
    // Nine values less Resolution and PaperSize leave seven, with content type and orientation
    // included because true was passed.
    const PresetSettingStep expected[] = {{PresetValue::ContentType, 2}, {PresetValue::ColorDepth, 24},
                                          {PresetValue::ScanSource, 1},  {PresetValue::Orientation, 1},
                                          {PresetValue::Duplex, 1},      {PresetValue::Brightness, -3},
                                          {PresetValue::Contrast, 9}};
    ASSERT_EQ(plan.steps.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        EXPECT_EQ(plan.steps[i].what, expected[i].what) << i;
        EXPECT_EQ(plan.steps[i].nValue, expected[i].nValue) << i;
    }
}

}  // namespace
}  // namespace nortw
