// CStandbyDlg: the busy notice shown while the progress indicator refuses a
// system suspension. Nothing but its template; OK closes it.
#pragma once

#include <windows.h>

#include "win/dialog.h"

class CStandbyDlg : public nortw::win::Dialog {
public:
    CStandbyDlg();
    ~CStandbyDlg() override;
};
