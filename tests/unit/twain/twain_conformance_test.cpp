// The capability rules an application relies on, case by case: the shapes
// MSG_SET takes per capability, enumerations decoded from blocks larger or
// smaller than their lists, resolutions in the current units, and the image
// form every image source declares.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "capabilities.h"
#include "containers.h"
#include "record_map.h"

using namespace norvela;

namespace {

// Runs capability negotiation as plain calls on a Capabilities object built from DeviceFacts.
// CheckSet is asked about container and item type alone, while Set, Get, Reset and Current are
// called in sequence, so later expectations in a test rest on what it set earlier. Enumeration
// blocks assembled byte by byte go through DecodeValue, and records filled by ToRecord and then
// altered go through ChosenInDialog to see which frame results. The tests build their own objects,
// so no negotiated value passes from one to the next.
struct ShapeCase {
    TW_UINT16 nCap;
    TW_UINT16 nConType;
    TW_UINT16 nItemType;
    TW_UINT16 nCc;  // TWCC_SUCCESS: taken
};

// What a source may be handed per capability, and a wrong item type or
// container for each.
const ShapeCase kShapes[] = {
    {ICAP_PIXELTYPE, TWON_ONEVALUE, TWTY_UINT16, TWCC_SUCCESS},
    {ICAP_PIXELTYPE, TWON_ENUMERATION, TWTY_UINT16, TWCC_SUCCESS},
    {ICAP_PIXELTYPE, TWON_ONEVALUE, TWTY_FIX32, TWCC_BADVALUE},
    {ICAP_PIXELTYPE, TWON_RANGE, TWTY_UINT16, TWCC_BADVALUE},
    {ICAP_PIXELTYPE, TWON_ARRAY, TWTY_UINT16, TWCC_BADVALUE},
    {ICAP_XRESOLUTION, TWON_ONEVALUE, TWTY_FIX32, TWCC_SUCCESS},
    {ICAP_XRESOLUTION, TWON_ENUMERATION, TWTY_FIX32, TWCC_SUCCESS},
    {ICAP_XRESOLUTION, TWON_RANGE, TWTY_FIX32, TWCC_SUCCESS},
    {ICAP_XRESOLUTION, TWON_ONEVALUE, TWTY_UINT16, TWCC_BADVALUE},
    {ICAP_YRESOLUTION, TWON_ONEVALUE, TWTY_INT32, TWCC_BADVALUE},
    {CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_INT16, TWCC_SUCCESS},
    {CAP_XFERCOUNT, TWON_ONEVALUE, TWTY_UINT32, TWCC_BADVALUE},
    {CAP_XFERCOUNT, TWON_ENUMERATION, TWTY_INT16, TWCC_BADVALUE},
    {ICAP_XFERMECH, TWON_ENUMERATION, TWTY_UINT16, TWCC_SUCCESS},
    {ICAP_XFERMECH, TWON_ONEVALUE, TWTY_BOOL, TWCC_BADVALUE},
    {ICAP_UNITS, TWON_ONEVALUE, TWTY_UINT16, TWCC_SUCCESS},
    {ICAP_UNITS, TWON_RANGE, TWTY_UINT16, TWCC_BADVALUE},
    {ICAP_FRAMES, TWON_ONEVALUE, TWTY_FRAME, TWCC_SUCCESS},
    {ICAP_FRAMES, TWON_ENUMERATION, TWTY_FRAME, TWCC_SUCCESS},
    {ICAP_FRAMES, TWON_ONEVALUE, TWTY_FIX32, TWCC_BADVALUE},
    {CAP_FEEDERENABLED, TWON_ONEVALUE, TWTY_BOOL, TWCC_SUCCESS},
    {CAP_FEEDERENABLED, TWON_ONEVALUE, TWTY_UINT16, TWCC_BADVALUE},
    {CAP_INDICATORS, TWON_ENUMERATION, TWTY_BOOL, TWCC_BADVALUE},
    {ICAP_BRIGHTNESS, TWON_RANGE, TWTY_FIX32, TWCC_SUCCESS},
    {ICAP_BRIGHTNESS, TWON_ONEVALUE, TWTY_INT32, TWCC_BADVALUE},
    {ICAP_CONTRAST, TWON_ENUMERATION, TWTY_FIX32, TWCC_SUCCESS},
    {ICAP_COMPRESSION, TWON_ONEVALUE, TWTY_UINT16, TWCC_SUCCESS},
    {ICAP_PIXELFLAVOR, TWON_ONEVALUE, TWTY_BOOL, TWCC_BADVALUE},
    {ICAP_IMAGEFILEFORMAT, TWON_ENUMERATION, TWTY_UINT16, TWCC_SUCCESS},
    {ICAP_SUPPORTEDSIZES, TWON_ONEVALUE, TWTY_UINT16, TWCC_SUCCESS},
    {ICAP_BITDEPTH, TWON_ONEVALUE, TWTY_UINT16, TWCC_SUCCESS},
    {CAP_SUPPORTEDCAPS, TWON_ARRAY, TWTY_UINT16, TWCC_CAPBADOPERATION},
    {ICAP_PHYSICALWIDTH, TWON_ONEVALUE, TWTY_FIX32, TWCC_CAPBADOPERATION},
    {0x1234, TWON_ONEVALUE, TWTY_UINT16, TWCC_CAPUNSUPPORTED},
};

TEST(Conformance, EachCapabilityTakesTheContainersItAllowsAndNoOther) {
    const Capabilities caps{DeviceFacts()};
    for (const ShapeCase& c : kShapes) {
        // No value is passed, so the answer rests on the shape alone. Nothing is set either, so
        // the order of the rows does not matter.
        const Result r = caps.CheckSet(c.nCap, c.nConType, c.nItemType);
        EXPECT_EQ(r.nCc, c.nCc) << "cap " << c.nCap << " container " << c.nConType << " type " << c.nItemType;
        // Three different condition codes share TWRC_FAILURE: a wrong shape, a capability that
        // cannot be set, and an unknown one. The line above is what tells them apart.
        EXPECT_EQ(r.nRc, c.nCc == TWCC_SUCCESS ? TWRC_SUCCESS : TWRC_FAILURE) << c.nCap;
    }
}

TEST(Conformance, EveryNegotiableCapabilityHasAShape) {
    // A capability MSG_SET takes must say which containers it takes.
    const Capabilities caps{DeviceFacts()};
    // The list comes from the source and not from kShapes, so a capability added to Supported() is
    // covered here without a new row.
    for (TW_UINT16 cap : Capabilities::Supported()) {
        TW_INT32 flags = 0;
        ASSERT_EQ(caps.QuerySupport(cap, &flags).nRc, TWRC_SUCCESS);
        // The flags are a bit set; a capability without the TWQC_SET bit is read-only and has no
        // shape to check.
        if (!(flags & TWQC_SET)) continue;
        Container c;
        // The item type reported for the current value is the one offered back below: what an
        // application reads with MSG_GETCURRENT it must be able to send as a one-value.
        ASSERT_EQ(caps.Get(cap, MSG_GETCURRENT, &c).nRc, TWRC_SUCCESS);
        EXPECT_EQ(caps.CheckSet(cap, TWON_ONEVALUE, c.nItemType).nRc, TWRC_SUCCESS) << cap;
    }
}

// An enumeration block: header, then nListed items, then nSpare more bytes.
std::vector<uint8_t> EnumBlock(TW_UINT16 nType, uint32_t nCount, uint32_t nCurrent, const std::vector<uint32_t>& items,
                               size_t nSpare) {
    const size_t size = ItemSize(nType);
    // The header is 14 bytes: type (2), count, current index and default index (4 each). The size
    // follows the items really given, not nCount, so a header can claim more than the block holds.
    // Three TWTY_UINT16 items with 8 spare bytes make 14 + 6 + 8 = 28. The 0xee filling keeps
    // spare bytes from passing for a listed value.
    std::vector<uint8_t> b(14 + items.size() * size + nSpare, 0xee);
    // Copied with memcpy because the 32-bit fields sit at offsets 2, 6 and 10, none of them a
    // multiple of four.
    memcpy(b.data(), &nType, 2);
    memcpy(b.data() + 2, &nCount, 4);
    memcpy(b.data() + 6, &nCurrent, 4);
    const uint32_t def = 0;
    memcpy(b.data() + 10, &def, 4);
    // Takes the low bytes of each value, which relies on little-endian order. The item type may be
    // at most 4 bytes wide, or the copy would read past the element.
    for (size_t i = 0; i < items.size(); ++i) memcpy(b.data() + 14 + i * size, &items[i], size);
    return b;
}

// nCount and nCurrent are what the header claims, items what the block holds. nValue counts only
// where bTaken is true.
struct EnumCase {
    const char* pszWhat;
    uint32_t nCount, nCurrent;
    std::vector<uint32_t> items;
    size_t nSpare;
    bool bTaken;
    uint32_t nValue;
};

TEST(Conformance, EnumerationsAreReadOnlyInsideTheirListAndTheirBlock) {
    // Two rows aim at 32-bit arithmetic. With 4-byte items, 0x40000001 * 4 wraps to 4 and the
    // index 0x40000000 * 4 wraps to 0, which would look like a valid first item. For 0xffffffff
    // the product wraps to 0xfffffffc, and adding the 14-byte header gives 10, less than the
    // 18-byte block. The index 3 row has bytes to read at that place, but they lie outside the
    // list.
    const EnumCase cases[] = {
        {"last item", 3, 2, {4, 5, 6}, 0, true, 6},
        {"first item, spare bytes after", 3, 0, {4, 5, 6}, 8, true, 4},
        {"index one past the list, spare bytes after", 3, 3, {4, 5, 6}, 8, false, 0},
        {"zero items in a block sized for one", 0, 0, {4}, 0, false, 0},
        {"list longer than the block", 4, 0, {4, 5, 6}, 0, false, 0},
        {"count and index wrap when multiplied out", 0x40000001u, 0x40000000u, {4, 5}, 0, false, 0},
        {"largest count, index 0", 0xffffffffu, 0, {4}, 0, false, 0},
    };
    for (const EnumCase& c : cases) {
        // Both widths are needed: 0x40000001 items wrap at 4 bytes each but not at 2.
        for (TW_UINT16 type : {TWTY_UINT16, TWTY_UINT32}) {
            const std::vector<uint8_t> b = EnumBlock(type, c.nCount, c.nCurrent, c.items, c.nSpare);
            TW_UINT16 got = 0;
            Item item;
            const bool taken = DecodeValue(TWON_ENUMERATION, b.data(), b.size(), &got, &item);
            EXPECT_EQ(taken, c.bTaken) << c.pszWhat << ", type " << type;
            if (taken && c.bTaken) {
                EXPECT_EQ(item.dValue, c.nValue) << c.pszWhat;
            }
        }
    }
}

TEST(Conformance, ResolutionsFollowTheUnits) {
    Capabilities caps{DeviceFacts()};
    // The units come first because the resolutions below are read and sent in whatever unit is
    // current.
    ASSERT_EQ(caps.Set(ICAP_UNITS, TWTY_UINT16, Number(TWUN_CENTIMETERS)).nRc, TWRC_SUCCESS);
    Container c;
    ASSERT_EQ(caps.Get(ICAP_XRESOLUTION, MSG_GETCURRENT, &c).nRc, TWRC_SUCCESS);
    // 150 / 2.54 is about 59.055. The tolerance leaves room for fixed-point steps of 1/65536.
    EXPECT_NEAR(c.items[0].dValue, 150 / 2.54, 1e-3) << "pixels per centimetre";
    ASSERT_EQ(caps.Get(ICAP_YRESOLUTION, MSG_GET, &c).nRc, TWRC_SUCCESS);
    EXPECT_NEAR(c.items.front().dValue, 75 / 2.54, 1e-3);
    EXPECT_NEAR(c.items[c.nCurrent].dValue, 150 / 2.54, 1e-3);
    // 118.11 per cm is 300 dpi, as the fixed-point value an application sends.
    const double perCm = FromFix32(ToFix32(300 / 2.54));
    EXPECT_EQ(caps.Set(ICAP_XRESOLUTION, TWTY_FIX32, Number(perCm)).nRc, TWRC_SUCCESS);
    // Compared exactly, although the value sent is a shade off: 118.11023 in fixed point times
    // 2.54 is about 299.99998. The conversion has to land on the whole 300 dpi.
    EXPECT_EQ(caps.Current().dResolution, 300);
    EXPECT_EQ(caps.Set(ICAP_XRESOLUTION, TWTY_FIX32, Number(300)).nCc, TWCC_BADVALUE) << "300 per cm is past 1200 dpi";
    // Changing units alters how the resolution is expressed, not the one held, so it reads as 300
    // again.
    ASSERT_EQ(caps.Set(ICAP_UNITS, TWTY_UINT16, Number(TWUN_INCHES)).nRc, TWRC_SUCCESS);
    ASSERT_EQ(caps.Get(ICAP_XRESOLUTION, MSG_GETCURRENT, &c).nRc, TWRC_SUCCESS);
    EXPECT_EQ(c.items[0].dValue, 300);
}

TEST(Conformance, TheImageFormIsDeclaredWithItsOneValue) {
    struct Fixed {
        TW_UINT16 nCap, nValue, nOther;
    };
    const Fixed fixed[] = {{ICAP_COMPRESSION, TWCP_NONE, 1},
                           {ICAP_PIXELFLAVOR, TWPF_CHOCOLATE, 1},
                           {ICAP_PLANARCHUNKY, TWPC_CHUNKY, 1},
                           {ICAP_BITORDER, TWBO_MSBFIRST, TWBO_LSBFIRST}};
    Capabilities caps{DeviceFacts()};
    for (const Fixed& f : fixed) {
        // Current, default and the full query must agree on a single item, so no second choice is
        // offered.
        for (TW_UINT16 msg : {MSG_GET, MSG_GETCURRENT, MSG_GETDEFAULT}) {
            Container c;
            ASSERT_EQ(caps.Get(f.nCap, msg, &c).nRc, TWRC_SUCCESS) << f.nCap;
            EXPECT_EQ(c.nItemType, TWTY_UINT16);
            ASSERT_EQ(c.items.size(), 1u);
            EXPECT_EQ(c.items[0].dValue, f.nValue) << f.nCap;
        }
        // Setting the only value has to succeed, so an application that states it explicitly is
        // not refused. The other value has the right type and fails on its value alone.
        EXPECT_EQ(caps.Set(f.nCap, TWTY_UINT16, Number(f.nValue)).nRc, TWRC_SUCCESS) << f.nCap;
        EXPECT_EQ(caps.Set(f.nCap, TWTY_UINT16, Number(f.nOther)).nCc, TWCC_BADVALUE) << f.nCap;
        EXPECT_EQ(caps.Reset(f.nCap).nRc, TWRC_SUCCESS);
    }
}

}  // namespace

