// The help-aware controls, the help pop-up and the tool tip on real windows:
// right clicks, menu choices, F1 and hovering as a user does them, the
// pop-up and the tips read back from the screen's windows.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "controls/help_popup.h"
#include "controls/nor_button.h"
#include "controls/nor_combo_box.h"
#include "controls/nor_slider_ctrl.h"
#include "controls/twain_tool_tip.h"
#include "harness/robot.h"
#include "win/dialog.h"
#include "win/strings.h"
#include "win/subclass.h"

namespace {

using harness::Pump;
using harness::PumpUntil;
using nortw::win::DataExchange;

// Ids as the scan dialogs use them; 3 is a button whose owner never tells it
// its id, 1040 a list whose context help is switched off.
enum : WORD {
    kScan = 1,
    kClose = 2,
    kUnset = 3,
    kPreview = 2011,
    kDelete = 2016,
    kScanSource = 2028,
    kBrightness = 2019,
    kContrast = 2021,
    kScanner = 5150,
    kNoHelpList = 1040,
    kDisabled = 2052,
};

const DLGTEMPLATE* HelpTemplate() {
    static harness::DialogTemplate s_template = [] {
        harness::DialogTemplate t(L"Hilfetest", 300, 160, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                  WS_EX_CONTEXTHELP);
        t.Add(L"BUTTON", L"&Scannen", kScan, 7, 7, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP)
            .Add(L"BUTTON", L"S&chließen", kClose, 7, 25, 60, 14, WS_TABSTOP)
            .Add(L"BUTTON", L"Ohne Id", kUnset, 7, 43, 60, 14, WS_TABSTOP)
            .Add(L"BUTTON", L"&Vorschau", kPreview, 7, 61, 60, 14, WS_TABSTOP)
            .Add(L"BUTTON", L"&Löschen", kDelete, 7, 79, 60, 14, WS_TABSTOP)
            .Add(L"BUTTON", L"&Speichern", kDisabled, 7, 97, 60, 14, WS_TABSTOP | WS_DISABLED)
            .Add(L"COMBOBOX", L"", kScanSource, 80, 7, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Add(L"COMBOBOX", L"", kScanner, 80, 25, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Add(L"COMBOBOX", L"", kNoHelpList, 80, 43, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Add(TRACKBAR_CLASSW, L"", kBrightness, 80, 61, 120, 18, TBS_AUTOTICKS | WS_TABSTOP)
            .Add(TRACKBAR_CLASSW, L"", kContrast, 80, 83, 120, 18, TBS_AUTOTICKS | WS_TABSTOP);
        return t;
    }();
    return s_template.Get();
}

// Stands for a scan dialog: binds its help-aware controls (which take their
// ids as they are attached), answers help requests and tool tip requests.
class HelpDialog : public nortw::win::Dialog {
public:
    HelpDialog() : Dialog(HelpTemplate(), nullptr) {
        // Before the dialog's window exists: a tool tip without owner.
        m_toolTip.Create(Hwnd());
    }
    ~HelpDialog() override { Destroy(); }

    CNorButton m_btnScan, m_btnClose, m_btnUnset, m_btnPreview, m_btnDelete, m_btnDisabled;
    CNorComboBox m_cbScanSource, m_cbScanner, m_cbNoHelp;
    CNorSliderCtrl m_sliderBrightness, m_sliderContrast;
    CTwainToolTip m_toolTip;
    std::string m_strToolTipText;
    int m_nTextRequests = 0;
    std::vector<int> m_selChanges;

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.Control(kScan, m_btnScan);
        dx.Control(kClose, m_btnClose);
        dx.Control(kUnset, m_btnUnset);
        dx.Control(kPreview, m_btnPreview);
        dx.Control(kDelete, m_btnDelete);
        dx.Control(kDisabled, m_btnDisabled);
        dx.Control(kScanSource, m_cbScanSource);
        dx.Control(kScanner, m_cbScanner);
        dx.Control(kNoHelpList, m_cbNoHelp);
        dx.Control(kBrightness, m_sliderBrightness);
        dx.Control(kContrast, m_sliderContrast);
    }

    BOOL OnInitDialog() override {
        m_cbNoHelp.EnableContextHelp(false);
        for (CNorComboBox* pList : {&m_cbScanSource, &m_cbScanner, &m_cbNoHelp}) {
            pList->Add("Flachbett", 1);
            pList->Add("Einzug", 2);
            pList->SetCurSel(0);
        }
        for (HWND hCtl : {m_btnScan.Hwnd(), m_btnDisabled.Hwnd(), m_cbScanner.Hwnd()})
            m_toolTip.AddControlTool(hCtl, LPSTR_TEXTCALLBACKA);
        return TRUE;
    }

    bool OnCommand(int nId, int nCode, HWND) override {
        if (nCode == CBN_SELCHANGE) m_selChanges.push_back(nId);
        return false;
    }

    bool OnNotify(NMHDR* pHdr, LRESULT&) override {
        HWND hCtl = CTwainToolTip::RequestedControl(pHdr);
        if (!hCtl) return false;
        ++m_nTextRequests;
        const int nId = GetDlgCtrlID(hCtl);
        const UINT nString =
            nId == kScanner ? CNorComboBox::HelpStringFor(nId) : CNorButton::HelpStringFor(nId);
        m_toolTip.AnswerTextRequest(pHdr, m_strToolTipText, nString);
        return true;
    }

    // The help request as the scan dialogs answer it: the control's text at
    // the request's mouse position, owned by the dialog; handled always.
    bool OnHelp(const HELPINFO& info) override {
        const UINT nString = CNorButton::HelpStringFor(info.iCtrlId);
        if (nString) ShowHelpPopup(nortw::win::LoadText(nString).c_str(), info.MousePos, Hwnd());
        return true;
    }
};

// Counts the right-button messages that reach a control's own procedure:
// hooked before the help-aware wrapper, it runs after it.
struct RightButtonSpy : nortw::win::Subclass {
    int m_nDown = 0;
    bool OnHookedMessage(UINT nMsg, WPARAM, LPARAM, LRESULT&) override {
        if (nMsg == WM_RBUTTONDOWN) ++m_nDown;
        return false;
    }
};

class HelpControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        ASSERT_TRUE(m_dlg.CreateModeless(nullptr));
        SetWindowPos(m_dlg.Hwnd(), HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        SetForegroundWindow(m_dlg.Hwnd());
        Pump(50);
    }
    void TearDown() override {
        nortw::CloseHelpPopup();
        Pump(50);
    }

    HWND Ctl(int nId) const { return m_dlg.Item(nId); }

    // A right click at a point of the control; the menu, if one opens, is
    // answered by fnAnswer. Returns whether a menu was seen.
    bool RightClickAndAnswer(HWND hCtl, POINT ptClient, void (*fnAnswer)(HWND)) {
        harness::WhenWindowAppears menu(harness::IsPopupMenu(), fnAnswer);
        harness::RightClick(hCtl, ptClient);
        PumpUntil([&] { return menu.Done() && !harness::FindWindowOfThread(harness::IsPopupMenu()); }, 1500);
        Pump(100);
        return menu.Done();
    }
    static void ChooseDirectHelp(HWND hMenu) { harness::ChooseMenuItem(hMenu, 0); }
    static void Escape(HWND hMenu) { harness::DismissMenu(hMenu); }

    HelpDialog m_dlg;
};

TEST_F(HelpControlsTest, DirectHelpShowsTheControlsTextAtTheClick) {
    struct Case {
        WORD nId;
        UINT nString;
    };
    const Case cases[] = {
        {kScan, 5119},       {kClose, 5121},    {kPreview, 5008},    {kDelete, 61656},
        {kScanSource, 5112}, {kScanner, 61509}, {kBrightness, 5124}, {kContrast, 5125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        HWND hCtl = Ctl(c.nId);
        const POINT ptClick = {6, 5};
        ASSERT_TRUE(RightClickAndAnswer(hCtl, ptClick, &ChooseDirectHelp));
        HWND hPopup = nortw::OpenHelpPopup();
        ASSERT_NE(hPopup, nullptr);
        EXPECT_TRUE(IsWindowVisible(hPopup));
        EXPECT_EQ(harness::ReadText(hPopup), harness::ResourceText(c.nString));
        RECT rc;
        GetWindowRect(hPopup, &rc);
        const POINT ptScreen = harness::ScreenPoint(hCtl, ptClick);
        EXPECT_EQ(rc.left, ptScreen.x);
        EXPECT_EQ(rc.top, ptScreen.y);

        if (c.nId == kScan && getenv("NORTW_SHOT_DIR")) {
            const std::string strFile = std::string(getenv("NORTW_SHOT_DIR")) + "/help-popup.png";
            EXPECT_TRUE(harness::SaveScreenshot(strFile, true)) << strFile;
        }
        // The next key closes it, and goes no further: Escape does not
        // cancel the dialog.
        harness::RealKey(VK_ESCAPE);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hPopup); }, 3000));
        EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);
        EXPECT_TRUE(IsWindow(m_dlg.Hwnd()));
    }
    EXPECT_EQ(harness::ResourceText(5119),
              L"Klicken Sie auf diese Schaltfläche, um einen Scanvorgang zu starten.");
}

