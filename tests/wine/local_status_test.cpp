// The local scan dialog following a job, driven as a data source drives it:
// NorTwUI.dll loaded by ordinal, the simulated scan core, Scan or Preview
// pressed, then the job's status codes through UpdateScanStatus. What the
// user sees is read back from the windows: the indicator's caption, comment
// and bar, the dialog's state, the notices.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/counts.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kUserData = 0x5EED;

// The indicators of this thread: dialogs carrying the progress bar 2005.
std::vector<HWND> Indicators() {
    std::vector<HWND> v;
    for (HWND h : harness::AllThreadWindows()) {
        HWND hBar = GetDlgItem(h, IDC_INDICATOR_PROGRESS);
        if (harness::ClassOf(h) == "#32770" && hBar && harness::ClassOf(hBar) == "msctls_progress32")
            v.push_back(h);
    }
    return v;
}

HWND Indicator() {
    const auto v = Indicators();
    return v.size() == 1 ? v[0] : nullptr;
}

std::wstring CommentOf(HWND hInd) {
    return harness::ReadText(GetDlgItem(hInd, IDC_INDICATOR_COMMENT));
}
int BarOf(HWND hInd) {
    return static_cast<int>(SendDlgItemMessageA(hInd, IDC_INDICATOR_PROGRESS, PBM_GETPOS, 0, 0));
}

// The push buttons a message box shows (read before the box itself is
// visible, so by their own style).
std::vector<int> VisibleButtons(HWND hBox) {
    std::vector<int> ids;
    for (HWND h = GetWindow(hBox, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (harness::ClassOf(h) == "Button" && (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE))
            ids.push_back(GetDlgCtrlID(h));
    return ids;
}

class LocalStatusTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        // The module reads the switch when the interface object is made.
        if (WithLog()) harness::SetLogSwitch(1);
        m_pHost = std::make_unique<harness::HostSession>(sim::TypicalRecord(), sim::TypicalCore(), kUserData);
        m_pUi = std::make_unique<harness::UiInstance>(module(), false);
        ASSERT_TRUE(*m_pUi);
        m_pHost->HandOver(ui());
        ui()->ShowUI(FALSE, FALSE, nullptr);
        m_hDlg = ui()->GetWindowHandle();
        ASSERT_TRUE(IsWindow(m_hDlg));
        harness::PumpPending();
    }
    void TearDown() override {
        if (m_pUi && *m_pUi) ui()->CloseDialog();
        m_pUi.reset();
        harness::PumpPending();
        m_pHost.reset();
        harness::ModuleTest::TearDown();
    }

    virtual bool WithLog() const { return false; }
    CTwainGUI* ui() { return m_pUi->get(); }
    bool Status(int nStatus, int nValue = 0) { return ui()->UpdateScanStatus(nStatus, nValue); }

    // Presses Scan or Preview as the user does: the dialog disables itself
    // and calls the host.
    void StartJob(bool bPreview) {
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        SendDlgItemMessageA(m_hDlg, bPreview ? IDC_LOCAL_PREVIEW : IDOK, BM_CLICK, 0, 0);
        ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + 1);
        const sim::CallbackEvent* pScan = sim::Callbacks().Last(sim::CallbackKind::Scan);
        EXPECT_EQ(pScan->dwUserData, kUserData);
        EXPECT_EQ(pScan->bPreview, bPreview ? TRUE : FALSE);
        EXPECT_FALSE(IsWindowEnabled(m_hDlg));
    }

    // The end of a job: the indicator's last state stays up for the wait,
    // then it is gone and the dialog is usable and in front.
    void EndJob() {
        const DWORD dwStart = GetTickCount();
        EXPECT_TRUE(Status(CLOSESTATUS));
        EXPECT_GE(GetTickCount() - dwStart, 2900u);
        EXPECT_TRUE(Indicators().empty());
        EXPECT_TRUE(IsWindowEnabled(m_hDlg));
        EXPECT_EQ(GetForegroundWindow(), m_hDlg);
    }

    std::unique_ptr<harness::HostSession> m_pHost;
    std::unique_ptr<harness::UiInstance> m_pUi;
    HWND m_hDlg = nullptr;
};

struct Step {
    int nStatus;
    int nValue;
    const wchar_t* pszComment;
    int nBar;
};

