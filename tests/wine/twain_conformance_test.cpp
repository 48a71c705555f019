// NorVela.ds held to the TWAIN rules through Wine's source manager, as an
// application written elsewhere meets it: every capability with each message
// and each container type an application may or may not hand it, the units,
// every triplet of the source's rules in the states 4 to 7, the transfer
// mechanism, the memory transfer's buffer sizes, every feeder page's pixels
// and the close request of a session that has ended.
#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "dialog_driver.h"
#include "twain_rules.h"
#include "twain_session.h"

namespace {

// Bits, so that one row can name several containers and a test can ask with a single AND. No row
// below has kArray, so the array shape must be refused by every capability it is tried on.
constexpr unsigned kOne = 1, kEnum = 2, kRange = 4, kArray = 8;

// One capability as the tests expect it. Read-only rows leave both sample values at 0 because no
// test uses them. The Frames row does so too: a frame does not fit in a double, and the tests that
// set values pass it over.
struct CapRow {
    const char* pszName;
    TW_UINT16 nCap;
    TW_UINT16 nItemType;
    TW_UINT16 nGetCon;     // what MSG_GET answers with
    unsigned nSetCons;     // containers MSG_SET takes; 0: read only
    double dGood, dBad;    // a value taken and one refused
};

// The containers are those TWAIN allows per capability.
const CapRow kCaps[] = {
    {"SupportedCaps", CAP_SUPPORTEDCAPS, TWTY_UINT16, TWON_ARRAY, 0, 0, 0},
    {"XferCount", CAP_XFERCOUNT, TWTY_INT16, TWON_ONEVALUE, kOne, 2, 0},
    {"XferMech", ICAP_XFERMECH, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWSX_MEMORY, 4},
    {"PixelType", ICAP_PIXELTYPE, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWPT_GRAY, 9},
    {"BitDepth", ICAP_BITDEPTH, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, 24, 8},
    {"XResolution", ICAP_XRESOLUTION, TWTY_FIX32, TWON_ENUMERATION, kOne | kEnum | kRange, 300, 1201},
    {"YResolution", ICAP_YRESOLUTION, TWTY_FIX32, TWON_ENUMERATION, kOne | kEnum | kRange, 200, 50},
    {"Units", ICAP_UNITS, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWUN_CENTIMETERS, TWUN_PICAS},
    {"SupportedSizes", ICAP_SUPPORTEDSIZES, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWSS_A4, TWSS_A3},
    {"Frames", ICAP_FRAMES, TWTY_FRAME, TWON_ENUMERATION, kOne | kEnum, 0, 0},
    {"PhysicalWidth", ICAP_PHYSICALWIDTH, TWTY_FIX32, TWON_ONEVALUE, 0, 0, 0},
    {"PhysicalHeight", ICAP_PHYSICALHEIGHT, TWTY_FIX32, TWON_ONEVALUE, 0, 0, 0},
    {"FeederEnabled", CAP_FEEDERENABLED, TWTY_BOOL, TWON_ONEVALUE, kOne, 1, 2},
    {"DuplexEnabled", CAP_DUPLEXENABLED, TWTY_BOOL, TWON_ONEVALUE, kOne, 1, 2},
    {"Brightness", ICAP_BRIGHTNESS, TWTY_FIX32, TWON_RANGE, kOne | kEnum | kRange, 250, 1250},
    {"Contrast", ICAP_CONTRAST, TWTY_FIX32, TWON_RANGE, kOne | kEnum | kRange, 400, 1200},
    {"Indicators", CAP_INDICATORS, TWTY_BOOL, TWON_ONEVALUE, kOne, 0, 3},
    {"UiControllable", CAP_UICONTROLLABLE, TWTY_BOOL, TWON_ONEVALUE, 0, 0, 0},
    {"DeviceOnline", CAP_DEVICEONLINE, TWTY_BOOL, TWON_ONEVALUE, 0, 0, 0},
    {"Compression", ICAP_COMPRESSION, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWCP_NONE, 1},
    {"PixelFlavor", ICAP_PIXELFLAVOR, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWPF_CHOCOLATE, 1},
    {"PlanarChunky", ICAP_PLANARCHUNKY, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWPC_CHUNKY, 1},
    {"BitOrder", ICAP_BITORDER, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWBO_MSBFIRST, TWBO_LSBFIRST},
    {"ImageFileFormat", ICAP_IMAGEFILEFORMAT, TWTY_UINT16, TWON_ENUMERATION, kOne | kEnum, TWFF_TIFF, 5},
};

// Bytes per item inside a container. The types not listed, among them TWTY_FIX32 and the 32-bit
// integers, take 4. A frame is four TW_FIX32 values, so 16.
size_t SizeOf(TW_UINT16 nType) {
    switch (nType) {
    case TWTY_INT8:
    case TWTY_UINT8: return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL: return 2;
    case TWTY_FRAME: return 16;
    }
    return 4;
}

// Gives the 32 bits a container builder stores for a value. The other types go through int32_t
// first, so that a negative number keeps its two's complement pattern; a fraction is cut off.
uint32_t Raw(TW_UINT16 nType, double d) {
    return nType == TWTY_FIX32 ? twdirect::Fix32Raw(d) : static_cast<uint32_t>(static_cast<int32_t>(d));
}

// Copies with memcpy because container items need not be aligned: the list of an enumeration
// starts at byte 14. A type not listed is read as an unsigned 32-bit number. For a frame that
// yields only the bits of its first field, which is no usable value.
double Value(TW_UINT16 nType, const uint8_t* p) {
    switch (nType) {
    case TWTY_INT16: { int16_t v; memcpy(&v, p, 2); return v; }
    case TWTY_UINT16:
    case TWTY_BOOL: { uint16_t v; memcpy(&v, p, 2); return v; }
    case TWTY_FIX32: { TW_FIX32 f; memcpy(&f, p, 4); return FromFix32(f); }
    case TWTY_INT32: { int32_t v; memcpy(&v, p, 4); return v; }
    }
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Helpers shared by the tests below, all working through the client that the base class provides.
// Reach and Leave belong together and must be called with the same state.
class Conformance : public twsession::ManagedSource {
protected:
    // Sends the bytes exactly as given, so that a test can also hand over containers that
    // contradict themselves. The block is unlocked before the call because the source locks it for
    // itself, and it is freed here because the application keeps ownership of a container it sets.
    TW_UINT16 SetBytes(TW_UINT16 nCap, TW_UINT16 nConType, const std::vector<uint8_t>& bytes) {
        HGLOBAL h = GlobalAlloc(GHND, bytes.size());
        memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        TW_CAPABILITY cap{nCap, nConType, h};
        const TW_UINT16 rc = client.Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
        GlobalFree(h);
        return rc;
    }
    // The current value, read from the one value MSG_GETCURRENT answers.
    double Current(TW_UINT16 nCap) {
        // Stays in place when the call fails. It lies outside every value the table expects, so
        // the comparison in the caller fails too.
        double v = -9999;
        EXPECT_TRUE(client.Current(nCap, &v)) << nCap;
        return v;
    }
    // Checks an answer's container against its claims; the current value.
    double CheckContainer(const CapRow& row, TW_UINT16 nMsg) {
        // Works on a byte copy of the container. The TWAIN structures are packed to two bytes, so
        // the fields follow the 2-byte item type without a gap.
        TW_UINT16 con = 0;
        std::vector<uint8_t> b;
        EXPECT_EQ(client.GetCap(row.nCap, nMsg, &con, &b), TWRC_SUCCESS) << row.pszName << " msg " << nMsg;
        // Without two bytes there is not even an item type to read.
        if (b.size() < 2) return -9999;
        TW_UINT16 type;
        memcpy(&type, b.data(), 2);
        EXPECT_EQ(type, row.nItemType) << row.pszName << " msg " << nMsg;
        const size_t item = SizeOf(type);
        // Only MSG_GET answers with the row's own container; current and default come as one
        // value. An array capability answers all three messages with an array.
        const TW_UINT16 want = nMsg == MSG_GET || row.nGetCon == TWON_ARRAY ? row.nGetCon : TWON_ONEVALUE;
        EXPECT_EQ(con, want) << row.pszName << " msg " << nMsg;
        uint32_t n = 0, cur = 0, def = 0;
        switch (con) {
        case TWON_ONEVALUE:
            // TW_ONEVALUE reserves 4 bytes even for a 2-byte item, so the block has at least 6
            // bytes. A frame needs 2 + 16 = 18.
            EXPECT_GE(b.size(), 2 + (item > 4 ? item : 4)) << row.pszName;
            return b.size() >= 2 + item ? Value(type, b.data() + 2) : -9999;
        case TWON_ENUMERATION:
            EXPECT_GE(b.size(), 14u);
            // After the type come the item count at 2, the current index at 6, the default index
            // at 10 and the list at 14. Both indexes count from 0, so they must be less than the
            // count.
            memcpy(&n, b.data() + 2, 4);
            memcpy(&cur, b.data() + 6, 4);
            memcpy(&def, b.data() + 10, 4);
            EXPECT_GT(n, 0u) << row.pszName;
            EXPECT_LT(cur, n) << row.pszName;
            EXPECT_LT(def, n) << row.pszName;
            EXPECT_GE(b.size(), 14 + n * item) << row.pszName;
            // The current item of a TWTY_UINT16 list with index 1 lies at 14 + 1 * 2 = 16. Index
            // and size are tested again because a failed EXPECT does not stop the function.
            return cur < n && b.size() >= 14 + n * item ? Value(type, b.data() + 14 + cur * item) : -9999;
        case TWON_ARRAY:
            memcpy(&n, b.data() + 2, 4);
            EXPECT_GE(b.size(), 6 + n * item) << row.pszName;
            // An array has no current item, so its count is returned instead.
            return n;
        case TWON_RANGE: {
            EXPECT_GE(b.size(), 22u);
            // The five fields take 4 bytes each, whatever the item type: lowest at 2, highest at
            // 6, step at 10, default at 14 and current at 18, which makes 22 in all.
            const double lo = Value(type, b.data() + 2), hi = Value(type, b.data() + 6);
            const double now = Value(type, b.data() + 18), dflt = Value(type, b.data() + 14);
            EXPECT_LE(lo, now);
            EXPECT_LE(now, hi);
            EXPECT_LE(lo, dflt);
            EXPECT_LE(dflt, hi);
            return now;
        }
        }
        ADD_FAILURE() << row.pszName << ": container " << con;
        return -9999;
    }
    // Into state 5 (enabled, no dialog, nothing pumped yet), 6 (an image
    // waits) or 7 (a memory transfer has begun).
    void Reach(int nState) {
        // Starts in state 4 and climbs one state at a time, returning as soon as the one asked for
        // is reached.
        if (nState < 5) return;
        // A low resolution keeps the image small, as this runs once for each state from 5 up.
        ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
        ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY), TWRC_SUCCESS);
        TW_USERINTERFACE ui{0, 0, client.Window()};
        // The count is taken before enabling, so that the wait below is met only by a message that
        // arrives afterwards.
        const size_t seen = client.Messages().size();
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
        if (nState < 6) return;
        ASSERT_TRUE(WaitForMessageAfter(seen));
        ASSERT_EQ(client.Messages().back(), MSG_XFERREADY);
        if (nState < 7) return;
        TW_SETUPMEMXFER setup{};
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
        // The smallest buffer the source permits. The call below must answer TWRC_SUCCESS and not
        // TWRC_XFERDONE, which would mean that the whole image fitted into this one strip and
        // nothing was left to transfer.
        m_strip.assign(setup.MinBufSize, 0);
        TW_IMAGEMEMXFER x{};
        x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, setup.MinBufSize, m_strip.data()};
        ASSERT_EQ(client.Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_SUCCESS);
    }
    // Goes back to state 4 from the state given to Reach, so that the next round starts afresh.
    void Leave(int nState) {
        TW_PENDINGXFERS pending{};
        // In state 6 this drops the waiting image and leads to state 5. In state 7 a transfer is
        // still open, so the answer is not checked: the block below first ends that transfer and
        // then drops what may be left.
        if (nState >= 6) client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
        if (nState == 7) {
            EXPECT_EQ(client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
            client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
        }
        TW_USERINTERFACE ui{0, 0, nullptr};
        if (nState >= 5) {
            EXPECT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
        }
    }
    // The application's buffer for the strip fetched in state 7. As a member it outlives Reach.
    std::vector<uint8_t> m_strip;
};

