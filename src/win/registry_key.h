// An open registry key, closed in its destructor: open, create, read a DWORD
// or a string of a given size, write, delete, enumerate subkeys and values.
// Names and texts are in the ANSI code page, as the stored data has them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win/handles.h"

namespace nortw::win {

class RegistryKey {
public:
    RegistryKey() = default;

    // Each returns the Win32 error; the key is closed first. An empty path
    // is refused (ERROR_INVALID_PARAMETER): it would name the parent itself.
    LONG Open(HKEY hParent, const std::string& strPath, REGSAM access = KEY_READ);
    LONG Create(HKEY hParent, const std::string& strPath, REGSAM access = KEY_ALL_ACCESS,
                DWORD* pdwDisposition = nullptr);
    // Creates (or opens) each key of a backslash-separated path in turn.
    // False for an empty path or when the first key cannot be created; a
    // failure deeper down shows when the caller opens the whole path.
    static bool CreatePath(HKEY hParent, const std::string& strPath);

    void Close() { m_key.reset(); }
    HKEY Get() const { return m_key.get(); }
    explicit operator bool() const { return m_key.get() != nullptr; }

    // A value of at most 4 bytes of any type as a 32-bit integer (little
    // endian, missing bytes zero); none when it is missing or longer.
    std::optional<uint32_t> ReadDword(const char* pszName) const;
    // A value read into a buffer of cbBuffer bytes; none when it is missing
    // or does not fit. The text ends at its first NUL or at the data's end.
    std::optional<std::string> ReadString(const char* pszName, size_t cbBuffer) const;
    LONG WriteDword(const char* pszName, DWORD dwValue) const;
    LONG DeleteValue(const char* pszName) const;
    // An empty name is refused: it would name this key itself.
    LONG DeleteSubkey(const std::string& strName) const;

    // Subkey names in the order the registry enumerates them, each read
    // into a buffer of cchBuffer characters; a name that does not fit ends
    // the list, as does any other failure.
    std::vector<std::string> SubkeyNames(size_t cchBuffer) const;
    DWORD ValueCount() const;

    struct Value {
        LONG rc;  // ERROR_MORE_DATA when the name or the data did not fit
        std::string strName;
        DWORD dwType;
        std::vector<unsigned char> data;
    };
    // The value at nIndex read into buffers of cchName characters and
    // cbData bytes.
    Value EnumValue(DWORD nIndex, size_t cchName, size_t cbData) const;

private:
    RegKey m_key;
};

}  // namespace nortw::win
