// The names of a network scan profile: the user name and profile name the
// network dialog edits, the default profile name with its number, the full
// name the profile is registered under on the device, and when Send may be
// pressed. Plain logic; the dialog reads and writes the edits.
//
// User and profile names are ANSI text (they cross to the data source as
// such); the edits are filtered as UTF-16 before they are narrowed.
#pragma once

#include <stddef.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/device_family.h"

namespace nortw {

// What the edits and the default names allow, in characters (bytes for the
// default names, which are built from ANSI text).
constexpr size_t kUserNameMaxLength = 31;
constexpr size_t kProfileNameMaxLength = 31;
constexpr size_t kPrismProfileNameMaxLength = 8;
// Characters the system is asked for when the account name is read.
constexpr size_t kAccountNameMaxLength = 256;
// Characters an edit's text is read with by the typing filter.
constexpr size_t kNameEditReadLength = 259;

// The account name as a user or profile name: the characters that names do
// not allow are removed.
std::u16string FilterAccountName(std::u16string_view accountName);

// A default name's number: a blank, then the number with a leading 0 below
// 10 (" 01" ... " 09", " 10", " 11", ...).
std::string ProfileNumberSuffix(unsigned nNumber);

// The name a profile is registered under: "user:profile", or the profile
// name alone when the user name is empty.
std::string FullProfileName(std::string_view userName, std::string_view profileName);

// True when one of the device's names equals name byte for byte (so names
// that differ in case are different).
bool ContainsProfileName(const std::vector<std::string>& names, std::string_view name);

// Whether a byte starts a two-byte character of the ANSI code page. The
// default knows none (single-byte code pages).
using LeadByteFn = std::function<bool(unsigned char)>;

// At most nBytes bytes of text, never ending in half of a two-byte
// character.
std::string CutToBytes(std::string_view text, size_t nBytes, const LeadByteFn& isLeadByte = nullptr);

struct DefaultProfileName {
    std::string profileName;
    std::string fullProfileName;
    unsigned nNumber = 1;  // the number tried last (1 when none was needed)
};

// PRISM: the account name cut to 8 bytes, kept whole while the device does
// not hold it; otherwise its first 5 bytes followed by the first number whose
// name is free. The full name is the profile name.
DefaultProfileName PrismDefaultProfileName(std::string_view accountName, const std::vector<std::string>& taken,
                                           const LeadByteFn& isLeadByte = nullptr);
// Any other family: base followed by the first number whose full name (with
// the user name) the device does not hold; the first candidate is already
// numbered.
DefaultProfileName OtherDefaultProfileName(std::string_view base, std::string_view userName,
                                           const std::vector<std::string>& taken);

// The typing filter of the user and profile name edits: the disallowed
// characters go, and the caret is put at the selection's start before the
// filter minus the characters removed (never before the start of the text).
struct EditFilterResult {
    std::u16string text;
    size_t caret = 0;
    size_t removed = 0;  // 0: the edit is left alone
};
// carries, when given, tells whether a character survives the trip into the
// ANSI code page the device gets the name in; one that does not goes too.
using CharCarriedFn = std::function<bool(char16_t)>;
EditFilterResult FilterNameEdit(std::u16string_view text, size_t selectionStart,
                                const CharCarriedFn& carries = CharCarriedFn());

// Send may be pressed when the profile name is not blank, the user name is
// not blank or its edit is disabled, and a device is named.
bool CanSend(std::string_view userName, std::string_view profileName, bool bUserNameEditEnabled,
             std::string_view deviceName);

}  // namespace nortw
