// A network job through the DLL, as a data source runs it: the profile
// names on the real dialog with the simulated device, Send and the record it
// fills, then the push job from Send to CLOSESTATUS with the status window,
// the error notices and the end of the session. The account name is the
// test run's (CMakeLists.txt gives this program a twelve-letter one).
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <wctype.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

// Handed over with the scan and close callbacks in Prepare. The Send test checks that the same
// value comes back with the scan event.
constexpr DWORD kUserData = 0x70B5;

// Gives the account name as UTF-8. The buffer starts zeroed, so a failed call gives an empty
// string. Callers compare size() and cut with substr(), which count bytes, so their "letters" are
// letters only for a plain ASCII name.
std::string AccountName() {
    wchar_t sz[260] = {};
    // In and out parameter: the room in characters, terminator included. 257 is the longest
    // Windows user name, 256, plus the terminator.
    DWORD n = 257;
    GetUserNameW(sz, &n);
    return harness::Utf8(sz);
}

// Changes byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

std::wstring FromAnsi(const char* psz) {
    wchar_t sz[300] = {};
    MultiByteToWideChar(CP_ACP, 0, psz, -1, sz, 299);
    return sz;
}

std::wstring TextOf(HWND h) {
    return harness::ReadText(h);
}

// The status window of this thread: the dialog with the status line 1029
// and the steps 1057.
BOOL CALLBACK FindStatusWindow(HWND h, LPARAM l) {
    // Both controls must be there, so a message box or the network dialog is not taken for the
    // status window.
    if (GetDlgItem(h, IDC_STATUS_LINE) && GetDlgItem(h, IDC_STATUS_STEPS)) {
        *reinterpret_cast<HWND*>(l) = h;
        // FALSE ends the enumeration at the first match. The handle has already gone out through
        // the LPARAM.
        return FALSE;
    }
    return TRUE;
}

// Looks the window up afresh at each call and gives null when there is none, so tests can use it
// to see the window come and go. The enumeration includes hidden windows, which the check at
// OPENSTATUS depends on.
HWND StatusWindow() {
    HWND h = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindStatusWindow, reinterpret_cast<LPARAM>(&h));
    return h;
}

// Joins the interface under test to a simulated core, a host record and a push job. Send leads to
// the scan callback, the handler set in Prepare starts the job there, and the job's reports return
// through UpdateScanStatus. Dlg() and Item() are of use only once ShowUI has made the dialog.
class NetJobTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_ui = std::make_unique<harness::UiInstance>(module(), true);
        // A failure here skips the test body, but TearDown still runs. That is why TearDown tests
        // both the pointer and the interface behind it.
        ASSERT_TRUE(*m_ui);
        m_core = std::make_unique<sim::SimCore>(sim::NetworkCore());
    }
    void TearDown() override {
        // The job comes first because its report function calls ui(), which needs m_ui. The dialog
        // is then closed before the interface is released, and the core and the record, as
        // members, outlive both.
        m_job.Finish();
        if (m_ui && *m_ui) (*m_ui)->CloseDialog();
        m_ui.reset();
        harness::Pump(20);
        harness::ModuleTest::TearDown();
    }
    CTwainGUI* ui() { return m_ui->get(); }
    HWND Dlg() { return ui()->GetWindowHandle(); }
    HWND Item(int nId) { return GetDlgItem(Dlg(), nId); }
    sim::SimDevice* Device(size_t i) { return m_core->NetworkDevice(i); }

    // The record with the device handed in, callbacks that run the push job.
    void Prepare(sim::SimDevice* pDevice) {
        (*m_record)->pDevice = pDevice;
        // The core and the settings go in before the dialog is shown. Tests that call Prepare
        // without Show use this to look at the record beforehand.
        ui()->SetScanCore(m_core.get());
        ui()->SetScanSettings(m_record->get());
        ui()->SetScanCallback(&sim::OnScan, kUserData);
        ui()->SetCloseCallback(&sim::OnClose, kUserData);
        ui()->SetCancelCallback(&sim::OnCancel);
        // Takes the place of the host. Scan starts the job and Cancel cancels it; a Close event is
        // recorded by the simulation but needs no action here.
        sim::Callbacks().onEvent = [this, pDevice](const sim::CallbackEvent& e) {
            if (e.kind == sim::CallbackKind::Scan) {
                // The record has to be read back before Start, because the job is given the
                // profile name out of it.
                ui()->GetScanSettings(m_record->get());
                m_job.Start(m_config, [this](int nStatus, int nValue) { ui()->UpdateScanStatus(nStatus, nValue); },
                            pDevice, (*m_record)->szProfileName);
            } else if (e.kind == sim::CallbackKind::Cancel) {
                m_job.Cancel();
            }
        };
    }
    void Show(sim::SimDevice* pDevice) {
        Prepare(pDevice);
        ui()->ShowUI(FALSE, FALSE, nullptr);
        ASSERT_TRUE(IsWindow(Dlg()));
    }
    // Imitates typing. Text set from code leaves the edit's modify flag clear, so the flag is set
    // by hand, and EN_CHANGE is then sent so that the dialog reacts as it would to a user's
    // change.
    void SetEditText(int nId, const wchar_t* psz) {
        SetWindowTextW(Item(nId), psz);
        SendMessageW(Item(nId), EM_SETMODIFY, TRUE, 0);
        SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(nId, EN_CHANGE), reinterpret_cast<LPARAM>(Item(nId)));
    }
    void Send() { harness::ClickButton(Item(IDC_NET_SEND)); }
    // Pumps messages until the job has stopped, since its reports need a running message loop.
    // Gives false when the job is still running at the end of the wait, so callers assert on it.
    bool JobDone() { return harness::PumpUntil([this] { return !m_job.Running(); }, 20000); }

    std::unique_ptr<harness::UiInstance> m_ui;
    std::unique_ptr<sim::SimCore> m_core;
    // Filled in by the scan handler. After Send it holds what the dialog handed to the host.
    std::unique_ptr<sim::HostRecord> m_record = std::make_unique<sim::HostRecord>();
    sim::PushJob m_job;
    // Read when the scan event arrives, so a test can change it up to the click on Send. Tests
    // shorten dwWalkMs to get through a job quickly, or raise it to 60000 to keep the job waiting
    // while they act.
    sim::PushJobConfig m_config = [] {
        sim::PushJobConfig c;
        c.dwWalkMs = 300;
        c.dwStepMs = 30;
        return c;
    }();
};

