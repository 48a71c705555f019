// CNorComboBox: a combo box that offers its help text on a right click,
// unless its owner switched that off.
#pragma once

#include "controls/help_aware_control.h"
#include "win/controls.h"

class CNorComboBox : public nortw::HelpAwareControl<nortw::win::ComboBox> {
public:
    void EnableContextHelp(bool bEnable) { m_bContextHelp = bEnable; }
    // Help string of a list id, 0 for none.
    static UINT HelpStringFor(int nCtrlId);

    bool m_bContextHelp = true;

protected:
    UINT HelpStringId() const override { return HelpStringFor(m_nCtrlId); }
    bool ContextHelpEnabled() const override { return m_bContextHelp; }
};
