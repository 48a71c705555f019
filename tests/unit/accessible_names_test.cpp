/*
 * Checks how a control's accessible name, kind and role are worked out from its window text, class
 * name and style. The texts go through WithoutMnemonic and LabelName; the kind from KindOfControl
 * is then fed to NameSourceFor and RoleFor, so a wrong kind also shows up as a wrong source or
 * role.
 */
#include "common/accessible_names.h"

#include <gtest/gtest.h>

namespace {

using nortw::ControlKind;

TEST(AccessibleNames, MnemonicsAndLabels) {
    struct Case {
        const wchar_t* text;
        const wchar_t* own;    // WithoutMnemonic
        const wchar_t* label;  // LabelName
    };
    // A single & goes, && leaves one &, and a trailing & vanishes. LabelName also cuts the colon
    // and blanks at the end: "N&ame: " gives "Name: " and then "Name", while ":" leaves an empty
    // name.
    const Case cases[] = {
        {L"S&cannen", L"Scannen", L"Scannen"},
        {L"Papierfor&mat:", L"Papierformat:", L"Papierformat"},
        {L"A&uflösung (dpi):", L"Auflösung (dpi):", L"Auflösung (dpi)"},
        {L"Text && Foto", L"Text & Foto", L"Text & Foto"},
        {L"Ende&", L"Ende", L"Ende"},
        {L"N&ame: ", L"Name: ", L"Name"},
        {L"", L"", L""},
        {L":", L":", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nortw::WithoutMnemonic(c.text), c.own);
        EXPECT_EQ(nortw::LabelName(c.text), c.label);
    }
}

TEST(AccessibleNames, KindsFromClassAndStyle) {
    struct Case {
        const wchar_t* cls;
        uint32_t style;
        ControlKind kind;
        nortw::NameSource source;
        int32_t role;
    };
    // The class matches whatever its case but only as a whole, so "Butto" is kOther with role 0.
    // Style counts together with the class: 0x03 is a check box on a Button, even with 0x10000
    // added, but not on a ComboBox.
    const Case cases[] = {
        {L"Button", 0x00, ControlKind::kPushButton, nortw::NameSource::kOwnText, 0x2B},
        {L"BUTTON", 0x01, ControlKind::kPushButton, nortw::NameSource::kOwnText, 0x2B},  // default button
        {L"Button", 0x03 | 0x10000, ControlKind::kCheckBox, nortw::NameSource::kOwnText, 0x2C},
        {L"Button", 0x09, ControlKind::kRadioButton, nortw::NameSource::kOwnText, 0x2D},
        {L"Button", 0x07, ControlKind::kGroupBox, nortw::NameSource::kOwnText, 0x14},
        {L"Static", 0x0E, ControlKind::kStaticText, nortw::NameSource::kOwnText, 0x29},
        {L"ComboBox", 0x03, ControlKind::kComboBox, nortw::NameSource::kLabelBefore, 0x2E},
        {L"Edit", 0, ControlKind::kEdit, nortw::NameSource::kLabelBefore, 0x2A},
        {L"msctls_trackbar32", 0, ControlKind::kSlider, nortw::NameSource::kLabelBefore, 0x33},
        {L"SysListView32", 0, ControlKind::kOther, nortw::NameSource::kLabelBefore, 0},
        {L"Butto", 0, ControlKind::kOther, nortw::NameSource::kLabelBefore, 0},
    };
    for (const Case& c : cases) {
        const ControlKind kind = nortw::KindOfControl(c.cls, c.style);
        EXPECT_EQ(kind, c.kind) << static_cast<int>(c.style);
        EXPECT_EQ(nortw::NameSourceFor(kind), c.source);
        EXPECT_EQ(nortw::RoleFor(kind), c.role);
    }
    // Having a text of its own is not enough to label another control: a push button has one and
    // is refused.
    EXPECT_TRUE(nortw::CanLabel(ControlKind::kStaticText));
    EXPECT_TRUE(nortw::CanLabel(ControlKind::kGroupBox));
    EXPECT_FALSE(nortw::CanLabel(ControlKind::kPushButton));
}

}  // namespace