// --- Names ---------------------------------------------------------------

TEST_F(NetJobTest, PrismTakesEightLettersOfTheAccountNameAndNoUserName) {
    const std::string strAccount = AccountName();
    // The name must be longer than eight letters for the cut to show: "abcdefghijkl" has to give
    // "abcdefgh". With a shorter name the test would prove nothing.
    if (strAccount.size() < 12) GTEST_SKIP() << "account name " << strAccount << " is shorter than 12 letters";
    sim::SimDevice* pPrism = Device(1);
    Prepare(pPrism);
    // Before the dialog is shown the record already carries the name.
    sim::HostRecord out;
    ui()->GetScanSettings(out.get());
    EXPECT_EQ(std::string(out->szProfileName), strAccount.substr(0, 8));
    ui()->ShowUI(FALSE, FALSE, nullptr);
    EXPECT_EQ(harness::Utf8(TextOf(Item(IDC_NET_PROFILE))), strAccount.substr(0, 8));
    EXPECT_EQ(TextOf(Item(IDC_NET_USER)), L"");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_USER)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_USER_LABEL)));
    // An empty user name does not keep Send disabled here.
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_NET_SEND)));
    m_config.dwWalkMs = 30;
    Send();
    ASSERT_TRUE(JobDone());
    // This is the record as read back in the scan callback, so the shortened name reached the host
    // without a user name or colon in front.
    EXPECT_EQ(std::string((*m_record)->szProfileName), strAccount.substr(0, 8));
}

// When the eight letters are taken, five letters, a blank and a two-digit number again make eight
// characters. For "abcdefghijkl", a held "abcdefgh" gives "abcde 01", and with that held too,
// "abcde 02".
TEST_F(NetJobTest, PrismNumbersFiveLettersWhenTheDeviceHoldsTheName) {
    const std::string strAccount = AccountName();
    if (strAccount.size() < 12) GTEST_SKIP() << "account name " << strAccount << " is shorter than 12 letters";
    const std::string strEight = strAccount.substr(0, 8), strFive = strAccount.substr(0, 5);
    // The names the device already holds and the name the record must then carry.
    struct Case {
        std::vector<std::string> held;
        std::string expected;
    };
    const Case cases[] = {
        {{strEight}, strFive + " 01"},
        {{strEight, strFive + " 01"}, strFive + " 02"},
        // Another case is another name.
        {{Upper(strEight)}, strEight},
    };
    // No dialog is needed: the name is already in the record read back. The held names are set
    // before the settings go in, and each round uses fresh records so that no name carries over
    // from the round before.
    for (const Case& c : cases) {
        Device(1)->Config().profileNames = c.held;
        sim::HostRecord record;
        record->pDevice = Device(1);
        ui()->SetScanSettings(record.get());
        sim::HostRecord out;
        ui()->GetScanSettings(out.get());
        EXPECT_EQ(std::string(out->szProfileName), c.expected);
    }
}

// Here the name is the user, a colon and "TWAIN Scan" with the first free number, and the account
// name is not shortened. This holds for an account name of any length, so there is no skip.
TEST_F(NetJobTest, OtherFamiliesNumberTheBaseFromOne) {
    const std::string strUser = AccountName();
    struct Case {
        std::vector<std::string> held;
        std::string profile;
    };
    std::vector<std::string> nine;
    // The literal zero in front is right for one digit, hence the stop at 9. With 01 to 09 held
    // the next name must be "TWAIN Scan 10", without a further zero.
    for (int n = 1; n <= 9; ++n) nine.push_back(strUser + ":TWAIN Scan 0" + std::to_string(n));
    // The third row shows that only this user's names count: the same profile without a user, or
    // under "someone", leaves 01 free.
    const Case cases[] = {
        {{}, "TWAIN Scan 01"},
        {{strUser + ":TWAIN Scan 01"}, "TWAIN Scan 02"},
        {{"TWAIN Scan 01", "someone:TWAIN Scan 01"}, "TWAIN Scan 01"},
        {nine, "TWAIN Scan 10"},
    };
    for (const Case& c : cases) {
        Device(0)->Config().profileNames = c.held;
        sim::HostRecord record;
        record->pDevice = Device(0);
        ui()->SetScanSettings(record.get());
        sim::HostRecord out;
        ui()->GetScanSettings(out.get());
        EXPECT_EQ(std::string(out->szProfileName), strUser + ":" + c.profile);
    }
}