namespace {

TEST(DialogChoice, TheNegotiatedFrameStaysUnlessTheUserChoseAnother) {
    Settings negotiated;
    negotiated.dResolution = 100;
    negotiated.nPaperSize = TWSS_NONE;
    negotiated.frame = Frame{1, 1, 3, 4};
    struct Case {
        const char* pszWhat;
        int32_t nPaperIndex;
        NorRect area;
        double dRight;  // the frame's right edge afterwards, inches
    };
    // Areas come out as hundredths of an inch: 500 gives 5, 827 gives 8.27. The first row's 846 by
    // 1169 falls 0.04 and 0.01 short of the 8.5 by 11.7 passed in, and must still count as
    // untouched, keeping the negotiated right edge of 3. The second row has the same paper index,
    // so its area alone marks the choice.
    const Case cases[] = {
        {"untouched: the whole bed as the dialog rounds it", 17, {0, 0, 846, 1169}, 3},
        {"a selection drawn in the preview", 17, {0, 0, 500, 600}, 5},
        {"a paper chosen", 4, {0, 0, 827, 1169}, 8.27},
    };
    for (const Case& c : cases) {
        ScanSettings r{};
        // The record is filled afresh for each row, then the two fields are overwritten with what
        // the dialog would leave.
        ToRecord(negotiated, &r);
        r.nPaperSize = c.nPaperIndex;
        r.rcScanArea = c.area;
        const Settings s = ChosenInDialog(r, negotiated, 8.5, 11.7);
        EXPECT_NEAR(s.frame.dRight, c.dRight, 0.01) << c.pszWhat;
    }
    // A paper the application negotiated is the user's to change.
    negotiated.nPaperSize = TWSS_A4;
    ScanSettings r{};
    ToRecord(negotiated, &r);
    r.rcScanArea = NorRect{0, 0, 846, 1169};
    r.nPaperSize = 17;
    // Index and area equal the untouched row, and negotiated.frame still ends at 3. Only the
    // negotiated paper size differs, and now the record's 8.46 is taken.
    EXPECT_NEAR(ChosenInDialog(r, negotiated, 8.5, 11.7).frame.dRight, 8.46, 0.01);
}

}  // namespace

