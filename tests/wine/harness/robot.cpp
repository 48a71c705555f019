/*
 * Plays the user for windows on the calling thread: it waits, finds windows, reads controls, sends
 * input, takes screenshots and builds dialog templates. The windows live on the same thread as the
 * test, so waits pump messages through PumpOnce instead of blocking. Sent messages have been
 * handled when the call returns, whereas posted or injected input takes effect only once messages
 * are pumped. While a modal loop holds up the test's own code, WhenWindowAppears still gets its
 * turn through a thread timer that the loop dispatches.
 */
#include "harness/robot.h"

#include <commctrl.h>

#include <map>

namespace harness {

// --- Waiting -------------------------------------------------------------

namespace {
// Empties the queue rather than taking a single message, and returns at once when nothing is
// waiting.
void PumpOnce() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A modeless dialog's keyboard handling, as a host's loop does it.
        HWND hRoot = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        // TRUE means the message has been dealt with, so dispatching it as well would handle it
        // twice.
        if (hRoot && IsDialogMessageW(hRoot, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
}  // namespace

void PumpPending() {
    PumpOnce();
}

void Pump(DWORD nMilliseconds) {
    const DWORD dwStart = GetTickCount();
    for (;;) {
        PumpOnce();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        const DWORD dwGone = GetTickCount() - dwStart;
        if (dwGone >= nMilliseconds) break;
        // Sleeps for the time left or until a message arrives. The break above keeps the
        // subtraction from going below zero.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, nMilliseconds - dwGone, QS_ALLINPUT);
    }
}

bool PumpUntil(const std::function<bool()>& fnDone, DWORD nTimeout) {
    const DWORD dwStart = GetTickCount();
    for (;;) {
        PumpOnce();
        // Tested after each drain of the queue, so even a timeout of 0 pumps and checks at least
        // once.
        if (fnDone()) return true;
        if (GetTickCount() - dwStart >= nTimeout) return fnDone();
        // The condition may come true without any message, for instance when a file appears, so
        // the wait is cut into slices of 10 ms.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// --- Finding windows -----------------------------------------------------

namespace {
BOOL CALLBACK CollectVisible(HWND hWnd, LPARAM lParam) {
    if (IsWindowVisible(hWnd)) reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}
}  // namespace

std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    // Only top-level windows are listed, not their child controls. The list is complete before a
    // caller looks at it, so windows opened or closed later do not disturb the loop.
    EnumThreadWindows(GetCurrentThreadId(), &CollectVisible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND FindWindowOfThread(const WindowMatch& match) {
    for (HWND hWnd : ThreadWindows())
        if (match(hWnd)) return hWnd;
    return nullptr;
}

HWND WaitForWindow(const WindowMatch& match, DWORD nTimeout) {
    HWND hFound = nullptr;
    // The lambda stores each attempt in hFound, so after a timeout it holds null from the last
    // search.
    PumpUntil([&] { return (hFound = FindWindowOfThread(match)) != nullptr; }, nTimeout);
    return hFound;
}

WindowMatch ClassIs(const std::string& strClass) {
    // The class name is captured by copy because the predicate can outlive the argument. Case is
    // ignored, as Windows does for class names.
    return [strClass](HWND hWnd) { return lstrcmpiA(ClassOf(hWnd).c_str(), strClass.c_str()) == 0; };
}

WindowMatch TextContains(const std::wstring& strPart) {
    // The search is case-sensitive, and an empty strPart matches every window.
    return [strPart](HWND hWnd) { return ReadText(hWnd).find(strPart) != std::wstring::npos; };
}

WindowMatch ClassAndText(const std::string& strClass, const std::wstring& strPart) {
    WindowMatch byClass = ClassIs(strClass), byText = TextContains(strPart);
    return [byClass, byText](HWND hWnd) { return byClass(hWnd) && byText(hWnd); };
}

WindowMatch IsPopupMenu() {
    // #32768 is the system's window class for menus.
    return ClassIs("#32768");
}

namespace {
// A timer callback receives just the timer's id, so this map leads from the id back to its object.
std::map<UINT_PTR, WhenWindowAppears*>& Watchers() {
    static std::map<UINT_PTR, WhenWindowAppears*> s_watchers;
    return s_watchers;
}
}  // namespace

WhenWindowAppears::WhenWindowAppears(WindowMatch match, std::function<void(HWND)> action, UINT nPeriod)
    : m_match(std::move(match)), m_action(std::move(action)) {
    // A thread timer: no window needed, and modal loops dispatch it.
    m_nTimer = SetTimer(nullptr, 0, nPeriod, &WhenWindowAppears::TimerProc);
    // The map keeps the object's address, so the object must not move while its timer runs. If
    // SetTimer failed, the id is 0 and the action never runs.
    if (m_nTimer) Watchers()[m_nTimer] = this;
}

WhenWindowAppears::~WhenWindowAppears() {
    if (m_nTimer) {
        KillTimer(nullptr, m_nTimer);
        Watchers().erase(m_nTimer);
    }
}

void CALLBACK WhenWindowAppears::TimerProc(HWND, UINT, UINT_PTR nId, DWORD) {
    auto it = Watchers().find(nId);
    // A WM_TIMER already in the queue survives KillTimer, so a tick can still arrive after its
    // entry is gone.
    if (it == Watchers().end()) return;
    WhenWindowAppears* pThis = it->second;
    HWND hWnd = FindWindowOfThread(pThis->m_match);
    if (!hWnd) return;
    // Once only: the action may run a modal loop of its own.
    KillTimer(nullptr, nId);
    // The iterator is dead after this, which is why pThis was taken from it earlier.
    Watchers().erase(it);
    // Tells the destructor that nothing is left to undo. All state is settled before the action,
    // which may not return for a long time.
    pThis->m_nTimer = 0;
    pThis->m_hSeen = hWnd;
    if (pThis->m_action) pThis->m_action(hWnd);
}

// --- Reading -------------------------------------------------------------

std::wstring ReadText(HWND hWnd) {
    // Texts longer than 2047 characters are cut off.
    wchar_t szText[2048] = {};
    GetWindowTextW(hWnd, szText, 2048);
    return szText;
}

std::wstring ComboEntryText(HWND hCombo, int nIndex) {
    const LRESULT n = SendMessageW(hCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0);
    if (n == CB_ERR) return std::wstring();
    // CB_GETLBTEXT also writes a terminating null, which the length leaves out: a text of 3
    // characters needs 4 here and is trimmed back to 3 below.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(n));
    return s;
}

std::vector<std::wstring> ComboEntries(HWND hCombo) {
    std::vector<std::wstring> v;
    const int n = static_cast<int>(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) v.push_back(ComboEntryText(hCombo, i));
    return v;
}

int ComboSel(HWND hCombo) {
    return static_cast<int>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
}

// Returns the item data of the selected entry, not its index. With no selection the result is -1,
// the same as for an entry whose data is -1.
int ComboSelValue(HWND hCombo) {
    const int n = ComboSel(hCombo);
    return n == CB_ERR ? -1
                       : static_cast<int>(SendMessageW(hCombo, CB_GETITEMDATA, static_cast<WPARAM>(n), 0));
}

int ComboFindValue(HWND hCombo, int nValue) {
    const int n = static_cast<int>(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (static_cast<int>(SendMessageW(hCombo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == nValue)
            return i;
    return -1;
}

namespace {

// Unlike CollectVisible, keeps hidden windows too.
BOOL CALLBACK CollectAnyWindow(HWND hWnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> AllThreadWindows() {
    std::vector<HWND> v;
    EnumThreadWindows(GetCurrentThreadId(), &CollectAnyWindow, reinterpret_cast<LPARAM>(&v));
    return v;
}

std::string ClassOf(HWND hWnd) {
    char szClass[256] = {};
    GetClassNameA(hWnd, szClass, 256);
    return szClass;
}

std::wstring ResourceText(UINT nId) {
    const wchar_t* pText = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself. That text need
    // not end with a null, so the returned length sets its end.
    const int nLen = LoadStringW(GetModuleHandleW(nullptr), nId, reinterpret_cast<LPWSTR>(&pText), 0);
    return nLen > 0 && pText ? std::wstring(pText, static_cast<size_t>(nLen)) : std::wstring();
}

POINT ScreenPoint(HWND hWnd, POINT ptClient) {
    ClientToScreen(hWnd, &ptClient);
    return ptClient;
}

POINT CenterOf(HWND hWnd) {
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    // In client coordinates, where left and top are 0: an area of 80 by 24 gives (40, 12).
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// --- Acting --------------------------------------------------------------

void ClickButton(HWND hButton) {
    // Returns only when the click has been handled. If the click opens a modal dialog, that is
    // after the dialog closes, so a WhenWindowAppears has to be set up beforehand.
    SendMessageW(hButton, BM_CLICK, 0, 0);
}

bool ChooseComboEntry(HWND hCombo, int nIndex) {
    const LRESULT nCount = SendMessageW(hCombo, CB_GETCOUNT, 0, 0);
    // Also refuses a window that is no combo box and answers CB_ERR (-1), and keeps -1 from
    // clearing the selection.
    if (nIndex < 0 || nIndex >= nCount) return false;
    SendMessageW(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    // CB_SETCURSEL alone tells nobody; a user's choice notifies the parent.
    SendMessageW(GetParent(hCombo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hCombo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hCombo));
    return true;
}

bool ChooseComboText(HWND hCombo, const std::string& strText) {
    // Starting at -1 searches from the first entry. The whole text must match, but case is
    // ignored.
    const LRESULT nIndex = SendMessageA(hCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(strText.c_str()));
    return nIndex != CB_ERR && ChooseComboEntry(hCombo, static_cast<int>(nIndex));
}

void TypeChars(HWND hCtl, const std::wstring& strChars) {
    HWND hTarget = hCtl;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    // In a combo box with an edit field, the field inside takes the typing. For other controls the
    // call fails and the control itself is the target.
    if (GetComboBoxInfo(hCtl, &info) && info.hwndItem && info.hwndItem != hCtl) hTarget = info.hwndItem;
    SetFocus(hTarget);
    for (wchar_t ch : strChars) SendMessageW(hTarget, WM_CHAR, ch, 1);
}

void PostKey(HWND hWnd, UINT nVirtualKey) {
    const UINT nScan = MapVirtualKeyW(nVirtualKey, MAPVK_VK_TO_VSC);
    PostMessageW(hWnd, WM_KEYDOWN, nVirtualKey, 1 | (nScan << 16));
    // The low word is the repeat count, the scan code starts at bit 16, and a release sets bits 30
    // and 31. Escape, scan code 1, gives 0x00010001 down and 0xC0010001 up.
    PostMessageW(hWnd, WM_KEYUP, nVirtualKey, 1 | (nScan << 16) | 0xC0000000u);
}

void RealKey(UINT nVirtualKey) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = static_cast<WORD>(nVirtualKey);
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    // SendInput only queues the keys for whichever window has the keyboard focus; pumping lets
    // them arrive.
    Pump(100);
}

void RightClick(HWND hCtl, POINT ptClient, bool bRelease) {
    const POINT pt = ScreenPoint(hCtl, ptClient);
    // The real cursor moves as well, since a handler may ask for its position instead of reading
    // the message. The cursor takes screen coordinates, the messages client ones.
    SetCursorPos(pt.x, pt.y);
    const LPARAM lPos = MAKELPARAM(ptClient.x, ptClient.y);
    PostMessageW(hCtl, WM_RBUTTONDOWN, MK_RBUTTON, lPos);
    if (bRelease) PostMessageW(hCtl, WM_RBUTTONUP, 0, lPos);
}

void PressF1(HWND hCtl) {
    const POINT pt = ScreenPoint(hCtl, CenterOf(hCtl));
    SetCursorPos(pt.x, pt.y);
    // Injected keys go to the foreground window's thread, so the dialog must come to the front
    // before the control takes the focus.
    SetForegroundWindow(GetAncestor(hCtl, GA_ROOT));
    SetFocus(hCtl);
    // Through the input queue: only a key from the keyboard becomes WM_KEYF1
    // and then WM_HELP (a posted WM_KEYDOWN does not).
    RealKey(VK_F1);
    Pump(100);
}

void Hover(HWND hCtl, DWORD nMilliseconds) {
    const POINT ptClient = CenterOf(hCtl);
    const POINT pt = ScreenPoint(hCtl, ptClient);
    SetCursorPos(pt.x, pt.y);
    PostMessageW(hCtl, WM_MOUSEMOVE, 0, MAKELPARAM(ptClient.x, ptClient.y));
    // Tooltips appear on a timer, so messages must keep flowing while the cursor rests.
    Pump(nMilliseconds);
}

// Does not pump, so the click takes effect when the caller next does.
void RealClick(POINT ptScreen) {
    SetCursorPos(ptScreen.x, ptScreen.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

// Index 0 posts one Down and index 2 posts three, followed by Return. Down skips separators, so
// nIndex must not count them.
void ChooseMenuItem(HWND hMenuWnd, int nIndex) {
    // A tracked menu opens with nothing selected; Down selects the first item.
    for (int i = 0; i <= nIndex; ++i) PostKey(hMenuWnd, VK_DOWN);
    PostKey(hMenuWnd, VK_RETURN);
}

void DismissMenu(HWND hMenuWnd) {
    PostKey(hMenuWnd, VK_ESCAPE);
}

// --- Pictures ------------------------------------------------------------

bool SaveScreenshot(const std::string& strUnixPath, bool bTrim) {
    // Wine starts a Linux program given by its Linux path, but its process
    // cannot be waited for: the picture is written under a temporary name and
    // renamed when complete, and the test waits for the name.
    const std::string strPart = strUnixPath + ".part";
    const std::string strTrim = bTrim ? "-trim +repage " : "";
    // The && makes the final name appear only if the capture succeeded. The paths stand within
    // single quotes inside double quotes, so strUnixPath must contain neither kind.
    const std::string strCommand = "/bin/sh -c \"import -window root " + strTrim + "'png:" + strPart +
                                   "' && mv '" + strPart + "' '" + strUnixPath + "'\"";
    // Wine normally maps Z: to the Linux root, so /tmp/a.png is seen here as Z:\tmp\a.png.
    std::string strDosPath = "Z:" + strUnixPath;
    for (char& c : strDosPath)
        if (c == '/') c = '\\';
    // A picture left by an earlier run would end the wait below at once.
    DeleteFileA(strDosPath.c_str());

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessA takes a non-const command line, hence the writable copy with its own
    // terminator.
    std::vector<char> command(strCommand.begin(), strCommand.end());
    command.push_back('\0');
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    // Windows keep painting meanwhile.
    return PumpUntil([&] { return GetFileAttributesA(strDosPath.c_str()) != INVALID_FILE_ATTRIBUTES; },
                     15000);
}

// --- Dialog templates in memory -------------------------------------------

DialogTemplate::DialogTemplate(const std::wstring& strCaption, short cx, short cy, DWORD dwStyle,
                               DWORD dwExStyle)
    : m_strCaption(strCaption), m_cx(cx), m_cy(cy), m_dwStyle(dwStyle), m_dwExStyle(dwExStyle) {}

DialogTemplate& DialogTemplate::Add(const std::wstring& strClass, const std::wstring& strText, WORD nId,
                                    short x, short y, short cx, short cy, DWORD dwStyle) {
    m_items.push_back(Item{strClass, strText, nId, x, y, cx, cy, dwStyle | WS_CHILD | WS_VISIBLE});
    // Drops the built template so that the next Get includes the new item. A pointer from an
    // earlier Get is no longer valid.
    m_data.clear();
    return *this;
}

// Builds the template as a run of 16-bit words on the first call and returns the same data until
// Add is called. The pointer belongs to this object and must not outlive it.
const DLGTEMPLATE* DialogTemplate::Get() {
    if (!m_data.empty()) return reinterpret_cast<const DLGTEMPLATE*>(m_data.data());
    auto word = [this](WORD w) { m_data.push_back(w); };
    auto dword = [&](DWORD d) {
        // The low word goes first, as a little-endian DWORD lies in memory.
        word(LOWORD(d));
        word(HIWORD(d));
    };
    auto text = [&](const std::wstring& s) {
        for (wchar_t c : s) word(static_cast<WORD>(c));
        word(0);
    };
    auto align = [&] {
        if (m_data.size() % 2) word(0);  // items start on DWORD boundaries
    };
    // DLGTEMPLATE
    dword(m_dwStyle | DS_SETFONT);
    dword(m_dwExStyle);
    // Must equal the number of items written below, because the dialog manager reads exactly that
    // many.
    word(static_cast<WORD>(m_items.size()));
    word(0);
    word(0);
    word(static_cast<WORD>(m_cx));
    word(static_cast<WORD>(m_cy));
    word(0);  // no menu
    word(0);  // the dialog class
    text(m_strCaption);
    // DS_SETFONT, set in the style above, makes the dialog manager expect a point size and a face
    // name right after the caption.
    word(8);  // the module's dialog font
    text(L"MS Sans Serif");
    for (const Item& item : m_items) {
        // The texts before an item vary in length, so each item is aligned anew: after 9 words a
        // zero is added and the item starts at word 10.
        align();
        dword(item.dwStyle);
        dword(0);
        word(static_cast<WORD>(item.x));
        word(static_cast<WORD>(item.y));
        word(static_cast<WORD>(item.cx));
        word(static_cast<WORD>(item.cy));
        word(item.nId);
        text(item.strClass);
        text(item.strText);
        word(0);  // no creation data
    }
    return reinterpret_cast<const DLGTEMPLATE*>(m_data.data());
}

}  // namespace harness
