// CIndicator: the small top-most window that follows a local scan or preview
// job: a comment line, a progress bar and a Cancel button. While it exists it
// refuses system suspension and tells the user why with the busy dialog.
#pragma once

#include <windows.h>

#include <string>

#include "NorTwUI.h"
#include "status/standby_dlg.h"
#include "win/controls.h"
#include "win/dialog.h"

class CIndicator : public nortw::win::Dialog {
public:
    // Creates the window at once, hidden and without a parent. The cancel
    // callback belongs to the host and may be null.
    explicit CIndicator(CancelCallback pfnCancelCallback);
    ~CIndicator() override;

    // Title := title + " " + string nStringId + "..."; the caption follows.
    void SetTitleSuffix(UINT nStringId);
    // Shows the window in the middle of the desktop.
    void CentreOnDesktop();
    void ShowIndicator();
    // Rounds half up and clamps into the bar's range.
    void SetProgress(double dValue);
    void SetComment(const std::wstring& strComment);
    // Comment, bar and visibility for a status code of the host; the value
    // counts only with DATAPERCENT.
    void UpdateStatus(int nStatus, int nValue);
    // Destroys the window. Re-entry from anywhere in the module is refused.
    void Hide();

    // The dialog's keyboard handling (Tab, Escape, Enter) for a message of the
    // host's loop; TRUE when the message was for this window and is handled.
    BOOL FilterMessage(MSG* pMsg);

    const std::wstring& Title() const { return m_strTitle; }
    const std::wstring& Comment() const { return m_strComment; }
    int Progress() const { return m_nPosition; }
    // True while the busy dialog's modal loop runs inside this object's own
    // message handler: the object must outlive that loop.
    bool InModalLoop() const { return m_nModalDepth > 0; }

protected:
    void DoDataExchange(nortw::win::DataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    bool OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;

private:
    void MoveToDesktopCentre();
    void CallCancelCallback();

    nortw::win::Static m_wndComment;
    nortw::win::ProgressBar m_wndProgress;
    CancelCallback m_pfnCancelCallback;
    int m_nPosition = 0;
    int m_nMin;
    int m_nMax;
    std::wstring m_strTitle;
    std::wstring m_strComment;
    CStandbyDlg m_dlgStandby;
    int m_nModalDepth = 0;
};
