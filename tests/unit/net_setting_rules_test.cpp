// The network dialog's plain rules: list entries, summary texts, the preset
// paper and resolution rules, tool tips, placement and remembered names.
#include <gtest/gtest.h>

#include <string.h>

#include "common/product_caption.h"
#include "network/net_setting_rules.h"
#include "resources/ids_network.h"
#include "status/failure_picture.h"

namespace {

using nortw::ListEntry;

// Keeps the order of the entries, so the comparisons below check the order of a list as well as
// its content.
std::vector<int32_t> ValuesOf(const std::vector<ListEntry>& entries) {
    std::vector<int32_t> v;
    for (const ListEntry& e : entries) v.push_back(e.nValue);
    return v;
}

// Text id 0 and an empty text are enough here, because these lists only feed the resolution
// search, which is checked by value.
std::vector<ListEntry> WithValues(std::vector<int32_t> values) {
    std::vector<ListEntry> entries;
    for (int32_t v : values) entries.push_back({0, std::string(), v});
    return entries;
}

TEST(NetSettingRules, PaperFromTheDeviceKeepsOnlyIndexesTheDialogNames) {
    // 17 is dropped without leaving a gap, and the rest stay in the order the device sent them,
    // not sorted.
    EXPECT_EQ(ValuesOf(nortw::NetPaperEntriesFromIndexes({4, 17, 0})), (std::vector<int32_t>{4, 0}));
    // 16 and 18 named, 17 and 19 to 29 not, 30 to 32 again, 33 outside.
    EXPECT_EQ(ValuesOf(nortw::NetPaperEntriesFromIndexes({16, 17, 18, 19, 29, 30, 32, 33, -1})),
              (std::vector<int32_t>{16, 18, 30, 32}));
    EXPECT_EQ(nortw::NetPaperEntriesFromIndexes({4})[0].nTextId, static_cast<uint32_t>(IDS_NET_PAPER_A4));
}

// The record stores paper codes, not indexes, so each one is translated first: code 1 becomes
// index 4 and code 3 becomes index 0. The unknown 9999 is left out instead of falling back to some
// paper.
TEST(NetSettingRules, PaperFromTheRecordGoesThroughTheAcceptedCodes) {
    EXPECT_EQ(ValuesOf(nortw::NetPaperEntriesFromCodes({1, 9999, 3})), (std::vector<int32_t>{4, 0}));
    // All 18 accepted codes, each with an index of its own. The result follows the order of the
    // codes: 10 gives 1, 13 gives 18 and 103 gives 8.
    const std::vector<uint16_t> accepted{1, 2, 3, 4, 5, 6, 10, 11, 13, 52, 53, 100, 101, 102, 103, 104, 105, 106};
    EXPECT_EQ(ValuesOf(nortw::NetPaperEntriesFromCodes(accepted)),
              (std::vector<int32_t>{4, 7, 0, 2, 5, 6, 1, 3, 18, 10, 13, 9, 11, 12, 8, 15, 14, 16}));
    // These values lie beside or between the accepted ones. 107 and 108 do have rows in the paper
    // catalogue, yet the network dialog does not take them.
    for (uint16_t nCode : {0, 7, 12, 14, 51, 54, 99, 107, 108})
        EXPECT_TRUE(nortw::NetPaperEntriesFromCodes({nCode}).empty()) << nCode;
}

// The two flags work together: 24 bit disappears with true and false, but stays when both are set
// or both are clear. The order of the input is kept, as {24, 1} shows.
TEST(NetSettingRules, ColourDepthsWithAndWithoutColour) {
    EXPECT_EQ(ValuesOf(nortw::NetColorDepthEntries({1, 8, 24}, true, false)), (std::vector<int32_t>{1, 8}));
    EXPECT_EQ(ValuesOf(nortw::NetColorDepthEntries({1, 8, 24}, false, false)), (std::vector<int32_t>{1, 8, 24}));
    EXPECT_EQ(ValuesOf(nortw::NetColorDepthEntries({24, 1}, true, true)), (std::vector<int32_t>{24, 1}));
    // A depth without a text of its own is still offered, with a label made from the number. The
    // summary has no such fallback and answers with text id 0.
    const auto odd = nortw::NetColorDepthEntries({16}, false, true);
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].strText, "16 Bit");
    EXPECT_EQ(nortw::NetColorDepthSummaryTextId(1), static_cast<uint32_t>(IDS_NET_DEPTH_BLACKWHITE_SHORT));
    EXPECT_EQ(nortw::NetColorDepthSummaryTextId(8), static_cast<uint32_t>(IDS_NET_DEPTH_GREY));
    EXPECT_EQ(nortw::NetColorDepthSummaryTextId(16), 0u);
}