TEST_F(NetJobTest, TypingFilterAndTheSendButton) {
    Show(Device(0));
    HWND hProfile = Item(IDC_NET_PROFILE);
    // Removes the proposed name so that the text and caret positions below come from the typed
    // characters alone.
    SetEditText(IDC_NET_PROFILE, L"");
    SetFocus(hProfile);
    // "a", "/", "b": the slash goes at once, the caret follows the letters.
    harness::TypeChars(hProfile, L"a/b");
    EXPECT_EQ(TextOf(hProfile), L"ab");
    DWORD dwStart = 0, dwEnd = 0;
    // Start and end are equal when nothing is selected, and then give the caret: 2 after "ab".
    SendMessageW(hProfile, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    EXPECT_EQ(dwStart, 2u);
    EXPECT_EQ(dwEnd, 2u);
    // A slash typed between them stays out and the caret stays between them.
    SendMessageW(hProfile, EM_SETSEL, 1, 1);
    harness::TypeChars(hProfile, L"/");
    EXPECT_EQ(TextOf(hProfile), L"ab");
    // EM_GETSEL accepts a null pointer for the end, so only the start is asked for here.
    SendMessageW(hProfile, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), 0);
    EXPECT_EQ(dwStart, 1u);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_NET_SEND)));

    // Blanks alone count as an empty name, so Send goes off although the edit holds text.
    SetEditText(IDC_NET_PROFILE, L"   ");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_SEND)));
    SetEditText(IDC_NET_PROFILE, L"Rechnungen");
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_NET_SEND)));
    // The user name edit is enabled here: an empty one keeps Send disabled.
    SetEditText(IDC_NET_USER, L" ");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_SEND)));
    SetEditText(IDC_NET_USER, L"hans");
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_NET_SEND)));
}

// The device gets the names in the ANSI code page: a letter it cannot carry
// is refused as it is typed, so the name sent is the one shown. Letters the
// code page has (umlauts in 1252, kana in 932) stay.
TEST_F(NetJobTest, NamesKeepOnlyWhatTheCodePageCarries) {
    Show(Device(0));
    struct Case {
        int nEdit;
        std::wstring strTyped;
    };
    const Case cases[] = {
        {IDC_NET_PROFILE, L"Scan\u0416"},             // Cyrillic Zhe
        {IDC_NET_USER, L"\u0418\u0432\u0430\u043D"},  // "Ivan" in Cyrillic
        {IDC_NET_PROFILE, L"B\u00FCro \u20AC"},       // u umlaut, euro sign
        {IDC_NET_USER, L"\u65E5\u672C"},             // two kanji
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(harness::Utf8(c.strTyped));
        SetEditText(c.nEdit, L"");
        harness::TypeChars(Item(c.nEdit), c.strTyped);
        // What the code page holds of the text, character by character.
        std::wstring strCarried;
        for (wchar_t ch : c.strTyped) {
            char sz[8] = {};
            BOOL bDefault = FALSE;
            const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &ch, 1, sz, sizeof sz, nullptr, &bDefault);
            if (n > 0 && !bDefault) strCarried += ch;
        }
        EXPECT_EQ(TextOf(Item(c.nEdit)), strCarried);
    }
    SetEditText(IDC_NET_USER, L"hans");
    SetEditText(IDC_NET_PROFILE, L"");
    harness::TypeChars(Item(IDC_NET_PROFILE), L"Scan\u0416");
    const std::wstring strShown = TextOf(Item(IDC_NET_PROFILE));
    ASSERT_TRUE(IsWindowEnabled(Item(IDC_NET_SEND)));
    Send();
    ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    EXPECT_EQ(FromAnsi((*m_record)->szProfileName), L"hans:" + strShown);
    ASSERT_TRUE(JobDone());
}

// An account name the code page cannot carry is not handed on as question
// marks: what is left of it, possibly nothing, is the user name. The run
// with a Cyrillic account name (CMakeLists.txt) shows it under 1252.
TEST_F(NetJobTest, AnAccountNameOutsideTheCodePageLosesOnlyWhatCannotBeCarried) {
    Show(Device(0));
    wchar_t szAccount[260] = {};
    DWORD n = 257;
    ASSERT_TRUE(GetUserNameW(szAccount, &n));
    std::wstring strCarried;
    for (const wchar_t* p = szAccount; *p; ++p) {
        char sz[8] = {};
        BOOL bDefault = FALSE;
        const int nBytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, p, 1, sz, sizeof sz, nullptr, &bDefault);
        if (nBytes > 0 && !bDefault && (*p > 0x7F || iswalnum(*p) || *p == L' ' || *p == L'-' || *p == L'.'))
            strCarried += *p;
    }
    EXPECT_EQ(TextOf(Item(IDC_NET_USER)), strCarried);
    EXPECT_EQ(TextOf(Item(IDC_NET_USER)).find(L'?'), std::wstring::npos);
    EXPECT_EQ(IsWindowEnabled(Item(IDC_NET_SEND)) != FALSE, !strCarried.empty());
}

