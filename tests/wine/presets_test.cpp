// Presets in the local scan dialog, on the registry of the Wine prefix: the
// list and its start, the name filter, saving, deleting, applying, detaching
// from a preset, export to a file and the round trip a user makes.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "presets_fixture.h"
#include "save_as_player.h"

namespace presets {
namespace {

using harness::BoxAnswerer;
using harness::SeenBox;

// Values every list of the typical record offers.
void WriteTypical(const char* pszGroup, const std::string& strName, DWORD dwResolution, DWORD dwDepth) {
    // Resolution and depth are the parameters; the other seven values are the same in each preset
    // written here. Two such presets can therefore be told apart by these two and their names, and
    // tests that need another paper, source or duplex value call WritePreset themselves.
    WritePreset(pszGroup, strName,
                {{"ContentType", 0},
                 {"Resolution", dwResolution},
                 {"ColorDepth", dwDepth},
                 {"PaperSize", 4},
                 {"ScanSource", 0},
                 {"Orientation", 0},
                 {"Duplex", 0},
                 {"Brightness", 5},
                 {"Contrast", 0}});
}

// Returns the file's raw bytes, with line ends and embedded nulls kept because append gets the
// count read. The text "<missing>" stands for a file that could not be opened, so callers can tell
// it from an empty file, which gives an empty string.
std::string ReadFileBytes(const std::string& strPath) {
    // Sharing for reading alone makes the open fail while another handle still has the file open
    // for writing. An export that left its file open would thus also show up as "<missing>".
    HANDLE h =
        CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string("<missing>");
    std::string s;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
    CloseHandle(h);
    return s;
}

// Replaces whatever the file held before. The ASSERT inside needs a function returning void, and
// when it fails it leaves this helper and not the calling test, which goes on with the failure
// recorded.
void WriteFileBytes(const std::string& strPath, const std::string& strBytes) {
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, strBytes.data(), static_cast<DWORD>(strBytes.size()), &n, nullptr);
    CloseHandle(h);
}

// A file of the source tree, by the Unix path the build passes in.
std::string SourceFile(const std::string& strRelative) {
    // Z: is the drive under which Wine shows the Unix root. With a root of /src, "tests/data/x"
    // becomes Z:\src\tests\data\x. Without the variable the path starts at the Unix root instead,
    // and the caller's check for "<missing>" reports a file that is not there.
    const char* pszRoot = getenv("NORTW_SOURCE_DIR");
    std::string path = std::string("Z:") + (pszRoot ? pszRoot : "") + "/" + strRelative;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// ---------------------------------------------------------------------------
// The list and its start.

TEST_F(PresetDialogTest, ListHoldsFactoryThenUserThenSavedPresetsAndAppliesTheLastAtStart) {
    // The names are chosen so that each group is already in sorted order, which is how Wine
    // enumerates keys. The expected list then shows the order of the groups: two factory entries
    // at 0 and 1, two user entries at 2 and 3.
    WriteTypical(kFactory, "Foto", 300, 24);
    WriteTypical(kFactory, "Text", 200, 1);
    WriteTypical(kUser, "Archiv", 150, 8);
    WriteTypical(kUser, "B\xFCro", 300, 24);  // code page 1252
    sim::RecordSetup caps = sim::TypicalRecord();
    // The hex escape ends at the r, which is no hex digit. With a letter from a to f behind it the
    // compiler would read that letter as part of the number, and the literal would have to be
    // split.
    caps.strPresetName = "B\xFCro";  // the record names the last preset
    Open(caps);

    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Foto", L"Text", L"Archiv", L"B\u00fcro"}));
    EXPECT_EQ(harness::ComboSel(PresetList()), 3);
    EXPECT_EQ(PresetText(), L"B\u00fcro");
    // Only the apply of a user preset enables Delete and Export; the start
    // disabled all three and the restoring of the record leaves them.
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));

    // Saved ones come last, in the order of saving, not sorted.
    TypeName(L"Zoo");
    Click(IDC_LOCAL_SAVE);
    TypeName(L"Aaa");
    Click(IDC_LOCAL_SAVE);
    EXPECT_EQ(PresetEntries(),
              (std::vector<std::wstring>{L"Foto", L"Text", L"Archiv", L"B\u00fcro", L"Zoo", L"Aaa"}));
    // Four entries from the start and two saved ones make six, so the one saved last sits at index
    // 5. Saving selects the new entry each time.
    EXPECT_EQ(harness::ComboSel(PresetList()), 5);
}

// Factory presets alone do not trigger the automatic apply: the last entry here is "Text", yet
// nothing is selected and the placeholder shows. Compare the test above, where the last entry is a
// user preset.
TEST_F(PresetDialogTest, WithoutUserPresetsNothingIsSelectedOrApplied) {
    WriteTypical(kFactory, "Foto", 300, 24);
    WriteTypical(kFactory, "Text", 200, 1);
    Open();

    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Foto", L"Text"}));
    EXPECT_EQ(harness::ComboSel(PresetList()), CB_ERR);
    EXPECT_EQ(PresetText(), kPlaceholder);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
    // Reading the list creates nothing.
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, GroupKey(kUser)));
}