TEST(NetSettingRules, OrientationsAndContentTypes) {
    EXPECT_EQ(ValuesOf(nortw::NetOrientationEntries(nortw::kFamilyPrism)), (std::vector<int32_t>{0}));
    EXPECT_EQ(ValuesOf(nortw::NetOrientationEntries(0)), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(nortw::NetOrientationSummaryTextId(0), static_cast<uint32_t>(IDS_NET_PORTRAIT));
    EXPECT_EQ(nortw::NetOrientationSummaryTextId(1), static_cast<uint32_t>(IDS_NET_LANDSCAPE));
    // -1 is treated like 1, so a caller must not expect an unknown orientation to come out as
    // portrait.
    EXPECT_EQ(nortw::NetOrientationSummaryTextId(-1), static_cast<uint32_t>(IDS_NET_LANDSCAPE));
    const auto types = nortw::NetContentTypeEntries({0, 1, 2, 7});
    EXPECT_EQ(ValuesOf(types), (std::vector<int32_t>{0, 1, 2, 7}));
    // Type 7 has no text resource. Id 0 marks that, and the number itself serves as the label, so
    // the entry is not lost.
    EXPECT_EQ(types[3].nTextId, 0u);
    EXPECT_EQ(types[3].strText, "7");
}

// The result is a position in the list, not a resolution, and the entry found must be strictly
// lower. For 250 the search passes 300 and stops at 200, position 1; for 150 nothing is lower and
// kNoPosition comes back.
TEST(NetSettingRules, LowerResolutionIsSearchedFromTheEndComparedUnsigned) {
    const auto list = WithValues({150, 200, 300});
    EXPECT_EQ(nortw::LowerResolutionPosition(list, 250), 1);
    EXPECT_EQ(nortw::LowerResolutionPosition(list, 301), 2);
    EXPECT_EQ(nortw::LowerResolutionPosition(list, 151), 0);
    EXPECT_EQ(nortw::LowerResolutionPosition(list, 150), nortw::kNoPosition);
    EXPECT_EQ(nortw::LowerResolutionPosition(list, 100), nortw::kNoPosition);
    // A signed comparison would find nothing below -1 and return kNoPosition. As 4294967295 it
    // lies above all three entries, so the last one wins.
    EXPECT_EQ(nortw::LowerResolutionPosition(list, -1), 2) << "-1 is the largest unsigned value";
    EXPECT_EQ(nortw::LowerResolutionPosition(WithValues({-5, 100}), 200), 1);
    EXPECT_EQ(nortw::LowerResolutionPosition({}, 200), nortw::kNoPosition);
}

TEST(NetSettingRules, PresetPaperAndName) {
    // Only with both flags set is the stored paper replaced by index 4. With either one clear, the
    // stored value passes through, even 0.
    EXPECT_EQ(nortw::NetPresetPaperSize(0, true, true), 4);
    EXPECT_EQ(nortw::NetPresetPaperSize(5, true, true), 4) << "whatever the stored value";
    EXPECT_EQ(nortw::NetPresetPaperSize(5, true, false), 5);
    EXPECT_EQ(nortw::NetPresetPaperSize(0, false, true), 0);
    // The name is what follows the last backslash. A path without one is a name already, and a
    // path that ends in one gives an empty name, which callers have to expect.
    EXPECT_EQ(nortw::PresetNameOfKeyPath("A\\B\\Foto"), "Foto");
    EXPECT_EQ(nortw::PresetNameOfKeyPath("Foto"), "Foto");
    EXPECT_EQ(nortw::PresetNameOfKeyPath("A\\"), "");
}

TEST(NetSettingRules, ToolTipsInTheirOrder) {
    EXPECT_EQ(nortw::kNetToolTipControls[0], 1010);
    EXPECT_EQ(nortw::kNetToolTipControls[21], 1045);
    // Every control in the table needs a text, so an id added there without one fails here. 1007
    // below shows the answer for a control that has none: 0.
    for (int nId : nortw::kNetToolTipControls) EXPECT_NE(nortw::NetToolTipTextId(nId), 0u) << nId;
    EXPECT_EQ(nortw::NetToolTipTextId(1010), 61509u);
    EXPECT_EQ(nortw::NetToolTipTextId(1016), 61487u);
    EXPECT_EQ(nortw::NetToolTipTextId(1007), 0u);
}

TEST(NetSettingRules, PlacementCollapsedOnAParentOrTheWorkArea) {
    const nortw::Rect rcDialog{100, 100, 700, 500};
    EXPECT_EQ(nortw::PanelWidth(rcDialog, 400), 300);
    // The parent is 1004 wide and 767 high. A fifth and a sixth of that, in whole numbers 200 and
    // 127, are added to its corner, giving 210 and 147. The width is the one passed in, while the
    // height of 400 comes from the dialog.
    const nortw::WindowBox onParent = nortw::PlaceOnParent(nortw::Rect{10, 20, 1014, 787}, rcDialog, 300);
    EXPECT_EQ(onParent.x, 10 + 1004 / 5);
    EXPECT_EQ(onParent.y, 20 + 767 / 6);
    EXPECT_EQ(onParent.cx, 300);
    EXPECT_EQ(onParent.cy, 400);
    const nortw::WindowBox centred = nortw::CentreOnWorkArea(nortw::Rect{0, 0, 1280, 994}, rcDialog, 300);
    EXPECT_EQ(centred.x, (1280 - 300) / 2);
    EXPECT_EQ(centred.y, (994 - 400) / 2);
    // Centring alone would give (200 - 300) / 2 = -50 and (200 - 400) / 2 = -100. Both are held at
    // 0, so the top left corner stays on the screen.
    const nortw::WindowBox tooBig = nortw::CentreOnWorkArea(nortw::Rect{0, 0, 200, 200}, rcDialog, 300);
    EXPECT_EQ(tooBig.x, 0);
    EXPECT_EQ(tooBig.y, 0);
}

TEST(NetSettingRules, ReadNamesEndInsideTheBuffer) {
    struct Case {
        size_t nRead;
        size_t nExpectedLength;
    };
    // A count of 260 leaves no room for the NUL, so it takes the last byte and the name loses a
    // character. 300, more than the buffer holds, is treated the same way.
    for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{259, 259}, Case{260, 259}, Case{300, 259}}) {
        char sz[260];
        // Filled without any NUL, so the length found below can only come from the terminator that
        // the call writes.
        memset(sz, 'x', sizeof sz);
        nortw::TerminateReadName(sz, sizeof sz, c.nRead);
        EXPECT_EQ(strnlen(sz, sizeof sz), c.nExpectedLength) << c.nRead;
    }
}

