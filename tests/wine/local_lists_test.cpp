// The setting lists of the local scan dialog on its real combo boxes: what
// the record's capabilities give, what a change of colour depth or scan
// source does to the dependent lists, and what the preview pane is told.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "harness/robot.h"
#include "local/twain_local_dlg.h"
#include "resources/resource.h"
#include "sim/sim.h"

namespace {

using Texts = std::vector<std::wstring>;

// The selected entry's text; empty when nothing is selected.
std::wstring Selected(HWND hCombo) {
    // CB_ERR is -1 and survives the cast to int, so the comparison below still recognises a combo
    // box without a selection.
    const int n = static_cast<int>(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    return n == CB_ERR ? std::wstring() : harness::ComboEntryText(hCombo, n);
}

// Counts the setting changes, and leaves the lists as their own filling
// left them: the record's values are not put back into them at start.
class CountingLocalDlg : public CTwainLocalDlg {
public:
    CountingLocalDlg() : CTwainLocalDlg(nullptr) {}
    // Counts first and then runs the base handler, so the dialog behaves as usual. Showing the
    // dialog may count too, so the tests compare against a value taken just before the step they
    // check.
    void OnSettingChanged() override {
        ++m_nSettingChanged;
        CTwainLocalDlg::OnSettingChanged();
    }
    void SetDefaultValue() override {}
    int m_nSettingChanged = 0;
};

// Show has to run before Item or Choose, since both go through m_dlg, which is empty until then.
class LocalListsTest : public harness::HostTest {
protected:
    void TearDown() override {
        // The dialog goes before the host session whose record it was handed. Messages still
        // queued are then dispatched before the base class tears down.
        m_dlg.reset();
        m_host.reset();
        harness::PumpPending();
        harness::HostTest::TearDown();
    }

    // Shows the dialog for a record; adjust changes the host's record first.
    void Show(const sim::RecordSetup& caps, const std::function<void(ScanSettings&)>& adjust = nullptr) {
        // Replacing the session destroys the previous one, so a test that calls Show more than
        // once must reset m_dlg in between.
        m_host = std::make_unique<harness::HostSession>(caps);
        if (adjust) adjust(m_host->Settings());
        m_dlg = nortw::win::DialogPtr<CountingLocalDlg>(new CountingLocalDlg());
        m_host->HandOver(m_dlg.get(), {true, true, false});
        m_dlg->ShowUI(FALSE, FALSE, nullptr, TRUE);
        ASSERT_TRUE(IsWindow(m_dlg->Hwnd()));
        harness::PumpPending();
    }
    HWND Item(int nId) const { return GetDlgItem(m_dlg->Hwnd(), nId); }
    void Choose(int nId, const std::wstring& strText) {
        // The entries are read anew on each call because positions move when a list is refilled:
        // "8 x 10 Zoll" is entry 10 on the flatbed but entry 7 on the feeder.
        const Texts all = harness::ComboEntries(Item(nId));
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == strText) {
                ASSERT_TRUE(harness::ChooseComboEntry(Item(nId), static_cast<int>(i)));
                return;
            }
        // A fatal failure here or above leaves only Choose; the calling test records it and
        // carries on with its next line.
        FAIL() << "no entry " << harness::Utf8(strText);
    }

    // Members are destroyed in reverse order of declaration, so with the host declared first the
    // dialog still goes before it.
    std::unique_ptr<harness::HostSession> m_host;
    nortw::win::DialogPtr<CountingLocalDlg> m_dlg;
};

sim::RecordSetup WithResolutions(std::vector<double> resolutions) {
    sim::RecordSetup caps = sim::TypicalRecord();
    caps.resolutions = std::move(resolutions);
    return caps;
}

TEST_F(LocalListsTest, ResolutionListFollowsTheHostsListUpToTheLimit) {
    struct Case {
        const char* pszWhat;
        std::vector<double> offered;
        Texts entries;
        std::wstring selected;
    };
    // Filling ends at the first value above 600 instead of skipping it: with 1200 in front, 75 to
    // 600 never get in and the list stays empty. Only 150 is selected by the filling, so a list
    // without it has no selection.
    const Case cases[] = {
        {"1200 is above the 600 limit", {75, 150, 300, 600, 1200}, {L"75", L"150", L"300", L"600"}, L"150"},
        {"a list that is not ascending is cut", {1200, 75, 150, 300, 600}, {}, L""},
        {"fractions are cut toward zero", {75, 299.9, 600}, {L"75", L"299", L"600"}, L""},
        {"no 150: nothing selected", {100, 200, 400}, {L"100", L"200", L"400"}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Show(WithResolutions(c.offered));
        EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_RESOLUTION)), c.entries);
        EXPECT_EQ(Selected(Item(IDC_LOCAL_RESOLUTION)), c.selected);
        // The next round's Show replaces the host session, so this round's dialog must be gone by
        // then.
        m_dlg.reset();
    }
}

