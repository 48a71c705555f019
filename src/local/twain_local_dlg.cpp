#include "local/twain_local_dlg.h"

CTwainLocalDlg::CTwainLocalDlg(HWND hParent) : CTwainBaseDlg(302, hParent) {}
CTwainLocalDlg::~CTwainLocalDlg() = default;

int CTwainLocalDlg::NotifyUser(BOOL) { return 0; }
void CTwainLocalDlg::UpdateScanStatus(int, int) {}
