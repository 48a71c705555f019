/*
 * Pins the rules that fill the scan settings lists and choose their selected entry, for source,
 * colour depth, resolution and paper size, along with the preview request. The builders turn what
 * is offered into ListEntry items and a position, with kNoPosition when nothing matches. Two kinds
 * of selection run through the tests: a refill looks for the former value and may select nothing,
 * whereas a reselection after a depth or source change falls back to an entry and reports through
 * bKept whether the old value survived.
 */
#include "dialog_base/setting_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <math.h>

#include "dialog_base/paper_catalog.h"

namespace {

using namespace nortw;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reduces entries to their values in list order, so that one matcher checks content, order and
// length together.
std::vector<int32_t> Values(const std::vector<ListEntry>& entries) {
    std::vector<int32_t> v;
    for (const ListEntry& e : entries) v.push_back(e.nValue);
    return v;
}

std::vector<std::string> Texts(const std::vector<ListEntry>& entries) {
    std::vector<std::string> v;
    for (const ListEntry& e : entries) v.push_back(e.strText);
    return v;
}

// --- Remembered positions --------------------------------------------------

TEST(RememberedPosition, OnlyANewPositionCountsAndIsRemembered) {
    // The position is passed by reference and overwritten when it differs. A repeated 2 returns
    // false, so a caller can skip work for a selection that has not moved, while losing the
    // selection counts as a change.
    int32_t nLast = -1;
    EXPECT_TRUE(TakeNewPosition(2, nLast));
    EXPECT_EQ(nLast, 2);
    EXPECT_FALSE(TakeNewPosition(2, nLast));
    EXPECT_EQ(nLast, 2);
    EXPECT_TRUE(TakeNewPosition(kNoPosition, nLast));
    EXPECT_EQ(nLast, kNoPosition);
}

TEST(RememberedPosition, RefillSelectsTheLastMatchRebuildKeepsTheFirst) {
    // Value 5 stands at positions 0 and 2, which tells the two searches apart: the refill yields
    // 2, the first-match search 0.
    const std::vector<ListEntry> entries = {{0, "a", 5}, {0, "b", 7}, {0, "c", 5}};
    EXPECT_EQ(SelectFormerValue(entries, 5), 2);
    EXPECT_EQ(SelectFormerValue(entries, 9), kNoPosition);
    EXPECT_EQ(FindFirstValue(entries, 5), 0);
    EXPECT_EQ(FindLastValue({}, 5), kNoPosition);
}

// --- Scan source -------------------------------------------------------------

// Both ends of both ranges: the last value in and the first out.
TEST(StoredLevel, OutsideItsRangeALevelTakesTheNearestEnd) {
    struct Case {
        int32_t nValue, nMin, nMax, nExpected;
    };
    // The value 0 becomes 1 for brightness but stays 0 for contrast, so the caller must pass the
    // range that belongs to the setting. The INT32 extremes would overflow a limit computed from
    // differences.
    const Case cases[] = {
        {1, nortw::kBrightnessMin, nortw::kBrightnessMax, 1},
        {0, nortw::kBrightnessMin, nortw::kBrightnessMax, 1},
        {9, nortw::kBrightnessMin, nortw::kBrightnessMax, 9},
        {10, nortw::kBrightnessMin, nortw::kBrightnessMax, 9},
        {INT32_MIN, nortw::kBrightnessMin, nortw::kBrightnessMax, 1},
        {INT32_MAX, nortw::kBrightnessMin, nortw::kBrightnessMax, 9},
        {0, nortw::kContrastMin, nortw::kContrastMax, 0},
        {-1, nortw::kContrastMin, nortw::kContrastMax, 0},
        {5, nortw::kContrastMin, nortw::kContrastMax, 5},
        {6, nortw::kContrastMin, nortw::kContrastMax, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nortw::StoredLevel(c.nValue, c.nMin, c.nMax), c.nExpected) << c.nValue << " in " << c.nMin;
}

TEST(ScanSourceList, FeederEntryOnlyWhenPresent) {
    struct Case {
        bool bFeeder;
        int32_t nSource;
        size_t nEntries;
        int32_t nSelect;
    } const cases[] = {
        {false, 0, 1, 0},
        {false, 1, 1, kNoPosition},  // the feeder is gone: nothing is selected
        {false, -3, 1, kNoPosition},
        {true, 0, 2, 0},
        {true, 1, 2, 1},
        {true, 7, 2, 1},
    };
    for (const Case& c : cases) {
        ListFill fill = BuildScanSourceList(c.bFeeder, c.nSource);
        // ASSERT leaves the test at a wrong size, before the selection is judged against a list of
        // another shape.
        ASSERT_EQ(fill.entries.size(), c.nEntries) << c.bFeeder << " " << c.nSource;
        EXPECT_EQ(fill.nSelect, c.nSelect) << c.bFeeder << " " << c.nSource;
    }
    ListFill both = BuildScanSourceList(true, 0);
    // The texts hold one byte per character, with \xFC for the u umlaut. The escape ends there
    // because the following h is no hex digit; a letter from a to f would be swallowed into it.
    EXPECT_THAT(Texts(both.entries), ElementsAre("Flachbett", "Automatische Dokumentzuf\xFChrung"));
    EXPECT_THAT(Values(both.entries), ElementsAre(0, 1));
    EXPECT_EQ(both.entries[0].nTextId, 5089u);
    EXPECT_EQ(both.entries[1].nTextId, 5090u);
}

// --- Colour depth --------------------------------------------------------------

TEST(ColorDepthList, NamesTheDepthsInHostOrderAndSelectsTheFirst) {
    // The order 24, 1, 8 is deliberately unsorted: entries follow the input, and position 0 is
    // selected whatever depth stands there.
    ListFill fill = BuildColorDepthList({24, 1, 8});
    EXPECT_THAT(Texts(fill.entries), ElementsAre("Farbe", "Schwarzwei\xDF", "Grau"));
    EXPECT_THAT(Values(fill.entries), ElementsAre(24, 1, 8));
    EXPECT_EQ(fill.entries[0].nTextId, 5024u);
    EXPECT_EQ(fill.entries[1].nTextId, 5022u);
    EXPECT_EQ(fill.entries[2].nTextId, 5023u);
    EXPECT_EQ(fill.nSelect, 0);

    ListFill empty = BuildColorDepthList({});
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_EQ(empty.nSelect, kNoPosition);
}

TEST(ColorDepthList, UnexpectedDepthKeepsItsPlace) {
    // A depth without a name of its own is labelled from its number and has text id 0, but it is
    // not dropped, so positions still line up with the depths passed in.
    ListFill fill = BuildColorDepthList({1, 16, 24});
    EXPECT_THAT(Texts(fill.entries), ElementsAre("Schwarzwei\xDF", "16 Bit", "Farbe"));
    EXPECT_EQ(fill.entries[1].nTextId, 0u);
    EXPECT_EQ(fill.entries[1].nValue, 16);
}

// --- Resolution ------------------------------------------------------------------

TEST(ResolutionLimits, DefaultsAndChoiceByDepth) {
    int32_t an[3] = {1, 2, 3};
    SetDefaultResolutionLimits(an);
    EXPECT_THAT(an, ElementsAre(600, 600, 600));

    // The slots stand for depths 1, 8 and 24 in that order. Other depths use slot 0, so 16 gets
    // 1200 here and not the colour limit.
    const int32_t limits[3] = {1200, 600, 300};
    EXPECT_EQ(ResolutionLimitFor(limits, 1), 1200);
    EXPECT_EQ(ResolutionLimitFor(limits, 8), 600);
    EXPECT_EQ(ResolutionLimitFor(limits, 24), 300);
    for (int32_t nOther : {0, 4, 16, 32, -1}) EXPECT_EQ(ResolutionLimitFor(limits, nOther), 1200) << nOther;
}

// Each value is truncated to an integer before it meets the limit: 600.99 becomes 600 and stays,
// 601.0 ends the list. Reading stops there rather than skipping, so a leading 1200 leaves the list
// empty even though 75 follows. Values beyond the integer range need a check before the cast,
// since converting them is undefined in C++: too large stops, too small or NaN is skipped.
TEST(ResolutionList, EntriesStopAtTheFirstValueAboveTheLimit) {
    struct Case {
        const char* name;
        std::vector<double> offered;
        int32_t nLimit;
        std::vector<int32_t> expected;
    } const cases[] = {
        {"1200 left out", {75, 150, 300, 600, 1200}, 600, {75, 150, 300, 600}},
        {"not ascending", {1200, 75, 150, 300, 600}, 600, {}},
        {"cut in the middle", {75, 300, 1200, 150}, 600, {75, 300}},
        {"truncated", {299.9, 600.99}, 600, {299, 600}},
        {"just above after truncation", {601.0}, 600, {}},
        {"empty", {}, 600, {}},
        {"duplicates kept", {150, 150}, 600, {150, 150}},
        {"huge and infinite stop", {75, 1e30, 150}, 600, {75}},
        {"infinity stops", {75, INFINITY, 150}, 600, {75}},
        {"no number skipped", {75, NAN, 150}, 600, {75, 150}},
        {"below the integer range skipped", {-1e30, -INFINITY, 75}, 600, {75}},
        {"negative fraction truncates toward zero", {-0.5}, 600, {0}},
    };
    for (const Case& c : cases) {
        std::vector<ListEntry> entries = ResolutionEntries(c.offered, c.nLimit);
        EXPECT_THAT(Values(entries), ElementsAreArray(c.expected)) << c.name;
    }
    std::vector<ListEntry> entries = ResolutionEntries({299.9}, 600);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].strText, "299");
    EXPECT_EQ(entries[0].nTextId, 0u);
}

