// The device search: its list of found devices, list and address mode, the
// address filter, sorting, opening the chosen device and the failure message,
// the busy state while the worker searches, tool tips and help.
#include "discovery_fixture.h"

#include <string.h>

#include <algorithm>
#include <iterator>

#include "controls/help_popup.h"
#include "harness/isolation.h"

namespace discovery {
namespace {

using harness::ResourceText;

// Called once for each top-level window of the thread. It returns TRUE even after a match, so the
// enumeration runs to its end and the last tool tip seen wins; with no match the handle behind
// lParam keeps its initial value.
BOOL CALLBACK FindToolTip(HWND hWnd, LPARAM lParam) {
    if (harness::ClassOf(hWnd) == TOOLTIPS_CLASSA) *reinterpret_cast<HWND*>(lParam) = hWnd;
    return TRUE;
}
// The dialog's tool tip: the one top-level tool tip of this thread.
HWND ToolTipWindow() {
    // Starts as null and stays null when the thread has no tool tip window, so callers can test
    // the result.
    HWND hTip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindToolTip, reinterpret_cast<LPARAM>(&hTip));
    return hTip;
}

// Adds nothing to the fixture; it gives the tests below a suite name of their own. The dialog
// m_dlg, the simulated core m_core and the simulated search m_search come from the fixture.
class DiscoveryDialogTest : public DiscoveryTest {};

// Records what the dialog shows inside the steps and checks it after Run has returned, because the
// window is gone by then. The order of the steps matters: the first has no SearchDone before it,
// so it reads the list while the search is still running.
TEST_F(DiscoveryDialogTest, ShowsTheFoundDevicesInTheirOrderWithTheFirstSelected) {
    std::vector<Row> rows;
    // The starting values are the opposite of what is expected, or impossible as a result, so a
    // step that never ran makes the checks fail. The variables in the later tests are set up in
    // the same way.
    int nSelected = -2;
    bool bOk = false, bAddress = true, bList = false;
    std::wstring strSearching;
    const INT_PTR nResult = Run({
        Do([&](HWND hDlg) { strSearching = CellText(GetDlgItem(hDlg, IDC_DISC_LIST), 0, 1); }),
        SearchDone(m_dlg),
        Do([&](HWND hDlg) {
            rows = Rows(hDlg);
            nSelected = SelectedRow(hDlg);
            bOk = Enabled(hDlg, IDOK);
            bList = Enabled(hDlg, IDC_DISC_LIST);
            bAddress = Enabled(hDlg, IDC_DISC_ADDRESS);
        }),
        Press(IDCANCEL),
    });
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(strSearching, ResourceText(IDS_DISC_SEARCHING));
    // Each row is name, address, model. The third device has no address and is still listed, with
    // an empty cell, in the place where it was found.
    const std::vector<Row> expected = {
        {L"Vela MF 8200", L"192.168.10.42", L"Vela Series MFP"},
        {L"Vela MF 4100", L"10.0.0.7", L"Vela Series MFP"},
        {L"Vela MF 6300", L"", L"Vela Series MFP Color"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(nSelected, 0);
    EXPECT_TRUE(bOk);
    EXPECT_TRUE(bList);
    EXPECT_FALSE(bAddress) << "list mode disables the address field";
    // No device was handed in, and Cancel opens none, so the dialog has nothing to return.
    EXPECT_EQ(m_dlg.GetDevice(), nullptr);
    EXPECT_EQ(m_core.CountCalls("OpenDevice"), 0u);
}

// The search itself: EnumScanners with 1 on another thread, the list
// released once on that thread, nothing else of the core called.
TEST_F(DiscoveryDialogTest, SearchesOnAWorkerThreadAndReleasesTheListOnce) {
    Run({SearchDone(m_dlg), Press(IDCANCEL)});
    // The calls are counted before they are indexed. The exact count of two is also what shows
    // that the core was asked for nothing besides the search and the release.
    std::vector<sim::Call> calls = m_core.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].strWhat, "EnumScanners");
    EXPECT_EQ(calls[0].nArg, 1);
    EXPECT_EQ(calls[1].strWhat, "ReleaseScannerList");
    // The test thread runs the dialog, so a different thread id shows that the window was not
    // blocked by the search. The next check ties the release to the same worker.
    EXPECT_NE(calls[0].dwThread, GetCurrentThreadId());
    EXPECT_EQ(calls[1].dwThread, calls[0].dwThread);
    EXPECT_EQ(m_search.Releases(), 1);
    EXPECT_EQ(m_search.Unreleased(), 0);
    EXPECT_EQ(m_search.ReleasedTwice(), 0);
    EXPECT_EQ(m_core.LiveEntries(), 0);
}

// Columns measured after the search: the widths the list gives them and
// what each of its texts needs.
struct ColumnFit {
    std::wstring strHeader;
    int nWidth = 0;
    int nWidest = 0;  // the widest of the header and the cells, as the list measures strings
};
// Reads the columns through messages to the list, so it needs a live window and has to be called
// from within a step.
std::vector<ColumnFit> MeasureColumns(HWND hList) {
    std::vector<ColumnFit> columns;
    // The list view has no message that returns its number of columns, so the count is taken from
    // its header control.
    HWND hHeader = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    const int nColumns = static_cast<int>(SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0));
    const int nRows = static_cast<int>(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
    // The list measures with its own font and returns the bare width of the text without cell
    // margins; the caller has to allow for those.
    auto width = [hList](const std::wstring& s) {
        return static_cast<int>(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(s.c_str())));
    };
    for (int i = 0; i < nColumns; ++i) {
        ColumnFit fit;
        wchar_t buf[64] = {};
        LVCOLUMNW col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = buf;
        // The size counts the terminator, so a header of up to 63 characters is read whole.
        col.cchTextMax = 64;
        SendMessageW(hList, LVM_GETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
        fit.strHeader = buf;
        fit.nWidth = col.cx;
        // The header text is the starting value and the cells can only raise it, so a list without
        // rows still yields a usable width.
        fit.nWidest = width(fit.strHeader);
        for (int r = 0; r < nRows; ++r) fit.nWidest = std::max(fit.nWidest, width(CellText(hList, r, i)));
        columns.push_back(fit);
    }
    return columns;
}

// The address field's text limit is read in the same run as the columns, since both are fixed once
// the window has been built.
TEST_F(DiscoveryDialogTest, ListHasThreeColumnsWithTheirHeadersAndFullRowSelection) {
    std::vector<ColumnFit> columns;
    DWORD dwStyle = 0, dwExStyle = 0;
    LRESULT nLimit = 0;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             HWND hList = GetDlgItem(hDlg, IDC_DISC_LIST);
             columns = MeasureColumns(hList);
             dwStyle = static_cast<DWORD>(GetWindowLongW(hList, GWL_STYLE));
             dwExStyle = static_cast<DWORD>(SendMessageW(hList, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
             nLimit = SendDlgItemMessageW(hDlg, IDC_DISC_ADDRESS, EM_GETLIMITTEXT, 0, 0);
         }),
         Press(IDCANCEL)});
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].strHeader, ResourceText(IDS_DISC_COLUMN_NAME));
    EXPECT_EQ(columns[1].strHeader, ResourceText(IDS_DISC_COLUMN_ADDRESS));
    EXPECT_EQ(columns[2].strHeader, ResourceText(IDS_DISC_COLUMN_MODEL));
    // The view type is a two-bit value and not a flag: report is 1 and list is 3. The mask is
    // needed because a plain test of the report bit would accept the list view as well.
    EXPECT_EQ(dwStyle & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
    EXPECT_TRUE(dwExStyle & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(nLimit, 255);
}

// Names and models longer than the widths a fixed layout gives them (100 px
// for the name) are shown whole; the columns together fill the list.
TEST_F(DiscoveryDialogTest, ColumnsAreAsWideAsTheirLongestTextAndFillTheList) {
    struct Case {
        const char* pszName;
        const char* pszAddress;
        const char* pszModel;
    };
    const Case cases[] = {
        {"Vela MF 4100 PRISM Etage 3", "192.168.10.45", "Vela"},          // long name, short model
        {"V", "printer-floor-3.office.example", "Vela Series MFP Color"},  // long address
        {"Vela MF 8200", "10.0.0.7", "Vela Series MFP Color Duplex A3"},   // long model
    };
    for (const Case& c : cases) {
        // Only the first device changes from case to case. The second has short texts, so the
        // first decides the width in the column where its text is long, while the other columns
        // must still fit their own headers and cells.
        auto device = sim::TypicalNetworkDevice(c.pszName, c.pszAddress);
        device.strModel = c.pszModel;
        m_search.SetDevices({device, sim::TypicalNetworkDevice("Vela MF 6300", "10.0.0.9")});
        std::vector<ColumnFit> columns;
        int nClient = 0;
        Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
                 HWND hList = GetDlgItem(hDlg, IDC_DISC_LIST);
                 columns = MeasureColumns(hList);
                 RECT rc = {};
                 GetClientRect(hList, &rc);
                 // A client rectangle starts at 0, so its right edge is the width. It leaves out a
                 // vertical scroll bar, which makes it the space the columns have to fill.
                 nClient = rc.right;
             }),
             Press(IDCANCEL)});
        ASSERT_EQ(columns.size(), 3u) << c.pszName;
        int nSum = 0;
        // The comparison is strict: with a widest text of 100 pixels, a column of 104 fails and
        // one of 105 passes.
        for (const ColumnFit& col : columns) {
            // A cell keeps a margin on either side of its text.
            EXPECT_GT(col.nWidth, col.nWidest + 4) << c.pszName << " " << harness::Utf8(col.strHeader);
            nSum += col.nWidth;
        }
        // Exact equality rules out both a gap after the last column and columns that run past the
        // edge, which would bring up a horizontal scroll bar.
        EXPECT_EQ(nSum, nClient) << c.pszName;
    }
}

