// How much 1,000 user presets add to the start of the local scan dialog:
// ShowUI (window, setting lists, preset list, the apply of the last preset,
// the values handed in) timed with no user presets, with one and with 1,000,
// in one run, alternating. One preset shows what the apply of the last preset
// costs by itself, so the rest is the length of the list. The figures are printed and recorded; nothing is
// asserted about them, since a shared machine's timing is no test result.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "presets_fixture.h"

namespace presets {
namespace {

constexpr int kPresetCount = 1000;
constexpr int kRounds = 3;  // blocks of each kind, alternating
constexpr int kStartsPerRound = 5;

void WritePresets(int nCount) {
    HKEY hUser = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, GroupKey(kUser).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &hUser, nullptr),
              ERROR_SUCCESS);
    for (int i = 0; i < nCount; ++i) {
        char szName[40];
        wsprintfA(szName, "Voreinstellung %04d", i);
        HKEY hPreset = nullptr;
        ASSERT_EQ(RegCreateKeyExA(hUser, szName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hPreset, nullptr),
                  ERROR_SUCCESS);
        const Value values[] = {{"ContentType", 0}, {"Resolution", 300}, {"ColorDepth", 24},
                                {"PaperSize", 4},   {"ScanSource", 0},   {"Orientation", 0},
                                {"Duplex", 0},      {"Brightness", 5},   {"Contrast", 0}};
        for (const Value& v : values)
            RegSetValueExA(hPreset, v.pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dwValue),
                           sizeof v.dwValue);
        RegCloseKey(hPreset);
    }
    RegCloseKey(hUser);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class PresetStartupTest : public PresetDialogTest {
protected:
    // Milliseconds of one ShowUI of a fresh interface object.
    double TimeOneStart() {
        LARGE_INTEGER f, t0, t1;
        QueryPerformanceFrequency(&f);
        QueryPerformanceCounter(&t0);
        Show();
        QueryPerformanceCounter(&t1);
        const double ms =
            1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
        Close();
        return ms;
    }
};

TEST_F(PresetStartupTest, StartWithAThousandUserPresetsAgainstNone) {
    Open();  // warm-up: first window, first registry access
    Close();

    std::vector<double> none, one, many;
    for (int round = 0; round < kRounds; ++round) {
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, GroupKey(kUser));
        for (int i = 0; i < kStartsPerRound; ++i) none.push_back(TimeOneStart());

        WritePresets(1);
        for (int i = 0; i < kStartsPerRound; ++i) one.push_back(TimeOneStart());

        WritePresets(kPresetCount);
        for (int i = 0; i < kStartsPerRound; ++i) {
            many.push_back(TimeOneStart());
            if (i == 0 && round == 0) {
                // The list really holds them, and the last one is applied.
                Show();
                EXPECT_EQ(static_cast<int>(PresetEntries().size()), kPresetCount);
                EXPECT_EQ(harness::ComboSel(PresetList()), kPresetCount - 1);
                Close();
            }
        }
    }

    const double dNone = Median(none), dOne = Median(one), dMany = Median(many);
    printf(
        "dialog start, median of %d: no user presets %.1f ms, one %.1f ms, %d user presets %.1f ms, "
        "ratio %.2f to none (target 1.50), %.2f to one\n",
        kRounds * kStartsPerRound, dNone, dOne, kPresetCount, dMany, dMany / dNone, dMany / dOne);
    RecordProperty("start_ms_no_presets", std::to_string(dNone));
    RecordProperty("start_ms_1_preset", std::to_string(dOne));
    RecordProperty("start_ms_1000_presets", std::to_string(dMany));
    RecordProperty("ratio", std::to_string(dMany / dNone));
}

}  // namespace
}  // namespace presets
