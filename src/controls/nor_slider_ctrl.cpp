/*
 * Picks one of two help texts; no id yields 0.
 */
#include "controls/nor_slider_ctrl.h"

#include "resources/ids_controls.h"

UINT CNorSliderCtrl::HelpStringFor(int nCtrlId) {
    return nCtrlId == 2019 ? IDS_HELP_BRIGHTNESS : IDS_HELP_CONTRAST;
}
