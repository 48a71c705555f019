// Resource ids of the device search.
#pragma once

#define IDD_MFP_DISCOVERY 131

// Controls of template 131.
#define IDC_DISC_FROM_LIST 1022
#define IDC_DISC_LIST 1023
#define IDC_DISC_BY_ADDRESS 1024
#define IDC_DISC_ADDRESS 1025
#define IDC_DISC_SEARCH_AGAIN 1026
#define IDC_DISC_INTRO 1027

// Column headers, notices in the list and tool tips.
#define IDS_DISC_COLUMN_NAME 61490
#define IDS_DISC_COLUMN_ADDRESS 61491
#define IDS_DISC_COLUMN_MODEL 61630
#define IDS_DISC_TIP_ADDRESS 61641
#define IDS_DISC_SEARCHING 61668
#define IDS_DISC_NOTHING_FOUND 61669
#define IDS_DISC_TIP_LIST 61678

// Help texts of the caption's help button.
#define IDS_DISC_HELP_FROM_LIST 61740
#define IDS_DISC_HELP_BY_ADDRESS 61741
#define IDS_DISC_HELP_SEARCH_AGAIN 61742
#define IDS_DISC_HELP_OK 61743
#define IDS_DISC_HELP_CANCEL 61744