TEST_F(Conformance, EveryCapabilityAnswersEachMessageWithAContainerThatHoldsWhatItClaims) {
    for (const CapRow& row : kCaps) {
        const double now = CheckContainer(row, MSG_GET);
        const double current = CheckContainer(row, MSG_GETCURRENT);
        CheckContainer(row, MSG_GETDEFAULT);
        // The value inside the full list must agree with MSG_GETCURRENT. Frames are left out
        // because Value gives no usable number for them.
        if (row.nGetCon == TWON_ENUMERATION && row.nItemType != TWTY_FRAME) {
            EXPECT_DOUBLE_EQ(now, current) << row.pszName << ": the list's current item is the current value";
        }
        TW_UINT16 con = 0;
        std::vector<uint8_t> b;
        // The answer is one value: the type in 2 bytes, then the flags in 4, hence the 6 bytes
        // asked for below.
        ASSERT_EQ(client.GetCap(row.nCap, MSG_QUERYSUPPORT, &con, &b), TWRC_SUCCESS) << row.pszName;
        ASSERT_GE(b.size(), 6u);
        int32_t flags;
        memcpy(&flags, b.data() + 2, 4);
        const int32_t reads = TWQC_GET | TWQC_GETCURRENT | TWQC_GETDEFAULT;
        // Compared for equality, so a flag too many fails as well as one missing. The three
        // reading flags make 13; with set and reset it is 31.
        EXPECT_EQ(flags, row.nSetCons ? reads | TWQC_SET | TWQC_RESET : reads) << row.pszName;
        if (!row.nSetCons) {
            // Even the value the capability already has must be refused. For SupportedCaps the
            // number passed is only the array's count, which makes no difference, because the
            // refusal concerns the operation and not the value.
            EXPECT_EQ(client.SetCap(row.nCap, row.nItemType, current), TWRC_FAILURE) << row.pszName;
            // The condition code belongs to the last failure, so it is fetched before any other
            // call.
            EXPECT_EQ(client.Condition(), TWCC_CAPBADOPERATION) << row.pszName;
        }
    }
}

