// The module's texts as the user sees them, read back with the W functions.
// Run under the default locale and again under locales whose ANSI code page
// lacks the German letters (932, 1251; see CMakeLists.txt): a text that passed
// through the code page on its way to the window comes back garbled there.
#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/twain_tool_tip.h"
#include "harness/harness.h"
#include "harness/module.h"
#include "harness/robot.h"
#include "nortw_record.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "win/strings.h"

namespace {

// Handed over with the scan and close callbacks in SetUp; no test here compares it.
constexpr DWORD kUserData = 0x5EED;

std::wstring TextOf(HWND hWnd) {
    return harness::ReadText(hWnd);
}

// Asks for the length first, then fills a buffer one character longer, because CB_GETLBTEXT also
// writes the terminating null; the second resize cuts that off. "Mischgrößen" has 11 characters,
// so the buffer holds 12 and the result 11. An index outside the list gives CB_ERR, which has to
// be caught before the length is cast to an unsigned size.
std::wstring EntryText(HWND hCombo, int i) {
    const LRESULT n = SendMessageW(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n == CB_ERR) return std::wstring();
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(n));
    return s;
}

// Compares whole strings with case, which CB_FINDSTRINGEXACT would not do. If CB_GETCOUNT fails
// with -1 the loop does not run and the answer is false.
bool HasEntry(HWND hCombo, const std::wstring& str) {
    const int n = static_cast<int>(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (EntryText(hCombo, i) == str) return true;
    return false;
}

// The A function is enough because the class names compared here are plain ASCII. When the call
// fails the buffer stays empty, so the result matches no class.
std::string ClassOf(HWND hWnd) {
    char sz[64] = "";
    GetClassNameA(hWnd, sz, sizeof sz);
    return sz;
}

// lParam carries the vector to fill. Returning TRUE keeps the enumeration going; FALSE would end
// it at this window.
BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

// The progress indicator of this thread, hidden or not: the dialog with the
// progress bar 2005.
HWND Indicator() {
    // EnumThreadWindows reports the thread's top-level windows, visible or not. The class of the
    // window is checked because the module's other dialogs may stand beside it, and the class of
    // the child because a control's number alone does not say what kind of control it is.
    std::vector<HWND> v;
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&v));
    for (HWND h : v) {
        HWND hBar = GetDlgItem(h, IDC_INDICATOR_PROGRESS);
        if (ClassOf(h) == "#32770" && hBar && ClassOf(hBar) == "msctls_progress32") return h;
    }
    return nullptr;
}

// The run under a foreign locale says which code page it set up, so that a
// locale missing on the machine cannot pass for one.
TEST(TextsCodePage, IsTheOneTheRunAsksFor) {
    // The variable holds the code page as a decimal number, for example "932". Text that is no
    // number becomes 0, which equals no code page GetACP returns, so the test then fails and is
    // not skipped.
    const char* pszExpected = getenv("NORTW_EXPECT_ACP");
    if (!pszExpected) GTEST_SKIP() << "default locale";
    EXPECT_EQ(GetACP(), static_cast<UINT>(atoi(pszExpected)));
}

// The conversions whose source is fixed, whatever the host's code page.
// The file's description, as Explorer's properties show it.
TEST(TextsVersion, TheFileDescribesItselfInGerman) {
    harness::Module module;
    ASSERT_TRUE(module.Loaded()) << module.Error();
    // The path is asked of the loaded module, so the description read below belongs to the very
    // file under test.
    wchar_t szPath[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(module.Handle(), szPath, MAX_PATH), 0u);
    DWORD dwHandle = 0;
    // A size of 0 means that the file has no version resource or cannot be read.
    const DWORD nSize = GetFileVersionInfoSizeW(szPath, &dwHandle);
    ASSERT_GT(nSize, 0u);
    std::vector<BYTE> info(nSize);
    ASSERT_TRUE(GetFileVersionInfoW(szPath, 0, nSize, info.data()));
    wchar_t* pszText = nullptr;
    UINT nLength = 0;
    // The block is named by language and code page as four hex digits each; 04e4 is 1252. A
    // description stored under another pair is not found. The pointer returned leads into info, so
    // that vector must live until the comparison is done.
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040704e4\\FileDescription",
                               reinterpret_cast<void**>(&pszText), &nLength));
    EXPECT_STREQ(pszText, L"Benutzeroberfläche für Norvane Vela Series TWAIN");
}

