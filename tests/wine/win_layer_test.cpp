// The window layer on real windows: a dialog built in memory with one control
// of each kind, driven by the robot and read back from the windows.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <limits.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "controls/nor_button.h"
#include "controls/nor_combo_box.h"
#include "controls/nor_slider_ctrl.h"
#include "controls/twain_tool_tip.h"
#include "harness/robot.h"
#include "win/controls.h"
#include "win/custom_window.h"
#include "win/deferred_delete.h"
#include "win/dialog.h"
#include "win/handles.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/strings.h"
#include "win/subclass.h"
#include "win/sync.h"
#include "win/worker_thread.h"

namespace {

using namespace nortw::win;
using harness::Pump;
using harness::PumpUntil;

enum : WORD {
    kIdName = 100,
    kIdCount,
    kIdCheck,
    kIdList,
    kIdSlider,
    kIdProgress,
    kIdView,
    kIdStatic,
    kIdHelpButton,
    kIdHelpList,
    kIdHelpSlider,
};

const DLGTEMPLATE* AllKindsTemplate() {
    static harness::DialogTemplate s_template = [] {
        harness::DialogTemplate t(L"Fenster", 260, 200);
        t.Add(L"EDIT", L"", kIdName, 7, 7, 100, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL)
            .Add(L"EDIT", L"", kIdCount, 7, 23, 40, 12, WS_BORDER | WS_TABSTOP)
            .Add(L"BUTTON", L"Beidseitig", kIdCheck, 7, 39, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(L"COMBOBOX", L"", kIdList, 7, 53, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
            .Add(TRACKBAR_CLASSW, L"", kIdSlider, 7, 70, 120, 18, TBS_AUTOTICKS | WS_TABSTOP)
            .Add(PROGRESS_CLASSW, L"", kIdProgress, 7, 92, 120, 10, 0)
            .Add(WC_LISTVIEWW, L"", kIdView, 135, 7, 118, 90, LVS_REPORT | WS_BORDER)
            .Add(L"STATIC", L"", kIdStatic, 135, 100, 40, 30, SS_BITMAP)
            .Add(L"BUTTON", L"Hilfe", kIdHelpButton, 7, 110, 50, 14, BS_PUSHBUTTON | WS_TABSTOP)
            .Add(L"COMBOBOX", L"", kIdHelpList, 7, 130, 100, 80, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
            .Add(TRACKBAR_CLASSW, L"", kIdHelpSlider, 7, 150, 120, 18, WS_TABSTOP)
            .Add(L"BUTTON", L"OK", IDOK, 150, 180, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP)
            .Add(L"BUTTON", L"Abbrechen", IDCANCEL, 203, 180, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
        return t;
    }();
    return s_template.Get();
}

// A dialog as the module's dialogs are written: members bound once in
// DoDataExchange, handlers overridden.
class AllKindsDialog : public Dialog {
public:
    AllKindsDialog() : Dialog(AllKindsTemplate(), nullptr) { m_toolTip.Create(nullptr); }
    ~AllKindsDialog() override { Destroy(); }

    std::string m_strName = "Vorgabe";
    int m_nCount = 3;
    bool m_bCheck = true;
    int m_nList = 1;
    int m_nSlider = 7;

    Edit m_edName;
    CheckBox m_chk;
    ComboBox m_cbList;
    Trackbar m_slider;
    ProgressBar m_progress;
    ListView m_view;
    Static m_static;
    CNorButton m_btnHelp;
    CNorComboBox m_cbHelp;
    CNorSliderCtrl m_sliderHelp;
    CTwainToolTip m_toolTip;
    Bitmap m_bitmap;
    Font m_font;

    std::vector<int> m_commands;
    int m_nHelpId = 0;
    bool m_bThrowOnCommand = false;

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.Control(kIdName, m_edName);
        dx.Control(kIdCheck, m_chk);
        dx.Control(kIdList, m_cbList);
        dx.Control(kIdSlider, m_slider);
        dx.Control(kIdProgress, m_progress);
        dx.Control(kIdView, m_view);
        dx.Control(kIdStatic, m_static);
        dx.Control(kIdHelpButton, m_btnHelp);
        dx.Control(kIdHelpList, m_cbHelp);
        dx.Control(kIdHelpSlider, m_sliderHelp);
        // The lists must hold entries before a selection can be exchanged.
        if (!dx.FromControls() && m_cbList.Count() == 0) {
            m_cbList.Add("Flachbett", 10);
            m_cbList.Add("Einzug", 20);
            m_cbList.Add("Beidseitig", 30);
            m_slider.SetRange(1, 9);
        }
        dx.Text(kIdName, m_strName);
        dx.Number(kIdCount, m_nCount);
        dx.Check(kIdCheck, m_bCheck);
        dx.ComboSel(kIdList, m_nList);
        dx.SliderPos(kIdSlider, m_nSlider);
    }

    BOOL OnInitDialog() override {
        // Every owning kind once, as a dialog acquires them.
        m_bitmap.reset(CreateBitmap(32, 32, 1, 32, nullptr));
        m_static.SetBitmap(m_bitmap.get());
        LOGFONTA lf = {};
        lf.lfHeight = -11;
        lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        m_font.reset(CreateFontIndirectA(&lf));
        m_edName.SetFont(m_font.get());
        {
            WindowDC dc(Hwnd());
            MemoryDC memory(dc.get());
            Bitmap offscreen(CreateCompatibleBitmap(dc.get(), 16, 16));
            SelectedObject selected(memory.get(), offscreen.get());
            Brush brush(CreateSolidBrush(RGB(1, 2, 3)));
            RECT rc = {0, 0, 16, 16};
            FillRect(memory.get(), &rc, brush.get());
        }
        m_view.InsertColumn(0, "Name", 60);
        m_view.InsertItem(0, "Gerät", 7);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(40);
        m_toolTip.AddControlTool(m_btnHelp.Hwnd(), LPSTR_TEXTCALLBACKA);
        m_toolTip.AddControlTool(m_cbList.Hwnd(), LPSTR_TEXTCALLBACKA);
        return TRUE;
    }

    bool OnCommand(int nId, int nCode, HWND) override {
        if (m_bThrowOnCommand) throw std::runtime_error("handler failed");
        m_commands.push_back(nId);
        return false;
    }

    bool OnNotify(NMHDR* pHdr, LRESULT& lResult) override {
        if (pHdr->code == static_cast<UINT>(-4711)) {
            lResult = 4711;
            return true;
        }
        return false;
    }

    bool OnHelp(const HELPINFO& info) override {
        m_nHelpId = info.iCtrlId;
        return true;
    }

    void OnDestroy() override {
        // The static does not own its bitmap: take it back before deleting.
        m_static.SetBitmap(nullptr);
    }
};

class WinLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
    }
    void TearDown() override { Pump(50); }
};

TEST_F(WinLayerTest, ExchangeFillsControlsAtStartAndReadsThemBack) {
    AllKindsDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    HWND hDlg = dlg.Hwnd();

    EXPECT_EQ(harness::ReadText(GetDlgItem(hDlg, kIdName)), L"Vorgabe");
    EXPECT_EQ(harness::ReadText(GetDlgItem(hDlg, kIdCount)), L"3");
    EXPECT_EQ(SendMessageW(GetDlgItem(hDlg, kIdCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(dlg.m_cbList.CurSel(), 1);
    EXPECT_EQ(dlg.m_slider.Pos(), 7);
    EXPECT_EQ(dlg.m_edName.Hwnd(), GetDlgItem(hDlg, kIdName));
    EXPECT_EQ(dlg.m_btnHelp.Hwnd(), GetDlgItem(hDlg, kIdHelpButton));

    // The user changes everything.
    SetWindowTextW(GetDlgItem(hDlg, kIdName), L"");
    harness::TypeChars(GetDlgItem(hDlg, kIdName), L"Größe A4");
    SetWindowTextW(GetDlgItem(hDlg, kIdCount), L"-12");
    harness::ClickButton(GetDlgItem(hDlg, kIdCheck));
    ASSERT_TRUE(harness::ChooseComboEntry(GetDlgItem(hDlg, kIdList), 2));
    dlg.m_slider.SetPos(42);  // clamped to the range's end

    ASSERT_TRUE(dlg.ExchangeData(Direction::FromControls));
    EXPECT_EQ(Widen(dlg.m_strName), L"Größe A4");
    EXPECT_EQ(dlg.m_nCount, -12);
    EXPECT_FALSE(dlg.m_bCheck);
    EXPECT_EQ(dlg.m_nList, 2);
    EXPECT_EQ(dlg.m_nSlider, 9);
    EXPECT_EQ(dlg.m_commands.back(), kIdList);
}

TEST_F(WinLayerTest, ExchangeFailsOnANumberThatDoesNotParseAndFocusesIt) {
    AllKindsDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    SetWindowTextW(dlg.Item(kIdCount), L"zwölf");
    SetFocus(dlg.Item(kIdName));

    EXPECT_FALSE(dlg.ExchangeData(Direction::FromControls));
    EXPECT_EQ(dlg.m_nCount, 3);
    EXPECT_EQ(GetFocus(), dlg.Item(kIdCount));
    // OK does not close a dialog whose values do not hold.
    harness::ClickButton(dlg.Item(IDOK));
    EXPECT_TRUE(IsWindow(dlg.Hwnd()));
}

TEST_F(WinLayerTest, ExchangeIntoAFixedBufferStaysWithinIt) {
    struct BufferDialog : Dialog {
        BufferDialog() : Dialog(AllKindsTemplate(), nullptr) {}
        char m_szName[8] = "abc";
        char m_cGuard = 'G';
        void DoDataExchange(DataExchange& dx) override { dx.Text(kIdName, m_szName, sizeof(m_szName)); }
    } dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    EXPECT_EQ(harness::ReadText(dlg.Item(kIdName)), L"abc");
    SetWindowTextA(dlg.Item(kIdName), "eine viel zu lange Eingabe");
    ASSERT_TRUE(dlg.ExchangeData(Direction::FromControls));
    EXPECT_STREQ(dlg.m_szName, "eine vi");
    EXPECT_EQ(dlg.m_cGuard, 'G');
}

TEST_F(WinLayerTest, DispatchWritesNotifyResultsAndStopsExceptions) {
    AllKindsDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));

    NMHDR hdr = {dlg.Item(kIdView), kIdView, static_cast<UINT>(-4711)};
    EXPECT_EQ(SendMessageW(dlg.Hwnd(), WM_NOTIFY, kIdView, reinterpret_cast<LPARAM>(&hdr)), 4711);
    NMHDR other = {dlg.Item(kIdView), kIdView, static_cast<UINT>(-4712)};
    EXPECT_EQ(SendMessageW(dlg.Hwnd(), WM_NOTIFY, kIdView, reinterpret_cast<LPARAM>(&other)), 0);

    // An exception in a handler ends at the dialog procedure.
    dlg.m_bThrowOnCommand = true;
    harness::ClickButton(dlg.Item(kIdHelpButton));
    EXPECT_TRUE(IsWindow(dlg.Hwnd()));
    dlg.m_bThrowOnCommand = false;
    harness::ClickButton(dlg.Item(kIdHelpButton));
    EXPECT_EQ(dlg.m_commands.back(), kIdHelpButton);

    // Cancel destroys a modeless dialog; the object lets go of the handle.
    harness::ClickButton(dlg.Item(IDCANCEL));
    EXPECT_EQ(dlg.Hwnd(), nullptr);
}

TEST_F(WinLayerTest, F1ReachesTheDialogAsAHelpRequestNamingTheControl) {
    AllKindsDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    ShowWindow(dlg.Hwnd(), SW_SHOW);
    for (int nId : {kIdHelpButton, kIdHelpList, kIdCheck}) {
        dlg.m_nHelpId = 0;
        harness::PressF1(dlg.Item(nId));
        EXPECT_EQ(dlg.m_nHelpId, nId);
    }
}

TEST_F(WinLayerTest, ModalDialogFromMemoryReturnsItsCloseValue) {
    AllKindsDialog dlg;
    int nSeenName = 0;
    harness::WhenWindowAppears answer(harness::ClassAndText("#32770", L"Fenster"), [&](HWND hWnd) {
        nSeenName = IsWindow(GetDlgItem(hWnd, kIdName));
        SetWindowTextW(GetDlgItem(hWnd, kIdName), L"neu");
        PostMessageW(hWnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(nullptr), IDOK);
    EXPECT_TRUE(answer.Done());
    EXPECT_EQ(nSeenName, 1);
    EXPECT_EQ(dlg.m_strName, "neu");  // the default OK exchanged before closing
    EXPECT_EQ(dlg.Hwnd(), nullptr);
}

TEST_F(WinLayerTest, StringTableTextsInTheCodePageAndInUtf16) {
    // "Klicken Sie ..., um alle vorgenommenen Änderungen rückgängig zu machen
    // und das Dialogfeld zu schließen, ...": umlauts and sharp s.
    const std::wstring strWide = LoadTextW(5121);
    EXPECT_EQ(strWide, harness::ResourceText(5121));
    EXPECT_NE(strWide.find(L"Änderungen rückgängig"), std::wstring::npos);
    const std::string strAnsi = LoadText(5121);
    EXPECT_EQ(strAnsi.size(), strWide.size());
    EXPECT_NE(strAnsi.find("\xC4nderungen r\xFC"
                           "ckg\xE4ngig"),
              std::string::npos);
    EXPECT_NE(strAnsi.find("schlie\xDF"
                           "en"),
              std::string::npos);
    EXPECT_EQ(Widen(strAnsi), strWide);

    EXPECT_EQ(LoadText(1), "");
    EXPECT_EQ(LoadTextW(65000), L"");
}

TEST_F(WinLayerTest, MessageBoxShowsTextAndCaptionFromTheTableAndReturnsTheAnswer) {
    struct Seen {
        std::wstring strCaption, strText;
        LONG lStyle = 0;
    } seen;
    auto answerWith = [&seen](int nButton) {
        return [&seen, nButton](HWND hBox) {
            seen.strCaption = harness::ReadText(hBox);
            seen.strText = harness::ReadText(GetDlgItem(hBox, 0xFFFF));
            seen.lStyle = GetWindowLongW(hBox, GWL_STYLE);
            PostMessageW(hBox, WM_COMMAND, nButton, 0);
        };
    };
    {
        harness::WhenWindowAppears box(harness::ClassIs("#32770"), answerWith(IDNO));
        EXPECT_EQ(ShowMessageBox(nullptr, 5119, 5008, MB_YESNO, MB_ICONQUESTION), IDNO);
        EXPECT_EQ(seen.strCaption, harness::ResourceText(5008));
        EXPECT_EQ(seen.strText, harness::ResourceText(5119));
    }
    {
        harness::WhenWindowAppears box(harness::ClassIs("#32770"), answerWith(IDOK));
        EXPECT_EQ(ShowMessageBox(nullptr,
                                 std::string("Gr\xF6\xDF"
                                             "e: 12 MB"),
                                 5008),
                  IDOK);
        EXPECT_EQ(seen.strText, L"Größe: 12 MB");
    }
}

TEST_F(WinLayerTest, ComboEntriesCarryValues) {
    AllKindsDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    ComboBox& cb = dlg.m_cbList;
    EXPECT_EQ(cb.FindValue(20), 1);
    EXPECT_EQ(cb.FindValue(99), -1);
    EXPECT_EQ(cb.Value(2), 30u);
    EXPECT_EQ(cb.EntryText(2), "Beidseitig");
    EXPECT_EQ(cb.EntryText(7), "");
    EXPECT_EQ(cb.FindExact("EINZUG"), 1);
    EXPECT_EQ(cb.FindPrefix("Flach"), 0);
    // Clearing the selection succeeds but reports CB_ERR.
    EXPECT_EQ(cb.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(cb.CurSel(), CB_ERR);
    // An index outside the list clears the selection, as on Windows (Wine's
    // list would keep the old one): the last entry in, the first index out.
    const int nCount = cb.Count();
    ASSERT_EQ(nCount, 3);
    for (int nOut : {nCount, nCount + 1, 99, -2, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(nOut);
        ASSERT_EQ(cb.SetCurSel(nCount - 1), nCount - 1);
        EXPECT_EQ(cb.SetCurSel(nOut), CB_ERR);
        EXPECT_EQ(cb.CurSel(), CB_ERR);
    }
    EXPECT_EQ(cb.SetCurSel(0), 0);
    cb.Clear();
    EXPECT_EQ(cb.SetCurSel(0), CB_ERR) << "an empty list has no first entry";
    EXPECT_EQ(cb.CurSel(), CB_ERR);
    EXPECT_EQ(cb.Count(), 0);
    EXPECT_EQ(cb.Value(0), static_cast<DWORD_PTR>(CB_ERR));
}

int CALLBACK ByValueDescending(LPARAM a, LPARAM b, LPARAM) {
    return static_cast<int>(b - a);
}

TEST_F(WinLayerTest, ListViewRowsKeepTextsOfAnyLengthAndValues) {
    AllKindsDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    ListView& view = dlg.m_view;
    ASSERT_EQ(view.InsertColumn(1, "Adresse", 60), 1);
    const std::string strLong(700, 'x');
    ASSERT_EQ(view.InsertItem(1, "Drucker", 99), 1);
    ASSERT_TRUE(view.SetItemText(1, 1, strLong));
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(view.ItemText(0, 0), "Gerät");
    EXPECT_EQ(view.ItemText(1, 1), strLong);
    EXPECT_EQ(view.ItemValue(1), 99);
    EXPECT_EQ(view.Selected(), -1);
    view.Select(1);
    EXPECT_EQ(view.Selected(), 1);
    // Sorted by value, descending: 99 before 7.
    ASSERT_TRUE(view.Sort(&ByValueDescending, 0));
    EXPECT_EQ(view.ItemValue(0), 99);
    EXPECT_EQ(view.ItemText(0, 0), "Drucker");
}

TEST_F(WinLayerTest, UniqueHandleReleasesOnResetMoveAndScopeEnd) {
    HBRUSH hFirst = CreateSolidBrush(RGB(1, 1, 1));
    HBRUSH hSecond = CreateSolidBrush(RGB(2, 2, 2));
    {
        Brush brush(hFirst);
        brush.reset(hSecond);
        EXPECT_EQ(GetObjectType(hFirst), 0u);  // deleted
        Brush moved(std::move(brush));
        EXPECT_FALSE(brush);
        EXPECT_EQ(moved.get(), hSecond);
        EXPECT_EQ(GetObjectType(hSecond), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(hSecond), 0u);

    HBRUSH hKept;
    {
        Brush brush(CreateSolidBrush(RGB(3, 3, 3)));
        hKept = brush.release();
    }
    EXPECT_EQ(GetObjectType(hKept), static_cast<DWORD>(OBJ_BRUSH));
    DeleteObject(hKept);

    // put() for functions that hand a handle out through a pointer.
    const char kKey[] = "Software\\NorTwLayerTest";
    HKEY hSeen;
    {
        RegKey key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(),
                                  nullptr),
                  ERROR_SUCCESS);
        hSeen = key.get();
        EXPECT_EQ(RegQueryInfoKeyA(hSeen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(RegQueryInfoKeyA(hSeen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);

    {
        FileHandle file;
        EXPECT_FALSE(file);  // empty means INVALID_HANDLE_VALUE, not null
        EXPECT_EQ(file.get(), INVALID_HANDLE_VALUE);
    }
}

TEST_F(WinLayerTest, SelectedObjectPutsTheOldObjectBackSoBothCanBeDeleted) {
    WindowDC screen(nullptr);
    MemoryDC memory(screen.get());
    ASSERT_TRUE(memory);
    const HGDIOBJ hStock = GetCurrentObject(memory.get(), OBJ_BITMAP);
    HBITMAP hBitmap = CreateCompatibleBitmap(screen.get(), 8, 8);
    {
        Bitmap bitmap(hBitmap);
        SelectedObject selected(memory.get(), bitmap.get());
        EXPECT_EQ(GetCurrentObject(memory.get(), OBJ_BITMAP), hBitmap);
    }
    EXPECT_EQ(GetCurrentObject(memory.get(), OBJ_BITMAP), hStock);
    EXPECT_EQ(GetObjectType(hBitmap), 0u);
}

TEST_F(WinLayerTest, TimerAndCaptureEndWithTheirScope) {
    struct Counter : CustomWindow {
        int m_nTicks = 0;
        bool OnMessage(UINT nMsg, WPARAM, LPARAM, LRESULT&) override {
            if (nMsg == WM_TIMER) ++m_nTicks;
            return false;
        }
    } wnd;
    ASSERT_TRUE(wnd.Create("NorTwLayerTestCounter", 0, WS_POPUP, RECT{0, 0, 10, 10}, nullptr));
    {
        Timer timer;
        ASSERT_TRUE(timer.Start(wnd.Hwnd(), 9999, 20));
        EXPECT_TRUE(PumpUntil([&] { return wnd.m_nTicks >= 2; }, 2000));
    }
    const int nTicks = wnd.m_nTicks;
    Pump(150);
    EXPECT_EQ(wnd.m_nTicks, nTicks);

    {
        MouseCapture capture;
        capture.Capture(wnd.Hwnd());
        EXPECT_EQ(GetCapture(), wnd.Hwnd());
        EXPECT_TRUE(capture.Active());
    }
    EXPECT_EQ(GetCapture(), nullptr);

    // A capture taken over by another window is not released by the old owner.
    Counter other;
    ASSERT_TRUE(other.Create("NorTwLayerTestCounter", 0, WS_POPUP, RECT{0, 0, 10, 10}, nullptr));
    {
        MouseCapture capture;
        capture.Capture(wnd.Hwnd());
        SetCapture(other.Hwnd());
        EXPECT_FALSE(capture.Active());
    }
    EXPECT_EQ(GetCapture(), other.Hwnd());
    ReleaseCapture();
}

TEST_F(WinLayerTest, OwnClassesAreRegisteredOnceAndCanBeUnregistered) {
    struct Plain : CustomWindow {
        bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) override { return false; }
    };
    WNDCLASSEXA wc = {sizeof(wc)};
    {
        Plain first, second;
        ASSERT_TRUE(first.Create("NorTwLayerTestPlain", 0, WS_POPUP, RECT{0, 0, 5, 5}, nullptr));
        ASSERT_TRUE(second.Create("NorTwLayerTestPlain", 0, WS_POPUP, RECT{0, 0, 5, 5}, nullptr));
        EXPECT_FALSE(second.Create("NorTwLayerTestPlain", 0, WS_POPUP, RECT{0, 0, 5, 5}, nullptr));
        EXPECT_TRUE(GetClassInfoExA(ModuleInstance(), "NorTwLayerTestPlain", &wc));
    }
    CustomWindow::UnregisterClasses();
    EXPECT_FALSE(GetClassInfoExA(ModuleInstance(), "NorTwLayerTestPlain", &wc));
    Plain again;
    EXPECT_TRUE(again.Create("NorTwLayerTestPlain", 0, WS_POPUP, RECT{0, 0, 5, 5}, nullptr));
}

// A window of the UI thread that counts what a worker tells it.
struct Receiver : CustomWindow {
    static constexpr UINT kMsgReport = WM_APP + 1;
    int m_nReports = 0;
    bool OnMessage(UINT nMsg, WPARAM, LPARAM, LRESULT& lResult) override {
        if (nMsg != kMsgReport) return false;
        ++m_nReports;
        lResult = m_nReports;
        return true;
    }
};

TEST_F(WinLayerTest, JoiningAWorkerKeepsTheUiThreadServingItsMessages) {
    Receiver wnd;
    ASSERT_TRUE(wnd.Create("NorTwLayerTestReceiver", 0, WS_POPUP, RECT{0, 0, 10, 10}, nullptr));
    HWND hWnd = wnd.Hwnd();
    CriticalSection cs;
    int nShared = 0;
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
        for (int i = 0; i < 50; ++i) {
            PostMessageA(hWnd, Receiver::kMsgReport, 0, 0);
            ScopedLock lock(cs);
            ++nShared;
        }
        // Even a sent message gets through while the UI thread waits.
        SendMessageA(hWnd, Receiver::kMsgReport, 0, 0);
    }));
    EXPECT_FALSE(worker.Start([] {}));  // one run at a time
    worker.Join();
    EXPECT_FALSE(worker.Running());
    Pump(0);
    EXPECT_EQ(wnd.m_nReports, 51);
    ScopedLock lock(cs);
    EXPECT_EQ(nShared, 50);
}

TEST_F(WinLayerTest, WorkerStopsOnRequestAndAQuitSeenWhileJoiningIsKept) {
    WorkerThread worker;
    ASSERT_TRUE(worker.Start([&] {
        while (!worker.StopRequested()) Sleep(5);
    }));
    PostQuitMessage(3);
    worker.RequestStop();
    worker.Join();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);

    // Exceptions end the worker quietly; the thread object can run again.
    ASSERT_TRUE(worker.Start([] { throw std::runtime_error("search failed"); }));
    worker.Join();
    bool bRan = false;
    ASSERT_TRUE(worker.Start([&] { bRan = true; }));
    worker.Join();
    EXPECT_TRUE(bRan);
}

// Sees a control's messages; may throw.
struct Spy : Subclass {
    ~Spy() = default;
    std::vector<UINT> m_seen;
    bool m_bThrow = false;
    bool OnHookedMessage(UINT nMsg, WPARAM, LPARAM, LRESULT& lResult) override {
        m_seen.push_back(nMsg);
        if (m_bThrow && nMsg == WM_USER + 7) throw std::runtime_error("hook failed");
        if (nMsg == WM_USER + 8) {
            lResult = 88;
            return true;
        }
        return false;
    }
    size_t Count(UINT nMsg) const {
        size_t n = 0;
        for (UINT m : m_seen) n += m == nMsg;
        return n;
    }
};

TEST_F(WinLayerTest, SubclassSeesMessagesAndUnhooksInAnyOrder) {
    AllKindsDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    HWND hCtl = dlg.Item(kIdName);
    {
        Spy spy;
        ASSERT_TRUE(spy.Hook(hCtl));
        EXPECT_FALSE(spy.Hook(hCtl));  // one window per hook
        EXPECT_EQ(SendMessageA(hCtl, WM_USER + 8, 0, 0), 88);
        spy.m_bThrow = true;
        SendMessageA(hCtl, WM_USER + 7, 0, 0);  // the exception stays in the hook
        EXPECT_EQ(spy.Count(WM_USER + 7), 1u);
        // A tool tip subclasses the control on top of the hook; the hook
        // goes first and the tip keeps working.
        dlg.m_toolTip.AddControlTool(hCtl, LPSTR_TEXTCALLBACKA);
    }
    // Unhooked while the window lives: the control works on.
    SetWindowTextA(hCtl, "weiter");
    EXPECT_EQ(harness::ReadText(hCtl), L"weiter");

    // The window goes first: the hook lets go of it.
    Spy spy;
    ASSERT_TRUE(spy.Hook(hCtl));
    dlg.Destroy();
    EXPECT_EQ(spy.HookedWindow(), nullptr);
}

// What this process holds: GDI and USER objects where the system reports
// them (Wine reports 0), and the thread's top-level windows, hidden ones too
// (a tool tip that outlived its dialog would be one).
struct Resources {
    DWORD dwGdi, dwUser;
    int nTopLevel;
};
BOOL CALLBACK CountWindow(HWND, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}
Resources Count() {
    HANDLE hProcess = GetCurrentProcess();
    Resources r = {GetGuiResources(hProcess, GR_GDIOBJECTS), GetGuiResources(hProcess, GR_USEROBJECTS), 0};
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&r.nTopLevel));
    return r;
}

TEST_F(WinLayerTest, DialogsWithEveryKindReleaseEverythingTheyOwn) {
    auto cycle = [](int i) {
        AllKindsDialog dlg;
        ASSERT_TRUE(dlg.CreateModeless(nullptr));
        // Hidden: Wine without a window manager takes 2 s to destroy a shown
        // top-level window. The controls and the owned objects are all made.
        Pump(0);
        // Half of them are closed as the user closes them, half go with
        // their object.
        if (i % 2) harness::ClickButton(dlg.Item(IDCANCEL));
    };
    for (int i = 0; i < 5; ++i) cycle(i);  // classes registered, caches warm
    Pump(50);
    const Resources before = Count();
    for (int i = 0; i < 40; ++i) cycle(i);
    Pump(50);
    const Resources after = Count();
    EXPECT_EQ(after.dwGdi, before.dwGdi);
    EXPECT_EQ(after.dwUser, before.dwUser);
    EXPECT_EQ(after.nTopLevel, before.nTopLevel);

    // What one dialog owned is gone with it, whether or not counts exist.
    HBITMAP hBitmap;
    HFONT hFont;
    HWND hTip;
    {
        AllKindsDialog dlg;
        ASSERT_TRUE(dlg.CreateModeless(nullptr));
        hBitmap = dlg.m_bitmap.get();
        hFont = dlg.m_font.get();
        hTip = dlg.m_toolTip.Hwnd();
        ASSERT_EQ(GetObjectType(hBitmap), static_cast<DWORD>(OBJ_BITMAP));
        ASSERT_EQ(GetObjectType(hFont), static_cast<DWORD>(OBJ_FONT));
        ASSERT_TRUE(IsWindow(hTip));
    }
    EXPECT_EQ(GetObjectType(hBitmap), 0u);
    EXPECT_EQ(GetObjectType(hFont), 0u);
    EXPECT_FALSE(IsWindow(hTip));
    if (before.dwGdi == 0 && before.dwUser == 0)
        RecordProperty("gui_resources", "not reported by this system; windows and owned objects checked");
}

// ---------------------------------------------------------------------------
// Value binders, bindings and lifetime.

// Binds one of each value kind to members; the list's entries carry values
// that differ from their positions.
class ValueDialog : public Dialog {
public:
    ValueDialog() : Dialog(AllKindsTemplate(), nullptr) {}
    ~ValueDialog() override { Destroy(); }

    int m_nValue = 20;
    int m_nPos = 3;
    bool m_bCheck = false;
    std::wstring m_strName = L"Größe";
    ComboBox m_cbList;
    Trackbar m_slider;

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.Control(kIdList, m_cbList);
        dx.Control(kIdSlider, m_slider);
        if (!dx.FromControls() && m_cbList.Count() == 0) {
            m_cbList.Add("Flachbett", 10);
            m_cbList.Add("Einzug", 20);
            m_cbList.Add("Durchlicht", 30);
            m_slider.SetRange(0, 5);
        }
        dx.ComboValue(kIdList, m_nValue);
        dx.SliderPos(kIdSlider, m_nPos);
        dx.Check(kIdCheck, m_bCheck);
        dx.Text(kIdName, m_strName);
    }
};

TEST_F(WinLayerTest, ValueBindersMoveEntryValuesPositionsChecksAndTextsBothWays) {
    ValueDialog dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    // Towards the controls at start: the entry holding 20 is the second.
    EXPECT_EQ(dlg.m_cbList.CurSel(), 1);
    EXPECT_EQ(dlg.m_slider.Pos(), 3);
    EXPECT_EQ(harness::ReadText(dlg.Item(kIdName)), L"Größe");

    struct Case {
        int nValueIn;    // member to the list
        int nSelected;   // the list's selection then
        int nValueBack;  // read back
        int nPosIn;      // member to the trackbar (range 0 to 5)
        int nPosBack;
    };
    const Case cases[] = {
        {10, 0, 10, 0, 0},   // first entry, first position
        {30, 2, 30, 5, 5},   // last entry, last position
        {25, -1, -1, 6, 5},  // no entry holds it: nothing selected, read back as -1; clamped
        {-1, -1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        dlg.m_nValue = c.nValueIn;
        dlg.m_nPos = c.nPosIn;
        dlg.m_bCheck = c.nValueIn > 20;
        ASSERT_TRUE(dlg.ExchangeData(Direction::ToControls));
        EXPECT_EQ(dlg.m_cbList.CurSel(), c.nSelected) << c.nValueIn;
        dlg.m_nValue = 4711;
        dlg.m_nPos = 4711;
        dlg.m_bCheck = !dlg.m_bCheck;
        ASSERT_TRUE(dlg.ExchangeData(Direction::FromControls));
        EXPECT_EQ(dlg.m_nValue, c.nValueBack) << c.nValueIn;
        EXPECT_EQ(dlg.m_nPos, c.nPosBack) << c.nPosIn;
        EXPECT_EQ(dlg.m_bCheck, c.nValueIn > 20) << c.nValueIn;
    }
    // What the user chooses comes back as the entry's value, not its position.
    ASSERT_TRUE(harness::ChooseComboEntry(dlg.Item(kIdList), 0));
    SetWindowTextW(dlg.Item(kIdName), L"Auflösung");
    ASSERT_TRUE(dlg.ExchangeData(Direction::FromControls));
    EXPECT_EQ(dlg.m_nValue, 10);
    EXPECT_EQ(dlg.m_strName, L"Auflösung");
}

TEST_F(WinLayerTest, BoundControlsTakeTheirIdsAndAreDetachedWhenTheWindowGoes) {
    AllKindsDialog dlg;
    for (int nRun = 0; nRun < 2; ++nRun) {
        ASSERT_TRUE(dlg.CreateModeless(nullptr));
        EXPECT_EQ(dlg.Bindings().Count(), 10u);
        EXPECT_EQ(dlg.m_btnHelp.m_nCtrlId, kIdHelpButton);
        EXPECT_EQ(dlg.m_cbHelp.m_nCtrlId, kIdHelpList);
        EXPECT_EQ(dlg.m_sliderHelp.m_nCtrlId, kIdHelpSlider);
        EXPECT_EQ(dlg.m_cbHelp.Hwnd(), dlg.Item(kIdHelpList));
        ASSERT_TRUE(dlg.Destroy());
        EXPECT_EQ(dlg.Bindings().Count(), 0u);
        const Window* bound[] = {&dlg.m_edName,   &dlg.m_chk,       &dlg.m_cbList, &dlg.m_slider,
                                 &dlg.m_progress, &dlg.m_view,      &dlg.m_static, &dlg.m_btnHelp,
                                 &dlg.m_cbHelp,   &dlg.m_sliderHelp};
        for (const Window* p : bound) EXPECT_EQ(p->Hwnd(), nullptr) << nRun;
    }
}

// A derived dialog whose OnDestroy needs its own members.
class MemberDialog : public Dialog {
public:
    explicit MemberDialog(std::vector<std::string>* pSeen)
        : Dialog(AllKindsTemplate(), nullptr), m_pSeen(pSeen) {}
    std::vector<std::string> m_names{"Scan", "Vorschau"};

protected:
    void OnDestroy() override {
        for (const std::string& s : m_names) m_pSeen->push_back(s);
    }

private:
    std::vector<std::string>* m_pSeen;
};

TEST_F(WinLayerTest, AnOwnedDialogIsDestroyedWhileItsDerivedMembersStillExist) {
    std::vector<std::string> seen;
    HWND hWnd;
    {
        DialogPtr<MemberDialog> dlg(new MemberDialog(&seen));
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        hWnd = dlg->Hwnd();
    }
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(seen, (std::vector<std::string>{"Scan", "Vorschau"}));

    seen.clear();
    auto* pLater = new MemberDialog(&seen);
    ASSERT_TRUE(pLater->CreateModeless(nullptr));
    hWnd = pLater->Hwnd();
    DestroyAndDeleteLater(pLater);  // no module call running: at once
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(seen.size(), 2u);
}

struct Counted {
    explicit Counted(int* pAlive) : m_pAlive(pAlive) { ++*m_pAlive; }
    ~Counted() { --*m_pAlive; }
    int* m_pAlive;
};

TEST_F(WinLayerTest, DeleteLaterWaitsOnlyWhileAModalLoopRunsAndThenForTheOutermostCall) {
    int nAlive = 0;
    DeleteLater(new Counted(&nAlive));
    EXPECT_EQ(nAlive, 0);
    {
        const ModuleCall outer;
        DeleteLater(new Counted(&nAlive));  // no loop: at once
        EXPECT_EQ(nAlive, 0);
        {
            const ModalLoop loop;
            DeleteLater(new Counted(&nAlive));
            DeleteLater(new Counted(&nAlive));
            EXPECT_TRUE(InModalLoop());
        }
        // The loop has returned, but its caller may still use the objects.
        EXPECT_EQ(nAlive, 2);
        EXPECT_EQ(PendingDeletes(), 2);
    }
    EXPECT_EQ(nAlive, 0);
    EXPECT_EQ(PendingDeletes(), 0);
    EXPECT_FALSE(InModuleCall());
}

// Deferring never allocates (it runs in destructors and teardown): a fixed
// number of objects can wait, and one more is kept rather than deleted
// under the running loop.
TEST_F(WinLayerTest, DeleteLaterHoldsSixtyFourAndKeepsTheNextAlive) {
    int nAlive = 0;
    Counted* pKept = nullptr;
    {
        const ModalLoop loop;
        for (int i = 0; i < 64; ++i) DeleteLater(new Counted(&nAlive));
        EXPECT_EQ(PendingDeletes(), 64);
        pKept = new Counted(&nAlive);
        DeleteLater(pKept);
        EXPECT_EQ(PendingDeletes(), 64);
        EXPECT_EQ(nAlive, 65);
    }
    EXPECT_EQ(nAlive, 1);
    delete pKept;
    EXPECT_EQ(nAlive, 0);
}

// A modal dialog whose own handler hands itself to DeleteLater while its loop
// runs, as a host does that destroys the interface from a timer callback.
class SelfRetiringDialog : public Dialog {
public:
    explicit SelfRetiringDialog(int* pAlive) : Dialog(AllKindsTemplate(), nullptr), m_counted(pAlive) {}
    int* m_pAliveAtReturn = nullptr;

protected:
    BOOL OnInitDialog() override {
        SetTimer(Hwnd(), 1, 10, nullptr);
        return TRUE;
    }
    bool OnMessage(UINT nMsg, WPARAM, LPARAM, LRESULT&) override {
        if (nMsg != WM_TIMER) return false;
        KillTimer(Hwnd(), 1);
        EndDialog(Hwnd(), IDCANCEL);
        DestroyAndDeleteLater(this);
        return true;
    }

private:
    Counted m_counted;
};

TEST_F(WinLayerTest, AModalDialogRetiredFromItsOwnLoopLivesUntilTheLoopHasReturned) {
    int nAlive = 0;
    auto* pDlg = new SelfRetiringDialog(&nAlive);
    EXPECT_EQ(pDlg->DoModal(nullptr), IDCANCEL);
    // Gone at the end of DoModal, which used the object up to its last line.
    EXPECT_EQ(nAlive, 0);
    EXPECT_EQ(PendingDeletes(), 0);
}

// WM_INITDIALOG, WM_NOTIFY and WM_HELP carry pointers anyone can send. A
// creation message that the module did not start is ignored; from another
// thread no pointer is read at all; a help request of the wrong size is
// ignored, one of the right size handled.
struct ForeignSends {
    HWND hDlg;
    LPARAM lOther;
};

DWORD WINAPI SendForeignMessages(LPVOID pParam) {
    const auto* p = static_cast<const ForeignSends*>(pParam);
    SendMessageW(p->hDlg, WM_INITDIALOG, 0, p->lOther);
    SendMessageW(p->hDlg, WM_NOTIFY, 0, 0x10);  // not a pointer of this process
    SendMessageW(p->hDlg, WM_HELP, 0, 0x10);
    return 0;
}

TEST_F(WinLayerTest, PointerMessagesTheModuleDidNotStartAreIgnored) {
    AllKindsDialog dlg, other;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    const HWND hDlg = dlg.Hwnd();
    const LONG_PTR nStored = GetWindowLongPtrA(hDlg, DWLP_USER);

    ForeignSends sends{hDlg, reinterpret_cast<LPARAM>(&other)};
    KernelHandle thread(CreateThread(nullptr, 0, &SendForeignMessages, &sends, 0, nullptr));
    ASSERT_TRUE(thread);
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0; }));
    EXPECT_EQ(GetWindowLongPtrA(hDlg, DWLP_USER), nStored);
    EXPECT_EQ(other.Hwnd(), nullptr);
    EXPECT_EQ(dlg.m_nHelpId, 0);

    // The same thread: a second creation message is refused as well.
    SendMessageW(hDlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(other.Hwnd(), nullptr);
    EXPECT_EQ(GetWindowLongPtrA(hDlg, DWLP_USER), nStored);

    HELPINFO info = {};
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = kIdCheck;
    info.hItemHandle = dlg.Item(kIdCheck);
    info.cbSize = sizeof info - 1;  // the last size too small
    SendMessageW(hDlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(dlg.m_nHelpId, 0);
    info.cbSize = sizeof info;  // the first that holds
    SendMessageW(hDlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(dlg.m_nHelpId, kIdCheck);
}

}  // namespace
