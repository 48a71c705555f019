/*
 * Checks capability negotiation, container bytes, the triplet state rules and the mapping to the
 * scan record, each without a device. Capabilities is built from plain DeviceFacts, and each test
 * makes its own, so no setting carries over. Values go in as an Item and come back in a Container,
 * which Encode turns into bytes and DecodeValue reads one value from. Within a test the order of
 * the Set calls matters, because the pixel type and units in force decide how later values are
 * taken.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "capabilities.h"
#include "containers.h"
#include "record_map.h"
#include "state_machine.h"
#include "twain_rules.h"

using namespace norvela;

namespace {

// One row of the negotiation table. Numbers are doubles whatever the item type, so integer,
// boolean and fixed-point capabilities share one test body. A row without a rounding case holds
// the pair -1, 0 in its last two fields.
struct CapCase {
    const char* pszName;
    TW_UINT16 nCap;
    TW_UINT16 nGetCon;   // container of MSG_GET
    TW_UINT16 nItemType;
    double dGood;        // a supported value: set, read back
    double dBad;         // not supported: TWCC_BADVALUE
    double dNearby;      // between two supported ones: TWRC_CHECKSTATUS, < 0 none
    double dNearest;     // what it became
};

// Every negotiable capability: its containers, a value it takes, one it
// refuses (the first past the end where there is an end), one it rounds,
// and reset to the default.
const CapCase kCases[] = {
    {"XferCount", CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, 3, 0, -1, 0},
    {"XferCountMinusTwo", CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, -1, -2, -1, 0},
    {"XferMech", ICAP_XFERMECH, TWON_ENUMERATION, TWTY_UINT16, TWSX_MEMORY, 4, -1, 0},
    {"PixelType", ICAP_PIXELTYPE, TWON_ENUMERATION, TWTY_UINT16, TWPT_GRAY, 3, -1, 0},
    {"Resolution", ICAP_XRESOLUTION, TWON_ENUMERATION, TWTY_FIX32, 300, 601, 250, 200},
    {"ResolutionLowest", ICAP_YRESOLUTION, TWON_ENUMERATION, TWTY_FIX32, 75, 74, 80, 75},
    {"Units", ICAP_UNITS, TWON_ENUMERATION, TWTY_UINT16, TWUN_CENTIMETERS, TWUN_PICAS, -1, 0},
    {"SupportedSizes", ICAP_SUPPORTEDSIZES, TWON_ENUMERATION, TWTY_UINT16, TWSS_A4, TWSS_A3, -1, 0},
    {"Feeder", CAP_FEEDERENABLED, TWON_ONEVALUE, TWTY_BOOL, 1, 2, -1, 0},
    {"Duplex", CAP_DUPLEXENABLED, TWON_ONEVALUE, TWTY_BOOL, 1, 2, -1, 0},
    {"Brightness", ICAP_BRIGHTNESS, TWON_RANGE, TWTY_FIX32, 1000, 1001, 300, 250},
    {"BrightnessLowest", ICAP_BRIGHTNESS, TWON_RANGE, TWTY_FIX32, -1000, -1001, -990, -1000},
    {"Contrast", ICAP_CONTRAST, TWON_RANGE, TWTY_FIX32, 1000, 1001, 450, 400},
    {"ContrastLowest", ICAP_CONTRAST, TWON_RANGE, TWTY_FIX32, 0, -1, 90, 0},
    {"Indicators", CAP_INDICATORS, TWON_ONEVALUE, TWTY_BOOL, 0, 5, -1, 0},
};

class CapabilityTable : public ::testing::TestWithParam<CapCase> {};

// Reads the value in force through the public query, which must answer with a single value
// whatever container MSG_GET uses. The checks here don't stop the test, so an empty answer returns
// -9999, a number outside the table's values, instead of indexing an empty list.
double CurrentOf(const Capabilities& caps, TW_UINT16 nCap) {
    Container c;
    EXPECT_EQ(caps.Get(nCap, MSG_GETCURRENT, &c).nRc, TWRC_SUCCESS);
    EXPECT_EQ(c.nConType, TWON_ONEVALUE);
    return c.items.empty() ? -9999 : c.items[0].dValue;
}

// Runs one row through its whole life: query, accept, refuse, round, reset. Each step starts from
// the value the step before left behind, so they can't be reordered freely.
TEST_P(CapabilityTable, GetSetResetFollowTheRules) {
    const CapCase& k = GetParam();
    // A 24-bit resolution list ends at 600: the refused one is checked in grey.
    DeviceFacts facts;
    Capabilities caps(facts);
    Container c;
    ASSERT_EQ(caps.Get(k.nCap, MSG_GET, &c).nRc, TWRC_SUCCESS);
    EXPECT_EQ(c.nConType, k.nGetCon);
    EXPECT_EQ(c.nItemType, k.nItemType);
    // Taken before the first Set, so it is the value a new object starts with. It must equal
    // MSG_GETDEFAULT, and the reset at the end must bring it back.
    const double dDefault = CurrentOf(caps, k.nCap);
    Container d;
    ASSERT_EQ(caps.Get(k.nCap, MSG_GETDEFAULT, &d).nRc, TWRC_SUCCESS);
    EXPECT_DOUBLE_EQ(d.items[0].dValue, dDefault);
    TW_INT32 flags = 0;
    ASSERT_EQ(caps.QuerySupport(k.nCap, &flags).nRc, TWRC_SUCCESS);
    // Compared for equality, not masked: an extra flag fails as well as a missing one.
    EXPECT_EQ(flags, TWQC_GET | TWQC_SET | TWQC_GETDEFAULT | TWQC_GETCURRENT | TWQC_RESET);

    Result r = caps.Set(k.nCap, k.nItemType, Number(k.dGood));
    EXPECT_EQ(r.nRc, TWRC_SUCCESS);
    EXPECT_DOUBLE_EQ(CurrentOf(caps, k.nCap), k.dGood);

    r = caps.Set(k.nCap, k.nItemType, Number(k.dBad));
    EXPECT_EQ(r.nRc, TWRC_FAILURE);
    EXPECT_EQ(r.nCc, TWCC_BADVALUE);
    EXPECT_DOUBLE_EQ(CurrentOf(caps, k.nCap), k.dGood) << "a refused value changes nothing";

    // The sign alone can't mark a row without a rounding case, since BrightnessLowest rounds -990
    // to -1000. Only the exact pair -1, 0 is skipped. In the Resolution row 250 becomes 200, with
    // TWRC_CHECKSTATUS telling the application that its value was changed.
    if (k.dNearby >= -1000 && !(k.dNearby == -1 && k.dNearest == 0)) {
        r = caps.Set(k.nCap, k.nItemType, Number(k.dNearby));
        EXPECT_EQ(r.nRc, TWRC_CHECKSTATUS);
        EXPECT_DOUBLE_EQ(CurrentOf(caps, k.nCap), k.dNearest);
    }

    EXPECT_EQ(caps.Reset(k.nCap).nRc, TWRC_SUCCESS);
    EXPECT_DOUBLE_EQ(CurrentOf(caps, k.nCap), dDefault);
}

// The row's name becomes part of the test's name, so googletest needs it unique and made of
// letters and digits; a capability with two rows therefore has two names.
INSTANTIATE_TEST_SUITE_P(Caps, CapabilityTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CapCase>& i) { return std::string(i.param.pszName); });

TEST(Capabilities, ReadOnlyOnesRefuseSetAndReset) {
    Capabilities caps{DeviceFacts()};
    for (TW_UINT16 cap : {CAP_SUPPORTEDCAPS, ICAP_PHYSICALWIDTH, ICAP_PHYSICALHEIGHT, CAP_UICONTROLLABLE, CAP_DEVICEONLINE}) {
        Container c;
        EXPECT_EQ(caps.Get(cap, MSG_GET, &c).nRc, TWRC_SUCCESS) << cap;
        // The same boolean 1 goes to every capability here, whatever its own item type. The answer
        // must be that the operation is not allowed, not that the value is bad.
        EXPECT_EQ(caps.Set(cap, TWTY_BOOL, Number(1)).nCc, TWCC_CAPBADOPERATION) << cap;
        EXPECT_EQ(caps.Reset(cap).nCc, TWCC_CAPBADOPERATION) << cap;
        TW_INT32 flags = 0;
        caps.QuerySupport(cap, &flags);
        EXPECT_EQ(flags & (TWQC_SET | TWQC_RESET), 0) << cap;
    }
}

// An unknown id has its own condition code, distinct from the one for a known capability that
// can't be set.
TEST(Capabilities, UnknownCapabilityIsUnsupported) {
    Capabilities caps{DeviceFacts()};
    Container c;
    EXPECT_EQ(caps.Get(0x1234, MSG_GET, &c).nCc, TWCC_CAPUNSUPPORTED);
    EXPECT_EQ(caps.Set(0x1234, TWTY_UINT16, Number(1)).nCc, TWCC_CAPUNSUPPORTED);
}

TEST(Capabilities, SupportedCapsListsEveryOneAnswered) {
    Capabilities caps{DeviceFacts()};
    Container list;
    ASSERT_EQ(caps.Get(CAP_SUPPORTEDCAPS, MSG_GET, &list).nRc, TWRC_SUCCESS);
    EXPECT_EQ(list.nConType, TWON_ARRAY);
    for (const Item& i : list.items) {
        Container c;
        // The ids travel as doubles, which hold 16-bit numbers exactly, so the cast back loses
        // nothing.
        EXPECT_EQ(caps.Get(static_cast<TW_UINT16>(i.dValue), MSG_GETCURRENT, &c).nRc, TWRC_SUCCESS) << i.dValue;
    }
    // The loop above would pass on an empty or shortened list; the count closes that gap.
    EXPECT_EQ(list.items.size(), Capabilities::Supported().size());
}

// Pixel type leads and bit depth follows: choosing grey gives 8 and choosing colour gives 24, and
// a depth that contradicts the pixel type is refused.
TEST(Capabilities, PixelTypeDecidesBitDepthAndColourCapsResolution) {
    Capabilities caps{DeviceFacts()};
    ASSERT_EQ(caps.Set(ICAP_PIXELTYPE, TWTY_UINT16, Number(TWPT_GRAY)).nRc, TWRC_SUCCESS);
    EXPECT_EQ(caps.Current().nBitDepth, 8);
    EXPECT_EQ(caps.Set(ICAP_BITDEPTH, TWTY_UINT16, Number(24)).nCc, TWCC_BADVALUE);
    EXPECT_EQ(caps.Set(ICAP_BITDEPTH, TWTY_UINT16, Number(8)).nRc, TWRC_SUCCESS);
    // Has to be set while grey is in force. The switch to colour then succeeds and lowers the
    // stored 1200 to 600 instead of being refused.
    ASSERT_EQ(caps.Set(ICAP_XRESOLUTION, TWTY_FIX32, Number(1200)).nRc, TWRC_SUCCESS);
    ASSERT_EQ(caps.Set(ICAP_PIXELTYPE, TWTY_UINT16, Number(TWPT_RGB)).nRc, TWRC_SUCCESS);
    EXPECT_EQ(caps.Current().nBitDepth, 24);
    EXPECT_EQ(caps.Current().dResolution, 600) << "colour ends at 600 dpi";
}

// Frames come in the current units but are kept in inches: a right edge of 5.08 cm is stored as
// 2.0. Units must therefore be set before the frame.
TEST(Capabilities, FramesFollowUnitsAndAreCutToTheBed) {
    Capabilities caps{DeviceFacts()};
    ASSERT_EQ(caps.Set(ICAP_UNITS, TWTY_UINT16, Number(TWUN_CENTIMETERS)).nRc, TWRC_SUCCESS);
    Item f;
    f.dLeft = 2.54;
    f.dTop = 0;
    f.dRight = 5.08;
    f.dBottom = 2.54;
    ASSERT_EQ(caps.Set(ICAP_FRAMES, TWTY_FRAME, f).nRc, TWRC_SUCCESS);
    EXPECT_NEAR(caps.Current().frame.dRight, 2.0, 1e-9);
    // A frame set by hand no longer matches a named paper size.
    EXPECT_EQ(caps.Current().nPaperSize, TWSS_NONE);
    // The bed's edge is in; past it the frame is cut.
    ASSERT_EQ(caps.SetLayoutFrame(Frame{0, 0, 8.5 * 2.54, 11.7 * 2.54}).nRc, TWRC_SUCCESS);
    // 8.6 inches is wider than the 8.5 inch bed, so the frame is kept but cut, and the status
    // reports the change.
    EXPECT_EQ(caps.SetLayoutFrame(Frame{0, 0, 8.6 * 2.54, 11.7 * 2.54}).nRc, TWRC_CHECKSTATUS);
    EXPECT_NEAR(caps.Current().frame.dRight, 8.5, 1e-9);
    // Left and right are both 3, so there is no area to cut to size; this is refused rather than
    // adjusted.
    EXPECT_EQ(caps.SetLayoutFrame(Frame{3, 3, 3, 4}).nCc, TWCC_BADVALUE) << "empty frame";
    EXPECT_EQ(caps.Set(ICAP_FRAMES, TWTY_UINT16, Number(1)).nCc, TWCC_BADVALUE) << "not a frame";
    Container w;
    // The bed's size is also reported in the current units, here 21.59 cm.
    caps.Get(ICAP_PHYSICALWIDTH, MSG_GETCURRENT, &w);
    EXPECT_NEAR(w.items[0].dValue, 8.5 * 2.54, 1e-9);
}

TEST(Capabilities, NoFeederOrDuplexWhereTheScannerHasNone) {
    DeviceFacts facts;
    facts.bFeeder = false;
    facts.bTwoSided = false;
    facts.bColor = false;
    Capabilities caps(facts);
    EXPECT_EQ(caps.Set(CAP_FEEDERENABLED, TWTY_BOOL, Number(1)).nCc, TWCC_BADVALUE);
    EXPECT_EQ(caps.Set(CAP_DUPLEXENABLED, TWTY_BOOL, Number(1)).nCc, TWCC_BADVALUE);
    EXPECT_EQ(caps.Set(ICAP_PIXELTYPE, TWTY_UINT16, Number(TWPT_RGB)).nCc, TWCC_BADVALUE);
    // No Set succeeded before this, so grey is also what a scanner without colour starts with.
    EXPECT_EQ(caps.Current().nPixelType, TWPT_GRAY);
}

TEST(Containers, EncodedLayoutsAreWhatApplicationsRead) {
    Container e;
    e.nConType = TWON_ENUMERATION;
    e.nItemType = TWTY_UINT16;
    e.items = {Number(0), Number(1), Number(2)};
    e.nCurrent = 2;
    e.nDefault = 1;
    std::vector<uint8_t> b = Encode(e);
    // The packed header takes 14 bytes: 2 for the item type and 4 each for the count, current
    // index and default index. The 2-byte items follow without padding, so the third starts at 14
    // + 4.
    ASSERT_EQ(b.size(), 14u + 3 * 2);
    TW_ENUMERATION en;
    // Copies the header only, up to the item list; the byte buffer promises no alignment for a
    // direct cast.
    memcpy(&en, b.data(), offsetof(TW_ENUMERATION, ItemList));
    // The unary plus makes a temporary copy, because the check macros take references and a packed
    // field can't safely be bound to one.
    EXPECT_EQ(+en.NumItems, 3u);
    EXPECT_EQ(+en.CurrentIndex, 2u);
    EXPECT_EQ(+en.DefaultIndex, 1u);
    EXPECT_EQ(b[14 + 4], 2);

    Container one;
    one.nItemType = TWTY_FIX32;
    one.items = {Number(150.5)};
    b = Encode(one);
    ASSERT_EQ(b.size(), 6u);
    TW_FIX32 f;
    memcpy(&f, b.data() + 2, 4);
    EXPECT_EQ(+f.Whole, 150);
    // The fraction counts in 65536ths: 0.5 * 65536 = 0x8000.
    EXPECT_EQ(+f.Frac, 0x8000);
}

TEST(Containers, DecodeRefusesWhatIsShortOrOutOfRange) {
    // One value: type, then the item.
    uint8_t one[6] = {TWTY_UINT16, 0, 7, 0, 0, 0};
    TW_UINT16 type;
    Item item;
    ASSERT_TRUE(DecodeValue(TWON_ONEVALUE, one, sizeof one, &type, &item));
    EXPECT_EQ(item.dValue, 7);
    // Three bytes hold the type and only half of the 16-bit item.
    EXPECT_FALSE(DecodeValue(TWON_ONEVALUE, one, 3, &type, &item)) << "item cut off";
    EXPECT_FALSE(DecodeValue(TWON_ARRAY, one, sizeof one, &type, &item));
    uint8_t bad[6] = {0x42, 0, 7, 0, 0, 0};
    EXPECT_FALSE(DecodeValue(TWON_ONEVALUE, bad, sizeof bad, &type, &item)) << "unknown item type";

    // Enumeration: the current item is the value; its index must be inside
    // the list and the list inside the bytes.
    Container e;
    e.nConType = TWON_ENUMERATION;
    e.nItemType = TWTY_UINT16;
    e.items = {Number(4), Number(5)};
    e.nCurrent = 1;
    std::vector<uint8_t> b = Encode(e);
    ASSERT_TRUE(DecodeValue(TWON_ENUMERATION, b.data(), b.size(), &type, &item));
    EXPECT_EQ(item.dValue, 5);
    // The full encoding is 14 + 2 * 2 = 18 bytes; at 17 the second item, which is the current one,
    // loses its upper byte.
    EXPECT_FALSE(DecodeValue(TWON_ENUMERATION, b.data(), b.size() - 1, &type, &item)) << "last item cut off";
    // With two items the valid indexes are 0 and 1, so 2 is the first one outside.
    e.nCurrent = 2;
    b = Encode(e);
    EXPECT_FALSE(DecodeValue(TWON_ENUMERATION, b.data(), b.size(), &type, &item)) << "index past the list";
}

// Takes its expectations from the rule table itself, both end states included, so a row added
// there is covered without a change here.
TEST(StateMachine, EachTripletIsTakenInItsStatesOnly) {
    for (const twrules::Triplet& c : twrules::kTriplets) {
        for (int s = 3; s <= 7; ++s) {
            const Verdict want = s >= c.nFirst && s <= c.nLast ? Verdict::Allowed : Verdict::WrongState;
            EXPECT_EQ(CheckTriplet(static_cast<DsState>(s), c.dg, c.dat, c.msg), want)
                << "DG " << c.dg << " DAT " << c.dat << " MSG " << c.msg << " state " << s;
        }
    }
}

// The parts are known constants but the combinations are not answered, such as image info asked
// for under DG_CONTROL. The verdict must be Unsupported, never WrongState; the zeros for the state
// range are not read.
TEST(StateMachine, TripletsNotAnsweredAreBadProtocolInEveryState) {
    const twrules::Triplet unknown[] = {
        {DG_CONTROL, DAT_PARENT, MSG_OPENDSM, 0, 0, false},    {DG_CONTROL, DAT_PENDINGXFERS, MSG_STOPFEEDER, 0, 0, false},
        {DG_IMAGE, DAT_CAPABILITY, MSG_GET, 0, 0, false},      {DG_CONTROL, DAT_IMAGEINFO, MSG_GET, 0, 0, false},
        {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_SET, 0, 0, false}, {DG_CONTROL, DAT_CAPABILITY, MSG_GETFIRST, 0, 0, false},
        {DG_CONTROL, DAT_USERINTERFACE, MSG_GET, 0, 0, false}, {DG_IMAGE, DAT_IMAGEFILEXFER, MSG_SET, 0, 0, false},
    };
    for (const twrules::Triplet& c : unknown)
        for (int s = 3; s <= 7; ++s)
            EXPECT_EQ(CheckTriplet(static_cast<DsState>(s), c.dg, c.dat, c.msg), Verdict::Unsupported)
                << "DAT " << c.dat << " MSG " << c.msg << " state " << s;
}

TEST(RecordMap, NegotiatedValuesReachTheRecordAndComeBack) {
    Settings s;
    s.nPixelType = TWPT_GRAY;
    s.nBitDepth = 8;
    s.dResolution = 200;
    s.nBrightness = -1000;
    s.nContrast = 1000;
    s.bFeeder = true;
    s.bDuplex = true;
    s.nPaperSize = TWSS_A4;
    s.frame = Frame{0, 0, 2, 3};
    ScanSettings r{};
    ToRecord(s, &r);
    EXPECT_EQ(r.nBitDepth, 8);
    EXPECT_EQ(r.nResolution, 200);
    EXPECT_EQ(r.nBrightness, 1);
    EXPECT_EQ(r.nContrast, 5);
    EXPECT_EQ(r.nScanSource, 1);
    EXPECT_EQ(r.bTwoSided, 1);
    EXPECT_EQ(r.nPaperSize, 4);
    // The record holds the area in pixels: 2 inches * 200 dpi = 400 across and 3 * 200 = 600 down.
    // Resolution and frame must therefore agree in the record.
    EXPECT_EQ(r.rcScanArea.right, 400);
    EXPECT_EQ(r.rcScanArea.bottom, 600);
    // Starts from default Settings, not from s, so a value lost on the way can't be hidden by the
    // original. The bottom edge returns as 600 / 200 = 3 inches.
    const Settings back = FromRecord(r, Settings());
    EXPECT_EQ(back.nPixelType, TWPT_GRAY);
    EXPECT_EQ(back.nBrightness, -1000);
    EXPECT_EQ(back.nContrast, 1000);
    EXPECT_EQ(back.nPaperSize, TWSS_A4);
    EXPECT_DOUBLE_EQ(back.frame.dBottom, 3);
}

}  // namespace