TEST_F(HelpControlsTest, EscapeInTheMenuShowsNothing) {
    EXPECT_TRUE(RightClickAndAnswer(Ctl(kScan), POINT{5, 5}, &Escape));
    Pump(200);
    EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);
    EXPECT_EQ(harness::FindWindowOfThread(harness::ClassIs(nortw::kHelpPopupClass)), nullptr);
}

TEST_F(HelpControlsTest, AButtonWhoseIdHasNoTextOffersTheMenuButShowsNoText) {
    EXPECT_EQ(m_dlg.m_btnUnset.m_nCtrlId, kUnset);
    EXPECT_TRUE(RightClickAndAnswer(Ctl(kUnset), POINT{5, 5}, &ChooseDirectHelp));
    Pump(200);
    EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);
}

TEST_F(HelpControlsTest, AListWithContextHelpOffShowsNoMenuAndWorksAsAList) {
    RightButtonSpy spyOff, spyOn;
    // Hooked before the wrappers: re-attach them so they sit on top.
    HWND hOff = m_dlg.m_cbNoHelp.Detach(), hOn = m_dlg.m_cbScanSource.Detach();
    ASSERT_TRUE(spyOff.Hook(hOff));
    ASSERT_TRUE(spyOn.Hook(hOn));
    m_dlg.m_cbNoHelp.Attach(hOff);
    m_dlg.m_cbScanSource.Attach(hOn);

    EXPECT_FALSE(RightClickAndAnswer(hOff, POINT{5, 5}, &ChooseDirectHelp));
    EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);
    // The right button reaches the list's own handling with help on or off.
    EXPECT_EQ(spyOff.m_nDown, 1);
    EXPECT_TRUE(RightClickAndAnswer(hOn, POINT{5, 5}, &Escape));
    EXPECT_EQ(spyOn.m_nDown, 1);

    // Still a list: choosing an entry selects it and tells the dialog.
    ASSERT_TRUE(harness::ChooseComboEntry(hOff, 1));
    EXPECT_EQ(m_dlg.m_cbNoHelp.CurSel(), 1);
    EXPECT_EQ(m_dlg.m_cbNoHelp.Value(1), 2u);
    ASSERT_FALSE(m_dlg.m_selChanges.empty());
    EXPECT_EQ(m_dlg.m_selChanges.back(), kNoHelpList);
    m_dlg.m_cbNoHelp.ShowDropDown(true);
    EXPECT_TRUE(m_dlg.m_cbNoHelp.IsDroppedDown());
    m_dlg.m_cbNoHelp.ShowDropDown(false);
}