// A radio button's mnemonic (Alt+L, Alt+N) chooses its mode and puts the
// focus where that mode takes input, so what is typed next goes there.
TEST_F(DiscoveryDialogTest, RadioMnemonicsMoveTheFocusIntoTheFieldTheyChoose) {
    struct Case {
        wchar_t chMnemonic;
        int nChecked;
        int nFocus;
    };
    // The order matters. The dialog starts in list mode, so the first case has to leave it and the
    // second has to return to it. The third repeats the first with a capital letter and leaves the
    // focus in the address field for the typing step that follows.
    const Case cases[] = {
        {L'n', IDC_DISC_BY_ADDRESS, IDC_DISC_ADDRESS},
        {L'l', IDC_DISC_FROM_LIST, IDC_DISC_LIST},
        {L'N', IDC_DISC_BY_ADDRESS, IDC_DISC_ADDRESS},
    };
    struct Seen {
        bool bChecked;
        int nFocus;
    };
    std::vector<Seen> seen;
    std::wstring strTyped;
    std::vector<Step> steps{SearchDone(m_dlg)};
    for (const Case& c : cases) {
        // Posted and not sent, because mnemonics are resolved in the message loop and a sent
        // message would bypass it. Bit 29 of lParam says that Alt is held down.
        steps.push_back(Do([c](HWND) { PostMessageW(GetFocus(), WM_SYSCHAR, c.chMnemonic, 1 << 29); }));
        // The result is read in a step of its own: the posted key is handled only after the
        // posting step has given control back to the message loop. The case is captured by copy,
        // while the results go into a vector that outlives Run.
        steps.push_back(Do([&seen, c](HWND hDlg) {
            seen.push_back({Checked(hDlg, c.nChecked), GetDlgCtrlID(GetFocus())});
        }));
    }
    // Typing after Alt+N reaches the address field.
    steps.push_back(Do([](HWND) {
        // The characters go to whatever window has the focus, not to the address field by name.
        // They arrive there only if the mnemonic really moved the focus.
        for (wchar_t ch : std::wstring(L"10.1")) PostMessageW(GetFocus(), WM_CHAR, ch, 1);
    }));
    steps.push_back(Do([&strTyped](HWND hDlg) { strTyped = harness::ReadText(GetDlgItem(hDlg, IDC_DISC_ADDRESS)); }));
    steps.push_back(Press(IDCANCEL));
    Run(std::move(steps));
    // Stops the test if a step was missed, so the loop below cannot index past the end of either
    // array.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].bChecked) << i;
        EXPECT_EQ(seen[i].nFocus, cases[i].nFocus) << i;
    }
    EXPECT_EQ(strTyped, L"10.1");
}

