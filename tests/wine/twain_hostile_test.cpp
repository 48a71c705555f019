// NorVela.ds against a caller that does what TWAIN allows at the worst
// moment, or what it forbids: frames narrower than a pixel, answers from
// inside the source's own message that disable or close it, calls and an
// unload from a second thread, memory handles shorter than they claim, and
// enumeration indices that wrap. None may crash the process or leave a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dialog_driver.h"
#include "twain_direct.h"

namespace {

using twdirect::DirectSource;
using twdirect::g_manager;

// Drives scanning sessions through TWAIN's states: open, set capabilities, enable, wait in the
// message loop for MSG_XFERREADY, transfer, end the transfer, disable, close. Each test disturbs
// that path at one point, then checks return codes, condition codes or leftover windows, and that
// a session can still be closed or opened again. The source's messages reach the tests through the
// shared g_manager, which records them and can call a handler, so a test that enables more than
// once must reset it in between.
class Hostile : public DirectSource {};

struct FrameCase {
    const char* pszWhat;
    bool bLayout;  // DAT_IMAGELAYOUT, else ICAP_FRAMES
    double l, t, r, b;
    int nWidth, nHeight;  // pixels scanned at 75 dpi
};

TEST_F(Hostile, FramesNarrowerThanAPixelScanOnePixel) {
    // 1/65536 is the smallest step a TW_FIX32 can hold. At 75 dpi it covers about 0.001 pixel, so
    // plain rounding would give an empty image, and the rows expect 1 instead. 2/75 is 1747.63
    // such steps and has no exact value, so the last row also checks that the way back to pixels
    // gives 2.
    const FrameCase cases[] = {
        {"layout one 65536th wide", true, 0, 0, 1 / 65536.0, 1, 1, 75},
        {"layout one 65536th high", true, 0, 0, 1, 1 / 65536.0, 75, 1},
        {"frame a 65536th both ways", false, 1, 1, 1 + 1 / 65536.0, 1 + 1 / 65536.0, 1, 1},
        {"frame two pixels wide", false, 0, 0, 2 / 75.0, 1 / 75.0, 2, 1},
    };
    Open();
    // Only the horizontal resolution is set, yet the expected heights count on 75 dpi down the
    // page too: the first case is one inch high and must give 75 rows.
    ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, twdirect::Fix32Raw(75)), TWRC_SUCCESS);
    for (const FrameCase& c : cases) {
        // One pixel is a single bit in black and white and three bytes in colour, so both ends of
        // the row size calculation meet the narrow frame.
        for (TW_UINT16 pixel : {TWPT_BW, TWPT_RGB}) {
            ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, pixel), TWRC_SUCCESS);
            const TW_FRAME f{ToFix32(c.l), ToFix32(c.t), ToFix32(c.r), ToFix32(c.b)};
            if (c.bLayout) {
                TW_IMAGELAYOUT layout{f, 0, 0, 0};
                ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout), TWRC_SUCCESS) << c.pszWhat;
            } else {
                // A TW_FRAME takes 16 bytes and does not fit the 32-bit item of a TW_ONEVALUE, so
                // the container is laid out by hand: the item type in two bytes, the frame from
                // offset 2, 18 bytes in all.
                std::vector<uint8_t> b(2 + sizeof f);
                const TW_UINT16 type = TWTY_FRAME;
                memcpy(b.data(), &type, 2);
                memcpy(b.data() + 2, &f, sizeof f);
                ASSERT_EQ(SetBytes(ICAP_FRAMES, TWON_ONEVALUE, b), TWRC_SUCCESS) << c.pszWhat;
            }
            TW_SETUPMEMXFER setup{};
            ASSERT_EQ(Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS) << c.pszWhat;
            EXPECT_GT(setup.MinBufSize, 0u);
            // The three sizes must keep their order even when a whole row is one pixel, where a
            // preferred size worked out from the image could drop below the minimum.
            EXPECT_LE(setup.MinBufSize, setup.Preferred) << c.pszWhat;
            EXPECT_LE(setup.Preferred, setup.MaxBufSize) << c.pszWhat;
            ASSERT_EQ(SetOne(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE), TWRC_SUCCESS);
            TW_USERINTERFACE ui{0, 0, nullptr};
            ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
            ASSERT_TRUE(PumpUntil([&] { return Heard(MSG_XFERREADY); }));
            // Heard looks through the recorded messages. Left in place, this MSG_XFERREADY would
            // end the wait of the next pass at once, before its image is ready.
            g_manager.messages.clear();
            TW_IMAGEINFO info{};
            ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
            EXPECT_EQ(info.ImageWidth, c.nWidth) << c.pszWhat;
            EXPECT_EQ(info.ImageLength, c.nHeight) << c.pszWhat;
            TW_HANDLE dib = nullptr;
            ASSERT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE) << c.pszWhat;
            BITMAPINFOHEADER bi;
            // The DIB belongs to the application after the transfer. The header is copied out
            // while the block is locked, because the checks below run after it has been freed.
            memcpy(&bi, GlobalLock(dib), sizeof bi);
            GlobalUnlock(dib);
            GlobalFree(dib);
            EXPECT_EQ(bi.biWidth, c.nWidth);
            EXPECT_EQ(bi.biHeight, c.nHeight);
            TW_PENDINGXFERS pending{};
            // Ending the only image takes the session from state 7 back to 5, where it may be
            // disabled. Disabling returns it to state 4, in which the next pass can set
            // capabilities again.
            ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
            ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
        }
    }
    EXPECT_EQ(Close(), TWRC_SUCCESS);
}