TEST_F(PresetDialogTest, RecordNameSelectsItsEntryCaseIgnoredAndAnUnknownNameLeavesTheSelection) {
    WriteTypical(kUser, "Archiv", 150, 8);
    WriteTypical(kUser, "Foto", 150, 8);
    sim::RecordSetup caps = sim::TypicalRecord();
    // The spelling differs from the stored key name on purpose. The text expected below is the
    // entry's "Archiv", not the record's "archiv".
    caps.strPresetName = "archiv";
    Open(caps);
    EXPECT_EQ(harness::ComboSel(PresetList()), 0);
    EXPECT_EQ(PresetText(), L"Archiv");

    caps.strPresetName = "Gibt es nicht";
    Open(caps);
    // Index 1 is "Foto", the last entry, which the start applied before it looked for the record's
    // name.
    EXPECT_EQ(harness::ComboSel(PresetList()), 1) << "the automatic apply's selection stays";
}

// The record names a preset whose values it carries: restoring them runs the
// lists' change processing, and the buttons end as choosing that entry sets
// them, whichever preset the start applied before.
TEST_F(PresetDialogTest, ARecordNamingAPresetLeavesTheButtonsAsChoosingItWould) {
    WriteTypical(kUser, "Archiv", 150, 8);
    WriteTypical(kUser, "Foto", 300, 24);
    WriteTypical(kFactory, "Text", 200, 1);
    struct Case {
        const char* pszName;
        int nDepth, nResolution, nSource;
        std::vector<bool> buttons;  // Delete, Export, Save
    };
    // The start applies "Foto" (the last entry) first; each record differs
    // from it in colour depth or scan source.
    const Case cases[] = {
        {"Archiv", 8, 150, 0, {true, true, false}},
        {"Foto", 24, 300, 1, {true, true, false}},
        {"Text", 1, 200, 0, {false, false, false}},
    };
    // Each round builds its own host session instead of calling Open, because the settings have to
    // be changed between creating the record and showing the dialog. A value set after Show would
    // come too late for the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        sim::RecordSetup caps = sim::TypicalRecord();
        caps.strPresetName = c.pszName;
        m_host = std::make_unique<harness::HostSession>(caps, sim::TypicalCore(), kUserData);
        ScanSettings& s = m_host->Settings();
        s.nBitDepth = c.nDepth;
        s.nResolution = c.nResolution;
        // For "Foto" this is 1 although the preset stores 0. The name and the buttons are still
        // expected to be those of the preset, so restoring a differing source must not detach the
        // dialog from it.
        s.nScanSource = c.nSource;
        // The paper size WriteTypical stores, so the paper is no further difference between record
        // and preset.
        s.nPaperSize = 4;
        Show();
        EXPECT_EQ(harness::Utf8(PresetText()), c.pszName);
        EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), c.nDepth);
        EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_SOURCE)), c.nSource);
        EXPECT_EQ(Buttons(), c.buttons);
        // The dialog goes before the next round replaces m_host, the session it was shown with.
        Close();
    }
}

// ---------------------------------------------------------------------------
// The name filter.

TEST_F(PresetDialogTest, SlashAndUnderscoreGoAtOnceAndTheCaretStaysWhereTheNextCharacterBelongs) {
    Open();
    TypeName(L"xy");
    PlaceCaret(1);
    // A paste of "a/b_c" between x and y.
    SendMessageW(PresetEdit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"a/b_c"));
    EXPECT_EQ(PresetText(), L"xabcy");
    // The caret stood at 1, five characters came in and two of them were dropped: 1 + 5 - 2 = 4.
    // Equal start and end mean that nothing is selected. The Z typed next lands between c and y,
    // which shows the same position from the user's side.
    EXPECT_EQ(EditSelection(), (std::pair<DWORD, DWORD>{4, 4}));
    harness::TypeChars(PresetList(), L"Z");
    EXPECT_EQ(PresetText(), L"xabcZy");

    // Typed one by one, each refused character goes as it comes.
    TypeName(L"A/B_C");
    EXPECT_EQ(PresetText(), L"ABC");
    EXPECT_EQ(EditSelection(), (std::pair<DWORD, DWORD>{3, 3}));
}

// One character more than allowed is typed, so a limit that is off by one in either direction
// fails: 31 would leave 31 characters, 33 would leave all of them.
TEST_F(PresetDialogTest, TheEditFieldRefusesA33rdCharacter) {
    Open();
    TypeName(std::wstring(33, L'n'));
    EXPECT_EQ(PresetText(), std::wstring(32, L'n'));
}

TEST_F(PresetDialogTest, TypingBehindThePlaceholderAlsoRemovesItsBrackets) {
    Open();
    ASSERT_EQ(PresetText(), kPlaceholder);
    PlaceCaret(static_cast<int>(kPlaceholder.size()));
    harness::TypeChars(PresetList(), L"x");
    // The filter goes over the whole text and not just the character typed, which is why the
    // brackets vanish too. What remains of the placeholder has 19 characters, and the x makes 20,
    // where the caret is expected.
    EXPECT_EQ(PresetText(), L"Namen hier eingebenx");
    EXPECT_EQ(EditSelection(), (std::pair<DWORD, DWORD>{20, 20}));
    // Editing the name: Save for a name that is not blank, no Delete, no Export.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));
}

TEST_F(PresetDialogTest, CharactersAboveAsciiAndTheAllowedPunctuationStay) {
    Open();
    TypeName(L"Gr\u00fc\u00dfe 1.5-A");
    EXPECT_EQ(PresetText(), L"Gr\u00fc\u00dfe 1.5-A");
    // Together with the slash and the underscore tested above, and the full stop and hyphen kept
    // just before, this string covers the whole of ASCII punctuation. The letters at both ends
    // show that what surrounds refused characters is kept.
    TypeName(L"a!\"#$%&'()*+,:;<=>?@[\\]^`{|}~b");
    EXPECT_EQ(PresetText(), L"ab");
}