// OK opens column 2 of the selected row, or column 1 where column 2 is
// empty, after closing the device handed in.
TEST_F(DiscoveryDialogTest, OkOpensTheAddressOfTheSelectedRowOrElseItsName) {
    struct Case {
        int nRow;
        const char* pszOpened;
        size_t nDevice;
    } cases[] = {{0, "192.168.10.42", 0}, {1, "10.0.0.7", 1}, {2, "Vela MF 6300", 2}};
    // Every case uses the same dialog and core. The call record is cleared first, so the counts
    // below belong to this row alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nRow);
        m_core.ClearCalls();
        // The device handed in is the one that row 1 opens again. That case shows that the old
        // device is closed and reopened even when the choice does not change.
        ScanDevice* pOld = m_core.NetworkDevice(1);
        m_dlg.SetDevice(pOld);
        const INT_PTR nResult =
            Run({SearchDone(m_dlg), Do([&](HWND hDlg) { SelectRow(hDlg, c.nRow); }), Press(IDOK)});
        EXPECT_EQ(nResult, IDOK);
        EXPECT_STREQ(m_dlg.GetChosenDeviceName(), c.pszOpened);
        EXPECT_EQ(m_dlg.GetDevice(), m_core.NetworkDevice(c.nDevice));
        std::vector<sim::Call> opens;
        // Drops the search and release calls and keeps the rest in order, so that index 0 has to
        // be the close and index 1 the open.
        for (const sim::Call& call : m_core.Calls())
            if (call.strWhat == "CloseDevice" || call.strWhat == "OpenDevice") opens.push_back(call);
        ASSERT_EQ(opens.size(), 2u);
        EXPECT_EQ(opens[0].strWhat, "CloseDevice");
        EXPECT_EQ(opens[0].pObject, pOld);
        EXPECT_EQ(opens[1].strWhat, "OpenDevice");
        EXPECT_EQ(opens[1].strArg, c.pszOpened);
        // 1 asks for a network device; the local dialog passes 0 in the same place.
        EXPECT_EQ(opens[1].nArg, 1);
        // Unlike the search, the open runs on the thread of the dialog.
        EXPECT_EQ(opens[1].dwThread, GetCurrentThreadId());
    }
}

// OK with no row selected names no device: the device handed in stays open
// and the dialog with it.
TEST_F(DiscoveryDialogTest, OkWithNoRowSelectedKeepsTheOpenDevice) {
    // A device is handed in so that a close before the check for a selection would show up, both
    // in the call count and in the device the dialog returns.
    ScanDevice* pOld = m_core.NetworkDevice(1);
    m_dlg.SetDevice(pOld);
    bool bOpen = false, bCancel = false;
    const INT_PTR nResult = Run({SearchDone(m_dlg), Do([](HWND hDlg) {
                                     LVITEMW item = {};
                                     // The mask names the selected state while the state itself
                                     // stays 0, which clears it. Index -1 in the message applies
                                     // the change to all rows.
                                     item.stateMask = LVIS_SELECTED;
                                     SendMessageW(GetDlgItem(hDlg, IDC_DISC_LIST), LVM_SETITEMSTATE,
                                                  static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
                                 }),
                                 Press(IDOK), Do([&](HWND hDlg) {
                                     // Read after OK and before Cancel. These two values tell a
                                     // dialog that stayed open and usable from one that ended on
                                     // OK.
                                     bOpen = IsWindow(hDlg) != FALSE;
                                     bCancel = Enabled(hDlg, IDCANCEL);
                                 }),
                                 Press(IDCANCEL)});
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_TRUE(bOpen);
    EXPECT_TRUE(bCancel);
    EXPECT_EQ(m_core.CountCalls("CloseDevice"), 0u);
    EXPECT_EQ(m_core.CountCalls("OpenDevice"), 0u);
    EXPECT_EQ(m_dlg.GetDevice(), pOld);
    EXPECT_EQ(m_dlg.BusyState(), 0);
}

// The results follow two rules: a click on the column sorted last flips the direction, and a click
// on another column keeps it. The dialog starts as if sorted by column 0 ascending, so the first
// click on column 1 sorts ascending and the second descending.
TEST_F(DiscoveryDialogTest, HeaderClicksSortAscendingThenDescendingAndColumnOneFirstDescending) {
    std::vector<std::vector<std::wstring>> seen;
    std::wstring strOpened;
    const INT_PTR nResult = Run({
        SearchDone(m_dlg),
        Do([&](HWND hDlg) {
            // ClickHeader counts columns from 0, so 1 is the address column. The texts are read
            // straight after each click and all four orders are compared together at the end.
            ClickHeader(hDlg, 1);
            seen.push_back(ColumnTexts(hDlg, 1));
            ClickHeader(hDlg, 1);
            seen.push_back(ColumnTexts(hDlg, 1));
            ClickHeader(hDlg, 0);  // another column: the direction in force
            seen.push_back(ColumnTexts(hDlg, 0));
            ClickHeader(hDlg, 0);
            seen.push_back(ColumnTexts(hDlg, 0));
            // The rows keep their devices: the top row is now 8200's.
            SelectRow(hDlg, 0);
        }),
        Press(IDOK),
    });
    const std::vector<std::vector<std::wstring>> expected = {
        {L"", L"10.0.0.7", L"192.168.10.42"},
        {L"192.168.10.42", L"10.0.0.7", L""},
        {L"Vela MF 8200", L"Vela MF 6300", L"Vela MF 4100"},
        {L"Vela MF 4100", L"Vela MF 6300", L"Vela MF 8200"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_STREQ(m_dlg.GetChosenDeviceName(), "10.0.0.7");
}

// Column 0 counts as the sorted column from the start, so even the first click on it flips the
// direction, from ascending to descending.
TEST_F(DiscoveryDialogTest, FirstClickOnColumnOneSortsDescendingAndTheOrderSurvivesTheNextRun) {
    std::vector<std::wstring> first, nextRun;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             ClickHeader(hDlg, 0);
             first = ColumnTexts(hDlg, 0);
         }),
         Press(IDCANCEL)});
    EXPECT_EQ(first, (std::vector<std::wstring>{L"Vela MF 8200", L"Vela MF 6300", L"Vela MF 4100"}));
    // Read after the window has closed: the sort state belongs to the dialog object and not to the
    // list control.
    EXPECT_EQ(m_dlg.SortColumn(), 0);
    EXPECT_FALSE(m_dlg.SortAscending());
    // A new run lists in the order found; the next click on column 1 flips
    // the direction kept from the last run.
    std::vector<std::wstring> unsorted;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             unsorted = ColumnTexts(hDlg, 0);
             ClickHeader(hDlg, 0);
             nextRun = ColumnTexts(hDlg, 0);
         }),
         Press(IDCANCEL)});
    EXPECT_EQ(unsorted, (std::vector<std::wstring>{L"Vela MF 8200", L"Vela MF 4100", L"Vela MF 6300"}));
    // The kept state is column 0 descending, so one click turns it to ascending. If each run
    // started with a fresh state, the order here would be descending again.
    EXPECT_EQ(nextRun, (std::vector<std::wstring>{L"Vela MF 4100", L"Vela MF 6300", L"Vela MF 8200"}));
}