// A one-page scan as the host reports it, with what the indicator shows
// after each code.
const Step kScanSteps[] = {
    {WAITING, 0, L"Scanner wird angeschlossen...", 0},
    {DEVLAMPWARMING, 0, L"Leuchte wird aufgewärmt...", 0},
    {JOBSTART, 0, L"Scanauftrag gestartet...", 0},
    {PAGESTART, 0, L"Seitenanfang...", 0},
    {DATAPERCENT, 20, L"Scanvorgang wird ausgeführt...", 20},
    {DATAPERCENT, 60, L"Scanvorgang wird ausgeführt...", 60},
    {RECEIVING, 0, L"Scanvorgang wird ausgeführt...", 50},
    {DATAPERCENT, 100, L"Scanvorgang wird ausgeführt...", 100},
    {PAGEEND, 0, L"Seitenende...", 100},
    {JOBEND, 0, L"Scanauftrag beendet...", 100},
    {RECEIVED, 0, L"Übertragung läuft...", 100},
};

TEST_F(LocalStatusTest, AWholeScan) {
    StartJob(false);
    EXPECT_TRUE(Indicators().empty()) << "no indicator before the host opens the job";

    EXPECT_TRUE(Status(OPENSTATUS));
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    EXPECT_FALSE(IsWindowVisible(hInd));
    EXPECT_EQ(harness::ReadText(hInd), L"Norvane Vela Series TWAIN Scannen...");
    EXPECT_EQ(GetWindowLongA(hInd, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);

    for (const Step& s : kScanSteps) {
        SCOPED_TRACE(s.nStatus);
        EXPECT_TRUE(Status(s.nStatus, s.nValue));
        ASSERT_EQ(Indicator(), hInd);
        EXPECT_TRUE(IsWindowVisible(hInd));
        EXPECT_EQ(CommentOf(hInd), s.pszComment);
        EXPECT_EQ(BarOf(hInd), s.nBar);
        EXPECT_EQ(harness::ReadText(hInd), L"Norvane Vela Series TWAIN Scannen...");
        EXPECT_FALSE(IsWindowEnabled(m_hDlg));
    }

    // Shown in the middle of the desktop.
    RECT rcDesk, rc;
    GetWindowRect(GetDesktopWindow(), &rcDesk);
    GetWindowRect(hInd, &rc);
    EXPECT_EQ(rc.left, rcDesk.right / 2 - (rc.right - rc.left) / 2);
    EXPECT_EQ(rc.top, rcDesk.bottom / 2 - (rc.bottom - rc.top) / 2);

    EndJob();
    EXPECT_FALSE(IsWindow(hInd));
    // Nothing was cancelled or closed on the way.
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 0u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 0u);
}

TEST_F(LocalStatusTest, AWholePreview) {
    StartJob(true);
    EXPECT_TRUE(Status(OPENSTATUS));
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    EXPECT_EQ(harness::ReadText(hInd), L"Norvane Vela Series TWAIN Vorschau...");
    EXPECT_FALSE(IsWindowVisible(hInd));
    for (const Step& s : kScanSteps) {
        SCOPED_TRACE(s.nStatus);
        EXPECT_TRUE(Status(s.nStatus, s.nValue));
        EXPECT_EQ(CommentOf(hInd), s.pszComment);
        EXPECT_EQ(BarOf(hInd), s.nBar);
        EXPECT_EQ(harness::ReadText(hInd), L"Norvane Vela Series TWAIN Vorschau...");
        EXPECT_FALSE(IsWindowEnabled(m_hDlg));
    }
    EndJob();

    // The next job is a scan again: its indicator says so.
    StartJob(false);
    EXPECT_TRUE(Status(OPENSTATUS));
    ASSERT_TRUE(Indicator());
    EXPECT_EQ(harness::ReadText(Indicator()), L"Norvane Vela Series TWAIN Scannen...");
    EndJob();
}

TEST_F(LocalStatusTest, PercentBeforeWaitingMovesTheHiddenBar) {
    StartJob(false);
    Status(OPENSTATUS);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    Status(DATAPERCENT, 42);
    EXPECT_FALSE(IsWindowVisible(hInd));
    EXPECT_EQ(BarOf(hInd), 42);
    EXPECT_EQ(CommentOf(hInd), L"Scanvorgang wird ausgeführt...");
    Status(WAITING);
    EXPECT_TRUE(IsWindowVisible(hInd));
    EXPECT_EQ(BarOf(hInd), 42);
    EXPECT_EQ(CommentOf(hInd), L"Scanner wird angeschlossen...");
    EndJob();
}

