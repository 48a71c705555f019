// Resource ids of the controls subsystem.
#pragma once

// Context menu of the help-aware controls: one pop-up with one item.
#define IDR_CONTEXT_HELP 201
#define ID_DIRECT_HELP 202

// Help texts of the help-aware controls.
#define IDS_HELP_PREVIEW_SHORT 5008
#define IDS_HELP_SCAN_SOURCE 5112
#define IDS_HELP_PAPER_SIZE 5113
#define IDS_HELP_RESOLUTION 5115
#define IDS_HELP_COLOR_DEPTH 5116
#define IDS_HELP_ADVANCED 5117
#define IDS_HELP_SCAN 5119
#define IDS_HELP_INFO 5120
#define IDS_HELP_CLOSE 5121
#define IDS_HELP_PRESETS 5148
#define IDS_HELP_SCANNER 61509
#define IDS_HELP_DELETE_PRESET 61656
#define IDS_HELP_SAVE_PRESET 61657
#define IDS_HELP_EXPORT_PRESET 61658

// Help texts of the brightness and contrast dialog's controls; the texts are
// that dialog's resources.
#define IDS_HELP_BRIGHTNESS 5124
#define IDS_HELP_CONTRAST 5125
#define IDS_HELP_ADVANCED_RESET 5126
#define IDS_HELP_ADVANCED_OK 5127
#define IDS_HELP_ADVANCED_CANCEL 5128
