// CStatusDialog: the status window of a job sent to a network device. It
// tells the user what the device waits for, follows the transfer and lets the
// user cancel it.
#pragma once

#include <windows.h>

#include <string>

#include "NorTwUI.h"
#include "win/dialog.h"

class CStatusDialog : public nortw::win::Dialog {
public:
    // Creates the window at once, modeless and hidden, owned by hParent.
    CStatusDialog(const std::string& strUserName, const std::string& strProfileName,
                  CancelCallback pfnCancelCallback, HWND hParent);
    ~CStatusDialog() override;

    void SetDeviceFamily(int nFamily);
    void SetJobInfo(int nWaitingValue, const std::string& strUserName, const std::string& strProfileName);
    void ShowStatus();
    void UpdateStatus(int nStatus);
    void SetBusyState(int nState);
};
