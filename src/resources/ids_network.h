// Resource ids of the network subsystem: the network scan dialog (130), the
// failure dialog it shows when its device cannot be opened (133), their
// pictures and texts.
#pragma once

#include "resources/ids_status.h"

#define IDD_NET_SCAN 130
#define IDD_FAILURE 133

#define IDB_NET_SAMPLE 137   // adjustment preview's sample picture
#define IDB_NET_DEVICE 139   // device picture of the network dialog
#define IDB_FAILURE_DEVICE 140  // failure dialog's picture; pure green becomes the button face

// Controls of the network scan dialog. IDCANCEL (2) is Cancel.
#define IDC_NET_RESOLUTION_SUMMARY 1003
#define IDC_NET_DEPTH_SUMMARY 1004
#define IDC_NET_PAPER_SUMMARY 1005
#define IDC_NET_ORIENTATION_SUMMARY 1006
#define IDC_NET_MORE 1007
#define IDC_NET_DEVICE_NAME 1009
#define IDC_NET_CHANGE_DEVICE 1010
#define IDC_NET_USER_LABEL 1011
#define IDC_NET_USER 1012
#define IDC_NET_PROFILE 1013
#define IDC_NET_SEND 1014
#define IDC_NET_RESOLUTION 1015
#define IDC_NET_PAPER 1016
#define IDC_NET_DEPTH 1017
#define IDC_NET_ORIENTATION 1018
#define IDC_NET_TWO_SIDED 1019
#define IDC_NET_BRIGHTNESS 1020
#define IDC_NET_CONTRAST 1021
// The sliders' numbers and end labels.
#define IDC_NET_BRIGHTNESS_VALUE 1120
#define IDC_NET_CONTRAST_VALUE 1121
#define IDC_NET_DARKER 1122
#define IDC_NET_LIGHTER 1123
#define IDC_NET_LESS 1124
#define IDC_NET_MORE_CONTRAST 1125
#define IDC_NET_DEVICE_PICTURE 1034
#define IDC_NET_CONTENT_TYPE 1039
#define IDC_NET_PRESET 1040
#define IDC_NET_DELETE 1041
#define IDC_NET_EXPORT 1042
#define IDC_NET_SAVE 1043
#define IDC_NET_PREVIEW 1045
#define IDC_NET_PANEL_EDGE 1046
#define IDC_NET_CONTENT_SUMMARY 1050
#define IDC_NET_ORIENTATION_LABEL 1061

// Controls of the failure dialog. IDOK and IDCANCEL are its buttons.
#define IDC_FAILURE_HEADING 1030
#define IDC_FAILURE_QUESTION 1008
#define IDC_FAILURE_DEVICE 1009
#define IDC_FAILURE_RETRY 1032   // first of the radio group
#define IDC_FAILURE_SEARCH 1033

// Texts shared with the status window: the caption format (%1 maker and
// blank, %2 blank and series), the cancel question and its caption, the
// profile time-out.
// Defined once, with the status window's texts (ids_status.h, status.rc).
#define IDS_NET_CAPTION IDS_NETWORK_CAPTION
#define IDS_CANCEL_CAPTION IDS_STATUS_CANCEL_CAPTION
#define IDS_CANCEL_QUESTION IDS_STATUS_CANCEL_QUESTION
#define IDS_NOTIFY_CAPTION 61498
#define IDS_NOTIFY_TEXT IDS_STATUS_PROFILE_TIMEOUT

// Texts of the network scan dialog.
#define IDS_NET_MORE 61519
#define IDS_NET_LESS 61520
#define IDS_NET_NO_DEVICE 61639

// Tool tips.
#define IDS_NET_TIP_PAPER 61487
#define IDS_NET_TIP_RESOLUTION 61488
#define IDS_NET_TIP_DEPTH 61489
#define IDS_NET_TIP_SEND 61506
#define IDS_NET_TIP_CHANGE_DEVICE 61509  // "Ändern Sie den derzeit ausgewählten Scanner."
#define IDS_NET_TIP_BRIGHTNESS 61511
#define IDS_NET_TIP_CONTRAST 61512
#define IDS_NET_TIP_CONTENT_SUMMARY 61513
#define IDS_NET_TIP_RESOLUTION_SUMMARY 61514
#define IDS_NET_TIP_USER_NAME 61515
#define IDS_NET_TIP_PROFILE_NAME 61518
#define IDS_NET_TIP_ORIENTATION 61609
#define IDS_NET_TIP_TWO_SIDED 61610
#define IDS_NET_TIP_PREVIEW 61624
#define IDS_NET_TIP_PRESETS 61652
#define IDS_NET_TIP_DEPTH_SUMMARY 61653
#define IDS_NET_TIP_PAPER_SUMMARY 61654
#define IDS_NET_TIP_ORIENTATION_SUMMARY 61655
#define IDS_NET_TIP_DELETE_PRESET 61656  // also the Delete button's help text
#define IDS_NET_TIP_SAVE_PRESET 61657
#define IDS_NET_TIP_EXPORT_PRESET 61658
#define IDS_NET_TIP_CONTENT_TYPE 61659

// List texts.
#define IDS_NET_CONTENT_TEXT 61521
#define IDS_NET_CONTENT_PHOTO 61522
#define IDS_NET_CONTENT_MIXED 61523
#define IDS_NET_DEPTH_BLACKWHITE 61577
#define IDS_NET_DEPTH_GREY 61578
#define IDS_NET_DEPTH_COLOUR 61579
#define IDS_NET_DEPTH_BLACKWHITE_SHORT 61664  // the summary's text for 1 bit
#define IDS_NET_PORTRAIT 61580
#define IDS_NET_LANDSCAPE 61581

// Paper names of the network dialog, by catalogue index.
#define IDS_NET_PAPER_A4 61525          // 4
#define IDS_NET_PAPER_B5 61526          // 7
#define IDS_NET_PAPER_LETTER 61527      // 0
#define IDS_NET_PAPER_LEGAL 61528       // 2
#define IDS_NET_PAPER_A5 61529          // 5
#define IDS_NET_PAPER_B4 61530          // 6
#define IDS_NET_PAPER_EXECUTIVE 61534   // 1
#define IDS_NET_PAPER_A3 61535          // 3
#define IDS_NET_PAPER_A6 61537          // 18
#define IDS_NET_PAPER_STATEMENT 61574   // 10
#define IDS_NET_PAPER_BUSINESS_CARD 61575  // 13
#define IDS_NET_PAPER_TABLOID 61646     // 8 "Tabloid"
#define IDS_NET_PAPER_FOLIO 61647       // 9
#define IDS_NET_PAPER_PHOTO_3X5 61648   // 11 "Foto 3 x 5"
#define IDS_NET_PAPER_PHOTO_4X6 61649   // 12 "Foto 4 x 6"
#define IDS_NET_PAPER_AUTO 61650        // 14 "Autoformat"
#define IDS_NET_PAPER_MIXED 61651       // 15 "Mischgrößen"
#define IDS_NET_PAPER_17X26 61660       // 16
#define IDS_NET_PAPER_UNIVERSAL 61684   // 30
#define IDS_NET_PAPER_ID_CARD 61685     // 31
#define IDS_NET_PAPER_OFICIO 61686      // 32