// ---------------------------------------------------------------------------
// Saving.

TEST_F(PresetDialogTest, FirstSaveCreatesTheWholeKeyPathAppendsAndSelectsTheEntry) {
    // The test is about creating the path from the vendor key down, so it has to begin without
    // that key. A key left behind by another test would make it prove less, hence the ASSERT.
    ASSERT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, harness::kVendorKey));
    Open();
    ASSERT_TRUE(ChooseValue(IDC_LOCAL_DEPTH, 8));
    ASSERT_TRUE(ChooseValue(IDC_LOCAL_RESOLUTION, 200));
    ASSERT_TRUE(ChooseValue(IDC_LOCAL_PAPER, 5));  // A5
    // BM_SETCHECK changes the box without a click notification, so the dialog's change processing
    // does not run. Tests use it to set a state, and Click where the reaction to the user is what
    // matters.
    SendMessageW(Item(IDC_LOCAL_TWO_SIDED), BM_SETCHECK, BST_CHECKED, 0);
    BoxAnswerer boxes;

    // Blanks in front and behind are typed on purpose. The key, the list entry and the text shown
    // afterwards are all expected as "Mein Scan", so the trimming comes before the name is used
    // for any of them.
    TypeName(L"  Mein Scan ");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));
    Click(IDC_LOCAL_SAVE);

    EXPECT_TRUE(boxes.MessageBoxes().empty());
    const std::string strKey = PresetKey(kUser, "Mein Scan");
    ASSERT_TRUE(harness::RegKeyExists(HKEY_CURRENT_USER, strKey));
    // Written in the order of the save; Wine lists them sorted, so the set is compared.
    std::vector<std::string> names = harness::RegValueNames(HKEY_CURRENT_USER, strKey);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Brightness", "ColorDepth", "ContentType", "Contrast", "Duplex",
                                        "Orientation", "PaperSize", "Resolution", "ScanSource"}));
    EXPECT_EQ(ReadDword(strKey, "ColorDepth"), 8u);
    EXPECT_EQ(ReadDword(strKey, "Resolution"), 200u);
    EXPECT_EQ(ReadDword(strKey, "PaperSize"), 5u);
    EXPECT_EQ(ReadDword(strKey, "ScanSource"), 0u);
    EXPECT_EQ(ReadDword(strKey, "Duplex"), 1u);
    EXPECT_EQ(ReadDword(strKey, "Brightness"), 5u);
    EXPECT_EQ(ReadDword(strKey, "Contrast"), 0u);
    // ContentType and Orientation are stored as 0 although the test sets neither of them; a saved
    // preset holds the full set of nine values.
    EXPECT_EQ(ReadDword(strKey, "ContentType"), 0u);
    EXPECT_EQ(ReadDword(strKey, "Orientation"), 0u);

    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Mein Scan"}));
    EXPECT_EQ(harness::ComboSel(PresetList()), 0);
    EXPECT_EQ(PresetText(), L"Mein Scan");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
}

// The comparison with existing names ignores case and covers the factory group too. It comes
// before anything is written: the user group, which did not exist, must still be missing after the
// refusal.
TEST_F(PresetDialogTest, ANameOfAFactoryPresetInOtherCaseIsRefusedWithTheMessage) {
    WriteTypical(kFactory, "Foto", 300, 24);
    Open();
    BoxAnswerer boxes;
    TypeName(L"FOTO");
    Click(IDC_LOCAL_SAVE);

    const std::vector<SeenBox> shown = boxes.MessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strCaption, "Voreinstellungen - Fehler");
    EXPECT_EQ(shown[0].strText,
              "Dieser Name wird bereits verwendet. Geben Sie einen anderen Namen ein, und versuchen Sie es "
              "erneut.");
    EXPECT_EQ(shown[0].nAnswer, IDOK);
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, GroupKey(kUser)));
    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Foto"}));
    // The whole name is selected for retyping, in the focused edit field.
    EXPECT_EQ(EditSelection(), (std::pair<DWORD, DWORD>{0, 4}));
    EXPECT_EQ(GetFocus(), PresetEdit());
}

TEST_F(PresetDialogTest, ANameOfBlanksOnlyDoesNothingAndSaysNothing) {
    Open();
    BoxAnswerer boxes;
    TypeName(L"   ");
    EXPECT_FALSE(Enabled(IDC_LOCAL_SAVE)) << "Save is already disabled for it";
    // The button is disabled at this point, so the test uses Command in place of Click. The save
    // code has to turn down a blank name by itself and not rely on the state of the button.
    Command(IDC_LOCAL_SAVE);

    EXPECT_TRUE(boxes.MessageBoxes().empty());
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, GroupKey(kUser)));
    EXPECT_TRUE(PresetEntries().empty());
    EXPECT_EQ(GetFocus(), PresetEdit());
    // The range is 0 to 0 and not 0 to 3, so none of the three blanks typed is left selected.
    EXPECT_EQ(EditSelection(), (std::pair<DWORD, DWORD>{0, 0}));
}

