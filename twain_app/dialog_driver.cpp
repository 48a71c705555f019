#include "dialog_driver.h"

#include <stdio.h>

namespace twapp {
namespace {

BOOL CALLBACK FindDialog(HWND h, LPARAM lParam) {
    char cls[32] = "";
    GetClassNameA(h, cls, sizeof cls);
    if (IsWindowVisible(h) && lstrcmpA(cls, "#32770") == 0 && IsWindowEnabled(h)) {
        *reinterpret_cast<HWND*>(lParam) = h;
        return FALSE;
    }
    return TRUE;
}

constexpr int kSendButton = 1014;   // the network dialog's Send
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
    SendMessageW(hDialog, WM_COMMAND, MAKEWPARAM(nId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return true;
}

DialogDriver::DialogDriver(TwainClient* pClient, const std::vector<Image>* pImages, std::string strMarker, DWORD dwHoldMs)
    : m_pClient(pClient), m_pImages(pImages), m_strMarker(std::move(strMarker)), m_dwHoldMs(dwHoldMs) {}

void DialogDriver::Step() {
    HWND dlg = FindSourceDialog();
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
        const int id = m_bNetwork ? kSendButton : IDOK;
        PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
        m_bPressed = true;
        return;
    }
    if (m_bNetwork) {
        // The status window is a dialog of its own: never mistaken for the
        // source's dialog, which stays disabled while it shows.
        HWND status = FindStatusWindow();
        if (status == dlg) dlg = nullptr;
        if (m_bCancel && !m_bCancelPressed && status) {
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