TEST(TextsConversions, FixedSourcesComeOutWhole) {
    // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
    // the "e" of "en" is one. The "15" in the next line stands apart for the same reason, whereas
    // the x after \xA0 is no hex digit.
    EXPECT_EQ(nortw::win::FromCodePage1252("Mischgr\xF6\xDF" "en"), L"Mischgrößen");
    EXPECT_EQ(nortw::win::FromCodePage1252("10\xA0x\xA0" "15"), L"10\u00A0x\u00A015");
    EXPECT_EQ(nortw::win::FromUtf8(u8"Übertragung läuft..."), L"Übertragung läuft...");
    EXPECT_EQ(nortw::win::ToUtf8(L"\u00A9 Größe"), u8"\u00A9 Größe");
    EXPECT_EQ(nortw::win::LoadTextW(IDS_STATUS_TRANSFERRING), L"Übertragung läuft...");
    EXPECT_EQ(nortw::win::LoadTextUtf8(IDS_STATUS_TRANSFERRING), u8"Übertragung läuft...");
    // A name that is ANSI by contract survives the way to the window and back.
    const std::string strAnsi = "Vela 1200 Photo";
    EXPECT_EQ(nortw::win::Narrow(nortw::win::Widen(strAnsi)), strAnsi);
}

// Shows the dialog modeless on a simulated core and host record, so that the tests can read its
// controls by number through Item.
class TextsTest : public harness::ModuleTest {
protected:
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_pCore = std::make_unique<sim::SimCore>(sim::TypicalCore());
        sim::RecordSetup setup = sim::TypicalRecord();
        setup.paperCodes.push_back(104);  // "Mischgrößen"
        m_pRecord = std::make_unique<sim::HostRecord>(setup);
        // The interface is given raw pointers to the core and the record below. The fixture owns
        // both and keeps them until the interface is gone.
        m_pUi = std::make_unique<harness::UiInstance>(module(), false);
        ASSERT_TRUE(*m_pUi);
        ui()->SetScanCore(m_pCore.get());
        ui()->SetScanSettings(m_pRecord->get());
        ui()->SetScanCallback(&sim::OnScan, kUserData);
        ui()->SetCloseCallback(&sim::OnClose, kUserData);
        ui()->SetCancelCallback(&sim::OnCancel);
        ui()->ShowUI(FALSE, FALSE, nullptr);
        m_hDlg = ui()->GetWindowHandle();
        ASSERT_TRUE(IsWindow(m_hDlg));
        // Handles what showing the dialog has left in the message queue before a test reads any
        // text.
        harness::Pump(20);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that stopped at an ASSERT, so the instance may be
        // missing or empty here.
        if (m_pUi && *m_pUi) ui()->CloseDialog();
        // The instance goes before the record and the core it was given pointers to; the other way
        // round it could still reach freed objects.
        m_pUi.reset();
        harness::Pump(20);
        m_pRecord.reset();
        m_pCore.reset();
        harness::ModuleTest::TearDown();
    }
    CTwainGUI* ui() { return m_pUi->get(); }
    HWND Item(int nId) const { return GetDlgItem(m_hDlg, nId); }

    std::unique_ptr<sim::SimCore> m_pCore;
    std::unique_ptr<sim::HostRecord> m_pRecord;
    std::unique_ptr<harness::UiInstance> m_pUi;
    HWND m_hDlg = nullptr;
};

TEST_F(TextsTest, TheDialogsTemplateTexts) {
    // These are the raw window texts, so the ampersand that marks the access key belongs to the
    // expected string.
    const struct {
        int nId;
        const wchar_t* pszText;
    } kTexts[] = {
        {IDC_LOCAL_RESOLUTION_LABEL, L"A&uflösung (dpi):"},
        {IDC_LOCAL_DELETE, L"&Löschen"},
        {IDCANCEL, L"&Schließen"},
        {IDC_LOCAL_IMAGE_GROUP, L"Bildeinstellungen auswählen"},
    };
    for (const auto& t : kTexts) {
        SCOPED_TRACE(t.nId);
        EXPECT_EQ(TextOf(Item(t.nId)), t.pszText);
    }
}

TEST_F(TextsTest, TheListsEntries) {
    EXPECT_TRUE(HasEntry(Item(IDC_LOCAL_DEPTH), L"Schwarzweiß"));
    EXPECT_TRUE(HasEntry(Item(IDC_LOCAL_SOURCE), L"Automatische Dokumentzuführung"));
    // This entry is there because SetUp adds code 104 to the record's papers.
    EXPECT_TRUE(HasEntry(Item(IDC_LOCAL_PAPER), L"Mischgrößen"));
}

