// Capability containers as the bytes an application receives in its
// container handle, and the value read back from one it hands in.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "protocol.h"

namespace norvela {

// One item: a number (integers, booleans, fixed-point) or a frame in the
// capability's units.
struct Item {
    double dValue = 0;
    double dLeft = 0, dTop = 0, dRight = 0, dBottom = 0;  // TWTY_FRAME only
};

inline Item Number(double d) {
    Item i;
    i.dValue = d;
    return i;
}

struct Container {
    TW_UINT16 nConType = TWON_ONEVALUE;
    TW_UINT16 nItemType = TWTY_UINT16;
    std::vector<Item> items;  // one value, or the list of an enumeration or array
    size_t nCurrent = 0, nDefault = 0;  // indices into items (enumeration)
    // Range only.
    double dMin = 0, dMax = 0, dStep = 0, dDefault = 0, dCurrentValue = 0;
};

size_t ItemSize(TW_UINT16 nItemType);

// The container laid out as the application reads it.
std::vector<uint8_t> Encode(const Container& c);

// The value an application sets: a one value, the current item of an
// enumeration or the current value of a range. False for anything else, an
// unknown item type or bytes too short for what they claim.
bool DecodeValue(TW_UINT16 nConType, const uint8_t* p, size_t nSize, TW_UINT16* pItemType, Item* pItem);

}  // namespace norvela