namespace {

TEST(Conformance, XAndYResolutionsDifferOnlyWhereTheScannerSetsThemApart) {
    for (bool separate : {true, false}) {
        DeviceFacts facts;
        facts.bSeparateXY = separate;
        Capabilities caps(facts);
        ASSERT_EQ(caps.Set(ICAP_XRESOLUTION, TWTY_FIX32, Number(300)).nRc, TWRC_SUCCESS);
        // Set after X on purpose: where the two are tied, the later 200 replaces the 300 for both.
        ASSERT_EQ(caps.Set(ICAP_YRESOLUTION, TWTY_FIX32, Number(200)).nRc, TWRC_SUCCESS);
        Container x, y;
        caps.Get(ICAP_XRESOLUTION, MSG_GETCURRENT, &x);
        caps.Get(ICAP_YRESOLUTION, MSG_GETCURRENT, &y);
        EXPECT_EQ(x.items[0].dValue, separate ? 300 : 200) << separate;
        EXPECT_EQ(y.items[0].dValue, 200) << separate;
        Item f;
        f.dRight = 1;
        f.dBottom = 1;
        ASSERT_EQ(caps.Set(ICAP_FRAMES, TWTY_FRAME, f).nRc, TWRC_SUCCESS);
        // With a frame one inch each way, the pixel counts equal the resolutions, 300 by 200 or
        // 200 by 200.
        const NorRect a = AreaPixels(caps.Current());
        EXPECT_EQ(a.right, separate ? 300 : 200) << separate;
        EXPECT_EQ(a.bottom, 200) << separate;
        // Reset of one goes back for that one alone where they are apart.
        ASSERT_EQ(caps.Reset(ICAP_YRESOLUTION).nRc, TWRC_SUCCESS);
        EXPECT_EQ(caps.Current().dYResolution, 150);
        // Where the two are tied, resetting Y takes X back to 150 as well.
        EXPECT_EQ(caps.Current().dResolution, separate ? 300 : 150);
    }
}

}  // namespace