TEST_F(Conformance, EachCapabilityTakesTheContainersTwainAllowsAndRefusesTheRest) {
    for (const CapRow& row : kCaps) {
        if (!row.nSetCons || row.nItemType == TWTY_FRAME) continue;
        // Read before anything is set. It is the value that each reset must bring back and that
        // each refused set must leave alone, and it also serves as the second item in the
        // enumerations.
        const double before = Current(row.nCap);
        const uint32_t good = Raw(row.nItemType, row.dGood), other = Raw(row.nItemType, before);
        // One container carrying the good value. nBit is looked up in the row to decide whether it
        // must be taken or refused.
        struct Shape {
            unsigned nBit;
            TW_UINT16 nConType;
            std::vector<uint8_t> bytes;
        };
        // An array built by hand: 2 bytes for the type, a count of 1 as a little-endian 32-bit
        // number, then one item. For TWTY_UINT16 that makes 8 bytes.
        std::vector<uint8_t> array{0, 0, 1, 0, 0, 0};
        memcpy(array.data(), &row.nItemType, 2);
        array.resize(6 + SizeOf(row.nItemType));
        memcpy(array.data() + 6, &good, SizeOf(row.nItemType) < 4 ? SizeOf(row.nItemType) : 4);
        // Each shape is well formed and holds a value the source offers, so a refusal can only be
        // due to the kind of container. In the range everything but the step equals the good
        // value.
        const Shape shapes[] = {
            {kOne, TWON_ONEVALUE, twdirect::OneValue(row.nItemType, good)},
            // The current item is the second; spare bytes follow the list.
            {kEnum, TWON_ENUMERATION, twdirect::Enumeration(row.nItemType, 2, 1, {other, good}, 6)},
            {kRange, TWON_RANGE, twdirect::Range(row.nItemType, good, good, row.nItemType == TWTY_FIX32 ? 0x10000 : 1, good)},
            {kArray, TWON_ARRAY, array},
        };
        for (const Shape& s : shapes) {
            const TW_UINT16 rc = SetBytes(row.nCap, s.nConType, s.bytes);
            if (row.nSetCons & s.nBit) {
                EXPECT_EQ(rc, TWRC_SUCCESS) << row.pszName << " container " << s.nConType;
                EXPECT_DOUBLE_EQ(Current(row.nCap), row.dGood) << row.pszName << " container " << s.nConType;
            } else {
                EXPECT_EQ(rc, TWRC_FAILURE) << row.pszName << " container " << s.nConType;
                EXPECT_EQ(client.Condition(), TWCC_BADVALUE) << row.pszName << " container " << s.nConType;
            }
            // Each shape starts from the reset value; otherwise the good value left by one shape
            // would hide that the next had no effect. The source allocates the container it
            // answers a reset with, and the application frees it.
            TW_CAPABILITY reset{row.nCap, TWON_DONTCARE16, nullptr};
            ASSERT_EQ(client.Call(DG_CONTROL, DAT_CAPABILITY, MSG_RESET, &reset), TWRC_SUCCESS) << row.pszName;
            GlobalFree(reset.hContainer);
            EXPECT_DOUBLE_EQ(Current(row.nCap), before) << row.pszName << ": reset";
        }
        // A wrong item type, a value not offered, an enumeration of no items
        // in a block sized for one, and one whose index is one past its list.
        const TW_UINT16 wrong = row.nItemType == TWTY_UINT32 ? TWTY_UINT16 : TWTY_UINT32;
        // In the last case two items allow the indexes 0 and 1, but the index is 2. The 8 spare
        // bytes keep the place of that third item inside the block, so the block's size cannot be
        // the reason for the refusal; the index has to be checked against the count.
        const std::vector<uint8_t> refused[] = {
            twdirect::OneValue(wrong, good),
            twdirect::OneValue(row.nItemType, Raw(row.nItemType, row.dBad)),
            twdirect::Enumeration(row.nItemType, 0, 0, {good}),
            twdirect::Enumeration(row.nItemType, 2, 2, {other, good}, 8),
        };
        // Runs parallel to the list above: entry i names the container type of refused case i.
        const TW_UINT16 cons[] = {TWON_ONEVALUE, TWON_ONEVALUE, TWON_ENUMERATION, TWON_ENUMERATION};
        for (size_t i = 0; i < 4; ++i) {
            // A capability that takes no enumeration would refuse these two for the container
            // alone, which the shapes above have already covered.
            if (!(row.nSetCons & kEnum) && cons[i] == TWON_ENUMERATION) continue;
            EXPECT_EQ(SetBytes(row.nCap, cons[i], refused[i]), TWRC_FAILURE) << row.pszName << " refused case " << i;
            EXPECT_EQ(client.Condition(), TWCC_BADVALUE) << row.pszName << " refused case " << i;
            // A refused set must not have changed the value on its way to the error.
            EXPECT_DOUBLE_EQ(Current(row.nCap), before) << row.pszName << " refused case " << i;
        }
    }
}

