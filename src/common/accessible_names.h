// What a screen reader is told about a dialog's control when the system's
// own object has nothing better: its name from its text or its label, and
// its role from its window class.
#pragma once

#include <stdint.h>

#include <string>

namespace nortw {

// A control's text as read aloud: "&" of a mnemonic taken out ("&&" stays
// one ampersand).
std::wstring WithoutMnemonic(const std::wstring& strText);
// A label's text as the name of the control it labels: without the
// mnemonic's "&" and without the colon and blanks at its end
// ("Papierfor&mat:" names "Papierformat").
std::wstring LabelName(const std::wstring& strLabel);

// What the name of a control is taken from. Buttons (check boxes, group
// boxes) and static texts name themselves; lists, fields and sliders take
// the text of the label or group box just before them in the dialog.
enum class NameSource { kOwnText, kLabelBefore };

enum class ControlKind {
    kPushButton,
    kCheckBox,
    kRadioButton,
    kGroupBox,
    kStaticText,
    kComboBox,
    kEdit,
    kSlider,
    kOther,
};

// The kind from the window class and style (button styles tell a push
// button from a check box or a group box).
ControlKind KindOfControl(const std::wstring& strClass, uint32_t dwStyle);
NameSource NameSourceFor(ControlKind kind);
// Whether a window of this kind can name the control after it.
bool CanLabel(ControlKind kind);

// MSAA roles (ROLE_SYSTEM_*) of the kinds; 0 for kOther.
int32_t RoleFor(ControlKind kind);

}  // namespace nortw
