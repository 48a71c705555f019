// The test robot: acts on windows as a user would, with the messages the
// user's actions produce, and reads the result back. Everything runs on the
// test's thread; waits keep handling that thread's messages.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

// --- Waiting -------------------------------------------------------------

// Handles this thread's messages for nMilliseconds.
void Pump(DWORD nMilliseconds);
// Handles the messages queued now, without waiting for more.
void PumpPending();
// Handles messages until fnDone() holds or nTimeout ms have passed; returns
// fnDone()'s last answer.
bool PumpUntil(const std::function<bool()>& fnDone, DWORD nTimeout = 5000);

// --- Finding windows -----------------------------------------------------

using WindowMatch = std::function<bool(HWND)>;

// Visible top-level windows of this thread, menus and pop-ups included.
std::vector<HWND> ThreadWindows();
// The first visible top-level window of this thread that matches, or null.
HWND FindWindowOfThread(const WindowMatch& match);
// Pumps until such a window exists; null after nTimeout ms.
HWND WaitForWindow(const WindowMatch& match, DWORD nTimeout = 5000);

// Matchers: the window class exactly; a text or caption containing a part.
WindowMatch ClassIs(const std::string& strClass);
WindowMatch TextContains(const std::wstring& strPart);
WindowMatch ClassAndText(const std::string& strClass, const std::wstring& strPart);
// A pop-up menu as TrackPopupMenu shows it.
WindowMatch IsPopupMenu();

// Runs an action on the first window that matches, from a thread timer: the
// timer fires inside modal loops too (menus, message boxes, modal dialogs),
// where the test's own code is blocked. The action runs once.
class WhenWindowAppears {
public:
    WhenWindowAppears(WindowMatch match, std::function<void(HWND)> action, UINT nPeriod = 50);
    ~WhenWindowAppears();
    WhenWindowAppears(const WhenWindowAppears&) = delete;
    WhenWindowAppears& operator=(const WhenWindowAppears&) = delete;
    bool Done() const { return m_hSeen != nullptr; }
    HWND Seen() const { return m_hSeen; }

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR nId, DWORD);
    WindowMatch m_match;
    std::function<void(HWND)> m_action;
    UINT_PTR m_nTimer = 0;
    HWND m_hSeen = nullptr;
};

// --- Reading -------------------------------------------------------------

std::wstring ReadText(HWND hWnd);
std::string ClassOf(HWND hWnd);
// The string resource nId of this program's image (the module's resources).
std::wstring ResourceText(UINT nId);
// A point of a window's client area in screen coordinates.
POINT ScreenPoint(HWND hWnd, POINT ptClient);
POINT CenterOf(HWND hWnd);  // client coordinates

// Combo boxes, read with the W messages. An entry's text, empty for a bad
// index; every entry's text; the selected position (-1 for none); the
// selected entry's value (item data), -1 for none; the first position
// holding a value, -1 when none does.
std::wstring ComboEntryText(HWND hCombo, int nIndex);
std::vector<std::wstring> ComboEntries(HWND hCombo);
int ComboSel(HWND hCombo);
int ComboSelValue(HWND hCombo);
int ComboFindValue(HWND hCombo, int nValue);
// Top-level windows of this thread, hidden ones too (counts.h counts them
// with their children).
std::vector<HWND> AllThreadWindows();

// --- Acting --------------------------------------------------------------

// BM_CLICK: the parent gets BN_CLICKED as from a click.
void ClickButton(HWND hButton);
// Selects entry nIndex and tells the parent (CBN_SELCHANGE), as choosing with
// the mouse does; false for an index out of range.
bool ChooseComboEntry(HWND hCombo, int nIndex);
// The entry whose text is strText (exact, case-insensitive).
bool ChooseComboText(HWND hCombo, const std::string& strText);
// One WM_CHAR per character into an edit control or the edit field of an
// editable combo box, so filters see every keystroke.
void TypeChars(HWND hCtl, const std::wstring& strChars);
// One key press (WM_KEYDOWN and WM_KEYUP) posted to hWnd.
void PostKey(HWND hWnd, UINT nVirtualKey);
// One key press through the input queue, as the keyboard sends it to the
// window with the focus (keyboard hooks see it), then 100 ms of messages.
void RealKey(UINT nVirtualKey);

// A right click at ptClient: the cursor moves there, then the right button
// goes down (posted, so a menu it opens runs in the test's next pump). With
// bRelease the button also comes up.
void RightClick(HWND hCtl, POINT ptClient, bool bRelease = false);
// F1 over a control: its window in front, focus and cursor on it, the key
// through the input queue as the keyboard sends it; then 200 ms of messages.
// The dialog gets WM_HELP naming the control.
void PressF1(HWND hCtl);
// The mouse rests on a control (cursor moved, one WM_MOUSEMOVE), then
// messages are handled for nMilliseconds so a tool tip can appear.
void Hover(HWND hCtl, DWORD nMilliseconds = 1500);
// A real left click at a screen point (through the input queue, as a mouse
// does): it reaches whatever window is there, or the one holding the capture.
void RealClick(POINT ptScreen);
// In an open pop-up menu: the nIndex-th item by the keyboard, or Escape.
void ChooseMenuItem(HWND hMenuWnd, int nIndex);
void DismissMenu(HWND hMenuWnd);

// --- Pictures ------------------------------------------------------------

// Saves the X screen as a PNG (ImageMagick's import); a Linux path. bTrim
// cuts the empty background away. Returns false when the picture was not
// written within 15 s.
bool SaveScreenshot(const std::string& strUnixPath, bool bTrim = false);

// --- Dialog templates in memory -------------------------------------------

// Builds a DLGTEMPLATE with its items for tests that need a dialog of their
// own; positions in dialog units. The data stays valid while the builder
// lives and no item is added.
class DialogTemplate {
public:
    DialogTemplate(const std::wstring& strCaption, short cx, short cy,
                   DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME,
                   DWORD dwExStyle = 0);
    DialogTemplate& Add(const std::wstring& strClass, const std::wstring& strText, WORD nId, short x, short y,
                        short cx, short cy, DWORD dwStyle);
    const DLGTEMPLATE* Get();

private:
    struct Item {
        std::wstring strClass, strText;
        WORD nId;
        short x, y, cx, cy;
        DWORD dwStyle;
    };
    std::wstring m_strCaption;
    short m_cx, m_cy;
    DWORD m_dwStyle, m_dwExStyle;
    std::vector<Item> m_items;
    std::vector<WORD> m_data;
};

}  // namespace harness
