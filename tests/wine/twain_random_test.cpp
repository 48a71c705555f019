// A seeded random caller: valid and invalid triplets in any order, with
// containers, frames and buffers drawn at random (many of them wrong), now
// and then from a second thread, the loop run in between. The source must never crash, must answer each call
// as the state rules say for the state a model of the session tracks, and
// must leave no dialog behind. NORVELA_RANDOM_SECONDS bounds the run (3 in
// the test command; the soak runs longer), NORVELA_RANDOM_SEED picks the run.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <thread>
#include <string>

#include "dialog_driver.h"
#include "twain_direct.h"
#include "twain_rules.h"

namespace {

using twdirect::g_manager;

// Plays random calls against the source beside a small model of the session and compares the
// answers with what the model allows. Run draws a triplet and hands it to Step, which builds its
// data, makes the call, releases the memory and moves the model on success. The step from enabled
// to image ready comes from MSG_XFERREADY instead, through the handler Run puts into g_manager.
// The random draws are all made on the test's own thread from one generator. At the end Run takes
// the session down and looks for a dialog left open.
int EnvInt(const char* pszName, int nDefault) {
    const char* v = getenv(pszName);
    // An empty variable counts as unset. Text that is not a number becomes 0; as a run time that
    // means no calls at all, and the check for visited states then fails.
    return v && *v ? atoi(v) : nDefault;
}

const TW_UINT16 kCaps[] = {CAP_XFERCOUNT,       ICAP_XFERMECH,     ICAP_PIXELTYPE,   ICAP_BITDEPTH,     ICAP_XRESOLUTION,
                           ICAP_YRESOLUTION,    ICAP_UNITS,        ICAP_SUPPORTEDSIZES, ICAP_FRAMES,    CAP_FEEDERENABLED,
                           CAP_DUPLEXENABLED,   ICAP_BRIGHTNESS,   ICAP_CONTRAST,    CAP_INDICATORS,    ICAP_COMPRESSION,
                           ICAP_PIXELFLAVOR,    ICAP_PLANARCHUNKY, ICAP_BITORDER,    ICAP_IMAGEFILEFORMAT, CAP_SUPPORTEDCAPS,
                           ICAP_PHYSICALWIDTH,  CAP_DEVICEONLINE,  0x1234};
const TW_UINT16 kConTypes[] = {TWON_ONEVALUE, TWON_ENUMERATION, TWON_RANGE, TWON_ARRAY, 0x99};
const TW_UINT16 kItemTypes[] = {TWTY_INT8, TWTY_INT16, TWTY_UINT16, TWTY_UINT32, TWTY_BOOL, TWTY_FIX32, TWTY_FRAME, 0x42};
// Numbers an application might send: valid ones of several capabilities, edges, junk.
const double kNumbers[] = {0, 1, 2, 3, 5, -1, 24, 8, 75, 150, 300, 600, 1200, 1201, 59.05, 250, -1000, 1000, 32767, 70000};
// The four edges of a frame are drawn independently, so a frame can be empty, reversed or partly
// negative.
const double kLengths[] = {0, 1 / 65536.0, 1 / 300.0, 0.01, 0.5, 1, 2, 8.5, 11, 11.7, 30, -1};
const TW_UINT16 kRcs[] = {TWRC_SUCCESS, TWRC_FAILURE, TWRC_CHECKSTATUS, TWRC_CANCEL, TWRC_DSEVENT, TWRC_NOTDSEVENT, TWRC_XFERDONE};

class Random : public twdirect::DirectSource {
protected:
    // Every choice takes the next numbers from this engine. A draw added or removed anywhere
    // changes all that follow it, and an old seed then gives another run.
    std::mt19937 rng;
    int state = 3;  // the session as the rules make it
    // Indexed by the state number itself. The model stays within 3 to 7, so the first three
    // entries remain 0.
    int visits[8] = {};  // calls made in each state

