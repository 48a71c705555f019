/*
 * Copies the fixed-size character fields of a host entry into strings that the row owns, so a row
 * stays valid after the entry is gone. ReadDeviceEntry bounds each field by its own size through
 * FieldText, and CopyBounded goes the other way, from a string into a fixed buffer.
 */
#include "network/device_entries.h"

#include <string.h>

namespace nortw {

std::string FieldText(const char* pField, size_t nFieldSize) {
    if (!pField) return std::string();
    const void* pEnd = memchr(pField, '\0', nFieldSize);
    const size_t nLength = pEnd ? static_cast<size_t>(static_cast<const char*>(pEnd) - pField) : nFieldSize;
    return std::string(pField, nLength);
}

const std::string& DeviceRow::Column(int nColumn) const {
    static const std::string s_strNone;
    switch (nColumn) {
        case 0:
            return strName;
        case 1:
            return strAddress;
        case 2:
            return strText3;
        default:
            return s_strNone;
    }
}

DeviceRow ReadDeviceEntry(const ScannerEntry& entry) {
    DeviceRow row;
    row.strName = FieldText(entry.szName, sizeof entry.szName);
    row.strAddress = FieldText(entry.szAddress, sizeof entry.szAddress);
    row.strText3 = FieldText(entry.szText2, sizeof entry.szText2);
    return row;
}

const std::string& ChosenText(const DeviceRow& row) {
    return row.strAddress.empty() ? row.strName : row.strAddress;
}

void CopyBounded(char* pBuffer, size_t nSize, std::string_view text) {
    if (!pBuffer || nSize == 0) return;
    // One place is kept for the terminator: with nSize 5, "scanner" becomes "scan".
    const size_t n = text.size() < nSize - 1 ? text.size() : nSize - 1;
    memcpy(pBuffer, text.data(), n);
    pBuffer[n] = '\0';
}

void SortOrder::Click(int nClicked) {
    if (nClicked == nColumn) bAscending = !bAscending;
    nColumn = nClicked;
}

}  // namespace nortw