// Only typing is limited to 32 characters; a text put into the field
// otherwise can be longer than a registry key name may be. Such a preset
// cannot be stored, so it does not appear in the list either.
TEST_F(PresetDialogTest, ANameWhoseKeyCannotBeCreatedStaysOutOfTheList) {
    Open();
    BoxAnswerer boxes;
    // Setting the text directly goes round the limit of 32 for typing. A registry key name can
    // have at most 255 characters, so creating a key with these 300 fails.
    SetWindowTextA(PresetList(), std::string(300, 'k').c_str());
    ASSERT_EQ(PresetText().size(), 300u);
    Command(IDC_LOCAL_SAVE);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
    EXPECT_TRUE(PresetEntries().empty());
    // Looks at the subkeys and not at the group key itself, which may have been created before the
    // preset's own key failed.
    EXPECT_TRUE(harness::RegSubkeys(HKEY_CURRENT_USER, GroupKey(kUser)).empty());
    EXPECT_FALSE(Enabled(IDC_LOCAL_DELETE));
}

// The name reaches the registry in the ANSI code page; a character the code
// page cannot hold (a fullwidth reverse solidus, whose best fit would be a
// backslash) must never turn the name into a path of keys.
TEST_F(PresetDialogTest, ANameIsNeverAPathOfKeys) {
    Open();
    TypeName(L"a\uFF3Cb");
    BoxAnswerer boxes;
    Click(IDC_LOCAL_SAVE);
    // Refused as a name the code page cannot hold.
    EXPECT_EQ(boxes.Count("Voreinstellungen - Fehler"), 1u);
    // As long as the refusal works there is nothing to go through. Should a key be stored after
    // all, the loop checks that its name holds no backslash and that it has no keys below it.
    for (const std::string& strName : harness::RegSubkeys(HKEY_CURRENT_USER, GroupKey(kUser))) {
        EXPECT_EQ(strName.find('\\'), std::string::npos) << strName;
        EXPECT_TRUE(harness::RegSubkeys(HKEY_CURRENT_USER, PresetKey(kUser, strName)).empty()) << strName;
    }
    // RegCreateKeyEx takes a backslash as a separator. A name turned into "a\b" would create the
    // key "a" with "b" inside, and this check would find it.
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "a")));
}

// ---------------------------------------------------------------------------
// Deleting.

class PresetDeleteTest : public PresetDialogTest {
protected:
    // Deletes the preset in force, answering the confirmation with nAnswer.
    std::vector<SeenBox> Delete(int nAnswer = IDYES) {
        // The answer has to be in place before the click, because the message box is modal and the
        // click does not come back until it is closed. A user preset must be in force: for a
        // factory preset or a detached dialog the Delete button is disabled.
        BoxAnswerer boxes;
        boxes.Answer(u8"Löschen der Voreinstellung bestätigen", nAnswer);
        Click(IDC_LOCAL_DELETE);
        return boxes.MessageBoxes();
    }
};

TEST_F(PresetDeleteTest, AsksFirstAndNoKeepsEverything) {
    WriteTypical(kUser, "Eins", 150, 8);
    Open();
    const std::vector<SeenBox> shown = Delete(IDNO);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strCaption, u8"Löschen der Voreinstellung bestätigen");
    EXPECT_EQ(shown[0].strText, u8"Möchten Sie die diese Voreinstellung wirklich löschen?");
    EXPECT_TRUE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "Eins")));
    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Eins"}));
}

// "Zwei" has index 2. After the deletion two entries are left and index 2 is gone, so the
// selection goes to 0, here the factory preset "Werk". That one cannot be deleted or exported, so
// all three buttons end up disabled.
TEST_F(PresetDeleteTest, DeletingTheLastEntrySelectsAndAppliesTheFirst) {
    WriteTypical(kFactory, "Werk", 200, 1);
    WriteTypical(kUser, "Eins", 150, 8);
    WriteTypical(kUser, "Zwei", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Zwei"));

    Delete();
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "Zwei")));
    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Werk", L"Eins"}));
    EXPECT_EQ(harness::ComboSel(PresetList()), 0);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), 1) << "the factory preset is applied";
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 200);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
}

// "B" has index 1, and "C" moves from 2 to 1 when it goes. The resolution of 200 shows that "C" is
// applied and not merely selected, since "B" had set 300.
TEST_F(PresetDeleteTest, DeletingAMiddleEntrySelectsTheOneThatMovesUp) {
    WriteTypical(kUser, "A", 150, 8);
    WriteTypical(kUser, "B", 300, 24);
    WriteTypical(kUser, "C", 200, 1);
    Open();
    ASSERT_TRUE(ChoosePreset("B"));
    Delete();
    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(PresetText(), L"C");
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 200);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
}

TEST_F(PresetDeleteTest, DeletingTheOnlyEntryLeavesNothingSelected) {
    WriteTypical(kUser, "Solo", 150, 8);
    Open();
    // The start has already applied "Solo" with 150. Changing to 300 first makes sure that the 150
    // checked at the end comes from choosing the preset again.
    ASSERT_TRUE(ChooseValue(IDC_LOCAL_RESOLUTION, 300));
    ASSERT_TRUE(ChoosePreset("Solo"));

    Delete();
    EXPECT_TRUE(PresetEntries().empty());
    EXPECT_EQ(harness::ComboSel(PresetList()), CB_ERR);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
    // Nothing applied: the lists keep what the preset gave them.
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 150);
    // Deleting removes the preset's own key. The group key stays, even when it has become empty.
    EXPECT_TRUE(harness::RegKeyExists(HKEY_CURRENT_USER, GroupKey(kUser)));
    EXPECT_TRUE(harness::RegSubkeys(HKEY_CURRENT_USER, GroupKey(kUser)).empty());
}

