// CNorButton: a push button that offers its help text on a right click.
#pragma once

#include "controls/help_aware_control.h"
#include "win/controls.h"

class CNorButton : public nortw::HelpAwareControl<nortw::win::Button> {
public:
    // Help string of a button id, 0 for none.
    static UINT HelpStringFor(int nCtrlId);

protected:
    UINT HelpStringId() const override { return HelpStringFor(m_nCtrlId); }
};