// What the handler does inside the message. Each value goes further down: leave the enabled state,
// do so after a whole transfer, or also close the source while its own code is still running
// below.
enum class Answer { DisableInUiOnly, TransferAndDisable, TransferDisableAndClose };

struct ReentryCase {
    const char* pszWhat;
    bool bShowUI;
    bool bUiOnly;
    Answer answer;
};

// The application answers the source's message from inside the call that
// brought it, as a callback does: the dialog's own job is still on the stack.
TEST_F(Hostile, AnswersFromInsideTheSourcesMessageLeaveNoDialogAndNoLeak) {
    const ReentryCase cases[] = {
        {"dialog only: OK, then disabled on CLOSEDSOK", true, true, Answer::DisableInUiOnly},
        {"dialog: transfer, end and disable on XFERREADY", true, false, Answer::TransferAndDisable},
        {"dialog: transfer, disable and close on XFERREADY", true, false, Answer::TransferDisableAndClose},
        {"no dialog: transfer, disable and close on XFERREADY", false, false, Answer::TransferDisableAndClose},
    };
    // The first round loads what stays loaded (fonts, classes); the
    // second is counted.
    std::vector<DWORD> before;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) before = twdirect::UserAndGdiObjects();
        for (const ReentryCase& c : cases) {
            // The address comparison picks out the first row of the table, so the warm-up round
            // runs that case alone and the second round runs all four.
            if (round == 0 && &c != cases) break;
            // A fresh manager drops the messages recorded in the case before, so each case starts
            // without any history.
            g_manager = twdirect::Manager();
            Open();
            ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, twdirect::Fix32Raw(75)), TWRC_SUCCESS);
            bool answered = false, closed = false;
            TW_USERINTERFACE ui{static_cast<TW_BOOL>(c.bShowUI), 0, nullptr};
            g_manager.onMessage = [&](TW_UINT16 msg) {
                // The flag is set before any call is made, so a message that arrives during those
                // calls finds it set and is ignored. The session is answered once.
                if (answered) return;
                if (c.answer == Answer::DisableInUiOnly && msg == MSG_CLOSEDSOK) {
                    answered = true;
                    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
                } else if (msg == MSG_XFERREADY) {
                    answered = true;
                    TW_HANDLE dib = nullptr;
                    EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
                    if (dib) GlobalFree(dib);
                    TW_PENDINGXFERS pending{};
                    EXPECT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending), TWRC_FAILURE)
                        << "in state 7 only MSG_ENDXFER ends the image";
                    EXPECT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
                    EXPECT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
                    // Remembers whether the close inside the handler succeeded, so that the code
                    // after the loop knows if the session is still there to be closed.
                    if (c.answer == Answer::TransferDisableAndClose) closed = Close() == TWRC_SUCCESS;
                }
            };
            const TW_UINT16 enable = c.bUiOnly ? MSG_ENABLEDSUIONLY : MSG_ENABLEDS;
            ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, enable, &ui), TWRC_SUCCESS) << c.pszWhat;
            if (c.bShowUI) {
                HWND dlg = twapp::FindSourceDialog();
                ASSERT_NE(dlg, nullptr) << c.pszWhat;
                // Posted rather than sent: the click waits in the queue until PumpUntil runs, so
                // the dialog handles it from the message loop, as it would a real one.
                PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
            }
            ASSERT_TRUE(PumpUntil([&] { return answered; })) << c.pszWhat;
            // Whatever the dialog and its job still had queued runs now.
            PumpUntil([] { return false; }, 200);
            // The handler holds references to ui, answered and closed, which end with this pass of
            // the loop. It must be gone before they are.
            g_manager.onMessage = nullptr;
            EXPECT_EQ(twapp::FindSourceDialog(), nullptr) << c.pszWhat;
            if (!closed) {
                EXPECT_EQ(Close(), TWRC_SUCCESS) << c.pszWhat;
            }
            // By now the source is closed on either path, from the handler or just above, so one
            // more close has to be refused as out of sequence.
            EXPECT_EQ(Close(), TWRC_FAILURE) << "closed once";
            EXPECT_EQ(Condition(), TWCC_SEQERROR);
        }
    }
    EXPECT_EQ(twdirect::UserAndGdiObjects(), before) << "windows, GDI objects";
}

