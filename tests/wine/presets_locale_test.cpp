// The paper size a preset ends on depends on the user's locale for factory
// presets. This program runs twice: under the default locale (Letter) and
// under LC_ALL=de_DE.UTF-8 (A4), where NORTW_EXPECT_A4=1 makes sure the
// locale really is the German one.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "presets_fixture.h"

namespace presets {
namespace {

constexpr int kLetter = 0;
constexpr int kLegal = 2;  // larger than either source: never offered
constexpr int kA4 = 4;
constexpr int kA5 = 5;
constexpr int kB5 = 7;

bool LocaleIsA4() {
    char sz[16] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, sz, sizeof sz);
    return atoi(sz) == 9;
}

TEST(PresetLocale, TheLocaleIsTheOneThisRunIsFor) {
    const char* pszExpect = getenv("NORTW_EXPECT_A4");
    const bool bA4 = LocaleIsA4();
    printf("user locale %04lx, paper %s\n", static_cast<unsigned long>(GetUserDefaultLCID()),
           bA4 ? "A4" : "Letter");
    if (pszExpect) {
        EXPECT_EQ(bA4, atoi(pszExpect) != 0);
    }
}

enum class Imported { Missing, Zero, One, TooLong };

struct PaperCase {
    const char* what;
    const char* pszGroup;
    int nStored;  // -1: no PaperSize value
    Imported imported;
    int nExpectedA4;      // under an A4 locale
    int nExpectedLetter;  // under a Letter locale
};

class PresetPaperLocaleTest : public PresetDialogTest, public testing::WithParamInterface<PaperCase> {};

TEST_P(PresetPaperLocaleTest, ChoosesThePaperSize) {
    const PaperCase& c = GetParam();
    WritePreset(c.pszGroup, "Papier", {{"ColorDepth", 24}, {"Resolution", 300}, {"ScanSource", 0}});
    const std::string strKey = PresetKey(c.pszGroup, "Papier");
    if (c.nStored >= 0) WritePreset(c.pszGroup, "Papier", {{"PaperSize", static_cast<DWORD>(c.nStored)}});
    switch (c.imported) {
        case Imported::Missing:
            break;
        case Imported::Zero:
            WritePreset(c.pszGroup, "Papier", {{"IsImportedPreset", 0}});
            break;
        case Imported::One:
            WritePreset(c.pszGroup, "Papier", {{"IsImportedPreset", 1}});
            break;
        case Imported::TooLong: {
            const unsigned char eight[8] = {1};
            WriteRaw(strKey, "IsImportedPreset", REG_BINARY, eight, sizeof eight);
            break;
        }
    }
    Open();
    // A paper that no case expects, so that the apply must choose.
    ASSERT_TRUE(ChooseValue(IDC_LOCAL_PAPER, kB5));
    ASSERT_TRUE(ChoosePreset("Papier"));
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_PAPER)), LocaleIsA4() ? c.nExpectedA4 : c.nExpectedLetter)
        << c.what;
    EXPECT_EQ(PresetText(), L"Papier") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresetPaperLocaleTest,
    testing::Values(
        // Letter stands for "the locale's paper" in a factory preset ...
        PaperCase{"factory Letter", kFactory, kLetter, Imported::Missing, kA4, kLetter},
        PaperCase{"factory without PaperSize", kFactory, -1, Imported::Missing, kA4, kLetter},
        PaperCase{"factory Letter, IsImportedPreset 0", kFactory, kLetter, Imported::Zero, kA4, kLetter},
        // ... unless the preset was imported: then Letter is Letter.
        PaperCase{"imported factory Letter", kFactory, kLetter, Imported::One, kLetter, kLetter},
        // A flag that does not fit four bytes is no flag.
        PaperCase{"factory Letter, IsImportedPreset of 8 bytes", kFactory, kLetter, Imported::TooLong, kA4,
                  kLetter},
        // A factory preset's own size other than Letter is kept ...
        PaperCase{"factory A5", kFactory, kA5, Imported::Missing, kA5, kA5},
        // ... and where the list does not offer it, the locale's paper stands in.
        PaperCase{"factory Legal", kFactory, kLegal, Imported::Missing, kA4, kLetter},
        PaperCase{"imported factory Legal", kFactory, kLegal, Imported::One, kLetter, kLetter},
        // User presets are taken as stored; the fallback for a size not
        // offered is the locale default, which is A4 only for a stored Letter.
        PaperCase{"user Letter", kUser, kLetter, Imported::Missing, kLetter, kLetter},
        PaperCase{"user Legal", kUser, kLegal, Imported::Missing, kLetter, kLetter},
        PaperCase{"user A5", kUser, kA5, Imported::Missing, kA5, kA5},
        // The flag means nothing in a user preset.
        PaperCase{"user Letter with the flag 0", kUser, kLetter, Imported::Zero, kLetter, kLetter}));

}  // namespace
}  // namespace presets
