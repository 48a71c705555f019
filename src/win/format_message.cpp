/*
 * Expands a pattern through FormatMessageW and copies the system's buffer into a std::wstring
 * before it is freed.
 */
#include "win/format_message.h"

#include <memory>

namespace nortw::win {
namespace {

// The formatter knows %1 to %99.
constexpr size_t kMaxInserts = 99;

struct LocalFreeDeleter {
    void operator()(wchar_t* p) const { LocalFree(p); }
};

}  // namespace

std::optional<std::wstring> FormatInserts(const std::wstring& strPattern, const std::vector<std::wstring>& inserts) {
    static const wchar_t kEmpty[] = L"";
    DWORD_PTR args[kMaxInserts];
    // The formatter is not told the argument count, so each slot gets a valid pointer: with two
    // inserts, %3 reads args[2], an empty string.
    for (size_t i = 0; i < kMaxInserts; ++i)
        args[i] = reinterpret_cast<DWORD_PTR>(i < inserts.size() ? inserts[i].c_str() : kEmpty);
    wchar_t* pBuffer = nullptr;
    const DWORD nLen = FormatMessageW(
        FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        strPattern.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&pBuffer), 0, reinterpret_cast<va_list*>(args));
    // Owned before the check, so both returns free the buffer.
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owner(pBuffer);
    if (nLen == 0 || !pBuffer) return std::nullopt;
    return std::wstring(pBuffer, nLen);
}

}  // namespace nortw::win
