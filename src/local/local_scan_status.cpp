// The local dialog's reaction to the host's status reports during a scan or
// preview job: the progress indicator, the error notices and the end of the
// job, after which the dialog is usable again.
#include <new>

#include "local/twain_local_dlg.h"
#include "log/log.h"
#include "resources/resource.h"
#include "status/indicator.h"
#include "status/status_table.h"
#include "win/dialog.h"
#include "win/message_box.h"

namespace {

// The busy dialog may still be open when the job ends: the host's timer
// reports reach us from inside that dialog's modal loop, which runs in the
// indicator's own handler. Its window goes at once, the object once that
// handler has returned.
void DestroyIndicator(CIndicator*& pIndicator) {
    if (!pIndicator) return;
    pIndicator->Hide();
    nortw::win::DestroyAndDeleteLater(pIndicator);
    pIndicator = nullptr;
}

}  // namespace

void CTwainLocalDlg::CloseIndicator() {
    DestroyIndicator(m_pIndicator);
}

void CTwainLocalDlg::UpdateScanStatus(int nStatus, int nValue) {
    WriteLog("+CTwainLocalDlg::UpdateScanStatus()");
    const nortw::LocalStatusAction action = nortw::LocalStatusActionFor(nStatus);
    switch (action.eReaction) {
        case nortw::LocalReaction::CreateIndicator:
            // A second job start before the first one closed: only the newest
            // indicator is kept, and the older one is closed rather than leaked.
            DestroyIndicator(m_pIndicator);
            m_pIndicator = new (std::nothrow) CIndicator(m_pfnCancelCallback);
            if (m_pIndicator)
                m_pIndicator->SetTitleSuffix(nortw::IndicatorSuffixId(m_bPreviewScan));
            else
                WriteLog("CTwainLocalDlg::UpdateScanStatus()->no memory for the indicator");
            break;
        case nortw::LocalReaction::ShowIndicator:
            if (m_pIndicator) {
                if (Hwnd() && IsWindow(Hwnd())) m_pIndicator->CentreOnDesktop();
                m_pIndicator->ShowIndicator();
                m_pIndicator->UpdateStatus(nStatus, nValue);
            }
            break;
        case nortw::LocalReaction::Notice: {
            // Blocks until the user has read it; the host still ends the job with
            // its own codes. A message box enables its owner when it closes even
            // if the owner was disabled before (Wine does), which would offer
            // Scan and Preview in the middle of the job: the state is restored,
            // unless the host ended the job from inside the box's loop.
            const bool bWasDisabled = Hwnd() && IsWindow(Hwnd()) && !IsWindowEnabled(Hwnd());
            nortw::win::ShowMessageBox(Hwnd(), action.nTextId, IDS_ERROR_CAPTION, MB_OK,
                                       MB_ICONEXCLAMATION | MB_TOPMOST);
            if (bWasDisabled && m_bJobRunning && IsWindow(Hwnd())) EnableWindow(Hwnd(), FALSE);
            break;
        }
        case nortw::LocalReaction::CloseJob:
            // The finished job's last state stays on screen for a moment.
            Sleep(nortw::kCloseStatusWaitMs);
            DestroyIndicator(m_pIndicator);
            ActivateDialog();
            break;
        case nortw::LocalReaction::Forward:
            if (m_pIndicator) m_pIndicator->UpdateStatus(nStatus, nValue);
            break;
    }
    WriteLog("-CTwainLocalDlg::UpdateScanStatus()");
}
