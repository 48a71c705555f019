// The device profiles: each row is a kind of scanner, or a way a real one
// misbehaves, that the test device can play. Chosen by name on the command
// line.
#pragma once

#include <string>
#include <vector>

namespace escl_device {

enum class LocationStyle { Relative, AbsoluteWrongHost };
enum class BodyFault { None, Stall, Drop };
// What stops the feeder: a sheet that jams, or its cover left open.
enum class FeederFault { None, Jam, CoverOpen };

struct DeviceProfile {
    const char* name;
    const char* summary;
    bool platen;
    bool adf;
    bool duplex;           // the feeder scans both sides
    int sheets;            // in the feeder at the start of every job
    bool resolutionRange;  // ResolutionRange instead of DiscreteResolutions
    bool brightness;       // BrightnessSupport offered and applied
    int busyBeforePage;    // NextDocument answers 503 this often before every page
    int feederEndStatus;   // NextDocument's answer after the feeder's last page
    LocationStyle location;
    bool chunked;  // pages in chunks instead of with a Content-Length
    BodyFault fault;
    bool requiresTls;
    const char* scanPrefix;   // "" puts eSCL's namespace as the default one
    const char* pwgPrefix;    // never empty
    int maxWidth, maxHeight;  // the bed, 1/300 inch
    bool jpegOnly;            // offers no PNG
    FeederFault feederFault;
    bool hostWithPort;  // answers 400 to a request whose Host header lacks the port
};

// Resolutions of a discrete profile, and the bounds and step of a range.
extern const std::vector<int> kDiscreteResolutions;
constexpr int kRangeMin = 75, kRangeMax = 1200, kRangeStep = 25;
constexpr int kMinLength = 16;  // the smallest region side, 1/300 inch
constexpr int kMaxOpenJobs = 8;

const std::vector<DeviceProfile>& Profiles();
// nullptr for an unknown name; names are matched exactly.
const DeviceProfile* FindProfile(const std::string& name);
bool ResolutionOffered(const DeviceProfile& p, int dpi);
// The resolutions a client may choose, in ascending order (a range expanded
// by its step).
std::vector<int> OfferedResolutions(const DeviceProfile& p);
// One line per profile: name and summary, for --list-profiles and errors.
std::string ProfileList();

}  // namespace escl_device