TEST_F(TextsTest, TheHelpPopUp) {
    HWND hCombo = Item(IDC_LOCAL_RESOLUTION);
    // Filled in by hand as Windows does when F1 is pressed on a control; the mouse position is in
    // screen coordinates. The message is sent, not posted, so the pop-up can be looked for as soon
    // as the call returns.
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = IDC_LOCAL_RESOLUTION;
    info.hItemHandle = hCombo;
    info.MousePos = harness::ScreenPoint(hCombo, POINT{5, 5});
    SendMessageW(m_hDlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    HWND hPopup = FindWindowW(L"NorTwHelpPopup", nullptr);
    ASSERT_TRUE(hPopup);
    EXPECT_EQ(TextOf(hPopup), L"Wählen Sie die Auflösung des gescannten Bildes aus.");
    DestroyWindow(hPopup);
}

TEST_F(TextsTest, TheAboutBox) {
    harness::BoxAnswerer boxes;
    std::wstring strCopyright, strClose, strCaption;
    // The handler has to be in place before the click, because BM_CLICK is sent and returns only
    // after the modal box has closed. It copies the texts while the box exists and posts the
    // closing command, so that it has returned itself before the box goes.
    boxes.Handle("Version 12.0", [&](HWND hBox, const harness::SeenBox&) {
        strCaption = TextOf(hBox);
        strCopyright = TextOf(GetDlgItem(hBox, IDC_ABOUT_COPYRIGHT));
        strClose = TextOf(GetDlgItem(hBox, IDOK));
        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(Item(IDC_LOCAL_INFO), BM_CLICK, 0, 0);
    EXPECT_EQ(strCaption, L"Norvane Vela Series TWAIN");
    // Stops here on an empty text, since the next line reads its first character.
    ASSERT_FALSE(strCopyright.empty());
    EXPECT_EQ(strCopyright[0], L'\u00A9');
    EXPECT_EQ(strClose, L"&Schließen");
}

TEST_F(TextsTest, TheAdvancedSettings) {
    harness::BoxAnswerer boxes;
    std::wstring strCaption, strReset;
    boxes.Handle("Erweiterte Bildeinstellungen", [&](HWND hBox, const harness::SeenBox&) {
        strCaption = TextOf(hBox);
        strReset = TextOf(GetDlgItem(hBox, IDC_ADV_RESET));
        // Without this the box would stay open and the click below would never return.
        PostMessageW(hBox, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageW(Item(IDC_LOCAL_ADVANCED), BM_CLICK, 0, 0);
    EXPECT_EQ(strCaption, L"Erweiterte Bildeinstellungen");
    EXPECT_EQ(strReset, L"&Zurücksetzen");
}

TEST_F(TextsTest, TheProgressIndicator) {
    SendMessageW(Item(IDOK), BM_CLICK, 0, 0);
    // The test plays the host's part and reports the statuses itself. The indicator is looked up
    // after RECEIVED, and the same window is read again after DEVLAMPWARMING, so its comment has
    // to change in place.
    ASSERT_TRUE(ui()->UpdateScanStatus(OPENSTATUS, 0));
    ui()->UpdateScanStatus(RECEIVED, 0);
    HWND hInd = Indicator();
    ASSERT_TRUE(hInd);
    EXPECT_EQ(TextOf(GetDlgItem(hInd, IDC_INDICATOR_COMMENT)), L"Übertragung läuft...");
    EXPECT_EQ(TextOf(hInd), L"Norvane Vela Series TWAIN Scannen...");
    ui()->UpdateScanStatus(DEVLAMPWARMING, 0);
    EXPECT_EQ(TextOf(GetDlgItem(hInd, IDC_INDICATOR_COMMENT)), L"Leuchte wird aufgewärmt...");
    ui()->UpdateScanStatus(CLOSESTATUS, 0);
}

// A tool tip's text request in UTF-16 gets the string as stored.
TEST_F(TextsTest, AToolTipsText) {
    // No tool tip window is made; the request is built here and handed straight to
    // AnswerTextRequest. idFrom holds the control's window handle, as TTF_IDISHWND says. lpszText
    // starts out null, so finding it set proves that the call supplied the text.
    CTwainToolTip tip;
    NMTTDISPINFOW info = {};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(Item(IDC_LOCAL_RESOLUTION));
    info.hdr.code = TTN_GETDISPINFOW;
    info.uFlags = TTF_IDISHWND;
    std::string strText;
    tip.AnswerTextRequest(&info.hdr, strText, IDS_HELP_RESOLUTION);
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, L"Wählen Sie die Auflösung des gescannten Bildes aus.");
}

TEST_F(TextsTest, AMessageBox) {
    // Delete asks first; No keeps the preset.
    harness::BoxAnswerer boxes;
    boxes.Answer("", IDNO);
    HWND hDelete = Item(IDC_LOCAL_DELETE);
    // Enabled by the test itself, so that the click does not depend on the state the dialog gave
    // the button.
    EnableWindow(hDelete, TRUE);
    SendMessageW(hDelete, BM_CLICK, 0, 0);
    const std::vector<harness::SeenBox> shown = boxes.MessageBoxes();
    // Exactly one box: answering No must not bring up another. The texts in SeenBox are UTF-8,
    // hence the u8 literals below.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strCaption, u8"Löschen der Voreinstellung bestätigen");
    EXPECT_EQ(shown[0].strText, u8"Möchten Sie die diese Voreinstellung wirklich löschen?");
}

}  // namespace
