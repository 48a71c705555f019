// Resource ids of the preview subsystem.
#pragma once

// The readout bar under the page. The available title is the Preview
// button's short help text, a resource of the controls subsystem.
#define IDS_PREVIEW_TITLE 5008        // "Scanvorschau"
#define IDS_PREVIEW_UNAVAILABLE 5009  // "Scanvorschau ist nicht verfügbar"
#define IDS_PREVIEW_INCHES 5010       // "Zoll"
#define IDS_PREVIEW_CENTIMETRES 5011  // "cm"
#define IDS_PREVIEW_KILOBYTES 5013    // "KB"
#define IDS_PREVIEW_MEGABYTES 5014    // "MB"

// The notes shown instead of the page while the feeder is the scan source.
#define IDS_PREVIEW_NOTE1 5103
#define IDS_PREVIEW_NOTE2 5104
#define IDS_PREVIEW_NOTE3 5105

// The pane's help text (its context menu and the dialog's help request).
#define IDS_PREVIEW_HELP 5123
