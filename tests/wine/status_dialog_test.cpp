// The status window of a network job as a real window: created from the
// module's template (linked into this program) over a stand-in for the
// network dialog, driven by the calls and messages a job produces, read back
// from the windows.
#include "status/status_dialog.h"

#include <windows.h>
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
#include "win/dpi.h"

namespace {

using harness::ResourceText;

// Reads at most 1023 characters. The zeroed buffer makes a failed read, such as one on a null
// handle, come back as an empty string.
std::wstring TextOf(HWND hWnd) {
    wchar_t sz[1024] = L"";
    GetWindowTextW(hWnd, sz, 1024);
    return sz;
}

// Dispatches what is queued for this thread and returns once the queue is empty, so it does not
// block when nothing is waiting.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A control's window rectangle in its dialog's client coordinates.
RECT ClientRectOf(HWND hCtl) {
    RECT rc;
    GetWindowRect(hCtl, &rc);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners in one call. The
    // null source window means screen coordinates.
    MapWindowPoints(nullptr, GetParent(hCtl), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The font still belongs to the control and must not be deleted here. A control that reports no
// font yields a zeroed LOGFONTW, so its weight reads 0.
LOGFONTW FontOf(HWND hCtl) {
    LOGFONTW lf = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hCtl, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf;
}

// The number of minutes in the ordinary layout's waiting step.
std::wstring WaitingStep(int nValue) {
    std::wstring s = ResourceText(IDS_STATUS_WAITING_STEP);
    // The pattern must contain %1: if find fails, replace gets npos and throws. With 15 the two
    // characters "%1" become "15", and negative numbers keep their sign.
    s.replace(s.find(L"%1"), 2, std::to_wstring(nValue));
    return s;
}

// Gives each test an owner window to create its dialog over. The tests drive the dialog through
// its methods and through messages, then compare the control texts with the module's own
// resources. The dialogs live inside the test bodies, so they are gone before TearDown destroys
// the owner.
class StatusDialogTest : public harness::HostTest {
protected:
    void SetUp() override {
        harness::HostTest::SetUp();
        // The network dialog the window belongs to; hidden, as nothing here
        // needs to see it.
        m_hOwner = CreateWindowExW(0, L"STATIC", L"Netzwerkdialog", WS_POPUP | WS_CAPTION, 100, 100, 400, 300,
                                   nullptr, nullptr, nullptr, nullptr);
        // A fatal failure here keeps the test body from running with a null owner.
        ASSERT_TRUE(m_hOwner);
    }
    void TearDown() override {
        // Messages still queued are dispatched while the owner exists. Logging is then switched
        // off for the next test, and the base fixture is torn down last, the reverse of SetUp.
        Pump();
        DestroyWindow(m_hOwner);
        g_bLogEnabled = 0;
        harness::HostTest::TearDown();
    }
    // Only tests that compare trace lines call this, and TearDown clears the switch again. Where
    // it is called relative to the dialog's constructor decides whether the construction lines are
    // part of the log.
    static void StartLog() {
        harness::SetLogSwitch(1);
        InitLog();
    }
    static HWND Item(const CStatusDialog& dlg, int nId) { return GetDlgItem(dlg.Hwnd(), nId); }
    // The text is read back from the control itself, so a test sees what the window holds and not
    // what the dialog object remembers.
    static std::wstring ItemText(const CStatusDialog& dlg, int nId) { return TextOf(Item(dlg, nId)); }

    HWND m_hOwner = nullptr;
};

TEST_F(StatusDialogTest, CreatedHiddenOverItsOwnerWithCaptionAndBoldLines) {
    CStatusDialog dlg("hans", "TWAIN Scan 01", &sim::OnCancel, m_hOwner);
    ASSERT_TRUE(IsWindow(dlg.Hwnd()));
    EXPECT_FALSE(IsWindowVisible(dlg.Hwnd()));
    EXPECT_EQ(GetWindow(dlg.Hwnd(), GW_OWNER), m_hOwner);
    std::wstring strCaption = ResourceText(IDS_NET_CAPTION);
    strCaption.replace(strCaption.find(L"%1"), 2, L"Norvane ");
    strCaption.replace(strCaption.find(L"%2"), 2, L" Vela Series");
    EXPECT_EQ(TextOf(dlg.Hwnd()), strCaption);
    EXPECT_EQ(dlg.WaitingValue(), 0);
    EXPECT_EQ(dlg.DeviceFamily(), 0);
    EXPECT_FALSE(dlg.InTransfer());
    EXPECT_EQ(dlg.BusyState(), 0);

    for (int nId : {IDC_STATUS_HEADING, IDC_STATUS_LINE}) {
        const LOGFONTW lf = FontOf(Item(dlg, nId));
        // -14 at 96 dpi, scaled like the body at the window's DPI.
        EXPECT_EQ(lf.lfHeight, nortw::win::ScaleToDpi(-14, nortw::win::WindowDpi(dlg.Hwnd()))) << nId;
        EXPECT_EQ(lf.lfWeight, 700) << nId;
    }
    const LOGFONTW lfBody = FontOf(Item(dlg, IDC_STATUS_STEPS));
    EXPECT_NE(lfBody.lfWeight, 700);
    // Bold is the dialog's own face made larger.
    EXPECT_STREQ(FontOf(Item(dlg, IDC_STATUS_HEADING)).lfFaceName, lfBody.lfFaceName);

    EXPECT_EQ(ItemText(dlg, IDC_STATUS_HEADING), L"Ihr Scanauftrag am Gerät");
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_LINE), L"");
    // The ordinary layout is filled from the start, with the waiting value 0.
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_WAITING), WaitingStep(0));
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_PROFILE),
              L"„hans TWAIN Scan 01“" + ResourceText(IDS_STATUS_PROFILE_SUFFIX));
}

