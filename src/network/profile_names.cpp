#include "network/profile_names.h"

#include "dialog_base/name_filter.h"

namespace nortw {

std::u16string FilterAccountName(std::u16string_view accountName) {
    return RemoveDisallowedNameChars(accountName);
}

std::string ProfileNumberSuffix(unsigned nNumber) {
    std::string suffix = " ";
    if (nNumber < 10) suffix += '0';
    suffix += std::to_string(nNumber);
    return suffix;
}

std::string FullProfileName(std::string_view userName, std::string_view profileName) {
    std::string full;
    if (!userName.empty()) {
        full.append(userName);
        full += ':';
    }
    full.append(profileName);
    return full;
}

bool ContainsProfileName(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& s : names)
        if (s == name) return true;
    return false;
}

std::string CutToBytes(std::string_view text, size_t nBytes, const LeadByteFn& isLeadByte) {
    if (text.size() <= nBytes) return std::string(text);
    size_t nEnd = 0;
    // Walks from the start because a byte's role depends on the one before it. With nBytes 5 and
    // four single bytes before a two-byte character, the step from 4 would reach 6, so the cut
    // stays at 4.
    while (nEnd < nBytes) {
        // An empty std::function throws when called, so it is tested first.
        const bool bDouble = isLeadByte && isLeadByte(static_cast<unsigned char>(text[nEnd])) && nEnd + 1 < text.size();
        const size_t nStep = bDouble ? 2 : 1;
        if (nEnd + nStep > nBytes) break;
        nEnd += nStep;
    }
    return std::string(text.substr(0, nEnd));
}

namespace {

// Tries base + " 01", " 02", ... until the full name is free. Among the first
// taken.size() + 1 numbers one is always free, so the loop ends.
template <class FullName>
DefaultProfileName FirstFreeNumbered(const std::string& base, const std::vector<std::string>& taken,
                                     FullName fullName) {
    DefaultProfileName result;
    for (unsigned n = 1;; ++n) {
        result.nNumber = n;
        result.profileName = base + ProfileNumberSuffix(n);
        result.fullProfileName = fullName(result.profileName);
        // The full name is compared, not the profile name: "ann:Scan 01" does not block "bob:Scan
        // 01".
        if (!ContainsProfileName(taken, result.fullProfileName)) return result;
    }
}

}  // namespace

DefaultProfileName PrismDefaultProfileName(std::string_view accountName, const std::vector<std::string>& taken,
                                           const LeadByteFn& isLeadByte) {
    DefaultProfileName result;
    result.profileName = CutToBytes(accountName, kPrismProfileNameMaxLength, isLeadByte);
    result.fullProfileName = result.profileName;
    if (!ContainsProfileName(taken, result.fullProfileName)) return result;
    // The base gives way to the number: from 100 on it needs one byte more
    // to stay within the device's limit.
    const std::string name = result.profileName;
    for (unsigned n = 1;; ++n) {
        const std::string suffix = ProfileNumberSuffix(n);
        const size_t nRoom = suffix.size() < kPrismProfileNameMaxLength ? kPrismProfileNameMaxLength - suffix.size() : 0;
        result.nNumber = n;
        result.profileName = CutToBytes(name, nRoom, isLeadByte) + suffix;
        result.fullProfileName = result.profileName;
        if (!ContainsProfileName(taken, result.fullProfileName)) return result;
    }
}

DefaultProfileName OtherDefaultProfileName(std::string_view base, std::string_view userName,
                                           const std::vector<std::string>& taken) {
    const std::string user(userName);
    // The lambda holds user by reference, which is enough because it is called only before this
    // function returns.
    return FirstFreeNumbered(std::string(base), taken,
                             [&user](const std::string& profile) { return FullProfileName(user, profile); });
}

EditFilterResult FilterNameEdit(std::u16string_view text, size_t selectionStart, const CharCarriedFn& carries) {
    const FilteredName filtered = FilterNameText(text, text.size());
    EditFilterResult result;
    result.removed = filtered.removed;
    for (char16_t c : filtered.text) {
        if (carries && !carries(c))
            ++result.removed;
        else
            result.text += c;
    }
    result.caret = selectionStart > result.removed ? selectionStart - result.removed : 0;
    if (result.caret > result.text.size()) result.caret = result.text.size();
    return result;
}

bool CanSend(std::string_view userName, std::string_view profileName, bool bUserNameEditEnabled,
             std::string_view deviceName) {
    if (IsBlankName(profileName)) return false;
    // A disabled user name edit lifts this test, since the user could not fill it in.
    if (bUserNameEditEnabled && IsBlankName(userName)) return false;
    return !deviceName.empty();
}

}  // namespace nortw
