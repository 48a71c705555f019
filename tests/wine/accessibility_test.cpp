// What a screen reader finds in the dialogs, asked as one asks: through
// AccessibleObjectFromWindow (oleacc), for each control its name, role and
// value.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/help_popup.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "local/twain_local_dlg.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"
#include "win/strings.h"

namespace {

// Opens the local and the network scan dialog on simulated cores and records, queries their
// controls through IAccessible, and compares the answers with the German labels and the controls'
// own state. Ask turns one window into plain strings and a role number, and CheckControls applies
// it to a table of control ids. The local tests share a fixture that owns session and dialog,
// while the network test builds its own inside a scope. Both initialise COM before the dialog
// exists and destroy the dialog before CoUninitialize.
constexpr DWORD kUserData = 0xACC;

// Name, role and value of a window's client object; the value empty when
// it has none.
struct Seen {
    // Tells a window without an accessible object from one whose name and value are merely empty.
    bool bObject = false;
    std::wstring strName;
    LONG nRole = 0;
    std::wstring strValue;
};

// A property that cannot be read keeps its default, so a missing value and an empty one look alike
// to the caller.
Seen Ask(HWND hWnd) {
    Seen seen;
    IAccessible* pAcc = nullptr;
    // OBJID_CLIENT is a negative constant and the parameter a DWORD, hence the cast. It selects
    // the control itself, not its window frame.
    if (FAILED(AccessibleObjectFromWindow(hWnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&pAcc))) ||
        !pAcc)
        return seen;
    seen.bObject = true;
    VARIANT self;
    VariantInit(&self);
    // The properties are asked of the object itself; CHILDID_SELF must be passed as a VT_I4
    // variant.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR bstr = nullptr;
    if (pAcc->get_accName(self, &bstr) == S_OK && bstr) seen.strName = bstr;
    SysFreeString(bstr);
    // Cleared before reuse: if the next call failed without writing to it, the string just freed
    // would be freed again. SysFreeString accepts null, so neither call needs a check.
    bstr = nullptr;
    if (pAcc->get_accValue(self, &bstr) == S_OK && bstr) seen.strValue = bstr;
    SysFreeString(bstr);
    VARIANT role;
    VariantInit(&role);
    // A role may also come back as a string. Only the numeric form is taken, any other leaves 0,
    // and VariantClear frees whatever was returned.
    if (pAcc->get_accRole(self, &role) == S_OK && role.vt == VT_I4) seen.nRole = role.lVal;
    VariantClear(&role);
    pAcc->Release();
    return seen;
}

struct Expected {
    int nId;
    const wchar_t* pszName;
    LONG nRole;
    const wchar_t* pszValue;  // null: not checked
};

// The ASSERT leaves this function only: controls after one without an object go unchecked, while
// the calling test carries on.
void CheckControls(HWND hDlg, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        // Adds the control id to each failure, since the expectations below do not name the
        // control.
        SCOPED_TRACE(e.nId);
        const Seen seen = Ask(GetDlgItem(hDlg, e.nId));
        ASSERT_TRUE(seen.bObject);
        EXPECT_EQ(seen.strName, e.pszName);
        EXPECT_EQ(seen.nRole, e.nRole);
        if (e.pszValue) {
            EXPECT_EQ(seen.strValue, e.pszValue);
        }
    }
}

