// The dialog's own copy of the settings record and the two copies across the
// boundary. The host's record is only read on the way in; on the way out only
// the chosen values are written, never its lists, map or spare fields.
#pragma once

#include "nortw_record.h"

namespace nortw {

// Sentinels for the four lists, an empty preset name, the map as an empty
// map with a block size of 10, no device. Scalars stay unset.
void RecordInit(ScanSettings& own);
// Lists emptied and their sentinels freed, string released.
void RecordDestroy(ScanSettings& own);

// Copies a profile name of at most 260 characters; a source without a NUL in
// its 261 bytes is cut there, so nothing past the field is read.
void CopyProfileName(char (&dst)[261], const char (&src)[261]);

// Copy-in: lists emptied, the words, orientation, flags and profile name,
// the lists appended, then onDevice(pDevice) for a device, the scan area and
// the preset name. onDevice is the dialog's SetDeviceObject.
void RecordCopyInHead(ScanSettings& own, const ScanSettings& host);
void RecordCopyInTail(ScanSettings& own, const ScanSettings& host);
template <class OnDevice>
void RecordCopyIn(ScanSettings& own, const ScanSettings& host, OnDevice&& onDevice) {
    RecordCopyInHead(own, host);
    if (host.pDevice) onDevice(host.pDevice);
    RecordCopyInTail(own, host);
}

// Copy-out of the chosen values, the device and the preset name.
void RecordCopyOut(const ScanSettings& own, ScanSettings& host);

}  // namespace nortw
