// The network dialog's settings on its real controls: the lists the device
// and the record give, the preset rules of the network dialog, the summary
// texts, detaching from a preset, and the adjustment preview read back from
// the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/sample_render.h"
#include "harness/harness.h"
#include "harness/robot.h"
#include "network/twain_net_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

// Shows the network dialog with a simulated device, or with the record alone, and reads the result
// from its real combo boxes, trackbars and summary texts. Show builds core, record and dialog and
// has to run before Item, Text or Apply, which use the dialog. Presets travel through the
// registry: Preset writes a key, Apply has the dialog load it, and the controls are then compared
// with the stored values or their fallbacks. The preview fixture builds on this and compares
// pixels copied from the screen with a rendering made from the same sample bits.
constexpr char kDeviceName[] = "Vela MF 8200";
const std::string kFactory = std::string(harness::kProductKey) + "\\Presets\\FactoryPresets";
const std::string kUser = std::string(harness::kProductKey) + "\\Presets\\UserPresets";

// Returns the number stored with each entry, in list order, so the tests do not depend on the
// displayed texts.
std::vector<int> Values(HWND hCombo) {
    std::vector<int> v;
    const int n = static_cast<int>(SendMessageW(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(SendMessageW(hCombo, CB_GETITEMDATA, i, 0)));
    return v;
}
// Gives -1 when nothing is selected. That stays distinct only because the entries compared here
// hold no negative values.
int SelectedValue(HWND hCombo) {
    const LRESULT n = SendMessageW(hCombo, CB_GETCURSEL, 0, 0);
    return n == CB_ERR ? -1 : static_cast<int>(SendMessageW(hCombo, CB_GETITEMDATA, static_cast<WPARAM>(n), 0));
}
// Windows reports the paper size as text, and 9 stands for A4. Several expectations below branch
// on this result, so they hold on A4 and Letter systems alike.
bool LocaleIsA4() {
    char sz[16] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IPAPERSIZE, sz, sizeof sz);
    return atoi(sz) == 9;
}