TEST_F(StatusDialogTest, ConstructionIsTraced) {
    // Logging starts before the dialog is constructed, as otherwise the constructor's lines would
    // be missing. The dialog's scope ends before the log is read, so the exact comparison also
    // shows that destruction adds no line.
    StartLog();
    { CStatusDialog dlg("hans", "p", nullptr, m_hOwner); }
    const std::vector<std::string> expected = {"+CStatusDialog::CStatusDialog()", "-CStatusDialog::CStatusDialog()"};
    EXPECT_EQ(harness::LogTexts(), expected);
}

TEST_F(StatusDialogTest, OrdinaryLayoutShowsTheWaitingValueAndTheNames) {
    CStatusDialog dlg("", "", nullptr, m_hOwner);
    // User and profile names arrive in the ANSI code page (1252 here).
    dlg.SetJobInfo(15, "J\xFCrgen", "B\xFCro 02");
    dlg.ShowStatus();
    EXPECT_TRUE(IsWindowVisible(dlg.Hwnd()));
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_WAITING),
              L"Legen Sie Ihre Vorlagen ein und drücken Sie Start. Das Scanprofil wartet 15 Minuten am Gerät; "
              L"danach wird es gelöscht.");
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_PROFILE),
              L"„Jürgen Büro 02“ – unter diesem Benutzer- und Profilnamen finden Sie Ihr Scanprofil am Gerät.");
    // The numbered steps stay where the template has them.
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_STEP1_NUMBER), L"1.");
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_STEP2_NUMBER), L"2.");
    EXPECT_TRUE(IsWindowVisible(Item(dlg, IDC_STATUS_STEP1_NUMBER)));
    // Negative and large values are written as they come.
    for (int nValue : {-1, 2147483647}) {
        dlg.SetJobInfo(nValue, "a", "b");
        dlg.ShowStatus();
        EXPECT_EQ(ItemText(dlg, IDC_STATUS_WAITING), WaitingStep(nValue));
    }
    // One minute in the singular, two and none in the plural.
    for (int nValue : {0, 1, 2}) {
        dlg.SetJobInfo(nValue, "a", "b");
        dlg.ShowStatus();
        EXPECT_EQ(ItemText(dlg, IDC_STATUS_WAITING),
                  L"Legen Sie Ihre Vorlagen ein und drücken Sie Start. Das Scanprofil wartet " + std::to_wstring(nValue) +
                      (nValue == 1 ? L" Minute" : L" Minuten") + L" am Gerät; danach wird es gelöscht.");
    }
}

