// Resource ids of the status subsystem: the local progress indicator, its
// busy dialog and the texts of the local dialog's status reactions.
#pragma once

// Dialog templates.
#define IDD_INDICATOR 304
#define IDD_STANDBY 305

// Controls of the indicator.
#define IDC_INDICATOR_PROGRESS 2005
#define IDC_INDICATOR_COMMENT 2006

// Strings. The caption of the error boxes, 5015, is one of the shared texts.
#define IDS_TITLE_PREVIEW 5020
#define IDS_TITLE_SCAN 5021
#define IDS_SCANNER_BUSY 5093
#define IDS_STATUS_JOBSTART 5130
#define IDS_STATUS_JOBEND 5131
#define IDS_STATUS_PAGESTART 5132
#define IDS_STATUS_PAGEEND 5133
#define IDS_STATUS_CANCELING 5136
#define IDS_STATUS_SCANNING 5138
#define IDS_STATUS_COMMERROR 5140
#define IDS_STATUS_LAMPWARMING 5141
#define IDS_STATUS_CONNECTING 5142
#define IDS_STATUS_TRANSFERRING 5143
#define IDS_BANKNOTE 5165

// The status window of a network job (132). 1058 and 1060 number the steps
// of the ordinary layout; the PRISM layout empties them and stacks three
// texts under 1057 instead.
#define IDD_STATUS 132
#define IDC_STATUS_HEADING 1028
#define IDC_STATUS_LINE 1029
#define IDC_STATUS_PROFILE 1052
#define IDC_STATUS_WAITING 1055
#define IDC_STATUS_STEPS 1057
#define IDC_STATUS_STEP1_NUMBER 1058
#define IDC_STATUS_STEP1 1059
#define IDC_STATUS_STEP2_NUMBER 1060
// The transfer: a bar of the data received and a line of what has come in,
// shown in place of the instructions once the pages come back.
#define IDC_STATUS_PROGRESS 1095
#define IDC_STATUS_PROGRESS_TEXT 1096

// Texts of the status window and of the network dialog's job. The caption
// format, the cancel question and the time-out text serve the network and
// failure dialogs too (ids_network.h names them for those).
#define IDS_COMM_ERROR 61492
#define IDS_COMM_ERROR_CAPTION 61493
#define IDS_STATUS_PROFILE_TIMEOUT 61499  // also the text of the network dialog's NotifyUser
#define IDS_STATUS_CANCEL_CAPTION 61500   // %1: the maker name and a blank
#define IDS_STATUS_CANCEL_QUESTION 61501
#define IDS_PROFILE_TAKEN_CAPTION 61502
#define IDS_PROFILE_TAKEN 61503
#define IDS_NETWORK_CAPTION 61505  // %1: maker and a blank, %2: a blank and the series
#define IDS_STATUS_BUTTON_TRANSFER 61598
#define IDS_STATUS_WAITING 61601
#define IDS_STATUS_RECEIVING 61602
#define IDS_STATUS_RECEIVED 61603
#define IDS_STATUS_BUTTON_IDLE 61606
#define IDS_STATUS_WAITING_STEP 61634  // %1: the minutes the profile waits
#define IDS_STATUS_WAITING_STEP_ONE 61635  // the same for one minute
#define IDS_DEFAULT_PROFILE_BASE 61670
#define IDS_STATUS_PROFILE_SUFFIX 61676  // follows the quoted user and profile name
#define IDS_STATUS_CANCELED 61677
#define IDS_STATUS_PRISM_STEP1 61679
#define IDS_STATUS_PRISM_STEP2 61680  // %1: the profile name
#define IDS_STATUS_PRISM_STEP3 61681
#define IDS_STATUS_PROGRESS_PERCENT 61790  // %1: the percentage of the data received
#define IDS_STATUS_PROGRESS_ONE_PAGE 61791
#define IDS_STATUS_PROGRESS_PAGES 61792  // %1: the pages received