TEST_F(Hostile, CallsFromASecondThreadAreRefusedAndTheSessionGoesOn) {
    Open();
    ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    TW_UINT16 rcGet = 0, rcSet = 0, rcClose = 0, cc = 0;
    // The condition is read on the second thread and before its Close, so cc belongs to the
    // refused set. The join makes the results visible here without any locking.
    std::thread([&] {
        TW_CAPABILITY cap{ICAP_PIXELTYPE, TWON_DONTCARE16, nullptr};
        rcGet = Call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &cap);
        rcSet = SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_BW);
        cc = Condition();
        rcClose = Close();
    }).join();
    EXPECT_EQ(rcGet, TWRC_FAILURE);
    EXPECT_EQ(rcSet, TWRC_FAILURE);
    EXPECT_EQ(rcClose, TWRC_FAILURE);
    EXPECT_EQ(cc, TWCC_OPERATIONERROR);
    EXPECT_EQ(Condition(), TWCC_SUCCESS) << "the session's own condition is untouched";
    // Still grey: the black and white value sent by the other thread was not only refused but left
    // no trace.
    EXPECT_EQ(Current(ICAP_PIXELTYPE), TWPT_GRAY);
    ASSERT_EQ(Close(), TWRC_SUCCESS);

    // Without a session, two threads at once: calls are taken one at a
    // time, and the one that opens the source owns it.
    std::atomic<int> opened{0}, refused{0}, ready{0};
    auto worker = [&] {
        TW_IDENTITY self{};
        for (int i = 0; i < 200; ++i) {
            TW_IDENTITY id{};
            EXPECT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_GET, &id), TWRC_SUCCESS);
        }
        // Both race for the session only once both are done listing.
        ++ready;
        // The wait ends after 500 rounds even if the other thread never arrives, so a stuck
        // partner cannot hang this one.
        for (int i = 0; i < 500 && ready.load() < 2; ++i) Sleep(1);
        if (Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &self) == TWRC_SUCCESS) {
            ++opened;
            // Holding the session for 50 ms gives the other thread time to run into it. A thread
            // that comes later still may open it in turn, which is why one or two opens both pass
            // below, as long as the two outcomes add up to 2.
            Sleep(50);
            EXPECT_EQ(Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &self), TWRC_SUCCESS);
        } else {
            ++refused;
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_GE(opened.load(), 1);
    EXPECT_EQ(opened.load() + refused.load(), 2);
}

TEST_F(Hostile, UnloadFromASecondThreadClosesTheDialog) {
    Open();
    TW_USERINTERFACE ui{1, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    ASSERT_NE(twapp::FindSourceDialog(), nullptr);
    // The handle is taken out of the fixture first, so m_hDs does not name a module that another
    // thread is unloading.
    HMODULE h = m_hDs;
    m_hDs = nullptr;
    std::atomic<bool> done{false};
    std::thread unloader([&] {
        FreeLibrary(h);
        done = true;
    });
    // This thread keeps its loop running, as an application's does.
    const bool finished = PumpUntil([&] { return done.load(); }, 10000);
    // Joined before the assertion, because ASSERT_TRUE returns from the test on failure and
    // destroying a thread that is still joinable ends the process.
    unloader.join();
    ASSERT_TRUE(finished);
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(twapp::FindSourceDialog(), nullptr);
    // A message-only window is not found among the top-level ones, so the search has to start from
    // HWND_MESSAGE.
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, "NorVelaSource", nullptr), nullptr);
    // Loaded again, the source starts from nothing.
    Load();
    Open();
    EXPECT_EQ(Close(), TWRC_SUCCESS);
}

