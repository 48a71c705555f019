// NorVela.ds under a source manager of TWAIN 2, played by the test: the
// source takes the entry points of DAT_ENTRYPOINT, allocates the containers
// it hands out with the manager's allocator and sends its messages through
// the manager's DSM_Entry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "dialog_driver.h"
#include "identity.h"
#include "protocol.h"
#include "twain_direct.h"

namespace {

// The callbacks below are plain functions with no context argument, so they reach the recorder
// through this one global. SetUp replaces it, so counts and messages belong to a single test. The
// messages keep their order of arrival and the tests compare the whole vector, so an extra,
// repeated or misplaced message fails as surely as an absent one.
struct FakeManager {
    std::vector<TW_UINT16> messages;
    int nAllocs = 0, nFrees = 0;
} g_dsm;

// Runs inside the source's call, and records a message only when it arrives as DG_CONTROL /
// DAT_NULL with both identities given; anything else gets TWRC_FAILURE and leaves no trace in the
// list. The checks are EXPECT because the ASSERT macros return without a value and so don't
// compile in a function that returns one.
TW_UINT16 TW_CALLINGSTYLE FakeEntry(TW_IDENTITY* pOrigin, TW_IDENTITY* pDest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                    TW_MEMREF) {
    if (dg != DG_CONTROL || dat != DAT_NULL || !pOrigin || !pDest) return TWRC_FAILURE;
    EXPECT_STREQ(pOrigin->ProductName, norvela::kProductName) << "the source names itself as the origin";
    // Must match the ProductName that SetUp writes into m_app.
    EXPECT_STREQ(pDest->ProductName, "Entry Point Test");
    g_dsm.messages.push_back(msg);
    return TWRC_SUCCESS;
}
// GHND gives movable, zeroed memory, so the result is a handle that has to be locked before its
// bytes can be reached.
TW_HANDLE TW_CALLINGSTYLE FakeAlloc(TW_UINT32 n) {
    ++g_dsm.nAllocs;
    return GlobalAlloc(GHND, n);
}
void TW_CALLINGSTYLE FakeFree(TW_HANDLE h) {
    ++g_dsm.nFrees;
    GlobalFree(h);
}
TW_MEMREF TW_CALLINGSTYLE FakeLock(TW_HANDLE h) { return GlobalLock(h); }
void TW_CALLINGSTYLE FakeUnlock(TW_HANDLE h) { GlobalUnlock(h); }

class EntryPoint : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body but not TearDown, which is why TearDown checks
    // m_hDs before freeing it.
    void SetUp() override {
        twdirect::ForgetRemembered();
        g_dsm = FakeManager();
        m_hDs = LoadLibraryA("NorVela.ds");
        ASSERT_NE(m_hDs, nullptr);
        m_pfn = reinterpret_cast<DSENTRYPROC>(reinterpret_cast<void*>(GetProcAddress(m_hDs, "DS_Entry")));
        ASSERT_NE(m_pfn, nullptr);
        strcpy(m_app.ProductName, "Entry Point Test");
        m_app.SupportedGroups = DG_CONTROL | DG_IMAGE | DF_APP2 | DF_DSM2;
    }
    void TearDown() override {
        if (m_hDs) FreeLibrary(m_hDs);
    }
    TW_UINT16 Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF p) { return m_pfn(&m_app, dg, dat, msg, p); }
    // Ask straight after the call that failed, since the code describes the latest failure and a
    // call in between may replace it.
    TW_UINT16 Condition() {
        TW_STATUS s{};
        Call(DG_CONTROL, DAT_STATUS, MSG_GET, &s);
        return s.ConditionCode;
    }
    // Empties the queue once and returns without waiting, so it only serves where the awaited
    // message is already posted. Unlike the loops in the tests below, it doesn't offer messages to
    // the source through MSG_PROCESSEVENT.
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    HMODULE m_hDs = nullptr;
    DSENTRYPROC m_pfn = nullptr;
    TW_IDENTITY m_app{};
};