TEST_F(PresetDeleteTest, LastPresetGoesOnlyWithItsOwnPreset) {
    WriteTypical(kUser, "A", 150, 8);
    WriteTypical(kUser, "B", 300, 24);
    WriteTypical(kUser, "C", 200, 1);
    // LastPreset is a value of the group key itself, beside the subkeys that hold the presets.
    // Deleting a preset therefore does not remove it by itself; the delete code has to compare the
    // name and drop the value.
    harness::RegWriteString(HKEY_CURRENT_USER, GroupKey(kUser), "LastPreset", "B");
    Open();
    std::string strLast;

    ASSERT_TRUE(ChoosePreset("A"));
    Delete();
    ASSERT_TRUE(harness::RegReadString(HKEY_CURRENT_USER, GroupKey(kUser), "LastPreset", &strLast));
    EXPECT_EQ(strLast, "B");

    // Compared with case: "b" is not "B".
    harness::RegWriteString(HKEY_CURRENT_USER, GroupKey(kUser), "LastPreset", "c");
    ASSERT_TRUE(ChoosePreset("C"));
    Delete();
    // The preset "C" is gone but the value "c" is still there, so a difference in case counts as
    // another name here. The duplicate check when saving, by contrast, ignores case.
    EXPECT_TRUE(harness::RegReadString(HKEY_CURRENT_USER, GroupKey(kUser), "LastPreset", &strLast));

    harness::RegWriteString(HKEY_CURRENT_USER, GroupKey(kUser), "LastPreset", "B");
    ASSERT_TRUE(ChoosePreset("B"));
    Delete();
    EXPECT_FALSE(harness::RegReadString(HKEY_CURRENT_USER, GroupKey(kUser), "LastPreset", &strLast));
    EXPECT_TRUE(PresetEntries().empty());
}

// Registry key names ignore case, but the two groups are separate keys, so both names can exist
// side by side. Saving in the dialog would refuse the second one, which is why it is written
// straight to the registry.
TEST_F(PresetDeleteTest, AUserPresetNamedLikeAFactoryPresetTakesOnlyItsOwnEntry) {
    WriteTypical(kFactory, "Office", 200, 1);
    WriteTypical(kUser, "office", 150, 8);
    Open();
    ASSERT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Office", L"office"}));
    // Chosen by index, since the two names differ in nothing but case and a search by name could
    // end at the wrong one.
    ASSERT_TRUE(harness::ChooseComboEntry(PresetList(), 1));
    ASSERT_EQ(Buttons(), (std::vector<bool>{true, true, false}));

    Delete();
    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Office"}));
    EXPECT_TRUE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kFactory, "Office")));
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, "office")));
}

// ---------------------------------------------------------------------------
// Applying.

TEST_F(PresetDialogTest, ChoosingAPresetAppliesEveryValue) {
    WritePreset(kUser, "Alles",
                {{"Brightness", 8},
                 {"ColorDepth", 8},
                 {"Contrast", 3},
                 {"Duplex", 1},
                 {"PaperSize", 5},
                 {"Resolution", 400},
                 {"ScanSource", 1}});
    // Sorts behind "Alles", so this is the preset the start applies. It differs from "Alles" in
    // each of the seven values stored there, so none of the checks below can pass on what the
    // start left behind.
    WriteTypical(kUser, "Zuletzt", 150, 24);
    Open();
    SendMessageW(Item(IDC_LOCAL_TWO_SIDED), BM_SETCHECK, BST_UNCHECKED, 0);
    ASSERT_TRUE(ChoosePreset("Alles"));

    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), 8);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 400);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_SOURCE)), 1);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_PAPER)), 5);
    EXPECT_TRUE(TwoSidedChecked());
    EXPECT_EQ(PresetText(), L"Alles");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
    // Brightness and contrast are checked in the record handed over by the scan, along with the
    // source and the preset's name.
    Scan();
    EXPECT_EQ(Record()->nBrightness, 8);
    EXPECT_EQ(Record()->nContrast, 3);
    EXPECT_EQ(Record()->nScanSource, 1);
    EXPECT_EQ(Record().PresetName(), "Alles");
}

// A stored 2 must leave the box unchecked, so the value cannot be treated as a plain truth value.
// "Eins" is chosen first to check the box, because otherwise the start, which applies "Zwei" as
// the last entry, would already have left it unchecked.
TEST_F(PresetDialogTest, DuplexTwoUnchecks) {
    WritePreset(kUser, "Zwei", {{"Duplex", 2}});
    WritePreset(kUser, "Eins", {{"Duplex", 1}});
    Open();
    ASSERT_TRUE(ChoosePreset("Eins"));
    EXPECT_TRUE(TwoSidedChecked());
    ASSERT_TRUE(ChoosePreset("Zwei"));
    EXPECT_FALSE(TwoSidedChecked());
}

// Wine enumerates values sorted without regard to case, so the value that
// does not fit is named to fall between the others: Brightness, ColorDepth,
// <the odd value>, Duplex, Resolution, ScanSource.
struct StopCase {
    // One odd value to put into a preset: a label for failure messages, the value's name, type and
    // raw bytes, and whether reading it ends the apply (bStops) or the values behind it still take
    // effect.
    const char* what;
    std::string strName;
    DWORD dwType;
    std::vector<unsigned char> data;
    bool bStops;
};

class PresetStopTest : public PresetDialogTest, public testing::WithParamInterface<StopCase> {};

