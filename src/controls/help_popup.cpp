#include "controls/help_popup.h"

#include <htmlhelp.h>

#include <string>

#include "common/geometry.h"
#include "controls/help_font.h"
#include "controls/html_help_path.h"
#include "log/log.h"
#include "win/custom_window.h"
#include "win/handles.h"
#include "win/strings.h"

const char g_szHelpPopupFont[] = "MS Sans Serif,8, ,";

namespace nortw {

const char kHelpPopupClass[] = "NorTwHelpPopup";

namespace {

using HtmlHelpWProc = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// HH_POPUP as HtmlHelpW reads it: the header declares only the form of the
// build's character set.
struct HhPopupW {
    int cbStruct;
    HINSTANCE hinst;
    UINT idString;
    LPCWSTR pszText;
    POINT pt;
    COLORREF clrForeground;
    COLORREF clrBackground;
    RECT rcMargins;
    LPCWSTR pszFont;
};
static_assert(sizeof(HhPopupW) == sizeof(HH_POPUP), "the same layout as the header's");

}  // namespace

// The class id of the HTML Help control, whose registration names the library.
const char kHtmlHelpServerKey[] =
    "SOFTWARE\\Classes\\CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

// The machine's registration only: HKEY_CLASSES_ROOT prefers the user's own
// HKCU\Software\Classes, which the user can point anywhere, even while the
// host runs elevated.
std::string RegisteredHtmlHelpPath() {
    win::RegKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kHtmlHelpServerKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::string();
    char szPath[MAX_PATH] = {};
    DWORD dwType = 0, cbPath = sizeof(szPath) - 1;
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &dwType, reinterpret_cast<BYTE*>(szPath), &cbPath) !=
            ERROR_SUCCESS ||
        (dwType != REG_SZ && dwType != REG_EXPAND_SZ))
        return std::string();
    szPath[sizeof(szPath) - 1] = '\0';
    if (dwType == REG_EXPAND_SZ) {
        char szExpanded[MAX_PATH] = {};
        const DWORD n = ExpandEnvironmentStringsA(szPath, szExpanded, MAX_PATH);
        if (n == 0 || n > MAX_PATH) return std::string();
        return szExpanded;
    }
    return szPath;
}

std::vector<std::string> HtmlHelpLibraries() {
    char szSystem[MAX_PATH] = "";
    const UINT n = GetSystemDirectoryA(szSystem, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) szSystem[0] = '\0';
    return HtmlHelpLibraryCandidates(RegisteredHtmlHelpPath(), szSystem);
}