TEST_F(EntryPoint, ContainersAndMessagesGoThroughTheManager) {
    TW_ENTRYPOINT ep{sizeof(TW_ENTRYPOINT), reinterpret_cast<void*>(&FakeEntry), reinterpret_cast<void*>(&FakeAlloc),
                     reinterpret_cast<void*>(&FakeFree), reinterpret_cast<void*>(&FakeLock),
                     reinterpret_cast<void*>(&FakeUnlock)};
    ASSERT_EQ(Call(DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, &ep), TWRC_SUCCESS);
    TW_IDENTITY self{};
    // Any value other than 0 would do: it lets the check after MSG_OPENDS tell a kept Id from a
    // cleared one.
    self.Id = 7;
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
    EXPECT_EQ(self.Id, 7u) << "the manager's Id stays";

    // With no container type asked for and no handle given, the source chooses the type and
    // allocates the container, which the caller then has to free.
    TW_CAPABILITY cap{ICAP_PIXELTYPE, TWON_DONTCARE16, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap), TWRC_SUCCESS);
    EXPECT_EQ(g_dsm.nAllocs, 1);
    EXPECT_EQ(cap.ConType, TWON_ENUMERATION);
    FakeFree(cap.hContainer);

    // ShowUI is 0, so no dialog has to be answered and a plain Pump is enough to bring
    // MSG_XFERREADY.
    TW_USERINTERFACE ui{0, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    // The same structure was accepted before MSG_OPENDS, so the refusal can only come from the
    // state of the session.
    EXPECT_EQ(Call(DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, &ep), TWRC_FAILURE) << "entry points come before the session";
    EXPECT_EQ(Condition(), TWCC_SEQERROR);
    Pump();
    ASSERT_EQ(g_dsm.messages, std::vector<TW_UINT16>{MSG_XFERREADY});
    TW_HANDLE dib = nullptr;
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
    // The image is the application's global memory, not the manager's.
    EXPECT_GT(GlobalSize(dib), sizeof(BITMAPINFOHEADER));
    GlobalFree(dib);
    // Still the one allocation of the capability container: the image didn't pass through
    // FakeAlloc.
    EXPECT_EQ(g_dsm.nAllocs, 1);
    TW_PENDINGXFERS pending{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    // The close request comes after the call has returned.
    EXPECT_EQ(g_dsm.messages, std::vector<TW_UINT16>{MSG_XFERREADY});
    Pump();
    EXPECT_EQ(g_dsm.messages, (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self), TWRC_SUCCESS);
}

TEST_F(EntryPoint, DialogClosedWhileImagesWaitAsksToCloseOnceTheyAreIn) {
    // Only DSM_Entry is supplied. The memory functions stay null, and this test never asks for a
    // container.
    TW_ENTRYPOINT ep{sizeof(TW_ENTRYPOINT), reinterpret_cast<void*>(&FakeEntry), nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, &ep), TWRC_SUCCESS);
    TW_IDENTITY self{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
    TW_USERINTERFACE ui{1, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    // Runs the loop until the manager has n messages or the rounds are up.
    auto pumpUntil = [&](size_t n, int nRounds = 1000) {
        // n counts all messages since SetUp, not new ones. Each round sleeps at least 10 ms, so
        // the default limit is about 10 seconds and 100 rounds about one.
        for (int i = 0; i < nRounds && g_dsm.messages.size() < n; ++i) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TW_EVENT ev{&msg, MSG_NULL};
                // A message the source reports as its own must not be dispatched again, or it
                // would be handled twice.
                if (Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev) != TWRC_DSEVENT) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
            Sleep(10);
        }
    };
    HWND dlg = twapp::FindSourceDialog();
    ASSERT_NE(dlg, nullptr);
    // Posted rather than sent, so the click is handled inside the loop, as a user's would be.
    PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    pumpUntil(1);
    ASSERT_EQ(g_dsm.messages, std::vector<TW_UINT16>{MSG_XFERREADY});
    PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Expected to run through all its rounds: the wait gives a premature close request time to
    // show up.
    pumpUntil(2, 100);
    EXPECT_EQ(g_dsm.messages, std::vector<TW_UINT16>{MSG_XFERREADY}) << "no close request while an image waits";
    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_FAILURE);
    EXPECT_EQ(Condition(), TWCC_SEQERROR);
    TW_PENDINGXFERS pending{};
    // Gives up the waiting image without transferring it, which releases the close request held
    // back until now.
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    pumpUntil(2, 100);
    EXPECT_EQ(g_dsm.messages, (std::vector<TW_UINT16>{MSG_XFERREADY, MSG_CLOSEDSREQ}));
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(twapp::FindSourceDialog(), nullptr);
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self), TWRC_SUCCESS);
}

