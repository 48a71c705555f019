// The local scan dialog as a data source meets it: loaded by ordinal and
// driven through the interface object (showing, closing, the window and its
// layout), and as the class itself for what needs its members (Scan and
// Preview, the device change, help, the about box).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/about_dlg.h"
#include "controls/help_popup.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "local/twain_local_dlg.h"
#include "log/log.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

// Handed over with the scan and close callbacks and compared with dwUserData of the recorded
// events, to see that a host gets back the value it registered. The cancel callback is registered
// without one.
constexpr DWORD kUserData = 0x5EED;

// ---------------------------------------------------------------------------
// Through the DLL, as a host.

class LocalHostTest : public harness::ModuleTest {
protected:
    // The base class goes first, because module() is needed to create the interface object. When
    // the object can't be made, the fatal assertion makes gtest skip the test body, but TearDown
    // still runs.
    void SetUp() override {
        harness::ModuleTest::SetUp();
        m_ui = std::make_unique<harness::UiInstance>(module(), false);
        ASSERT_TRUE(*m_ui);
    }
    void TearDown() override {
        // m_ui can be null or hold no object here, since TearDown also runs after a failed SetUp.
        // A dialog still open is closed through the interface before the object behind it is
        // released, and messages left in the queue are handled before the base class cleans up.
        if (m_ui && *m_ui) (*m_ui)->CloseDialog();
        m_ui.reset();
        harness::PumpPending();
        harness::ModuleTest::TearDown();
    }
    CTwainGUI* ui() { return m_ui->get(); }
    // Gives the interface what a host gives it before showing: core, settings record and
    // callbacks. It is called before ShowUI, and the tests that show the dialog twice call it
    // once, so these values have to outlast a CloseDialog.
    void Prepare(sim::SimCore& core, sim::HostRecord& record) {
        ui()->SetScanCore(&core);
        ui()->SetScanSettings(record.get());
        ui()->SetScanCallback(&sim::OnScan, kUserData);
        ui()->SetCloseCallback(&sim::OnClose, kUserData);
        ui()->SetCancelCallback(&sim::OnCancel);
    }

    // A pointer and not a plain member, so that SetUp can create the object after the base class
    // is ready and TearDown can release it before the base class's own TearDown.
    std::unique_ptr<harness::UiInstance> m_ui;
};

TEST_F(LocalHostTest, ShowWithoutScanCoreOnlyCallsTheCloseCallback) {
    sim::HostRecord record;
    ui()->SetScanSettings(record.get());
    ui()->SetCloseCallback(&sim::OnClose, kUserData);
    // Taken before the call and compared after it, so a window left behind shows up even if
    // GetWindowHandle says there is none. The Pump in between gives a window created by a posted
    // message the time to appear.
    const std::vector<HWND> before = harness::ThreadWindows();
    harness::BoxAnswerer boxes;

    EXPECT_TRUE(ui()->ShowUI(FALSE, FALSE, nullptr));
    harness::Pump(50);

    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_EQ(sim::Callbacks().Last(sim::CallbackKind::Close)->dwUserData, kUserData);
    EXPECT_EQ(ui()->GetWindowHandle(), nullptr);
    EXPECT_EQ(harness::ThreadWindows(), before);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The record brings no device and the core has no default one, so the open by null name fails. The
// user is told first and the host hears of the close after that, which is why the number of closes
// is read while the box is still up.
TEST_F(LocalHostTest, NoDefaultDeviceTellsTheUserThenCallsTheCloseCallback) {
    sim::CoreConfig config = sim::TypicalCore();
    config.nDefaultLocal = -1;
    sim::SimCore core(config);
    sim::HostRecord record;
    Prepare(core, record);
    // A value the counter can't reach here: 99 at the end means the handler never ran, 0 means it
    // ran before the close callback, 1 means the callback came too early.
    size_t nClosesAtBox = 99;
    harness::BoxAnswerer boxes;
    boxes.Handle(u8"Gerät ist nicht online", [&](HWND hBox, const harness::SeenBox&) {
        nClosesAtBox = sim::Callbacks().Count(sim::CallbackKind::Close);
        // Posted and not sent, so the handler returns first and the box closes from its own
        // message loop.
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });

    ui()->ShowUI(FALSE, FALSE, nullptr);

    const std::vector<harness::SeenBox> shown = boxes.MessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strCaption, "Fehler");
    EXPECT_EQ(shown[0].strText, u8"Gerät ist nicht online");
    EXPECT_EQ(nClosesAtBox, 0u) << "the box comes first";
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_EQ(ui()->GetWindowHandle(), nullptr);
    ASSERT_EQ(core.CountCalls("OpenDevice"), 1u);
    EXPECT_EQ(core.Calls()[0].strArg, "<null>");
}

TEST_F(LocalHostTest, WindowOpensAtItsPlaceWithTheCaptionAndTheScanners) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    Prepare(core, record);

    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(IsWindowVisible(hDlg));

    RECT rc;
    GetWindowRect(hDlg, &rc);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 30);
    EXPECT_EQ(harness::ReadText(hDlg), L"Norvane Vela Series TWAIN Scannennen");
    // The caption is the product name followed by the string resource from its fifth character on.
    // Both expectations read the same window, so what remains of the string has to be "TWAIN
    // Scannennen".
    EXPECT_EQ(harness::ReadText(hDlg),
              L"Norvane Vela Series " + harness::ResourceText(IDS_LOCAL_CAPTION).substr(4));

    HWND hScanner = GetDlgItem(hDlg, IDC_LOCAL_SCANNER);
    EXPECT_EQ(harness::ComboEntries(hScanner), (std::vector<std::wstring>{L"Vela 2400", L"Vela 1200 Photo"}));
    EXPECT_EQ(harness::ComboSel(hScanner), 0);
    // Showing costs one open and one enumeration, and the list that EnumScanners returned goes
    // back through ReleaseScannerList. LiveEntries at 0 shows that no entry stayed allocated after
    // the names were copied into the combo box.
    EXPECT_EQ(core.CountCalls("OpenDevice"), 1u);
    EXPECT_EQ(core.CountCalls("EnumScanners"), 1u);
    EXPECT_EQ(core.CountCalls("ReleaseScannerList"), 1u);
    EXPECT_EQ(core.LiveEntries(), 0);
    EXPECT_EQ(core.Violations(), 0u);
    EXPECT_TRUE(sim::Callbacks().events.empty());
}

TEST_F(LocalHostTest, RecordWithADeviceSkipsTheDefaultDevice) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    // A device already in the record is taken as it is: OpenDevice is not called, and the list
    // selects the entry of that device. LocalDevice(1) is the second device, so the selection is 1
    // and not the 0 that a default open gives.
    record->pDevice = core.LocalDevice(1);
    Prepare(core, record);

    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));

    EXPECT_EQ(core.CountCalls("OpenDevice"), 0u);
    HWND hScanner = GetDlgItem(hDlg, IDC_LOCAL_SCANNER);
    EXPECT_EQ(harness::ComboSel(hScanner), 1);
    EXPECT_EQ(harness::ComboEntryText(hScanner, harness::ComboSel(hScanner)), L"Vela 1200 Photo");
    // That device cannot scan both sides.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlg, IDC_LOCAL_TWO_SIDED)));
}

// Escape, the close box and the Close button all end in the close callback and leave the window
// alone, so the count climbs 1, 2, 3 while hDlg stays valid. Destroying the window is left to the
// host, which does it with CloseDialog.
TEST_F(LocalHostTest, EscapeAndTheCloseBoxOnlyCallTheCloseCallback) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    harness::Pump(50);

    SetForegroundWindow(hDlg);
    SetFocus(GetDlgItem(hDlg, IDC_LOCAL_SCANNER));
    // Posted, so the key is handled inside PumpUntil as it would be in a host's loop. The wait
    // ends at the first close or at the time limit, and the exact count is checked afterwards,
    // which also catches a callback made twice for one key.
    harness::PostKey(GetDlgItem(hDlg, IDC_LOCAL_SCANNER), VK_ESCAPE);
    harness::PumpUntil([] { return sim::Callbacks().Count(sim::CallbackKind::Close) >= 1; }, 2000);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_TRUE(IsWindow(hDlg));

    PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    harness::PumpUntil([] { return sim::Callbacks().Count(sim::CallbackKind::Close) >= 2; }, 2000);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 2u);
    EXPECT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(IsWindowVisible(hDlg));

    harness::ClickButton(GetDlgItem(hDlg, IDCANCEL));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 3u);
    EXPECT_EQ(sim::Callbacks().Last(sim::CallbackKind::Close)->dwUserData, kUserData);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
    EXPECT_TRUE(IsWindow(hDlg));

    // The host closes it.
    EXPECT_TRUE(ui()->CloseDialog());
    EXPECT_FALSE(IsWindow(hDlg));
}

// The second ShowUI works on the same interface object without a new Prepare. Two scanners and not
// four show that the list was filled afresh, and the Scan click shows that the callbacks survived
// the close. The window is disabled afterwards, as after any started scan.
TEST_F(LocalHostTest, ShownAgainAfterCloseDialogWorksAsTheFirstTime) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    ASSERT_TRUE(ui()->CloseDialog());

    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    EXPECT_EQ(harness::ComboEntries(GetDlgItem(hDlg, IDC_LOCAL_SCANNER)).size(), 2u);
    EXPECT_GT(SendDlgItemMessageA(hDlg, IDC_LOCAL_RESOLUTION, CB_GETCOUNT, 0, 0), 0);
    harness::ClickButton(GetDlgItem(hDlg, IDOK));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    EXPECT_FALSE(IsWindowEnabled(hDlg));
}

