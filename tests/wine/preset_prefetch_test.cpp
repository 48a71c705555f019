// The preset names read ahead on a thread of their own: taken once and only
// for the paths they were read for, the user key's absence told apart from
// an empty one, and repeated starts leave no thread or handle behind.
#include "dialog_base/preset_prefetch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/counts.h"
#include "presets_fixture.h"

using namespace presets;

namespace {

using Names = std::vector<std::string>;

// Tests reading the preset names ahead of use, first on the prefetch object itself and then
// through whole dialogs. The direct tests write preset keys into the registry, call Start with the
// two group paths and compare what Take hands out. The last test shows and closes the local and
// the network dialog over and over and compares the process's thread and handle counts.
class PresetPrefetchTest : public harness::ModuleTest {
protected:
    const std::string m_strFactory = GroupKey(kFactory);
    const std::string m_strUser = GroupKey(kUser);
};

TEST_F(PresetPrefetchTest, NamesAreTakenOnceAndOnlyForThePathsTheyWereReadFor) {
    WritePreset(kFactory, "Werk", {});
    WritePreset(kUser, "Eins", {});
    WritePreset(kUser, "Zwei", {});
    nortw::PresetNamesPrefetch prefetch;
    prefetch.Start(m_strFactory, m_strUser);
    const std::optional<nortw::PresetGroupNames> names = prefetch.Take(m_strFactory, m_strUser);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->factory, Names{"Werk"});
    EXPECT_TRUE(names->bUserKey);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(names->user, (Names{"Eins", "Zwei"}));
    EXPECT_FALSE(prefetch.Take(m_strFactory, m_strUser)) << "a second take reads afresh";

    prefetch.Start(m_strFactory, m_strUser);
    EXPECT_FALSE(prefetch.Take(m_strFactory, m_strUser + "\\Other"));
    EXPECT_FALSE(prefetch.Take(m_strFactory, m_strUser)) << "dropped by the take for other paths";

    // A reading never taken is dropped by the next start.
    prefetch.Start(m_strFactory, m_strUser);
    // The start before this write may or may not see Drei, so only a new reading by the next start
    // is sure to hold it. The names are expected in name order, not in the order they were
    // written.
    WritePreset(kUser, "Drei", {});
    prefetch.Start(m_strFactory, m_strUser);
    const std::optional<nortw::PresetGroupNames> again = prefetch.Take(m_strFactory, m_strUser);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->user, (Names{"Drei", "Eins", "Zwei"}));
}

TEST_F(PresetPrefetchTest, AMissingUserKeyIsNotAnEmptyOne) {
    struct Case {
        const char* pszWhat;
        bool bUserKey;
    };
    for (const Case& c : {Case{"no user key", false}, Case{"an empty user key", true}}) {
        SCOPED_TRACE(c.pszWhat);
        harness::ResetModuleKeys();
        WritePreset(kFactory, "Werk", {});
        if (c.bUserKey) {
            // Preset names are subkeys, so a plain value makes the user key exist while its list
            // of names stays empty.
            ASSERT_TRUE(harness::RegWriteDword(HKEY_CURRENT_USER, m_strUser, "Unrelated", 1));
        }
        // The direct read is the yardstick: both ways of reading must pass the same checks below.
        const nortw::PresetGroupNames read = nortw::ReadPresetGroupNames(m_strFactory, m_strUser);
        nortw::PresetNamesPrefetch prefetch;
        prefetch.Start(m_strFactory, m_strUser);
        const std::optional<nortw::PresetGroupNames> ahead = prefetch.Take(m_strFactory, m_strUser);
        ASSERT_TRUE(ahead);
        for (const nortw::PresetGroupNames* p : {&read, &*ahead}) {
            EXPECT_EQ(p->factory, Names{"Werk"});
            EXPECT_EQ(p->bUserKey, c.bUserKey);
            EXPECT_TRUE(p->user.empty());
        }
    }
}

TEST_F(PresetPrefetchTest, RepeatedStartsLeaveNoThreadOrHandleBehind) {
    for (int i = 0; i < 20; ++i) WritePreset(kUser, "Satz " + std::to_string(i), {});
    // Created before the first count, so what it holds open is in both figures.
    const harness::HostSession host;
    const auto showAndClose = [&](bool bNetwork) {
        harness::UiInstance ui(module(), bNetwork);
        host.HandOver(ui.get());
        ui->ShowUI(FALSE, FALSE, nullptr);
        // Without this check the counts could match simply because no dialog ever appeared.
        EXPECT_TRUE(IsWindow(ui->GetWindowHandle()));
        ui->CloseDialog();
        harness::PumpPending();
    };
    harness::RegWriteString(HKEY_CURRENT_USER, harness::kProductKey, "LastDevice", "Vela MF 8200");
    for (const bool bNetwork : {false, true}) {
        SCOPED_TRACE(bNetwork ? "network dialog" : "local dialog");
        showAndClose(bNetwork);  // what a first start sets up for good
        const size_t nHandlesBefore = harness::CountKernelHandles();
        const size_t nThreadsBefore = harness::CountProcessThreads();
        // Counts of zero would let the comparisons below hold without proving anything.
        ASSERT_GT(nHandlesBefore, 0u);
        ASSERT_GT(nThreadsBefore, 0u);
        // Ten rounds make a small leak plain: one handle lost per showing ends as ten more than
        // before.
        for (int i = 0; i < 10; ++i) showAndClose(bNetwork);
        EXPECT_EQ(harness::CountProcessThreads(), nThreadsBefore);
        EXPECT_EQ(harness::CountKernelHandles(), nHandlesBefore);
    }
}

}  // namespace