// --- Send ------------------------------------------------------------------

TEST_F(NetJobTest, SendFillsTheRecordAndLeavesTheRestAlone) {
    Show(Device(0));
    // The blanks around both names are deliberate: the record and the edits are checked for the
    // trimmed text.
    SetEditText(IDC_NET_USER, L"  hans ");
    SetEditText(IDC_NET_PROFILE, L" Rechnungen  ");
    // What the dialog would hand back without Send.
    sim::HostRecord pre;
    ui()->GetScanSettings(pre.get());
    // A copy by value, taken after the edits were changed and before Send, to compare the
    // untouched fields with.
    const ScanSettings before = *pre;
    m_config.dwWalkMs = 30;
    Send();
    // An assertion that ends the test, because the lines below use the last scan event and need
    // one to exist. The callback has already run when the click returns.
    ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    EXPECT_EQ(sim::Callbacks().Last(sim::CallbackKind::Scan)->dwUserData, kUserData);
    EXPECT_FALSE(sim::Callbacks().Last(sim::CallbackKind::Scan)->bPreview);
    EXPECT_STREQ((*m_record)->szProfileName, "hans:Rechnungen");
    // The edits show the trimmed names.
    EXPECT_EQ(TextOf(Item(IDC_NET_USER)), L"hans");
    EXPECT_EQ(TextOf(Item(IDC_NET_PROFILE)), L"Rechnungen");
    EXPECT_EQ((*m_record)->nBrightness, static_cast<int>(SendMessageW(Item(IDC_NET_BRIGHTNESS), TBM_GETPOS, 0, 0)));
    EXPECT_EQ((*m_record)->nContrast, static_cast<int>(SendMessageW(Item(IDC_NET_CONTRAST), TBM_GETPOS, 0, 0)));
    // Gives the value stored with the selected entry, not its position in the list, since the
    // record holds values. No selection gives -1.
    const auto selValue = [this](int nId) {
        const LRESULT n = SendMessageW(Item(nId), CB_GETCURSEL, 0, 0);
        return n == CB_ERR ? -1 : static_cast<int>(SendMessageW(Item(nId), CB_GETITEMDATA, n, 0));
    };
    EXPECT_EQ((*m_record)->nContentType, selValue(IDC_NET_CONTENT_TYPE));
    EXPECT_EQ((*m_record)->nBitDepth, selValue(IDC_NET_DEPTH));
    EXPECT_EQ((*m_record)->nPaperSize, selValue(IDC_NET_PAPER));
    EXPECT_EQ((*m_record)->nResolution, selValue(IDC_NET_RESOLUTION));
    EXPECT_EQ((*m_record)->nOrientation, selValue(IDC_NET_ORIENTATION));
    // Not touched by Send (read back as they went in).
    EXPECT_EQ((*m_record)->nScanSource, before.nScanSource);
    EXPECT_EQ((*m_record)->bFeederPresent, before.bFeederPresent);
    EXPECT_EQ((*m_record)->pDevice, before.pDevice);
    EXPECT_EQ((*m_record)->bTwoSidedCapable, before.bTwoSidedCapable);
    EXPECT_EQ(memcmp(&(*m_record)->rcScanArea, &before.rcScanArea, sizeof before.rcScanArea), 0);
    // Checked before JobDone pumps the job to its end: the dialog is disabled while the job runs
    // and enabled again afterwards.
    EXPECT_FALSE(IsWindowEnabled(Dlg()));
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(IsWindowEnabled(Dlg()));
}

