// Ten thousand user presets behind one factory preset: every one is listed,
// in the registry's order, with its kind; the last is applied at the start,
// and choosing, applying and deleting one works among them. Most preset keys
// are empty, so that writing them stays quick; only the ones applied hold
// values.
#include <windows.h>

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "harness/answerer.h"
#include "presets_fixture.h"
#include "resources/ids_network.h"

using namespace presets;

namespace {

constexpr int kUserCount = 10000;

std::string UserName(int i) {
    char szName[32];
    snprintf(szName, sizeof szName, "Satz %05d", i);
    return szName;
}

// The subkey names sort as they are numbered, which is the order in which
// the registry enumerates them.
void WriteMany() {
    WritePreset(kFactory, "Werk", {{"Resolution", 300}, {"ColorDepth", 24}});
    HKEY hUser = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, GroupKey(kUser).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &hUser, nullptr),
              ERROR_SUCCESS);
    for (int i = 0; i < kUserCount; ++i) {
        HKEY hPreset = nullptr;
        ASSERT_EQ(RegCreateKeyExA(hUser, UserName(i).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &hPreset, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(hPreset);
    }
    RegCloseKey(hUser);
    WritePreset(kUser, UserName(0), {{"Resolution", 200}, {"ColorDepth", 1}});
    WritePreset(kUser, UserName(5000), {{"Resolution", 300}, {"ColorDepth", 24}});
    WritePreset(kUser, UserName(kUserCount - 1), {{"Resolution", 150}, {"ColorDepth", 8}});
}

// The entry texts and values of a list, read back one by one.
struct Entries {
    std::vector<std::wstring> texts;
    std::vector<LRESULT> values;
};
Entries ReadEntries(HWND hList) {
    Entries e;
    e.texts = harness::ComboEntries(hList);
    for (size_t i = 0; i < e.texts.size(); ++i) e.values.push_back(SendMessageW(hList, CB_GETITEMDATA, i, 0));
    return e;
}

// The factory entry first, then every user preset in order, each with its kind.
void ExpectAllListed(HWND hList, int nUserCount, int nMissing = -1) {
    const Entries e = ReadEntries(hList);
    const size_t nExpected = 1 + static_cast<size_t>(nUserCount) - (nMissing >= 0 ? 1 : 0);
    ASSERT_EQ(e.texts.size(), nExpected);
    EXPECT_EQ(e.texts[0], L"Werk");
    EXPECT_EQ(e.values[0], 0);
    size_t nPos = 1;
    int nWrong = 0;
    for (int i = 0; i < nUserCount; ++i) {
        if (i == nMissing) continue;
        if (e.texts[nPos] != harness::Wide(UserName(i)) || e.values[nPos] != 1) {
            if (++nWrong <= 3) ADD_FAILURE() << "entry " << nPos << " is " << harness::Utf8(e.texts[nPos]);
        }
        ++nPos;
    }
    EXPECT_EQ(nWrong, 0);
}

class ManyPresetsTest : public PresetDialogTest {
protected:
    // Deletes the preset in force, answering its question with Yes.
    void Delete() {
        harness::BoxAnswerer boxes;
        boxes.Answer(u8"Löschen der Voreinstellung bestätigen", IDYES);
        Click(IDC_LOCAL_DELETE);
        EXPECT_EQ(boxes.MessageBoxes().size(), 1u);
    }
};

// A record that names a preset: the one named is found among all of them.
sim::RecordSetup Naming(const std::string& strName) {
    sim::RecordSetup caps = sim::TypicalRecord();
    caps.strPresetName = strName;
    return caps;
}

TEST_F(ManyPresetsTest, AllAreListedInOrderAndTheRecordsPresetIsSelected) {
    WriteMany();
    // The last entry is applied at the start, then the record's values and
    // preset name are restored.
    Open(Naming(UserName(kUserCount - 1)));
    ExpectAllListed(PresetList(), kUserCount);
    EXPECT_EQ(harness::ComboSel(PresetList()), kUserCount);
    EXPECT_EQ(PresetText(), harness::Wide(UserName(kUserCount - 1)));
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));

    Open(Naming(UserName(1)));
    EXPECT_EQ(harness::ComboSel(PresetList()), 2);
    EXPECT_EQ(PresetText(), harness::Wide(UserName(1)));

    // Without a name the last entry stays selected behind the placeholder.
    Open();
    EXPECT_EQ(harness::ComboSel(PresetList()), kUserCount);
    EXPECT_EQ(PresetText(), kPlaceholder);
}

TEST_F(ManyPresetsTest, ChoosingTheFirstAndAMiddleOneAppliesEachAndDeletingOneKeepsTheRest) {
    WriteMany();
    Open();
    // The first user preset, right behind the factory one.
    ASSERT_TRUE(ChoosePreset(UserName(0)));
    EXPECT_EQ(harness::ComboSel(PresetList()), 1);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), 1);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 200);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));

    ASSERT_TRUE(ChoosePreset(UserName(5000)));
    EXPECT_EQ(harness::ComboSel(PresetList()), 5001);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_DEPTH)), 24);
    EXPECT_EQ(harness::ComboSelValue(Item(IDC_LOCAL_RESOLUTION)), 300);

    Delete();
    EXPECT_FALSE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, UserName(5000))));
    EXPECT_TRUE(harness::RegKeyExists(HKEY_CURRENT_USER, PresetKey(kUser, UserName(5001))));
    ExpectAllListed(PresetList(), kUserCount, 5000);
    // The entry that moved up into the deleted one's place is selected.
    EXPECT_EQ(harness::ComboSel(PresetList()), 5001);
    EXPECT_EQ(PresetText(), harness::Wide(UserName(5001)));
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
}

TEST_F(ManyPresetsTest, TheNetworkDialogListsThemAllToo) {
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "Vela MF 8200");
    WriteMany();
    const harness::HostSession host(Naming(UserName(kUserCount - 1)));
    harness::UiInstance ui(module(), true);
    host.HandOver(ui.get());
    ui->ShowUI(FALSE, FALSE, nullptr);
    HWND hDlg = ui->GetWindowHandle();
    ASSERT_TRUE(IsWindow(hDlg));
    HWND hList = GetDlgItem(hDlg, IDC_NET_PRESET);
    ExpectAllListed(hList, kUserCount);
    EXPECT_EQ(harness::ComboSel(hList), kUserCount);
    EXPECT_EQ(harness::ReadText(hList), harness::Wide(UserName(kUserCount - 1)));
    ui->CloseDialog();
    harness::PumpPending();
}

}  // namespace