TEST_F(HelpControlsTest, F1OnAControlShowsItsHelpOwnedByTheDialog) {
    harness::PressF1(Ctl(kScan));
    HWND hPopup = nortw::OpenHelpPopup();
    ASSERT_NE(hPopup, nullptr);
    EXPECT_EQ(harness::ReadText(hPopup), harness::ResourceText(5119));
    EXPECT_EQ(GetWindow(hPopup, GW_OWNER), m_dlg.Hwnd());
    // A control without a text shows nothing, and the request stays handled.
    nortw::CloseHelpPopup();
    harness::PressF1(Ctl(kUnset));
    EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);
}

TEST_F(HelpControlsTest, OwnPopupClosesAtTheNextClickAndShowsOneTextAtATime) {
    ShowHelpPopup("Erster Text", POINT{300, 300}, m_dlg.Hwnd());
    HWND hFirst = nortw::OpenHelpPopup();
    ASSERT_NE(hFirst, nullptr);
    ShowHelpPopup("Zweiter Text", POINT{320, 320}, m_dlg.Hwnd());
    HWND hSecond = nortw::OpenHelpPopup();
    ASSERT_NE(hSecond, nullptr);
    Pump(50);
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_EQ(harness::ReadText(hSecond), L"Zweiter Text");

    // A click anywhere, here on the dialog's caption, closes it.
    RECT rc;
    GetWindowRect(m_dlg.Hwnd(), &rc);
    harness::RealClick(POINT{rc.left + 40, rc.top + 8});
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hSecond); }, 3000));
    EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);

    // A missing text shows an empty pop-up; it goes with its owner.
    ShowHelpPopup(nullptr, POINT{300, 300}, m_dlg.Hwnd());
    HWND hEmpty = nortw::OpenHelpPopup();
    ASSERT_NE(hEmpty, nullptr);
    EXPECT_EQ(harness::ReadText(hEmpty), L"");
    m_dlg.Destroy();
    EXPECT_FALSE(IsWindow(hEmpty));
    EXPECT_EQ(nortw::OpenHelpPopup(), nullptr);
}

