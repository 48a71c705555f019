// CNorSliderCtrl: a trackbar that offers its help text on a right click.
#pragma once

#include "controls/help_aware_control.h"
#include "win/controls.h"

class CNorSliderCtrl : public nortw::HelpAwareControl<nortw::win::Trackbar> {
public:
    // The brightness slider has its own text; every other slider the contrast text.
    static UINT HelpStringFor(int nCtrlId);

protected:
    UINT HelpStringId() const override { return HelpStringFor(m_nCtrlId); }
};
