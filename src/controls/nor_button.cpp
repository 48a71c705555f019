/*
 * Maps a button's control id to the string id of its help text, with 0 for an id that has none.
 * The numbers count for buttons only: 2029 is a reset button here but the resolution list in
 * CNorComboBox, so the two tables cannot be merged.
 */
#include "controls/nor_button.h"

#include "resources/ids_controls.h"

UINT CNorButton::HelpStringFor(int nCtrlId) {
    switch (nCtrlId) {
        case 1:
            return IDS_HELP_SCAN;
        case 2:
            return IDS_HELP_CLOSE;
        case 2001:
            return IDS_HELP_INFO;
        case 2011:
            return IDS_HELP_PREVIEW_SHORT;
        case 2016:
            return IDS_HELP_DELETE_PRESET;
        case 2017:
            return IDS_HELP_ADVANCED;
        case 2027:
            return IDS_HELP_ADVANCED_OK;
        case 2029:
            return IDS_HELP_ADVANCED_RESET;
        case 2050:
            return IDS_HELP_ADVANCED_CANCEL;
        case 2052:
            return IDS_HELP_SAVE_PRESET;
        case 2053:
            return IDS_HELP_EXPORT_PRESET;
        default:
            return 0;
    }
}
