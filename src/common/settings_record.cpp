/*
 * Sets up, fills, writes back and frees the dialog's own settings record. RecordInit has to run
 * first, because the list functions do nothing on a list without a sentinel, and RecordDestroy
 * ends the record's life. The copy-in is split in two so that RecordCopyIn can hand over the
 * device after the lists are filled and before the scan area and preset name arrive.
 */
#include "common/settings_record.h"

#include <string.h>

#include "common/atl_string.h"
#include "common/host_list.h"

namespace nortw {

void RecordInit(ScanSettings& own) {
    // A list whose sentinel cannot be allocated stays empty: later copies into it do nothing.
    ListInit(own.lstResolutions);
    ListInit(own.lstPaperSizes);
    ListInit(own.lstContentTypes);
    ListInit(own.lstBitDepths);
    ListInit(own.lstSpareA);
    ListInit(own.lstSpareB);
    // An empty map image: no table, no blocks, a block size of 10 last.
    memset(own.mapBitDepths, 0, sizeof own.mapBitDepths);
    const int32_t nBlockSize = 10;
    // Puts the 10 into the last four bytes of the image; memcpy makes no demand on their
    // alignment.
    memcpy(own.mapBitDepths + sizeof own.mapBitDepths - sizeof nBlockSize, &nBlockSize, sizeof nBlockSize);
    own.pDevice = nullptr;
    own.szProfileName[0] = '\0';
    StringInit(own.strPresetName);
}

void RecordDestroy(ScanSettings& own) {
    // Also works for a list that got no sentinel: ListClear returns at once and deleting null does
    // nothing.
    ListDestroy(own.lstResolutions);
    ListDestroy(own.lstPaperSizes);
    ListDestroy(own.lstContentTypes);
    ListDestroy(own.lstBitDepths);
    ListDestroy(own.lstSpareA);
    ListDestroy(own.lstSpareB);
    StringRelease(own.strPresetName);
}

void CopyProfileName(char (&dst)[261], const char (&src)[261]) {
    size_t n = 0;
    while (n < sizeof src - 1 && src[n]) ++n;
    // n is at most 260, so the terminator still lands inside dst. Bytes after it keep their old
    // content.
    memcpy(dst, src, n);
    dst[n] = '\0';
}

void RecordCopyInHead(ScanSettings& own, const ScanSettings& host) {
    // The dialog's four lists end up holding exactly the host's elements;
    // their nodes are reused rather than all freed and allocated again.
    own.nContentType = host.nContentType;
    own.nBrightness = host.nBrightness;
    own.nContrast = host.nContrast;
    own.nBitDepth = host.nBitDepth;
    own.nPaperSize = host.nPaperSize;
    own.nScanSource = host.nScanSource;
    own.nResolution = host.nResolution;
    own.nReserved = host.nReserved;
    own.nOrientation = host.nOrientation;
    own.bTwoSided = host.bTwoSided;
    own.bFeederPresent = host.bFeederPresent;
    own.bTwoSidedCapable = host.bTwoSidedCapable;
    CopyProfileName(own.szProfileName, host.szProfileName);

    ListAssignFrom(own.lstResolutions, host.lstResolutions);
    ListAssignFrom(own.lstPaperSizes, host.lstPaperSizes);
    ListAssignFrom(own.lstContentTypes, host.lstContentTypes);
    ListAssignFrom(own.lstBitDepths, host.lstBitDepths);
}

void RecordCopyInTail(ScanSettings& own, const ScanSettings& host) {
    own.rcScanArea = host.rcScanArea;
    // A null host string leaves the preset name of an earlier copy in place.
    if (host.strPresetName) StringAssign(own.strPresetName, host.strPresetName);
}

void RecordCopyOut(const ScanSettings& own, ScanSettings& host) {
    // nReserved and bFeederPresent are copied in but not written back.
    host.nContentType = own.nContentType;
    host.nBrightness = own.nBrightness;
    host.nContrast = own.nContrast;
    host.nBitDepth = own.nBitDepth;
    host.nPaperSize = own.nPaperSize;
    host.nScanSource = own.nScanSource;
    host.nResolution = own.nResolution;
    host.bTwoSided = own.bTwoSided;
    host.bTwoSidedCapable = own.bTwoSidedCapable;
    host.nOrientation = own.nOrientation;
    CopyProfileName(host.szProfileName, own.szProfileName);
    host.rcScanArea = own.rcScanArea;
    host.pDevice = own.pDevice;
    if (host.strPresetName) StringAssign(host.strPresetName, own.strPresetName);
}

}  // namespace nortw
