// Negotiated values into the module's settings record and back: what the
// application set is what the dialog opens with, and what the user chose is
// what the application reads afterwards.
#pragma once

#include "capabilities.h"
#include "nortw_record.h"

namespace norvela {

// Paper catalogue index of the module for a paper size (custom for none).
int32_t CatalogIndex(TW_UINT16 nPaperSize);
TW_UINT16 PaperSizeOf(int32_t nCatalogIndex);

void ToRecord(const Settings& s, ScanSettings* pRecord);
// The values of the record over base (units, transfer and the rest the
// dialog does not show stay as they were).
Settings FromRecord(const ScanSettings& record, const Settings& base);

// Whether an area the dialog returned is its whole bed, the selection it
// shows when nothing was chosen (its own rounding a few pixels short).
bool CoversBed(const NorRect& area, double dDpi, double dBedWidth, double dBedHeight);

// What the user chose in the dialog over what was negotiated: the area the
// application negotiated stays unless the user chose a paper or a selection.
Settings ChosenInDialog(const ScanSettings& record, const Settings& negotiated, double dBedWidth, double dBedHeight);

// The scanned area in pixels at the settings' resolution, at least one
// pixel each way.
NorRect AreaPixels(const Settings& s);

}  // namespace norvela
