#include "status/indicator.h"

#include <commctrl.h>

#include "log/log.h"
#include "resources/resource.h"
#include "status/status_table.h"
#include "win/deferred_delete.h"
#include "win/strings.h"

namespace {

// One guard for every indicator of the module: destroying a window can run
// code that asks to hide an indicator again.
bool g_bIndicatorHideRunning = false;

}  // namespace

CIndicator::CIndicator(CancelCallback pfnCancelCallback)
    : Dialog(IDD_INDICATOR, nullptr),
      m_pfnCancelCallback(pfnCancelCallback),
      m_nMin(nortw::kProgressMin),
      m_nMax(nortw::kProgressMax),
      m_strTitle(nortw::win::FromUtf8(nortw::kIndicatorTitle)) {
    // The template's bar is a common control; a host need not have
    // registered its class.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    if (!CreateModeless(nullptr)) WriteLog("CIndicator::CIndicator() -> window not created");
}

CIndicator::~CIndicator() {
    WriteLog("CIndicator::~CIndicator()");
    // A window still there is destroyed while this object is whole, so its
    // last messages reach it.
    Destroy();
}

void CIndicator::SetTitleSuffix(UINT nStringId) {
    m_strTitle = nortw::IndicatorTitleWithSuffix(m_strTitle, nortw::win::LoadTextW(nStringId).c_str());
    if (Hwnd()) SetWindowTextW(Hwnd(), m_strTitle.c_str());
}

void CIndicator::MoveToDesktopCentre() {
    RECT rcDesktop, rcWnd;
    GetWindowRect(GetDesktopWindow(), &rcDesktop);
    GetWindowRect(Hwnd(), &rcWnd);
    const int nWidth = rcWnd.right - rcWnd.left;
    const int nHeight = rcWnd.bottom - rcWnd.top;
    const nortw::Point pt = nortw::CentredOnDesktop(
        nortw::Rect{rcDesktop.left, rcDesktop.top, rcDesktop.right, rcDesktop.bottom}, nWidth, nHeight);
    MoveWindow(Hwnd(), pt.x, pt.y, nWidth, nHeight, TRUE);
}

void CIndicator::CentreOnDesktop() {
    if (!Hwnd()) return;
    ShowWindow(Hwnd(), SW_SHOW);
    MoveToDesktopCentre();
}

void CIndicator::ShowIndicator() {
    if (!Hwnd()) return;
    ShowWindow(Hwnd(), SW_SHOW);
    UpdateWindow(Hwnd());
    BringWindowToTop(Hwnd());
    SetWindowTextW(Hwnd(), m_strTitle.c_str());
}

void CIndicator::SetProgress(double dValue) {
    m_nPosition = nortw::ProgressPosition(dValue, m_nMin, m_nMax);
    if (m_wndProgress) m_wndProgress.SetPos(m_nPosition);
}

void CIndicator::SetComment(const std::wstring& strComment) {
    m_strComment = strComment;
    if (m_wndComment) m_wndComment.SetText(m_strComment);
}

void CIndicator::UpdateStatus(int nStatus, int nValue) {
    WriteLog("+CIndicator::UpdateStatus()");
    const nortw::IndicatorStatus& row = nortw::IndicatorStatusFor(nStatus);
    if (row.bShow) ShowIndicator();
    switch (row.eBar) {
        case nortw::BarChange::Fixed:
            SetProgress(row.nBar);
            break;
        case nortw::BarChange::FromValue:
            SetProgress(nValue);
            break;
        case nortw::BarChange::Keep:
            break;
    }
    if (row.bHide && Hwnd()) ShowWindow(Hwnd(), SW_HIDE);
    if (row.pszLog) WriteLog(row.pszLog);
    SetComment(row.nCommentId ? nortw::win::LoadTextW(row.nCommentId) : std::wstring());
    WriteLog("-CIndicator::UpdateStatus()");
}

void CIndicator::Hide() {
    WriteLog("CIndicator::Hide, start fn...");
    if (!g_bIndicatorHideRunning) {
        g_bIndicatorHideRunning = true;
        WriteLog("CIndicator::Hide, SendMessage(WM_DESTROY) Sending...");
        Destroy();
        WriteLog("CIndicator::Hide, SendMessage(WM_DESTROY) Sent...");
        g_bIndicatorHideRunning = false;
    }
    WriteLog("CIndicator::Hide, end fn...");
}

BOOL CIndicator::FilterMessage(MSG* pMsg) {
    if (!pMsg || !Hwnd() || !IsWindow(Hwnd())) return FALSE;
    return IsDialogMessageA(Hwnd(), pMsg);
}

void CIndicator::DoDataExchange(nortw::win::DataExchange& dx) {
    dx.Control(IDC_INDICATOR_PROGRESS, m_wndProgress);
    dx.Control(IDC_INDICATOR_COMMENT, m_wndComment);
}

BOOL CIndicator::OnInitDialog() {
    SetWindowTextW(Hwnd(), m_strTitle.c_str());
    // Placed now but shown only when the job is under way.
    MoveToDesktopCentre();
    UpdateWindow(Hwnd());
    m_wndProgress.Attach(Item(IDC_INDICATOR_PROGRESS));
    m_wndComment.Attach(Item(IDC_INDICATOR_COMMENT));
    m_wndProgress.SetRange(m_nMin, m_nMax);
    m_wndProgress.SetPos(m_nPosition);
    m_wndComment.SetText(m_strComment);
    ExchangeData(nortw::win::Direction::ToControls);
    return TRUE;
}

// Enter must not close the indicator: only the end of the job does.
void CIndicator::OnOK() {}

// Asks the host to stop; the host's status codes close the window.
void CIndicator::OnCancel() {
    CallCancelCallback();
}

// The host may end the job, or destroy the interface, from inside the call:
// this object is then deleted only once the handler that called has returned.
void CIndicator::CallCancelCallback() {
    if (!m_pfnCancelCallback) return;
    const nortw::win::ModalLoop hostRuns;
    m_pfnCancelCallback();
}

void CIndicator::OnDestroy() {
    WriteLog("CIndicator::OnDestroy() for hidden wnd...");
}

bool CIndicator::OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    switch (nMsg) {
        case WM_ENDSESSION:
            if (wParam) {
                CallCancelCallback();
                // Gives the host time to stop the device before the session ends.
                Sleep(nortw::kEndSessionWaitMs);
            }
            lResult = 0;
            return true;
        case WM_POWERBROADCAST:
            if (wParam == PBT_APMQUERYSUSPEND) {
                // Queries that arrive while the busy dialog is up (its loop
                // delivers them) are refused at once instead of opening
                // another one on top.
                if (m_nModalDepth > 0) {
                    lResult = BROADCAST_QUERY_DENY;
                    return true;
                }
                ++m_nModalDepth;
                m_dlgStandby.DoModal(nullptr);
                --m_nModalDepth;
                lResult = BROADCAST_QUERY_DENY;
            } else {
                lResult = TRUE;
            }
            return true;
        default:
            return false;
    }
}
