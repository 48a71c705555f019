// Resource ids of the dialog_base subsystem: the texts both scan dialogs
// share (setting lists, paper names, start and scan-start messages).
#pragma once

// Messages of showing the dialog and of starting a scan.
#define IDS_ERROR_CAPTION 5015      // "Fehler"
#define IDS_DEVICE_OFFLINE 5092     // "Gerät ist nicht online"
#define IDS_DISK_SPACE_LOW 61682    // resolution too high for the free disk space
#define IDS_DISK_SPACE_CAPTION 61683

// Scan source list.
#define IDS_SOURCE_FLATBED 5089
#define IDS_SOURCE_FEEDER 5090

// Colour depth list.
#define IDS_DEPTH_BLACKWHITE 5022
#define IDS_DEPTH_GREY 5023
#define IDS_DEPTH_COLOUR 5024

// Paper names, by catalogue row.
#define IDS_PAPER_A4 5035
#define IDS_PAPER_B5 5036
#define IDS_PAPER_LETTER 5037
#define IDS_PAPER_LEGAL 5038
#define IDS_PAPER_A5 5039
#define IDS_PAPER_B4 5040
#define IDS_PAPER_EXECUTIVE 5044
#define IDS_PAPER_A3 5045
#define IDS_PAPER_A6 5047
#define IDS_PAPER_STATEMENT 5086
#define IDS_PAPER_BUSINESS_CARD 5087
#define IDS_PAPER_CUSTOM 5088
#define IDS_PAPER_FOLIO 5091
#define IDS_PAPER_8X10 5152
#define IDS_PAPER_5X7 5153
#define IDS_PAPER_35X5 5154
#define IDS_PAPER_WALLET 5155
#define IDS_PAPER_L 5156
#define IDS_PAPER_2L 5157
#define IDS_PAPER_10X15CM 5158
#define IDS_PAPER_13X18CM 5159
#define IDS_PAPER_HAGAKI 5160
#define IDS_PAPER_4X8 5161
#define IDS_PAPER_10X20CM 5162
#define IDS_PAPER_UNIVERSAL 5163
#define IDS_PAPER_ID_CARD 5164
#define IDS_PAPER_OFICIO 5166
#define IDS_PAPER_TABLOID 61646
#define IDS_PAPER_PHOTO_3X5 61648
#define IDS_PAPER_PHOTO_4X6 61649
#define IDS_PAPER_AUTO 61650
#define IDS_PAPER_MIXED 61651
#define IDS_PAPER_17X26 61660