TEST_P(PresetStopTest, AValueThatDoesNotFitEndsTheApplyThere) {
    const StopCase& c = GetParam();
    // Contrast is left out because most cases supply it as the odd value. "Contrast" and the names
    // beginning with "Cx" sort behind "ColorDepth" and before "Duplex", so two values come before
    // the odd one and three after it.
    WritePreset(
        kUser, "Stop",
        {{"Brightness", 9}, {"ColorDepth", 8}, {"Duplex", 1}, {"Resolution", 600}, {"ScanSource", 1}});
    WriteRaw(PresetKey(kUser, "Stop"), c.strName, c.dwType, c.data.data(), static_cast<DWORD>(c.data.size()));
    // Sorts behind "Stop" and is applied at the start, so "Stop" does not take effect until the
    // test chooses it. It also provides the scan source 0 that remains when the apply ends early.
    WriteTypical(kUser, "Vorher", 300, 24);
    Open();
    SendMessageW(Item(IDC_LOCAL_TWO_SIDED), BM_SETCHECK, BST_UNCHECKED, 0);
    const int nTopResolution =
        static_cast<int>(SendMessageW(Item(IDC_LOCAL_RESOLUTION), CB_GETITEMDATA,
                                      SendMessageW(Item(IDC_LOCAL_RESOLUTION), CB_GETTOPINDEX, 0, 0), 0));
    ASSERT_TRUE(ChoosePreset("Stop"));
    Scan();

    // Before the odd value: in force in every case.
    EXPECT_EQ(Record()->nBrightness, 9) << c.what;
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), 8) << c.what;
    if (c.bStops) {
        EXPECT_FALSE(TwoSidedChecked()) << c.what;
        EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_SOURCE)), 0) << c.what;
        // No resolution was read: 0 has no entry, so the top entry is taken.
        EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), nTopResolution) << c.what;
    } else {
        EXPECT_TRUE(TwoSidedChecked()) << c.what;
        EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_SOURCE)), 1) << c.what;
        EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 600) << c.what;
    }
}

// Size decides, not type. A string of five bytes, "abcd" and its null, ends the apply, while four
// bytes of binary do not. For names the cases lie on both sides of the limit: "Cx" plus 257 makes
// 259 characters, which still fit, and "Cx" plus 300 makes 302, which do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetStopTest,
    testing::Values(
        StopCase{"eight bytes of binary", "Contrast", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0}, true},
        StopCase{"a QWORD", "Contrast", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, true},
        StopCase{"a string of five bytes", "Contrast", REG_SZ, {'a', 'b', 'c', 'd', 0}, true},
        StopCase{
            "a name longer than the buffer", "Cx" + std::string(300, 'x'), REG_DWORD, {1, 0, 0, 0}, true},
        // Four bytes or fewer fit, whatever the type; an unknown name is ignored.
        StopCase{"four bytes of binary", "Contrast", REG_BINARY, {2, 0, 0, 0}, false},
        StopCase{"a short string", "Contrast", REG_SZ, {'1', 0}, false},
        StopCase{"a name of 259 characters", "Cx" + std::string(257, 'x'), REG_DWORD, {1, 0, 0, 0}, false}));

TEST_F(PresetDialogTest, FourBytesOfAnyTypeAreUsedAsAnInteger) {
    // Little-endian, lowest byte first, so these four bytes are the integer 7.
    const unsigned char seven[] = {7, 0, 0, 0};
    WriteRaw(PresetKey(kUser, "Roh"), "Brightness", REG_BINARY, seven, sizeof seven);
    // The bytes, not the text: read as text, "\x03" holds no digit. (A digit's
    // byte, '2' = 50, would be a contrast out of range, which ends at 5.)
    const unsigned char three[] = {3, 0};
    // Just two bytes are stored, so the result is 3 only if the upper bytes of the integer are
    // zero before the value is read.
    WriteRaw(PresetKey(kUser, "Roh"), "Contrast", REG_SZ, three, sizeof three);
    WriteTypical(kUser, "Vorher", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Roh"));
    Scan();
    EXPECT_EQ(Record()->nBrightness, 7);
    EXPECT_EQ(Record()->nContrast, 3);
}

TEST_F(PresetDialogTest, AResolutionThatIsNotOfferedTakesTheTopEntryAndStillCountsAsAChange) {
    WriteTypical(kUser, "Gut", 150, 8);
    WritePreset(kUser, "Hoch", {{"ColorDepth", 8}, {"Resolution", 1200}});
    Open();
    ASSERT_TRUE(ChoosePreset("Gut"));
    const int nBefore = harness::ComboSel(Item(IDC_LOCAL_RESOLUTION));
    // The way back to this entry has to be a real change. If 150 were itself the top entry,
    // falling back to the top would not move the selection and the test would show nothing.
    ASSERT_NE(nBefore, 0);

    ASSERT_TRUE(ChoosePreset("Hoch"));
    HWND hResolution = Item(IDC_LOCAL_RESOLUTION);
    EXPECT_EQ(harness::ComboSel(hResolution),
              static_cast<int>(SendMessageW(hResolution, CB_GETTOPINDEX, 0, 0)));
    ASSERT_EQ(PresetText(), L"Hoch");

    // Back to the resolution shown before: a change like any other.
    ASSERT_TRUE(harness::ChooseComboEntry(hResolution, nBefore));
    EXPECT_EQ(PresetText(), kPlaceholder);
}

TEST_F(PresetDialogTest, AKeyThatCannotBeOpenedChangesNothingButTheButtons) {
    WriteTypical(kUser, "Da", 150, 8);
    WriteTypical(kUser, "Weg", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Da"));
    // The key goes while the dialog is open, so the list still offers "Weg". Choosing it leaves
    // the 150 and 8 of "Da" in place, while Delete and Export are enabled because the entry is a
    // user preset.
    harness::RegDeleteKeyTree(HKEY_CURRENT_USER, PresetKey(kUser, "Weg"));
    ASSERT_TRUE(ChoosePreset("Weg"));
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 150);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), 8);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
}