TEST_F(NetJobTest, ANameTakenByteForByteIsRefusedOneInAnotherCaseIsSent) {
    Device(0)->Config().profileNames = {"hans:Rechnungen"};
    Show(Device(0));
    harness::BoxAnswerer answer;
    // The answer is matched by the caption, while the count below looks for the text, so both
    // parts of the notice are checked.
    answer.Answer(harness::Utf8(harness::ResourceText(IDS_PROFILE_TAKEN_CAPTION)), IDOK);
    SetEditText(IDC_NET_USER, L"hans");
    SetEditText(IDC_NET_PROFILE, L"Rechnungen");
    Send();
    EXPECT_EQ(answer.Count(harness::Utf8(harness::ResourceText(IDS_PROFILE_TAKEN))), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
    EXPECT_TRUE(IsWindowEnabled(Dlg()));
    // The normal cursor, the profile name selected for editing.
    SetCursor(nullptr);
    // The cursor was cleared just before, so the one read next results from this message and not
    // from an earlier state.
    SendMessageW(Dlg(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Dlg()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(GetFocus(), Item(IDC_NET_PROFILE));
    // Both start values differ from the expected 0 and 10, so the check passes only if the edit
    // fills them in. 10 is the length of "Rechnungen", selected as a whole.
    DWORD dwStart = 1, dwEnd = 0;
    SendMessageW(Item(IDC_NET_PROFILE), EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
    EXPECT_EQ(dwStart, 0u);
    EXPECT_EQ(dwEnd, 10u);

    // Differs from the held name in one byte, the small r, which is enough for Send to accept it.
    SetEditText(IDC_NET_PROFILE, L"rechnungen");
    m_config.dwWalkMs = 30;
    Send();
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    ASSERT_TRUE(JobDone());
}

TEST_F(NetJobTest, NamesThatCannotBeReadAtSendShowTheCommunicationError) {
    Show(Device(0));
    // Set after Show, so the dialog opens with readable names and the failure is first met at
    // Send.
    Device(0)->Config().bProfileNamesFail = true;
    harness::BoxAnswerer answer;
    answer.Answer(harness::Utf8(harness::ResourceText(IDS_COMM_ERROR_CAPTION)), IDOK);
    Send();
    EXPECT_EQ(answer.Count(harness::Utf8(harness::ResourceText(IDS_COMM_ERROR))), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
    EXPECT_TRUE(IsWindowEnabled(Dlg()));
}

// --- The job ---------------------------------------------------------------

TEST_F(NetJobTest, AWholeJobWithTheStatusWindow) {
    Show(Device(0));
    // Away from the screen's edges, where the status window is centred
    // over the dialog.
    RECT rcStart;
    GetWindowRect(Dlg(), &rcStart);
    SetWindowPos(Dlg(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - (rcStart.right - rcStart.left)) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - (rcStart.bottom - rcStart.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetEditText(IDC_NET_USER, L"hans");
    SetEditText(IDC_NET_PROFILE, L"Rechnungen");
    m_config.nWaitingValue = 7;
    std::vector<std::wstring> lines;
    bool bHiddenAtOpen = false, bCentred = false, bVisibleAtWaiting = false;
    std::wstring strWaitingText, strNamesText;
    LRESULT nBarAtReceived = -1;
    bool bBarShownAtReceived = false;
    sim::Callbacks().onEvent = [&, base = sim::Callbacks().onEvent](const sim::CallbackEvent& e) {
        if (e.kind != sim::CallbackKind::Scan) return base(e);
        ui()->GetScanSettings(m_record->get());
        m_job.Start(m_config, [&](int nStatus, int nValue) {
            ui()->UpdateScanStatus(nStatus, nValue);
            HWND hStatus = StatusWindow();
            if (nStatus == OPENSTATUS && hStatus) {
                bHiddenAtOpen = !IsWindowVisible(hStatus);
                RECT rcS, rcD;
                GetWindowRect(hStatus, &rcS);
                GetWindowRect(Dlg(), &rcD);
                bCentred = abs((rcS.left + rcS.right) - (rcD.left + rcD.right)) <= 1 &&
                           abs((rcS.top + rcS.bottom) - (rcD.top + rcD.bottom)) <= 1;
            }
            if (nStatus == WAITING && hStatus) {
                bVisibleAtWaiting = IsWindowVisible(hStatus) != FALSE;
                strWaitingText = TextOf(GetDlgItem(hStatus, IDC_STATUS_WAITING));
                strNamesText = TextOf(GetDlgItem(hStatus, IDC_STATUS_PROFILE));
            }
            if (nStatus == RECEIVED && hStatus) {
                nBarAtReceived = SendMessageW(GetDlgItem(hStatus, IDC_STATUS_PROGRESS), PBM_GETPOS, 0, 0);
                bBarShownAtReceived = IsWindowVisible(GetDlgItem(hStatus, IDC_STATUS_PROGRESS)) != FALSE;
            }
            if (hStatus) lines.push_back(TextOf(GetDlgItem(hStatus, IDC_STATUS_LINE)));
        }, Device(0), (*m_record)->szProfileName);
    };
    Send();
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(bHiddenAtOpen);
    EXPECT_TRUE(bCentred);
    EXPECT_TRUE(bVisibleAtWaiting);
    EXPECT_NE(strWaitingText.find(L" 7 Minuten"), std::wstring::npos) << harness::Utf8(strWaitingText);
    EXPECT_EQ(strNamesText.find(L"„hans Rechnungen“"), 0u) << harness::Utf8(strNamesText);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], harness::ResourceText(IDS_STATUS_WAITING));
    EXPECT_EQ(lines[2], harness::ResourceText(IDS_STATUS_RECEIVING));
    // The percentages of the data reached the bar.
    EXPECT_TRUE(bBarShownAtReceived);
    EXPECT_EQ(nBarAtReceived, 100);
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Dlg()));
    EXPECT_EQ(GetForegroundWindow(), Dlg());
}

// What the window shows after the first reports of a job. A device that
// scans by itself once the job is sent (eSCL) reports RECEIVING right after
// WAITING: the bar stands in place of the instructions before the window is
// next painted. Without WAITING the window is never shown.
TEST_F(NetJobTest, TheFirstReportsOfAJobChooseWhatTheWindowShows) {
    struct Report {
        int nStatus, nValue;
    };
    struct Case {
        const char* pszName;
        std::vector<Report> reports;
        bool bVisible, bInstructions, bBar;
        UINT nLine;
    };
    const Case cases[] = {
        {"the device waits for the user", {{OPENSTATUS, 0}, {WAITING, 3}}, true, true, false, IDS_STATUS_WAITING},
        {"the device scans at once", {{OPENSTATUS, 0}, {WAITING, 1}, {RECEIVING, 0}}, true, false, true,
         IDS_STATUS_RECEIVING},
        {"no waiting", {{OPENSTATUS, 0}, {RECEIVING, 0}}, false, false, false, IDS_STATUS_RECEIVING},
    };
    Show(Device(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        for (const Report& r : c.reports) ui()->UpdateScanStatus(r.nStatus, r.nValue);
        HWND hStatus = StatusWindow();
        ASSERT_TRUE(hStatus);
        EXPECT_EQ(IsWindowVisible(hStatus) != FALSE, c.bVisible);
        if (c.bVisible) {
            for (int nId : {IDC_STATUS_STEPS, IDC_STATUS_STEP1, IDC_STATUS_WAITING, IDC_STATUS_PROFILE})
                EXPECT_EQ(IsWindowVisible(GetDlgItem(hStatus, nId)) != FALSE, c.bInstructions) << nId;
            EXPECT_EQ(IsWindowVisible(GetDlgItem(hStatus, IDC_STATUS_PROGRESS)) != FALSE, c.bBar);
            if (c.bBar) {
                EXPECT_EQ(SendMessageW(GetDlgItem(hStatus, IDC_STATUS_PROGRESS), PBM_GETPOS, 0, 0), 0);
            }
            EXPECT_EQ(TextOf(GetDlgItem(hStatus, IDCANCEL)), harness::ResourceText(IDS_STATUS_BUTTON_TRANSFER));
        }
        EXPECT_EQ(TextOf(GetDlgItem(hStatus, IDC_STATUS_LINE)), harness::ResourceText(c.nLine));
        ui()->UpdateScanStatus(CLOSESTATUS, 0);
        EXPECT_EQ(StatusWindow(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Dlg()));
    }
}

// The status window is wider than the network dialog: centred over a dialog
// at an edge of the work area it would stand partly off the screen, so it
// is kept inside; elsewhere it stays centred.
TEST_F(NetJobTest, TheStatusWindowStaysOnTheWorkArea) {
    Show(Device(0));
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(Dlg(), MONITOR_DEFAULTTONEAREST), &mi));
    const RECT work = mi.rcWork;
    RECT rcDlg;
    GetWindowRect(Dlg(), &rcDlg);
    const int cx = rcDlg.right - rcDlg.left, cy = rcDlg.bottom - rcDlg.top;
    const int xMiddle = (work.left + work.right - cx) / 2, yMiddle = (work.top + work.bottom - cy) / 2;
    struct Case {
        const char* pszWhere;
        int x, y;
        bool bCentred;
    };
    const Case cases[] = {
        {"middle", xMiddle, yMiddle, true},
        {"left edge", work.left, yMiddle, false},
        {"partly off on the left", work.left - cx / 2, yMiddle, false},
        {"right edge", work.right - cx, yMiddle, false},
        {"bottom", xMiddle, work.bottom - cy / 3, false},
        {"bottom left corner", work.left, work.bottom - cy / 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhere);
        SetWindowPos(Dlg(), nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(Dlg(), &rcDlg);
        ui()->UpdateScanStatus(OPENSTATUS, 0);
        HWND hStatus = StatusWindow();
        ASSERT_TRUE(hStatus);
        RECT rc;
        GetWindowRect(hStatus, &rc);
        // Only a window wider than the dialog can leave the screen here.
        EXPECT_GT(rc.right - rc.left, cx);
        EXPECT_GE(rc.left, work.left);
        EXPECT_GE(rc.top, work.top);
        EXPECT_LE(rc.right, work.right);
        EXPECT_LE(rc.bottom, work.bottom);
        const bool bCentredX = abs((rc.left + rc.right) - (rcDlg.left + rcDlg.right)) <= 1;
        const bool bCentredY = abs((rc.top + rc.bottom) - (rcDlg.top + rcDlg.bottom)) <= 1;
        EXPECT_EQ(bCentredX && bCentredY, c.bCentred);
        // An edge it was kept from crossing is the one it touches.
        if (!c.bCentred) {
            EXPECT_TRUE(rc.left == work.left || rc.right == work.right || rc.bottom == work.bottom);
        }
        ui()->UpdateScanStatus(CLOSESTATUS, 0);
        EXPECT_EQ(StatusWindow(), nullptr);
    }
    // A dialog out of sight, at the edge: the window is centred on the work
    // area instead.
    SetWindowPos(Dlg(), nullptr, work.left, work.bottom - cy / 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (int nShow : {SW_MINIMIZE, SW_HIDE}) {
        SCOPED_TRACE(nShow);
        ShowWindow(Dlg(), nShow);
        ui()->UpdateScanStatus(OPENSTATUS, 0);
        HWND hStatus = StatusWindow();
        ASSERT_TRUE(hStatus);
        RECT rc;
        GetWindowRect(hStatus, &rc);
        EXPECT_LE(abs((rc.left + rc.right) - (work.left + work.right)), 1);
        EXPECT_LE(abs((rc.top + rc.bottom) - (work.top + work.bottom)), 1);
        ui()->UpdateScanStatus(CLOSESTATUS, 0);
        ShowWindow(Dlg(), SW_RESTORE);
    }
}

TEST_F(NetJobTest, CancelAsksOnlyDuringATransfer) {
    m_config.dwWalkMs = 60000;  // the user takes a long walk
    Show(Device(0));
    harness::BoxAnswerer answer;
    const std::string strQuestion = harness::Utf8(harness::ResourceText(IDS_CANCEL_QUESTION));
    answer.Answer(strQuestion, IDNO);
    Send();
    // Waits for visible, not just present, because the window is created hidden and the user can
    // press Cancel only once it is shown.
    ASSERT_TRUE(harness::PumpUntil([] { return StatusWindow() && IsWindowVisible(StatusWindow()); }));
    harness::ClickButton(GetDlgItem(StatusWindow(), IDCANCEL));
    EXPECT_EQ(answer.Count(strQuestion), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 0u);
    // Answering No leaves the job running and the host unasked, so the same job can be used for
    // the Yes case.
    EXPECT_TRUE(m_job.Running());
    // Drops the answer No before a second answerer takes over the same question with Yes.
    answer.Clear();
    harness::BoxAnswerer yes;
    yes.Answer(strQuestion, IDYES);
    harness::ClickButton(GetDlgItem(StatusWindow(), IDCANCEL));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    ASSERT_TRUE(JobDone());
    // A cancelled job also ends with CLOSESTATUS, and that report is what removes the window and
    // enables the dialog.
    EXPECT_EQ(m_job.Reported().back(), CLOSESTATUS);
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(Dlg()));
}

// A host that only notes the cancel and stops the device some time later:
// until it reports the end the dialog stays disabled, and a Send that still
// reaches it (a posted command) starts no second job inside the first.
TEST_F(NetJobTest, ACancelTheHostFinishesLaterKeepsTheDialogOutOfReach) {
    m_config.dwWalkMs = 60000;
    Show(Device(0));
    sim::SimDevice* pDevice = Device(0);
    size_t nCancels = 0;
    sim::Callbacks().onEvent = [this, pDevice, &nCancels](const sim::CallbackEvent& e) {
        if (e.kind == sim::CallbackKind::Scan) {
            ui()->GetScanSettings(m_record->get());
            m_job.Start(m_config, [this](int nStatus, int nValue) { ui()->UpdateScanStatus(nStatus, nValue); },
                        pDevice, (*m_record)->szProfileName);
        } else if (e.kind == sim::CallbackKind::Cancel) {
            ++nCancels;  // the device is told; it stops later
        }
    };
    harness::BoxAnswerer yes;
    const std::string strQuestion = harness::Utf8(harness::ResourceText(IDS_CANCEL_QUESTION));
    yes.Answer(strQuestion, IDYES);
    Send();
    ASSERT_TRUE(harness::PumpUntil([] { return StatusWindow() && IsWindowVisible(StatusWindow()); }));
    harness::ClickButton(GetDlgItem(StatusWindow(), IDCANCEL));
    ASSERT_EQ(nCancels, 1u);
    ASSERT_TRUE(m_job.Running());
    EXPECT_FALSE(IsWindowEnabled(Dlg())) << "enabled while the job still runs";

    PostMessageA(Dlg(), WM_COMMAND, MAKEWPARAM(IDC_NET_SEND, BN_CLICKED), reinterpret_cast<LPARAM>(Item(IDC_NET_SEND)));
    harness::PumpPending();
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u) << "a scan callback inside the running job";
    EXPECT_FALSE(IsWindowEnabled(Dlg()));

    // The device has stopped: the host reports the end.
    m_job.Cancel();
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(m_job.Reported().back(), CLOSESTATUS);
    EXPECT_TRUE(IsWindowEnabled(Dlg()));
    // Now Send starts the next job.
    m_config.dwWalkMs = 50;
    Send();
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 2u);
    ASSERT_TRUE(JobDone());
}

// The host ends the job while the cancel question is open: the window goes
// at once, the question with it, the dialog is usable afterwards.
TEST_F(NetJobTest, JobEndsWhileTheCancelQuestionIsOpen) {
    // Short enough for the job to end by itself while the question is still waiting for an answer.
    m_config.dwWalkMs = 200;
    Show(Device(0));
    harness::BoxAnswerer answer;
    const std::string strQuestion = harness::Utf8(harness::ResourceText(IDS_CANCEL_QUESTION));
    // Left open: the job's reports go on inside its loop.
    answer.Handle(strQuestion, [](HWND, const harness::SeenBox&) {});
    Send();
    ASSERT_TRUE(harness::PumpUntil([] { return StatusWindow() && IsWindowVisible(StatusWindow()); }));
    harness::ClickButton(GetDlgItem(StatusWindow(), IDCANCEL));
    // Nothing is pumped between the click and this check: the click returns only when the
    // question's own loop has ended, and by then the job must be over.
    EXPECT_FALSE(m_job.Running());
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 0u);
    harness::Pump(50);
    EXPECT_TRUE(IsWindowEnabled(Dlg()));
}

