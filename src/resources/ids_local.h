// Resource ids of the local subsystem: the local scan dialog (302) and the
// about box it opens (303).
#pragma once

#define IDD_LOCAL_SCAN 302
#define IDD_ABOUT 303
#define IDB_LOCAL_BANNER 412

// Controls of the local scan dialog. IDOK (1) is Scan, IDCANCEL (2) Close.
#define IDC_LOCAL_INFO 2001
#define IDC_LOCAL_PREVIEW 2011
#define IDC_LOCAL_RESOLUTION_LABEL 2012
#define IDC_LOCAL_DEPTH_LABEL 2013
#define IDC_LOCAL_DELETE 2016
#define IDC_LOCAL_ADVANCED 2017
#define IDC_LOCAL_SOURCE 2028
#define IDC_LOCAL_RESOLUTION 2029
#define IDC_LOCAL_DEPTH 2030
#define IDC_LOCAL_PRESET_GROUP 2032
#define IDC_LOCAL_PAPER 2033
#define IDC_LOCAL_SOURCE_GROUP 2037
#define IDC_LOCAL_IMAGE_GROUP 2038
#define IDC_LOCAL_PANE 2046
#define IDC_LOCAL_SOURCE_LABEL 2048
#define IDC_LOCAL_PAPER_LABEL 2049
#define IDC_LOCAL_PRESET 2051
#define IDC_LOCAL_SAVE 2052
#define IDC_LOCAL_EXPORT 2053
#define IDC_LOCAL_SCANNER_GROUP 5149
#define IDC_LOCAL_SCANNER 5150
#define IDC_LOCAL_TWO_SIDED 5151

// Controls of the about box; its button is IDOK.
#define IDC_ABOUT_VERSION 2002
#define IDC_ABOUT_PRODUCT 2003
#define IDC_ABOUT_COPYRIGHT 2004

// Texts of the local scan dialog and the about box.
#define IDS_ABOUT_VERSION 5001       // "Version %d.%d"
#define IDS_LOCAL_CAPTION 5004       // "%1%2TWAIN Scannennen"
#define IDS_DEVICE_OPEN_FAILED_CAPTION 61496
#define IDS_DEVICE_OPEN_FAILED 61497
#define IDS_LOCAL_NO_SCANNER 61760  // the scanner list's only entry when there is none

// Help texts of the help request (F1, caption help button) that the
// help-aware controls do not share; the others are in ids_controls.h, and
// the pane's own (5123) belongs to the preview.
#define IDS_HELP_PRESET_GROUP 5107
#define IDS_HELP_SOURCE_GROUP 5111
#define IDS_HELP_IMAGE_GROUP 5114
#define IDS_HELP_PREVIEW 5118
#define IDS_HELP_PANE 5123