// ---------------------------------------------------------------------------
// Detaching from the preset.

TEST_F(PresetDialogTest, AResolutionChangeShowsThePlaceholderAndAScanHandsAnEmptyName) {
    WriteTypical(kUser, "Fest", 300, 24);
    sim::RecordSetup caps = sim::TypicalRecord();
    // The record starts with a name so that the empty one after the scan is known to have been
    // written by it. With no name at the beginning, a scan that left the field alone would pass as
    // well.
    caps.strPresetName = "Fest";
    Open(caps);
    ASSERT_TRUE(ChoosePreset("Fest"));
    ASSERT_EQ(Buttons(), (std::vector<bool>{true, true, false}));

    ASSERT_TRUE(ChooseValue(IDC_LOCAL_RESOLUTION, 150));
    EXPECT_EQ(PresetText(), kPlaceholder);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));

    Scan();
    EXPECT_EQ(Record().PresetName(), "");
    EXPECT_EQ(Record()->nResolution, 150);
}

TEST_F(PresetDialogTest, ASecondChangeKeepsWhatTheUserTypedAndTheDuplexBoxDetachesToo) {
    WriteTypical(kUser, "Fest", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Fest"));
    // A real click, unlike the BM_SETCHECK used elsewhere, so the dialog notices the change and
    // detaches. The later change of resolution then finds it detached and must not put the
    // placeholder over "Neu".
    Click(IDC_LOCAL_TWO_SIDED);
    EXPECT_EQ(PresetText(), kPlaceholder);
    TypeName(L"Neu");
    ASSERT_TRUE(Enabled(IDC_LOCAL_SAVE));
    ASSERT_TRUE(ChooseValue(IDC_LOCAL_RESOLUTION, 150));
    // Detached already: the name typed stays, Save keeps its state.
    EXPECT_EQ(PresetText(), L"Neu");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true}));
}

// ---------------------------------------------------------------------------
// Export.

class PresetExportTest : public PresetDialogTest {
protected:
    // The base class sets up first. A file left by an earlier run is removed, since it would bring
    // up the overwrite question and break the tests that expect none, or no file at all. It does
    // not matter if the deletion finds nothing.
    void SetUp() override {
        PresetDialogTest::SetUp();
        m_player.strPath = harness::TempDir() + "Export Test.preset";
        DeleteFileA(m_player.strPath.c_str());
    }
    // Export, choosing the path in the Save As dialog.
    void Export(int nOverwrite = IDYES) {
        // Handler and watch have to be in place before the click, because Save As is modal. The
        // watch object is named so that it lives until the end of this method; an unnamed one
        // would be gone before the click.
        BoxAnswerer boxes;
        m_player.nOverwrite = nOverwrite;
        boxes.Handle("", m_player.Handler());
        const auto watch = m_player.Watch();
        Click(IDC_LOCAL_EXPORT);
        harness::PumpPending();
        EXPECT_EQ(m_player.nUnexpected, 0);
    }
    const std::string& Path() const { return m_player.strPath; }
    // Carries the path and the answer into the dialog and brings the counts and observations out,
    // which the tests read after Export. GoogleTest creates a new fixture object for each test, so
    // nothing is carried over between them.
    SaveAsPlayer m_player;
};

// The paper goes into the file as its catalogue index, the number the
// registry keeps and an imported file brings back: Letter is index 0, its
// paper code 3.
TEST_F(PresetExportTest, TheFileHoldsExactlyTheExpectedBytes) {
    WritePreset(kUser, "Export Test",
                {{"Brightness", 7},
                 {"ColorDepth", 8},
                 {"Contrast", 2},
                 {"Duplex", 1},
                 {"PaperSize", 0},
                 {"Resolution", 200},
                 {"ScanSource", 1}});
    Open();
    ASSERT_TRUE(ChoosePreset("Export Test"));
    ASSERT_TRUE(Enabled(IDC_LOCAL_EXPORT));

    Export();
    EXPECT_EQ(m_player.nSaveAs, 1);
    EXPECT_EQ(m_player.nQuestions, 0);
    EXPECT_EQ(m_player.strInitialName, L"Export Test");
    EXPECT_EQ(m_player.strFirstType, L"Preset Files (*.preset)");
    EXPECT_FALSE(m_player.bReadOnlyBoxShown);
    EXPECT_EQ(m_player.hOwner, m_hDlg);
    const std::string strExpected = ReadFileBytes(SourceFile("tests/data/presets/local_export.preset"));
    // Without this check a missing reference file and a missing export would both read as
    // "<missing>" and compare equal.
    ASSERT_NE(strExpected, "<missing>");
    EXPECT_EQ(ReadFileBytes(Path()), strExpected);
}