TEST_F(LocalStatusTest, CodesWithoutARowEmptyTheComment) {
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    for (int nCode : {8, 18, -1}) {
        Status(JOBSTART);
        Status(DATAPERCENT, 30);
        ASSERT_EQ(CommentOf(hInd), L"Scanvorgang wird ausgeführt...");
        // The value of any code but DATAPERCENT is ignored.
        EXPECT_TRUE(Status(nCode, 90));
        EXPECT_EQ(CommentOf(hInd), L"") << nCode;
        EXPECT_EQ(BarOf(hInd), 30) << nCode;
        EXPECT_TRUE(IsWindowVisible(hInd)) << nCode;
    }
    EndJob();
}

TEST_F(LocalStatusTest, ACommunicationErrorDuringTheScanShowsTheIndicator) {
    StartJob(false);
    Status(OPENSTATUS);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    Status(SCANCOMMERROR);
    EXPECT_TRUE(IsWindowVisible(hInd));
    EXPECT_EQ(CommentOf(hInd), L"Kommunikationsfehler...");
    EndJob();
}

TEST_F(LocalStatusTest, CodesWithoutIndicatorAreIgnored) {
    // Before any job and between jobs nothing comes up.
    for (int nCode : {int{WAITING}, int{RECEIVING}, int{DATAPERCENT}, int{PAGEEND}, int{SCANCOMMERROR}, 8}) {
        EXPECT_TRUE(Status(nCode, 50));
        EXPECT_TRUE(Indicators().empty()) << nCode;
    }
    EXPECT_TRUE(IsWindowEnabled(m_hDlg));
}

TEST_F(LocalStatusTest, CloseWithoutIndicatorReactivatesTheDialog) {
    StartJob(false);
    EXPECT_TRUE(Indicators().empty());
    EndJob();
}

struct NoticeCase {
    int nStatus;
    const char* pszText;  // UTF-8
};

TEST_F(LocalStatusTest, NoticesHaveOnlyOkAndBelongToTheDialog) {
    const NoticeCase cases[] = {
        {COMMERROR, "Kommunikationsfehler..."},
        {SCANNERBUSY, "Scanner verarbeitet Daten. Möchten Sie warten, bis der Scanner verfügbar ist?"},
        {BANKNOTE,
         "Der aktuelle Scanauftrag wurde abgebrochen.\nDer aktuelle Scanauftrag kann nicht fortgesetzt "
         "werden, da "
         "dieses Produkt ein nicht autorisiertes Scannen oder Kopieren von Geldscheinen nicht unterstützt. "
         "Weitere "
         "Informationen finden Sie unter: https://www.norvane.example/support/banknotes."},
    };
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    Status(JOBSTART);
    Status(DATAPERCENT, 35);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);

    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.nStatus);
        harness::BoxAnswerer answer;
        std::vector<int> buttons;
        HWND hOwner = nullptr;
        HICON hIcon = nullptr;
        answer.Handle("Fehler", [&](HWND h, const harness::SeenBox&) {
            buttons = VisibleButtons(h);
            hOwner = GetWindow(h, GW_OWNER);
            // The box's icon static (stc1 in the box's template).
            hIcon = reinterpret_cast<HICON>(SendDlgItemMessageA(h, 0x0440, STM_GETICON, 0, 0));
            PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        EXPECT_TRUE(Status(c.nStatus));
        const auto boxes = answer.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].strCaption, "Fehler");
        EXPECT_EQ(boxes[0].strText, c.pszText);
        EXPECT_EQ(buttons, std::vector<int>{IDOK});
        EXPECT_EQ(hOwner, m_hDlg);
        // Wine 8 ignores MB_TOPMOST (the box never gets WS_EX_TOPMOST), so
        // the top-most style cannot be read back here.
        EXPECT_EQ(hIcon, LoadIconA(nullptr, IDI_EXCLAMATION));

        // The job goes on: the host still ends it with its own codes, and the
        // dialog stays disabled although the box enabled its owner on closing.
        EXPECT_EQ(Indicator(), hInd);
        EXPECT_TRUE(IsWindowVisible(hInd));
        EXPECT_EQ(CommentOf(hInd), L"Scanvorgang wird ausgeführt...");
        EXPECT_EQ(BarOf(hInd), 35);
        EXPECT_FALSE(IsWindowEnabled(m_hDlg));
    }
    EndJob();
}

