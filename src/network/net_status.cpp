// The network dialog's reaction to the host's status reports during a job:
// the status window (opened, fed, closed), the error notices, the end of the
// job, and the end of the Windows session.
#include <new>
#include <string>
#include <utility>

#include "common/geometry.h"
#include "log/log.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "status/status_dialog.h"
#include "win/deferred_delete.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/strings.h"

namespace {

nortw::Rect ToRect(const RECT& rc) {
    return nortw::Rect{rc.left, rc.top, rc.right, rc.bottom};
}

// Centred over the owner's window, or over the work area when the owner is
// hidden or minimised, and kept inside the work area of the owner's monitor:
// the window is wider than the dialog, which may stand at the screen's edge.
void CentreOver(HWND hWnd, HWND hOwner) {
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    if (!GetMonitorInfoW(MonitorFromWindow(hOwner ? hOwner : hWnd, MONITOR_DEFAULTTONEAREST), &mi))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &mi.rcWork, 0);
    RECT rcOver = mi.rcWork;
    if (hOwner && IsWindowVisible(hOwner) && !IsIconic(hOwner)) GetWindowRect(hOwner, &rcOver);
    // A move onto a monitor of another DPI resizes the window (WM_DPICHANGED):
    // then it is placed once more at its new size.
    for (int nPass = 0; nPass < 2; ++nPass) {
        RECT rc;
        GetWindowRect(hWnd, &rc);
        const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        const nortw::Point pt =
            nortw::KeptInside(ToRect(mi.rcWork), nortw::CentredOver(ToRect(rcOver), cx, cy), cx, cy);
        SetWindowPos(hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(hWnd, &rc);
        if (rc.right - rc.left == cx && rc.bottom - rc.top == cy) break;
    }
}

// A message box without a caption of its own shows the module's name.
std::wstring ModuleName() {
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(nortw::win::ModuleInstance(), szPath, MAX_PATH);
    std::wstring strName(szPath);
    const size_t nSlash = strName.find_last_of(L"\\/");
    if (nSlash != std::wstring::npos) strName.erase(0, nSlash + 1);
    const size_t nDot = strName.find_last_of(L'.');
    if (nDot != std::wstring::npos) strName.erase(nDot);
    return strName;
}

}  // namespace

void CTwainNetDlg::CloseStatusWindow() {
    CStatusDialog* pStatus = std::exchange(m_pStatusDlg, nullptr);
    if (!pStatus) return;
    if (pStatus->Hwnd() && IsWindow(pStatus->Hwnd())) {
        pStatus->SetBusyState(0);
        pStatus->Destroy();
    }
    // A job that ends while the window's cancel question is open (or the
    // host's cancel callback runs) reaches us from inside its handler: the
    // window goes now, the object once that handler has returned.
    nortw::win::DeleteLater(pStatus);
}

void CTwainNetDlg::ShowJobNotice(const std::wstring& strText, const std::wstring& strCaption) {
    // A message box enables its owner when it closes, even one disabled for
    // the job: the dialog would offer Send in the middle of it.
    // The state is restored unless the host ended the job from inside the
    // box's loop: the dialog would stay disabled for good.
    const bool bWasDisabled = Hwnd() && IsWindow(Hwnd()) && !IsWindowEnabled(Hwnd());
    nortw::win::ShowMessageBox(Hwnd(), strText, strCaption, MB_OK, MB_ICONEXCLAMATION | MB_TOPMOST);
    if (bWasDisabled && m_bJobRunning && Hwnd() && IsWindow(Hwnd())) EnableWindow(Hwnd(), FALSE);
}

void CTwainNetDlg::UpdateScanStatus(int nStatus, int nValue) {
    WriteLog("+CTwainNetDlg::UpdateScanStatus()");
    switch (nStatus) {
        case OPENSTATUS: {
            // A job that starts while another's window is still there: the
            // old one is closed, not left behind.
            CloseStatusWindow();
            m_pStatusDlg = new (std::nothrow)
                CStatusDialog(m_strUserName, m_strProfileName, m_pfnCancelCallback, Hwnd());
            if (!m_pStatusDlg) {
                WriteLog("CTwainNetDlg::UpdateScanStatus()->no memory for the status window");
                break;
            }
            if (m_pStatusDlg->Hwnd()) CentreOver(m_pStatusDlg->Hwnd(), Hwnd());
            ScanDevice* pDevice = m_settings.pDevice;
            m_pStatusDlg->SetDeviceFamily(pDevice ? pDevice->GetDeviceFamily() : 0);
            break;
        }
        case WAITING:
            SetBusyState(0);
            if (m_pStatusDlg) {
                // Disabled for the job until CLOSESTATUS, also for a job the
                // host reports without Send.
                m_bJobRunning = true;
                if (Hwnd() && IsWindow(Hwnd())) EnableWindow(Hwnd(), FALSE);
                m_pStatusDlg->ShowStatus();
                m_nWaitingValue = nValue;
                m_pStatusDlg->SetJobInfo(nValue, m_strUserName, m_strProfileName);
                m_pStatusDlg->UpdateStatus(WAITING);
            }
            break;
        case COMMERROR:
        case SCANCOMMERROR:
            SetBusyState(0);
            ShowJobNotice(nortw::win::LoadTextW(IDS_COMM_ERROR), nortw::win::LoadTextW(IDS_COMM_ERROR_CAPTION));
            break;
        case CLOSESTATUS:
            SetBusyState(0);
            CloseStatusWindow();
            ActivateDialog();
            break;
        case BANKNOTE:
            SetBusyState(0);
            ShowJobNotice(nortw::win::LoadTextW(IDS_BANKNOTE), ModuleName());
            break;
        default:
            if (m_pStatusDlg) {
                m_pStatusDlg->ReportProgress(nStatus, nValue);
                m_pStatusDlg->UpdateStatus(nStatus);
            }
            break;
    }
    WriteLog("-CTwainNetDlg::UpdateScanStatus()");
}

BOOL CTwainNetDlg::OnQueryEndSession() {
    WriteLog("CTwainNetDlg::OnQueryEndSession() Called");
    return TRUE;
}

void CTwainNetDlg::OnEndSession(BOOL bEnding) {
    WriteLog("+CTwainNetDlg::OnEndSession()");
    if (!bEnding) return;
    if (m_pStatusDlg && m_pStatusDlg->Hwnd() && IsWindow(m_pStatusDlg->Hwnd())) {
        WriteLog("CTwainNetDlg::OnEndSession()->Calling to m_pfnCancelCallback()");
        // The status window hears of the end too: the host is asked once.
        m_pStatusDlg->CancelForSessionEnd();
    }
    if (Hwnd() && IsWindow(Hwnd())) OnCancel();
}