TEST_F(LocalListsTest, ResolutionEntriesCarryTheirValue) {
    Show(WithResolutions({75, 299.9, 600}));
    HWND hList = Item(IDC_LOCAL_RESOLUTION);
    ASSERT_EQ(SendMessageW(hList, CB_GETCOUNT, 0, 0), 3);
    // The item data is cut like the text: 299.9 becomes 299 in both, not 300.
    EXPECT_EQ(SendMessageW(hList, CB_GETITEMDATA, 1, 0), 299);
    EXPECT_EQ(m_dlg->m_nMaxResolution[0], 600);
    EXPECT_EQ(m_dlg->m_nMaxResolution[1], 600);
    EXPECT_EQ(m_dlg->m_nMaxResolution[2], 600);
}

TEST_F(LocalListsTest, ColourDepthListNamesEachDepthInTheHostsOrder) {
    sim::RecordSetup caps = sim::TypicalRecord();
    // Neither ascending, descending nor alphabetical once named, so a list that sorted its entries
    // would fail here.
    caps.bitDepths = {24, 1, 8};
    Show(caps);
    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_DEPTH)), (Texts{L"Farbe", L"Schwarzwei\u00df", L"Grau"}));
    EXPECT_EQ(Selected(Item(IDC_LOCAL_DEPTH)), L"Farbe");
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), 24);
}

TEST_F(LocalListsTest, AnotherColourDepthKeepsTheResolution) {
    Show(sim::TypicalRecord());
    // Selecting colour first makes the later switch to black and white a real change; choosing the
    // depth already set would not be processed.
    Choose(IDC_LOCAL_DEPTH, L"Farbe");
    Choose(IDC_LOCAL_RESOLUTION, L"300");
    const int nChanges = m_dlg->m_nSettingChanged;

    Choose(IDC_LOCAL_DEPTH, L"Schwarzwei\u00df");

    EXPECT_EQ(Selected(Item(IDC_LOCAL_RESOLUTION)), L"300");
    EXPECT_EQ(m_dlg->m_nLastResolutionIndex, 4);  // 75 100 150 200 300
    // One choice by the user counts once, even though the resolution and the preview pane are
    // involved as well.
    EXPECT_EQ(m_dlg->m_nSettingChanged, nChanges + 1);
    EXPECT_EQ(m_dlg->m_wndPreview.ScanResolution(), 300u);
    EXPECT_EQ(m_dlg->m_wndPreview.BitsPerPixel(), 1);
}