TEST_F(LocalHostTest, ModalShowReturnsOnceTheHostClosesIt) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    Prepare(core, record);
    // Closing the dialog from the close callback is what lets the modal ShowUI below return:
    // Cancel by itself only calls the callback and leaves the window open, so without this handler
    // the loop would go on.
    sim::Callbacks().onEvent = [this](const sim::CallbackEvent& ev) {
        if (ev.kind == sim::CallbackKind::Close) ui()->CloseDialog();
    };
    bool bWasModal = false;
    // ShowUI blocks while the dialog is up, so the visible window can only be examined from inside
    // its loop. The command is posted to let this function return before the dialog is closed, and
    // bWasModal is read after ShowUI has come back.
    harness::WhenWindowAppears closer(harness::TextContains(L"TWAIN Scannennen"), [&](HWND hDlg) {
        bWasModal = IsWindowVisible(hDlg) != FALSE;
        PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    });

    ui()->ShowUI(FALSE, TRUE, nullptr);

    EXPECT_TRUE(closer.Done());
    EXPECT_TRUE(bWasModal);
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Close), 1u);
    EXPECT_EQ(ui()->GetWindowHandle(), nullptr);
}

// Every control of template 302 where the table puts it, in tab order, of its
// kind and with its text.
struct ControlRow {
    int nId;                 // -1: found by its text
    const char* pszClass;
    const wchar_t* pszText;  // null: not compared
    // Dialog units, as the template stores them. The window test converts them with MapDialogRect,
    // and the template test compares them directly. For a combo box, cy is the height with the
    // list dropped down.
    short x, y, cx, cy;
    DWORD dwStyleMask, dwStyle;  // the kind: (style & mask) == value
    // As stored in the template. The pane has false here although its window does have the style,
    // because it is made a tab stop at start; the comparison makes an exception for it.
    bool bTabStop;
};

// The low four bits of a button's style hold its type as a number, not as separate flags, so the
// whole group is masked and compared: a check box must give exactly BS_AUTOCHECKBOX (3), and
// testing single bits would let BS_GROUPBOX (7) pass for it.
constexpr DWORD kButtonKind = 0x0F;
// The mask also names styles that no row asks for, so that their presence is an error: with
// CBS_SORT in the mask, a list that sorts its entries fails. CBS_DROPDOWNLIST is 3 and
// CBS_DROPDOWN is 2, so the two kinds stay distinguishable under the mask.
constexpr DWORD kComboKind = CBS_DROPDOWNLIST | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | CBS_DISABLENOSCROLL;
constexpr DWORD kList = CBS_DROPDOWNLIST;

// Two tests walk this table index by index, one along the child windows and one along the stored
// template items. A control added to the template therefore needs its row at the same place, and a
// changed order is an error even if each control is still there.
const ControlRow kTemplate302[] = {
    {5149, "Button", L"Scanner", 7, 1, 183, 28, kButtonKind, BS_GROUPBOX, false},
    {5150, "ComboBox", nullptr, 24, 12, 148, 76, kComboKind, kList, true},
    {2032, "Button", L"Scan-Voreinstellungen", 7, 30, 183, 58, kButtonKind, BS_GROUPBOX, false},
    {-1, "Static", L"N&ame:", 24, 41, 152, 9, 0x1F, SS_LEFT, false},
    {2051, "ComboBox", nullptr, 24, 51, 148, 76, kComboKind, CBS_DROPDOWN | CBS_AUTOHSCROLL, true},
    {2016, "Button", L"&L\u00f6schen", 15, 68, 53, 15, kButtonKind, BS_PUSHBUTTON, true},
    {2052, "Button", L"S&peichern", 72, 68, 53, 15, kButtonKind, BS_PUSHBUTTON, true},
    {2053, "Button", L"&Exportieren...", 129, 68, 52, 15, kButtonKind, BS_PUSHBUTTON, true},
    {2037, "Button", L"Von wo scannen Sie?", 7, 88, 183, 77, kButtonKind, BS_GROUPBOX, false},
    {2048, "Static", L"Sca&nquelle:", 23, 99, 151, 8, 0x1F, SS_LEFT, false},
    {2028, "ComboBox", nullptr, 24, 109, 148, 54, kComboKind, kList, true},
    {5151, "Button", L"Beide Seiten scannen", 23, 126, 73, 8, kButtonKind, BS_AUTOCHECKBOX, true},
    {2049, "Static", L"Papierfor&mat:", 23, 137, 73, 8, 0x1F, SS_LEFT, false},
    {2033, "ComboBox", nullptr, 24, 147, 148, 104, kComboKind, kList | CBS_AUTOHSCROLL | CBS_DISABLENOSCROLL, true},
    {2038, "Button", L"Bildeinstellungen ausw\u00e4hlen", 7, 165, 183, 85, kButtonKind, BS_GROUPBOX, false},
    {2012, "Static", L"A&ufl\u00f6sung (dpi):", 24, 176, 145, 8, 0x1F, SS_LEFT, false},
    {2029, "ComboBox", nullptr, 24, 186, 148, 72, kComboKind, kList, true},
    {2013, "Static", L"F&arbtiefe:", 24, 202, 144, 8, 0x1F, SS_LEFT, false},
    {2030, "ComboBox", nullptr, 24, 212, 148, 45, kComboKind, kList, true},
    {2017, "Button", L"E&rweiterte Einstellungen", 75, 229, 96, 16, kButtonKind, BS_PUSHBUTTON, true},
    {2011, "Button", L"&Vorschau", 14, 256, 70, 15, kButtonKind, BS_PUSHBUTTON, true},
    {1, "Button", L"S&cannen", 115, 256, 70, 15, kButtonKind, BS_DEFPUSHBUTTON, true},
    {2001, "Button", L"&Info", 213, 256, 70, 15, kButtonKind, BS_PUSHBUTTON, true},
    {2, "Button", L"&Schlie\u00dfen", 313, 256, 70, 15, kButtonKind, BS_PUSHBUTTON, true},
    {2046, "Edit", L"", 199, 5, 187, 244, WS_BORDER | ES_AUTOHSCROLL, ES_AUTOHSCROLL, false},
    {-1, "Static", nullptr, 0, 277, 617, 35, SS_TYPEMASK, SS_BITMAP, false},
};

// Checks the live windows, after the dialog has made its changes at start, where LocalTemplateTest
// checks the stored resource. What start changes is exempted row by row: the pane's tab stop, the
// width of the duplex box and the size of the banner.
TEST_F(LocalHostTest, EveryControlOfTheTemplateIsWhereTheTablePutsIt) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));

    const LONG lStyle = GetWindowLongA(hDlg, GWL_STYLE);
    EXPECT_TRUE(lStyle & WS_CAPTION);
    EXPECT_TRUE(lStyle & WS_SYSMENU);
    EXPECT_TRUE(lStyle & DS_MODALFRAME);
    EXPECT_TRUE(GetWindowLongA(hDlg, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    // The template's size in dialog units, turned into pixels with the dialog's own font. It is
    // compared with the client area, because a template's size leaves out the caption and the
    // frame.
    RECT rcDialog = {0, 0, 399, 311};
    MapDialogRect(hDlg, &rcDialog);
    RECT rcClient;
    GetClientRect(hDlg, &rcClient);
    EXPECT_EQ(rcClient.right, rcDialog.right);
    EXPECT_EQ(rcClient.bottom, rcDialog.bottom);
    LOGFONTA lf = {};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(hDlg, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");

    // The children in creation order are the tab order.
    HWND hChild = GetWindow(hDlg, GW_CHILD);
    // hChild moves one sibling further for each row. The fatal check stops the test if the windows
    // run out before the table does, and the null check after the loop catches the opposite case.
    for (const ControlRow& row : kTemplate302) {
        SCOPED_TRACE(testing::Message() << "control " << row.nId << " at " << row.x << "," << row.y);
        ASSERT_NE(hChild, nullptr);
        if (row.nId != -1) {
            EXPECT_EQ(GetDlgCtrlID(hChild), row.nId);
        }
        EXPECT_EQ(harness::ClassOf(hChild), row.pszClass);
        if (row.pszText) {
            EXPECT_EQ(harness::ReadText(hChild), row.pszText);
        }
        const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hChild, GWL_STYLE));
        // Both sides are turned into bool: the masked style is a DWORD bit, not 1, and would never
        // equal true as it is.
        EXPECT_EQ(dwStyle & row.dwStyleMask, row.dwStyle);
        // The pane becomes a tab stop for its keys at start.
        EXPECT_EQ((dwStyle & WS_TABSTOP) != 0, row.bTabStop || row.nId == IDC_LOCAL_PANE);
        const bool bCombo = strcmp(row.pszClass, "ComboBox") == 0;

        // The dialog manager converts position and size apart.
        RECT rcPos = {row.x, row.y, row.x, row.y}, rcSize = {0, 0, row.cx, row.cy};
        // Rounding is why the two are apart. With a horizontal base unit of 6, x 23 becomes 35 and
        // width 73 becomes 110, an end at 145, while converting the end 96 in one go gives 144. A
        // single rectangle would be a pixel off for such rows.
        MapDialogRect(hDlg, &rcPos);
        MapDialogRect(hDlg, &rcSize);
        RECT rcHave;
        GetWindowRect(hChild, &rcHave);
        // Two points are mapped because a RECT is laid out as two POINTs, its corners. This takes
        // the screen rectangle to client coordinates of the dialog, where the template's positions
        // count from.
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rcHave), 2);
        EXPECT_EQ(rcHave.left, rcPos.left);
        EXPECT_EQ(rcHave.top, rcPos.top);
        // A closed combo box is as high as its field, a bitmap as its picture.
        // The duplex box is widened at start to its text
        // (TheBothSidesBoxIsWideEnoughForItsText).
        if (row.dwStyle != SS_BITMAP && row.nId != IDC_LOCAL_TWO_SIDED) {
            EXPECT_EQ(rcHave.right - rcHave.left, rcSize.right);
        }
        if (!bCombo && row.dwStyle != SS_BITMAP) {
            EXPECT_EQ(rcHave.bottom - rcHave.top, rcSize.bottom);
        }
        // The static control takes the size of its picture, so the row's 617 by 35 units are not
        // compared with the window. The picture's size in pixels is checked instead, and that the
        // control really holds an image.
        if (row.dwStyle == SS_BITMAP) {
            // Bitmap 412, the banner along the bottom.
            EXPECT_EQ(rcHave.right - rcHave.left, 925);
            EXPECT_EQ(rcHave.bottom - rcHave.top, 57);
            EXPECT_NE(SendMessageA(hChild, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        }
        hChild = GetWindow(hChild, GW_HWNDNEXT);
    }
    EXPECT_EQ(hChild, nullptr) << "no controls beyond the table";
}