TEST(ResolutionList, SelectsTheFormerValueOr150) {
    const std::vector<double> offered = {75, 150, 300, 600};
    // Without a former value the list looks for 150. A former value that is missing, such as 200,
    // does not fall back to 150 but leaves nothing selected, and of two equal entries the later
    // one wins.
    EXPECT_EQ(BuildResolutionList(offered, 600, std::nullopt).nSelect, 1);
    EXPECT_EQ(BuildResolutionList(offered, 600, 300).nSelect, 2);
    EXPECT_EQ(BuildResolutionList(offered, 600, 200).nSelect, kNoPosition);
    EXPECT_EQ(BuildResolutionList({75, 300}, 600, std::nullopt).nSelect, kNoPosition);
    EXPECT_EQ(BuildResolutionList({150, 150, 300}, 600, 150).nSelect, 1);
}

// A colour depth change rebuilds the resolution list for the new depth's
// limit and looks for the old resolution in it.
class ColorDepthChange : public ::testing::Test {
protected:
    const std::vector<double> offered = {75, 150, 300, 600, 1200};
    // Only 24 bit has the lower limit, so Rebuild(24) ends at 300 while depths 1 and 8 keep 600;
    // 1200 is cut for all three.
    const int32_t limits[3] = {600, 600, 300};

