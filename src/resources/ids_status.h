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
