/*
 * Builds the settings record a host hands to the module, and takes it down again. The constructor
 * fills the bytes with a pattern, then sets the fields, initialises the list headers, copies the
 * capability lists in and makes the preset name; the destructor releases lists and name.
 * UntouchedBytes gives the bytes to compare before and after a call of the module.
 */
#include "sim/record.h"

#include <string.h>

#include "sim/lists.h"
#include "sim/string_mgr.h"

namespace sim {

RecordSetup TypicalRecord() { return RecordSetup(); }

// Clears the four lists only: feeder and two-sided scanning stay as RecordSetup has them.
RecordSetup EmptyRecord() {
    RecordSetup s;
    s.resolutions.clear();
    s.paperCodes.clear();
    s.contentTypes.clear();
    s.bitDepths.clear();
    return s;
}

HostRecord::HostRecord(const RecordSetup& caps) {
    // Garbage in the bytes nobody sets, as a host's stack would have it.
    memset(&m_rec, 0xCD, sizeof m_rec);
    m_rec.nContentType = 1;
    m_rec.nBrightness = 5;
    m_rec.nContrast = 0;
    m_rec.nBitDepth = 24;
    m_rec.nPaperSize = 4;  // A4 in the catalogue
    m_rec.nScanSource = 0;
    m_rec.nResolution = 300;
    m_rec.nReserved = 0x7E5E7E5E;
    m_rec.bTwoSidedCapable = caps.bTwoSidedCapable ? 1 : 0;
    m_rec.bTwoSided = 0;
    m_rec.bFeederPresent = caps.bFeederPresent ? 1 : 0;
    memset(m_rec.szProfileName, 0, sizeof m_rec.szProfileName);
    lstrcpynA(m_rec.szProfileName, caps.strProfileName.c_str(), sizeof m_rec.szProfileName);

    // The headers hold 0xCD up to here, so they are initialised before ListAssign works on them.
    ListInit(m_rec.lstResolutions);
    ListInit(m_rec.lstPaperSizes);
    ListInit(m_rec.lstContentTypes);
    ListInit(m_rec.lstBitDepths);
    ListInit(m_rec.lstSpareA);
    ListInit(m_rec.lstSpareB);
    ListAssign(m_rec.lstResolutions, caps.resolutions);
    ListAssign(m_rec.lstPaperSizes, caps.paperCodes);
    ListAssign(m_rec.lstContentTypes, caps.contentTypes);
    ListAssign(m_rec.lstBitDepths, caps.bitDepths);
    ListAssign(m_rec.lstSpareA, std::vector<uint32_t>{0xA1, 0xA2});
    ListAssign(m_rec.lstSpareB, std::vector<uint32_t>{0xB1});

    // The map stays opaque: a recognisable pattern is enough.
    for (size_t i = 0; i < sizeof m_rec.mapBitDepths; ++i) m_rec.mapBitDepths[i] = static_cast<uint8_t>(0x40 + i);

    m_rec.nOrientation = 0;
    m_rec.rcScanArea = NorRect{0, 0, 2480, 3508};  // A4 at 300 dpi
    m_rec.pDevice = nullptr;
    m_rec.strPresetName = caps.strPresetName.empty() ? hoststr::Empty() : hoststr::Make(caps.strPresetName.c_str());
}

HostRecord::~HostRecord() {
    ListDestroy(m_rec.lstResolutions);
    ListDestroy(m_rec.lstPaperSizes);
    ListDestroy(m_rec.lstContentTypes);
    ListDestroy(m_rec.lstBitDepths);
    ListDestroy(m_rec.lstSpareA);
    ListDestroy(m_rec.lstSpareB);
    hoststr::Release(m_rec.strPresetName);
}

void HostRecord::SetPresetName(const char* psz, int nAllocLength) {
    // The old name is released before psz is read, so psz must not point into it.
    hoststr::Release(m_rec.strPresetName);
    m_rec.strPresetName = hoststr::Make(psz, nAllocLength);
}

std::string HostRecord::PresetName() const { return hoststr::Text(m_rec.strPresetName); }

void HostRecord::SetProfileName(const std::string& s, bool bTerminate) {
    memset(m_rec.szProfileName, bTerminate ? 0 : 'x', sizeof m_rec.szProfileName);
    // A name of 300 characters gives 260 and the NUL left by memset, or 261 without a NUL. A
    // shorter one without termination is followed by 'x' to the end.
    const size_t nMax = bTerminate ? sizeof m_rec.szProfileName - 1 : sizeof m_rec.szProfileName;
    memcpy(m_rec.szProfileName, s.data(), s.size() < nMax ? s.size() : nMax);
}

std::vector<uint8_t> HostRecord::UntouchedBytes() const {
    const auto* p = reinterpret_cast<const uint8_t*>(&m_rec);
    std::vector<uint8_t> v;
    auto add = [&](size_t off, size_t n) { v.insert(v.end(), p + off, p + off + n); };
    add(offsetof(ScanSettings, nReserved), 4);
    add(offsetof(ScanSettings, bFeederPresent), 1);
    // One range from the first list header up to nOrientation. It covers header bytes, not the
    // nodes they point to, so a changed node does not show.
    add(offsetof(ScanSettings, lstResolutions), offsetof(ScanSettings, nOrientation) - offsetof(ScanSettings, lstResolutions));
    return v;
}

}  // namespace sim