class LocalAccessibilityTest : public harness::HostTest {
protected:
    void SetUp() override {
        harness::HostTest::SetUp();
        CoInitialize(nullptr);
    }
    // The dialog goes first, because it was handed the session's core and record. Messages still
    // queued are pumped while COM is initialised, and the base class is torn down last, the
    // reverse of SetUp.
    void TearDown() override {
        m_dlg.reset();
        m_host.reset();
        nortw::CloseHelpPopup();
        harness::PumpPending();
        CoUninitialize();
        harness::HostTest::TearDown();
    }
    HWND Show() {
        // The session is made before the dialog and kept in a member, since the dialog goes on
        // working with it after this method returns.
        m_host = std::make_unique<harness::HostSession>(sim::TypicalRecord(), sim::TypicalCore(), kUserData);
        m_dlg = nortw::win::DialogPtr<CTwainLocalDlg>(new CTwainLocalDlg(nullptr));
        m_host->HandOver(m_dlg.get(), {true, true, false});
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        harness::PumpPending();
        return m_dlg->Hwnd();
    }
    // Declared before m_dlg, so that implicit destruction, which runs in reverse order, also
    // removes the dialog first.
    std::unique_ptr<harness::HostSession> m_host;
    nortw::win::DialogPtr<CTwainLocalDlg> m_dlg;
};

TEST_F(LocalAccessibilityTest, EveryControlIsNamedByItsLabel) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    // Names are compared in full, so a stray access-key mark or colon from the label would fail. A
    // null value leaves that control's value unchecked.
    CheckControls(hDlg, {
                            {IDC_LOCAL_SCANNER, L"Scanner", ROLE_SYSTEM_COMBOBOX, L"Vela 2400"},
                            {IDC_LOCAL_PRESET, L"Name", ROLE_SYSTEM_COMBOBOX, nullptr},
                            {IDC_LOCAL_DELETE, L"Löschen", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDC_LOCAL_SAVE, L"Speichern", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDC_LOCAL_EXPORT, L"Exportieren...", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDC_LOCAL_SOURCE, L"Scanquelle", ROLE_SYSTEM_COMBOBOX, L"Flachbett"},
                            {IDC_LOCAL_TWO_SIDED, L"Beide Seiten scannen", ROLE_SYSTEM_CHECKBUTTON, nullptr},
                            {IDC_LOCAL_PAPER, L"Papierformat", ROLE_SYSTEM_COMBOBOX, nullptr},
                            {IDC_LOCAL_RESOLUTION, L"Auflösung (dpi)", ROLE_SYSTEM_COMBOBOX, L"300"},
                            {IDC_LOCAL_DEPTH, L"Farbtiefe", ROLE_SYSTEM_COMBOBOX, nullptr},
                            {IDC_LOCAL_ADVANCED, L"Erweiterte Einstellungen", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDC_LOCAL_PREVIEW, L"Vorschau", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDOK, L"Scannen", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDC_LOCAL_INFO, L"Info", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDCANCEL, L"Schließen", ROLE_SYSTEM_PUSHBUTTON, nullptr},
                            {IDC_LOCAL_SOURCE_GROUP, L"Von wo scannen Sie?", ROLE_SYSTEM_GROUPING, nullptr},
                        });
    // A list's value follows its selection.
    harness::ChooseComboEntry(GetDlgItem(hDlg, IDC_LOCAL_RESOLUTION), 0);
    // The expected text is read from the list, so the check does not depend on which resolution
    // comes first.
    EXPECT_EQ(Ask(GetDlgItem(hDlg, IDC_LOCAL_RESOLUTION)).strValue,
              harness::ComboEntryText(GetDlgItem(hDlg, IDC_LOCAL_RESOLUTION), 0));
}