TEST_F(Conformance, LengthsAndResolutionsFollowTheUnits) {
    // What the same 150 dpi setting and the same page look like in one unit.
    struct UnitCase {
        TW_UINT16 nUnits;
        double dPerInch;     // lengths
        double dResolution;  // 150 dpi in the unit
    };
    // The 8.5 inch width reads as 8.5 inches, 21.59 cm or 1275 pixels, and 150 dpi as 150, about
    // 59.055 or 150. In pixels it is the lengths that depend on the resolution, while the
    // resolution keeps its number.
    const UnitCase cases[] = {{TWUN_INCHES, 1, 150}, {TWUN_CENTIMETERS, 2.54, 150 / 2.54}, {TWUN_PIXELS, 150, 150}};
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 150), TWRC_SUCCESS);
    for (const UnitCase& c : cases) {
        ASSERT_EQ(client.SetCap(ICAP_UNITS, TWTY_UINT16, c.nUnits), TWRC_SUCCESS);
        // The values pass through TW_FIX32, which counts in steps of 1/65536, so 59.055... cannot
        // come back exactly and a small tolerance is needed.
        EXPECT_NEAR(Current(ICAP_XRESOLUTION), c.dResolution, 1e-4) << c.nUnits;
        EXPECT_NEAR(Current(ICAP_YRESOLUTION), c.dResolution, 1e-4) << c.nUnits;
        EXPECT_NEAR(Current(ICAP_PHYSICALWIDTH), 8.5 * c.dPerInch, 1e-3) << c.nUnits;
        TW_IMAGELAYOUT layout{};
        ASSERT_EQ(client.Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
        EXPECT_NEAR(FromFix32(layout.Frame.Bottom), 11 * c.dPerInch, 1e-3) << c.nUnits;
    }
    // 300 dpi set per centimetre, read back per inch.
    ASSERT_EQ(client.SetCap(ICAP_UNITS, TWTY_UINT16, TWUN_CENTIMETERS), TWRC_SUCCESS);
    // About 118.11 per centimetre. The error of at most one step of 1/65536 grows by 2.54 on the
    // way back to inches, to roughly 0.00004, and so stays within the tolerance below.
    EXPECT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 300 / 2.54), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_UNITS, TWTY_UINT16, TWUN_INCHES), TWRC_SUCCESS);
    EXPECT_NEAR(Current(ICAP_XRESOLUTION), 300, 1e-4);
}

