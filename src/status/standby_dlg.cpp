#include "status/standby_dlg.h"

#include "resources/resource.h"

// No parent: the notice comes up for a system event, not for a window.
CStandbyDlg::CStandbyDlg() : Dialog(IDD_STANDBY, nullptr) {}

CStandbyDlg::~CStandbyDlg() = default;