TEST_F(Hostile, UnloadFromASecondThreadWhileTheFirstIsBusyLeavesADialogTheUserCanClose) {
    Open();
    TW_USERINTERFACE ui{1, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    HWND dlg = twapp::FindSourceDialog();
    ASSERT_NE(dlg, nullptr);
    HMODULE h = m_hDs;
    m_hDs = nullptr;
    // This thread does not run its loop until the unload is over: the
    // source cannot end the session on it in time.
    std::thread([h] { FreeLibrary(h); }).join();
    // The dialog has outlived FreeLibrary. Messages that queued up meanwhile are dispatched to it
    // next, so its window procedure must still be there to take them.
    ASSERT_TRUE(IsWindow(dlg));
    PumpUntil([] { return false; }, 100);
    PostMessageA(dlg, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([dlg] { return !IsWindow(dlg); }, 3000)) << "the user closes what is left";
    Load();
    Open();
    EXPECT_EQ(Close(), TWRC_SUCCESS);
}

TEST_F(Hostile, AMemoryHandleHoldsNoMoreThanItWasAllocatedWith) {
    Open();
    // A grey frame of 40 x 8 pixels at 75 dpi: 40 bytes a row.
    std::vector<uint8_t> b(2 + sizeof(TW_FRAME));
    const TW_UINT16 type = TWTY_FRAME;
    const TW_FRAME f{ToFix32(0), ToFix32(0), ToFix32(40 / 75.0), ToFix32(8 / 75.0)};
    memcpy(b.data(), &type, 2);
    memcpy(b.data() + 2, &f, sizeof f);
    ASSERT_EQ(SetBytes(ICAP_FRAMES, TWON_ONEVALUE, b), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_GRAY), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_XRESOLUTION, TWTY_FIX32, twdirect::Fix32Raw(75)), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY), TWRC_SUCCESS);
    TW_USERINTERFACE ui{0, 0, nullptr};
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    ASSERT_TRUE(PumpUntil([&] { return Heard(MSG_XFERREADY); }));
    // nAllocated is the real size of the block and nClaimed goes into Length. The smaller one,
    // divided by 40 bytes a row and rounded down, gives nRows: 119 bytes hold 2 rows, since a
    // third would need 120.
    struct HandleCase {
        SIZE_T nAllocated;
        TW_UINT32 nClaimed;
        TW_UINT16 nRc;
        TW_UINT32 nRows;
    };
    // The successful cases take 1 + 2 + 2 = 5 of the 8 rows. The image is not finished by any of
    // them, so the expected code is TWRC_SUCCESS and not TWRC_XFERDONE.
    const HandleCase cases[] = {
        {39, 400, TWRC_FAILURE, 0},  // not one row, whatever Length says
        {40, 400, TWRC_SUCCESS, 1},  // one row exactly
        {119, 4000, TWRC_SUCCESS, 2},
        {400, 80, TWRC_SUCCESS, 2},  // Length is the smaller
    };
    TW_UINT32 next = 0;
    for (const HandleCase& c : cases) {
        HGLOBAL mem = GlobalAlloc(GHND, c.nAllocated);
        TW_IMAGEMEMXFER x{};
        x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_HANDLE, c.nClaimed, mem};
        EXPECT_EQ(Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), c.nRc) << c.nAllocated;
        if (c.nRc == TWRC_FAILURE) {
            EXPECT_EQ(Condition(), TWCC_BADVALUE);
        } else {
            EXPECT_EQ(x.Rows, c.nRows) << c.nAllocated;
            // The strips follow each other without a gap: 0, 1 and 3 are the offsets expected. The
            // refused first call must not use up a row, or the second would start at 1.
            EXPECT_EQ(x.YOffset, next);
            EXPECT_LE(x.BytesWritten, c.nAllocated);
            next += x.Rows;
        }
        GlobalFree(mem);
    }
    TW_PENDINGXFERS pending{};
    // Three rows are still unread here. Ending the transfer gives them up and lets the session be
    // disabled.
    ASSERT_EQ(Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    ASSERT_EQ(Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(Close(), TWRC_SUCCESS);
}

TEST_F(Hostile, EnumerationIndicesThatWrapAreRefused) {
    Open();
    const double before = Current(ICAP_XRESOLUTION);
    // 32-bit arithmetic: 0x40000000 items of four bytes wrap to item 0.
    const std::vector<uint32_t> items{twdirect::Fix32Raw(300), twdirect::Fix32Raw(600)};
    // The index is one below the claimed count, so comparing those two finds nothing wrong. Only a
    // check against the real size of the container, made without wrapping, can refuse it.
    EXPECT_EQ(SetBytes(ICAP_XRESOLUTION, TWON_ENUMERATION, twdirect::Enumeration(TWTY_FIX32, 0x40000001u, 0x40000000u, items)),
              TWRC_FAILURE);
    EXPECT_EQ(Condition(), TWCC_BADVALUE);
    // Here the current index is fine and its item is present. The count alone is false, and it
    // must be refused for that.
    EXPECT_EQ(SetBytes(ICAP_XRESOLUTION, TWON_ENUMERATION, twdirect::Enumeration(TWTY_FIX32, 0xffffffffu, 1, items)),
              TWRC_FAILURE);
    EXPECT_EQ(Current(ICAP_XRESOLUTION), before);
    // The same items with an honest count are accepted and index 1 selects 600, so the refusals
    // above were due to the numbers and not to the form of the container.
    EXPECT_EQ(SetBytes(ICAP_XRESOLUTION, TWON_ENUMERATION, twdirect::Enumeration(TWTY_FIX32, 2, 1, items)), TWRC_SUCCESS);
    EXPECT_EQ(Current(ICAP_XRESOLUTION), 600);
    EXPECT_EQ(Close(), TWRC_SUCCESS);
}

}  // namespace