TEST_F(PresetExportTest, OverAnExistingFileItAsksFirstAndLeavesExactlyOneSection) {
    WriteTypical(kUser, "Export Test", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Export Test"));
    // Two old sections, neither named like the preset. Replacing just a section of the same name
    // would leave both of them in the file.
    WriteFileBytes(Path(), "[Alt]\r\nResolution=75\r\n[Noch eins]\r\nA=1\r\n");

    Export(IDYES);
    EXPECT_EQ(m_player.nQuestions, 1);
    const std::string strFile = ReadFileBytes(Path());
    EXPECT_EQ(strFile.find("[Alt]"), std::string::npos);
    // The last opening bracket is also the first character of the file, so there is exactly one
    // section. The 15 characters compared next are 13 for "[Export Test]" and two for the line
    // end.
    EXPECT_EQ(strFile.rfind('['), 0u) << strFile;
    EXPECT_EQ(strFile.substr(0, 15), "[Export Test]\r\n");
    EXPECT_NE(strFile.find("\r\nResolution=300\r\n"), std::string::npos);
}

TEST_F(PresetExportTest, NoToTheOverwriteQuestionLeavesTheOldFile) {
    WriteTypical(kUser, "Export Test", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Export Test"));
    const std::string strOld = "[Alt]\r\nResolution=75\r\n";
    WriteFileBytes(Path(), strOld);

    Export(IDNO);
    EXPECT_EQ(m_player.nQuestions, 1);
    EXPECT_EQ(ReadFileBytes(Path()), strOld);
}

TEST_F(PresetExportTest, ListsWithoutSelectionExportMinusOne) {
    WriteTypical(kUser, "Export Test", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Export Test"));
    // CB_SETCURSEL sends no change notification, so the dialog stays attached to the preset and
    // Export stays enabled. A selection changed by the user would have detached it.
    SendMessageW(Item(IDC_LOCAL_PAPER), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    Export();
    const std::string strFile = ReadFileBytes(Path());
    EXPECT_NE(strFile.find("\r\nPaperSize=-1\r\n"), std::string::npos) << strFile;
    EXPECT_NE(strFile.find("\r\nContentType=0\r\n"), std::string::npos) << strFile;
    EXPECT_NE(strFile.find("\r\nOrientation=0\r\n"), std::string::npos) << strFile;
}

TEST_F(PresetExportTest, CancellingWritesNothing) {
    WriteTypical(kUser, "Export Test", 300, 24);
    Open();
    ASSERT_TRUE(ChoosePreset("Export Test"));
    BoxAnswerer boxes;
    int nSeen = 0;
    // Acts on the Save As dialog alone and passes over message boxes and other windows, so the
    // count below is the number of Save As dialogs seen.
    boxes.Handle("", [&nSeen](HWND hWnd, const SeenBox& box) {
        if (box.bMessageBox || !IsSaveAsDialog(hWnd)) return;
        ++nSeen;
        PostButton(hWnd, IDCANCEL);
    });
    Click(IDC_LOCAL_EXPORT);
    EXPECT_EQ(nSeen, 1);
    EXPECT_EQ(ReadFileBytes(Path()), "<missing>");
}

// ---------------------------------------------------------------------------
// A user's round trip.

TEST_F(PresetDialogTest, SavedPresetsComeBackInANewInterfaceObjectAndReachTheHost) {
    struct Saved {
        const wchar_t* pszName;
        int nDepth, nResolution, nPaper, nSource;
        bool bTwoSided;
    };
    const Saved saved[] = {
        {L"Eins", 24, 300, 4, 0, false},
        {L"Zwei", 8, 200, 5, 1, true},
        {L"Drei", 1, 600, 0, 0, false},
    };
    Open();
    // The name is typed after the values. From the second round on the preset saved before is in
    // force, and the first changed value detaches it and puts the placeholder into the field,
    // which would overwrite a name typed earlier.
    for (const Saved& s : saved) {
        ASSERT_TRUE(ChooseValue(IDC_LOCAL_SOURCE, s.nSource));
        ASSERT_TRUE(ChooseValue(IDC_LOCAL_DEPTH, s.nDepth));
        ASSERT_TRUE(ChooseValue(IDC_LOCAL_RESOLUTION, s.nResolution));
        ASSERT_TRUE(ChooseValue(IDC_LOCAL_PAPER, s.nPaper));
        SendMessageW(Item(IDC_LOCAL_TWO_SIDED), BM_SETCHECK, s.bTwoSided ? BST_CHECKED : BST_UNCHECKED, 0);
        TypeName(s.pszName);
        Click(IDC_LOCAL_SAVE);
        ASSERT_EQ(PresetText(), s.pszName);
    }
    Close();

    Open();
    // The registry's order now (Wine sorts the keys).
    EXPECT_EQ(PresetEntries(), (std::vector<std::wstring>{L"Drei", L"Eins", L"Zwei"}));
    ASSERT_TRUE(ChoosePreset("Zwei"));
    Scan();
    EXPECT_EQ(Record()->nBitDepth, 8);
    EXPECT_EQ(Record()->nResolution, 200);
    EXPECT_EQ(Record()->nPaperSize, 5);
    EXPECT_EQ(Record()->nScanSource, 1);
    EXPECT_EQ(Record()->bTwoSided, 1);
    EXPECT_EQ(Record().PresetName(), "Zwei");

    // And the host's record brings the preset back into the next dialog.
    Close();
    // Show without Open keeps the host session of the scan. Open would start from a fresh typical
    // record, and the name "Zwei" would not come from what the scan handed over.
    Show();
    EXPECT_EQ(PresetText(), L"Zwei");
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 200);
}

}  // namespace
}  // namespace presets