// Typed one character at a time: a disallowed one goes at once and the
// caret stays where the next character belongs.
TEST_F(DiscoveryDialogTest, AddressFilterRemovesColonAndUnderscoreAtOnceWithTheCaretInPlace) {
    // A case starts from a given text and caret. With "abcd", caret 2 and "_x" typed, the
    // underscore goes and the caret stays at 2; the x then lands there, which gives "abxcd" with
    // the caret at 3.
    struct Case {
        const wchar_t* pszStart;  // the field's text before typing
        int nCaret;               // where typing starts
        const wchar_t* pszTyped;
        const wchar_t* pszExpected;
        int nExpectedCaret;
    } cases[] = {
        {L"", 0, L"192.168.0.20", L"192.168.0.20", 12},
        {L"", 0, L"scanner-3.buero", L"scanner-3.buero", 15},
        {L"", 0, L"10.0.0.7:8080", L"10.0.0.78080", 12},
        {L"", 0, L"mf_8200", L"mf8200", 6},
        {L"abcd", 2, L":", L"abcd", 2},
        {L"abcd", 2, L"_x", L"abxcd", 3},
        {L"", 0, L"Gerät ü", L"Gerät ü", 7},
        {L"", 0, L"a/b\\c;d", L"abcd", 4},
    };
    struct Seen {
        std::wstring strText;
        DWORD dwStart, dwEnd;
    };
    std::vector<Seen> seen;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             // The field is disabled in list mode, so the test switches to address mode first. The
             // click is sent, so the switch is complete when the call returns.
             SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
             HWND hEdit = GetDlgItem(hDlg, IDC_DISC_ADDRESS);
             for (const Case& c : cases) {
                 SetWindowTextW(hEdit, c.pszStart);
                 // Start and end are equal, which sets a caret and selects nothing. It has to
                 // follow the new text, because setting the text moves the caret.
                 SendMessageW(hEdit, EM_SETSEL, static_cast<WPARAM>(c.nCaret), c.nCaret);
                 harness::TypeChars(hEdit, c.pszTyped);
                 Seen s{harness::ReadText(hEdit), 0, 0};
                 SendMessageW(hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&s.dwStart),
                              reinterpret_cast<LPARAM>(&s.dwEnd));
                 seen.push_back(s);
             }
         }),
         Press(IDCANCEL)});
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].strText, cases[i].pszExpected) << i;
        EXPECT_EQ(seen[i].dwStart, static_cast<DWORD>(cases[i].nExpectedCaret)) << i;
        // Equal ends mean that removing a character left no selection behind, which the next
        // character typed would have replaced.
        EXPECT_EQ(seen[i].dwEnd, seen[i].dwStart) << i;
    }
}