// The template as stored: the styles the windows no longer show (a combo
// box hands its scroll bar to its list, which hides it while all fits).
struct TemplateItem {
    DWORD dwStyle, dwExStyle;
    short x, y, cx, cy;
    int nId;
};

// What ParseTemplate reads out of a dialog resource. The strings are copies, and the sizes are in
// dialog units. Font name and point size keep their empty defaults when the template carries no
// font.
struct ParsedTemplate {
    DWORD dwStyle = 0, dwExStyle = 0;
    short cx = 0, cy = 0;
    std::wstring strCaption, strFont;
    WORD nPointSize = 0;
    std::vector<TemplateItem> items;
};

// Steps over one variable-length field of a template and returns the word behind it. A field is
// either 0xFFFF followed by one ordinal word, two words in all, or a zero-terminated string: "OK"
// takes three words, and an empty string is a single zero word.
const WORD* SkipSzOrOrd(const WORD* p) {
    if (*p == 0xFFFF) return p + 2;
    while (*p) ++p;
    return p + 1;
}

// Reads an extended dialog template word by word, since its strings have no fixed length and each
// field's place depends on those before it. Returns false, with pOut untouched, when the resource
// is absent or is not of the extended form. Items are appended, so pOut should start out empty.
bool ParseTemplate(HMODULE hModule, UINT nId, ParsedTemplate* pOut) {
    // RT_DIALOG is a number in the form of a string pointer, and its character type follows the
    // UNICODE setting. The cast makes it fit the ANSI call in either build; the number in it stays
    // the same.
    HRSRC hRes = FindResourceA(hModule, MAKEINTRESOURCEA(nId), reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!hRes) return false;
    const WORD* p = static_cast<const WORD*>(LockResource(LoadResource(hModule, hRes)));
    if (!p || p[0] != 1 || p[1] != 0xFFFF) return false;  // DLGTEMPLATEEX only
    // Puts a DWORD together from two words, the low one first, so that fields can be addressed by
    // word index without a DWORD access through a WORD pointer.
    auto dword = [](const WORD* q) { return static_cast<DWORD>(q[0]) | (static_cast<DWORD>(q[1]) << 16); };
    // Words 2 and 3, skipped here, hold the help id. The extended style comes before the style,
    // the other way round than in the old template form, so these two are easy to swap by mistake.
    pOut->dwExStyle = dword(p + 4);
    pOut->dwStyle = dword(p + 6);
    const WORD nItems = p[8];
    pOut->cx = static_cast<short>(p[11]);
    pOut->cy = static_cast<short>(p[12]);
    p = SkipSzOrOrd(p + 13);  // menu
    p = SkipSzOrOrd(p);       // class
    pOut->strCaption = reinterpret_cast<const wchar_t*>(p);
    p += pOut->strCaption.size() + 1;
    // The font fields exist only when this style is set. Reading them without it, or leaving them
    // unread with it, would shift the start of the first item and garble all items after it.
    if (pOut->dwStyle & DS_SETFONT) {
        pOut->nPointSize = p[0];
        p += 3;  // size, weight, italic and charset
        pOut->strFont = reinterpret_cast<const wchar_t*>(p);
        p += pOut->strFont.size() + 1;
    }
    for (WORD i = 0; i < nItems; ++i) {
        // Each item starts on a DWORD boundary, while the strings before it can end on an odd
        // word. Adding 3 and clearing the low two bits rounds up: an address ending in 6 moves on
        // to 8, and one ending in 8 stays. This also covers the gap between the font name and the
        // first item.
        p = reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
        TemplateItem item;
        item.dwExStyle = dword(p + 2);
        item.dwStyle = dword(p + 4);
        item.x = static_cast<short>(p[6]);
        item.y = static_cast<short>(p[7]);
        item.cx = static_cast<short>(p[8]);
        item.cy = static_cast<short>(p[9]);
        // The extended form stores the id as a full DWORD. An item without an id has 0xFFFFFFFF
        // there, which becomes the -1 that the table uses for such rows.
        item.nId = static_cast<int>(dword(p + 10));
        p = SkipSzOrOrd(p + 12);  // class
        p = SkipSzOrOrd(p);       // text
        // The first word is the size in bytes of the data that follows it. With 0 the pointer
        // moves on by the one word alone, with 4 by three words.
        p += 1 + *p / sizeof(WORD);  // creation data
        pOut->items.push_back(item);
    }
    return true;
}

TEST(LocalTemplateTest, StoredTemplateHasTheTablesFrameFontAndStyles) {
    ParsedTemplate tpl;
    ASSERT_TRUE(ParseTemplate(GetModuleHandleA(nullptr), IDD_LOCAL_SCAN, &tpl));
    EXPECT_EQ(tpl.cx, 399);
    EXPECT_EQ(tpl.cy, 311);
    EXPECT_EQ(tpl.strFont, L"MS Sans Serif");
    EXPECT_EQ(tpl.nPointSize, 8);
    // The stored caption differs from the one on screen:
    // WindowOpensAtItsPlaceWithTheCaptionAndTheScanners sees the text that the dialog sets at run
    // time.
    EXPECT_EQ(tpl.strCaption, L"Norvane Kestrel TWAIN Scannen");
    EXPECT_EQ(tpl.dwStyle & (WS_CAPTION | WS_SYSMENU | DS_MODALFRAME), DWORD(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
    EXPECT_TRUE(tpl.dwExStyle & WS_EX_CONTEXTHELP);
    // Fatal, because the loop below uses the same index for the table and would read past its end
    // if the template had more items.
    ASSERT_EQ(tpl.items.size(), sizeof kTemplate302 / sizeof kTemplate302[0]);
    for (size_t i = 0; i < tpl.items.size(); ++i) {
        const TemplateItem& item = tpl.items[i];
        const ControlRow& row = kTemplate302[i];
        SCOPED_TRACE(testing::Message() << "item " << i << " id " << item.nId);
        EXPECT_EQ(item.nId, row.nId);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.cx, row.cx);
        EXPECT_EQ(item.cy, row.cy);
        if (strcmp(row.pszClass, "ComboBox") == 0) {
            EXPECT_TRUE(item.dwStyle & WS_VSCROLL);
            EXPECT_FALSE(item.dwStyle & CBS_SORT);
        }
    }
}

// ---------------------------------------------------------------------------
// The class itself, for what needs its members.

class TestLocalDlg : public CTwainLocalDlg {
public:
    TestLocalDlg() : CTwainLocalDlg(nullptr) {}
    // Takes the place of the real disk check, so that the tests don't depend on the machine they
    // run on. The counter tells whether the question was asked at all: once for a scan, not at all
    // for a preview.
    bool IsEnoughDiskSpace() override {
        ++m_nDiskQuestions;
        return m_bEnoughDisk;
    }
    bool m_bEnoughDisk = true;
    int m_nDiskQuestions = 0;
};

class LocalDialogTest : public harness::HostTest {
protected:
    // The dialog goes before the host session, whose core and record it was given in Show. The
    // help popup is closed here because the F1 tests leave their last one open.
    void TearDown() override {
        m_dlg.reset();
        m_host.reset();
        nortw::CloseHelpPopup();
        harness::PumpPending();
        harness::HostTest::TearDown();
    }

    // Plays the host from start to shown dialog: makes the session, lets adjust change the record,
    // hands core and record over and shows the dialog modeless. adjust has to run before HandOver
    // so that the dialog starts with the changed values. The returned handle is null when no
    // window came up, so callers check it first.
    HWND Show(const sim::RecordSetup& caps = sim::TypicalRecord(),
              const sim::CoreConfig& config = sim::TypicalCore(),
              const std::function<void(ScanSettings&)>& adjust = nullptr) {
        m_host = std::make_unique<harness::HostSession>(caps, config, kUserData);
        if (adjust) adjust(m_host->Settings());
        m_dlg = nortw::win::DialogPtr<TestLocalDlg>(new TestLocalDlg());
        m_host->HandOver(m_dlg.get(), {true, true, false});
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        harness::PumpPending();
        return m_dlg->Hwnd();
    }
    HWND Item(int nId) const { return GetDlgItem(m_dlg->Hwnd(), nId); }
    // Chooses by the exact text, so a test doesn't depend on the order of the entries; the first
    // match wins. The assertions end this function only: the caller goes on after a failure, with
    // the test already marked as failed.
    void Choose(int nId, const std::wstring& strText) {
        const std::vector<std::wstring> all = harness::ComboEntries(Item(nId));
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == strText) {
                ASSERT_TRUE(harness::ChooseComboEntry(Item(nId), static_cast<int>(i)));
                return;
            }
        FAIL() << "no entry " << harness::Utf8(strText) << " in " << nId;
    }
    // The host reads the record back.
    void ReadBack() { m_host->ReadBack(m_dlg.get()); }

    // Declared before m_dlg on purpose to be kept: members are destroyed in reverse order, so even
    // without TearDown the dialog would go before the session it uses.
    std::unique_ptr<harness::HostSession> m_host;
    nortw::win::DialogPtr<TestLocalDlg> m_dlg;
};