TEST_F(StatusDialogTest, PrismLayoutStacksThreeTextsUnderTheSteps) {
    CStatusDialog dlg("", "Maximili", nullptr, m_hOwner);
    dlg.SetDeviceFamily(1);
    dlg.SetJobInfo(5, "", "Maximili");
    const RECT rcSteps = ClientRectOf(Item(dlg, IDC_STATUS_STEPS));
    dlg.ShowStatus();
    // Twice: the layout does not walk down the window.
    dlg.ShowStatus();

    for (int nId : {IDC_STATUS_STEP1_NUMBER, IDC_STATUS_STEP2_NUMBER}) {
        const RECT rc = ClientRectOf(Item(dlg, nId));
        EXPECT_EQ(rc.left, 0) << nId;
        EXPECT_EQ(rc.top, 0) << nId;
        EXPECT_EQ(rc.right, 0) << nId;
        EXPECT_EQ(rc.bottom, 0) << nId;
        EXPECT_EQ(ItemText(dlg, nId), L"") << nId;
    }
    struct Stacked {
        int nId;
        std::wstring strText;
    };
    const Stacked stacked[] = {
        {IDC_STATUS_WAITING, L"1. Wählen Sie am Bedienfeld die Scanfunktion."},
        {IDC_STATUS_STEP1, L"2. Wählen Sie das Scanprofil „Maximili“."},
        {IDC_STATUS_PROFILE, ResourceText(IDS_STATUS_PRISM_STEP3)},
    };
    // A small gap at the window's DPI, each text as tall as it needs: the
    // first starts within the height of 1057, which holds one line in two.
    const int nGap = nortw::win::ScaleToWindow(8, dlg.Hwnd());
    int nLine = 0;
    {
        HWND hSteps = Item(dlg, IDC_STATUS_STEPS);
        HDC hDC = GetDC(hSteps);
        HGDIOBJ hOld = SelectObject(hDC, reinterpret_cast<HGDIOBJ>(SendMessageW(hSteps, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm{};
        GetTextMetricsW(hDC, &tm);
        nLine = tm.tmHeight;
        SelectObject(hDC, hOld);
        ReleaseDC(hSteps, hDC);
    }
    int nBottom = -1;
    for (const Stacked& s : stacked) {
        const RECT rc = ClientRectOf(Item(dlg, s.nId));
        EXPECT_EQ(rc.left, rcSteps.left) << s.nId;
        EXPECT_EQ(rc.right, rcSteps.right) << s.nId;
        if (nBottom < 0) {
            EXPECT_GT(rc.top, rcSteps.top) << s.nId;
            EXPECT_LT(rc.top, rcSteps.bottom) << s.nId;
        } else {
            EXPECT_EQ(rc.top, nBottom + nGap) << s.nId;
        }
        EXPECT_GE(rc.bottom - rc.top, nLine) << s.nId;
        nBottom = rc.bottom;
        EXPECT_EQ(ItemText(dlg, s.nId), s.strText) << s.nId;
    }
    // The third wraps at the template's width: two lines.
    const RECT rcThird = ClientRectOf(Item(dlg, IDC_STATUS_PROFILE));
    EXPECT_GE(rcThird.bottom - rcThird.top, 2 * nLine);
    // The template leaves room for the stack above the button.
    EXPECT_LE(ClientRectOf(Item(dlg, IDC_STATUS_PROFILE)).bottom, ClientRectOf(Item(dlg, IDCANCEL)).top);
    RECT rcClient;
    GetClientRect(dlg.Hwnd(), &rcClient);
    EXPECT_LE(ClientRectOf(Item(dlg, IDCANCEL)).bottom, rcClient.bottom);
}

// Moved to a monitor of 192 dpi, the window takes the rectangle the system
// suggests and makes its bold lines again at the new DPI.
TEST_F(StatusDialogTest, FollowsWmDpiChanged) {
    CStatusDialog dlg("hans", "p", nullptr, m_hOwner);
    const RECT rcSuggested = {100, 80, 100 + 2 * 426, 80 + 2 * 331};
    SendMessageW(dlg.Hwnd(), nortw::win::kWmDpiChanged, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&rcSuggested));
    RECT rc{};
    GetWindowRect(dlg.Hwnd(), &rc);
    EXPECT_TRUE(EqualRect(&rc, &rcSuggested));
    for (int nId : {IDC_STATUS_HEADING, IDC_STATUS_LINE}) {
        const LOGFONTW lf = FontOf(Item(dlg, nId));
        EXPECT_EQ(lf.lfHeight, -28) << nId;
        EXPECT_EQ(lf.lfWeight, 700) << nId;
    }
}

// From the first data on the bar and its line stand where the instructions
// were: the percentage of the data on the bar, the pages in the line.
TEST_F(StatusDialogTest, TheTransferShowsABarInPlaceOfTheInstructions) {
    for (int nFamily : {0, 1}) {
        SCOPED_TRACE(nFamily);
        CStatusDialog dlg("hans", "p", nullptr, m_hOwner);
        dlg.SetDeviceFamily(nFamily);
        dlg.ShowStatus();
        dlg.ReportProgress(WAITING, 5);
        EXPECT_TRUE(IsWindowVisible(Item(dlg, IDC_STATUS_STEPS)));
        EXPECT_FALSE(IsWindowVisible(Item(dlg, IDC_STATUS_PROGRESS)));
        EXPECT_FALSE(IsWindowVisible(Item(dlg, IDC_STATUS_PROGRESS_TEXT)));
        struct Step {
            int nCode, nValue;
            bool bBar;
            int nPos;
            std::wstring strLine;
        };
        const Step steps[] = {
            {RECEIVING, 0, true, 0, L""},
            {DATAPERCENT, 25, true, 25, L"25 % der Daten empfangen"},
            {DATAPERCENT, 100, true, 100, L"100 % der Daten empfangen"},
            {PAGEEND, 0, true, 100, L"100 % der Daten empfangen – 1 Seite empfangen"},
            {DATAPERCENT, 50, true, 50, L"50 % der Daten empfangen – 1 Seite empfangen"},
            {PAGEEND, 0, true, 50, L"50 % der Daten empfangen – 2 Seiten empfangen"},
            {RECEIVED, 0, true, 100, L"100 % der Daten empfangen – 2 Seiten empfangen"},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.nCode);
            dlg.ReportProgress(step.nCode, step.nValue);
            dlg.UpdateStatus(step.nCode);
            for (int nId : {IDC_STATUS_STEPS, IDC_STATUS_STEP1, IDC_STATUS_WAITING, IDC_STATUS_PROFILE})
                EXPECT_FALSE(IsWindowVisible(Item(dlg, nId))) << nId;
            EXPECT_EQ(IsWindowVisible(Item(dlg, IDC_STATUS_PROGRESS)) != FALSE, step.bBar);
            if (step.bBar) {
                EXPECT_EQ(SendMessageW(Item(dlg, IDC_STATUS_PROGRESS), PBM_GETPOS, 0, 0), step.nPos);
            }
            EXPECT_EQ(ItemText(dlg, IDC_STATUS_PROGRESS_TEXT), step.strLine);
            EXPECT_EQ(IsWindowVisible(Item(dlg, IDC_STATUS_PROGRESS_TEXT)) != FALSE, !step.strLine.empty());
        }
        // The bar and its line stay inside the window, above the button.
        EXPECT_LE(ClientRectOf(Item(dlg, IDC_STATUS_PROGRESS_TEXT)).bottom, ClientRectOf(Item(dlg, IDCANCEL)).top);
    }
}

// A text source whose insert patterns can be made empty, so that the
// system's formatter fails on them.
class FailingStatusDialog : public CStatusDialog {
public:
    using CStatusDialog::CStatusDialog;
    // The id whose text comes back empty. The test sets it to 0 when no pattern should fail.
    UINT m_nFailId = 0;

protected:
    // While the base constructor runs, virtual calls still reach CStatusDialog::Text, so the
    // dialog starts with its normal texts. The override takes effect only after construction.
    std::wstring Text(UINT nId) const override {
        return nId == m_nFailId ? std::wstring() : CStatusDialog::Text(nId);
    }
};

TEST_F(StatusDialogTest, FailedFormattingLeavesTheTextsAsTheyWere) {
    FailingStatusDialog dlg("hans", "TWAIN Scan 01", nullptr, m_hOwner);
    const std::wstring strWaiting = ItemText(dlg, IDC_STATUS_WAITING);
    const std::wstring strProfile = ItemText(dlg, IDC_STATUS_PROFILE);

    // Ordinary layout: neither the waiting step nor the names change.
    dlg.m_nFailId = IDS_STATUS_WAITING_STEP;
    dlg.SetJobInfo(9, "anna", "Rechnungen");
    dlg.ShowStatus();
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_WAITING), strWaiting);
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_PROFILE), strProfile);

    // PRISM: nothing of the stacked layout is done.
    const RECT rcNumber = ClientRectOf(Item(dlg, IDC_STATUS_STEP1_NUMBER));
    const RECT rcStep = ClientRectOf(Item(dlg, IDC_STATUS_STEP1));
    dlg.m_nFailId = IDS_STATUS_PRISM_STEP2;
    dlg.SetDeviceFamily(1);
    dlg.ShowStatus();
    const RECT rcNumberAfter = ClientRectOf(Item(dlg, IDC_STATUS_STEP1_NUMBER));
    const RECT rcStepAfter = ClientRectOf(Item(dlg, IDC_STATUS_STEP1));
    EXPECT_TRUE(EqualRect(&rcNumber, &rcNumberAfter));
    EXPECT_TRUE(EqualRect(&rcStep, &rcStepAfter));
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_STEP1_NUMBER), L"1.");
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_WAITING), strWaiting);
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_PROFILE), strProfile);

    // Once the pattern is back the layout is done.
    dlg.m_nFailId = 0;
    dlg.ShowStatus();
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_STEP1_NUMBER), L"");
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_STEP1), L"2. Wählen Sie das Scanprofil „Rechnungen“.");
}