TEST_F(EntryPoint, WithoutAManagerMessagesWaitForProcessEvent) {
    TW_IDENTITY self{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
    TW_USERINTERFACE ui{0, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    // No twain_32.dll in this process: the loop's next event carries it.
    std::vector<TW_UINT16> got;
    // Stops after the first round that yields a message, but the inner loop still drains the
    // queue, so a second message in that round would fail the comparison below.
    for (int i = 0; i < 20 && got.empty(); ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TW_EVENT ev{&msg, MSG_NULL};
            if (Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev) != TWRC_DSEVENT) DispatchMessageA(&msg);
            // Looked at whatever the return code was, because the source's message travels in
            // TWMessage, which was preset to MSG_NULL.
            if (ev.TWMessage != MSG_NULL) got.push_back(ev.TWMessage);
        }
        Sleep(10);
    }
    ASSERT_EQ(got, std::vector<TW_UINT16>{MSG_XFERREADY});
    TW_PENDINGXFERS pending{};
    // MSG_RESET drops all pending images at once, here before any transfer has begun.
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_SUCCESS);
    EXPECT_EQ(pending.Count, 0);
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self), TWRC_SUCCESS);
    EXPECT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self), TWRC_FAILURE) << "closed twice";
    EXPECT_EQ(Condition(), TWCC_SEQERROR);
}