    std::vector<ListEntry> Rebuild(int32_t nDepth) {
        return BuildResolutionList(offered, ResolutionLimitFor(limits, nDepth), std::nullopt).entries;
    }
};

TEST_F(ColorDepthChange, KeepsTheResolutionWhenStillOffered) {
    Reselection r = ReselectResolution(Rebuild(1), 300);
    EXPECT_EQ(r.nPosition, 2);
    EXPECT_TRUE(r.bKept);
}

TEST_F(ColorDepthChange, FallsBackToTheHighestOffered) {
    // The old 600 is above the colour limit of 300, so the last entry is taken. It is the highest
    // because the offered values ascend; the fallback goes by place in the list.
    Reselection r = ReselectResolution(Rebuild(24), 600);
    EXPECT_EQ(r.nPosition, 2);  // 300, the last entry
    EXPECT_FALSE(r.bKept);

    r = ReselectResolution(Rebuild(8), std::nullopt);
    EXPECT_EQ(r.nPosition, 3);
    EXPECT_FALSE(r.bKept);

    // An empty list has no last entry to fall back to, so the result must be kNoPosition and not a
    // position derived from the size.
    r = ReselectResolution({}, 300);
    EXPECT_EQ(r.nPosition, kNoPosition);
    EXPECT_FALSE(r.bKept);
}

// --- Paper size --------------------------------------------------------------------

