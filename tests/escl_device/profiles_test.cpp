/*
 * Checks the table of device profiles: lookup by name, the sanity of each row, and which
 * resolutions a profile offers. Other tests pick their devices by these names, so a changed row
 * shows up here first.
 */
#include "profiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace escl_device;

TEST(Profiles, FoundByTheirExactNameOnly) {
    std::set<std::string> names;
    for (const DeviceProfile& p : Profiles()) {
        EXPECT_TRUE(names.insert(p.name).second) << "twice: " << p.name;
        ASSERT_NE(FindProfile(p.name), nullptr);
        // Compares addresses: the lookup must return the table's own row, not a copy.
        EXPECT_EQ(FindProfile(p.name), &p);
        // The blanks on both sides keep a name from matching as part of a longer one.
        EXPECT_NE(ProfileList().find(std::string("  ") + p.name + " "), std::string::npos) << p.name;
    }
    for (const char* wrong : {"", "Flatbed", "flatbed ", " flatbed", "flat", "adf"})
        EXPECT_EQ(FindProfile(wrong), nullptr) << wrong;
}

TEST(Profiles, RowsDescribeDevicesThatCanScan) {
    for (const DeviceProfile& p : Profiles()) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(p.platen || p.adf);
        // Duplex implies a feeder.
        EXPECT_TRUE(!p.duplex || p.adf);
        EXPECT_TRUE(p.feederEndStatus == 404 || p.feederEndStatus == 409);
        EXPECT_NE(std::string(p.pwgPrefix), "");
        // On a smaller bed not even the shortest allowed region would fit.
        EXPECT_GE(p.maxWidth, kMinLength);
        EXPECT_GE(p.maxHeight, kMinLength);
    }
    // The rows the tests rely on.
    EXPECT_FALSE(FindProfile("flatbed")->adf);
    EXPECT_EQ(FindProfile("adf-duplex")->sheets, 2);
    EXPECT_EQ(FindProfile("adf-empty")->sheets, 0);
    EXPECT_EQ(FindProfile("adf-end-409")->feederEndStatus, 409);
    EXPECT_EQ(FindProfile("busy-503")->busyBeforePage, 2);
}

struct ResolutionCase {
    const char* profile;
    int dpi;
    bool offered;
};

TEST(Profiles, ResolutionsDiscreteAndRange) {
    // The range runs from 75 to 1200 in steps of 25, so 125 is on it and 130 is not; 1225 keeps
    // the step but passes the end.
    const ResolutionCase cases[] = {
        {"flatbed", 75, true},   {"flatbed", 74, false},   {"flatbed", 600, true}, {"flatbed", 601, false},
        {"flatbed", 125, false}, {"flatbed", 1200, false}, {"flatbed", 0, false},  {"range", 75, true},
        {"range", 74, false},    {"range", 1200, true},    {"range", 1225, false}, {"range", 125, true},
        {"range", 130, false},   {"range", 300, true},     {"range", -25, false},
    };
    for (const ResolutionCase& c : cases)
        EXPECT_EQ(ResolutionOffered(*FindProfile(c.profile), c.dpi), c.offered) << c.profile << " " << c.dpi;
    std::vector<int> range = OfferedResolutions(*FindProfile("range"));
    // (1200 - 75) / 25 + 1 = 46, both ends included.
    ASSERT_EQ(range.size(), 46u);
    EXPECT_EQ(range.front(), 75);
    EXPECT_EQ(range.back(), 1200);
    for (int r : range) EXPECT_TRUE(ResolutionOffered(*FindProfile("range"), r));
    EXPECT_EQ(OfferedResolutions(*FindProfile("flatbed")), kDiscreteResolutions);
}

}  // namespace