TEST_F(HelpControlsTest, PopupStaysOnTheScreenNearItsEdge) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    ShowHelpPopup(nortw::win::LoadText(5121).c_str(), POINT{cx - 5, cy - 5}, m_dlg.Hwnd());
    HWND hPopup = nortw::OpenHelpPopup();
    ASSERT_NE(hPopup, nullptr);
    RECT rc;
    GetWindowRect(hPopup, &rc);
    EXPECT_LE(rc.right, cx);
    EXPECT_LE(rc.bottom, cy);
    EXPECT_GT(rc.bottom - rc.top, 20);  // the long text wraps onto several lines
}

TEST_F(HelpControlsTest, HtmlHelpIsTriedBeforeTheOwnPopup) {
    // The library comes from the control's registration or by its name, and
    // stays loaded for later pop-ups; Wine's shows nothing, so ours did.
    ShowHelpPopup("Text", POINT{200, 200}, m_dlg.Hwnd());
    EXPECT_NE(GetModuleHandleA("hhctrl.ocx"), nullptr);
    EXPECT_NE(nortw::OpenHelpPopup(), nullptr);
}

// The text request a tool tip sends for a tool registered by its window.
template <class TInfo>
TInfo TextRequest(HWND hToolTip, HWND hCtl, UINT nCode) {
    TInfo info = {};
    info.hdr.hwndFrom = hToolTip;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(hCtl);
    info.hdr.code = nCode;
    info.uFlags = TTF_IDISHWND;
    info.lpszText = info.szText;
    return info;
}

TEST_F(HelpControlsTest, ToolTipTextIsNoneForADisabledControlAndTheStringOtherwise) {
    HWND hTip = m_dlg.m_toolTip.Hwnd();
    ASSERT_NE(hTip, nullptr);
    EXPECT_EQ(GetWindow(hTip, GW_OWNER), nullptr);
    EXPECT_EQ(m_dlg.m_toolTip.ToolCount(), 3);

    auto ask = [&](NMHDR* pHdr) { SendMessageW(m_dlg.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(pHdr)); };

    auto disabledA = TextRequest<NMTTDISPINFOA>(hTip, Ctl(kDisabled), TTN_GETDISPINFOA);
    ask(&disabledA.hdr);
    EXPECT_EQ(disabledA.lpszText, disabledA.szText);
    EXPECT_STREQ(disabledA.lpszText, "");
    auto disabledW = TextRequest<NMTTDISPINFOW>(hTip, Ctl(kDisabled), TTN_GETDISPINFOW);
    ask(&disabledW.hdr);
    EXPECT_EQ(disabledW.lpszText, disabledW.szText);

    auto enabledA = TextRequest<NMTTDISPINFOA>(hTip, Ctl(kScanner), TTN_GETDISPINFOA);
    ask(&enabledA.hdr);
    EXPECT_EQ(nortw::win::Widen(enabledA.lpszText), harness::ResourceText(61509));
    EXPECT_EQ(enabledA.lpszText, m_dlg.m_strToolTipText.c_str());
    EXPECT_GE(m_dlg.m_strToolTipText.capacity(), 100u);
    auto enabledW = TextRequest<NMTTDISPINFOW>(hTip, Ctl(kScan), TTN_GETDISPINFOW);
    ask(&enabledW.hdr);
    EXPECT_EQ(std::wstring(enabledW.lpszText), harness::ResourceText(5119));
}

TEST_F(HelpControlsTest, HoveringShowsTheTipOfAnEnabledControlOnly) {
    HWND hTip = m_dlg.m_toolTip.Hwnd();
    harness::Hover(Ctl(kDisabled));
    EXPECT_FALSE(IsWindowVisible(hTip));
    EXPECT_EQ(m_dlg.m_nTextRequests, 0);

    harness::Hover(Ctl(kScanner));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(hTip) != FALSE; }, 1500));
    EXPECT_GE(m_dlg.m_nTextRequests, 1);
    EXPECT_EQ(nortw::win::Widen(m_dlg.m_strToolTipText), harness::ResourceText(61509));
}

}  // namespace