// Wine 8 ignores MB_TOPMOST (a box never gets WS_EX_TOPMOST), so the style
// cannot be read back; what the user meets can.
TEST_F(NetJobTest, NoticesKeepTheStatusWindowAndTheDialogDisabled) {
    struct Case {
        sim::PushEnd eEnd;
        UINT nText;
    };
    // Shown once for all three ends, so each round also proves that the dialog can send again
    // after the notice before it.
    Show(Device(0));
    for (const Case& c : {Case{sim::PushEnd::CommError, IDS_COMM_ERROR},
                          Case{sim::PushEnd::ScanCommError, IDS_COMM_ERROR}, Case{sim::PushEnd::Banknote, IDS_BANKNOTE}}) {
        SCOPED_TRACE(static_cast<int>(c.eEnd));
        m_config.eEnd = c.eEnd;
        m_config.dwWalkMs = 30;
        bool bStatusThere = false, bDisabledAtBox = false, bDisabledAfterBox = false;
        std::string strCaption;
        harness::BoxAnswerer answer;
        const std::string strText = harness::Utf8(harness::ResourceText(c.nText));
        // Matched by the first 20 bytes of the text. The handler looks at the windows while the
        // box is open, then posts OK itself; posting lets it return before the box closes.
        answer.Handle(strText.substr(0, 20), [&](HWND h, const harness::SeenBox& box) {
            bStatusThere = StatusWindow() != nullptr;
            bDisabledAtBox = !IsWindowEnabled(Dlg());
            strCaption = box.strCaption;
            PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        HWND hWatched = nullptr;
        sim::PushJob* pJob = &m_job;
        // The report after the notice sees the dialog still disabled.
        Send();
        // The condition doubles as a probe. The first time the notice has been answered with the
        // job still running, it notes whether the dialog is disabled; hWatched keeps that to one
        // sample, so a later state cannot overwrite it.
        ASSERT_TRUE(harness::PumpUntil([&] {
            if (pJob->Reported().size() >= 2 && pJob->Running() && answer.Count(strText.substr(0, 20)) == 1 &&
                !hWatched) {
                hWatched = Dlg();
                bDisabledAfterBox = !IsWindowEnabled(Dlg());
            }
            return !pJob->Running();
        }, 20000));
        EXPECT_EQ(answer.Count(strText.substr(0, 20)), 1u);
        EXPECT_TRUE(bStatusThere);
        EXPECT_TRUE(bDisabledAtBox);
        EXPECT_TRUE(bDisabledAfterBox);
        EXPECT_TRUE(IsWindowEnabled(Dlg()));
        // The banknote notice carries the program's own caption, the two communication errors the
        // one from the resources.
        if (c.eEnd == sim::PushEnd::Banknote) EXPECT_EQ(strCaption, "NorTwUI");
        else EXPECT_EQ(strCaption, harness::Utf8(harness::ResourceText(IDS_COMM_ERROR_CAPTION)));
    }
}

TEST_F(NetJobTest, EndOfSessionDuringAWaitingTransfer) {
    // Keeps the job waiting far longer than the test takes, so the end of the session falls in the
    // middle of it.
    m_config.dwWalkMs = 60000;
    Show(Device(0));
    Send();
    ASSERT_TRUE(harness::PumpUntil([] { return StatusWindow() && IsWindowVisible(StatusWindow()); }));
    // Suspension is refused while the status window exists.
    EXPECT_EQ(SendMessageW(StatusWindow(), WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), BROADCAST_QUERY_DENY);
    EXPECT_EQ(SendMessageW(Dlg(), WM_QUERYENDSESSION, 0, 0), TRUE);
    // Both windows hear of the end; the host is asked once.
    const DWORD dwStart = GetTickCount();
    // The handle is kept because the first message may already remove the window, and a new lookup
    // would then give null.
    HWND hStatus = StatusWindow();
    SendMessageW(Dlg(), WM_ENDSESSION, TRUE, 0);
    SendMessageW(hStatus, WM_ENDSESSION, TRUE, 0);
    // The end of the session must hold on for about two seconds after the cancel; 1900 leaves room
    // for the coarse tick count. The unsigned difference stays right when the count wraps.
    EXPECT_GE(GetTickCount() - dwStart, 1900u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 1u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    // The close callback comes after the cancel.
    EXPECT_EQ(sim::Callbacks().events.back().kind, sim::CallbackKind::Close);
}

TEST_F(NetJobTest, EndOfSessionWithoutAStatusWindowOnlyCloses) {
    Show(Device(0));
    // FALSE means that the session does not end after all, so the host must hear nothing.
    SendMessageW(Dlg(), WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(sim::Callbacks().events.empty());
    SendMessageW(Dlg(), WM_ENDSESSION, TRUE, 0);
    // Without a status window there is no transfer to cancel, so only the close callback runs.
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Cancel), 0u);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
}

TEST_F(NetJobTest, TenJobsInARowLeaveNothingBehind) {
    m_config.dwWalkMs = 20;
    m_config.dwStepMs = 5;
    Show(Device(0));
    // One job before counting, so that whatever is loaded once and kept is part of the baseline
    // and not taken for a leak.
    Send();
    ASSERT_TRUE(JobDone());
    const size_t nWindows = harness::CountThreadWindows();
    const size_t nGdi = harness::CountGdiObjects();
    for (int i = 0; i < 10; ++i) {
        Send();
        ASSERT_TRUE(JobDone()) << i;
        ASSERT_TRUE(IsWindowEnabled(Dlg())) << i;
    }
    // The first job and the ten of the loop. This shows that each click really reached the host,
    // without which equal counts would mean little.
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 11u);
    EXPECT_EQ(harness::CountThreadWindows(), nWindows);
    EXPECT_EQ(harness::CountGdiObjects(), nGdi);
}

}  // namespace