    template <class T, size_t N>
    const T& Pick(const T (&a)[N]) {
        return a[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
    }
    // Draws 0 to 99, so Chance(2) is true for 0 and 1, two times in a hundred.
    bool Chance(int nPercent) { return std::uniform_int_distribution<int>(0, 99)(rng) < nPercent; }
    uint32_t Raw(TW_UINT16 type) {
        const double d = Pick(kNumbers);
        // Negative numbers go through int32_t, because converting a negative double straight to an
        // unsigned type is undefined. -1 becomes 0xffffffff, and 59.05 loses its fraction.
        return type == TWTY_FIX32 ? twdirect::Fix32Raw(d) : static_cast<uint32_t>(static_cast<int32_t>(d));
    }

    // Returns a block the caller must free and stores the container type drawn for it. Array and
    // unknown types get the bytes of a single value, so type and content may disagree.
    HGLOBAL Container(TW_UINT16* pConType) {
        *pConType = Pick(kConTypes);
        // TWTY_UINT16 is 4 and TWTY_FIX32 is 7, so adding 3 switches between the two. Each gets 35
        // percent this way, and the rest comes from the whole table.
        const TW_UINT16 type = Chance(70) ? TWTY_UINT16 + (Chance(50) ? 3 : 0) : Pick(kItemTypes);
        std::vector<uint8_t> b;
        if (type == TWTY_FRAME) {
            const TW_FRAME f{ToFix32(Pick(kLengths)), ToFix32(Pick(kLengths)), ToFix32(Pick(kLengths)), ToFix32(Pick(kLengths))};
            b.resize(2 + sizeof f);
            memcpy(b.data(), &type, 2);
            memcpy(b.data() + 2, &f, sizeof f);
            if (*pConType == TWON_ENUMERATION) {
                // Builds the header for one small item, then overwrites the type and replaces the
                // item with a frame. The header is 2 + 3 * 4 = 14 bytes, which is where the frame
                // goes.
                b = twdirect::Enumeration(TWTY_UINT16, 1, 0, {0});
                memcpy(b.data(), &type, 2);
                b.resize(14 + sizeof f);
                memcpy(b.data() + 14, &f, sizeof f);
            }
        } else if (*pConType == TWON_ENUMERATION) {
            const uint32_t n = Chance(80) ? std::uniform_int_distribution<uint32_t>(0, 4)(rng) : 0x40000001u;
            // The upper bound is n itself, so the index can be one past the end: with three items
            // it may be 3.
            const uint32_t cur = Chance(80) ? std::uniform_int_distribution<uint32_t>(0, n < 5 ? n : 5)(rng) : 0x40000000u;
            std::vector<uint32_t> items;
            // A huge count still comes with only two real items, so the container claims far more
            // than it holds.
            for (uint32_t i = 0; i < (n < 5 ? n : 2); ++i) items.push_back(Raw(type));
            b = twdirect::Enumeration(type, n, cur, items, Chance(50) ? 6 : 0);
        } else if (*pConType == TWON_RANGE) {
            b = twdirect::Range(type, Raw(type), Raw(type), Raw(type), Raw(type));
        } else {
            b = twdirect::OneValue(type, Raw(type));
        }
        // Sometimes shorter than it claims.
        if (Chance(10) && !b.empty()) b.resize(std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng));
        // At least one byte is asked for, because a movable block of size 0 has no memory to lock.
        HGLOBAL h = GlobalAlloc(GHND, b.size() ? b.size() : 1);
        if (!b.empty()) memcpy(GlobalLock(h), b.data(), b.size());
        GlobalUnlock(h);
        return h;
    }