// A user preset of the local dialog, as the dialog saves one.
void WriteUserPreset(const std::string& strName, DWORD dwSource) {
    // The preset's name is the name of its registry key, and the same text is what the preset list
    // shows and Choose looks for. The key has to be written before the dialog is shown, as the
    // tests do.
    const std::string strKey =
        "SOFTWARE\\Norvane\\Vela Series\\Scan\\TWAIN\\Presets\\UserPresets\\" + strName;
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &hKey, nullptr),
              ERROR_SUCCESS);
    // Only the scan source varies between the presets; the other values are the same each time, so
    // a difference the tests see comes from the source.
    const struct {
        const char* pszName;
        DWORD dwValue;
    } values[] = {{"ScanSource", dwSource}, {"ColorDepth", 8}, {"Resolution", 150}, {"PaperSize", 0}};
    for (const auto& v : values)
        RegSetValueExA(hKey, v.pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.dwValue),
                       sizeof v.dwValue);
    RegCloseKey(hKey);
}

// A scan source without an entry takes the top one, the flatbed: Preview,
// the pane and the paper list then follow it as a choice of the flatbed
// would, also when the feeder was chosen before.
TEST_F(LocalDialogTest, AnUnknownScanSourceAfterTheFeederGivesPreviewAndThePaneBack) {
    // The four things that must agree once the flatbed is in force: value 0 in the source list,
    // Preview enabled, the pane available and the custom size in the paper list. The feeder has
    // value 1 and takes Preview and the pane away, so a source that changed in the list alone
    // would be caught here.
    const auto expectFlatbed = [this](const char* pszWhen) {
        SCOPED_TRACE(pszWhen);
        EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_SOURCE)), 0);
        EXPECT_TRUE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
        EXPECT_FALSE(m_dlg->m_wndPreview.IsUnavailable());
        const std::vector<std::wstring> papers = harness::ComboEntries(Item(IDC_LOCAL_PAPER));
        EXPECT_NE(std::find(papers.begin(), papers.end(), L"Benutzerdefiniert"), papers.end());
    };
    // The record's source: the start applies the feeder preset, then the
    // record's values.
    WriteUserPreset("Einzug", 1);
    Show(sim::TypicalRecord(), sim::TypicalCore(), [](ScanSettings& s) {
        // 7 is the value of no entry in the source list. The feeder preset written above makes the
        // start pass through the feeder state first, so falling back to the flatbed has something
        // to undo.
        s.nScanSource = 7;
        s.nBitDepth = 8;
    });
    expectFlatbed("record");

    // A preset's source, chosen after the feeder.
    WriteUserPreset("Unbekannt", 7);
    // The old dialog is destroyed before Show replaces the session it was given. A new dialog is
    // needed for the second preset to be listed, as it was written after the first one was shown.
    m_dlg.reset();
    Show();
    Choose(IDC_LOCAL_PRESET, L"Einzug");
    // These three assertions make sure the feeder state was really reached. Without them, the
    // check for the flatbed would also pass if the first preset had changed nothing.
    ASSERT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_SOURCE)), 1);
    ASSERT_FALSE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
    ASSERT_TRUE(m_dlg->m_wndPreview.IsUnavailable());
    Choose(IDC_LOCAL_PRESET, L"Unbekannt");
    expectFlatbed("preset");
}

TEST_F(LocalDialogTest, ScanWritesTheChosenValuesAndCallsTheHostWithTheWindowDisabled) {
    sim::RecordSetup caps = sim::TypicalRecord();
    caps.strPresetName = "Alt";
    HWND hDlg = Show(caps);
    ASSERT_TRUE(IsWindow(hDlg));
    Choose(IDC_LOCAL_DEPTH, L"Farbe");
    Choose(IDC_LOCAL_RESOLUTION, L"300");
    Choose(IDC_LOCAL_PAPER, L"A4");
    SendMessageA(Item(IDC_LOCAL_TWO_SIDED), BM_SETCHECK, BST_CHECKED, 0);
    // Set as members because template 302 has no controls for them. Reading 7 and 2 back from the
    // record shows that a scan writes these along with the values taken from the lists.
    m_dlg->m_nBrightness = 7;
    m_dlg->m_nContrast = 2;
    bool bEnabledAtCall = true;
    // Looks at the window during the callback, not after the click. The host may start its scan
    // right there, so the dialog has to be disabled before the call. The starting value is true,
    // so the check fails too if no event comes.
    sim::Callbacks().onEvent = [&](const sim::CallbackEvent&) { bEnabledAtCall = IsWindowEnabled(hDlg) != FALSE; };

    harness::ClickButton(Item(IDOK));

    ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    const sim::CallbackEvent* pScan = sim::Callbacks().Last(sim::CallbackKind::Scan);
    EXPECT_EQ(pScan->bPreview, FALSE);
    EXPECT_EQ(pScan->dwUserData, kUserData);
    EXPECT_FALSE(bEnabledAtCall);
    EXPECT_FALSE(IsWindowEnabled(hDlg));
    EXPECT_EQ(m_dlg->m_bPreviewScan, 0);
    EXPECT_EQ(m_dlg->m_nDiskQuestions, 1);

    ReadBack();
    EXPECT_EQ(m_host->Settings().nBitDepth, 24);
    EXPECT_EQ(m_host->Settings().nResolution, 300);
    EXPECT_EQ(m_host->Settings().nPaperSize, 4);
    EXPECT_EQ(m_host->Settings().nScanSource, 0);
    EXPECT_EQ(m_host->Settings().bTwoSided, 1);
    EXPECT_EQ(m_host->Settings().nBrightness, 7);
    EXPECT_EQ(m_host->Settings().nContrast, 2);
    NorRect rcPane;
    m_dlg->m_wndPreview.GetScanArea(&rcPane);
    EXPECT_EQ(m_host->Settings().rcScanArea.left, rcPane.left);
    EXPECT_EQ(m_host->Settings().rcScanArea.top, rcPane.top);
    EXPECT_EQ(m_host->Settings().rcScanArea.right, rcPane.right);
    EXPECT_EQ(m_host->Settings().rcScanArea.bottom, rcPane.bottom);
    // The comparison above would also hold for two empty rectangles, so the area is required to
    // have some extent.
    EXPECT_GT(rcPane.right, 0);
    // The list's text names no entry: the name handed back is empty.
    EXPECT_EQ(m_host->Record().PresetName(), "");
    // Nothing reopened: the list shows the open device.
    EXPECT_EQ(m_host->Core().CountCalls("OpenDevice"), 1u);
    EXPECT_EQ(m_host->Core().CountCalls("CloseDevice"), 0u);

    // After a started scan the window stays disabled until the host calls this, even once the
    // callback has returned.
    m_dlg->ActivateDialog();
    EXPECT_TRUE(IsWindowEnabled(hDlg));
}

TEST_F(LocalDialogTest, ScanHandsOverThePresetNameOnlyWhenTheListHasIt) {
    struct Case {
        const char* pszText;
        const char* pszSent;
    };
    // The order matters, since all cases share one record: after the first two have stored a name,
    // the third must replace "foto HOCH" with an empty one, which shows that an unknown name
    // clears the old value and doesn't just leave it.
    const Case cases[] = {
        {"  Foto hoch  ", "Foto hoch"},  // trimmed, entry found
        {"foto HOCH", "foto HOCH"},      // case ignored, the text as typed
        {"Anderes", ""},                 // no such entry
        {"   ", ""},
    };
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    SendMessageA(Item(IDC_LOCAL_PRESET), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Foto hoch"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        SetWindowTextA(Item(IDC_LOCAL_PRESET), c.pszText);
        harness::ClickButton(Item(IDOK));
        // The scan just started has left the window disabled, so it is enabled again before the
        // next case clicks.
        m_dlg->ActivateDialog();
        ReadBack();
        EXPECT_EQ(m_host->Record().PresetName(), c.pszSent);
    }
}