TEST_F(Conformance, ResolutionsEndWhereThePixelTypeEnds) {
    struct Edge {
        TW_UINT16 nPixel;
        double dLowest, dHighest;  // the first and last taken; a step past either is refused
    };
    // Colour ends at 600 dpi, the other two at 1200.
    const Edge edges[] = {{TWPT_BW, 75, 1200}, {TWPT_GRAY, 75, 1200}, {TWPT_RGB, 75, 600}};
    for (const Edge& e : edges) {
        // The pixel type comes first because it decides which resolutions are accepted. The round
        // before ended at 75, which every type here takes, so changing the type never meets a
        // resolution that is out of bounds.
        ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, e.nPixel), TWRC_SUCCESS);
        for (TW_UINT16 cap : {ICAP_XRESOLUTION, ICAP_YRESOLUTION}) {
            EXPECT_EQ(client.SetCap(cap, TWTY_FIX32, e.dHighest), TWRC_SUCCESS) << "pixel " << e.nPixel;
            // Compared exactly, since whole numbers have an exact TW_FIX32 form.
            EXPECT_EQ(Current(cap), e.dHighest);
            EXPECT_EQ(client.SetCap(cap, TWTY_FIX32, e.dHighest + 1), TWRC_FAILURE) << "pixel " << e.nPixel;
            EXPECT_EQ(client.Condition(), TWCC_BADVALUE);
            EXPECT_EQ(client.SetCap(cap, TWTY_FIX32, e.dLowest), TWRC_SUCCESS) << "pixel " << e.nPixel;
            EXPECT_EQ(client.SetCap(cap, TWTY_FIX32, e.dLowest - 1), TWRC_FAILURE) << "pixel " << e.nPixel;
            // The step below the lowest was refused just before, so the lowest value must still be
            // in force.
            EXPECT_EQ(Current(cap), e.dLowest);
        }
    }
    // The top one scans.
    ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_BW), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 1200), TWRC_SUCCESS);
    // A frame of half by a quarter inch keeps the scan at the highest resolution small.
    ASSERT_EQ(client.SetFrameCap(0, 0, 0.5, 0.25), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE), TWRC_SUCCESS);
    std::vector<twapp::Image> images;
    twapp::AcquireOptions o;
    std::string error;
    ASSERT_TRUE(client.Acquire(o, &images, &error)) << error;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].nWidth, 600);
    // 0.25 inch at 1200 dpi is 300 rows. The loop above last set the vertical resolution to 75 and
    // only the horizontal one is set here, so the expected height also shows that the rows follow
    // it; at 75 dpi there would be about 19.
    EXPECT_EQ(images[0].nHeight, 300);
    EXPECT_EQ(images[0].dXResolution, 1200);
}

TEST_F(Conformance, EveryTripletOfTheRulesIsRefusedOutsideItsStatesAndAnsweredInThem) {
    // The manager answers identity, entry points and status itself.
    auto managers = [](const twrules::Triplet& t) {
        // Left out below, since their answers would say nothing about the source.
        return t.dat == DAT_IDENTITY || t.dat == DAT_ENTRYPOINT || t.dat == DAT_STATUS;
    };
    for (int state = 4; state <= 7; ++state) {
        // Every round climbs from state 4 and returns there through Leave, so no state inherits
        // anything from the round before.
        Reach(state);
        for (const twrules::Triplet& t : twrules::kTriplets) {
            if (managers(t)) continue;
            const bool allowed = state >= t.nFirst && state <= t.nLast;
            // A permitted triplet marked as changing something would move the session on, and the
            // rest of the table would then run in another state. Where it is not permitted it is
            // called all the same, because a refusal must leave the state as it is.
            if (allowed && t.bChanges) continue;
            // Zeroed and large enough to stand in for the structures of the triplets that get no
            // argument of their own below.
            alignas(8) uint8_t data[512] = {};
            TW_EVENT ev{nullptr, MSG_NULL};
            MSG none{};
            ev.pEvent = &none;
            // The handle starts out null, so a value found in it after the call is a container the
            // source has allocated, and this loop has to free it.
            TW_CAPABILITY cap{ICAP_PIXELTYPE, TWON_DONTCARE16, nullptr};
            void* p = t.dat == DAT_EVENT ? static_cast<void*>(&ev) : t.dat == DAT_CAPABILITY ? static_cast<void*>(&cap) : data;
            const TW_UINT16 rc = client.Call(t.dg, t.dat, t.msg, p);
            // Fetched at once and only after a failure, because asking for the status is a call of
            // its own.
            const TW_UINT16 cc = rc == TWRC_FAILURE ? client.Condition() : TWCC_SUCCESS;
            if (t.dat == DAT_CAPABILITY && cap.hContainer) GlobalFree(cap.hContainer);
            if (t.dat == DAT_EVENT) {
                // The null message belongs to no window of the source, so it is handed back to the
                // application in every state tried, whatever the table says.
                EXPECT_EQ(rc, TWRC_NOTDSEVENT) << "state " << state;
            } else if (allowed) {
                // With a zeroed structure a permitted triplet may well fail for some other reason.
                // Only a sequence error would mean that the state was held against it.
                EXPECT_FALSE(rc == TWRC_FAILURE && cc == TWCC_SEQERROR)
                    << "DAT " << t.dat << " MSG " << t.msg << " refused in state " << state;
            } else {
                EXPECT_EQ(rc, TWRC_FAILURE) << "DAT " << t.dat << " MSG " << t.msg << " state " << state;
                EXPECT_EQ(cc, TWCC_SEQERROR) << "DAT " << t.dat << " MSG " << t.msg << " state " << state;
            }
        }
        Leave(state);
    }
}