TEST_F(LocalListsTest, TheSameColourDepthAgainChangesNothing) {
    Show(sim::TypicalRecord());
    Choose(IDC_LOCAL_DEPTH, L"Grau");
    Choose(IDC_LOCAL_RESOLUTION, L"600");
    const int nChanges = m_dlg->m_nSettingChanged;
    const int nLastColor = m_dlg->m_nLastColorIndex;
    // A selection the processing would make differently, to see that it does
    // not run.
    SendMessageW(Item(IDC_LOCAL_RESOLUTION), CB_SETCURSEL, 0, 0);

    // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog has not noticed the move from 600 to 75.
    // If the repeated depth were processed, the resolution would not stay at 75.
    Choose(IDC_LOCAL_DEPTH, L"Grau");

    EXPECT_EQ(m_dlg->m_nSettingChanged, nChanges);
    EXPECT_EQ(m_dlg->m_nLastColorIndex, nLastColor);
    EXPECT_EQ(Selected(Item(IDC_LOCAL_RESOLUTION)), L"75");
}

TEST_F(LocalListsTest, TheSameResolutionAgainChangesNothing) {
    Show(sim::TypicalRecord());
    Choose(IDC_LOCAL_RESOLUTION, L"300");
    const int nChanges = m_dlg->m_nSettingChanged;
    Choose(IDC_LOCAL_RESOLUTION, L"300");
    EXPECT_EQ(m_dlg->m_nSettingChanged, nChanges);
    // A different entry must still count, which shows that the unchanged figure above does not
    // come from a counter that has stopped moving.
    Choose(IDC_LOCAL_RESOLUTION, L"600");
    EXPECT_EQ(m_dlg->m_nSettingChanged, nChanges + 1);
    EXPECT_EQ(m_dlg->m_wndPreview.ScanResolution(), 600u);
}

// Paper codes of the host: Letter, Legal, A4, A5, B5, B4, Executive, A6, A3,
// US Ledger, Statement, business card, Folio, the two photo sizes, 8 x 10.
sim::RecordSetup PaperRecord() {
    sim::RecordSetup caps = sim::TypicalRecord();
    caps.paperCodes = {3, 4, 1, 5, 2, 6, 10, 13, 11, 9, 52, 53, 100, 101, 102, 107};
    return caps;
}

// Sixteen codes go in. Legal, B4, A3, US Ledger and Folio exceed the bed of 8.5 x 11.7 inches and
// drop out; the eleven left keep the host's order, and the custom size follows as the twelfth.
const Texts kFlatbedPapers = {L"Letter",     L"A4",         L"A5",          L"B5",
                              L"Executive",  L"A6",         L"Statement",   L"Visitenkarte",
                              L"Foto 3 x 5", L"Foto 4 x 6", L"8 x 10 Zoll", L"Benutzerdefiniert"};
// The flatbed's twelve less the business card, the two photo sizes and the custom size, in the
// same order.
const Texts kFeederPapers = {L"Letter", L"A4", L"A5", L"B5", L"Executive", L"A6", L"Statement", L"8 x 10 Zoll"};

TEST_F(LocalListsTest, PaperListOffersWhatFitsTheFlatbedThenTheCustomSize) {
    Show(PaperRecord());
    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_PAPER)), kFlatbedPapers);
    // Nothing was selected before: Letter.
    EXPECT_EQ(Selected(Item(IDC_LOCAL_PAPER)), L"Letter");
    HWND hPaper = Item(IDC_LOCAL_PAPER);
    // The item data is neither the host's code nor the position in the list: A4 has code 1 and
    // position 1, but carries 4.
    EXPECT_EQ(SendMessageW(hPaper, CB_GETITEMDATA, 1, 0), 4);   // A4's catalogue index
    EXPECT_EQ(SendMessageW(hPaper, CB_GETITEMDATA, 11, 0), 17);  // the custom size
}