TEST(PaperFit, SizesAboveTheBedAreLeftOutOnBothSources) {
    struct Case {
        int32_t nCode;
        const char* name;
        bool bFits;
    } const cases[] = {
        {3, "Letter", true},     {1, "A4", true},         {2, "B5", true},         {5, "A5", true},
        {13, "A6", true},        {10, "Executive", true}, {104, "Mixed", true},    {118, "Universal", true},
        {4, "Legal", false},     {11, "A3", false},       {6, "B4", false},        {100, "Folio", false},
        {103, "Tabloid", false}, {106, "17x26", false},   {120, "Oficio", false},  {105, "Autoformat", true},
        {9, "US Ledger", false}, {7, "unlisted", false},  {54, "unlisted", false},
    };
    // The expectation is the same for both sources, since these codes are judged by size alone.
    // Codes not in the catalog, 7 and 54, are refused.
    for (int32_t nSource : {0, 1}) {
        for (const Case& c : cases)
            EXPECT_EQ(PaperFits(c.nCode, nSource), c.bFits) << c.name << " on " << nSource;
    }
}

TEST(PaperFit, FeederRefusesCardsAndPhotos) {
    for (int32_t nCode : {53, 101, 102}) {
        EXPECT_TRUE(PaperFits(nCode, 0)) << nCode;
        EXPECT_FALSE(PaperFits(nCode, 1)) << nCode;
    }
}

TEST(PaperList, FlatbedOffersWhatFitsAndTheCustomSize) {
    const std::vector<uint16_t> codes = {4, 3, 1, 11, 6, 2, 9, 53, 101, 102, 105};
    // Input codes and entry values are separate numberings: code 1 is A4 and becomes value 4,
    // while code 4 is Legal and is dropped. Entries keep the order of the codes, and the custom
    // size, value 17, comes last.
    ListFill fill = BuildPaperList(codes, 0, true, std::nullopt);
    EXPECT_THAT(Values(fill.entries), ElementsAre(0, 4, 7, 13, 11, 12, 14, 17));
    EXPECT_THAT(Texts(fill.entries), ElementsAre("Letter", "A4", "B5", "Visitenkarte", "Foto 3 x 5",
                                                 "Foto 4 x 6", "Autoformat", "Benutzerdefiniert"));
    EXPECT_EQ(fill.entries[1].nTextId, 5035u);
    EXPECT_EQ(fill.entries.back().nTextId, 5088u);
    EXPECT_EQ(fill.nSelect, 0);  // Letter when nothing was selected
}

TEST(PaperList, FeederDropsCardsPhotosAndTheCustomSize) {
    const std::vector<uint16_t> codes = {4, 3, 1, 11, 6, 2, 9, 53, 101, 102, 105};
    // The custom size is allowed by the flag yet still absent, because the source must be the
    // flatbed as well. The former value 4 is the entry value of A4, found at position 1.
    ListFill fill = BuildPaperList(codes, 1, true, 4);
    EXPECT_THAT(Values(fill.entries), ElementsAre(0, 4, 7, 14));
    EXPECT_EQ(fill.nSelect, 1);
}

TEST(PaperList, NoSelectedSourceMeasuresAgainstTheFlatbed) {
    // The source list exists but nothing is selected: still a list, but no
    // custom size and nothing refused as on the feeder.
    ListFill fill = BuildPaperList({3, 1, 4, 53}, kNoPosition, true, std::nullopt);
    EXPECT_THAT(Values(fill.entries), ElementsAre(0, 4, 13));
}

TEST(PaperList, WithoutFittingCodesOnlyTheCustomSizeRemains) {
    // The custom size doesn't depend on the codes, so it remains when Legal, A3 and US Ledger are
    // all refused, and it can be the former value that is selected again.
    EXPECT_THAT(Values(BuildPaperList({4, 11, 9}, 0, true, 17).entries), ElementsAre(17));
    EXPECT_EQ(BuildPaperList({4, 11, 9}, 0, true, 17).nSelect, 0);
    ListFill none = BuildPaperList({4, 11, 9}, 1, true, std::nullopt);
    EXPECT_TRUE(none.entries.empty());
    EXPECT_EQ(none.nSelect, kNoPosition);
    // The network dialog offers no custom size.
    EXPECT_TRUE(BuildPaperList({4}, 0, false, std::nullopt).entries.empty());
}

