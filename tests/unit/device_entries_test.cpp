#include "network/device_entries.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <string>

namespace nortw {
namespace {

// An entry whose three fields are filled with fill bytes and then given the
// texts; a text of 101 characters or more leaves its field unterminated.
ScannerEntry Entry(const std::string& strName, const std::string& strText3, const std::string& strAddress,
                   char fill = 'x') {
    ScannerEntry e;
    memset(&e, fill, sizeof e);
    auto put = [](char(&field)[101], const std::string& s) {
        memcpy(field, s.data(), s.size() < sizeof field ? s.size() : sizeof field);
        if (s.size() < sizeof field) field[s.size()] = '\0';
    };
    put(e.szName, strName);
    put(e.szText2, strText3);
    put(e.szAddress, strAddress);
    return e;
}

TEST(DeviceEntriesTest, ReadsTheThreeTextsIntoTheirColumns) {
    const DeviceRow row = ReadDeviceEntry(Entry("Vela MF 8200", "Vela Series MFP", "192.168.10.42"));
    EXPECT_EQ(row.Column(0), "Vela MF 8200");
    EXPECT_EQ(row.Column(1), "192.168.10.42");
    EXPECT_EQ(row.Column(2), "Vela Series MFP");
    EXPECT_EQ(row.Column(3), "");
    EXPECT_EQ(row.Column(-1), "");
}

// The field boundary from both sides: 100 characters and a terminator is the
// longest text; 101 characters without one are cut at the field's end, and
// the neighbouring field (or the padding byte) is not read into the text.
TEST(DeviceEntriesTest, TextsStopAtTheirFieldWhetherOrNotTerminated) {
    struct Case {
        size_t nLength;
        size_t nExpected;
    } cases[] = {{0, 0}, {1, 1}, {99, 99}, {100, 100}, {101, 101}, {150, 101}};
    for (const Case& c : cases) {
        const std::string strName(c.nLength, 'N'), strText3(c.nLength, 'T'), strAddress(c.nLength, 'A');
        const DeviceRow row = ReadDeviceEntry(Entry(strName, strText3, strAddress, 'x'));
        EXPECT_EQ(row.strName, std::string(c.nExpected, 'N')) << c.nLength;
        EXPECT_EQ(row.strText3, std::string(c.nExpected, 'T')) << c.nLength;
        EXPECT_EQ(row.strAddress, std::string(c.nExpected, 'A')) << c.nLength;
    }
}

TEST(DeviceEntriesTest, AFieldOfFillBytesIsReadAsAWholeField) {
    ScannerEntry e;
    memset(&e, 'q', sizeof e);
    const DeviceRow row = ReadDeviceEntry(e);
    EXPECT_EQ(row.strName, std::string(101, 'q'));
    EXPECT_EQ(row.strAddress, std::string(101, 'q'));
    EXPECT_EQ(FieldText(nullptr, 101), "");
}

TEST(DeviceEntriesTest, ChosenTextIsTheAddressOrElseTheName) {
    EXPECT_EQ(ChosenText(ReadDeviceEntry(Entry("Vela MF 8200", "MFP", "10.0.0.7"))), "10.0.0.7");
    EXPECT_EQ(ChosenText(ReadDeviceEntry(Entry("Vela MF 8200", "MFP", ""))), "Vela MF 8200");
    EXPECT_EQ(ChosenText(ReadDeviceEntry(Entry("", "MFP", ""))), "");
}

TEST(DeviceEntriesTest, CopyBoundedCutsToTheBufferAndTerminates) {
    char buf[260];
    memset(buf, 'z', sizeof buf);
    CopyBounded(buf, sizeof buf, std::string(259, 'a'));  // the longest that fits
    EXPECT_EQ(std::string(buf), std::string(259, 'a'));
    memset(buf, 'z', sizeof buf);
    CopyBounded(buf, sizeof buf, std::string(260, 'b'));  // the first that does not
    EXPECT_EQ(std::string(buf), std::string(259, 'b'));
    CopyBounded(buf, sizeof buf, "");
    EXPECT_EQ(std::string(buf), "");
    char one = 'z';
    CopyBounded(&one, 0, "abc");
    EXPECT_EQ(one, 'z');
    CopyBounded(&one, 1, "abc");
    EXPECT_EQ(one, '\0');
}

TEST(DeviceEntriesTest, SortOrderFlipsOnTheSortColumnAndKeepsTheDirectionOnAnother) {
    struct Step {
        int nClicked;
        int nColumn;
        bool bAscending;
    };
    // From construction: column 1 is the sort column, ascending.
    const Step steps[] = {
        {0, 0, false},  // the very first click on column 1 sorts descending
        {1, 1, false},  // another column: the direction in force
        {1, 1, true},  {1, 1, false}, {2, 2, false}, {2, 2, true}, {0, 0, true}, {0, 0, false},
    };
    SortOrder order;
    for (const Step& s : steps) {
        order.Click(s.nClicked);
        EXPECT_EQ(order.nColumn, s.nColumn) << s.nClicked;
        EXPECT_EQ(order.bAscending, s.bAscending) << s.nClicked;
    }
    SortOrder fresh;
    fresh.Click(1);
    EXPECT_TRUE(fresh.bAscending) << "column 2 clicked first sorts ascending";
    fresh.Click(1);
    EXPECT_FALSE(fresh.bAscending) << "and descending on the second click";
    EXPECT_EQ(fresh.Apply(-3), 3);
    fresh.Click(1);
    EXPECT_EQ(fresh.Apply(-3), -3);
}

// Any comparison result keeps its meaning reversed, the most negative one
// included (its negation does not exist).
TEST(DeviceEntriesTest, DescendingReversesEveryComparison) {
    SortOrder descending;
    descending.Click(0);
    ASSERT_FALSE(descending.bAscending);
    const struct {
        int nCompared;
        int nApplied;
    } cases[] = {{INT_MIN, INT_MAX}, {INT_MIN + 1, INT_MAX}, {-1, 1}, {0, 0}, {1, -1}, {INT_MAX, -INT_MAX}};
    for (const auto& c : cases) EXPECT_EQ(descending.Apply(c.nCompared), c.nApplied) << c.nCompared;
    const SortOrder ascending;
    EXPECT_EQ(ascending.Apply(INT_MIN), INT_MIN);
}

}  // namespace
}  // namespace nortw