TEST_F(LocalListsTest, FeederDropsCardsPhotosAndTheCustomSizeAndDisablesPreview) {
    Show(PaperRecord());
    sim::PreviewPicture picture;
    // The pane needs a picture first, or the check that the feeder removes it would prove nothing.
    m_dlg->SetPreviewImage(picture.get());
    ASSERT_TRUE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));

    Choose(IDC_LOCAL_SOURCE, L"Automatische Dokumentzuf\u00fchrung");

    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_PAPER)), kFeederPapers);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
    EXPECT_TRUE(m_dlg->m_wndPreview.IsUnavailable());
    EXPECT_FALSE(m_dlg->m_wndPreview.HasImage());

    Choose(IDC_LOCAL_SOURCE, L"Flachbett");

    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_PAPER)), kFlatbedPapers);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_LOCAL_PREVIEW)));
    EXPECT_FALSE(m_dlg->m_wndPreview.IsUnavailable());
    EXPECT_FALSE(m_dlg->m_wndPreview.HasImage()) << "the old picture does not come back";
}

TEST_F(LocalListsTest, ANewScanSourceKeepsThePaperOrFallsBackToTheTop) {
    Show(PaperRecord());
    Choose(IDC_LOCAL_PAPER, L"A4");
    int nChanges = m_dlg->m_nSettingChanged;

    Choose(IDC_LOCAL_SOURCE, L"Automatische Dokumentzuf\u00fchrung");
    EXPECT_EQ(Selected(Item(IDC_LOCAL_PAPER)), L"A4");
    // A4 is entry 1 in both lists, so the remembered position stays valid across the refill.
    EXPECT_EQ(m_dlg->m_nLastPaperIndex, 1);
    EXPECT_EQ(m_dlg->m_nSettingChanged, nChanges + 1) << "the preset is detached";

    Choose(IDC_LOCAL_SOURCE, L"Flachbett");
    // The feeder's list has no custom size, so this selection cannot be carried over and the first
    // entry, Letter, takes its place.
    Choose(IDC_LOCAL_PAPER, L"Benutzerdefiniert");
    Choose(IDC_LOCAL_SOURCE, L"Automatische Dokumentzuf\u00fchrung");
    EXPECT_EQ(Selected(Item(IDC_LOCAL_PAPER)), L"Letter");
    EXPECT_EQ(m_dlg->m_nLastPaperIndex, 0);
}

TEST_F(LocalListsTest, WithoutFeederOnlyTheFlatbedIsOffered) {
    sim::RecordSetup caps = PaperRecord();
    caps.bFeederPresent = false;
    Show(caps);
    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_SOURCE)), Texts{L"Flachbett"});
    EXPECT_EQ(Selected(Item(IDC_LOCAL_SOURCE)), L"Flachbett");
}

TEST_F(LocalListsTest, AFeederSourceWithoutFeederSelectsNoSourceAndMeasuresOnTheFlatbed) {
    sim::RecordSetup caps = PaperRecord();
    caps.bFeederPresent = false;
    // The record asks for the feeder while the list holds only the flatbed. Nothing matches, and
    // the flatbed is not selected in its stead.
    Show(caps, [](ScanSettings& rec) { rec.nScanSource = 1; });
    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_SOURCE)), Texts{L"Flachbett"});
    EXPECT_EQ(Selected(Item(IDC_LOCAL_SOURCE)), L"");
    // The flatbed's area decides; without a chosen source there is no
    // custom size, and the feeder's exclusions do not apply.
    Texts want(kFlatbedPapers.begin(), kFlatbedPapers.end() - 1);
    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_PAPER)), want);
}

TEST_F(LocalListsTest, ThePaneGetsThePaperButNotTheCustomSize) {
    Show(PaperRecord());
    // 150 dpi: A5 is 14.8 x 21.0 cm, 874 x 1240 pixels.
    Choose(IDC_LOCAL_PAPER, L"A5");
    NorRect rc;
    m_dlg->m_wndPreview.GetScanArea(&rc);
    // A band of 20 pixels still tells A5 from Statement, which at 5.5 x 8.5 inches would give 825
    // x 1275.
    EXPECT_NEAR(rc.right - rc.left, 874, 20);
    EXPECT_NEAR(rc.bottom - rc.top, 1240, 20);

    Choose(IDC_LOCAL_PAPER, L"Benutzerdefiniert");
    NorRect rcCustom;
    m_dlg->m_wndPreview.GetScanArea(&rcCustom);
    // Compared exactly, because choosing the custom size must leave the A5 area in the pane
    // untouched.
    EXPECT_EQ(rcCustom.right, rc.right);
    EXPECT_EQ(rcCustom.bottom, rc.bottom);

    Choose(IDC_LOCAL_PAPER, L"Letter");
    m_dlg->m_wndPreview.GetScanArea(&rc);
    // Letter is 8.5 x 11 inches: 8.5 * 150 = 1275 and 11 * 150 = 1650.
    EXPECT_NEAR(rc.right - rc.left, 1275, 20);
    EXPECT_NEAR(rc.bottom - rc.top, 1650, 20);
}