TEST_F(StatusDialogTest, EachCodeSetsTheStatusLineTheTransferFlagAndTheButton) {
    struct Case {
        int nCode;
        UINT nLineId;  // 0: empty
        int nTransfer;  // after the code; -1: as before
        const char* pszLog;
    };
    // Five codes have a status line, a transfer value and a trace line of their own. The others,
    // including the plain numbers 18 and -1, clear the line, leave the flag alone and trace only
    // entry and exit.
    const Case cases[] = {
        {OPENSTATUS, 0, -1, nullptr},
        {WAITING, IDS_STATUS_WAITING, 1, "CStatusDialog::UpdateStatus()->WAITING"},
        {RECEIVING, IDS_STATUS_RECEIVING, 1, "CStatusDialog::UpdateStatus()->RECEIVING"},
        {CANCELED, IDS_STATUS_CANCELED, 0, "CStatusDialog::UpdateStatus()->CANCELED"},
        {RECEIVED, IDS_STATUS_RECEIVED, 1, "CStatusDialog::UpdateStatus()->RECEIVED"},
        {PROFILETIMEOUT, IDS_NOTIFY_TEXT, 0, "CStatusDialog::UpdateStatus()->PROFILETIMEOUT"},
        {COMMERROR, 0, -1, nullptr},
        {CLOSESTATUS, 0, -1, nullptr},
        {STATUS_UNASSIGNED, 0, -1, nullptr},
        {JOBSTART, 0, -1, nullptr},
        {PAGESTART, 0, -1, nullptr},
        {JOBEND, 0, -1, nullptr},
        {PAGEEND, 0, -1, nullptr},
        {DATAPERCENT, 0, -1, nullptr},
        {DEVLAMPWARMING, 0, -1, nullptr},
        {SCANNERBUSY, 0, -1, nullptr},
        {SCANCOMMERROR, 0, -1, nullptr},
        {BANKNOTE, 0, -1, nullptr},
        {18, 0, -1, nullptr},
        {-1, 0, -1, nullptr},
    };
    StartLog();
    // One dialog serves all the cases, so each round has to set its own starting state and may not
    // rely on the one before.
    CStatusDialog dlg("hans", "TWAIN Scan 01", nullptr, m_hOwner);
    for (const Case& c : cases) {
        // From both transfer states, so that "unchanged" is seen both ways.
        for (int nBefore : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "code " << c.nCode << ", transfer before " << nBefore);
            // RECEIVING sets the transfer flag and CANCELED clears it; both effects are themselves
            // checked as rows of the table.
            dlg.UpdateStatus(nBefore ? RECEIVING : CANCELED);
            // Known text goes into the line first, so an empty line afterwards proves that the
            // code cleared it and that it was not merely empty already.
            SetWindowTextW(Item(dlg, IDC_STATUS_LINE), L"vorher");
            // Drops the lines written by the preparing call, so the log holds just those of the
            // call being tested.
            harness::DeleteLog();
            dlg.UpdateStatus(c.nCode);
            // With -1 the earlier state is expected to survive: OPENSTATUS after RECEIVING stays
            // 1, after CANCELED stays 0. CANCELED itself gives 0 from either state.
            const int nAfter = c.nTransfer < 0 ? nBefore : c.nTransfer;
            EXPECT_EQ(dlg.InTransfer(), nAfter == 1);
            EXPECT_EQ(ItemText(dlg, IDC_STATUS_LINE), c.nLineId ? ResourceText(c.nLineId) : L"");
            EXPECT_EQ(ItemText(dlg, IDCANCEL),
                      ResourceText(nAfter ? IDS_STATUS_BUTTON_TRANSFER : IDS_STATUS_BUTTON_IDLE));
            std::vector<std::string> lines = {"+CStatusDialog::UpdateStatus()"};
            if (c.pszLog) lines.push_back(c.pszLog);
            lines.push_back("-CStatusDialog::UpdateStatus()");
            EXPECT_EQ(harness::LogTexts(), lines);
        }
    }
    // The German texts as the user reads them.
    dlg.UpdateStatus(WAITING);
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_LINE), L"Das Gerät wartet auf Ihren Scan.");
    EXPECT_EQ(ItemText(dlg, IDCANCEL), L"Scan &abbrechen");
    // The timeout ends the transfer, so the button changes to its idle text along with the line.
    dlg.UpdateStatus(PROFILETIMEOUT);
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_LINE), ResourceText(IDS_NOTIFY_TEXT));
    EXPECT_EQ(ItemText(dlg, IDCANCEL), L"Bitte warten");
}