TEST(PaperList, RefillSelectsTheFormerValueOrNothing) {
    const std::vector<uint16_t> codes = {1, 3, 1};
    // The repeated code gives two A4 entries around Letter, with values 4, 0, 4, and the search
    // for 4 ends on the later one.
    EXPECT_EQ(BuildPaperList(codes, 0, false, 4).nSelect, 2);  // the last A4
    EXPECT_EQ(BuildPaperList(codes, 0, false, 7).nSelect, kNoPosition);
    EXPECT_EQ(BuildPaperList({1}, 0, false, std::nullopt).nSelect, kNoPosition);  // no Letter
}

TEST(PaperList, SourceChangeKeepsThePaperOrTakesTheTop) {
    const std::vector<uint16_t> codes = {3, 1, 101};
    // Code 101 is refused on the feeder, which leaves Letter at position 0 and A4 at position 1.
    std::vector<ListEntry> feeder = BuildPaperList(codes, 1, true, std::nullopt).entries;

    Reselection a4 = ReselectPaper(feeder, kPaperA4);
    EXPECT_EQ(a4.nPosition, 1);
    EXPECT_TRUE(a4.bKept);

    // The custom size has no entry on the feeder, so the top entry replaces it. This differs from
    // the resolution list, where the last entry is the fallback.
    Reselection custom = ReselectPaper(feeder, kPaperCustom);
    EXPECT_EQ(custom.nPosition, 0);
    EXPECT_FALSE(custom.bKept);

    Reselection none = ReselectPaper(feeder, std::nullopt);
    EXPECT_EQ(none.nPosition, 0);
    EXPECT_FALSE(none.bKept);

    EXPECT_EQ(ReselectPaper({}, kPaperA4).nPosition, kNoPosition);
}

TEST(PaperList, CustomSizeOnlyOnTheFlatbed) {
    // The test is for source 0 exactly; an unselected or unknown source gets no custom size.
    for (int32_t nSource : {0, 1, kNoPosition, 2}) {
        std::vector<ListEntry> entries;
        AppendCustomPaper(entries, nSource);
        EXPECT_EQ(entries.size(), nSource == 0 ? 1u : 0u) << nSource;
    }
}

// --- Preview -------------------------------------------------------------------------

TEST(PreviewPaper, WhichPaperTheSourceShows) {
    EXPECT_EQ(PreviewPaperSource(0), 0);
    EXPECT_EQ(PreviewPaperSource(1), 1);
    // With no source selected the preview side answers like the feeder, whereas the paper list
    // measures against the flatbed. The two rules must not be merged.
    EXPECT_EQ(PreviewPaperSource(kNoPosition), 1);

    EXPECT_TRUE(ShowPaperInPreview(kPaperA4, 0));
    // The custom size is not shown even on the flatbed, and on the other sources tested A4 is not
    // shown either.
    EXPECT_FALSE(ShowPaperInPreview(kPaperCustom, 0));
    EXPECT_FALSE(ShowPaperInPreview(kPaperA4, 1));
    EXPECT_FALSE(ShowPaperInPreview(kPaperA4, kNoPosition));
}

TEST(PreviewPaper, RequestCoversTheWholeBedAt75Dpi) {
    EXPECT_EQ(kPreviewRequest.nPaperSize, kPaperLegal);
    EXPECT_EQ(kPreviewRequest.nResolution, 75);
    EXPECT_EQ(kPreviewRequest.nScanSource, kSourceFlatbed);
    // The expected edges are computed from the flatbed's maximum area, so they follow a change to
    // the bed size. The cast drops the fraction of a pixel, and the request has to be truncated
    // the same way, not rounded, to match.
    const PaperArea bed = MaximumArea(0);
    EXPECT_EQ(kPreviewRequest.rcScanArea.left, 0);
    EXPECT_EQ(kPreviewRequest.rcScanArea.top, 0);
    EXPECT_EQ(kPreviewRequest.rcScanArea.right,
              static_cast<int32_t>(ConvertUnitsDpi(bed.dWidth, bed.nUnit, kUnitPixels, 75)));
    EXPECT_EQ(kPreviewRequest.rcScanArea.bottom,
              static_cast<int32_t>(ConvertUnitsDpi(bed.dLength, bed.nUnit, kUnitPixels, 75)));
}

}  // namespace
