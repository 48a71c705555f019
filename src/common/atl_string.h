// The host's string type: a pointer to characters behind a CStringData
// header. Every change of a string's buffer goes through the manager that
// owns it, so host memory is never freed with the module's allocator, nor the
// other way round.
#pragma once

#include <stddef.h>

#include "nortw_record.h"

namespace nortw {

// The manager of the module's own strings (heap memory of the module).
IAtlStringMgr* ModuleStringMgr();

inline CStringData* StringDataOf(const char* psz) {
    return reinterpret_cast<CStringData*>(const_cast<char*>(psz)) - 1;
}

// The longest string either side hands over: far above any name the module
// keeps, a bound on what a corrupt header can make it copy.
constexpr int kMaxStringLength = 0xFFFF;

// A header whose lengths can be believed: 0 <= length <= allocated length
// <= kMaxStringLength. Another's string is read, shared or reused only then.
bool StringHeaderSane(const CStringData* d);

// Points an uninitialised string at the module manager's empty string.
void StringInit(char*& psz);
// Drops one reference; the buffer is freed by its own manager at zero.
void StringRelease(char*& psz);
// Copies nLength characters into the string through its own manager. False
// when the manager could not provide a buffer; the string is then unchanged.
bool StringAssignText(char*& psz, const char* pszText, size_t nLength);
bool StringAssignText(char*& psz, const char* pszText);
// Assigns one string to another: shares the buffer when both have the same
// manager and neither is locked, copies the characters otherwise. A source
// whose header is not sane is taken as empty (and traced); a destination
// whose header is not sane gets a new buffer from its manager and its old one
// is left alone, since neither its size nor its count can be believed.
bool StringAssign(char*& pszDst, const char* pszSrc);
inline int StringLength(const char* psz) { return StringDataOf(psz)->nDataLength; }

}  // namespace nortw