TEST_F(StatusDialogTest, WaitingShowsCloseStatusHidesButKeepsTheWindow) {
    CStatusDialog dlg("hans", "TWAIN Scan 01", nullptr, m_hOwner);
    // None of these codes may show the window, although RECEIVING does set the transfer flag. The
    // int casts give the braced list one element type.
    for (int nCode : {int{OPENSTATUS}, int{RECEIVING}, 8}) {
        dlg.UpdateStatus(nCode);
        EXPECT_FALSE(IsWindowVisible(dlg.Hwnd())) << nCode;
    }
    // The values must be set before WAITING arrives, because that code lays out the texts at once.
    dlg.SetJobInfo(20, "hans", "TWAIN Scan 01");
    dlg.UpdateStatus(WAITING);
    EXPECT_TRUE(IsWindowVisible(dlg.Hwnd()));
    // WAITING lays the texts out with the job's values.
    EXPECT_EQ(ItemText(dlg, IDC_STATUS_WAITING), WaitingStep(20));
    dlg.UpdateStatus(CLOSESTATUS);
    EXPECT_FALSE(IsWindowVisible(dlg.Hwnd()));
    EXPECT_TRUE(IsWindow(dlg.Hwnd()));
}

TEST_F(StatusDialogTest, CancelOutsideATransferDoesNothing) {
    harness::BoxAnswerer answer;
    CStatusDialog dlg("hans", "p", &sim::OnCancel, m_hOwner);
    // The timeout code clears the transfer flag, which is the state this test needs.
    dlg.UpdateStatus(PROFILETIMEOUT);
    // A disabled owner makes a wrong reaction visible: a cancel that goes through enables it
    // again, as the tests answering Yes show.
    EnableWindow(m_hOwner, FALSE);
    harness::ClickButton(Item(dlg, IDCANCEL));
    // Anything the click may have posted is handled before the checks that nothing happened.
    Pump();
    EXPECT_TRUE(answer.MessageBoxes().empty());
    EXPECT_TRUE(sim::Callbacks().events.empty());
    EXPECT_TRUE(IsWindow(dlg.Hwnd()));
    EXPECT_FALSE(IsWindowEnabled(m_hOwner));
}

