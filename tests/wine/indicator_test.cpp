// The progress indicator and its busy dialog as real windows: created from the
// module's templates (linked into this program), driven by the calls and
// messages a job produces, read back from the windows.
#include "status/indicator.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "log/log.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/callbacks.h"

namespace {

// The module's trace, switched on for the test that wants to read it.
void StartLog() {
    harness::SetLogSwitch(1);
    InitLog();
}

class IndicatorTest : public harness::HostTest {
protected:
    void TearDown() override {
        harness::PumpPending();
        g_bLogEnabled = 0;
        harness::HostTest::TearDown();
    }

    static HWND Comment(const CIndicator& ind) { return GetDlgItem(ind.Hwnd(), IDC_INDICATOR_COMMENT); }
    static HWND Bar(const CIndicator& ind) { return GetDlgItem(ind.Hwnd(), IDC_INDICATOR_PROGRESS); }
    static int BarPos(const CIndicator& ind) {
        return static_cast<int>(SendMessageA(Bar(ind), PBM_GETPOS, 0, 0));
    }
};

TEST_F(IndicatorTest, CreatedHiddenTopmostWithoutParent) {
    CIndicator ind(&sim::OnCancel);
    ASSERT_TRUE(IsWindow(ind.Hwnd()));
    EXPECT_FALSE(IsWindowVisible(ind.Hwnd()));
    EXPECT_EQ(GetParent(ind.Hwnd()), nullptr);
    EXPECT_EQ(GetWindow(ind.Hwnd(), GW_OWNER), nullptr);

    const LONG lStyle = GetWindowLongA(ind.Hwnd(), GWL_STYLE);
    EXPECT_TRUE(lStyle & WS_POPUP);
    EXPECT_EQ(lStyle & WS_CAPTION, WS_CAPTION);
    EXPECT_FALSE(lStyle & WS_SYSMENU);
    const LONG lExStyle = GetWindowLongA(ind.Hwnd(), GWL_EXSTYLE);
    for (LONG lBit : {WS_EX_TOPMOST, WS_EX_CONTROLPARENT, WS_EX_CLIENTEDGE, WS_EX_WINDOWEDGE})
        EXPECT_TRUE(lExStyle & lBit) << std::hex << lBit;

    EXPECT_EQ(harness::ReadText(ind.Hwnd()), L"Norvane Vela Series TWAIN");
    EXPECT_EQ(harness::ReadText(Comment(ind)), L"");
    EXPECT_EQ(BarPos(ind), 0);
    EXPECT_EQ(SendMessageA(Bar(ind), PBM_GETRANGE, TRUE, 0), 0);
    EXPECT_EQ(SendMessageA(Bar(ind), PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(harness::ReadText(GetDlgItem(ind.Hwnd(), IDCANCEL)), L"&Abbrechen");
}

TEST_F(IndicatorTest, TitleSuffixOfScanAndPreview) {
    struct Case {
        UINT nId;
        const wchar_t* pszTitle;
    };
    for (const Case& c : {Case{IDS_TITLE_SCAN, L"Norvane Vela Series TWAIN Scannen..."},
                          Case{IDS_TITLE_PREVIEW, L"Norvane Vela Series TWAIN Vorschau..."}}) {
        CIndicator ind(nullptr);
        ind.SetTitleSuffix(c.nId);
        EXPECT_EQ(harness::ReadText(ind.Hwnd()), c.pszTitle);
        // Showing keeps the title.
        ind.ShowIndicator();
        EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));
        EXPECT_EQ(harness::ReadText(ind.Hwnd()), c.pszTitle);
    }
}

TEST_F(IndicatorTest, ProgressIsRoundedAndClamped) {
    CIndicator ind(nullptr);
    const struct {
        double v;
        int nPos;
    } cases[] = {{99.5, 100}, {150, 100}, {-3, 0}, {42.4, 42}, {42.5, 43}, {0, 0}, {100, 100}};
    for (const auto& c : cases) {
        ind.SetProgress(c.v);
        EXPECT_EQ(BarPos(ind), c.nPos) << c.v;
        EXPECT_EQ(ind.Progress(), c.nPos) << c.v;
    }
}

TEST_F(IndicatorTest, EachCodeSetsCommentAndBar) {
    struct Case {
        int nCode;
        int nValue;
        const wchar_t* pszComment;
        int nBar;  // -1: the bar stays where it was
    };
    const Case cases[] = {
        {OPENSTATUS, 0, L"", -1},
        {WAITING, 0, L"Scanner wird angeschlossen...", -1},
        {RECEIVING, 0, L"Scanvorgang wird ausgeführt...", 50},
        {CANCELED, 0, L"Auftrag wird abgebrochen...", -1},
        {RECEIVED, 0, L"Übertragung läuft...", 100},
        {PROFILETIMEOUT, 0, L"Auftrag wird abgebrochen...", -1},
        {COMMERROR, 0, L"", -1},
        {STATUS_UNASSIGNED, 77, L"", -1},
        {JOBSTART, 0, L"Scanauftrag gestartet...", -1},
        {PAGESTART, 0, L"Seitenanfang...", 0},
        {JOBEND, 0, L"Scanauftrag beendet...", -1},
        {PAGEEND, 0, L"Seitenende...", 100},
        {DATAPERCENT, 42, L"Scanvorgang wird ausgeführt...", 42},
        {DATAPERCENT, 250, L"Scanvorgang wird ausgeführt...", 100},
        {DATAPERCENT, -9, L"Scanvorgang wird ausgeführt...", 0},
        {DEVLAMPWARMING, 0, L"Leuchte wird aufgewärmt...", -1},
        {SCANNERBUSY, 0, L"", -1},
        {SCANCOMMERROR, 0, L"Kommunikationsfehler...", -1},
        {BANKNOTE, 0, L"", -1},
        {18, 5, L"", -1},
        {-1, 5, L"", -1},
    };
    CIndicator ind(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCode);
        // A comment and a bar position that each code must replace or keep.
        ind.SetComment(L"vorher");
        ind.SetProgress(37);
        ind.UpdateStatus(c.nCode, c.nValue);
        EXPECT_EQ(harness::ReadText(Comment(ind)), c.pszComment);
        EXPECT_EQ(BarPos(ind), c.nBar < 0 ? 37 : c.nBar);
    }
}

