// What the help-aware controls (CNorButton, CNorComboBox, CNorSliderCtrl)
// share: the control's dialog id, a hook on the control's window and the
// right-click context help.
#pragma once

#include <windows.h>

#include "win/subclass.h"

namespace nortw {

// The right-click help: menu 201 at the cursor, owned by hCtl; when its item
// "Direkthilfe" is chosen, string nStringId (0: none, nothing is shown) in
// the help pop-up at the click point lClick (client coordinates of hCtl, as
// WM_RBUTTONDOWN carries it).
void RunContextHelp(HWND hCtl, LPARAM lClick, UINT nStringId);

template <class TControl>
class HelpAwareControl : public TControl, private win::Subclass {
public:
    HelpAwareControl() = default;

    // Takes the control and its dialog id, and hooks its right button.
    void Attach(HWND hWnd) {
        Unhook();
        TControl::Attach(hWnd);
        if (hWnd) m_nCtrlId = GetDlgCtrlID(hWnd);
        Hook(hWnd);
    }
    HWND Detach() {
        Unhook();
        return TControl::Detach();
    }

    // The control's dialog id, which selects its help text; taken when the
    // control is attached, 0 before.
    int m_nCtrlId = 0;

protected:
    // The help string of this control, 0 when it has none.
    virtual UINT HelpStringId() const = 0;
    virtual bool ContextHelpEnabled() const { return true; }

private:
    bool OnHookedMessage(UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override {
        if (nMsg == WM_RBUTTONDOWN && ContextHelpEnabled())
            RunContextHelp(TControl::Hwnd(), lParam, HelpStringId());
        // Every message, the right button included, goes on to the control.
        return false;
    }
};

}  // namespace nortw
