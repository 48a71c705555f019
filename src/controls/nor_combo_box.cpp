/*
 * Maps a list's control id to the string id of its help text. An id missing here yields 0, so a
 * new list needs its own case.
 */
#include "controls/nor_combo_box.h"

#include "resources/ids_controls.h"

UINT CNorComboBox::HelpStringFor(int nCtrlId) {
    switch (nCtrlId) {
        case 2028:
            return IDS_HELP_SCAN_SOURCE;
        case 2029:
            return IDS_HELP_RESOLUTION;
        case 2030:
            return IDS_HELP_COLOR_DEPTH;
        case 2033:
            return IDS_HELP_PAPER_SIZE;
        case 2051:
            return IDS_HELP_PRESETS;
        case 5150:
            return IDS_HELP_SCANNER;
        default:
            return 0;
    }
}