TEST_F(StatusDialogTest, CancelAnsweredNoChangesNothing) {
    harness::BoxAnswerer answer;
    answer.Answer("Möchten Sie den Vorgang wirklich abbrechen?", IDNO);
    CStatusDialog dlg("hans", "p", &sim::OnCancel, m_hOwner);
    // WAITING starts the transfer; without it the button would ask nothing and no box would be
    // recorded.
    dlg.UpdateStatus(WAITING);
    EnableWindow(m_hOwner, FALSE);
    harness::ClickButton(Item(dlg, IDCANCEL));
    const auto boxes = answer.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].strText, "Möchten Sie den Vorgang wirklich abbrechen?");
    EXPECT_EQ(boxes[0].strCaption, harness::Utf8(ResourceText(IDS_CANCEL_CAPTION)));
    EXPECT_EQ(boxes[0].nAnswer, IDNO);
    EXPECT_TRUE(sim::Callbacks().events.empty());
    // After No the flag, the busy state, the disabled owner and the button text are as before the
    // click, so the user can ask to cancel again.
    EXPECT_TRUE(dlg.InTransfer());
    EXPECT_EQ(dlg.BusyState(), 0);
    EXPECT_FALSE(IsWindowEnabled(m_hOwner));
    EXPECT_EQ(ItemText(dlg, IDCANCEL), L"Scan &abbrechen");
}