TEST(ProductCaption, InsertsMakerAndSeriesWithTheirBlanks) {
    // The blanks belong to the inserted names, not to the pattern: one follows the maker and one
    // precedes the series. An empty name brings no blank, which is why the next case yields just
    // "x".
    EXPECT_EQ(nortw::FormatProductCaption(L"%1TWAIN-Netzwerkscan -%2"), L"Norvane TWAIN-Netzwerkscan - Vela Series");
    EXPECT_EQ(nortw::FormatProductCaption(L"%1x%2", L"", L""), L"x");
    // This is not printf: an unknown %3, a doubled %% and a lone % at the end all stay as written.
    EXPECT_EQ(nortw::FormatProductCaption(L"%3 %% %", L"A", L"B"), L"%3 %% %");
    EXPECT_EQ(nortw::FormatProductCaption(L"%2%1", L"A", L"B"), L" BA ");
}

TEST(FailurePicture, OnlyPureGreenIsReplaced) {
    // The whole 32-bit value must match, so green with a top byte of FF stays, as do shades that
    // are off by one. Only the first and the last pixel change, hence the count of 2.
    uint32_t pixels[] = {0x0000FF00u, 0x0000FE00u, 0x0001FF00u, 0x0000FF01u, 0xFF00FF00u, 0x0000FF00u};
    EXPECT_EQ(nortw::ReplacePureGreen(pixels, 6, 0x00F0F0F0u), 2u);
    EXPECT_EQ(pixels[0], 0x00F0F0F0u);
    EXPECT_EQ(pixels[1], 0x0000FE00u);
    EXPECT_EQ(pixels[2], 0x0001FF00u);
    EXPECT_EQ(pixels[3], 0x0000FF01u);
    EXPECT_EQ(pixels[4], 0xFF00FF00u);
    EXPECT_EQ(pixels[5], 0x00F0F0F0u);
    // A COLORREF holds red in its lowest byte and the pixel holds blue there, so the two swap. The
    // grey used above would look the same either way.
    EXPECT_EQ(nortw::PixelOfColorRef(0x00112233u), 0x00332211u);
}

TEST(FailurePicture, PlaceScalesEachProductOnItsOwn) {
    const nortw::Rect at96 = nortw::FailurePictureRect(64, 56, 96, 96);
    EXPECT_EQ(at96, (nortw::Rect{25, 25, 89, 81}));
    // The two directions have their own resolution: 25 * 120 / 96 = 31 across and 25 * 144 / 96 =
    // 37 down, from 31.25 and 37.5. The size scales likewise, 64 to 80 and 56 to 84.
    const nortw::Rect at120 = nortw::FailurePictureRect(64, 56, 120, 144);
    EXPECT_EQ(at120, (nortw::Rect{31, 37, 31 + 80, 37 + 84}));
    // 25 * 100 / 96 = 26 and 63 * 100 / 96 = 65, each truncated.
    EXPECT_EQ(nortw::FailurePictureRect(63, 1, 100, 100), (nortw::Rect{26, 26, 91, 27}));
}

}  // namespace