namespace {

// Looked up once per process; a failure is remembered. The library stays
// loaded: unloading it from inside the module's own unload is not safe.
HtmlHelpWProc HtmlHelpEntry() {
    static bool s_bTried = false;
    static HtmlHelpWProc s_pfn = nullptr;
    if (s_bTried) return s_pfn;
    s_bTried = true;
    HMODULE hLib = nullptr;
    // Full paths only; its own imports are looked for beside it.
    for (const std::string& strPath : HtmlHelpLibraries()) {
        hLib = LoadLibraryExA(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (hLib) break;
    }
    if (!hLib) {
        WriteLog("ShowHelpPopup()->HTML Help not available");
        return nullptr;
    }
    // The UTF-16 entry: the help texts must not pass through the ANSI code page.
    s_pfn = reinterpret_cast<HtmlHelpWProc>(reinterpret_cast<void*>(GetProcAddress(hLib, "HtmlHelpW")));
    if (!s_pfn) FreeLibrary(hLib);
    return s_pfn;
}

// The stand-in pop-up: plain text on the tool tip colours, one at a time.
// It leaves the activation with the dialog (so Escape cannot reach the
// dialog as Cancel, the key that closes the pop-up is swallowed by a keyboard
// hook of this thread) and takes the mouse capture, so that the next key or
// click anywhere closes it, as the help system's pop-up does.
class HelpPopupWnd : public win::CustomWindow {
public:
    static HelpPopupWnd* s_pOpen;

    static void Show(const std::wstring& strText, POINT pt, HWND hCaller) {
        Close();
        auto* pWnd = new HelpPopupWnd(strText);
        // A creation that fails after WM_NCCREATE still sends the final
        // message; the object deletes itself only once its window exists.
        if (!pWnd->Open(pt, hCaller)) delete pWnd;
    }
    static void Close() {
        if (s_pOpen) s_pOpen->Destroy();
    }

private:
    static constexpr int kMarginX = 6, kMarginY = 4;

    explicit HelpPopupWnd(const std::wstring& strText) : m_strText(strText) {}

    bool Open(POINT pt, HWND hCaller) {
        MakeFont();
        const RECT rc = Place(pt);
        HWND hOwner = hCaller ? GetAncestor(hCaller, GA_ROOT) : nullptr;
        if (!Create(kHelpPopupClass, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                    WS_POPUP | WS_BORDER, rc, hOwner, CS_SAVEBITS, nullptr))
            return false;
        m_bCreated = true;
        s_pOpen = this;
        SetWindowTextW(Hwnd(), m_strText.c_str());
        m_hKeyHook = SetWindowsHookExA(WH_KEYBOARD, &HelpPopupWnd::KeyHook, nullptr, GetCurrentThreadId());
        ShowWindow(Hwnd(), SW_SHOWNA);
        SetCapture(Hwnd());
        UpdateWindow(Hwnd());
        return true;
    }

    // Any key pressed while the pop-up is open closes it and goes no further.
    static LRESULT CALLBACK KeyHook(int nCode, WPARAM wParam, LPARAM lParam) {
        HelpPopupWnd* pOpen = s_pOpen;
        const bool bKeyDown = (static_cast<DWORD>(lParam) & 0x80000000u) == 0;
        if (nCode == HC_ACTION && pOpen && bKeyDown) {
            PostMessageA(pOpen->Hwnd(), WM_CLOSE, 0, 0);
            return 1;
        }
        return CallNextHookEx(nullptr, nCode, wParam, lParam);
    }

    void MakeFont() {
        const HelpFont font = ParseHelpFont(g_szHelpPopupFont);
        LOGFONTW lf = {};
        win::WindowDC dc(nullptr);
        lf.lfHeight = -MulDiv(font.nPoints > 0 ? font.nPoints : 8, GetDeviceCaps(dc.get(), LOGPIXELSY), 72);
        lf.lfWeight = font.bBold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = font.bItalic;
        lf.lfUnderline = font.bUnderline;
        lf.lfCharSet = static_cast<BYTE>(font.nCharset >= 0 ? font.nCharset : DEFAULT_CHARSET);
        const std::wstring strFace = win::Widen(font.strFace);
        lstrcpynW(lf.lfFaceName, strFace.c_str(), LF_FACESIZE);
        m_font.reset(CreateFontIndirectW(&lf));
    }

    // The text's extent, wrapped at a third of the screen, placed with its
    // top left corner at pt and kept on the monitor.
    RECT Place(POINT pt) {
        HMONITOR hMonitor = MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST);
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        GetMonitorInfoA(hMonitor, &mi);
        const RECT& work = mi.rcWork;
        const int nMaxWidth = (work.right - work.left) / 3;

        RECT rcText = {0, 0, nMaxWidth, 0};
        {
            win::WindowDC dc(nullptr);
            win::SelectedObject font(dc.get(), m_font.get());
            DrawTextW(dc.get(), m_strText.empty() ? L" " : m_strText.c_str(), -1, &rcText,
                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        }
        const int cx = rcText.right + 2 * kMarginX + 2 * GetSystemMetrics(SM_CXBORDER);
        const int cy = rcText.bottom + 2 * kMarginY + 2 * GetSystemMetrics(SM_CYBORDER);
        const nortw::Point at = nortw::KeptInside(nortw::Rect{work.left, work.top, work.right, work.bottom},
                                                  nortw::Point{pt.x, pt.y}, cx, cy);
        return RECT{at.x, at.y, at.x + cx, at.y + cy};
    }

    void Paint() {
        win::PaintDC dc(Hwnd());
        RECT rc;
        GetClientRect(Hwnd(), &rc);
        FillRect(dc.get(), &rc, GetSysColorBrush(COLOR_INFOBK));
        win::SelectedObject font(dc.get(), m_font.get());
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), GetSysColor(COLOR_INFOTEXT));
        InflateRect(&rc, -kMarginX, -kMarginY);
        DrawTextW(dc.get(), m_strText.c_str(), -1, &rc, DT_WORDBREAK | DT_NOPREFIX);
    }

    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override {
        switch (nMsg) {
            case WM_PAINT:
                Paint();
                return true;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
            case WM_NCRBUTTONDOWN:
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                Destroy();
                return true;
            case WM_ACTIVATEAPP:
                // The user went to another program.
                if (!wParam) PostMessageA(Hwnd(), WM_CLOSE, 0, 0);
                return false;
            case WM_MOUSEACTIVATE:
                lResult = MA_NOACTIVATE;
                return true;
            case WM_CAPTURECHANGED:
                // Someone else took the mouse (another pop-up, a menu): step aside.
                if (reinterpret_cast<HWND>(lParam) != Hwnd()) PostMessageA(Hwnd(), WM_CLOSE, 0, 0);
                return true;
            case WM_DESTROY:
                if (m_hKeyHook) UnhookWindowsHookEx(m_hKeyHook);
                m_hKeyHook = nullptr;
                if (GetCapture() == Hwnd()) ReleaseCapture();
                if (s_pOpen == this) s_pOpen = nullptr;
                return false;
            default:
                return false;
        }
    }

    void OnFinalMessage() override {
        if (m_bCreated) delete this;
    }

    std::wstring m_strText;
    win::Font m_font;
    HHOOK m_hKeyHook = nullptr;
    bool m_bCreated = false;
};

HelpPopupWnd* HelpPopupWnd::s_pOpen = nullptr;

}  // namespace

HWND OpenHelpPopup() {
    return HelpPopupWnd::s_pOpen ? HelpPopupWnd::s_pOpen->Hwnd() : nullptr;
}

void CloseHelpPopup() {
    HelpPopupWnd::Close();
}

}  // namespace nortw

void ShowHelpPopup(const std::wstring& strText, POINT ptScreen, HWND hCaller) {
    if (auto pfnHtmlHelp = nortw::HtmlHelpEntry()) {
        const std::wstring strFont = nortw::win::Widen(g_szHelpPopupFont);
        nortw::HhPopupW popup = {};
        popup.cbStruct = sizeof(popup);
        popup.hinst = nullptr;
        popup.idString = 0;
        popup.pszText = strText.c_str();
        popup.pt = ptScreen;
        popup.clrForeground = static_cast<COLORREF>(-1);
        popup.clrBackground = static_cast<COLORREF>(-1);
        popup.rcMargins = RECT{-1, -1, -1, -1};
        popup.pszFont = strFont.c_str();
        if (pfnHtmlHelp(hCaller, nullptr, HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(&popup))) return;
    }
    nortw::HelpPopupWnd::Show(strText, ptScreen, hCaller);
}

void ShowHelpPopup(const char* pszText, POINT ptScreen, HWND hCaller) {
    ShowHelpPopup(nortw::win::Widen(pszText ? pszText : ""), ptScreen, hCaller);
}