class NetSettingsTest : public harness::HostTest {
protected:
    void SetUp() override {
        harness::HostTest::SetUp();
        // A dialog without a device opens the device search at once: it is
        // cancelled, these tests are about the dialog itself.
        m_answerer = std::make_unique<harness::BoxAnswerer>();
        // The cancel is posted, not sent: the search dialog handles it from its own message loop
        // once this handler has returned.
        m_answerer->Handle("Netzwerkgerät suchen", [](HWND hWnd, const harness::SeenBox&) {
            PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
    }
    void TearDown() override {
        // The answerer is still in place while the dialog is destroyed and messages are pumped, so
        // a box appearing then would not block the test.
        Reset();
        m_answerer.reset();
        harness::HostTest::TearDown();
    }
    // The dialog gone, for the next case of a table.
    void Reset() {
        // The dialog goes before the core it points to. The pointers are null afterwards, so the
        // Reset in TearDown does no harm after a test's own.
        m_dlg.reset();
        m_record.reset();
        m_core.reset();
        harness::Pump(20);
    }
    // Shows the dialog; bDevice false opens none (the dialog then has only
    // the record), adjust changes the core and the record first.
    void Show(bool bDevice = true, const std::function<void(sim::CoreConfig&, sim::RecordSetup&)>& adjust = nullptr) {
        sim::CoreConfig config = sim::TypicalCore();
        sim::RecordSetup caps = sim::TypicalRecord();
        // The resolution tests count on these five values: 250 falls back to 200, and 50 lies
        // below them all.
        caps.resolutions = {75, 150, 200, 300, 600};
        // Runs after the defaults are set and before the core and record are built, so a test can
        // override any of them.
        if (adjust) adjust(config, caps);
        m_core = std::make_unique<sim::SimCore>(config);
        m_record = std::make_unique<sim::HostRecord>(caps);
        (*m_record)->nBrightness = 5;
        // Written in both cases; a device name from an earlier Show would otherwise select a
        // device where none is wanted.
        harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", bDevice ? kDeviceName : "");
        m_dlg = std::make_unique<CTwainNetDlg>(nullptr);
        m_dlg->SetScanCore(m_core.get());
        m_dlg->SetScanSettings(m_record->get());
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        // A failure here ends only Show itself; the calling test carries on.
        ASSERT_TRUE(IsWindow(m_dlg->Hwnd()));
        harness::Pump(50);
    }
    HWND Item(int nId) const { return GetDlgItem(m_dlg->Hwnd(), nId); }
    std::wstring Text(int nId) const { return harness::ReadText(Item(nId)); }
    // Applies a preset key of the given group through the dialog's own path.
    void Apply(const std::string& strGroupKey, const std::string& strName) {
        m_dlg->ApplyPresetFromKey(HKEY_CURRENT_USER, (strGroupKey + "\\" + strName).c_str());
    }
    void Preset(const std::string& strGroupKey, const std::string& strName,
                const std::vector<std::pair<const char*, DWORD>>& values) {
        // Deleting the key first keeps values of an earlier preset of the same name from filling
        // gaps. A test of a missing value depends on that.
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, strGroupKey + "\\" + strName);
        // Creates the key even when the list of values is empty.
        harness::RegWriteDword(HKEY_CURRENT_USER, strGroupKey + "\\" + strName, "Seed", 0);
        for (const auto& v : values) harness::RegWriteDword(HKEY_CURRENT_USER, strGroupKey + "\\" + strName, v.first, v.second);
    }

    // Destruction runs in reverse order of declaration, so the dialog would go before the record
    // and the core even without Reset.
    std::unique_ptr<sim::SimCore> m_core;
    std::unique_ptr<sim::HostRecord> m_record;
    std::unique_ptr<CTwainNetDlg> m_dlg;
    std::unique_ptr<harness::BoxAnswerer> m_answerer;
};

// Family 1 offers portrait only, and the list and its label are then disabled. The last case keeps
// family 1 in the configuration but selects no device: both orientations come back, so the
// selected device decides and not the configured one.
TEST_F(NetSettingsTest, OrientationsFollowTheDeviceFamily) {
    struct Case {
        const char* what;
        bool bDevice;
        int nFamily;
        std::vector<int> values;
        bool bEnabled;
    };
    const Case cases[] = {
        {"PRISM", true, 1, {0}, false},
        {"another family", true, 2, {0, 1}, true},
        {"family 0", true, 0, {0, 1}, true},
        {"no device", false, 1, {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.bDevice, [&](sim::CoreConfig& config, sim::RecordSetup&) { config.networkDevices[0].nFamily = c.nFamily; });
        EXPECT_EQ(Values(Item(IDC_NET_ORIENTATION)), c.values);
        // IsWindowEnabled returns a BOOL that is only promised to be nonzero, so it is turned into
        // a bool before the comparison.
        EXPECT_EQ(IsWindowEnabled(Item(IDC_NET_ORIENTATION)) != FALSE, c.bEnabled);
        EXPECT_EQ(IsWindowEnabled(Item(IDC_NET_ORIENTATION_LABEL)) != FALSE, c.bEnabled);
        Reset();
    }
}

TEST_F(NetSettingsTest, ColourDependsOnTheDevice) {
    Show(true, [](sim::CoreConfig& config, sim::RecordSetup&) { config.networkDevices[0].bColor = false; });
    EXPECT_EQ(Values(Item(IDC_NET_DEPTH)), (std::vector<int>{1, 8}));
    Reset();
    // The same device without colour is configured but not selected, so depth 24 stays in the
    // list.
    Show(false, [](sim::CoreConfig& config, sim::RecordSetup&) { config.networkDevices[0].bColor = false; });
    EXPECT_EQ(Values(Item(IDC_NET_DEPTH)), (std::vector<int>{1, 8, 24}));
}

TEST_F(NetSettingsTest, PaperFromTheDeviceOrFromTheRecord) {
    Show(true, [](sim::CoreConfig& config, sim::RecordSetup&) { config.networkDevices[0].paperCodes = {4, 17, 0}; });
    // Code 17 has no entry and is dropped; 4 and 0 keep the device's order.
    EXPECT_EQ(Values(Item(IDC_NET_PAPER)), (std::vector<int>{4, 0}));
    // Holds whatever number of times the dialog asked: each list of sizes is given back.
    EXPECT_EQ(m_core->CountCalls("ReleasePaperSizes"), m_core->CountCalls("GetPaperSizes"));
    Reset();
    Show(true, [](sim::CoreConfig& config, sim::RecordSetup& caps) {
        // When the device cannot tell its sizes, the record's are used. Those have a different
        // numbering: 1 becomes entry 4, 3 becomes entry 0, and the unknown 9999 is left out.
        config.networkDevices[0].bPaperSizesFail = true;
        caps.paperCodes = {1, 9999, 3};
    });
    EXPECT_EQ(Values(Item(IDC_NET_PAPER)), (std::vector<int>{4, 0}));
    Reset();
    // Without a device the same record leads to the same list, with no failed request before it.
    Show(false, [](sim::CoreConfig&, sim::RecordSetup& caps) { caps.paperCodes = {1, 9999, 3}; });
    EXPECT_EQ(Values(Item(IDC_NET_PAPER)), (std::vector<int>{4, 0}));
}

TEST_F(NetSettingsTest, MaximumResolutionsComeFromTheDevice) {
    Show(true, [](sim::CoreConfig& config, sim::RecordSetup& caps) {
        config.networkDevices[0].nMaxResolution[0] = 600;
        config.networkDevices[0].nMaxResolution[1] = 300;
        config.networkDevices[0].nMaxResolution[2] = 200;
        // The record lists its depths in reverse, yet the three maxima and the requests for them
        // go by index 0, 1, 2. The position in the depth list plays no part.
        caps.bitDepths = {24, 8, 1};
    });
    EXPECT_EQ(m_dlg->m_nMaxResolution[0], 600);
    EXPECT_EQ(m_dlg->m_nMaxResolution[1], 300);
    EXPECT_EQ(m_dlg->m_nMaxResolution[2], 200);
    std::vector<int> asked;
    for (const sim::Call& c : m_core->Calls())
        if (c.strWhat == "GetMaxResolution") asked.push_back(c.nArg);
    // Guards the begin() + 3 below, which would run past the end of a shorter vector. More than
    // three requests are allowed.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 3), (std::vector<int>{0, 1, 2}));
}

TEST_F(NetSettingsTest, FactoryPaperFollowsTheLocaleUnlessImported) {
    Show();
    const bool bA4 = LocaleIsA4();
    // The environment can state which locale the run is meant to have. Without the variable the
    // test follows whatever locale it finds and so covers one side of the rule per run.
    if (const char* pszExpect = getenv("NORTW_EXPECT_A4")) {
        ASSERT_EQ(bA4, atoi(pszExpect) != 0);
    }
    struct Case {
        const char* what;
        const std::string* pGroup;
        DWORD dwStored;
        int nImported;  // -1: no value
        int nExpected;
    };
    // An A4 locale turns the paper of a factory preset into 4, unless IsImportedPreset is nonzero;
    // otherwise the stored value counts. With 5 stored and the flag 0 this gives 4 on an A4 system
    // and 5 elsewhere. A user preset keeps its value in any locale.
    const Case cases[] = {
        {"factory, Letter stored", &kFactory, 0, -1, bA4 ? 4 : 0},
        {"factory, A5 stored", &kFactory, 5, 0, bA4 ? 4 : 5},
        {"factory, imported", &kFactory, 0, 1, 0},
        {"user preset", &kUser, 0, -1, 0},
        // The rule goes by the group the preset is in, not by its name.
        {"user preset named as a factory one", &kUser, 5, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<const char*, DWORD>> values{{"PaperSize", c.dwStored}};
        if (c.nImported >= 0) values.push_back({"IsImportedPreset", static_cast<DWORD>(c.nImported)});
        // Puts a factory preset of the same name beside the user's, so a rule that looked for the
        // name alone would pick the wrong group.
        if (c.pGroup == &kUser) Preset(kFactory, "Buero", {{"PaperSize", 0}});
        Preset(*c.pGroup, "Buero", values);
        Apply(*c.pGroup, "Buero");
        EXPECT_EQ(SelectedValue(Item(IDC_NET_PAPER)), c.nExpected);
        // Both groups are emptied, since Preset clears only the key it is about to write.
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, kUser + "\\Buero");
        harness::RegDeleteKeyTree(HKEY_CURRENT_USER, kFactory + "\\Buero");
    }
    // A factory preset whose name is near the key length limit: its group
    // is known from the path, without opening any key by an ANSI name.
    const std::string strLong(200, 'F');
    {
        // Written through the W functions: the ANSI ones fail on such names
        // under Wine.
        const std::wstring strKey = harness::Wide(kFactory + "\\" + strLong);
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                  nullptr),
                  ERROR_SUCCESS);
        const DWORD dwPaper = 5;
        RegSetValueExW(hKey, L"PaperSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwPaper), sizeof dwPaper);
        RegCloseKey(hKey);
    }
    // The last case of the table left 5 selected, which is also the result expected below outside
    // A4 locales. Moving to 0 first makes sure that the long-named preset really set the paper.
    Preset(kUser, "Zwischen", {{"PaperSize", 0}});
    Apply(kUser, "Zwischen");
    ASSERT_EQ(SelectedValue(Item(IDC_NET_PAPER)), 0);
    Apply(kFactory, strLong);
    EXPECT_EQ(SelectedValue(Item(IDC_NET_PAPER)), bA4 ? 4 : 5) << "a factory name of 200 characters";
    RegDeleteTreeW(HKEY_CURRENT_USER, harness::Wide(kFactory + "\\" + strLong).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, harness::Wide(kFactory + "\\" + strLong).c_str());
}

TEST_F(NetSettingsTest, PresetFallbacksAfterTheValues) {
    Show();
    HWND hRes = Item(IDC_NET_RESOLUTION);
    // ColorDepth 8 keeps all resolutions of the record up to 600.
    Preset(kUser, "A", {{"ColorDepth", 8}, {"Resolution", 250}});
    Apply(kUser, "A");
    // The list holds 75, 150, 200, 300 and 600; for 250 the largest entry that does not exceed it
    // is 200.
    EXPECT_EQ(SelectedValue(hRes), 200) << "the next lower resolution";
    Preset(kUser, "B", {{"ColorDepth", 8}, {"Resolution", 300}});
    Apply(kUser, "B");
    EXPECT_EQ(SelectedValue(hRes), 300);
    Preset(kUser, "C", {{"ColorDepth", 8}, {"Resolution", 50}});
    Apply(kUser, "C");
    // The 300 is what preset B left behind, so B has to be applied before C.
    EXPECT_EQ(SelectedValue(hRes), 300) << "none lower: the selection stays";
    // Compared unsigned: a negative value is above every entry.
    Preset(kUser, "D", {{"ColorDepth", 8}, {"Resolution", 0xFFFFFFFFu}});
    Apply(kUser, "D");
    // Read as signed, the value would be -1 with no lower entry, and 300 would have stayed.
    // Unsigned, it is above them all and the largest entry wins.
    EXPECT_EQ(SelectedValue(hRes), 600);

    Preset(kUser, "E", {{"Resolution", 150}});
    Apply(kUser, "E");
    // This fallback goes by position: the second entry, which holds 8 here, as the grey summary
    // confirms.
    EXPECT_EQ(SendMessageW(Item(IDC_NET_DEPTH), CB_GETCURSEL, 0, 0), 1) << "no ColorDepth: the second entry";
    EXPECT_EQ(Text(IDC_NET_DEPTH_SUMMARY), harness::ResourceText(IDS_NET_DEPTH_GREY));
    EXPECT_EQ(SelectedValue(Item(IDC_NET_PAPER)), 0) << "no PaperSize: the entry of 61527";
    // The resource writes "8,5"; the list shows the user's decimal separator.
    wchar_t szSep[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szSep, 8);
    std::wstring strLetter = harness::ResourceText(IDS_NET_PAPER_LETTER);
    // Needs "8,5" in the resource text: if find came back with npos, replace would throw.
    strLetter.replace(strLetter.find(L"8,5"), 3, std::wstring(L"8") + szSep + L"5");
    EXPECT_EQ(Text(IDC_NET_PAPER_SUMMARY), strLetter);
    // Orientation and content type are missing from the preset as well; both fall back to the
    // first entry.
    EXPECT_EQ(SendMessageW(Item(IDC_NET_ORIENTATION), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(Item(IDC_NET_CONTENT_TYPE), CB_GETCURSEL, 0, 0), 0);
}

// Content types are entry values: the record's value and a preset's are
// found by value whatever lstContentTypes holds, and one that no entry has
// leaves the list at its top entry, never without a selection.
TEST_F(NetSettingsTest, ContentTypesAreChosenByValue) {
    struct Case {
        std::vector<int32_t> contentTypes;
        int32_t nRecord;    // the record's nContentType
        int nShown;         // the value selected after start
        DWORD dwPreset;     // a preset's ContentType
        int nAfterPreset;   // the value selected after applying it
    };
    // The lists are chosen so that value and position differ. In {2, 0} the record's 0 is the
    // second entry; taken as a position it would select 2. In {1, 2} a 0 matches nothing and the
    // top entry, 1, is shown.
    const Case cases[] = {
        {{0, 1, 2}, 2, 2, 1, 1},
        {{1, 2}, 1, 1, 2, 2},
        {{1, 2}, 2, 2, 1, 1},
        {{1, 2}, 0, 1, 0, 1},    // no entry holds 0
        {{2, 0}, 0, 0, 2, 2},
        {{0, 1, 2}, 3, 0, 3, 0},  // the first value past the list's end
        {{0, 1, 2}, -1, 0, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "types " << c.contentTypes.size() << " record " << c.nRecord
                                          << " preset " << c.dwPreset);
        Show(true, [&](sim::CoreConfig&, sim::RecordSetup& caps) { caps.contentTypes = c.contentTypes; });
        (*m_record)->nContentType = c.nRecord;
        // Show filled the lists before nContentType was changed, so the settings are handed over
        // again and the lists refilled.
        m_dlg->SetScanSettings(m_record->get());
        m_dlg->FillSettingLists();
        EXPECT_EQ(SelectedValue(Item(IDC_NET_CONTENT_TYPE)), c.nShown);
        // Copied out as Send copies it, without any user action: the same
        // word comes back.
        m_dlg->WriteChoicesToRecord(false);
        // A separate record receives the settings, so the check sees what the dialog gives out and
        // not the value the test put in.
        sim::HostRecord out;
        m_dlg->GetScanSettings(out.get());
        EXPECT_EQ(out->nContentType, c.nShown);
        Preset(kUser, "Art", {{"ContentType", c.dwPreset}});
        Apply(kUser, "Art");
        EXPECT_EQ(SelectedValue(Item(IDC_NET_CONTENT_TYPE)), c.nAfterPreset);
        EXPECT_FALSE(Text(IDC_NET_CONTENT_SUMMARY).empty());
        Reset();
    }
}

// Lists the device offers without the entries the fallbacks name: the
// fallbacks stay inside the list.
TEST_F(NetSettingsTest, FallbacksStayInsideShortLists) {
    const bool bA4 = LocaleIsA4();
    // One colour depth only: "the second entry" does not exist.
    Show(true, [](sim::CoreConfig&, sim::RecordSetup& caps) { caps.bitDepths = {8}; });
    // Holds neither ColorDepth nor PaperSize, so applying it sets off both fallbacks. The key
    // stays in the registry across Reset and serves the later cases too.
    Preset(kUser, "Ohne", {{"Resolution", 150}});
    Apply(kUser, "Ohne");
    EXPECT_EQ(SelectedValue(Item(IDC_NET_DEPTH)), 8);
    EXPECT_EQ(Text(IDC_NET_DEPTH_SUMMARY), harness::ResourceText(IDS_NET_DEPTH_GREY));
    Reset();
    // Two depths: the second entry, as before.
    Show(true, [](sim::CoreConfig&, sim::RecordSetup& caps) { caps.bitDepths = {24, 1}; });
    Apply(kUser, "Ohne");
    // The second entry counts by position in the order the record gave: in {24, 1} that is 1, the
    // lower depth.
    EXPECT_EQ(SelectedValue(Item(IDC_NET_DEPTH)), 1);
    Reset();
    // No Letter on the device: the locale's size, else the first entry.
    struct PaperCase {
        std::vector<int32_t> paper;
        int nExpected;
    };
    // Letter, code 0, is tried first, so {5, 0} gives 0 in any locale. In {5, 4} it is missing: an
    // A4 system takes 4, others the first entry, 5. {5, 6} has neither and ends at 5.
    const PaperCase papers[] = {
        {{5, 4}, bA4 ? 4 : 5},
        {{5, 6}, 5},
        {{5, 0}, 0},
    };
    for (const PaperCase& c : papers) {
        SCOPED_TRACE(c.paper.size());
        Show(true, [&](sim::CoreConfig& config, sim::RecordSetup&) { config.networkDevices[0].paperCodes = c.paper; });
        Apply(kUser, "Ohne");
        EXPECT_EQ(SelectedValue(Item(IDC_NET_PAPER)), c.nExpected);
        // The summary has to follow a selection made by a fallback too.
        EXPECT_FALSE(Text(IDC_NET_PAPER_SUMMARY).empty());
        Reset();
    }
}

TEST_F(NetSettingsTest, PresetValuesReachTheControls) {
    Show();
    // The list values differ from what a missing value would give (8 for depth, 0 for paper, first
    // entries elsewhere), and brightness 7 differs from the record's 5. A value that was not read
    // would therefore show.
    Preset(kUser, "Foto", {{"ContentType", 1}, {"ColorDepth", 24}, {"Resolution", 300}, {"PaperSize", 4},
                           {"Orientation", 1}, {"Duplex", 1}, {"Brightness", 7}, {"Contrast", 3}});
    Apply(kUser, "Foto");
    EXPECT_EQ(SendMessageW(Item(IDC_NET_CONTENT_TYPE), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SelectedValue(Item(IDC_NET_DEPTH)), 24);
    EXPECT_EQ(SelectedValue(Item(IDC_NET_RESOLUTION)), 300);
    EXPECT_EQ(SelectedValue(Item(IDC_NET_PAPER)), 4);
    EXPECT_EQ(SelectedValue(Item(IDC_NET_ORIENTATION)), 1);
    EXPECT_EQ(SendMessageW(Item(IDC_NET_TWO_SIDED), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(Item(IDC_NET_BRIGHTNESS), TBM_GETPOS, 0, 0), 7);
    EXPECT_EQ(SendMessageW(Item(IDC_NET_CONTRAST), TBM_GETPOS, 0, 0), 3);
    EXPECT_EQ(Text(IDC_NET_CONTENT_SUMMARY), harness::ResourceText(IDS_NET_CONTENT_PHOTO));
    EXPECT_EQ(Text(IDC_NET_RESOLUTION_SUMMARY), L"300");
    EXPECT_EQ(Text(IDC_NET_DEPTH_SUMMARY), harness::ResourceText(IDS_NET_DEPTH_COLOUR));
    EXPECT_EQ(Text(IDC_NET_PAPER_SUMMARY), harness::ResourceText(IDS_NET_PAPER_A4));
    EXPECT_EQ(Text(IDC_NET_ORIENTATION_SUMMARY), harness::ResourceText(IDS_NET_LANDSCAPE));
    EXPECT_TRUE(m_dlg->m_bPresetApplied);
}

TEST_F(NetSettingsTest, SummaryShowsTheRecordsValues) {
    struct Case {
        int nOrientation, nDepth;
        UINT nOrientationText, nDepthText;
    };
    for (const Case& c : {Case{0, 1, IDS_NET_PORTRAIT, IDS_NET_DEPTH_BLACKWHITE_SHORT},
                          Case{1, 24, IDS_NET_LANDSCAPE, IDS_NET_DEPTH_COLOUR}}) {
        Show(true, nullptr);
        (*m_record)->nOrientation = c.nOrientation;
        (*m_record)->nBitDepth = c.nDepth;
        // Show has already restored the old values; the changed record only reaches the texts
        // after it is handed over again and SetDefaultValue has run.
        m_dlg->SetScanSettings(m_record->get());
        m_dlg->SetDefaultValue();
        EXPECT_EQ(Text(IDC_NET_ORIENTATION_SUMMARY), harness::ResourceText(c.nOrientationText));
        EXPECT_EQ(Text(IDC_NET_DEPTH_SUMMARY), harness::ResourceText(c.nDepthText));
        Reset();
    }
}

TEST_F(NetSettingsTest, RestoringWritesItsLogLinesTwiceNested) {
    // Switched on before Show, because the lines are written while the dialog starts.
    harness::SetLogSwitch(1);
    Show();
    std::vector<std::string> lines;
    for (const std::string& s : harness::LogTexts())
        if (s.find("SetDefaultValue") != std::string::npos) lines.push_back(s);
    // Two plus lines followed by two minus lines: the second call begins and ends inside the
    // first. Two calls in a row would alternate.
    const std::vector<std::string> expected{"+CTwainBaseDlg::SetDefaultValue()", "+CTwainBaseDlg::SetDefaultValue()",
                                            "-CTwainBaseDlg::SetDefaultValue()", "-CTwainBaseDlg::SetDefaultValue()"};
    EXPECT_EQ(lines, expected);
    harness::SetLogSwitch(0);
}

TEST_F(NetSettingsTest, MovingATrackbarDetachesFromThePresetAndRepaintsRenderNothing) {
    Show();
    // Brightness equals the record's 5, so a single key step later leads to a known 6.
    Preset(kUser, "Hell", {{"Brightness", 5}, {"Contrast", 0}});
    // Clears the selection first, so that choosing entry 0 is a real change.
    SendMessageW(Item(IDC_NET_PRESET), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The preset key was written after Show had filled the list, so its entry is added by hand.
    // The following lines expect it at index 0.
    SendMessageW(Item(IDC_NET_PRESET), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Hell"));
    SendMessageW(Item(IDC_NET_PRESET), CB_SETITEMDATA, 0, 1);
    ASSERT_TRUE(harness::ChooseComboEntry(Item(IDC_NET_PRESET), 0));
    // UpdateWindow paints only visible windows; hidden, the repaint checks below would prove
    // nothing.
    ShowWindow(m_dlg->Hwnd(), SW_SHOW);
    harness::ClickButton(Item(IDC_NET_MORE));
    harness::Pump(100);
    ASSERT_TRUE(m_dlg->m_bPresetApplied);
    ASSERT_TRUE(IsWindowEnabled(Item(IDC_NET_DELETE)));

    // Repaints without a move: nothing is rendered, the preset stays.
    const int nRenderings = m_dlg->m_nRenderings;
    for (int i = 0; i < 3; ++i) {
        // Invalidating and then updating forces a paint at once. Painting the trackbar at an
        // unchanged position must not count as a move.
        InvalidateRect(Item(IDC_NET_BRIGHTNESS), nullptr, TRUE);
        UpdateWindow(Item(IDC_NET_BRIGHTNESS));
    }
    EXPECT_EQ(m_dlg->m_nRenderings, nRenderings);
    EXPECT_TRUE(m_dlg->m_bPresetApplied);
    EXPECT_EQ(Text(IDC_NET_PRESET), L"Hell");

    // 5 -> 6, as the keyboard moves it.
    SetFocus(Item(IDC_NET_BRIGHTNESS));
    SendMessageW(Item(IDC_NET_BRIGHTNESS), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(Item(IDC_NET_BRIGHTNESS), WM_KEYUP, VK_RIGHT, 0);
    UpdateWindow(Item(IDC_NET_BRIGHTNESS));
    harness::Pump(50);
    EXPECT_EQ(SendMessageW(Item(IDC_NET_BRIGHTNESS), TBM_GETPOS, 0, 0), 6);
    // Exactly one more: the key message and the repaint after it must not each render the sample.
    EXPECT_EQ(m_dlg->m_nRenderings, nRenderings + 1);
    EXPECT_FALSE(m_dlg->m_bPresetApplied);
    EXPECT_EQ(harness::Utf8(Text(IDC_NET_PRESET)), "<Namen hier eingeben>");
    // With the preset detached there is nothing to delete or export, so both buttons go off with
    // it.
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_DELETE)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_NET_EXPORT)));
}

// The preview's pixels on the screen against the rendering of the sample.
class NetPreviewTest : public NetSettingsTest {
protected:
    // Copies what the preview window really shows into a 32-bit bitmap. At four bytes a pixel the
    // rows have no padding, so the w * h values lie in one run. The window has to be visible and
    // uncovered.
    std::vector<uint32_t> ScreenPixels() {
        HWND hPreview = Item(IDC_NET_PREVIEW);
        const int w = m_dlg->m_nSampleWidth, h = m_dlg->m_nSampleHeight;
        HDC hScreen = GetDC(hPreview);
        HDC hMem = CreateCompatibleDC(hScreen);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        // A positive height makes the bitmap bottom-up: the first values belong to the lowest row.
        // The tests compare index by index, so this order has to match that of the sample's bits.
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HBITMAP hDib = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        HGDIOBJ hOld = SelectObject(hMem, hDib);
        BitBlt(hMem, 0, 0, w, h, hScreen, 0, 0, SRCCOPY);
        // GDI may batch its drawing; the copy has to be finished before the bits are read
        // directly.
        GdiFlush();
        std::vector<uint32_t> v(static_cast<const uint32_t*>(pBits), static_cast<const uint32_t*>(pBits) + w * h);
        // The top byte of a 32-bit pixel carries no colour and may hold anything, so it is masked
        // here, in Rendered and in the source copy alike.
        for (uint32_t& p : v) p &= 0x00FFFFFF;
        // A bitmap cannot be deleted while it is selected into a device context. The pixels are
        // copied out before this, because pBits ends with the bitmap.
        SelectObject(hMem, hOld);
        DeleteObject(hDib);
        DeleteDC(hMem);
        ReleaseDC(hPreview, hScreen);
        return v;
    }
    // Takes a brightness index that starts at 0, while the trackbar starts at 1: slider position 1
    // belongs to index 0. Contrast is passed on as it is.
    std::vector<uint32_t> Rendered(int nBrightnessIndex, int nContrast) {
        const size_t n = static_cast<size_t>(m_dlg->m_nSampleWidth) * static_cast<size_t>(m_dlg->m_nSampleHeight);
        std::vector<uint32_t> v(n);
        nortw::RenderSample(m_dlg->m_pPreviewSourceBits, reinterpret_cast<uint8_t*>(v.data()), n, nBrightnessIndex,
                            nContrast, nortw::kNetworkLightThreshold);
        for (uint32_t& p : v) p &= 0x00FFFFFF;
        return v;
    }
    void SetSliders(int nBrightness, int nContrast) {
        // TBM_SETPOS sends the parent no scroll message, so the dialog learns of the new position
        // only through the repaints forced below. The preview is updated last, after both
        // trackbars.
        SendMessageW(Item(IDC_NET_BRIGHTNESS), TBM_SETPOS, TRUE, nBrightness);
        SendMessageW(Item(IDC_NET_CONTRAST), TBM_SETPOS, TRUE, nContrast);
        UpdateWindow(Item(IDC_NET_BRIGHTNESS));
        UpdateWindow(Item(IDC_NET_CONTRAST));
        UpdateWindow(Item(IDC_NET_PREVIEW));
        harness::Pump(100);
    }
    // The source's pixel value v for one channel, and where it is.
    const uint8_t* Source() const { return m_dlg->m_pPreviewSourceBits; }
};

TEST_F(NetPreviewTest, ScreenShowsTheRenderingOfTheSample) {
    Show();
    ShowWindow(m_dlg->Hwnd(), SW_SHOW);
    // The pixels are read from the screen, so another window in front would end up in the copy.
    SetForegroundWindow(m_dlg->Hwnd());
    harness::ClickButton(Item(IDC_NET_MORE));
    // The source is read through this pointer below, so the test stops here if it is null.
    ASSERT_NE(Source(), nullptr);

    SetSliders(1, 0);
    const std::vector<uint32_t> unchanged = ScreenPixels();
    const size_t n = unchanged.size();
    std::vector<uint32_t> source(reinterpret_cast<const uint32_t*>(Source()), reinterpret_cast<const uint32_t*>(Source()) + n);
    for (uint32_t& p : source) p &= 0x00FFFFFF;
    EXPECT_TRUE(unchanged == source) << "brightness 1 and contrast 0 show the sample as it is";

    SetSliders(1, 5);
    const std::vector<uint32_t> shown = ScreenPixels();
    // Compares with the program's own rendering function, which shows that the screen matches it
    // but not that its numbers are right. The fixed steps below check those.
    EXPECT_TRUE(shown == Rendered(0, 5));
    // The wedge's grey steps on both sides of the two limits.
    struct Step {
        uint8_t v;
        int blue, green, red;
    };
    // At contrast 5, greys from 101 to 149 stay as they are. Just outside, the channels move by
    // different amounts, mirrored on both sides: 100 loses 41 in blue, 82 in green and 15 in red,
    // and 150 gains the same.
    const Step steps[] = {{100, 59, 18, 85}, {101, 101, 101, 101}, {149, 149, 149, 149}, {150, 191, 232, 165}};
    for (const Step& s : steps) {
        // As a uint8_t the value would be printed as a character, hence the cast.
        SCOPED_TRACE(static_cast<int>(s.v));
        // Looks for the first pixel with three equal channels; for 100 that is 0x646464. The same
        // index then gives its rendered colour in the screen copy.
        size_t i = 0;
        while (i < n && source[i] != (static_cast<uint32_t>(s.v) * 0x010101u)) ++i;
        ASSERT_LT(i, n) << "the sample has no such grey";
        // In a 32-bit bitmap blue is the lowest byte, then green, then red.
        EXPECT_EQ(static_cast<int>(shown[i] & 0xFF), s.blue);
        EXPECT_EQ(static_cast<int>((shown[i] >> 8) & 0xFF), s.green);
        EXPECT_EQ(static_cast<int>((shown[i] >> 16) & 0xFF), s.red);
    }
}

}  // namespace
