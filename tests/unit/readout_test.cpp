/*
 * Checks the arithmetic behind a scan preview pane against exact numbers: the size and file
 * estimate shown as text, the page's place in the pane, the area sent to the scanner, and small
 * decisions on repaints, presses and depths. Screen dpi goes through MakePaneMetrics into
 * LayoutPage, and the resulting PageLayout feeds PaperSelection and ScanAreaFromSelection, so a
 * change to the metrics moves the expected values of later steps too. Most results are truncated,
 * and the expected numbers depend on where that happens. The cases share only constant texts; the
 * locale test alone changes process-wide state and puts it back.
 */
#include "preview/readout.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <locale.h>

#include <string>

namespace {

using nortw::PageLayout;
using nortw::ReadoutInput;
using nortw::Rect;

// Filled by position: normal title, title when unavailable, inch unit, centimetre unit, then the
// two size units. Reordering the struct's fields would swap texts without a compile error. The
// umlaut is the single byte 0xFC, and results are compared byte for byte.
const nortw::ReadoutTexts kTexts = {"Scanvorschau",
                                    "Scanvorschau ist nicht verf\xFC"
                                    "gbar",
                                    "Zoll",
                                    "cm",
                                    "KB",
                                    "MB"};

// At 75 dpi and a scale of 0.5 a selection of 1275 x 1755 pane pixels is
// exactly 8.5 x 11.7 inches.
ReadoutInput PageSelection(int32_t nCountry, uint32_t nResolution, uint16_t nBits) {
    // The 10 and 20 offsets show that only the selection's extent counts. 1275 * 0.5 = 637.5 page
    // pixels, / 75 = 8.5 inches; the half pixel matters, since 637 x 877 samples would give 545.56
    // KB instead of 546.30.
    return ReadoutInput{false, Rect{10, 20, 10 + 1275, 20 + 1755}, 0.5, 75, 75, nCountry, nResolution, nBits};
}

struct ReadoutCase {
    const char* what;
    ReadoutInput in;
    const char* title;
    // Empty means that no readout is shown, which differs from a readout of "0.00 KB".
    const char* readout;
};

TEST(Readout, FormatsSizeAndEstimate) {
    const ReadoutCase cases[] = {
        {"page in inches, 75 dpi, 8 bits", PageSelection(1, 75, 8), "Scanvorschau",
         "8.5 x 11.7 Zoll  546.30 KB"},
        {"country 2 also inches", PageSelection(2, 75, 8), "Scanvorschau", "8.5 x 11.7 Zoll  546.30 KB"},
        {"unreadable country gives inches", PageSelection(-1, 75, 8), "Scanvorschau",
         "8.5 x 11.7 Zoll  546.30 KB"},
        {"country 49: centimetres, same size", PageSelection(49, 75, 8), "Scanvorschau",
         "21.6 x 29.7 cm  546.30 KB"},
        {"country 44: centimetres", PageSelection(44, 75, 8), "Scanvorschau", "21.6 x 29.7 cm  546.30 KB"},
        {"300 dpi, 24 bits in megabytes", PageSelection(1, 300, 24), "Scanvorschau",
         "8.5 x 11.7 Zoll  25.61 MB"},
        {"300 dpi, 24 bits in centimetres", PageSelection(49, 300, 24), "Scanvorschau",
         "21.6 x 29.7 cm  25.61 MB"},
        {"1 bit", PageSelection(1, 75, 1), "Scanvorschau", "8.5 x 11.7 Zoll  68.29 KB"},
        {"until resolution and depth are set", PageSelection(1, 0, 0), "Scanvorschau",
         "8.5 x 11.7 Zoll  0.00 KB"},
        // One square inch at 1024 dpi and 8 bits is exactly 1 MB.
        {"exactly one megabyte",
         {false, {0, 0, 75, 75}, 1.0, 75, 75, 1, 1024, 8},
         "Scanvorschau",
         "1.0 x 1.0 Zoll  1.00 MB"},
        {"just below one megabyte reads in KB",
         {false, {0, 0, 75, 75}, 1.0, 75, 75, 1, 1023, 8},
         "Scanvorschau",
         "1.0 x 1.0 Zoll  1022.00 KB"},
        {"zero selection: title only",
         {false, {50, 60, 50, 60}, 3.0, 96, 96, 1, 300, 24},
         "Scanvorschau",
         ""},
        {"zero width alone still reads",
         {false, {50, 60, 50, 1815}, 0.5, 75, 75, 1, 300, 24},
         "Scanvorschau",
         "0.0 x 11.7 Zoll  0.00 KB"},
        {"different horizontal and vertical resolution",
         {false, {0, 0, 150, 120}, 1.0, 100, 40, 1, 0, 8},
         "Scanvorschau",
         "1.5 x 3.0 Zoll  0.00 KB"},
        {"unavailable: the other title and no readout",
         {true, {10, 20, 1285, 1775}, 0.5, 75, 75, 1, 300, 24},
         "Scanvorschau ist nicht verf\xFCgbar",
         ""},
    };
    for (const auto& c : cases) {
        const nortw::Readout r = nortw::FormatReadout(c.in, kTexts);
        EXPECT_EQ(r.strTitle, c.title) << c.what;
        EXPECT_EQ(r.strReadout, c.readout) << c.what;
    }
}

TEST(Readout, DecimalPointWhateverTheCLocale) {
    // Locale names differ between systems; the first one installed is used.
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"};
    const char* set = nullptr;
    for (const char* n : names)
        if ((set = setlocale(LC_ALL, n)) != nullptr) break;
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
    const nortw::Readout r = nortw::FormatReadout(PageSelection(49, 75, 8), kTexts);
    // Restored before the check because the locale belongs to the whole process: a comma left
    // behind would reach later tests run in it.
    setlocale(LC_ALL, "C");
    EXPECT_EQ(r.strReadout, "21.6 x 29.7 cm  546.30 KB");
}

// 1e20 is beyond the range of a 64-bit integer, so a formatter that scales the value into one
// would fail the last line.
TEST(Readout, FormatFixedRoundsLikePrintf) {
    EXPECT_EQ(nortw::FormatFixed(546.2988, 2), "546.30");
    EXPECT_EQ(nortw::FormatFixed(21.59, 1), "21.6");
    EXPECT_EQ(nortw::FormatFixed(0.0, 2), "0.00");
    EXPECT_EQ(nortw::FormatFixed(1e20, 1), "100000000000000000000.0");
}

// Only plain digits that fit 32 bits are a code. Anything else gives -1, including a leading blank
// or trailing letter that atoi would let pass, and 12345678901, which exceeds 2147483647. The
// value -1 then counts as inches, whereas a readable 0 means centimetres.
TEST(Readout, CountryCodes) {
    const struct {
        const char* text;
        int32_t code;
        bool inches;
    } cases[] = {
        {"1", 1, true},
        {"2", 2, true},
        {"49", 49, false},
        {"44", 44, false},
        {"0", 0, false},
        {nullptr, -1, true},
        {"", -1, true},
        {"4x", -1, true},
        {"-1", -1, true},
        {" 49", -1, true},
        {"12345678901", -1, true},
    };
    for (const auto& c : cases) {
        const int32_t code = nortw::ParseCountryCode(c.text);
        EXPECT_EQ(code, c.code) << (c.text ? c.text : "(null)");
        EXPECT_EQ(nortw::CountryUsesInches(code), c.inches) << (c.text ? c.text : "(null)");
    }
}

TEST(PageLayout, MetricsScaleWithTheScreen) {
    const nortw::PaneMetrics m96 = nortw::MakePaneMetrics(96, 96);
    EXPECT_EQ(m96.nBarReserve, 30);
    EXPECT_EQ(m96.nTopMargin, 7);
    EXPECT_EQ(m96.nBarHeight, 16);
    EXPECT_EQ(m96.nLeftOffset, 12);
    // Unequal values show which axis each metric follows: the left offset uses the horizontal 120
    // (12 * 120 / 96 = 15), the others the vertical 144 (7 * 144 / 96 = 10.5, cut to 10).
    const nortw::PaneMetrics m120 = nortw::MakePaneMetrics(120, 144);  // truncated
    EXPECT_EQ(m120.nBarReserve, 45);
    EXPECT_EQ(m120.nTopMargin, 10);
    EXPECT_EQ(m120.nBarHeight, 24);
    EXPECT_EQ(m120.nLeftOffset, 15);
}

// Any 32-bit value the system reports: the results saturate instead of
// overflowing (UBSan reports an overflow in this build).
TEST(PageLayout, ExtremeMetricsAndSizesSaturate) {
    const nortw::PaneMetrics big = nortw::MakePaneMetrics(INT32_MAX, INT32_MAX);
    // 30 * INT32_MAX overflows in 32 bits; the quotient fits.
    EXPECT_EQ(big.nBarReserve, 671088639);
    EXPECT_EQ(big.nLeftOffset, 268435455);
    // The negative end divides evenly: 30 * -2147483648 / 96 = -671088640.
    const nortw::PaneMetrics low = nortw::MakePaneMetrics(INT32_MIN, INT32_MIN);
    EXPECT_EQ(low.nBarReserve, -671088640);
    const int32_t sizes[] = {INT32_MIN, -1, 0, 280, INT32_MAX};
    for (const nortw::PaneMetrics& m : {big, low, nortw::MakePaneMetrics(96, 96)})
        for (int32_t w : sizes)
            for (int32_t h : sizes) {
                // At such sizes exact coordinates say little, so only the order of edges is
                // checked: the page is never inverted and the frame does not fall inside its left
                // or bottom edge.
                const PageLayout lay = nortw::LayoutPage(w, h, w, INT32_MAX, INT32_MAX, m);
                EXPECT_GE(lay.rcPage.right, lay.rcPage.left) << w << "x" << h;
                EXPECT_LE(lay.rcFrame.left, lay.rcPage.left) << w << "x" << h;
                EXPECT_GE(lay.rcFrame.bottom, lay.rcPage.bottom) << w << "x" << h;
            }
}

// The scale is page pixels per pane pixel, and the larger of the two candidates wins so that the
// page fits both ways. Here the length gives 1123.2 / 364 = 3.086 and the width only 816 / 278 =
// 2.935. The page is then 816 / 3.086 = 264 wide, leaving (280 - 264) / 2 = 8 on the left.
TEST(PageLayout, TallPaneScalesByTheLength) {
    const PageLayout lay = nortw::LayoutPage(280, 396, 280, 96, 96, nortw::MakePaneMetrics(96, 96));
    EXPECT_DOUBLE_EQ(lay.dScale, 11.7 * 96 / 364);
    EXPECT_EQ(lay.nDpiH, 96);
    EXPECT_EQ(lay.nDpiV, 96);
    EXPECT_EQ(lay.rcBar, (Rect{1, 378, 280, 396}));
    EXPECT_EQ(lay.rcPage, (Rect{8, 7, 272, 371}));  // 264 x 364, centred
    EXPECT_EQ(lay.rcFrame, (Rect{4, 3, 276, 375}));
}

// Now the width decides: 816 / 198 = 4.121 against 3.086 for the length. The page shrinks to
// 1123.2 / 4.121 = 272 rows and stays at the top margin instead of being centred vertically.
TEST(PageLayout, NarrowPaneScalesByTheWidth) {
    const PageLayout lay = nortw::LayoutPage(200, 396, 200, 96, 96, nortw::MakePaneMetrics(96, 96));
    EXPECT_DOUBLE_EQ(lay.dScale, 8.5 * 96 / 198);
    EXPECT_EQ(lay.rcPage, (Rect{1, 7, 199, 279}));  // 198 x 272
}

// Centring would give (100 - 264) / 2 = -82; the left edge is held at 0 and the width is kept.
TEST(PageLayout, PageWiderThanTheClientStartsAtZero) {
    const PageLayout lay = nortw::LayoutPage(280, 396, 100, 96, 96, nortw::MakePaneMetrics(96, 96));
    EXPECT_EQ(lay.rcPage.left, 0);
    EXPECT_EQ(lay.rcPage.Width(), 264);
}

// The usable area is the pane less 2 columns and less 32 rows at 96 dpi, so 2 x 32 leaves exactly
// zero to divide by and the other sizes go to zero or below in at least one direction. An infinite
// or NaN scale would fail the two bounds.
TEST(PageLayout, PaneTooSmallForThePageStaysFinite) {
    const nortw::PaneMetrics m = nortw::MakePaneMetrics(96, 96);
    for (const auto& wh : {std::pair<int32_t, int32_t>{0, 0}, {2, 32}, {-5, -5}, {280, 20}}) {
        const PageLayout lay = nortw::LayoutPage(wh.first, wh.second, wh.first, 96, 96, m);
        EXPECT_GT(lay.dScale, 0) << wh.first << "x" << wh.second;
        EXPECT_LT(lay.dScale, 1e9);
        EXPECT_GE(lay.rcPage.Width(), 0);
        EXPECT_GE(lay.rcPage.Height(), 0);
    }
}

TEST(PageLayout, PaperSelectionFromThePageCorner) {
    const PageLayout lay = nortw::LayoutPage(280, 396, 280, 96, 96, nortw::MakePaneMetrics(96, 96));
    const struct {
        const char* what;
        uint16_t unit;
        // Length comes before width here, while the rectangle has the horizontal extent first.
        double length, width;
        Rect rc;
    } cases[] = {
        {"A4 in centimetres", 1, 29.7, 21.0, {8, 7, 265, 370}},
        {"Letter in inches", 0, 11.0, 8.5, {8, 7, 272, 349}},
        {"the whole page", 0, 11.7, 8.5, {8, 7, 272, 371}},
        {"zero length and width stand for the page in inches", 1, 0, 0, {8, 7, 272, 371}},
        {"zero length only", 1, 0, 21.0, {8, 7, 265, 371}},
        {"Legal reaches below the page", 0, 14.0, 8.5, {8, 7, 272, 442}},
        {"points", 3, 11.7 * 72, 8.5 * 72, {8, 7, 272, 371}},
        {"pixels are pixels at the display", 5, 200, 100, {8, 7, 40, 71}},
    };
    // A4 traced: 21.0 / 2.54 * 96 / 3.086 = 257.2, so right is 8 + 257 = 265. A zero stands for
    // 8.5 or 11.7 inches whatever the unit, and a paper longer than the page is not clipped to it.
    // Pixels skip the dpi: 100 / 3.086 = 32, right = 40.
    for (const auto& c : cases)
        EXPECT_EQ(nortw::PaperSelection(lay, c.unit, c.length, c.width), c.rc) << c.what;
}

// Truncation happens after each stage, not once at the end: carrying 4.5 page pixels on would give
// 13 scan pixels instead of 12. The unequal dpi values make swapped axes show up.
TEST(ScanArea, PanePixelsToPagePixelsToScanPixelsTruncating) {
    PageLayout lay{};
    lay.dScale = 1.5;
    lay.nDpiH = 100;
    lay.nDpiV = 50;
    lay.rcPage = Rect{10, 7, 200, 300};
    // x: (13 - 10) * 1.5 = 4.5 -> 4 page pixels -> 0.04 in -> 12 at 300 dpi.
    // y: (17 - 7) * 1.5 = 15 -> 0.3 in -> 90; right: (110 - 10) * 1.5 = 150 -> 1.5 in -> 450;
    // bottom: (57 - 7) * 1.5 = 75 -> 1.5 in -> 450.
    EXPECT_EQ(nortw::ScanAreaFromSelection(Rect{13, 17, 110, 57}, lay, 300), (Rect{12, 90, 450, 450}));
    // The page's corner is the origin; an unset resolution gives nothing.
    EXPECT_EQ(nortw::ScanAreaFromSelection(Rect{10, 7, 110, 57}, lay, 0), (Rect{0, 0, 0, 0}));
    // Truncated, not rounded: 1 page pixel at 100 dpi is 0.01 in, 0.99 at 99 dpi.
    lay.dScale = 1.0;
    EXPECT_EQ(nortw::ScanAreaFromSelection(Rect{11, 7, 11, 7}, lay, 99).left, 0);
}

TEST(ScanArea, FullPageAtTheDisplaysResolution) {
    const PageLayout lay = nortw::LayoutPage(280, 396, 280, 96, 96, nortw::MakePaneMetrics(96, 96));
    // 264 pane pixels are trunc(814.6) = 814 page pixels, 8.479 in, 2543 at
    // 300 dpi; 364 are 1123 page pixels, 11.698 in, 3509.
    const Rect area = nortw::ScanAreaFromSelection(lay.rcPage, lay, 300);
    // Less than the 2550 x 3510 of a full page, because the pane's whole pixels have already
    // dropped a fraction.
    EXPECT_EQ(area, (Rect{0, 0, 2543, 3509}));
}

// 814 / 96 * 4294967295 is about 3.6e10, far beyond int32_t, and converting such a double directly
// is undefined in C++. NaN needs its own handling, as comparisons against the limits are false for
// it.
TEST(ScanArea, HugeResolutionSaturatesInsteadOfOverflowing) {
    const PageLayout lay = nortw::LayoutPage(280, 396, 280, 96, 96, nortw::MakePaneMetrics(96, 96));
    const Rect area = nortw::ScanAreaFromSelection(lay.rcPage, lay, UINT_MAX);
    EXPECT_EQ(area.right, INT32_MAX);
    EXPECT_EQ(area.bottom, INT32_MAX);
    EXPECT_EQ(nortw::TruncToInt32(-1e300), INT32_MIN);
    EXPECT_EQ(nortw::TruncToInt32(0.0 / 0.0), 0);
    EXPECT_EQ(nortw::TruncToInt32(-2.9), -2);
}

// The match is exact: one row more than the frame already means a full repaint. The flag tells
// marching from a plain frame repaint and makes no difference for the bar.
TEST(PaneDecisions, RepaintsAreToldByTheirRectangle) {
    const Rect frame{4, 3, 276, 375}, bar{1, 378, 280, 396};
    EXPECT_EQ(nortw::ClassifyRepaint(frame, frame, bar, true), nortw::RepaintKind::kMarch);
    EXPECT_EQ(nortw::ClassifyRepaint(frame, frame, bar, false), nortw::RepaintKind::kFrame);
    EXPECT_EQ(nortw::ClassifyRepaint(bar, frame, bar, true), nortw::RepaintKind::kBar);
    EXPECT_EQ(nortw::ClassifyRepaint(bar, frame, bar, false), nortw::RepaintKind::kBar);
    EXPECT_EQ(nortw::ClassifyRepaint(Rect{0, 0, 280, 396}, frame, bar, true), nortw::RepaintKind::kFull);
    EXPECT_EQ(nortw::ClassifyRepaint(Rect{4, 3, 276, 376}, frame, bar, true), nortw::RepaintKind::kFull);
}

// Right and bottom edges count as inside, unlike the usual half-open rectangle. With 0 as the last
// argument a point just outside is refused; with 2 the point at x = 6 is taken although the page
// starts at 8.
TEST(PaneDecisions, PressOnThePageOrOnTheFrame) {
    const Rect page{8, 7, 272, 371};
    EXPECT_TRUE(nortw::AcceptsPress(page, {8, 7}, 0));  // edges inclusive
    EXPECT_TRUE(nortw::AcceptsPress(page, {272, 371}, 0));
    EXPECT_FALSE(nortw::AcceptsPress(page, {7, 100}, 0));
    EXPECT_FALSE(nortw::AcceptsPress(page, {100, 372}, 0));
    EXPECT_TRUE(nortw::AcceptsPress(page, {6, 100}, 2));  // within 3 pixels of the frame
}

// Positions 0, 1 and 2 give 1, 8 and 24 bits; any other position tested returns the second
// argument, the depth to keep.
TEST(PaneDecisions, ColourPositionGivesTheDepth) {
    EXPECT_EQ(nortw::BitsForColorPosition(0, 8), 1);
    EXPECT_EQ(nortw::BitsForColorPosition(1, 1), 8);
    EXPECT_EQ(nortw::BitsForColorPosition(2, 1), 24);
    EXPECT_EQ(nortw::BitsForColorPosition(3, 8), 8);
    EXPECT_EQ(nortw::BitsForColorPosition(-1, 24), 24);
}

// A nonzero colour count wins over the bit depth; otherwise depths of 1, 4 and 8 give 2, 16 and
// 256 entries, and the rest none. The shown depth follows the entries: 2 gives 1, 256 gives 8,
// anything else 24. So an 8-bit image with 2 colours shows as 1, and a 4-bit one as 24.
TEST(PaneDecisions, PreviewImageDepthFromTheColourTable) {
    const struct {
        uint32_t clrUsed;
        int32_t bits;
        uint32_t entries;
        uint16_t shown;
    } cases[] = {
        {0, 1, 2, 1}, {0, 8, 256, 8},    {0, 24, 0, 24},  {0, 32, 0, 24}, {0, 4, 16, 24},
        {2, 8, 2, 1}, {256, 24, 256, 8}, {16, 4, 16, 24}, {0, -3, 0, 24},
    };
    for (const auto& c : cases) {
        const nortw::PreviewDepth d = nortw::PreviewColorDepth(c.clrUsed, c.bits);
        EXPECT_EQ(d.nEntries, c.entries) << c.clrUsed << "/" << c.bits;
        EXPECT_EQ(d.nBits, c.shown) << c.clrUsed << "/" << c.bits;
    }
}

TEST(PaneDecisions, BarTextRectangles) {
    const nortw::BarTextLayout lay = nortw::LayoutBarText(Rect{1, 378, 280, 396});
    // mid = 4 + (280 - 4) / 2 = 142
    EXPECT_EQ(lay.rcTitle, (Rect{4, 381, 142, 396}));
    // Starts 3 pixels after mid and ends 3 before the bar's right edge, so the two texts never
    // touch.
    EXPECT_EQ(lay.rcReadout, (Rect{145, 381, 277, 396}));
    EXPECT_EQ(lay.rcTitleAlone, (Rect{4, 381, 277, 396}));
}

TEST(PaneDecisions, NotesStackBelowEachOther) {
    // Lines are rounded up, and 34 characters still fit on one. Each line takes 17 pixels, with
    // one empty line before each note: the first runs from 17 to 17 + 2 * 17 = 51, the second
    // starts at 68.
    const size_t lengths[3] = {36, 81, 34};  // 2, 3 and 1 lines of 34 characters
    Rect rc[3];
    nortw::LayoutNotes(lengths, 3, 280, rc);
    EXPECT_EQ(rc[0], (Rect{5, 17, 260, 51}));
    EXPECT_EQ(rc[1], (Rect{5, 68, 260, 119}));
    EXPECT_EQ(rc[2], (Rect{5, 136, 260, 153}));
    // At 192 dpi every length doubles, the characters a line hold stay.
    nortw::LayoutNotes(lengths, 3, 560, rc, 34);
    EXPECT_EQ(rc[0], (Rect{10, 34, 520, 102}));
    EXPECT_EQ(rc[1], (Rect{10, 136, 520, 238}));
    EXPECT_EQ(rc[2], (Rect{10, 272, 520, 306}));
}

// The margin of 6 replaces the 3 used above, also within the midpoint: 7 + (560 - 7) / 2 = 283 in
// whole numbers.
TEST(PaneDecisions, BarTextMarginsGrowWithTheDpi) {
    const nortw::BarTextLayout lay = nortw::LayoutBarText(Rect{1, 350, 560, 392}, 6);
    EXPECT_EQ(lay.rcTitle, (Rect{7, 356, 283, 392}));
    EXPECT_EQ(lay.rcReadout, (Rect{289, 356, 554, 392}));
    EXPECT_EQ(lay.rcTitleAlone, (Rect{7, 356, 554, 392}));
}

TEST(PaneDecisions, TheFrameAreaReachesAsFarAsTheHandles) {
    EXPECT_EQ(nortw::MakePaneMetrics(96, 96).nFrameMargin, 4);
    EXPECT_EQ(nortw::MakePaneMetrics(144, 144).nFrameMargin, 6);
    EXPECT_EQ(nortw::MakePaneMetrics(192, 192).nFrameMargin, 8);
    // Scaling alone would give 4 * 72 / 96 = 3.
    EXPECT_EQ(nortw::MakePaneMetrics(72, 72).nFrameMargin, 4) << "never below the handle at 96 dpi";
    const PageLayout lay = nortw::LayoutPage(560, 792, 560, 192, 192, nortw::MakePaneMetrics(192, 192));
    // LayoutPage must take the margin from the metrics; a fixed 4 would pass at 96 dpi and fail
    // here.
    EXPECT_EQ(lay.rcFrame, lay.rcPage.Inflated(8));
}

}  // namespace
