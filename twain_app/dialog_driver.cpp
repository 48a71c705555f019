#include "dialog_driver.h"

#include <stdio.h>

namespace twapp {
namespace {

BOOL CALLBACK FindDialog(HWND h, LPARAM lParam) {
    char cls[32] = "";
    GetClassNameA(h, cls, sizeof cls);
    // "#32770" is the system's dialog class; a dialog disabled by its own modal child is passed
    // over.
    if (IsWindowVisible(h) && lstrcmpA(cls, "#32770") == 0 && IsWindowEnabled(h)) {
        *reinterpret_cast<HWND*>(lParam) = h;
        return FALSE;
    }
    return TRUE;
}

constexpr int kSendButton = 1014;   // the network dialog's Send
constexpr int kPreviewButton = 2011;  // the local dialog's Preview
constexpr int kStatusLine = 1029;   // the status window's status line

BOOL CALLBACK FindStatus(HWND h, LPARAM lParam) {
    char cls[32] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (IsWindowVisible(h) && lstrcmpA(cls, "#32770") == 0 && GetDlgItem(h, kStatusLine) && !GetDlgItem(h, kSendButton)) {
        *reinterpret_cast<HWND*>(lParam) = h;
        return FALSE;
    }
    return TRUE;
}

// The timer callback carries no user data.
DialogDriver* g_pTimed = nullptr;
DialogDriver* g_pWatched = nullptr;
constexpr int kStatusProgress = 1096;  // the status window's progress line

}  // namespace

HWND FindStatusWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindStatus, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND FindSourceDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool ChooseEntry(HWND hDialog, int nId, const wchar_t* pszText) {
    HWND combo = GetDlgItem(hDialog, nId);
    const LRESULT i = combo ? SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(pszText)) : CB_ERR;
    if (i == CB_ERR) return false;
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE itself, so without this the dialog would not react.
    SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return true;
}

DialogDriver::DialogDriver(TwainClient* pClient, const std::vector<Image>* pImages, std::string strMarker, DWORD dwHoldMs)
    : m_pClient(pClient), m_pImages(pImages), m_strMarker(std::move(strMarker)), m_dwHoldMs(dwHoldMs) {}

DialogDriver::~DialogDriver() {
    if (m_nCancelTimer) KillTimer(nullptr, m_nCancelTimer);
    if (g_pTimed == this) g_pTimed = nullptr;
    if (m_nWatchTimer) KillTimer(nullptr, m_nWatchTimer);
    if (g_pWatched == this) g_pWatched = nullptr;
}

void DialogDriver::WatchProgress() {
    if (m_nWatchTimer) return;
    g_pWatched = this;
    m_nWatchTimer = SetTimer(nullptr, 0, 20, &DialogDriver::WatchTimer);
}

void CALLBACK DialogDriver::WatchTimer(HWND, UINT, UINT_PTR, DWORD) {
    DialogDriver* self = g_pWatched;
    HWND status = FindStatusWindow();
    if (!self || !status) return;
    wchar_t text[256] = L"";
    GetDlgItemTextW(status, kStatusProgress, text, 256);
    if (!text[0] || self->m_strProgress == text) return;
    self->m_strProgress = text;
    char utf8[768] = "";
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    printf("status window: %s\n", utf8);
    fflush(stdout);
}

void DialogDriver::SetCancelAfter(int nImages, bool bEscape) {
    m_nCancelAfter = nImages;
    m_bCancelByEscape = bEscape;
    m_bCancel = true;
    g_pTimed = this;
    m_nCancelTimer = SetTimer(nullptr, 0, 50, &DialogDriver::CancelTimer);
}

void CALLBACK DialogDriver::CancelTimer(HWND, UINT, UINT_PTR, DWORD) {
    DialogDriver* self = g_pTimed;
    if (!self || self->m_bCancelPressed || static_cast<int>(self->m_pImages->size()) < self->m_nCancelAfter) return;
    HWND status = FindStatusWindow();
    if (!status) return;
    printf("Cancel pressed after %u image(s)\n", static_cast<unsigned>(self->m_pImages->size()));
    fflush(stdout);
    if (self->m_bCancelByEscape) {
        // The key goes to the window with the focus, a control of the
        // status window; its dialog handling makes it Cancel.
        HWND target = GetDlgItem(status, IDCANCEL);
        if (!target) target = status;
        PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0000001u);
    } else {
        PostMessageA(status, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(status, IDCANCEL)));
    }
    self->m_bCancelPressed = true;
    KillTimer(nullptr, self->m_nCancelTimer);
    self->m_nCancelTimer = 0;
}

void DialogDriver::Step() {
    HWND dlg = FindSourceDialog();
    if (m_bCloseDuringJob && m_bPressed) {
        // The job under way: the status window shows, or Preview has
        // disabled the dialog. A disabled window takes no close box, Escape
        // or system command: WM_CLOSE is what still reaches it (from the
        // system, or from the application's closing).
        const bool bUnderWay = m_bPreviewJob ? m_hPressed && !IsWindowEnabled(m_hPressed) : FindStatusWindow() != nullptr;
        if (!m_bClosed && bUnderWay && IsWindow(m_hPressed)) {
            printf("dialog closed during its job\n");
            fflush(stdout);
            PostMessageA(m_hPressed, WM_CLOSE, 0, 0);
            m_bClosed = true;
        }
        return;
    }
    if (!m_bPressed) {
        if (!dlg) return;
        if (!m_dwSeen) {
            m_dwSeen = GetTickCount();
            if (!m_strMarker.empty())
                if (FILE* f = fopen(m_strMarker.c_str(), "w")) fclose(f);
        }
        // Give the dialog a moment to settle (and a screenshot its time).
        if (GetTickCount() - m_dwSeen < 500 + m_dwHoldMs) return;
        if (m_beforeScan) m_beforeScan(dlg);
        const int id = m_bNetwork ? kSendButton : m_bCloseDuringJob && m_bPreviewJob ? kPreviewButton : IDOK;
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
        m_bPressed = true;
        m_hPressed = dlg;
        return;
    }
    if (m_bNetwork) {
        // The status window is a dialog of its own: never mistaken for the
        // source's dialog, which stays disabled while it shows.
        HWND status = FindStatusWindow();
        if (status == dlg) dlg = nullptr;
        if (m_bCancel && !m_bCancelPressed && status && !m_nCancelAfter) {
            PostMessageA(status, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(status, IDCANCEL)));
            m_bCancelPressed = true;
            return;
        }
        if (m_bCancelPressed && !m_bClosed && !status && dlg && GetDlgItem(dlg, kSendButton)) {
            PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
            m_bClosed = true;
        }
        if (m_bCancel) return;
    }
    if (!m_bClosed && !m_pImages->empty() && dlg) {
        // The user closes the dialog with its close box.
        PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        m_bClosed = true;
    }
}

}  // namespace twapp