TEST_F(LocalDialogTest, PreviewSendsTheWholeBedAndLeavesBothSidesAndThePresetAlone) {
    sim::RecordSetup caps = sim::TypicalRecord();
    caps.strPresetName = "Alt";
    HWND hDlg = Show(caps);
    ASSERT_TRUE(IsWindow(hDlg));
    // The record says both sides and the check box is cleared below, so the two disagree. Reading
    // 1 back after the preview proves that the preview left the record's value alone; had they
    // agreed, nothing could be told.
    m_host->Settings().bTwoSided = 1;
    m_dlg->SetScanSettings(m_host->Record().get());
    Choose(IDC_LOCAL_DEPTH, L"Grau");
    Choose(IDC_LOCAL_RESOLUTION, L"600");
    Choose(IDC_LOCAL_PAPER, L"A5");
    SendMessageA(Item(IDC_LOCAL_TWO_SIDED), BM_SETCHECK, BST_UNCHECKED, 0);
    sim::PreviewPicture picture;
    m_dlg->SetPreviewImage(picture.get());
    ASSERT_TRUE(m_dlg->m_wndPreview.HasImage());

    harness::ClickButton(Item(IDC_LOCAL_PREVIEW));

    ASSERT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
    EXPECT_EQ(sim::Callbacks().Last(sim::CallbackKind::Scan)->bPreview, TRUE);
    EXPECT_FALSE(IsWindowEnabled(hDlg));
    EXPECT_EQ(m_dlg->m_bPreviewScan, 1);
    EXPECT_EQ(m_dlg->m_nDiskQuestions, 0);
    EXPECT_FALSE(m_dlg->m_wndPreview.HasImage()) << "the old picture is dropped first";
    ReadBack();
    // Of the choices made above, only the colour depth reaches the record: Grau gives 8.
    // Resolution 600 and paper A5 give way to the preview's own 75 and 2, with an area that starts
    // at 0,0 and doesn't depend on the selection in the pane.
    EXPECT_EQ(m_host->Settings().nPaperSize, 2);
    EXPECT_EQ(m_host->Settings().nResolution, 75);
    EXPECT_EQ(m_host->Settings().nScanSource, 0);
    EXPECT_EQ(m_host->Settings().nBitDepth, 8);
    EXPECT_EQ(m_host->Settings().rcScanArea.left, 0);
    EXPECT_EQ(m_host->Settings().rcScanArea.top, 0);
    EXPECT_EQ(m_host->Settings().rcScanArea.right, 637);
    EXPECT_EQ(m_host->Settings().rcScanArea.bottom, 877);
    EXPECT_EQ(m_host->Settings().bTwoSided, 1);
    // Differs from a scan, which replaces a name missing from the list with an empty one; here the
    // record keeps what it had.
    EXPECT_EQ(m_host->Record().PresetName(), "Alt");

    // The host delivers the picture; the pane shows it.
    m_dlg->SetPreviewImage(picture.get());
    EXPECT_TRUE(m_dlg->m_wndPreview.HasImage());
}

TEST_F(LocalDialogTest, AScannerThatCannotBeOpenedStartsNothing) {
    sim::CoreConfig config = sim::TypicalCore();
    config.failingOpens = {"Vela 1200 Photo"};
    HWND hDlg = Show(sim::TypicalRecord(), config);
    ASSERT_TRUE(IsWindow(hDlg));
    Choose(IDC_LOCAL_SCANNER, L"Vela 1200 Photo");
    harness::BoxAnswerer boxes;

    // Both buttons go through the same device change. The first click closes the open device and
    // fails to open the new one, which leaves no device and an empty name. The second click tries
    // the open again but has nothing left to close, hence one CloseDevice for two attempts.
    for (int nButton : {IDOK, IDC_LOCAL_PREVIEW}) {
        SCOPED_TRACE(nButton);
        boxes.Clear();
        harness::ClickButton(Item(nButton));
        const std::vector<harness::SeenBox> shown = boxes.MessageBoxes();
        ASSERT_EQ(shown.size(), 1u);
        // The first line names the device the user chose (the formatter
        // writes the line breaks as CR LF).
        std::wstring strFirstLine = harness::ResourceText(IDS_DEVICE_OPEN_FAILED);
        strFirstLine = strFirstLine.substr(0, strFirstLine.find(L'\n'));
        // Builds the expected line from the resource: the text up to the first line break, with
        // the two characters of %1 replaced by the device name. The comparison then takes in two
        // more characters, CR and LF, so nothing may follow the expected text on that line.
        strFirstLine.replace(strFirstLine.find(L"%1"), 2, L"Vela 1200 Photo");
        EXPECT_EQ(harness::Wide(shown[0].strText).substr(0, strFirstLine.size() + 2), strFirstLine + L"\r\n");
        EXPECT_EQ(harness::Wide(shown[0].strCaption), harness::ResourceText(IDS_DEVICE_OPEN_FAILED_CAPTION));
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
        EXPECT_TRUE(IsWindowEnabled(hDlg));
        EXPECT_STREQ(m_dlg->m_szDeviceName, "");
    }
    // The old device was closed before the failed open, and only once.
    EXPECT_EQ(m_host->Core().CountCalls("CloseDevice"), 1u);
    EXPECT_EQ(m_host->Core().Calls().back().strWhat, "OpenDevice");
    EXPECT_EQ(m_host->Core().Violations(), 0u);
}

TEST_F(LocalDialogTest, ChoosingAnotherScannerOpensItOnScan) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    Choose(IDC_LOCAL_SCANNER, L"Vela 1200 Photo");
    // The choice is put into effect when Scan is clicked: then the old device is closed, the new
    // one opened, and the record gets the new device, all before the test reads it back. Browsing
    // through the list costs no device access.
    EXPECT_EQ(m_host->Core().CountCalls("OpenDevice"), 1u) << "the list alone changes nothing";

    harness::ClickButton(Item(IDOK));

    EXPECT_EQ(m_host->Core().CountCalls("CloseDevice"), 1u);
    EXPECT_EQ(m_host->Core().CountCalls("OpenDevice"), 2u);
    EXPECT_EQ(m_host->Core().Calls().back().strArg, "Vela 1200 Photo");
    EXPECT_STREQ(m_dlg->m_szDeviceName, "Vela 1200 Photo");
    ReadBack();
    EXPECT_EQ(m_host->Settings().pDevice, m_host->Core().LocalDevice(1));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
}

TEST_F(LocalDialogTest, TooLittleDiskSpaceWarnsAndStartsNothing) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    // Stays false to the end of the test, so the preview at the end starts in spite of it. The
    // scan is stopped with one warning, no callback and the window still enabled, so the user can
    // lower the resolution and try again.
    m_dlg->m_bEnoughDisk = false;
    harness::BoxAnswerer boxes;

    harness::ClickButton(Item(IDOK));

    const std::vector<harness::SeenBox> shown = boxes.MessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strCaption, u8"Warnung \"Wenig Arbeitsspeicher\"");
    EXPECT_EQ(shown[0].strText,
              u8"Scanauflösung ist zu hoch für den verfügbaren Speicherplatz auf der Festplatte.\n\n"
              u8"Versuchen Sie Folgendes:\n - Verringern Sie die Scanauflösung.\n"
              u8" - Erhöhen Sie den verfügbaren Speicherplatz auf der Festplatte.\n"
              u8" - Erhöhen Sie die Einstellungen für den virtuellen Arbeitsspeicher des Computers.");
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u);
    EXPECT_TRUE(IsWindowEnabled(hDlg));

    // A preview does not ask.
    harness::ClickButton(Item(IDC_LOCAL_PREVIEW));
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 1u);
}

// Only a name the last EnumScanners returned reaches OpenDevice, and at most
// the 100 characters a scanner entry holds: an entry another process adds to
// the list, or a name of 101 characters, is refused with the failure notice
// and no device is closed or opened. A listed name of 100 characters opens.
TEST_F(LocalDialogTest, OnlyAnEnumeratedNameOfAtMostAHundredCharactersIsOpened) {
    sim::CoreConfig config = sim::TypicalCore();
    // Gives the core a device with the same 100-character name as the first raw entry, so that the
    // one permitted open also succeeds. The raw entries take the place of the list the core would
    // otherwise build from its devices.
    config.localDevices[1].strName = std::string(100, 'L');
    ScannerEntry listed = {}, tooLong = {};
    memset(listed.szName, 'L', 100);  // terminated in its 101st byte
    memset(tooLong.szName, 'M', sizeof tooLong.szName);  // 101 characters
    config.rawLocalEntries = {listed, tooLong};
    HWND hDlg = Show(sim::TypicalRecord(), config);
    ASSERT_TRUE(IsWindow(hDlg));
    // What another process could add to the list.
    SendMessageW(Item(IDC_LOCAL_SCANNER), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Vela 1200 Photo"));

    struct Case {
        std::wstring strEntry;
        bool bOpened;
    };
    const Case cases[] = {
        {L"Vela 1200 Photo", false},
        {std::wstring(101, L'M'), false},
        {std::wstring(100, L'L'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bOpened);
        // The counters run on through all cases, so each case is measured against the values just
        // before it. For the two refused entries all three must stay the same, which includes
        // CloseDevice: the name is checked before the current device is given up.
        const size_t nOpens = m_host->Core().CountCalls("OpenDevice");
        const size_t nCloses = m_host->Core().CountCalls("CloseDevice");
        const size_t nScans = sim::Callbacks().Count(sim::CallbackKind::Scan);
        Choose(IDC_LOCAL_SCANNER, c.strEntry);
        harness::BoxAnswerer boxes;
        harness::ClickButton(Item(IDOK));
        EXPECT_EQ(m_host->Core().CountCalls("OpenDevice"), nOpens + (c.bOpened ? 1 : 0));
        EXPECT_EQ(m_host->Core().CountCalls("CloseDevice"), nCloses + (c.bOpened ? 1 : 0));
        EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), nScans + (c.bOpened ? 1 : 0));
        EXPECT_EQ(boxes.MessageBoxes().size(), c.bOpened ? 0u : 1u);
        // The accepted case leaves the window disabled; this puts it back into a usable state
        // after each case alike.
        EnableWindow(hDlg, TRUE);
    }
    EXPECT_EQ(m_host->Core().Calls().back().strArg, std::string(100, 'L'));
}

