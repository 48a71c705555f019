// The device search's rows: what EnumScanners hands out, read within the
// fields of each entry, and the rules by which the list is sorted and a row
// names the device to open. No <windows.h>: unit-tested natively.
#pragma once

#include <limits.h>
#include <stddef.h>

#include <string>
#include <string_view>

#include "nortw_record.h"

namespace nortw {

// A field of an entry up to its terminator, or the whole field when the host
// left it unterminated: never read past the field.
std::string FieldText(const char* pField, size_t nFieldSize);

// One found device, in the order of the list's columns.
struct DeviceRow {
    std::string strName;     // column 1: the entry's text at offset 4
    std::string strAddress;  // column 2: the text at offset 206
    std::string strText3;    // column 3: the text at offset 105

    // 0, 1, 2 for the columns; empty for any other.
    const std::string& Column(int nColumn) const;
};

DeviceRow ReadDeviceEntry(const ScannerEntry& entry);

// The text OK hands to OpenDevice for a row: its address, or its name when
// the address is empty.
const std::string& ChosenText(const DeviceRow& row);

// Copies text into a buffer of nSize characters, cut to fit and always
// terminated (nSize 0 writes nothing).
void CopyBounded(char* pBuffer, size_t nSize, std::string_view text);

// The list's sort column and direction. A click on the sort column flips the
// direction; a click on another column sorts it in the direction in force.
// Column 1 (index 0) starts as the sort column, ascending, so the very first
// click on it sorts descending.
struct SortOrder {
    int nColumn = 0;
    bool bAscending = true;

    void Click(int nClicked);
    // Orders a comparison of the first row against the second: negated when
    // sorting descending (INT_MIN, which has no negation, gives INT_MAX).
    int Apply(int nCompared) const {
        if (bAscending) return nCompared;
        return nCompared == INT_MIN ? INT_MAX : -nCompared;
    }
};

}  // namespace nortw