TEST_F(DiscoveryDialogTest, AddressModeKeepsOkDisabledUntilACharacterIsTyped) {
    struct State {
        bool bOk, bList, bEdit;
    };
    std::vector<State> states;
    // Records OK, list and address field together, so each step of the sequence can be checked for
    // the whole state and not just for the button.
    auto note = [&states](HWND hDlg) {
        states.push_back({Enabled(hDlg, IDOK), Enabled(hDlg, IDC_DISC_LIST), Enabled(hDlg, IDC_DISC_ADDRESS)});
    };
    const INT_PTR nResult = Run({
        SearchDone(m_dlg),
        Do([&](HWND hDlg) {
            SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
            note(hDlg);  // empty field
            harness::TypeChars(GetDlgItem(hDlg, IDC_DISC_ADDRESS), L"1");
            note(hDlg);
            // Backspace reaches an edit control as a character, so this deletes the "1" and the
            // field is empty once more.
            SendMessageW(GetDlgItem(hDlg, IDC_DISC_ADDRESS), WM_CHAR, VK_BACK, 1);
            note(hDlg);  // empty again
            harness::TypeChars(GetDlgItem(hDlg, IDC_DISC_ADDRESS), L"10.0.0.7");
            note(hDlg);
            SendMessageW(GetDlgItem(hDlg, IDC_DISC_FROM_LIST), BM_CLICK, 0, 0);
            note(hDlg);
            SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
            note(hDlg);  // the address typed before is still there
        }),
        Press(IDOK),
    });
    ASSERT_EQ(states.size(), 6u);
    // In order: empty field, "1" typed, deleted, full address, list mode, address mode again. The
    // list and the field are never enabled together. OK is enabled in list mode because a row is
    // selected there, and on the way back because the address is still in the field.
    const State expected[] = {{false, false, true}, {true, false, true}, {false, false, true},
                              {true, false, true},  {true, true, false}, {true, false, true}};
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states[i].bOk, expected[i].bOk) << i;
        EXPECT_EQ(states[i].bList, expected[i].bList) << i;
        EXPECT_EQ(states[i].bEdit, expected[i].bEdit) << i;
    }
    EXPECT_EQ(nResult, IDOK);
    EXPECT_STREQ(m_dlg.GetChosenDeviceName(), "10.0.0.7");
    EXPECT_EQ(m_dlg.GetDevice(), m_core.NetworkDevice(1));
}

TEST_F(DiscoveryDialogTest, AClickIntoTheListReturnsToListMode) {
    bool bFromList = false, bByAddress = true, bEdit = true;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
             // The list is disabled in address mode; a click notification
             // as the list sends it once enabled again.
             NMITEMACTIVATE nm = {};
             nm.hdr.hwndFrom = GetDlgItem(hDlg, IDC_DISC_LIST);
             nm.hdr.idFrom = IDC_DISC_LIST;
             nm.hdr.code = NM_CLICK;
             nm.iItem = 1;
             // Sent to the dialog, which is the parent that receives the list's notifications. The
             // call returns after it has been handled, so the state can be read on the next line.
             SendMessageW(hDlg, WM_NOTIFY, IDC_DISC_LIST, reinterpret_cast<LPARAM>(&nm));
             bFromList = Checked(hDlg, IDC_DISC_FROM_LIST);
             bByAddress = Checked(hDlg, IDC_DISC_BY_ADDRESS);
             bEdit = Enabled(hDlg, IDC_DISC_ADDRESS);
         }),
         Press(IDCANCEL)});
    EXPECT_TRUE(bFromList);
    EXPECT_FALSE(bByAddress);
    EXPECT_FALSE(bEdit);
}

// A failing open: the message, Cancel enabled again, the typed text
// selected; the old device is closed and the dialog has none; Cancel then
// returns with no device.
TEST_F(DiscoveryDialogTest, AFailingOpenShowsTheMessageAndCancelThenReturnsWithoutADevice) {
    // Has to exist before Run, since it answers the message box that OK brings up. While that box
    // is open its own loop runs inside the dialog's handler.
    harness::BoxAnswerer answerer;
    bool bCancel = false, bCancelDuringOpen = true;
    answerer.Handle(harness::Utf8(ResourceText(IDS_DEVICE_OPEN_FAILED_CAPTION)), [&](HWND hBox, const harness::SeenBox&) {
        // Runs while the box is up, so it catches the state in the middle of the open. The answer
        // is posted, which lets this handler return before the box closes.
        bCancelDuringOpen = Enabled(m_dlg.Hwnd(), IDCANCEL);
        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
    });
    m_dlg.SetDevice(m_core.NetworkDevice(0));
    int nFocus = 0;
    // A start behind the end is no possible selection, so these values cannot pass for a result
    // that was read.
    DWORD dwStart = 1, dwEnd = 0;
    std::wstring strText;
    const INT_PTR nResult = Run({
        SearchDone(m_dlg),
        Do([&](HWND hDlg) {
            SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
            harness::TypeChars(GetDlgItem(hDlg, IDC_DISC_ADDRESS), L"10.9.9.9");
        }),
        Press(IDOK),
        // Until the failed open's handling is over: the box answered, the
        // dialog usable and the focus where that handling puts it. A
        // reading at a fixed moment raced the window manager's activation
        // under load.
        [&](HWND hDlg) {
            // A step without Do is a condition to wait for, and the sequence goes on once it
            // returns true. The focus is checked last because it is the final thing the handling
            // puts right.
            return !answerer.MessageBoxes().empty() && IsWindowEnabled(hDlg) && Enabled(hDlg, IDCANCEL) &&
                   GetFocus() == GetDlgItem(hDlg, IDC_DISC_ADDRESS);
        },
        Do([&](HWND hDlg) {
            bCancel = Enabled(hDlg, IDCANCEL);
            nFocus = GetDlgCtrlID(GetFocus());
            SendDlgItemMessageW(hDlg, IDC_DISC_ADDRESS, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
                                reinterpret_cast<LPARAM>(&dwEnd));
            strText = harness::ReadText(GetDlgItem(hDlg, IDC_DISC_ADDRESS));
        }),
        Press(IDCANCEL),
    });
    EXPECT_EQ(nResult, IDCANCEL);
    const std::vector<harness::SeenBox> boxes = answerer.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Its first line names the address typed.
    std::wstring strFirstLine = ResourceText(IDS_DEVICE_OPEN_FAILED);
    // The resource text is cut at the first line break, and the address then takes the place of
    // the two characters of %1. Only this beginning is compared, so the lines after it can vary.
    strFirstLine = strFirstLine.substr(0, strFirstLine.find(L'\n'));
    strFirstLine.replace(strFirstLine.find(L"%1"), 2, L"10.9.9.9");
    EXPECT_EQ(boxes[0].strText.substr(0, harness::Utf8(strFirstLine).size()), harness::Utf8(strFirstLine));
    EXPECT_FALSE(bCancelDuringOpen);
    EXPECT_TRUE(bCancel);
    EXPECT_EQ(strText, L"10.9.9.9");
    EXPECT_EQ(dwStart, 0u);
    EXPECT_EQ(dwEnd, 8u);
    EXPECT_EQ(nFocus, IDC_DISC_ADDRESS);
    EXPECT_EQ(m_dlg.GetDevice(), nullptr);
    EXPECT_EQ(m_core.CountCalls("CloseDevice"), 1u);
    // The name stays available after the failure although no device does, so a caller has to look
    // at the device to learn whether the open worked.
    EXPECT_STREQ(m_dlg.GetChosenDeviceName(), "10.9.9.9");
}

