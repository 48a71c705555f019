// CTwainLocalDlg: the scan dialog of a scanner attached to the computer.
#pragma once

#include "dialog_base/twain_base_dlg.h"

class CTwainLocalDlg : public CTwainBaseDlg {
public:
    explicit CTwainLocalDlg(HWND hParent);
    ~CTwainLocalDlg() override;

    int NotifyUser(BOOL bValue) override;
    void UpdateScanStatus(int nStatus, int nValue) override;
};