TEST_F(StatusDialogTest, CancelAnsweredYesCancelsOnceWithTheWaitCursor) {
    harness::BoxAnswerer answer;
    answer.Answer("abbrechen?", IDYES);
    CStatusDialog dlg("hans", "p", &sim::OnCancel, m_hOwner);
    dlg.UpdateStatus(WAITING);
    EnableWindow(m_hOwner, FALSE);
    StartLog();
    harness::ClickButton(Item(dlg, IDCANCEL));
    EXPECT_EQ(answer.Count("abbrechen?"), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    EXPECT_FALSE(dlg.InTransfer());
    EXPECT_EQ(dlg.BusyState(), 7);
    // The job runs until the host reports its end: the owner stays out of
    // reach, so no second job can start inside this one.
    EXPECT_FALSE(IsWindowEnabled(m_hOwner));
    EXPECT_TRUE(IsWindow(dlg.Hwnd()));
    const std::vector<std::string> expected = {"+CStatusDialog::OnCancel()",
                                               "+CStatusDialog::OnCancel() Scan not complete",
                                               "-CStatusDialog::OnCancel()"};
    EXPECT_EQ(harness::LogTexts(), expected);

    // The wait cursor over the window while busy, the ordinary one after.
    HCURSOR hWait = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(nullptr);
    EXPECT_EQ(SendMessageA(dlg.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.Hwnd()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), hWait);
    dlg.SetBusyState(0);
    SendMessageA(dlg.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(dlg.Hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), hWait);

    // A second Cancel: the transfer is over, nothing is asked.
    harness::ClickButton(Item(dlg, IDCANCEL));
    EXPECT_EQ(answer.Count("abbrechen?"), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
}

TEST_F(StatusDialogTest, CancelAnsweredYesWithoutCallbackOnlyEndsTheTransfer) {
    harness::BoxAnswerer answer;
    answer.Answer("abbrechen?", IDYES);
    CStatusDialog dlg("hans", "p", nullptr, m_hOwner);
    dlg.UpdateStatus(RECEIVED);
    EnableWindow(m_hOwner, FALSE);
    harness::ClickButton(Item(dlg, IDCANCEL));
    EXPECT_EQ(answer.Count("abbrechen?"), 1u);
    EXPECT_FALSE(dlg.InTransfer());
    EXPECT_EQ(dlg.BusyState(), 0);
    EXPECT_FALSE(IsWindowEnabled(m_hOwner));
}

TEST_F(StatusDialogTest, KeysOfTheHostsLoop) {
    harness::BoxAnswerer answer;
    answer.Answer("abbrechen?", IDNO);
    CStatusDialog dlg("hans", "p", &sim::OnCancel, m_hOwner);
    dlg.UpdateStatus(WAITING);
    // Escape is Cancel and asks; Enter closes nothing.
    MSG esc = {Item(dlg, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    // TRUE tells the host's loop that the message has been consumed and must not be dispatched
    // again.
    EXPECT_TRUE(dlg.FilterMessage(&esc));
    Pump();
    EXPECT_EQ(answer.Count("abbrechen?"), 1u);
    // Moves the focus away from the button, since Enter on a focused push button would press it.
    SetFocus(Item(dlg, IDC_STATUS_LINE));
    MSG ret = {dlg.Hwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    dlg.FilterMessage(&ret);
    Pump();
    EXPECT_TRUE(IsWindow(dlg.Hwnd()));
    MSG other = {m_hOwner, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    // A key meant for the owner is not taken, although the owner belongs to the same thread. The
    // host's loop has to dispatch it itself.
    EXPECT_FALSE(dlg.FilterMessage(&other));
}

// The job ends (the network dialog destroys the window) while the cancel
// question is still open: the question goes with the window, the object
// stays usable until its handler has returned, and nothing is cancelled.
TEST_F(StatusDialogTest, WindowDestroyedWhileTheQuestionIsOpen) {
    // Allocated on the heap so that the test decides when the object dies. It must outlive the
    // cancel handler, which is still on the stack while the window is being destroyed.
    CStatusDialog* pDlg = new CStatusDialog("hans", "p", &sim::OnCancel, m_hOwner);
    pDlg->UpdateStatus(WAITING);
    bool bInHandler = false;
    harness::BoxAnswerer answer;
    // Runs while the question is open, nested inside the button click below. It gives no answer;
    // destroying the window is what ends the question.
    answer.Handle("abbrechen?", [&](HWND, const harness::SeenBox&) {
        bInHandler = pDlg->InHandler();
        pDlg->SetBusyState(0);
        pDlg->Destroy();
    });
    harness::ClickButton(GetDlgItem(pDlg->Hwnd(), IDCANCEL));
    EXPECT_TRUE(bInHandler);
    // Destroy clears the handle but not the object, so methods such as InHandler can still be
    // called.
    EXPECT_EQ(pDlg->Hwnd(), nullptr);
    EXPECT_FALSE(pDlg->InHandler());
    EXPECT_TRUE(sim::Callbacks().events.empty());
    // No question is left over.
    EXPECT_EQ(harness::FindWindowOfThread(harness::TextContains(ResourceText(IDS_CANCEL_CAPTION))), nullptr);
    // Deleted only now that the click has returned. Deleting it inside the answer handler would
    // leave the cancel handler running on freed memory.
    delete pDlg;
}

TEST_F(StatusDialogTest, SuspensionIsRefusedWhileTheWindowExists) {
    CStatusDialog dlg("hans", "p", &sim::OnCancel, m_hOwner);
    // No status code was sent before, so the refusal depends on the window existing and not on a
    // running transfer.
    for (WPARAM ev : {WPARAM{PBT_APMQUERYSUSPEND}, WPARAM{PBT_APMSUSPEND}})
        EXPECT_EQ(SendMessageA(dlg.Hwnd(), WM_POWERBROADCAST, ev, 0), BROADCAST_QUERY_DENY) << ev;
    // Other power events get the default answer, never a refusal.
    for (WPARAM ev : {WPARAM{PBT_APMRESUMEAUTOMATIC}, WPARAM{PBT_APMPOWERSTATUSCHANGE}})
        EXPECT_NE(SendMessageA(dlg.Hwnd(), WM_POWERBROADCAST, ev, 0), BROADCAST_QUERY_DENY) << ev;
    // No busy dialog, no cancel.
    EXPECT_TRUE(sim::Callbacks().events.empty());
}

TEST_F(StatusDialogTest, EndOfSessionCancelsTheJobAndWaits) {
    CStatusDialog dlg("hans", "p", &sim::OnCancel, m_hOwner);
    // A wParam of FALSE says that the session is not ending after all, so the job must go on.
    EXPECT_EQ(SendMessageA(dlg.Hwnd(), WM_ENDSESSION, FALSE, 0), 0);
    EXPECT_TRUE(sim::Callbacks().events.empty());

    const DWORD dwStart = GetTickCount();
    EXPECT_EQ(SendMessageA(dlg.Hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF), 0);
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x00000700
    // gives 0x800, or 2048 ms.
    const DWORD dwElapsed = GetTickCount() - dwStart;
    // The job is cancelled without a question and without a transfer having been started.
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    // The message is sent, not posted, so the wait happens before SendMessage returns. Only a
    // lower bound is checked, which a slow machine cannot break.
    EXPECT_GE(dwElapsed, 1900u);
    EXPECT_TRUE(IsWindow(dlg.Hwnd()));

    // Without a callback there is nothing to cancel. The count stays at the 1 left by the first
    // dialog.
    CStatusDialog bare("hans", "p", nullptr, m_hOwner);
    EXPECT_EQ(SendMessageA(bare.Hwnd(), WM_ENDSESSION, TRUE, 0), 0);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
}

TEST_F(StatusDialogTest, RepeatedWindowsLeaveNothingBehind) {
    { CStatusDialog warm("hans", "p", nullptr, m_hOwner); }
    // Counted after one dialog has come and gone, so that resources loaded once and then shared do
    // not look like a leak.
    const size_t nWindows = harness::CountThreadWindows();
    const size_t nGdi = harness::CountGdiObjects();
    for (int i = 0; i < 10; ++i) {
        CStatusDialog dlg("hans", "p", &sim::OnCancel, m_hOwner);
        // Alternates between the ordinary and the stacked layout, five windows each.
        dlg.SetDeviceFamily(i % 2);
        dlg.UpdateStatus(RECEIVING);
        dlg.LayoutTexts();
        dlg.UpdateStatus(CLOSESTATUS);
    }
    // The counts must match exactly. One window or GDI object lost per round, such as a bold font,
    // would raise its count by ten.
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
}

}  // namespace

// Pictures for the documentation, taken by tools/screenshot.sh while these
// run (they are skipped in ordinary runs), for example:
//   NORTW_SHOT_TRIM=1 NORTW_SHOT_MARKER=shot.marker tools/screenshot.sh build/cross docs/screenshots/status-waiting.png --
//     wine_status_dialog_test.exe --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_PictureWaiting'
// and the same with DISABLED_PictureTransfer, DISABLED_PicturePrismWaiting and
// DISABLED_PicturePrismTransfer.
namespace shot {

// Tells the script the picture can be taken, then keeps the window painted
// until the script ends the program.
void MarkReadyAndWait() {
    // The window is painted before the marker file appears, since the picture may be taken from
    // that moment on.
    Pump();
    char szMarker[MAX_PATH] = "";
    if (GetEnvironmentVariableA("NORTW_SHOT_MARKER_WIN", szMarker, MAX_PATH)) {
        // The file stays empty; its existence is the signal. Without the environment variable no
        // marker is written and only the wait below remains.
        HANDLE h = CreateFileA(szMarker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    const DWORD dwEnd = GetTickCount() + 60000;
    while (GetTickCount() < dwEnd) {
        // Wakes on input or after 100 ms at the latest, so the window keeps repainting and the
        // one-minute limit is still noticed when no messages come.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        Pump();
    }
}

// A job as the network dialog runs it, up to WAITING, in the middle of the screen.
void ShowJob(CStatusDialog& dlg, int nFamily, const char* pszUser, const char* pszProfile) {
    // The family is set before the first layout, because it decides which of the two layouts
    // ShowStatus produces.
    dlg.SetDeviceFamily(nFamily);
    RECT rc;
    GetWindowRect(dlg.Hwnd(), &rc);
    // Centres the window on a screen of 1280 by 1024: one of 400 by 300 goes to 440, 362.
    // SWP_NOSIZE makes the two zero sizes irrelevant.
    SetWindowPos(dlg.Hwnd(), nullptr, (1280 - (rc.right - rc.left)) / 2, (1024 - (rc.bottom - rc.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    dlg.ShowStatus();
    // ShowStatus has already laid out the texts with the earlier values. WAITING lays them out
    // again with these.
    dlg.SetJobInfo(5, pszUser, pszProfile);
    dlg.UpdateStatus(WAITING);
}

}  // namespace shot

TEST_F(StatusDialogTest, DISABLED_PictureWaiting) {
    CStatusDialog dlg("hans", "TWAIN Scan 01", &sim::OnCancel, m_hOwner);
    shot::ShowJob(dlg, 0, "hans", "TWAIN Scan 01");
    shot::MarkReadyAndWait();
}

TEST_F(StatusDialogTest, DISABLED_PictureTransfer) {
    CStatusDialog dlg("hans", "TWAIN Scan 01", &sim::OnCancel, m_hOwner);
    shot::ShowJob(dlg, 0, "hans", "TWAIN Scan 01");
    // RECEIVING after WAITING changes the status line; the window is already visible and the
    // button keeps its transfer text.
    dlg.UpdateStatus(RECEIVING);
    shot::MarkReadyAndWait();
}

TEST_F(StatusDialogTest, DISABLED_PicturePrismWaiting) {
    // The user name stays empty because the stacked layout names just the profile.
    CStatusDialog dlg("", "Maximili", &sim::OnCancel, m_hOwner);
    shot::ShowJob(dlg, 1, "", "Maximili");
    shot::MarkReadyAndWait();
}

TEST_F(StatusDialogTest, DISABLED_PicturePrismTransfer) {
    CStatusDialog dlg("", "Maximili", &sim::OnCancel, m_hOwner);
    shot::ShowJob(dlg, 1, "", "Maximili");
    dlg.UpdateStatus(RECEIVING);
    shot::MarkReadyAndWait();
}