TEST_F(DiscoveryDialogTest, SearchingAgainShowsTheNoticeUntilTheNewResult) {
    // The delay holds the worker back, so that the step which starts the second search can still
    // read the busy state before the result arrives.
    m_search.SetDelay(300);
    std::vector<Row> during, after;
    bool bEnabledDuring = true;
    int nBusyDuring = 0;
    Run({
        SearchDone(m_dlg),
        Do([&](HWND hDlg) {
            // The devices are replaced after the first search has ended. The new row can therefore
            // come only from a second search, not from a list that was kept.
            m_search.SetDevices({sim::TypicalNetworkDevice("Vela MF 9900", "172.16.0.5")});
            SendMessageW(GetDlgItem(hDlg, IDC_DISC_SEARCH_AGAIN), BM_CLICK, 0, 0);
            during = Rows(hDlg);
            bEnabledDuring = IsWindowEnabled(hDlg) != FALSE;
            nBusyDuring = m_dlg.BusyState();
        }),
        SearchDone(m_dlg),
        Do([&](HWND hDlg) { after = Rows(hDlg); }),
        Press(IDCANCEL),
    });
    // The old rows are gone at once and a single notice row takes their place, with its text in
    // the address column.
    EXPECT_EQ(during, (std::vector<Row>{{L"", ResourceText(IDS_DISC_SEARCHING), L""}}));
    EXPECT_FALSE(bEnabledDuring);
    EXPECT_EQ(nBusyDuring, 7);
    EXPECT_EQ(after, (std::vector<Row>{{L"Vela MF 9900", L"172.16.0.5", L"Vela Series MFP"}}));
    // One search came from opening the dialog and one from the button, and each of them released
    // its list.
    EXPECT_EQ(m_search.Searches(), 2);
    EXPECT_EQ(m_search.Releases(), 2);
    EXPECT_EQ(m_search.MaxRunning(), 1);
}

// Nothing found, whether the search fails or finds no entry: the notice, OK
// disabled; the notice row is no device, so list mode keeps OK disabled
// after a detour through address mode.
TEST_F(DiscoveryDialogTest, ASearchThatFindsNothingShowsTheNoticeWithOkDisabled) {
    // Both outcomes run through the same dialog and the same simulated search, so the number of
    // releases adds up over the two passes.
    for (sim::SearchOutcome outcome : {sim::SearchOutcome::Nothing, sim::SearchOutcome::Fails}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        m_search.SetOutcome(outcome);
        std::vector<Row> rows;
        bool bOk = true, bOkTyped = false, bOkBack = true, bEnabled = false;
        Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
                 rows = Rows(hDlg);
                 bOk = Enabled(hDlg, IDOK);
                 bEnabled = IsWindowEnabled(hDlg) != FALSE;
                 SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
                 // A single character is enough to enable OK. This shows that OK was disabled for
                 // want of a device and not because the dialog was still busy.
                 harness::TypeChars(GetDlgItem(hDlg, IDC_DISC_ADDRESS), L"x");
                 bOkTyped = Enabled(hDlg, IDOK);
                 SendMessageW(GetDlgItem(hDlg, IDC_DISC_FROM_LIST), BM_CLICK, 0, 0);
                 bOkBack = Enabled(hDlg, IDOK);
             }),
             Press(IDCANCEL)});
        EXPECT_EQ(rows, (std::vector<Row>{{L"", ResourceText(IDS_DISC_NOTHING_FOUND), L""}}));
        EXPECT_FALSE(bOk);
        EXPECT_TRUE(bEnabled);
        EXPECT_TRUE(bOkTyped);
        EXPECT_FALSE(bOkBack);
        EXPECT_EQ(m_search.Unreleased(), 0);
    }
    // One release for each of the two searches: a search that fails must give its list back just
    // like one that finds nothing.
    EXPECT_EQ(m_search.Releases(), 2);
}

// The host need not terminate the texts within their 101 bytes.
TEST_F(DiscoveryDialogTest, UnterminatedEntriesAreCutAtTheirField) {
    ScannerEntry e;
    // Fills the whole entry with N first and then overwrites two fields, so no terminator is left
    // anywhere. Each field has a letter of its own, and reading past the end of one would show up
    // as a foreign letter in the cell.
    memset(&e, 'N', sizeof e);
    memset(e.szText2, 'M', sizeof e.szText2);
    memset(e.szAddress, 'A', sizeof e.szAddress);
    e.cPad = 'P';
    m_search.SetEntries({e});
    harness::BoxAnswerer answerer;
    answerer.Answer(harness::Utf8(ResourceText(IDS_DEVICE_OPEN_FAILED_CAPTION)), IDOK);
    std::vector<Row> rows;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) { rows = Rows(hDlg); }), Press(IDOK),
         [&](HWND hDlg) { return !answerer.MessageBoxes().empty() && IsWindowEnabled(hDlg); }, Press(IDCANCEL)});
    ASSERT_EQ(rows.size(), 1u);
    // All 101 bytes count as text and none is held back for a terminator. A buffer that receives
    // such a field needs room for 102 characters.
    EXPECT_EQ(rows[0][0], std::wstring(101, L'N'));
    EXPECT_EQ(rows[0][1], std::wstring(101, L'A'));
    EXPECT_EQ(rows[0][2], std::wstring(101, L'M'));
    // OK hands the cut address on; no such device, so the message comes.
    EXPECT_STREQ(m_dlg.GetChosenDeviceName(), std::string(101, 'A').c_str());
    // Exactly one open is required before the loop, which would otherwise pass without having
    // checked anything.
    ASSERT_EQ(m_core.CountCalls("OpenDevice"), 1u);
    for (const sim::Call& c : m_core.Calls()) {
        if (c.strWhat == "OpenDevice") {
            EXPECT_EQ(c.strArg, std::string(101, 'A'));
        }
    }
}