TEST_F(IndicatorTest, VisibilityFollowsTheCodes) {
    CIndicator ind(nullptr);
    // Percentages before the job is under way: the bar moves, the window stays hidden.
    ind.UpdateStatus(DATAPERCENT, 42);
    EXPECT_FALSE(IsWindowVisible(ind.Hwnd()));
    EXPECT_EQ(BarPos(ind), 42);
    for (int nCode : {int{JOBSTART}, int{PAGESTART}, int{PAGEEND}, int{CANCELED}, 8}) {
        ind.UpdateStatus(nCode, 0);
        EXPECT_FALSE(IsWindowVisible(ind.Hwnd())) << nCode;
    }
    ind.UpdateStatus(WAITING, 0);
    EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));
    ind.UpdateStatus(CLOSESTATUS, 0);
    EXPECT_FALSE(IsWindowVisible(ind.Hwnd()));
    EXPECT_TRUE(IsWindow(ind.Hwnd()));
    // A communication error brings it back up.
    ind.UpdateStatus(SCANCOMMERROR, 0);
    EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));
}

TEST_F(IndicatorTest, CentredOnTheDesktopAndShown) {
    CIndicator ind(nullptr);
    ind.CentreOnDesktop();
    EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));
    RECT rcDesk, rc;
    GetWindowRect(GetDesktopWindow(), &rcDesk);
    GetWindowRect(ind.Hwnd(), &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    EXPECT_EQ(rc.left, (rcDesk.right - rcDesk.left) / 2 - w / 2);
    EXPECT_EQ(rc.top, (rcDesk.bottom - rcDesk.top) / 2 - h / 2);
}