TEST_F(LocalDialogTest, LongDeviceNamesAreCutNeverOverrun) {
    sim::CoreConfig config = sim::TypicalCore();
    config.localDevices[0].strName = std::string(400, 'N');
    // A scanner entry whose name fills its 101 bytes without a terminator.
    ScannerEntry entry = {};
    memset(entry.szName, 'M', sizeof entry.szName);
    // The second text is filled to its last byte as well, so neither field ends in a zero and a
    // plain string copy from either would run on.
    memset(entry.szText2, 'X', sizeof entry.szText2);
    config.rawLocalEntries = {entry};
    HWND hDlg = Show(sim::TypicalRecord(), config);
    ASSERT_TRUE(IsWindow(hDlg));
    // 400 characters are cut to 259, which with the terminating zero makes 260 bytes. The cut name
    // equals no list entry, so nothing is selected, although a device is open.
    EXPECT_EQ(strlen(m_dlg->m_szDeviceName), 259u);
    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_SCANNER)),
              std::vector<std::wstring>{std::wstring(101, L'M')});
    EXPECT_EQ(harness::ComboSel(Item(IDC_LOCAL_SCANNER)), CB_ERR) << "the open device is not listed";
    EXPECT_EQ(m_host->Core().LiveEntries(), 0);
}

// Tab goes from Close on to the preview pane, whose arrows (handled by the
// dialog manager as a user's keys are) move the selection, and the paper
// list then shows the custom size.
TEST_F(LocalDialogTest, TabReachesThePaneWhoseArrowsMoveTheSelection) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    SetForegroundWindow(hDlg);
    SetFocus(Item(IDCANCEL));
    // With 0 and FALSE the message moves the focus to the next tab stop, as the Tab key does. In
    // the template the pane follows the Close button directly, and it can be reached because start
    // gives it the tab stop style.
    SendMessageW(hDlg, WM_NEXTDLGCTL, 0, FALSE);
    ASSERT_EQ(GetFocus(), Item(IDC_LOCAL_PANE));
    EXPECT_TRUE(m_dlg->m_wndPreview.HasFocusMark());
    const nortw::Rect before = m_dlg->m_wndPreview.Selection().m_rcRect;
    for (UINT nMsg : {WM_KEYDOWN, WM_KEYUP}) {
        // The last parameter is built as the keyboard would give it: a repeat count of 1 for the
        // press, and for the release also bits 30 and 31, which say that the key was down and is
        // now going up.
        MSG msg = {Item(IDC_LOCAL_PANE), nMsg, VK_DOWN, nMsg == WM_KEYDOWN ? 1 : static_cast<LPARAM>(0xC0000001), 0, {}};
        EXPECT_TRUE(m_dlg->FilterDialogMessage(&msg));
    }
    EXPECT_EQ(GetFocus(), Item(IDC_LOCAL_PANE)) << "the arrow stayed with the pane";
    const nortw::Rect after = m_dlg->m_wndPreview.Selection().m_rcRect;
    // The top edge moves down while the height stays the same, so the arrow moved the selection
    // and did not resize it. A selection at a place of its own fits no named paper any more, hence
    // the custom entry below.
    EXPECT_GT(after.top, before.top);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(harness::ComboEntryText(Item(IDC_LOCAL_PAPER), harness::ComboSel(Item(IDC_LOCAL_PAPER))),
              harness::ResourceText(IDS_PAPER_CUSTOM));
}

// A move to a monitor of twice the DPI (per-monitor awareness): the pane's
// bar and frame margin double, the banner covers the width again.
TEST_F(LocalDialogTest, ANewDpiRemakesThePaneAndTheBanner) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    const nortw::PaneMetrics before = m_dlg->m_wndPreview.Metrics();
    RECT rc = {};
    GetWindowRect(hDlg, &rc);
    // The new DPI goes in both words of the first parameter, 192 being twice the usual 96 at which
    // the dialog starts. The second one is the rectangle suggested for the window; passing the
    // current one keeps its place and size, so changes in the pane come from the DPI alone.
    SendMessageW(hDlg, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&rc));
    const nortw::PaneMetrics after = m_dlg->m_wndPreview.Metrics();
    EXPECT_EQ(after.nBarHeight, 2 * before.nBarHeight);
    EXPECT_EQ(after.nFrameMargin, 2 * before.nFrameMargin);
    EXPECT_EQ(m_dlg->m_wndPreview.Layout().rcFrame, m_dlg->m_wndPreview.Layout().rcPage.Inflated(after.nFrameMargin));
    EXPECT_TRUE(m_dlg->m_wndPreview.Selection().m_bExists);
}

// The duplex box is widened at start until its text fits, in the box's own
// font, and stays inside its group box.
TEST_F(LocalDialogTest, TheBothSidesBoxIsWideEnoughForItsText) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    HWND hCheck = Item(IDC_LOCAL_TWO_SIDED);
    HDC hDC = GetDC(hCheck);
    // The text has to be measured in the font the box draws with, as a fresh device context has
    // the system font selected and gives another width. The old font is put back before the
    // context is released.
    HGDIOBJ hOld = SelectObject(hDC, reinterpret_cast<HFONT>(SendMessageW(hCheck, WM_GETFONT, 0, 0)));
    const std::wstring strText = L"Beide Seiten scannen";
    SIZE size = {};
    GetTextExtentPoint32W(hDC, strText.c_str(), static_cast<int>(strText.size()), &size);
    SelectObject(hDC, hOld);
    ReleaseDC(hCheck, hDC);
    EXPECT_EQ(harness::ReadText(hCheck), strText);
    RECT rcCheck = {}, rcGroup = {}, rcTemplate = {23, 126, 23 + 73, 126 + 8};
    GetWindowRect(hCheck, &rcCheck);
    GetWindowRect(Item(IDC_LOCAL_SOURCE_GROUP), &rcGroup);
    MapDialogRect(hDlg, &rcTemplate);
    // size.cx is the bare text; the 13 pixels on top stand for the square beside it. The next two
    // checks fence the result in: wider than the template's 73 units, but not beyond the right
    // edge of the group box. Only widths and screen positions are compared, so the differing
    // origins don't matter.
    EXPECT_GE(rcCheck.right - rcCheck.left, size.cx + 13) << "the text and the box";
    EXPECT_GT(rcCheck.right - rcCheck.left, rcTemplate.right - rcTemplate.left) << "wider than the template";
    EXPECT_LE(rcCheck.right, rcGroup.right);
    EXPECT_EQ(rcCheck.bottom - rcCheck.top, rcTemplate.bottom - rcTemplate.top) << "as high as before";
}

// With no scanner to list, the list's one entry says why and Scan and
// Preview are disabled, on the flatbed and after the feeder alike; with
// scanners both are enabled.
TEST_F(LocalDialogTest, WithoutAScannerTheListSaysWhyAndScanAndPreviewAreDisabled) {
    struct Case {
        const char* what;
        bool bEnumFails;
        // The core fails but has already filled its list. Those entries must not be shown, yet
        // they still have to be released, which LiveEntries checks at the end of each case.
        bool bFillsOnFailure;
        bool bNoScanner;
    };
    const Case cases[] = {
        {"scanners listed", false, false, false},
        {"the enumeration fails", true, false, true},
        {"the enumeration fails after filling its list", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::CoreConfig config = sim::TypicalCore();
        config.bEnumLocalFails = c.bEnumFails;
        config.bEnumFillsOnFailure = c.bFillsOnFailure;
        HWND hDlg = Show(sim::TypicalRecord(), config);
        ASSERT_TRUE(IsWindow(hDlg));
        const std::vector<std::wstring> entries = harness::ComboEntries(Item(IDC_LOCAL_SCANNER));
        if (c.bNoScanner) {
            EXPECT_EQ(entries, std::vector<std::wstring>{harness::ResourceText(IDS_LOCAL_NO_SCANNER)});
            EXPECT_EQ(harness::ComboSel(Item(IDC_LOCAL_SCANNER)), 0);
        } else {
            EXPECT_EQ(entries.size(), 2u);
        }
        EXPECT_EQ(IsWindowEnabled(Item(IDOK)) != FALSE, !c.bNoScanner);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)) != FALSE, !c.bNoScanner);
        // The feeder and back: Preview follows the source only with a scanner.
        Choose(IDC_LOCAL_SOURCE, harness::ResourceText(IDS_SOURCE_FEEDER));
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
        Choose(IDC_LOCAL_SOURCE, harness::ResourceText(IDS_SOURCE_FLATBED));
        EXPECT_EQ(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)) != FALSE, !c.bNoScanner);
        EXPECT_EQ(IsWindowEnabled(Item(IDOK)) != FALSE, !c.bNoScanner);
        EXPECT_EQ(m_host->Core().LiveEntries(), 0);
    }
}