TEST_F(DiscoveryDialogTest, WithoutAScanCoreTheSearchFindsNothing) {
    // The search still has to come to an end without a core, since SearchDone waits for it; the
    // dialog then shows the same notice as after an empty result.
    m_dlg.SetScanCore(nullptr);
    std::vector<Row> rows;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) { rows = Rows(hDlg); }), Press(IDCANCEL)});
    EXPECT_EQ(rows, (std::vector<Row>{{L"", ResourceText(IDS_DISC_NOTHING_FOUND), L""}}));
    EXPECT_EQ(m_search.Searches(), 0);
}

// The wait cursor while busy, the normal handling otherwise.
TEST_F(DiscoveryDialogTest, TheCursorWaitsWhileTheSearchRuns) {
    m_search.SetDelay(300);
    LRESULT nDuring = 0, nAfter = 1;
    HCURSOR hDuring = nullptr;
    Run({
        Do([&](HWND hDlg) {
            // Sent directly with the pointer reported in the client area, so the test does not
            // depend on where the real mouse is.
            nDuring = SendMessageW(hDlg, WM_SETCURSOR, reinterpret_cast<WPARAM>(hDlg), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            hDuring = GetCursor();
        }),
        SearchDone(m_dlg),
        Do([&](HWND hDlg) {
            nAfter = SendMessageW(hDlg, WM_SETCURSOR, reinterpret_cast<WPARAM>(hDlg), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        }),
        Press(IDCANCEL),
    });
    // TRUE tells the system that the cursor has been set. With FALSE the default handling would go
    // on and put its own cursor over the wait cursor.
    EXPECT_EQ(nDuring, TRUE);
    // System cursors are shared, so loading the same one again gives the same handle and the two
    // can be compared.
    EXPECT_EQ(hDuring, LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(nAfter, FALSE);
}

// Each run builds the window anew, searches afresh and starts with an empty
// address in list mode.
TEST_F(DiscoveryDialogTest, EachRunSearchesAfreshAndClearsTheAddress) {
    // Differs from the empty string expected, so the check cannot pass when the second run never
    // read the field.
    std::wstring strSecond = L"unset";
    bool bFromList = false;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
             harness::TypeChars(GetDlgItem(hDlg, IDC_DISC_ADDRESS), L"10.1.1.1");
         }),
         Press(IDCANCEL)});
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             strSecond = harness::ReadText(GetDlgItem(hDlg, IDC_DISC_ADDRESS));
             bFromList = Checked(hDlg, IDC_DISC_FROM_LIST) && !Checked(hDlg, IDC_DISC_BY_ADDRESS);
         }),
         Press(IDCANCEL)});
    EXPECT_EQ(strSecond, L"");
    EXPECT_TRUE(bFromList);
    EXPECT_EQ(m_search.Searches(), 2);
}

// The tool tip asks in UTF-16; a disabled control gets nothing.
TEST_F(DiscoveryDialogTest, ToolTipTextsComeInUtf16AndNotForADisabledControl) {
    struct Asked {
        std::wstring strText;
        bool bSupplied;
    };
    std::vector<Asked> asked;
    LRESULT nFormat = 0;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             HWND hTip = nullptr;
             // The tool tip window: the top-level tool tip of this thread.
             hTip = ToolTipWindow();
             // This is the question a control asks its parent before it sends notifications. The
             // answer decides whether the tool tip uses the wide or the narrow form of its text
             // request.
             nFormat = SendMessageW(hDlg, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hTip), NF_QUERY);
             auto ask = [&](int nId) {
                 // The request starts out pointing at this buffer. If the pointer is unchanged
                 // afterwards, the dialog supplied nothing, which a comparison of the texts alone
                 // could not tell from an empty answer.
                 wchar_t szEmpty[] = L"";
                 NMTTDISPINFOW info = {};
                 info.hdr.hwndFrom = hTip;
                 // With TTF_IDISHWND the id is the window handle of the control and not its
                 // number.
                 info.hdr.idFrom = reinterpret_cast<UINT_PTR>(GetDlgItem(hDlg, nId));
                 info.hdr.code = TTN_GETDISPINFOW;
                 info.uFlags = TTF_IDISHWND;
                 info.lpszText = szEmpty;
                 SendMessageW(hDlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
                 // The text is copied at once, because the pointer belongs to the dialog and need
                 // not stay valid after this request.
                 asked.push_back({info.lpszText ? info.lpszText : L"", info.lpszText != szEmpty});
             };
             ask(IDC_DISC_LIST);     // enabled in list mode
             ask(IDC_DISC_ADDRESS);  // disabled in list mode
             SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
             // After the change to address mode the same two controls are asked again, and the
             // answers have to swap: none for the list, one for the field.
             ask(IDC_DISC_LIST);
             ask(IDC_DISC_ADDRESS);
         }),
         Press(IDCANCEL)});
    EXPECT_EQ(nFormat, NFR_UNICODE);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_TRUE(asked[0].bSupplied);
    EXPECT_EQ(asked[0].strText, ResourceText(IDS_DISC_TIP_LIST));
    EXPECT_FALSE(asked[1].bSupplied);
    EXPECT_FALSE(asked[2].bSupplied);
    EXPECT_TRUE(asked[3].bSupplied);
    EXPECT_EQ(asked[3].strText, ResourceText(IDS_DISC_TIP_ADDRESS));
}

