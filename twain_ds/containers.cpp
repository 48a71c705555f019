/*
 * Converts between a Container's double-based items and the byte layout of the TWAIN container
 * structures. Encode sizes a zeroed buffer for the container type, writes the header fields and
 * hands the items to PutItem; DecodeValue goes the other way, finds the offset of a single value
 * and lets GetItem read it. ItemSize supplies the item width to both directions, and neither
 * PutItem nor GetItem checks bounds, so their callers must have sized or checked the bytes first.
 */
#include "containers.h"

#include <string.h>

namespace norvela {
namespace {

// Fractions are cut off for the integer types. The detour through a signed integer lets negative
// numbers wrap to their bit pattern: -1 as TWTY_UINT16 is stored as 0xFFFF. memcpy is used because
// items can sit at unaligned offsets such as 2.
void PutItem(std::vector<uint8_t>& out, size_t nAt, TW_UINT16 nType, const Item& item) {
    uint8_t* p = out.data() + nAt;
    switch (nType) {
    case TWTY_INT8:
    case TWTY_UINT8: {
        const uint8_t v = static_cast<uint8_t>(static_cast<int32_t>(item.dValue));
        memcpy(p, &v, 1);
        break;
    }
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL: {
        const uint16_t v = static_cast<uint16_t>(static_cast<int32_t>(item.dValue));
        memcpy(p, &v, 2);
        break;
    }
    case TWTY_INT32:
    case TWTY_UINT32: {
        const uint32_t v = static_cast<uint32_t>(static_cast<int64_t>(item.dValue));
        memcpy(p, &v, 4);
        break;
    }
    case TWTY_FIX32: {
        const TW_FIX32 f = ToFix32(item.dValue);
        memcpy(p, &f, 4);
        break;
    }
    case TWTY_FRAME: {
        const TW_FRAME f{ToFix32(item.dLeft), ToFix32(item.dTop), ToFix32(item.dRight), ToFix32(item.dBottom)};
        memcpy(p, &f, sizeof f);
        break;
    }
    }
}

// Signed types are read into signed variables so the sign survives the widening to double: the
// byte 0xFF is -1 as TWTY_INT8 but 255 as TWTY_UINT8.
Item GetItem(const uint8_t* p, TW_UINT16 nType) {
    Item item;
    switch (nType) {
    case TWTY_INT8: item.dValue = static_cast<int8_t>(p[0]); break;
    case TWTY_UINT8: item.dValue = p[0]; break;
    case TWTY_INT16: { int16_t v; memcpy(&v, p, 2); item.dValue = v; break; }
    case TWTY_UINT16:
    case TWTY_BOOL: { uint16_t v; memcpy(&v, p, 2); item.dValue = v; break; }
    case TWTY_INT32: { int32_t v; memcpy(&v, p, 4); item.dValue = v; break; }
    case TWTY_UINT32: { uint32_t v; memcpy(&v, p, 4); item.dValue = v; break; }
    case TWTY_FIX32: { TW_FIX32 f; memcpy(&f, p, 4); item.dValue = FromFix32(f); break; }
    case TWTY_FRAME: {
        TW_FRAME f;
        memcpy(&f, p, sizeof f);
        item.dLeft = FromFix32(f.Left);
        item.dTop = FromFix32(f.Top);
        item.dRight = FromFix32(f.Right);
        item.dBottom = FromFix32(f.Bottom);
        break;
    }
    }
    return item;
}

}  // namespace

// Zero means an unknown type, which DecodeValue relies on to refuse the block before it divides by
// the size.
size_t ItemSize(TW_UINT16 nType) {
    switch (nType) {
    case TWTY_INT8:
    case TWTY_UINT8: return 1;
    case TWTY_INT16:
    case TWTY_UINT16:
    case TWTY_BOOL: return 2;
    case TWTY_INT32:
    case TWTY_UINT32:
    case TWTY_FIX32: return 4;
    case TWTY_FRAME: return sizeof(TW_FRAME);
    }
    return 0;
}

std::vector<uint8_t> Encode(const Container& c) {
    const size_t item = ItemSize(c.nItemType);
    std::vector<uint8_t> out;
    auto put16 = [&](size_t at, uint16_t v) { memcpy(out.data() + at, &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { memcpy(out.data() + at, &v, 4); };
    switch (c.nConType) {
    case TWON_ONEVALUE:
        // Item is a 32-bit field; a frame does not fit and follows in full.
        out.assign(2 + (item > 4 ? item : 4), 0);
        put16(0, c.nItemType);
        if (!c.items.empty()) PutItem(out, 2, c.nItemType, c.items[0]);
        break;
    case TWON_ENUMERATION:
        // The header offsets 2, 6 and 10 below assume a packed structure, with no padding after
        // the 16-bit item type.
        out.assign(offsetof(TW_ENUMERATION, ItemList) + item * c.items.size(), 0);
        put16(0, c.nItemType);
        put32(2, static_cast<uint32_t>(c.items.size()));
        put32(6, static_cast<uint32_t>(c.nCurrent));
        put32(10, static_cast<uint32_t>(c.nDefault));
        for (size_t i = 0; i < c.items.size(); ++i)
            PutItem(out, offsetof(TW_ENUMERATION, ItemList) + i * item, c.nItemType, c.items[i]);
        break;
    case TWON_ARRAY:
        out.assign(offsetof(TW_ARRAY, ItemList) + item * c.items.size(), 0);
        put16(0, c.nItemType);
        put32(2, static_cast<uint32_t>(c.items.size()));
        for (size_t i = 0; i < c.items.size(); ++i)
            PutItem(out, offsetof(TW_ARRAY, ItemList) + i * item, c.nItemType, c.items[i]);
        break;
    case TWON_RANGE: {
        out.assign(sizeof(TW_RANGE), 0);
        put16(0, c.nItemType);
        const double values[5] = {c.dMin, c.dMax, c.dStep, c.dDefault, c.dCurrentValue};
        // Each of the five range fields is 4 bytes wide whatever the item type, hence offsets 2,
        // 6, 10, 14 and 18; a 16-bit value fills the first two bytes and the rest stay zero.
        for (int i = 0; i < 5; ++i) PutItem(out, 2 + 4 * i, c.nItemType, Number(values[i]));
        break;
    }
    }
    return out;
}

// The outputs are written only on success. The bytes come from the application, so each count and
// index is checked against nSize before it is used.
bool DecodeValue(TW_UINT16 nConType, const uint8_t* p, size_t nSize, TW_UINT16* pType, Item* pItem) {
    if (!p || nSize < 2) return false;
    uint16_t type;
    memcpy(&type, p, 2);
    const size_t item = ItemSize(type);
    if (!item) return false;
    size_t at = 0;
    switch (nConType) {
    case TWON_ONEVALUE:
        at = 2;
        break;
    case TWON_ENUMERATION: {
        const size_t list = offsetof(TW_ENUMERATION, ItemList);
        if (nSize < list) return false;
        uint32_t count, current;
        memcpy(&count, p + 2, 4);
        memcpy(&current, p + 6, 4);
        // The list must lie inside the block before an index into it is
        // multiplied out: a huge count and index would wrap.
        if (count > (nSize - list) / item || current >= count) return false;
        // With 2-byte items and a list at offset 14, a 20-byte block holds at most (20 - 14) / 2 =
        // 3 items; index 2 then gives offset 18, the last one.
        at = offsetof(TW_ENUMERATION, ItemList) + static_cast<size_t>(current) * item;
        break;
    }
    case TWON_RANGE:
        // The fields of a range are 32 bits wide, so a frame cannot be one.
        if (item > 4) return false;
        at = offsetof(TW_RANGE, CurrentValue);
        break;
    default:
        return false;
    }
    // This is the one length check for one values and ranges; its second half catches a sum that
    // wrapped.
    if (at + item > nSize || at + item < at) return false;
    *pType = type;
    *pItem = GetItem(p + at, type);
    return true;
}

}  // namespace norvela