TEST_F(EntryPoint, MemoryBuffersTakeWholeRowsFromPointersAndHandles) {
    TW_IDENTITY self{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
    // A small grey frame: 40 x 3 pixels at 75 dpi, 40 bytes a row.
    HGLOBAL h = GlobalAlloc(GHND, 2 + sizeof(TW_FRAME));
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    const TW_UINT16 type = TWTY_FRAME;
    // Sizes are in inches: 40 / 75 = 0.533 in, which at 75 dpi gives 40 pixels, and 3 / 75 = 0.04
    // in gives 3 rows.
    const TW_FRAME frame{ToFix32(0), ToFix32(0), ToFix32(40 / 75.0), ToFix32(3 / 75.0)};
    memcpy(p, &type, 2);
    // The frame follows the type at offset 2 without padding. It takes 16 bytes, more than the
    // 32-bit item of TW_ONEVALUE, hence the handle of 18 bytes.
    memcpy(p + 2, &frame, sizeof frame);
    GlobalUnlock(h);
    TW_CAPABILITY cap{ICAP_FRAMES, TWON_ONEVALUE, h};
    ASSERT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap), TWRC_SUCCESS);
    GlobalFree(h);
    HGLOBAL one = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    // Rewrites the same handle for each capability, so it may be freed only after the last call.
    auto setOne = [&](TW_UINT16 nCap, TW_UINT16 nType, uint32_t v) {
        auto* q = static_cast<uint8_t*>(GlobalLock(one));
        memcpy(q, &nType, 2);
        memcpy(q + 2, &v, 4);
        GlobalUnlock(one);
        TW_CAPABILITY c{nCap, TWON_ONEVALUE, one};
        return Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &c);
    };
    ASSERT_EQ(setOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    TW_FIX32 dpi = ToFix32(75);
    uint32_t raw;
    // The item carries the bits of the TW_FIX32, not a converted number: Whole sits in the low 16
    // bits and Frac in the high ones, so 75.0 becomes 75 but 75.5 would not.
    memcpy(&raw, &dpi, 4);
    ASSERT_EQ(setOne(ICAP_XRESOLUTION, TWTY_FIX32, raw), TWRC_SUCCESS);
    ASSERT_EQ(setOne(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY), TWRC_SUCCESS);
    GlobalFree(one);

    TW_SETUPMEMXFER setup{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
    // 40 grey pixels of 8 bits make 40 bytes, already a multiple of 4, so row padding adds
    // nothing.
    EXPECT_EQ(setup.MinBufSize, 40u);
    TW_USERINTERFACE ui{0, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    Pump();
    TW_IMAGEINFO info{};
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
    EXPECT_EQ(info.ImageWidth, 40);
    EXPECT_EQ(info.ImageLength, 3);

    // One byte short of a row is refused; the transfer has not begun.
    uint8_t buffer[80];
    TW_IMAGEMEMXFER x{};
    x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, 39, buffer};
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_FAILURE);
    EXPECT_EQ(Condition(), TWCC_BADVALUE);
    // Exactly one row, then two rows in a handle of 79 bytes: one row each.
    x.Memory.Length = 40;
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_SUCCESS);
    EXPECT_EQ(x.Rows, 1u);
    // Row 0 comes first, so the refused call consumed nothing.
    EXPECT_EQ(x.YOffset, 0u);
    EXPECT_EQ(x.BytesWritten, 40u);
    HGLOBAL mem = GlobalAlloc(GHND, 79);
    TW_IMAGEMEMXFER y{};
    y.Memory = TW_MEMORY{TWMF_APPOWNS | 0x0010, 79, mem};
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &y), TWRC_SUCCESS);
    // 79 / 40 leaves 39 bytes over, too few for a second row, and a partial row isn't written.
    EXPECT_EQ(y.Rows, 1u);
    EXPECT_EQ(y.YOffset, 1u);
    // The last row ends the image.
    x.Memory.Length = 80;
    // There is room for two rows but only row 2 is left, so one is delivered, with TWRC_XFERDONE
    // in place of TWRC_SUCCESS.
    ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_XFERDONE);
    EXPECT_EQ(x.Rows, 1u);
    EXPECT_EQ(x.YOffset, 2u);
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_FAILURE) << "nothing left of it";
    GlobalFree(mem);
    TW_PENDINGXFERS pending{};
    // TWRC_XFERDONE ends the data, not the transfer: MSG_ENDXFER is still needed before the source
    // can be disabled.
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self), TWRC_SUCCESS);
}

TEST_F(EntryPoint, UnknownTripletsAreBadProtocolAndNullDataIsRefused) {
    TW_IDENTITY self{};
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self), TWRC_SUCCESS);
    // Real data, so that the refusal is due to the triplet and not to a null pointer.
    TW_UINT32 dummy = 0;
    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_SET, &dummy), TWRC_FAILURE);
    EXPECT_EQ(Condition(), TWCC_BADPROTOCOL);
    EXPECT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(Condition(), TWCC_BADVALUE);
    // A container handle too small for what it claims.
    HGLOBAL h = GlobalAlloc(GHND, 2);
    *static_cast<TW_UINT16*>(GlobalLock(h)) = TWTY_UINT16;
    GlobalUnlock(h);
    // The handle was allocated with 2 bytes, which hold the item type and leave no room for the
    // value.
    TW_CAPABILITY cap{ICAP_PIXELTYPE, TWON_ONEVALUE, h};
    EXPECT_EQ(Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap), TWRC_FAILURE);
    EXPECT_EQ(Condition(), TWCC_BADVALUE);
    GlobalFree(h);
    // Succeeds only if the refused calls left the session open.
    ASSERT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self), TWRC_SUCCESS);
}

}  // namespace