TEST_F(LocalDialogTest, F1ShowsTheControlsHelpText) {
    struct Case {
        int nId;
        UINT nString;
    };
    const Case cases[] = {
        {IDOK, IDS_HELP_SCAN},
        {IDC_LOCAL_PREVIEW, IDS_HELP_PREVIEW},
        {IDC_LOCAL_PAPER, IDS_HELP_PAPER_SIZE},
        {IDCANCEL, IDS_HELP_CLOSE},
        {IDC_LOCAL_PANE, IDS_HELP_PANE},
    };
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        // Closes the popup of the control before, so that the one found after F1 must be new and
        // an F1 that does nothing fails as a null handle.
        nortw::CloseHelpPopup();
        harness::PressF1(Item(c.nId));
        HWND hPopup = nortw::OpenHelpPopup();
        ASSERT_NE(hPopup, nullptr);
        EXPECT_EQ(harness::ReadText(hPopup), harness::ResourceText(c.nString));
    }
    EXPECT_EQ(harness::ResourceText(IDS_HELP_SCAN),
              L"Klicken Sie auf diese Schaltfl\u00e4che, um einen Scanvorgang zu starten.");

    // F1 in the preset list's edit field asks for the list.
    COMBOBOXINFO info = {sizeof info};
    ASSERT_TRUE(GetComboBoxInfo(Item(IDC_LOCAL_PRESET), &info));
    nortw::CloseHelpPopup();
    harness::PressF1(info.hwndItem);
    ASSERT_NE(nortw::OpenHelpPopup(), nullptr);
    EXPECT_EQ(harness::ReadText(nortw::OpenHelpPopup()), harness::ResourceText(IDS_HELP_PRESETS));
}

TEST_F(LocalDialogTest, HelpTableNamesTheStringOfEachControl) {
    struct Case {
        int nId;
        UINT nString;
    };
    // A label and the list it belongs to share one string, as 2012 and 2029 do with 5115. Controls
    // without help text, such as the scanner group 5149 or the duplex box 5151, give 0, and so
    // does the -1 of the unnamed labels.
    const Case cases[] = {
        {1, 5119},     {2, 5121},     {2001, 5120},  {2011, 5118},  {2012, 5115},  {2029, 5115},
        {2013, 5116},  {2030, 5116},  {2016, 61656}, {2017, 5117},  {2028, 5112},  {2048, 5112},
        {2032, 5107},  {2033, 5113},  {2049, 5113},  {2037, 5111},  {2038, 5114},  {2046, 5123},
        {2051, 5148},  {2052, 61657}, {2053, 61658}, {5150, 61509}, {5149, 0},     {5151, 0},
        {-1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CTwainLocalDlg::HelpStringFor(c.nId), c.nString) << c.nId;
}

TEST_F(LocalDialogTest, InfoShowsTheAboutBoxWithVersion12) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    harness::BoxAnswerer boxes;
    std::wstring strTitle, strVersion, strProduct, strCopyright;
    // The texts are collected while the box is open, since its windows are gone when the click
    // returns, and are checked afterwards.
    boxes.Handle("Version 12.0", [&](HWND hBox, const harness::SeenBox&) {
        strTitle = harness::ReadText(hBox);
        strVersion = harness::ReadText(GetDlgItem(hBox, IDC_ABOUT_VERSION));
        strProduct = harness::ReadText(GetDlgItem(hBox, IDC_ABOUT_PRODUCT));
        strCopyright = harness::ReadText(GetDlgItem(hBox, IDC_ABOUT_COPYRIGHT));
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    });

    harness::ClickButton(Item(IDC_LOCAL_INFO));

    EXPECT_EQ(strTitle, L"Norvane Vela Series TWAIN");
    EXPECT_EQ(strProduct, L"Norvane Vela Series TWAIN");
    EXPECT_EQ(strVersion, L"Version 12.0");
    EXPECT_LE(strCopyright.size(), 46u);
    EXPECT_NE(strCopyright.find(L"Norvane"), std::wstring::npos);
    EXPECT_NE(strCopyright.find(L"2026"), std::wstring::npos);
    EXPECT_TRUE(IsWindowEnabled(hDlg)) << "enabled again once the box is closed";
}

// Info clicked with the mouse, the about box closed with Escape: the focus
// is back on Info, and Info is the default button, so Enter presses it
// again, not Scan.
TEST_F(LocalDialogTest, AfterTheAboutBoxClosedWithEscapeEnterPressesTheFocusedButton) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    SetForegroundWindow(hDlg);
    // Drops events recorded while the dialog was being shown, so that the count of scans at the
    // end covers just the keys and clicks below.
    sim::Callbacks().Clear();
    int nBoxes = 0;
    harness::BoxAnswerer boxes;
    boxes.Handle("Version 12.0", [&](HWND hBox, const harness::SeenBox&) {
        ++nBoxes;
        PostMessageW(hBox, WM_KEYDOWN, VK_ESCAPE, 1);
    });

    RECT rc;
    GetClientRect(Item(IDC_LOCAL_INFO), &rc);
    // Real mouse input goes to the window under the pointer, hence the screen coordinates and the
    // dialog brought to the front above. A message sent to the button would bypass the change of
    // focus that this test is about.
    harness::RealClick(harness::ScreenPoint(Item(IDC_LOCAL_INFO), POINT{rc.right / 2, rc.bottom / 2}));
    harness::Pump(200);
    ASSERT_EQ(nBoxes, 1);
    EXPECT_EQ(GetFocus(), Item(IDC_LOCAL_INFO));
    // A dialog presses its default button on Enter, and the button's reply to this message tells
    // whether it is the default. Focus on Info alone would not do: if Scan still replied with this
    // flag, Enter could start a scan.
    EXPECT_TRUE(SendMessageW(Item(IDC_LOCAL_INFO), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_FALSE(SendMessageW(Item(IDOK), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);

    harness::RealKey(VK_RETURN);
    EXPECT_EQ(nBoxes, 2) << "Enter opened the about box again";
    EXPECT_EQ(sim::Callbacks().Count(sim::CallbackKind::Scan), 0u) << "Enter did not scan";
}

TEST_F(LocalDialogTest, PaintDrawsTheShadowBesideThePane) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    SetForegroundWindow(hDlg);
    RedrawWindow(hDlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    harness::Pump(100);
    RECT rc;
    GetWindowRect(Item(IDC_LOCAL_PANE), &rc);
    MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
    // The shadow fades from black to light grey in seven steps of one pixel. The right and bottom
    // of a window rectangle lie just outside it, so step 0 is the first pixel beside the pane, and
    // step 3 at rc.right + 3 must be RGB(172, 172, 172).
    const int anGrey[] = {0, 75, 150, 172, 194, 216, 238};
    HDC hDC = GetDC(hDlg);
    // Samples are taken at the middle of each edge, away from the corners, where the two shadows
    // meet.
    const int yMid = (rc.top + rc.bottom) / 2, xMid = (rc.left + rc.right) / 2;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const COLORREF want = RGB(anGrey[i], anGrey[i], anGrey[i]);
        EXPECT_EQ(GetPixel(hDC, rc.right + i, yMid), want) << "right edge";
        EXPECT_EQ(GetPixel(hDC, xMid, rc.bottom + i), want) << "bottom edge";
    }
    ReleaseDC(hDlg, hDC);
}

TEST_F(LocalDialogTest, DisablingTheFocusedControlMovesTheFocusOn) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    SetForegroundWindow(hDlg);
    SetFocus(Item(IDC_LOCAL_PREVIEW));
    ASSERT_EQ(GetFocus(), Item(IDC_LOCAL_PREVIEW));

    m_dlg->EnableControl(IDC_LOCAL_INFO, FALSE);  // not focused: the focus stays
    EXPECT_EQ(GetFocus(), Item(IDC_LOCAL_PREVIEW));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_LOCAL_INFO)));

    // A disabled window gets no keyboard input, so the focus must be moved off it or the dialog
    // would stop answering keys. In tab order Scan comes right after Preview and takes it.
    m_dlg->EnableControl(IDC_LOCAL_PREVIEW, FALSE);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
    EXPECT_NE(GetFocus(), Item(IDC_LOCAL_PREVIEW));
    EXPECT_EQ(GetFocus(), Item(IDOK)) << "the next tab stop, Info being disabled";

    // The editable preset list holds the focus in its edit field.
    SetFocus(Item(IDC_LOCAL_PRESET));
    // In an editable combo box the focus lies in the inner edit field, so comparing GetFocus with
    // the handle of the list would miss it. EnableControl has to recognise this case too, and
    // IsChild is what the test uses to see it.
    ASSERT_TRUE(IsChild(Item(IDC_LOCAL_PRESET), GetFocus()));
    m_dlg->EnableControl(IDC_LOCAL_PRESET, FALSE);
    EXPECT_FALSE(IsChild(Item(IDC_LOCAL_PRESET), GetFocus()));

    m_dlg->EnableControl(IDC_LOCAL_PREVIEW, TRUE);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
}

class PresetButtonsDlg : public TestLocalDlg {
public:
    // Stands in for the real saving and returns the result the test wants, so the buttons can be
    // tested for both outcomes without writing a preset.
    bool SavePreset() override {
        ++m_nSaves;
        return m_bSaved;
    }
    void OnSettingChanged() override { ++m_nSettingChanges; }
    bool m_bSaved = false;
    int m_nSaves = 0, m_nSettingChanges = 0;
};