// The pane: its caption as the name, the readout as the value, a picture;
// the value follows the keyboard, and the feeder's caption replaces the
// name.
TEST_F(LocalAccessibilityTest, ThePaneIsNamedByItsCaptionAndGivesTheReadout) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    HWND hPane = GetDlgItem(hDlg, IDC_LOCAL_PANE);
    Seen seen = Ask(hPane);
    ASSERT_TRUE(seen.bObject);
    EXPECT_EQ(seen.strName, harness::ResourceText(IDS_PREVIEW_TITLE));
    EXPECT_EQ(seen.nRole, ROLE_SYSTEM_GRAPHIC);
    // The preview keeps its readout in UTF-8, so it is widened before the comparison.
    EXPECT_EQ(seen.strValue, nortw::win::FromUtf8(m_dlg->m_wndPreview.CurrentReadout().strReadout));
    EXPECT_NE(seen.strValue.find(L"Zoll"), std::wstring::npos) << harness::Utf8(seen.strValue);

    // The keys are sent straight to the pane, and SendMessageW returns only once each is handled,
    // so the value can be asked for at once.
    SetFocus(hPane);
    SendMessageW(hPane, WM_KEYDOWN, VK_HOME, 1);
    SendMessageW(hPane, WM_KEYDOWN, VK_LEFT, 1);
    // The 16 characters include the space after the unit; whatever follows it is not compared.
    EXPECT_EQ(Ask(hPane).strValue.substr(0, 16), L"8.5 x 11.7 Zoll ") << "the whole page";

    harness::ChooseComboEntry(GetDlgItem(hDlg, IDC_LOCAL_SOURCE), 1);
    seen = Ask(hPane);
    EXPECT_EQ(seen.strName, harness::ResourceText(IDS_PREVIEW_UNAVAILABLE));
    // Holds whether the pane returns an empty string or no value, as Ask reports both the same
    // way.
    EXPECT_EQ(seen.strValue, L"");
}