TEST_F(LocalListsTest, APaperWithoutDimensionsGivesThePaneTheWholeBed) {
    sim::RecordSetup caps = PaperRecord();
    caps.paperCodes.push_back(105);  // Autoformat: no size of its own
    Show(caps);
    // A5 first gives the pane a smaller area, so the whole bed checked below can only come from
    // choosing Autoformat. The custom size, by contrast, leaves the old area standing.
    Choose(IDC_LOCAL_PAPER, L"A5");
    Choose(IDC_LOCAL_PAPER, L"Autoformat");
    // Again the catalogue index, 14, and not the host's code 105.
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_PAPER)), 14);
    // 8.5 x 11.7 inches at 150 dpi.
    NorRect rc;
    m_dlg->m_wndPreview.GetScanArea(&rc);
    EXPECT_NEAR(rc.right - rc.left, 1275, 20);
    // The height decides: 11.7 * 150 = 1755, while Letter has the same width but only 1650.
    EXPECT_NEAR(rc.bottom - rc.top, 1755, 20);
}

TEST_F(LocalListsTest, SelectCustomPaperSizeChoosesTheCustomEntry) {
    Show(PaperRecord());
    const int nChanges = m_dlg->m_nSettingChanged;
    m_dlg->SelectCustomPaperSize();
    EXPECT_EQ(Selected(Item(IDC_LOCAL_PAPER)), L"Benutzerdefiniert");
    EXPECT_EQ(m_dlg->m_nSettingChanged, nChanges + 1);
    // With the custom entry already selected, a second call must not count as another change.
    m_dlg->SelectCustomPaperSize();
    EXPECT_EQ(m_dlg->m_nSettingChanged, nChanges + 1);

    // On the feeder there is none to choose.
    Choose(IDC_LOCAL_SOURCE, L"Automatische Dokumentzuf\u00fchrung");
    // The switch to the feeder has already replaced the custom size with the top entry; the call
    // below must leave that one alone.
    const std::wstring strBefore = Selected(Item(IDC_LOCAL_PAPER));
    m_dlg->SelectCustomPaperSize();
    EXPECT_EQ(Selected(Item(IDC_LOCAL_PAPER)), strBefore);
}

TEST_F(LocalListsTest, EmptyCapabilitiesGiveEmptyListsAndScanSendsMinusOne) {
    Show(sim::EmptyRecord());
    EXPECT_TRUE(harness::ComboEntries(Item(IDC_LOCAL_RESOLUTION)).empty());
    EXPECT_TRUE(harness::ComboEntries(Item(IDC_LOCAL_DEPTH)).empty());
    // On the flatbed only the custom size is left.
    EXPECT_EQ(harness::ComboEntries(Item(IDC_LOCAL_PAPER)), Texts{L"Benutzerdefiniert"});

    // Scan is pressed before the settings are read back. The paper size comes out as -1 too,
    // although its list still holds the custom entry.
    harness::ClickButton(Item(IDOK));
    m_host->ReadBack(m_dlg.get());
    EXPECT_EQ(m_host->Settings().nResolution, -1);
    EXPECT_EQ(m_host->Settings().nBitDepth, -1);
    EXPECT_EQ(m_host->Settings().nPaperSize, -1);
}

}  // namespace