// A host that reports from a timer may end the job while a notice is open:
// the end arrives inside the box's loop. Once the box is answered the dialog
// is usable; it is disabled again only while a job still runs (above).
// The host's timer, firing inside the notice's loop, ends the job.
struct TimerHost {
    static CTwainGUI* s_pUi;
    static HWND s_hBox;
    static bool s_bEnded;
    static void CALLBACK EndJob(HWND, UINT, UINT_PTR nId, DWORD) {
        KillTimer(nullptr, nId);
        s_bEnded = s_pUi->UpdateScanStatus(CLOSESTATUS, 0);
        PostMessageA(s_hBox, WM_COMMAND, IDOK, 0);
    }
};
CTwainGUI* TimerHost::s_pUi = nullptr;
HWND TimerHost::s_hBox = nullptr;
bool TimerHost::s_bEnded = false;

TEST_F(LocalStatusTest, AJobEndingWhileANoticeIsOpenLeavesTheDialogUsable) {
    TimerHost::s_pUi = ui();
    for (const int nNotice : {COMMERROR, SCANNERBUSY, BANKNOTE}) {
        SCOPED_TRACE(nNotice);
        StartJob(false);
        Status(OPENSTATUS);
        Status(WAITING);
        TimerHost::s_hBox = nullptr;
        TimerHost::s_bEnded = false;
        harness::BoxAnswerer answer;
        answer.Handle("Fehler", [](HWND h, const harness::SeenBox&) {
            TimerHost::s_hBox = h;
            SetTimer(nullptr, 0, 10, &TimerHost::EndJob);
        });
        EXPECT_TRUE(Status(nNotice));
        EXPECT_TRUE(TimerHost::s_bEnded);
        EXPECT_TRUE(Indicators().empty());
        EXPECT_TRUE(IsWindowEnabled(m_hDlg));
        // Usable: the next Scan starts a job.
        StartJob(false);
        EndJob();
    }
}

TEST_F(LocalStatusTest, ASecondOpenKeepsOnlyTheNewestIndicator) {
    StartJob(true);
    Status(OPENSTATUS);
    Status(WAITING);
    HWND hFirst = Indicator();
    ASSERT_TRUE(hFirst);
    Status(OPENSTATUS);
    const auto v = Indicators();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_FALSE(IsWindowVisible(v[0]));
    EXPECT_EQ(harness::ReadText(v[0]), L"Norvane Vela Series TWAIN Vorschau...");
    Status(WAITING);
    EXPECT_TRUE(IsWindowVisible(v[0]));
    EndJob();
}

TEST_F(LocalStatusTest, CancelAsksTheHostWhichEndsTheJob) {
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    Status(DATAPERCENT, 10);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);

    SendDlgItemMessageA(hInd, IDCANCEL, BM_CLICK, 0, 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    EXPECT_TRUE(IsWindowVisible(hInd)) << "Cancel alone closes nothing";
    EXPECT_FALSE(IsWindowEnabled(m_hDlg));

    // Escape in the indicator reaches it through the host's loop.
    MSG msg = {GetDlgItem(hInd, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    EXPECT_TRUE(ui()->FilterDialogMessage(&msg));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 2u);
    EXPECT_TRUE(IsWindowVisible(hInd));

    Status(CANCELED);
    EXPECT_EQ(CommentOf(hInd), L"Auftrag wird abgebrochen...");
    EXPECT_EQ(BarOf(hInd), 10);
    EndJob();
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 0u);
}

TEST_F(LocalStatusTest, CancelWithoutCallbackDoesNothing) {
    ui()->SetCancelCallback(nullptr);
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    SendDlgItemMessageA(hInd, IDCANCEL, BM_CLICK, 0, 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 0u);
    EXPECT_TRUE(IsWindowVisible(hInd));
    EndJob();
}