    // One call with data drawn for its triplet; the model follows success.
    void Step(const twrules::Triplet& t, bool bKnown) {
        // Kept for the trace: a message heard during the call can move state before the text is
        // put together.
        const int before = state;
        ++visits[state];
        alignas(8) uint8_t raw[600] = {};
        void* p = raw;
        TW_CAPABILITY cap{Pick(kCaps), TWON_DONTCARE16, nullptr};
        // The dialog is asked for in only 2 percent of the calls, since nothing here presses its
        // buttons to get an image out.
        TW_USERINTERFACE ui{static_cast<TW_BOOL>(Chance(2)), 0, nullptr};
        TW_IMAGELAYOUT layout{};
        TW_IMAGEMEMXFER mx{};
        TW_SETUPFILEXFER file{};
        MSG msg{};
        TW_EVENT ev{&msg, MSG_NULL};
        TW_ENTRYPOINT ep{sizeof(TW_ENTRYPOINT), reinterpret_cast<void*>(&twdirect::ManagerEntry),
                         reinterpret_cast<void*>(&twdirect::ManagerAlloc), reinterpret_cast<void*>(&twdirect::ManagerFree),
                         reinterpret_cast<void*>(&twdirect::ManagerLock), reinterpret_cast<void*>(&twdirect::ManagerUnlock)};
        std::vector<uint8_t> strip;
        HGLOBAL owned = nullptr;
        switch (t.dat) {
        case DAT_CAPABILITY:
            // Only a set brings a container of the application's. For the other messages the
            // source allocates it, and it is freed separately below.
            if (t.msg == MSG_SET) owned = cap.hContainer = Container(&cap.ConType);
            p = &cap;
            break;
        case DAT_USERINTERFACE: p = &ui; break;
        case DAT_IDENTITY: p = &m_self; break;
        case DAT_ENTRYPOINT: p = &ep; break;
        case DAT_EVENT:
            // Half of the events carry a real message from this thread's queue, the rest a zeroed
            // one.
            if (Chance(50)) PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
            p = &ev;
            break;
        case DAT_IMAGELAYOUT:
            layout.Frame = TW_FRAME{ToFix32(Pick(kLengths)), ToFix32(Pick(kLengths)), ToFix32(Pick(kLengths)), ToFix32(Pick(kLengths))};
            p = &layout;
            break;
        case DAT_IMAGEMEMXFER: {
            const size_t size = std::uniform_int_distribution<size_t>(0, 70000)(rng);
            if (Chance(50)) {
                strip.assign(size + 1, 0);
                mx.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(size), strip.data()};
            } else {
                owned = GlobalAlloc(GHND, size + 1);
                // Half of the handles claim four times their size, up to 280000 bytes for 70001
                // allocated. The pointers above stay honest, since no length can be read back from
                // a bare pointer.
                mx.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_HANDLE, static_cast<TW_UINT32>(Chance(50) ? size : size * 4), owned};
            }
            p = &mx;
            break;
        }
        case DAT_SETUPFILEXFER: {
            char dir[MAX_PATH];
            GetTempPathA(MAX_PATH, dir);
            const char* names[] = {"norvela-random.bmp", "no-such-folder\\x.tif", ""};
            snprintf(file.FileName, sizeof file.FileName, "%s%s", Chance(80) ? dir : "", Pick(names));
            // Fills the whole field and leaves no terminating zero, so a reader must stop at the
            // field's size.
            if (Chance(5)) memset(file.FileName, 'x', sizeof file.FileName);
            const TW_UINT16 formats[] = {TWFF_BMP, TWFF_TIFF, 5};
            file.Format = Pick(formats);
            p = &file;
            break;
        }
        }
        if (Chance(2)) p = nullptr;
        const TW_UINT16 rc = Call(t.dg, t.dat, t.msg, p);
        // Asked for straight after the failure, before another call can replace the condition.
        const TW_UINT16 cc = rc == TWRC_FAILURE ? Condition() : TWCC_SUCCESS;
        SCOPED_TRACE("DG " + std::to_string(t.dg) + " DAT " + std::to_string(t.dat) + " MSG " + std::to_string(t.msg) +
                     " in state " + std::to_string(before));
        bool valid = false;
        for (TW_UINT16 r : kRcs) valid = valid || r == rc;
        EXPECT_TRUE(valid) << rc;
        if (rc == TWRC_FAILURE) {
            EXPECT_NE(cc, TWCC_SUCCESS) << "a failure names its condition";
        }
        if (owned) GlobalFree(owned);
        if (t.dat == DAT_CAPABILITY && t.msg != MSG_SET && rc == TWRC_SUCCESS && cap.hContainer) GlobalFree(cap.hContainer);
        // A native transfer has no case in the switch, so p still points at raw, and the source
        // wrote the DIB's handle at its start.
        if (t.dat == DAT_IMAGENATIVEXFER && rc == TWRC_XFERDONE) GlobalFree(*static_cast<HGLOBAL*>(p));
        if (!bKnown) {
            EXPECT_EQ(rc, TWRC_FAILURE);
            EXPECT_EQ(cc, TWCC_BADPROTOCOL);
            return;
        }
        // Wrong state outranks missing data: null in a permitted state must give TWCC_BADVALUE,
        // while null in any other falls through to TWCC_SEQERROR.
        const bool allowed = state >= t.nFirst && state <= t.nLast;
        if (allowed && !p) {
            EXPECT_EQ(rc, TWRC_FAILURE) << "no data";
            EXPECT_EQ(cc, TWCC_BADVALUE) << "no data";
            return;
        }
        // Checked before the state, because an event is answered with one of these two codes even
        // where the triplet is out of sequence.
        if (t.dat == DAT_EVENT) {
            EXPECT_TRUE(rc == TWRC_DSEVENT || rc == TWRC_NOTDSEVENT) << rc;
            return;
        }
        if (!allowed) {
            EXPECT_EQ(rc, TWRC_FAILURE);
            EXPECT_EQ(cc, TWCC_SEQERROR);
            return;
        }
        const bool ok = rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS;
        if (t.dat == DAT_IDENTITY && t.msg == MSG_OPENDS && ok) state = 4;
        if (t.dat == DAT_IDENTITY && t.msg == MSG_CLOSEDS && ok) state = 3;
        if (t.dat == DAT_USERINTERFACE && t.msg != MSG_DISABLEDS && ok) state = 5;
        if (t.dat == DAT_USERINTERFACE && t.msg == MSG_DISABLEDS && ok) state = 4;
        if ((t.dat == DAT_IMAGENATIVEXFER || t.dat == DAT_IMAGEFILEXFER) && rc == TWRC_XFERDONE) state = 7;
        // The first strip already moves the session to state 7. Later ones leave it there, whether
        // or not they finish the image.
        if (t.dat == DAT_IMAGEMEMXFER && (rc == TWRC_SUCCESS || rc == TWRC_XFERDONE)) state = 7;
        if (t.dat == DAT_PENDINGXFERS && t.msg != MSG_GET && ok) {
            auto* px = static_cast<TW_PENDINGXFERS*>(p);
            // Any count other than 0, including 0xffff for an unknown number, means another image
            // is waiting, so the session goes to 6 and not to 5.
            state = px->Count != 0 ? 6 : 5;
        }
    }

    void Run(int nSeconds) {
        Open();
        state = 4;
        g_manager.onMessage = [this](TW_UINT16 m) {
            if (m == MSG_XFERREADY) {
                EXPECT_EQ(state, 5) << "an image is announced only to an enabled session";
                state = 6;
            }
        };
        const twrules::Triplet unknown[] = {{DG_CONTROL, DAT_PARENT, MSG_OPENDSM, 0, 0, false},
                                            {DG_CONTROL, DAT_PENDINGXFERS, MSG_STOPFEEDER, 0, 0, false},
                                            {DG_IMAGE, DAT_CAPABILITY, MSG_GET, 0, 0, false}};
        const DWORD start = GetTickCount();
        int steps = 0;
        // The unsigned difference stays right when the tick counter wraps: from 0xffffff00 to
        // 0x100 is 512 ms. The loop also stops at the first failure, as the model may no longer
        // match the source.
        while (GetTickCount() - start < static_cast<DWORD>(nSeconds) * 1000 && !HasFatalFailure() && !HasFailure()) {
            ++steps;
            // From state 4 on this thread owns the session, which is what makes a call from
            // another one refusable. The triplet is drawn before the thread starts, so the
            // generator is not shared.
            if (state >= 4 && Chance(1)) {
                // Another thread of the application: refused, the session untouched.
                const twrules::Triplet& t = Pick(twrules::kTriplets);
                alignas(8) uint8_t raw[600] = {};
                TW_UINT16 rc = 0, cc = 0;
                std::thread([&] {
                    rc = Call(t.dg, t.dat, t.msg, raw);
                    cc = Condition();
                }).join();
                // A status request is itself answered, and the Condition after it must still
                // report the refusal.
                EXPECT_EQ(rc, t.dat == DAT_STATUS ? TWRC_SUCCESS : TWRC_FAILURE) << "DAT " << t.dat << " MSG " << t.msg;
                EXPECT_EQ(cc, TWCC_OPERATIONERROR);
            } else if (Chance(3)) {
                Step(Pick(unknown), false);
            } else if (Chance(70)) {
                // Mostly what the state takes, so that the run moves on.
                std::vector<const twrules::Triplet*> taken;
                for (const twrules::Triplet& t : twrules::kTriplets)
                    if (state >= t.nFirst && state <= t.nLast) taken.push_back(&t);
                // Counts on each state from 3 to 7 having at least one triplet; with an empty list
                // size() - 1 would wrap.
                Step(*taken[std::uniform_int_distribution<size_t>(0, taken.size() - 1)(rng)], true);
            } else {
                Step(Pick(twrules::kTriplets), true);
            }
            // Posted messages arrive while the loop runs, so without these short pauses an enabled
            // session might not hear that its image is ready.
            if (Chance(30)) PumpUntil([] { return false; }, 5);
        }
        // The handler keeps a pointer to this fixture in a global, and the steps below rely on
        // state staying as it is.
        g_manager.onMessage = nullptr;
        printf("%d calls; in states 3..7: %d %d %d %d %d\n", steps, visits[3], visits[4], visits[5], visits[6], visits[7]);
        // A run that never got an image out tried too little.
        EXPECT_GT(visits[6], 0);
        EXPECT_GT(visits[7], 0);
        // Down to state 3 by the rules, whatever state the run ended in.
        TW_PENDINGXFERS pending{};
        // Ending comes before the reset, since a reset is refused in state 7. state is not updated
        // here, so one of these calls may be out of sequence, and their results are ignored.
        if (state >= 6) Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        if (state >= 6) Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
        TW_USERINTERFACE ui{0, 0, nullptr};
        if (state >= 5) Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
        if (state >= 4) {
            EXPECT_EQ(Close(), TWRC_SUCCESS);
        }
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(twapp::FindSourceDialog(), nullptr);
    }
};

TEST_F(Random, SeededTripletsKeepTheRulesAndNeverCrash) {
    const int seed = EnvInt("NORVELA_RANDOM_SEED", 27);
    const int seconds = EnvInt("NORVELA_RANDOM_SECONDS", 3);
    // The seed fixes the draws but not the number of calls: the run is bounded by time, so a
    // slower machine stops earlier in the same sequence.
    rng.seed(static_cast<unsigned>(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    Run(seconds);
}

}  // namespace
