// Resource ids of the brightness and contrast dialog.
#pragma once

#define IDD_NOR_ADVANCE 301
#define IDB_ADVANCE_SAMPLE 411  // the sample picture the sliders act on

// Controls of template 301.
#define IDC_ADV_BRIGHTNESS 2019
#define IDC_ADV_CONTRAST 2021
#define IDC_ADV_OK 2027
#define IDC_ADV_RESET 2029
#define IDC_ADV_BRIGHTNESS_LABEL 2039
#define IDC_ADV_LIGHTER 2040
#define IDC_ADV_DARKER 2041
#define IDC_ADV_CONTRAST_LABEL 2042
#define IDC_ADV_LESS 2043
#define IDC_ADV_MORE 2044
#define IDC_ADV_CANCEL 2050
#define IDC_ADV_SAMPLE 2054
// Made at start beside the labels: the sliders' positions.
#define IDC_ADV_BRIGHTNESS_VALUE 2060
#define IDC_ADV_CONTRAST_VALUE 2061

// Title and help texts.
#define IDS_ADV_TITLE 5017
#define IDS_ADV_HELP_BRIGHTNESS 5124
#define IDS_ADV_HELP_CONTRAST 5125
#define IDS_ADV_HELP_RESET 5126
#define IDS_ADV_HELP_OK 5127
#define IDS_ADV_HELP_CANCEL 5128
#define IDS_ADV_HELP_SAMPLE 5129