// The brightness and contrast dialog: the sliders named by their labels,
// with their positions as values, as the numbers beside them show them.
TEST_F(LocalAccessibilityTest, TheSlidersGiveTheirNamesAndValues) {
    HWND hDlg = Show();
    ASSERT_TRUE(IsWindow(hDlg));
    std::vector<Seen> seen;
    std::wstring strBrightnessNumber, strContrastNumber;
    harness::BoxAnswerer boxes;
    // Registered before the click, because the box is open only while ClickButton runs. The
    // handler just collects; the checks follow when the box is gone.
    boxes.Handle("Dunkler", [&](HWND hAdv, const harness::SeenBox&) {
        // Two steps to the right with the keyboard: 5 to 7.
        for (int i = 0; i < 2; ++i) SendDlgItemMessageW(hAdv, IDC_ADV_BRIGHTNESS, WM_KEYDOWN, VK_RIGHT, 1);
        // The order of the ids fixes the indices used below: brightness 0, contrast 1, reset 2, OK
        // 3.
        for (int nId : {IDC_ADV_BRIGHTNESS, IDC_ADV_CONTRAST, IDC_ADV_RESET, IDC_ADV_OK}) seen.push_back(Ask(GetDlgItem(hAdv, nId)));
        strBrightnessNumber = harness::ReadText(GetDlgItem(hAdv, IDC_ADV_BRIGHTNESS_VALUE));
        strContrastNumber = harness::ReadText(GetDlgItem(hAdv, IDC_ADV_CONTRAST_VALUE));
        // Posted, not sent, so the handler returns before the box begins to close.
        PostMessageW(hAdv, WM_COMMAND, MAKEWPARAM(IDC_ADV_CANCEL, BN_CLICKED), 0);
    });
    harness::ClickButton(GetDlgItem(hDlg, IDC_LOCAL_ADVANCED));
    // Guards the indexing: had the handler not run, the vector would be empty.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].strName, L"Helligkeit");
    EXPECT_EQ(seen[0].nRole, ROLE_SYSTEM_SLIDER);
    EXPECT_EQ(seen[0].strValue, L"7");
    EXPECT_EQ(seen[1].strName, L"Kontrast");
    EXPECT_EQ(seen[1].nRole, ROLE_SYSTEM_SLIDER);
    // Contrast received no keys, so the 0 shows that the two sliders do not move together.
    EXPECT_EQ(seen[1].strValue, L"0");
    EXPECT_EQ(seen[2].strName, L"Zurücksetzen");
    EXPECT_EQ(seen[3].strName, L"OK");
    EXPECT_EQ(seen[3].nRole, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(strBrightnessNumber, L"7");
    EXPECT_EQ(strContrastNumber, L"0");
}

// The network dialog's sliders, numbers and end labels.
TEST(NetAccessibilityTest, TheSlidersGiveTheirNamesValuesAndNumbers) {
    CoInitialize(nullptr);
    {
        // In place before ShowUI, so a device search box that opens is cancelled and cannot hold
        // up the test. The scope ends the answerer, core, record and dialog before CoUninitialize.
        harness::BoxAnswerer answerer;
        answerer.Handle("Netzwerkgerät suchen", [](HWND hWnd, const harness::SeenBox&) {
            PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        sim::SimCore core(sim::TypicalCore());
        sim::HostRecord record(sim::TypicalRecord());
        record->nBrightness = 6;
        record->nContrast = 2;
        // Written before the dialog is constructed, so the entry is already there if the dialog
        // looks for it.
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "Vela MF 8200");
        auto dlg = std::make_unique<CTwainNetDlg>(nullptr);
        dlg->SetScanCore(&core);
        dlg->SetScanSettings(record.get());
        dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        HWND hDlg = dlg->Hwnd();
        ASSERT_TRUE(IsWindow(hDlg));
        // The panel unfolded, so the sliders paint.
        SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDC_NET_MORE, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDC_NET_MORE)));
        harness::Pump(50);
        // UpdateWindow paints at once where an update is pending, without waiting for the queue.
        UpdateWindow(hDlg);
        // Expected values come from the slider positions, not from the 6 and 2 in the record, so
        // this checks that value, number and slider agree.
        const int nBrightness = static_cast<int>(SendDlgItemMessageW(hDlg, IDC_NET_BRIGHTNESS, TBM_GETPOS, 0, 0));
        const int nContrast = static_cast<int>(SendDlgItemMessageW(hDlg, IDC_NET_CONTRAST, TBM_GETPOS, 0, 0));
        // The c_str() pointers belong to temporaries that live until this whole statement ends,
        // which covers the call. Moving the table into a variable first would leave them dangling.
        CheckControls(hDlg, {
                                {IDC_NET_BRIGHTNESS, L"Helligkeit", ROLE_SYSTEM_SLIDER, std::to_wstring(nBrightness).c_str()},
                                {IDC_NET_CONTRAST, L"Kontrast", ROLE_SYSTEM_SLIDER, std::to_wstring(nContrast).c_str()},
                            });
        EXPECT_EQ(harness::ReadText(GetDlgItem(hDlg, IDC_NET_BRIGHTNESS_VALUE)), std::to_wstring(nBrightness));
        EXPECT_EQ(harness::ReadText(GetDlgItem(hDlg, IDC_NET_CONTRAST_VALUE)), std::to_wstring(nContrast));
        // TBM_SETPOS moves the slider without a scroll notification to the parent, so the number
        // cannot follow from one. The forced paint comes before the number is read.
        SendDlgItemMessageW(hDlg, IDC_NET_BRIGHTNESS, TBM_SETPOS, TRUE, 9);
        UpdateWindow(GetDlgItem(hDlg, IDC_NET_BRIGHTNESS));
        EXPECT_EQ(harness::ReadText(GetDlgItem(hDlg, IDC_NET_BRIGHTNESS_VALUE)), L"9");
        EXPECT_EQ(Ask(GetDlgItem(hDlg, IDC_NET_BRIGHTNESS)).strValue, L"9");
        // IsWindowVisible also requires the parents to be visible, so a folded panel window around
        // the labels would fail here.
        for (int nId : {IDC_NET_DARKER, IDC_NET_LIGHTER, IDC_NET_LESS, IDC_NET_MORE_CONTRAST})
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, nId))) << nId;
        EXPECT_EQ(harness::ReadText(GetDlgItem(hDlg, IDC_NET_DARKER)), L"Dunkler");
        EXPECT_EQ(harness::ReadText(GetDlgItem(hDlg, IDC_NET_MORE_CONTRAST)), L"Mehr");
        // Destroyed by hand so that leftover messages are pumped while core, record and COM still
        // exist.
        dlg.reset();
        harness::Pump(20);
    }
    CoUninitialize();
}

}  // namespace