TEST_F(Conformance, OnlyTheNegotiatedMechanismTransfers) {
    struct MechCase {
        TW_UINT16 nMech;
        // The transfer calls of the two mechanisms that were not negotiated.
        TW_UINT16 nRefusedDat[2];
    };
    const MechCase cases[] = {{TWSX_NATIVE, {DAT_IMAGEMEMXFER, DAT_IMAGEFILEXFER}},
                              {TWSX_MEMORY, {DAT_IMAGENATIVEXFER, DAT_IMAGEFILEXFER}},
                              {TWSX_FILE, {DAT_IMAGENATIVEXFER, DAT_IMAGEMEMXFER}}};
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    for (const MechCase& c : cases) {
        ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, c.nMech), TWRC_SUCCESS);
        TW_USERINTERFACE ui;
        // Fills in ui, which the same round needs again for disabling.
        ASSERT_TRUE(EnableWithoutDialog(&ui));
        for (TW_UINT16 dat : c.nRefusedDat) {
            alignas(8) uint8_t buffer[64] = {};
            TW_IMAGEMEMXFER x{};
            // 64 KB is far more than one row at 75 dpi, so the size of the buffer cannot be why
            // the memory transfer is refused.
            std::vector<uint8_t> strip(1 << 16);
            x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(strip.size()), strip.data()};
            void* p = dat == DAT_IMAGEMEMXFER ? static_cast<void*>(&x) : buffer;
            EXPECT_EQ(client.Call(DG_IMAGE, dat, MSG_GET, p), TWRC_FAILURE) << "mech " << c.nMech << " DAT " << dat;
            // The refusal has to name the wrong sequence, not a bad value or a lack of memory.
            EXPECT_EQ(client.Condition(), TWCC_SEQERROR) << "mech " << c.nMech << " DAT " << dat;
        }
        // The image was never fetched. Dropping it leads back to state 5, from which the source
        // may be disabled.
        TW_PENDINGXFERS pending{};
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    }
}

TEST_F(Conformance, MemoryBufferSizesAreWholeRowsInOrder) {
    // Black and white and narrow frames make short rows.
    const double widths[] = {1 / 300.0, 0.1, 1, 8.5};
    // Every pixel type meets every width, since both decide how many bytes a row has.
    for (TW_UINT16 pixel : {TWPT_BW, TWPT_GRAY, TWPT_RGB}) {
        for (double w : widths) {
            ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, pixel), TWRC_SUCCESS);
            ASSERT_EQ(client.SetFrameCap(0, 0, w, 1), TWRC_SUCCESS);
            TW_SETUPMEMXFER s{};
            ASSERT_EQ(client.Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &s), TWRC_SUCCESS);
            EXPECT_GT(s.MinBufSize, 0u);
            // The three sizes must be in order, and the larger two must be multiples of the
            // smallest. If the smallest holds whole rows, a buffer of either other size then does
            // so too, and no row is split between two strips.
            EXPECT_LE(s.MinBufSize, s.Preferred) << "pixel " << pixel << " width " << w;
            EXPECT_LE(s.Preferred, s.MaxBufSize) << "pixel " << pixel << " width " << w;
            EXPECT_EQ(s.Preferred % s.MinBufSize, 0u);
            EXPECT_EQ(s.MaxBufSize % s.MinBufSize, 0u);
        }
    }
}

// Acquires the same pages twice, once natively and once through memory, and compares them page by
// page.
TEST_F(Conformance, EveryFeederPageCarriesThePixelsOfItsNativeTwin) {
    ASSERT_EQ(client.SetCap(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(CAP_DUPLEXENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    for (TW_UINT16 pixel : {TWPT_BW, TWPT_RGB}) {
        ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, pixel), TWRC_SUCCESS);
        // Index 0 holds the native pages and index 1 those from the memory transfer.
        std::vector<twapp::Image> pages[2];
        for (int memory = 0; memory < 2; ++memory) {
            ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, memory ? TWSX_MEMORY : TWSX_NATIVE), TWRC_SUCCESS);
            twapp::AcquireOptions o;
            o.bMemory = memory == 1;
            // The limit leaves room for a run through the feeder that delivers six pages.
            o.dwTimeoutMs = 30000;
            std::string error;
            ASSERT_TRUE(client.Acquire(o, &pages[memory], &error)) << error;
        }
        // Both counts must hold before the loop below may index up to page 6.
        ASSERT_EQ(pages[0].size(), 6u);
        ASSERT_EQ(pages[1].size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            // Makes sure there is something after the header; otherwise two images without pixels
            // would count as equal.
            EXPECT_GT(pages[1][i].dib.size(), sizeof(BITMAPINFOHEADER));
            // The complete blocks are compared, so header and colour table have to agree as well
            // as the pixels.
            EXPECT_TRUE(pages[1][i].dib == pages[0][i].dib) << "pixel " << pixel << ", page " << i + 1;
        }
    }
}