// The tool tip serves every run: the controls of a closed window do not
// stay registered with it.
TEST_F(DiscoveryDialogTest, ToolsGoWithTheirWindow) {
    // Kept beyond the run on purpose: the tool tip window has to outlive the dialog window, and
    // its tools are counted once more after the last run.
    HWND hTip = nullptr;
    LRESULT nDuring = 0;
    for (int i = 0; i < 3; ++i)
        Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
                 hTip = ToolTipWindow();
                 nDuring = SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0);
             }),
             Press(IDCANCEL)});
    // Read in the third run. Tools left over from the first two would have raised the count to 6.
    EXPECT_EQ(nDuring, 2);
    ASSERT_TRUE(hTip);
    EXPECT_EQ(SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

// A second DoModal while a run is open (a click that came through before the
// owner was disabled) returns at once and leaves the run alone.
TEST_F(DiscoveryDialogTest, DoModalWhileARunIsOpenReturnsAtOnce) {
    INT_PTR nInner = 0;
    HWND hDuring = nullptr, hAfter = nullptr;
    const INT_PTR nResult = Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
                                     hDuring = hDlg;
                                     // Called from a step, so the outer run is still open at this
                                     // point. A nested loop here would keep the outer steps from
                                     // going on.
                                     nInner = m_dlg.DoModal(nullptr);
                                     hAfter = m_dlg.Hwnd();
                                 }),
                                 Press(IDCANCEL)});
    EXPECT_EQ(nInner, IDCANCEL);
    EXPECT_EQ(hAfter, hDuring);
    EXPECT_EQ(nResult, IDCANCEL);
    // The inner call must not start a search, which would replace the rows of the open run.
    EXPECT_EQ(m_search.Searches(), 1);
}

// The tab order walked from the checked radio button: an unchecked radio
// button and disabled controls are passed over, as the dialog manager does.
std::vector<int> TabOrderFrom(HWND hDlg, int nFirst) {
    // Starts with the given control and follows the dialog manager until it comes round to it
    // again. The limit of 20 ends the walk when the first control is itself passed over and would
    // never come up again.
    std::vector<int> order;
    HWND hFirst = GetDlgItem(hDlg, nFirst);
    HWND h = hFirst;
    do {
        order.push_back(GetDlgCtrlID(h));
        h = GetNextDlgTabItem(hDlg, h, FALSE);
    } while (h && h != hFirst && order.size() < 20);
    return order;
}

TEST_F(DiscoveryDialogTest, TemplateHasMnemonicsTabOrderAndTheCaptionHelpButton) {
    std::vector<int> listOrder, addressOrder;
    DWORD dwStyle = 0, dwExStyle = 0;
    std::vector<std::wstring> texts;
    std::wstring strHelp;
    Run({SearchDone(m_dlg), Do([&](HWND hDlg) {
             dwStyle = static_cast<DWORD>(GetWindowLongW(hDlg, GWL_STYLE));
             dwExStyle = static_cast<DWORD>(GetWindowLongW(hDlg, GWL_EXSTYLE));
             listOrder = TabOrderFrom(hDlg, IDC_DISC_FROM_LIST);
             SendMessageW(GetDlgItem(hDlg, IDC_DISC_BY_ADDRESS), BM_CLICK, 0, 0);
             // OK is disabled while the address is empty and would be missing from the order, so
             // an address is typed before the walk.
             harness::TypeChars(GetDlgItem(hDlg, IDC_DISC_ADDRESS), L"10.0.0.7");
             addressOrder = TabOrderFrom(hDlg, IDC_DISC_BY_ADDRESS);
             for (int nId : {IDC_DISC_FROM_LIST, IDC_DISC_BY_ADDRESS, IDC_DISC_SEARCH_AGAIN})
                 texts.push_back(harness::ReadText(GetDlgItem(hDlg, nId)));
             // The caption's help button, then a click on the list.
             HELPINFO info = {};
             // Builds the message the system sends when the user picks the help button and then a
             // control. The handle names the control, and the position is in screen coordinates.
             info.cbSize = sizeof info;
             info.iContextType = HELPINFO_WINDOW;
             info.iCtrlId = IDC_DISC_LIST;
             info.hItemHandle = GetDlgItem(hDlg, IDC_DISC_LIST);
             info.MousePos = harness::ScreenPoint(hDlg, POINT{40, 60});
             SendMessageW(hDlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
             // Gives the popup time to appear. If none does, strHelp stays empty and the last
             // check fails.
             harness::Pump(100);
             if (HWND hPopup = nortw::OpenHelpPopup()) strHelp = harness::ReadText(hPopup);
             nortw::CloseHelpPopup();
         }),
         Press(IDCANCEL)});
    EXPECT_EQ(listOrder, (std::vector<int>{IDC_DISC_FROM_LIST, IDC_DISC_LIST, IDC_DISC_SEARCH_AGAIN, IDOK, IDCANCEL}));
    EXPECT_EQ(addressOrder,
              (std::vector<int>{IDC_DISC_BY_ADDRESS, IDC_DISC_ADDRESS, IDC_DISC_SEARCH_AGAIN, IDOK, IDCANCEL}));
    EXPECT_TRUE(dwStyle & DS_CONTEXTHELP);
    EXPECT_TRUE(dwExStyle & WS_EX_CONTEXTHELP);
    // The ampersand marks the mnemonic and is still part of the text read from the window,
    // although it is drawn as an underline.
    for (const std::wstring& s : texts) EXPECT_NE(s.find(L'&'), std::wstring::npos) << harness::Utf8(s);
    // The help popup shows the same text as the list's tool tip, so a change to that resource
    // affects both.
    EXPECT_EQ(strHelp, ResourceText(IDS_DISC_TIP_LIST));
}

}  // namespace
}  // namespace discovery