TEST_F(LocalStatusTest, SuspensionRefusedAndSessionEndCancelsWhileAJobRuns) {
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    {
        harness::BoxAnswerer answer;
        answer.Answer("Norvane Kestrel TWAIN Scannen", IDOK);
        EXPECT_EQ(SendMessageA(hInd, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
        EXPECT_EQ(answer.Count("Scanauftrag wird ausgeführt...Befehl kann nicht ausgeführt werden"), 1u);
    }
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 0u);

    EXPECT_EQ(SendMessageA(hInd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF), 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    EXPECT_TRUE(IsWindow(hInd));
    Status(CANCELED);
    EndJob();
}

// The host's timer keeps reporting while the busy dialog is open: the job
// may end inside that dialog's modal loop, which runs in the indicator's own
// handler. The indicator's window goes, the object survives the loop.
TEST_F(LocalStatusTest, JobEndingWhileTheBusyDialogIsOpen) {
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    bool bEnded = false;
    harness::WhenWindowAppears whenBusy(harness::TextContains(L"Norvane Kestrel TWAIN Scannen"), [&](HWND hBusy) {
        bEnded = Status(CLOSESTATUS);
        PostMessageA(hBusy, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    // The window that would have denied the suspension is gone with the
    // job, so there is nothing left to keep the computer awake for.
    SendMessageA(hInd, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
    EXPECT_TRUE(whenBusy.Done());
    EXPECT_TRUE(bEnded);
    EXPECT_FALSE(IsWindow(hInd));
    EXPECT_TRUE(Indicators().empty());
    EXPECT_TRUE(IsWindowEnabled(m_hDlg));

    // The next job starts cleanly and frees what the last one left.
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    EXPECT_TRUE(Indicator());
    EndJob();
}

// The host may drop the interface object from a report that arrives inside
// the busy dialog's loop: the indicator running that loop outlives it.
TEST_F(LocalStatusTest, InterfaceDestroyedWhileTheBusyDialogIsOpen) {
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    bool bDestroyed = false;
    harness::WhenWindowAppears whenBusy(harness::TextContains(L"Norvane Kestrel TWAIN Scannen"), [&](HWND hBusy) {
        m_pUi.reset();
        // Still up: the object that runs its loop has not gone with the rest.
        bDestroyed = true;
        EXPECT_TRUE(IsWindow(hBusy));
        PostMessageA(hBusy, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    SendMessageA(hInd, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0);
    EXPECT_TRUE(whenBusy.Done());
    EXPECT_TRUE(bDestroyed);
    EXPECT_FALSE(IsWindow(hInd));
    EXPECT_FALSE(IsWindow(m_hDlg));
}

TEST_F(LocalStatusTest, TenJobsLeaveNothingBehind) {
    // One job first: the first indicator loads what every later one shares.
    auto runJob = [this](int i) {
        StartJob(i % 2 == 0);
        Status(OPENSTATUS);
        Status(WAITING);
        Status(JOBSTART);
        Status(DATAPERCENT, 10 * i);
        Status(JOBEND);
        Status(CLOSESTATUS);
        harness::PumpPending();
    };
    runJob(0);
    const size_t nWindows = harness::CountThreadWindows();
    const size_t nGdi = harness::CountGdiObjects();
    const DWORD dwGdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD dwUser = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 1; i <= 10; ++i) runJob(i);
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), dwGdi);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), dwUser);
    EXPECT_TRUE(Indicators().empty());
    EXPECT_TRUE(IsWindowEnabled(m_hDlg));
}

class LocalStatusTraceTest : public LocalStatusTest {
protected:
    bool WithLog() const override { return true; }
};

TEST_F(LocalStatusTraceTest, EachReportIsTraced) {
    StartJob(false);
    Status(OPENSTATUS);
    Status(WAITING);
    Status(DATAPERCENT, 50);
    Status(CLOSESTATUS);
    // The dialog's own lines (activation and the like) are left out.
    std::vector<std::string> lines;
    for (const std::string& t : harness::LogTexts())
        if (t.find("UpdateScanStatus") != std::string::npos || t.find("CIndicator") != std::string::npos)
            lines.push_back(t);
    const std::vector<std::string> expected = {
        "+CTwainLocalDlg::UpdateScanStatus()",
        "-CTwainLocalDlg::UpdateScanStatus()",
        "+CTwainLocalDlg::UpdateScanStatus()",
        "+CIndicator::UpdateStatus()",
        "CIndicator::UpdateStatus()->WAITING",
        "-CIndicator::UpdateStatus()",
        "-CTwainLocalDlg::UpdateScanStatus()",
        "+CTwainLocalDlg::UpdateScanStatus()",
        "+CIndicator::UpdateStatus()",
        "CIndicator::UpdateStatus()->DATAPERCENT",
        "-CIndicator::UpdateStatus()",
        "-CTwainLocalDlg::UpdateScanStatus()",
        "+CTwainLocalDlg::UpdateScanStatus()",
        "CIndicator::Hide, start fn...",
        "CIndicator::Hide, SendMessage(WM_DESTROY) Sending...",
        "CIndicator::OnDestroy() for hidden wnd...",
        "CIndicator::Hide, SendMessage(WM_DESTROY) Sent...",
        "CIndicator::Hide, end fn...",
        "CIndicator::~CIndicator()",
        "-CTwainLocalDlg::UpdateScanStatus()",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
