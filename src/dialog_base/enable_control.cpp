// Enabling one control of a scan dialog: every enabling and disabling of a
// single control goes through here, below the lists and the presets that
// use it.
#include "dialog_base/twain_base_dlg.h"

void CTwainBaseDlg::EnableControl(int nID, BOOL bEnable) {
    HWND hCtl = Item(nID);
    if (!hCtl) return;
    if (!bEnable) {
        // A disabled control must not keep the focus; the edit field of an
        // editable list holds it for its list.
        HWND hFocus = GetFocus();
        if (hFocus && (hFocus == hCtl || IsChild(hCtl, hFocus))) SendMessageA(Hwnd(), WM_NEXTDLGCTL, 0, 0);
    }
    EnableWindow(hCtl, bEnable ? TRUE : FALSE);
}