TEST_F(IndicatorTest, CancelAsksTheHostAndStaysOpen) {
    CIndicator ind(&sim::OnCancel);
    ind.ShowIndicator();
    SendMessageA(GetDlgItem(ind.Hwnd(), IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    EXPECT_TRUE(IsWindow(ind.Hwnd()));
    EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));

    // Escape through the host's loop is the same Cancel; Enter closes nothing.
    for (WPARAM vk : {WPARAM{VK_ESCAPE}, WPARAM{VK_RETURN}}) {
        MSG msg = {GetDlgItem(ind.Hwnd(), IDCANCEL), WM_KEYDOWN, vk, 0, 0, {0, 0}};
        EXPECT_TRUE(ind.FilterMessage(&msg));
        harness::PumpPending();
    }
    // Enter on the focused Cancel button clicks it, so both keys count.
    EXPECT_GE(sim::Callbacks().Count(sim::CallbackKind::Cancel), 2u);
    EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));

    // Messages of other windows are left to the host.
    MSG other = {GetDesktopWindow(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_FALSE(ind.FilterMessage(&other));
}

TEST_F(IndicatorTest, CancelWithoutCallbackDoesNothing) {
    CIndicator ind(nullptr);
    ind.ShowIndicator();
    SendMessageA(GetDlgItem(ind.Hwnd(), IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(sim::Callbacks().events.empty());
    EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));
}

TEST_F(IndicatorTest, SuspendQueryShowsTheBusyDialogThenIsRefused) {
    CIndicator ind(&sim::OnCancel);
    ind.ShowIndicator();
    harness::BoxAnswerer answer;
    answer.Answer("Norvane Kestrel TWAIN Scannen", IDOK);
    const LRESULT lResult = SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
    EXPECT_EQ(lResult, BROADCAST_QUERY_DENY);
    ASSERT_EQ(answer.Count("Norvane Kestrel TWAIN Scannen"), 1u);
    for (const auto& box : answer.Boxes()) {
        if (box.strCaption != "Norvane Kestrel TWAIN Scannen") continue;
        EXPECT_EQ(box.strText, "Scanauftrag wird ausgeführt...Befehl kann nicht ausgeführt werden");
        EXPECT_EQ(box.nAnswer, IDOK);
    }
    // The job goes on: nothing was cancelled, the indicator is still there.
    EXPECT_TRUE(sim::Callbacks().events.empty());
    EXPECT_TRUE(IsWindowVisible(ind.Hwnd()));

    // A second query shows it again; other power events are simply accepted.
    EXPECT_EQ(SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    EXPECT_EQ(answer.Count("Norvane Kestrel TWAIN Scannen"), 2u);
    EXPECT_EQ(SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);
    EXPECT_EQ(SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0), TRUE);
    EXPECT_EQ(answer.Count("Norvane Kestrel TWAIN Scannen"), 2u);
}

// Queries that arrive meanwhile reach the indicator through the busy dialog's
// own loop: each is refused at once, and one busy dialog is all the user sees.
TEST_F(IndicatorTest, SuspendQueriesWhileTheBusyDialogIsOpenAreRefusedAtOnce) {
    CIndicator ind(&sim::OnCancel);
    ind.ShowIndicator();
    harness::BoxAnswerer answer;
    HWND hFirst = nullptr;
    answer.Handle("Norvane Kestrel TWAIN Scannen", [&](HWND hBusy, const harness::SeenBox&) {
        // The first stays for the queries below; a nested one (the fault) is
        // closed at once so the test ends either way.
        if (!hFirst)
            hFirst = hBusy;
        else
            PostMessageA(hBusy, WM_COMMAND, IDOK, 0);
    });
    std::vector<LRESULT> nested;
    size_t nSeenMeanwhile = 0;
    harness::WhenWindowAppears whenUp(
        harness::TextContains(L"Norvane Kestrel TWAIN Scannen"), [&](HWND hBusy) {
            for (int i = 0; i < 3; ++i)
                nested.push_back(SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0));
            nSeenMeanwhile = answer.Count("Norvane Kestrel TWAIN Scannen");
            // Ended from outside: a nested dialog would have taken the busy
            // dialog object over, and OK would no longer close this one.
            EndDialog(hBusy, IDOK);
        });
    EXPECT_EQ(SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    ASSERT_TRUE(whenUp.Done());
    EXPECT_EQ(nested, (std::vector<LRESULT>(3, BROADCAST_QUERY_DENY)));
    EXPECT_EQ(nSeenMeanwhile, 1u);
    EXPECT_FALSE(ind.InModalLoop());

    // Once it is closed, the next query shows it again.
    harness::BoxAnswerer plain;
    plain.Answer("Norvane Kestrel TWAIN Scannen", IDOK);
    EXPECT_EQ(SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    EXPECT_EQ(plain.Count("Norvane Kestrel TWAIN Scannen"), 1u);
}

TEST_F(IndicatorTest, EndOfSessionCancelsTheJobAndWaits) {
    CIndicator ind(&sim::OnCancel);
    ind.ShowIndicator();
    // Only a query that did not end the session: nothing happens.
    EXPECT_EQ(SendMessageA(ind.Hwnd(), WM_ENDSESSION, FALSE, 0), 0);
    EXPECT_TRUE(sim::Callbacks().events.empty());

    const DWORD dwStart = GetTickCount();
    EXPECT_EQ(SendMessageA(ind.Hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF), 0);
    const DWORD dwElapsed = GetTickCount() - dwStart;
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    // The host is given its two seconds before the answer.
    EXPECT_GE(dwElapsed, 1900u);

    // Without a callback the wait alone.
    CIndicator bare(nullptr);
    EXPECT_EQ(SendMessageA(bare.Hwnd(), WM_ENDSESSION, TRUE, 0), 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
}

TEST_F(IndicatorTest, HideDestroysTheWindowAndTraces) {
    StartLog();
    {
        CIndicator ind(nullptr);
        HWND hWnd = ind.Hwnd();
        ind.UpdateStatus(JOBSTART, 0);
        ind.Hide();
        EXPECT_FALSE(IsWindow(hWnd));
        EXPECT_EQ(ind.Hwnd(), nullptr);
        // Calls after the window is gone do no harm.
        ind.UpdateStatus(DATAPERCENT, 10);
        ind.Hide();
    }
    const std::vector<std::string> expected = {
        "+CIndicator::UpdateStatus()",
        "CIndicator::UpdateStatus()->JOBSTART",
        "-CIndicator::UpdateStatus()",
        "CIndicator::Hide, start fn...",
        "CIndicator::Hide, SendMessage(WM_DESTROY) Sending...",
        "CIndicator::OnDestroy() for hidden wnd...",
        "CIndicator::Hide, SendMessage(WM_DESTROY) Sent...",
        "CIndicator::Hide, end fn...",
        "+CIndicator::UpdateStatus()",
        "CIndicator::UpdateStatus()->DATAPERCENT",
        "-CIndicator::UpdateStatus()",
        "CIndicator::Hide, start fn...",
        "CIndicator::Hide, SendMessage(WM_DESTROY) Sending...",
        "CIndicator::Hide, SendMessage(WM_DESTROY) Sent...",
        "CIndicator::Hide, end fn...",
        "CIndicator::~CIndicator()",
    };
    EXPECT_EQ(harness::LogTexts(), expected);
}

TEST_F(IndicatorTest, CodesWithoutARowWriteNoEventLine) {
    StartLog();
    CIndicator ind(nullptr);
    ind.UpdateStatus(8, 0);
    ind.UpdateStatus(BANKNOTE, 0);
    const std::vector<std::string> expected = {
        "+CIndicator::UpdateStatus()",
        "-CIndicator::UpdateStatus()",
        "+CIndicator::UpdateStatus()",
        "-CIndicator::UpdateStatus()",
    };
    EXPECT_EQ(harness::LogTexts(), expected);
}

TEST_F(IndicatorTest, DestructorDestroysAWindowStillThere) {
    StartLog();
    HWND hWnd;
    {
        CIndicator ind(nullptr);
        hWnd = ind.Hwnd();
        ind.ShowIndicator();
    }
    EXPECT_FALSE(IsWindow(hWnd));
    const std::vector<std::string> expected = {"CIndicator::~CIndicator()",
                                               "CIndicator::OnDestroy() for hidden wnd..."};
    EXPECT_EQ(harness::LogTexts(), expected);
}

// While one indicator's Hide is destroying its window, a Hide of another
// indicator (called from that window's destruction) leaves its window alone.
CIndicator* g_pOther = nullptr;
WNDPROC g_pfnOldProc = nullptr;
LRESULT CALLBACK HideOtherOnDestroy(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_DESTROY && g_pOther) g_pOther->Hide();
    return CallWindowProcA(g_pfnOldProc, hWnd, nMsg, wParam, lParam);
}

TEST_F(IndicatorTest, HideIsGuardedAcrossIndicators) {
    CIndicator first(nullptr), second(nullptr);
    HWND hFirst = first.Hwnd(), hSecond = second.Hwnd();
    g_pOther = &second;
    g_pfnOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hFirst, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HideOtherOnDestroy)));
    {
        StartLog();
        first.Hide();
        g_pOther = nullptr;
        EXPECT_FALSE(IsWindow(hFirst));
        EXPECT_TRUE(IsWindow(hSecond));
        const std::vector<std::string> expected = {
            "CIndicator::Hide, start fn...",
            "CIndicator::Hide, SendMessage(WM_DESTROY) Sending...",
            "CIndicator::Hide, start fn...",
            "CIndicator::Hide, end fn...",
            "CIndicator::OnDestroy() for hidden wnd...",
            "CIndicator::Hide, SendMessage(WM_DESTROY) Sent...",
            "CIndicator::Hide, end fn...",
        };
        EXPECT_EQ(harness::LogTexts(), expected);
    }
    // The guard is released afterwards.
    second.Hide();
    EXPECT_FALSE(IsWindow(hSecond));
}

}  // namespace

