/*
 * Works on strings and integers alone, so the caller reads a window's class, style and text
 * itself. KindOfControl comes first, and its result is what NameSourceFor, CanLabel and RoleFor
 * take. Where the source is kLabelBefore, LabelName turns the text of a control that CanLabel
 * accepts into the name. No state is kept between calls.
 */
#include "common/accessible_names.h"

#include <wctype.h>

namespace nortw {

namespace {

// The values of oleacc.h, which plain code does not include.
constexpr int32_t kRolePushButton = 0x2B;
constexpr int32_t kRoleCheckButton = 0x2C;
constexpr int32_t kRoleRadioButton = 0x2D;
constexpr int32_t kRoleGrouping = 0x14;
constexpr int32_t kRoleStaticText = 0x29;
constexpr int32_t kRoleComboBox = 0x2E;
constexpr int32_t kRoleText = 0x2A;
constexpr int32_t kRoleSlider = 0x33;

// Button styles (the low four bits).
constexpr uint32_t kButtonTypeMask = 0x0F;
// Values of one field, not separate flags: 0x03 and 0x07 share bits, so the masked style is
// compared whole.
constexpr uint32_t kCheckBox = 0x02, kAutoCheckBox = 0x03, kRadio = 0x04, kThreeState = 0x05,
                   kAutoThreeState = 0x06, kGroupBox = 0x07, kAutoRadio = 0x09;

// Window class names ignore case. The last test needs both strings to end together, so "Button2"
// does not match "Button".
bool SameClass(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (towlower(a[i]) != towlower(b[i])) return false;
    return i == a.size() && !b[i];
}

}  // namespace

std::wstring WithoutMnemonic(const std::wstring& strText) {
    std::wstring out;
    out.reserve(strText.size());
    for (size_t i = 0; i < strText.size(); ++i) {
        // The character after an ampersand is copied unexamined, which is how "A&&&B" becomes
        // "A&B".
        if (strText[i] == L'&') {
            // An ampersand at the very end has no character to mark and is dropped.
            if (i + 1 >= strText.size()) break;
            ++i;
        }
        out.push_back(strText[i]);
    }
    return out;
}

std::wstring LabelName(const std::wstring& strLabel) {
    // The loop takes colons and blanks in any mix, so "Name : " gives "Name"; a label of nothing
    // else gives an empty name.
    std::wstring s = WithoutMnemonic(strLabel);
    while (!s.empty() && (s.back() == L':' || s.back() == L' ')) s.pop_back();
    return s;
}

ControlKind KindOfControl(const std::wstring& strClass, uint32_t dwStyle) {
    if (SameClass(strClass, L"Button")) {
        switch (dwStyle & kButtonTypeMask) {
            case kCheckBox:
            case kAutoCheckBox:
            case kThreeState:
            case kAutoThreeState:
                return ControlKind::kCheckBox;
            case kRadio:
            case kAutoRadio:
                return ControlKind::kRadioButton;
            case kGroupBox:
                return ControlKind::kGroupBox;
            default:
                // Every other button type lands here, the default push button (0x01) included.
                return ControlKind::kPushButton;
        }
    }
    if (SameClass(strClass, L"Static")) return ControlKind::kStaticText;
    if (SameClass(strClass, L"ComboBox")) return ControlKind::kComboBox;
    if (SameClass(strClass, L"Edit")) return ControlKind::kEdit;
    if (SameClass(strClass, L"msctls_trackbar32")) return ControlKind::kSlider;
    return ControlKind::kOther;
}

NameSource NameSourceFor(ControlKind kind) {
    switch (kind) {
        case ControlKind::kComboBox:
        case ControlKind::kEdit:
        case ControlKind::kSlider:
        case ControlKind::kOther:
            return NameSource::kLabelBefore;
        default:
            return NameSource::kOwnText;
    }
}

bool CanLabel(ControlKind kind) {
    return kind == ControlKind::kStaticText || kind == ControlKind::kGroupBox;
}

int32_t RoleFor(ControlKind kind) {
    switch (kind) {
        case ControlKind::kPushButton:
            return kRolePushButton;
        case ControlKind::kCheckBox:
            return kRoleCheckButton;
        case ControlKind::kRadioButton:
            return kRoleRadioButton;
        case ControlKind::kGroupBox:
            return kRoleGrouping;
        case ControlKind::kStaticText:
            return kRoleStaticText;
        case ControlKind::kComboBox:
            return kRoleComboBox;
        case ControlKind::kEdit:
            return kRoleText;
        case ControlKind::kSlider:
            return kRoleSlider;
        // A kind added to the enum without a case here also gets 0, and kOwnText from
        // NameSourceFor.
        default:
            return 0;
    }
}

}  // namespace nortw