TEST_F(Conformance, AnEndedSessionsCloseRequestNeverReachesTheNext) {
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    TW_USERINTERFACE ui;
    ASSERT_TRUE(EnableWithoutDialog(&ui));
    ASSERT_EQ(client.Messages(), std::vector<TW_UINT16>{MSG_XFERREADY});
    TW_HANDLE dib = nullptr;
    ASSERT_EQ(client.Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
    // A natively transferred image belongs to the application once the call has returned
    // TWRC_XFERDONE.
    GlobalFree(dib);
    TW_PENDINGXFERS pending{};
    ASSERT_EQ(client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    // No image is left, which is the point at which a source shown without its dialog asks to be
    // closed. The test disables it before such a request could be picked up by the message loop.
    ASSERT_EQ(pending.Count, 0);
    // Disabled at once, before the loop ran, then enabled with the dialog.
    ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    // Taken before the second session starts, so anything that arrives from here on raises the
    // count.
    const size_t seen = client.Messages().size();
    TW_USERINTERFACE shown{1, 0, client.Window()};
    ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &shown), TWRC_SUCCESS);
    const DWORD start = GetTickCount();
    // Pumps for half a second to give a late message time to arrive. The unsigned subtraction
    // stays right even when the tick count wraps round to 0.
    while (GetTickCount() - start < 500) {
        client.Pump();
        Sleep(10);
    }
    EXPECT_EQ(client.Messages().size(), seen) << "nothing of the ended session arrives";
    // A leftover close request would also show itself by the dialog having gone.
    EXPECT_NE(twapp::FindSourceDialog(), nullptr) << "the dialog stays for the user";
    ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &shown), TWRC_SUCCESS);
}

}  // namespace

