/*
 * Runs a control's right-click menu, waits for the choice, and then shows the help text at the
 * point of the click.
 */
#include "controls/help_aware_control.h"

#include <string>

#include "controls/help_popup.h"
#include "log/log.h"
#include "resources/ids_controls.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/strings.h"

namespace nortw {

void RunContextHelp(HWND hCtl, LPARAM lClick, UINT nStringId) {
    win::Menu menu(LoadMenuA(win::ModuleInstance(), MAKEINTRESOURCEA(IDR_CONTEXT_HELP)));
    if (!menu) {
        WriteLog("RunContextHelp()->menu missing");
        return;
    }
    // The submenu belongs to the loaded menu, which must therefore live until the choice is made.
    HMENU hPopup = GetSubMenu(menu.get(), 0);
    if (!hPopup) return;
    POINT ptCursor = {};
    GetCursorPos(&ptCursor);
    // A menu whose owner is not in the foreground can stay open when the user clicks elsewhere.
    SetForegroundWindow(hCtl);
    // TPM_RETURNCMD: the choice comes back here, 0 when the menu was dismissed.
    const UINT nCmd = static_cast<UINT>(TrackPopupMenu(
        hPopup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptCursor.x, ptCursor.y, 0, hCtl, nullptr));
    if (nCmd != ID_DIRECT_HELP || nStringId == 0) return;
    // The control may have gone while the menu ran.
    if (!IsWindow(hCtl)) return;
    const std::wstring strText = win::LoadTextW(nStringId);
    // The casts to short keep the sign of negative coordinates: 0xFFFF is -1, not 65535.
    POINT pt = {static_cast<short>(LOWORD(lClick)), static_cast<short>(HIWORD(lClick))};
    ClientToScreen(hCtl, &pt);
    ShowHelpPopup(strText, pt, hCtl);
}

}  // namespace nortw
