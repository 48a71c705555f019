// The host's settings record: built with realistic capability lists on the
// host's heap, its preset name a string of the host's string manager, and
// released the way the host releases it.
#pragma once

#include <string>
#include <vector>

#include "nortw_record.h"

namespace sim {

struct RecordSetup {
    std::vector<double> resolutions{75, 100, 150, 200, 300, 400, 600, 1200};
    std::vector<uint16_t> paperCodes{3, 4, 1, 5, 2, 10, 13, 11, 52, 53, 100, 101, 102, 105, 107, 108};
    std::vector<int32_t> contentTypes{0, 1, 2};
    std::vector<uint16_t> bitDepths{1, 8, 24};
    bool bFeederPresent = true;
    bool bTwoSidedCapable = true;
    std::string strPresetName;
    std::string strProfileName;
};

// Resolutions 75 to 1200 dpi, the usual paper codes, content types 0 to 2,
// depths 1, 8 and 24, a feeder, both sides; no preset, no profile name.
RecordSetup TypicalRecord();
// Empty capability lists.
RecordSetup EmptyRecord();

class HostRecord {
public:
    explicit HostRecord(const RecordSetup& caps = TypicalRecord());
    ~HostRecord();
    HostRecord(const HostRecord&) = delete;
    HostRecord& operator=(const HostRecord&) = delete;

    ScanSettings* get() { return &m_rec; }
    ScanSettings* operator->() { return &m_rec; }
    ScanSettings& operator*() { return m_rec; }

    // Replaces the preset name with a new buffer of the host's manager.
    void SetPresetName(const char* psz, int nAllocLength = -1);
    std::string PresetName() const;
    // A profile name of any length, cut to the field; bTerminate false fills
    // all 261 bytes without a NUL.
    void SetProfileName(const std::string& s, bool bTerminate = true);

    // The bytes the module must leave alone on copy-out: nReserved,
    // bFeederPresent, the four list headers, the map and the spare lists.
    std::vector<uint8_t> UntouchedBytes() const;

private:
    ScanSettings m_rec;
};

}  // namespace sim