/* Pictures for the documentation, taken by tools/screenshot.sh while these
   run (they are skipped in ordinary runs):
     NORTW_SHOT_TRIM=1 NORTW_SHOT_MARKER=shot.marker tools/screenshot.sh build/cross
   docs/screenshots/indicator.png -- \ wine_indicator_test.exe --gtest_also_run_disabled_tests
   --gtest_filter='*DISABLED_PictureDuringAScan' and the same with DISABLED_PictureOfTheBusyDialog for
   docs/screenshots/busy-dialog.png. */
namespace shot {

// Tells the script the picture can be taken, then keeps the windows painted
// until the script ends the program.
void MarkReadyAndWait() {
    harness::PumpPending();
    char szMarker[MAX_PATH] = "";
    if (GetEnvironmentVariableA("NORTW_SHOT_MARKER_WIN", szMarker, MAX_PATH)) {
        HANDLE h = CreateFileA(szMarker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    const DWORD dwEnd = GetTickCount() + 60000;
    while (GetTickCount() < dwEnd) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        harness::PumpPending();
    }
}

void CALLBACK MarkWhenBusyDialogIsUp(HWND, UINT, UINT_PTR nId, DWORD) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (IsWindowVisible(h) && harness::ReadText(h) == L"Norvane Kestrel TWAIN Scannen") {
            KillTimer(nullptr, nId);
            MarkReadyAndWait();
            PostMessageA(h, WM_COMMAND, IDOK, 0);
            return;
        }
    }
}

}  // namespace shot

TEST_F(IndicatorTest, DISABLED_PictureDuringAScan) {
    CIndicator ind(&sim::OnCancel);
    ind.SetTitleSuffix(IDS_TITLE_SCAN);
    ind.CentreOnDesktop();
    ind.ShowIndicator();
    ind.UpdateStatus(JOBSTART, 0);
    ind.UpdateStatus(PAGESTART, 0);
    ind.UpdateStatus(DATAPERCENT, 60);
    shot::MarkReadyAndWait();
}

TEST_F(IndicatorTest, DISABLED_PictureOfTheBusyDialog) {
    CIndicator ind(&sim::OnCancel);
    ind.SetTitleSuffix(IDS_TITLE_SCAN);
    ind.CentreOnDesktop();
    ind.ShowIndicator();
    ind.UpdateStatus(DATAPERCENT, 35);
    // The busy dialog is modal: the picture is taken from inside its loop.
    SetTimer(nullptr, 0, 100, &shot::MarkWhenBusyDialogIsUp);
    SendMessageA(ind.Hwnd(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
}
