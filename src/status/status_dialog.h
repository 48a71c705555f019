// CStatusDialog: the status window of a job sent to a network device. It
// tells the user what the device waits for, follows the transfer and lets the
// user cancel it. While it exists it refuses system suspension.
#pragma once

#include <windows.h>

#include <string>

#include "NorTwUI.h"
#include "status/status_dialog_rules.h"
#include "win/dialog.h"
#include "win/handles.h"
#include "win/sync.h"

class CStatusDialog : public nortw::win::Dialog {
public:
    // Creates the window at once, modeless and hidden, owned by hParent.
    // The cancel callback belongs to the host and may be null.
    CStatusDialog(const std::string& strUserName, const std::string& strProfileName,
                  CancelCallback pfnCancelCallback, HWND hParent);
    ~CStatusDialog() override;

    // 1 (PRISM) gets the stacked layout at the next ShowStatus.
    void SetDeviceFamily(int nFamily);
    void SetJobInfo(int nWaitingValue, const std::string& strUserName, const std::string& strProfileName);
    // Shows the window, lays out its texts and brings it to the top.
    void ShowStatus();
    // Status line, transfer flag, visibility and the Cancel button's text for
    // a status code of the host.
    void UpdateStatus(int nStatus);
    // The transfer's bar and line for a status report with its value
    // (DATAPERCENT: the percentage, PAGEEND: a page done); from the first
    // data on they stand in place of the instructions.
    void ReportProgress(int nStatus, int nValue);
    const nortw::TransferProgress& Progress() const { return m_progress; }
    // 7 shows the wait cursor over the window.
    void SetBusyState(int nState);

    // The end of the session: the host is asked once to cancel the job and
    // given its time, whether the window or its owner hears of it first.
    void CancelForSessionEnd();

    // The texts of both layouts; a failed insert formatting leaves them as
    // they were.
    void LayoutTexts();
    // The dialog's keyboard handling (Tab, Escape) for a message of the
    // host's loop; TRUE when the message was for this window and is handled.
    BOOL FilterMessage(MSG* pMsg);

    int WaitingValue() const { return m_nWaitingValue; }
    int DeviceFamily() const { return m_nDeviceFamily; }
    bool InTransfer() const { return m_nTransfer == 1; }
    int BusyState() const { return m_nBusyState; }
    // True while one of this object's handlers waits for the user or for the
    // host (the cancel question, the cancel callback): status reports can
    // arrive meanwhile, and the object must outlive the handler (an owner
    // deletes it through nortw::win::DeleteLater).
    bool InHandler() const { return m_nHandlerDepth > 0; }

protected:
    // The string resource nId; tests replace it to make a formatting fail.
    virtual std::wstring Text(UINT nId) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
    void OnDpiChanged(UINT nDpi) override;

private:
    // The bold font at the window's DPI, on the heading and the status line.
    void MakeBoldFont(UINT nDpi);
    void ShowProgress();
    void SetItemText(int nId, const std::wstring& strText) const;
    std::wstring ItemTextW(int nId) const;
    void CallCancelCallback();

    std::string m_strUserName;
    std::string m_strProfileName;
    CancelCallback m_pfnCancelCallback;
    HWND m_hParent;
    int m_nWaitingValue = 0;
    int m_nDeviceFamily = 0;
    int m_nTransfer = 0;
    int m_nBusyState = 0;
    nortw::win::CriticalSection m_csBusy;
    nortw::win::Font m_fontBold;
    nortw::TransferProgress m_progress;
    int m_nHandlerDepth = 0;
    bool m_bSessionEndCancelled = false;
};