namespace {

// The rows of a file transfer's file, top-down as the DIB's rows read
// bottom-up, 32-bit padded like them; empty when the file is not what it
// should be.
std::vector<uint8_t> FileRows(const std::string& path, TW_UINT16 nFormat, int w, int h, int depth) {
    // Returns rows in one common form for both formats, so that the caller needs only one
    // comparison. Size and depth are what the native image had; a file that disagrees with them
    // gives an empty result.
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return {};
    std::vector<uint8_t> b;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) b.insert(b.end(), chunk, chunk + n);
    fclose(f);
    // Rows are padded to 32 bits: 10 pixels at 24 bits are 240 bits, and (240 + 31) / 32 * 4 gives
    // 32 bytes. At 1 bit the same 10 pixels take 4 bytes.
    const uint32_t stride = ((static_cast<uint32_t>(w) * depth + 31) / 32) * 4;
    // Filled with zeros, so the padding is defined for TIFF rows too, which are copied without
    // any.
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * h, 0);
    // Both formats are read as little-endian, whatever the alignment of the field.
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (nFormat == TWFF_BMP) {
        // 54 bytes are the file header of 14 and the info header of 40.
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return {};
        const uint32_t off = u32(10);
        // Width, height and bit count from the info header. The height must equal h with its sign,
        // so a file with its rows top-down, which has a negative height, is turned down.
        if (static_cast<int>(u32(18)) != w || static_cast<int>(u32(22)) != h || u16(28) != static_cast<uint32_t>(depth)) return {};
        if (b.size() < off + static_cast<size_t>(stride) * h) return {};
        // The file's last row is the top of the image, so row y comes from h - 1 - y: with 3 rows,
        // row 0 is read from place 2.
        for (int y = 0; y < h; ++y) memcpy(&rows[static_cast<size_t>(stride) * y], &b[off + static_cast<size_t>(stride) * (h - 1 - y)], stride);
        return rows;
    }
    // Baseline TIFF as written: one strip; RGB rows become blue first.
    if (b.size() < 8 || b[0] != 'I' || b[1] != 'I' || u16(2) != 42) return {};
    // The directory starts with a 2-byte entry count, and entries of 12 bytes follow: tag at 0,
    // type at 2 and value at 8.
    const uint32_t ifd = u32(4);
    uint32_t width = 0, height = 0, strip = 0, count = 0;
    for (uint32_t i = 0; i < u16(ifd); ++i) {
        const size_t e = ifd + 2 + 12 * i;
        // Type 3 is a 16-bit value, which fills only the first half of the 4-byte field, so the
        // rest must not be read with it.
        const uint32_t v = u16(e + 2) == 3 ? u16(e + 8) : u32(e + 8);
        switch (u16(e)) {
        case 256: width = v; break;
        case 257: height = v; break;
        case 273: strip = v; break;
        case 279: count = v; break;
        }
    }
    // TIFF rows are padded to a whole byte only: 10 pixels at 1 bit take 2 bytes here but 4 in the
    // DIB.
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * depth + 7) / 8;
    // The strip's length must be exactly that of all rows, which holds only if the image is
    // uncompressed and lies in this one strip.
    if (static_cast<int>(width) != w || static_cast<int>(height) != h || count != rowBytes * h || b.size() < strip + count) return {};
    for (int y = 0; y < h; ++y) {
        uint8_t* out = &rows[static_cast<size_t>(stride) * y];
        memcpy(out, &b[strip + rowBytes * y], rowBytes);
        // TIFF stores red first and a DIB blue first, so the outer two bytes of each pixel change
        // places. Grey and black and white have no such order.
        if (depth == 24)
            for (int x = 0; x < w; ++x) std::swap(out[3 * x], out[3 * x + 2]);
    }
    return rows;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(Conformance, FileTransfersWriteBmpAndTiffWithTheNativePixelsOrNothing) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    ASSERT_EQ(client.SetCap(ICAP_XRESOLUTION, TWTY_FIX32, 75), TWRC_SUCCESS);
    // A small part of the page is enough, as each of the six cases scans twice.
    ASSERT_EQ(client.SetFrameCap(0.5, 1, 3, 2.5), TWRC_SUCCESS);
    // One file transfer. bWritten tells whether the file must come out or the write must fail
    // without leaving a trace.
    struct FileCase {
        TW_UINT16 nPixel;
        TW_UINT16 nFormat;
        const char* pszName;  // in the temporary folder; a folder that is not there fails
        bool bWritten;
    };
    const FileCase cases[] = {
        {TWPT_RGB, TWFF_BMP, "norvela-file.bmp", true},   {TWPT_BW, TWFF_BMP, "norvela-file.bmp", true},
        {TWPT_GRAY, TWFF_TIFF, "norvela-file.tif", true}, {TWPT_RGB, TWFF_TIFF, "norvela-file.tif", true},
        {TWPT_BW, TWFF_TIFF, "norvela-file.tif", true},   {TWPT_GRAY, TWFF_BMP, "no-such-folder\\page.bmp", false},
    };
    for (const FileCase& c : cases) {
        ASSERT_EQ(client.SetCap(ICAP_PIXELTYPE, TWTY_UINT16, c.nPixel), TWRC_SUCCESS);
        // The reference: the same scan through the native mechanism, made before switching to the
        // file mechanism.
        std::vector<twapp::Image> native;
        ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE), TWRC_SUCCESS);
        twapp::AcquireOptions o;
        std::string error;
        ASSERT_TRUE(client.Acquire(o, &native, &error)) << error;
        ASSERT_EQ(native.size(), 1u);

        const std::string path = std::string(dir) + c.pszName;
        // Removes what an earlier case or run may have left under this name, so that whatever is
        // found afterwards comes from this transfer.
        DeleteFileA(path.c_str());
        ASSERT_EQ(client.SetCap(ICAP_XFERMECH, TWTY_UINT16, TWSX_FILE), TWRC_SUCCESS);
        TW_SETUPFILEXFER setup{};
        // snprintf cuts a path that is too long for the structure's fixed array and always ends it
        // with a null.
        snprintf(setup.FileName, sizeof setup.FileName, "%s", path.c_str());
        setup.Format = c.nFormat;
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup), TWRC_SUCCESS);
        TW_SETUPFILEXFER back{};
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_GET, &back), TWRC_SUCCESS);
        EXPECT_STREQ(back.FileName, setup.FileName);
        EXPECT_EQ(back.Format, c.nFormat);
        // The format was given through the file setup and is read back here through the
        // capability, so both must share one setting.
        EXPECT_DOUBLE_EQ(Current(ICAP_IMAGEFILEFORMAT), c.nFormat) << "one format for both";

        TW_USERINTERFACE ui;
        ASSERT_TRUE(EnableWithoutDialog(&ui));
        // The file transfer takes no data of its own; this only gives the call a valid address.
        TW_UINT32 none = 0;
        const TW_UINT16 rc = client.Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, &none);
        if (c.bWritten) {
            ASSERT_EQ(rc, TWRC_XFERDONE) << c.pszName;
            BITMAPINFOHEADER bi;
            memcpy(&bi, native[0].dib.data(), sizeof bi);
            // The pixels follow the header and the colour table, which has 4 bytes for each of
            // 2^bits colours: 8 bytes at 1 bit, 1024 at 8 bits, none at 24. They start at byte 48,
            // 1064 or 40 accordingly.
            const size_t bitsAt = sizeof bi + (bi.biBitCount == 24 ? 0 : (4u << bi.biBitCount));
            const std::vector<uint8_t> rows = FileRows(path, c.nFormat, bi.biWidth, bi.biHeight, bi.biBitCount);
            // An empty result stands for a file that is missing or malformed, and indexing it
            // below would be out of bounds.
            ASSERT_FALSE(rows.empty()) << c.pszName << " pixel " << c.nPixel;
            const uint32_t stride = ((static_cast<uint32_t>(bi.biWidth) * bi.biBitCount + 31) / 32) * 4;
            for (int y = 0; y < bi.biHeight; ++y) {
                // The native image is bottom-up while FileRows delivers top-down, so the reference
                // is read from its end.
                const uint8_t* want = native[0].dib.data() + bitsAt + static_cast<size_t>(stride) * (bi.biHeight - 1 - y);
                // Only the bytes that hold pixels are compared. The padding behind them carries no
                // image and may differ between the formats.
                const uint32_t used = (static_cast<uint32_t>(bi.biWidth) * bi.biBitCount + 7) / 8;
                ASSERT_EQ(memcmp(&rows[static_cast<size_t>(stride) * y], want, used), 0)
                    << c.pszName << " pixel " << c.nPixel << " row " << y;
            }
        } else {
            EXPECT_EQ(rc, TWRC_FAILURE);
            EXPECT_EQ(client.Condition(), TWCC_FILEWRITEERROR);
            EXPECT_FALSE(Exists(path));
            // Neither the target nor a partly written file beside it may remain after a failed
            // write.
            EXPECT_FALSE(Exists(path + ".part"));
        }
        TW_PENDINGXFERS pending{};
        // Also needed after the failed write: the transfer has to be ended before the source can
        // be disabled. One page was scanned, so nothing may be pending.
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
        EXPECT_EQ(pending.Count, 0);
        ASSERT_EQ(client.Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
        DeleteFileA(path.c_str());
    }
}

}  // namespace
