// Resource ids of the preset store of both scan dialogs.
#pragma once

#define IDS_PRESET_PLACEHOLDER 61663        // "<Namen hier eingeben>"
#define IDS_PRESET_ERROR_CAPTION 61665      // "Voreinstellungen - Fehler"
#define IDS_PRESET_NAME_IN_USE 61666        // the name is already in the list
#define IDS_PRESET_DELETE_CAPTION 61671     // "Löschen der Voreinstellung bestätigen"
#define IDS_PRESET_DELETE_CONFIRM 61672     // "Möchten Sie die diese Voreinstellung wirklich löschen?"
#define IDS_PRESET_SAVE_FAILED 61673      // the registry refused the preset; %1 says why
#define IDS_PRESET_DELETE_FAILED 61674    // the registry kept the preset; %1 says why
#define IDS_PRESET_EXPORT_FAILED 61675    // the file could not be written; %1 says why