TEST(LocalPresetButtonsTest, SaveEnablesDeleteAndExportOnlyWhenSaved) {
    // This test has no fixture, so it does the preparation itself. The keys are reset because
    // presets left over from elsewhere could change which buttons start enabled.
    harness::IsolateProcess();
    harness::ResetModuleKeys();
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    for (bool bSaved : {false, true}) {
        SCOPED_TRACE(bSaved);
        PresetButtonsDlg dlg;
        dlg.m_bSaved = bSaved;
        dlg.SetScanCore(&core);
        dlg.SetScanSettings(record.get());
        dlg.ShowUI(FALSE, FALSE, nullptr, TRUE);
        HWND hDlg = dlg.Hwnd();
        ASSERT_TRUE(IsWindow(hDlg));
        // Delete, Export and Save start disabled.
        for (int nId : {IDC_LOCAL_DELETE, IDC_LOCAL_EXPORT, IDC_LOCAL_SAVE})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, nId))) << nId;
        // Save starts disabled, so it is enabled by hand to have a state that the command can
        // change: after a successful save it must be disabled, after a failed one still enabled.
        EnableWindow(GetDlgItem(hDlg, IDC_LOCAL_SAVE), TRUE);

        // The notification a real click would send, with the button's id, BN_CLICKED and its
        // handle, given to the dialog directly.
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDC_LOCAL_SAVE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_LOCAL_SAVE)));

        EXPECT_EQ(dlg.m_nSaves, 1);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(hDlg, IDC_LOCAL_DELETE)) != FALSE, bSaved);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(hDlg, IDC_LOCAL_EXPORT)) != FALSE, bSaved);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(hDlg, IDC_LOCAL_SAVE)) != FALSE, !bSaved);

        // Both sides count as a setting.
        const int nBefore = dlg.m_nSettingChanges;
        harness::ClickButton(GetDlgItem(hDlg, IDC_LOCAL_TWO_SIDED));
        // Compared with the count just before the click, as showing the dialog and saving may
        // already have reported changes of their own.
        EXPECT_EQ(dlg.m_nSettingChanges, nBefore + 1);
    }
}

TEST_F(LocalDialogTest, TheDeviceDecidesWhetherBothSidesAreOffered) {
    sim::CoreConfig config = sim::TypicalCore();
    config.localDevices[0].bTwoSided = false;
    HWND hDlg = Show(sim::TypicalRecord(), config);
    ASSERT_TRUE(IsWindow(hDlg));
    EXPECT_FALSE(IsWindowVisible(Item(IDC_LOCAL_TWO_SIDED)));
    ReadBack();
    // The record is read back to show that the dialog corrected it from the device it opened: 0
    // here, and 1 in the second half with a device that can scan both sides. The check box is
    // shown or hidden to match.
    EXPECT_EQ(m_host->Settings().bTwoSidedCapable, 0) << "the device's answer replaces the record's";
    m_dlg.reset();

    hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(IsWindowVisible(Item(IDC_LOCAL_TWO_SIDED)));
    ReadBack();
    EXPECT_EQ(m_host->Settings().bTwoSidedCapable, 1);
}

class LocalTraceTest : public harness::HostTest {
protected:
    void TearDown() override {
        g_bLogEnabled = 0;
        harness::HostTest::TearDown();
    }
    static bool Has(const std::vector<std::string>& texts, const char* psz) {
        return std::find(texts.begin(), texts.end(), psz) != texts.end();
    }
};

TEST_F(LocalTraceTest, ShowingWritesItsTraceLines) {
    // Switched on before the dialog exists, since the lines of the constructor are expected too.
    // The dialog lives in an inner block so that its destructor has written its lines by the time
    // the log is read.
    harness::SetLogSwitch(1);
    sim::CoreConfig config = sim::TypicalCore();
    config.failingOpens = {"Vela 1200 Photo"};
    sim::SimCore core(config);
    sim::HostRecord record;
    harness::BoxAnswerer boxes;
    {
        TestLocalDlg dlg;
        dlg.SetScanCore(&core);
        dlg.SetScanSettings(record.get());
        dlg.ShowUI(FALSE, FALSE, nullptr, TRUE);
        ASSERT_TRUE(IsWindow(dlg.Hwnd()));
        // Entry 1 is the scanner whose open fails, so the click leads through DeviceStatusChange
        // and ChangeDevice into the failure line expected below.
        harness::ChooseComboEntry(GetDlgItem(dlg.Hwnd(), IDC_LOCAL_SCANNER), 1);
        harness::ClickButton(GetDlgItem(dlg.Hwnd(), IDOK));
    }
    const std::vector<std::string> texts = harness::LogTexts();
    const std::vector<std::string> want = {
        "+CTwainLocalDlg::CTwainLocalDlg()",
        "-CTwainLocalDlg::CTwainLocalDlg()",
        "+CTwainBaseDlg::ShowDialog()",
        "+CTwainLocalDlg::PopulateScanner()",
        "-CTwainLocalDlg::PopulateScanner()",
        "-CTwainBaseDlg::ShowDialog()",
        "+CTwainLocalDlg::DeviceStatusChange()",
        "+CTwainLocalDlg::ChangeDevice()",
        "-CTwainLocalDlg::ChangeDevice()",
        "CTwainLocalDlg::DeviceStatusChange()->ChangeDevice returned FALSE",
        "-CTwainLocalDlg::DeviceStatusChange()",
        "+CTwainLocalDlg::~CTwainLocalDlg()",
        "-CTwainLocalDlg::~CTwainLocalDlg()",
    };
    // In this order, with other lines (the presets', say) in between.
    size_t nAt = 0;
    // nAt moves on only when the next expected line turns up, so other lines in between are passed
    // over but the order is enforced. If a line is missing, nAt stops at its index, which the
    // message then prints.
    for (const std::string& line : texts)
        if (nAt < want.size() && line == want[nAt]) ++nAt;
    EXPECT_EQ(nAt, want.size()) << "missing from " << nAt << ": " << (nAt < want.size() ? want[nAt] : "");
}

TEST_F(LocalTraceTest, NoCoreAndNoDeviceWriteTheirOwnLines) {
    harness::SetLogSwitch(1);
    {
        TestLocalDlg dlg;
        dlg.ShowUI(FALSE, FALSE, nullptr, TRUE);
    }
    std::vector<std::string> texts = harness::LogTexts();
    EXPECT_TRUE(Has(texts, "+CTwainBaseDlg::ShowDialog()"));
    EXPECT_FALSE(Has(texts, "-CTwainBaseDlg::ShowDialog()")) << "no closing line without a scan core";
    // Empties the log between the two halves; otherwise the lines of the first dialog would still
    // be found in the second reading.
    harness::DeleteLog();

    sim::CoreConfig config = sim::TypicalCore();
    config.nDefaultLocal = -1;
    sim::SimCore core(config);
    harness::BoxAnswerer boxes;
    {
        TestLocalDlg dlg;
        dlg.SetScanCore(&core);
        dlg.ShowUI(FALSE, FALSE, nullptr, TRUE);
    }
    texts = harness::LogTexts();
    const auto noScanner = std::find(texts.begin(), texts.end(), "No scanner found");
    ASSERT_NE(noScanner, texts.end());
    // The search starts at the "No scanner found" line, so the closing line has to come after it.
    // Without a device the trace is closed properly, unlike the case without a core above, but the
    // scanner list is not filled.
    EXPECT_NE(std::find(noScanner, texts.end(), "-CTwainBaseDlg::ShowDialog()"), texts.end());
    EXPECT_FALSE(Has(texts, "+CTwainLocalDlg::PopulateScanner()"));
}

TEST(AboutBoxTest, VersionLineComesFromString5001) {
    // These three are static and need no window, so the texts can be checked without opening the
    // box.
    EXPECT_EQ(CAbout::VersionLine(), L"Version 12.0");
    EXPECT_LE(wcslen(CAbout::CopyrightLine()), 46u);
    EXPECT_STREQ(CAbout::ProductName(), "Norvane Vela Series TWAIN");
}

}  // namespace

/* The picture for the documentation, taken by tools/screenshot.sh while this
   runs (it is skipped in ordinary runs):
     NORTW_SHOT_TRIM=1 NORTW_SHOT_MARKER=shot.marker tools/screenshot.sh build/cross \
       docs/screenshots/local-dialog.png -- wine_local_dialog_test.exe \
       --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_PictureOfTheDialog' */
namespace {

TEST_F(LocalHostTest, DISABLED_PictureOfTheDialog) {
    sim::SimCore core(sim::TypicalCore());
    sim::HostRecord record;
    Prepare(core, record);
    ui()->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui()->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    // After a preview scan: the host delivers the picture.
    sim::PreviewPicture picture;
    ui()->SetPreviewImage(picture.get());
    SetForegroundWindow(hDlg);
    harness::Pump(300);

    char szMarker[MAX_PATH] = "";
    // Yields 0 when the variable is not set, and then no marker is written. The file stays empty,
    // as its existence is the signal, and it is created after the Pump above so that the dialog is
    // already painted when the script sees it.
    if (GetEnvironmentVariableA("NORTW_SHOT_MARKER_WIN", szMarker, MAX_PATH)) {
        HANDLE h = CreateFileA(szMarker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    // Painted until the script ends the program.
    harness::Pump(60000);
}

}  // namespace
