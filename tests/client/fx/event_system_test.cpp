/*
 * Builds state files in memory, loads them through the event system and checks the items,
 * characters and states that come out, the refusal of damaged files, and the effects a state
 * starts. A load fills two places: the style lists in the event system, which are replaced, and a
 * separate item list, to which items are appended. Characters link to those items by id, and their
 * states name effect groups that the effect system must have loaded before a state can start them.
 * Script parsing and the random choice of a next state are tested without a file.
 */
#include "client/fx/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/fx/effect_system.h"
#include "platform/game_random.h"
#include "platform/paths.h"
#include "platform/single_object.h"
#include "tests/support/neutral_fx_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/effector_writer.h"
#include "tools/fixtures/state_editor_writer.h"

namespace {

using fixtures::SefCharacter;
using fixtures::StateEditorSpec;
using fx::CEventData;
using fx::CEventSystem;

/// A game folder as the data root with the event system's own item list and effect system.
class StateFileTest : public ::testing::Test {
protected:
    // The data root outlives the test, so the old one is kept for TearDown; otherwise later tests
    // would look in a deleted folder.
    void SetUp() override {
        m_oldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(dir.path());
        events.SetCharItemProp(&items);
        events.SetEffectSystem(&effects);
        effects.SetHost(&effectHost);
    }
    void TearDown() override { platform::paths::SetDataRoot(m_oldRoot); }
    void Write(const std::string& relative, const fixtures::ByteWriter& bytes) {
        dir.Write(relative, bytes.Str());
        platform::paths::InvalidateListings();
    }
    const fx::CCharacter* Character(int32_t list, int32_t id) const {
        const fx::CStyleListData* l = events.GetStyleListData(list);
        return l ? l->GetCharacter(id) : nullptr;
    }

    // The order matters: members are destroyed in reverse, so the event system goes before the
    // item list and effect system it was given, the effect system before its host, and the folder
    // last.
    testsupport::TempDir dir;
    testsupport::ScopedRecordingEngineHost host;
    fx::CCharItemProp items;
    testsupport::NeutralEffectHost effectHost;
    fx::CEffectSystem effects;
    CEventSystem events;

private:
    std::filesystem::path m_oldRoot;
};

// Two model items (the second part of the first has no mesh name), the three style lists, a monster
// with a ".mef" file, links to a present and a missing item.
StateEditorSpec SampleFile() {
    StateEditorSpec spec;
    fixtures::SefPart full{"sword.msh", {7, 8, 9, 10, 11, 12}};
    spec.items = {{100, 5, "blade", {full, {}, {"hilt.msh", {1, 2, 3, 4, 5, 6}}}}, {200, 6, "shield", {}}};
    // Size 2.0 and scale 1.5 must load as size 3.0. Item 999 is missing on purpose: the link has
    // to load with a null item and not fail the file.
    SefCharacter avatar{1, "fighter", {{"right hand", 100}, {"left hand", 999}}, "none", 2.0f, 1.5f, 2};
    avatar.boxMin[0] = -1, avatar.boxMax[2] = 3;
    avatar.states = {fixtures::DistinctState(10), fixtures::DistinctState(20)};
    SefCharacter ghost{7001, "ghost", {}, "Ghost.MEF", 3.0f, 1.0f, 1};
    ghost.states = {fixtures::DistinctState(30)};
    SefCharacter odd{7002, "odd", {}, "Odd.mEf"};
    SefCharacter npc{9001, "keeper", {{"body", 200}}, ""};
    spec.lists = {{1, "avatars", {avatar}}, {2, "monsters", {ghost, odd}}, {3, "npcs", {npc}}};
    return spec;
}

// Floats are compared exactly, as they pass through the file unchanged. The parsed script entries
// are left out because they are derived from m_strScript; the round trip test looks at them
// itself.
void ExpectSameState(const CEventData& want, const CEventData& got) {
    EXPECT_EQ(want.m_nKey, got.m_nKey);
    EXPECT_EQ(want.m_strName, got.m_strName);
    EXPECT_EQ(want.m_strAnimation, got.m_strAnimation);
    EXPECT_EQ(want.m_strSound, got.m_strSound);
    EXPECT_EQ(want.m_strScript, got.m_strScript);
    EXPECT_EQ(want.m_fSecondTrigger, got.m_fSecondTrigger);
    EXPECT_EQ(want.m_nPlayMode, got.m_nPlayMode);
    EXPECT_EQ(want.m_fLengthFactor, got.m_fLengthFactor);
    EXPECT_EQ(want.m_fSpeed, got.m_fSpeed);
    EXPECT_EQ(want.m_fFrameTimeFactor, got.m_fFrameTimeFactor);
    EXPECT_EQ(want.m_fAdvancePerSecond, got.m_fAdvancePerSecond);
    EXPECT_EQ(want.m_nFlag, got.m_nFlag);
    EXPECT_EQ(want.m_fBlendOther, got.m_fBlendOther);
    EXPECT_EQ(want.m_fBlendSame, got.m_fBlendSame);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(want.m_nValues3[i], got.m_nValues3[i]);
    EXPECT_EQ(want.m_nHold, got.m_nHold);
    EXPECT_EQ(want.m_fEffectTrigger, got.m_fEffectTrigger);
    EXPECT_EQ(want.m_fFadeIn, got.m_fFadeIn);
    EXPECT_EQ(want.m_fFadeOut, got.m_fFadeOut);
    EXPECT_EQ(want.m_nFlags, got.m_nFlags);
    ASSERT_EQ(want.m_SubEvents.size(), got.m_SubEvents.size());
    for (size_t i = 0; i < want.m_SubEvents.size(); ++i) {
        EXPECT_EQ(want.m_SubEvents[i].m_nSelector, got.m_SubEvents[i].m_nSelector);
        EXPECT_EQ(want.m_SubEvents[i].m_nEffectGroupID, got.m_SubEvents[i].m_nEffectGroupID);
    }
    EXPECT_EQ(want.m_NextStates, got.m_NextStates);
}

TEST_F(StateFileTest, RoundTripKeepsEveryFieldAndReadsTheMonsterEffectPoints) {
    // Both effect point files exist, so the empty list for Odd.mEf comes from the spelling of its
    // extension and not from an absent file.
    Write("monster/Ghost.MEF", fixtures::WriteMefFile({{3, 1.5f, -2, 0.25f}, {12, 0, 4, -8}}));
    Write("monster/Odd.mEf", fixtures::WriteMefFile({{1, 1, 1, 1}}));
    const StateEditorSpec spec = SampleFile();
    // The size is needed at the end: the loading count must be this file plus the 36 bytes of
    // Ghost.MEF, a 4-byte count and two points of 16 bytes, each a bone number and three floats.
    // Odd.mEf adds nothing.
    const fixtures::ByteWriter bytes = fixtures::WriteStateEditor(spec);
    Write("StateEditor.SEF", bytes);
    ASSERT_TRUE(events.LoadStateEditor("stateeditor.sef"));

    // Items: the nameless part keeps its defaults and the next part follows its length directly.
    ASSERT_EQ(2u, items.m_Items.size());
    const fx::CCharItem* blade = items.GetCharItem(100);
    ASSERT_NE(nullptr, blade);
    EXPECT_EQ("blade", blade->m_strName);
    EXPECT_EQ(5, blade->m_nValue2);
    ASSERT_EQ(3u, blade->m_Parts.size());
    EXPECT_EQ("sword.msh", blade->m_Parts[0]->m_strMesh);
    EXPECT_EQ(12, blade->m_Parts[0]->GetInt(5));
    const fx::CCharItemPart& bare = *blade->m_Parts[1];
    EXPECT_EQ("", bare.m_strMesh);
    const float defaults[6] = {0, 1.0f, 1.0f, 0, 0.5f, 10.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(defaults[i], bare.GetFloat(i)) << i;
    EXPECT_EQ("hilt.msh", blade->m_Parts[2]->m_strMesh);
    EXPECT_EQ(6, blade->m_Parts[2]->GetInt(5));

    const fx::CCharacter* fighter = Character(1, 1);
    ASSERT_NE(nullptr, fighter);
    EXPECT_EQ("fighter", fighter->m_strName);
    EXPECT_EQ(3.0f, fighter->m_fSize) << "size value 2.0 times scale 1.5";
    EXPECT_EQ(1.5f, fighter->m_fScale);
    EXPECT_EQ(2, fighter->m_nModelKind);
    EXPECT_EQ(-1.0f, fighter->m_fBoxMin[0]);
    EXPECT_EQ(3.0f, fighter->m_fBoxMax[2]);
    EXPECT_TRUE(fighter->m_MefPoints.empty());
    ASSERT_NE(nullptr, fighter->GetLink(0));
    // The link holds the very item from the item list, not a copy, so the list has to outlive the
    // characters.
    EXPECT_EQ(blade, fighter->GetLink(0)->m_pItem);
    EXPECT_EQ("left hand", fighter->GetLink(1)->m_strName);
    EXPECT_EQ(nullptr, fighter->GetLink(1)->m_pItem) << "item 999 is not in the list";
    EXPECT_EQ(nullptr, fighter->GetLink(2));
    EXPECT_EQ(nullptr, fighter->GetLink(-1));
    ASSERT_EQ(2u, fighter->m_Events.size());
    for (size_t i = 0; i < 2; ++i)
        ExpectSameState(spec.lists[0].characters[0].states[i], *fighter->m_Events[i]);
    // Keys 10 and 20 exist; 15 lies between them and gives null, not the nearest state.
    EXPECT_EQ(nullptr, fighter->GetEventData(15));
    const CEventData* parsed = fighter->GetEventData(20);
    ASSERT_NE(nullptr, parsed);
    ASSERT_EQ(1, parsed->m_nEftCount);
    EXPECT_EQ(20, parsed->m_Eft[0].m_nValues[0]) << "the script is parsed while the file is read";

    const fx::CCharacter* ghost = Character(2, 7001);
    ASSERT_NE(nullptr, ghost);
    ASSERT_EQ(2u, ghost->m_MefPoints.size());
    EXPECT_EQ(3, ghost->m_MefPoints[0].m_nBone);
    EXPECT_EQ(-2.0f, ghost->m_MefPoints[0].y);
    EXPECT_EQ(-8.0f, ghost->m_MefPoints[1].z);
    EXPECT_TRUE(Character(2, 7002)->m_MefPoints.empty()) << ".mEf is none of the accepted spellings";
    EXPECT_EQ(200, Character(3, 9001)->GetLink(0)->m_pItem->m_nID);
    EXPECT_EQ(nullptr, Character(2, 1));
    EXPECT_EQ(nullptr, events.GetStyleListData(4));

    // The state file and the effect points it read count toward the loading screen.
    EXPECT_EQ(static_cast<int64_t>(bytes.Size() + 4 + 2 * 16), host.loadedBytes);
}

TEST_F(StateFileTest, EffectPointFilesStayInTheMonsterFolderAndTheirCountMustFit) {
    // A valid file just outside the monster folder. A name that climbs to it, such as
    // ../secret.mef, must give 0 points although the file is there.
    Write("secret.mef", fixtures::WriteMefFile({{1, 2, 3, 4}}));
    auto cut = fixtures::WriteMefFile({{1, 2, 3, 4}, {5, 6, 7, 8}});
    // The count says 3 but two points follow. The file is dropped whole, so the two complete
    // points are not kept either.
    cut.PatchAt<int32_t>(0, 3);
    Write("monster/cut.mef", cut);
    auto negative = fixtures::WriteMefFile({{1, 2, 3, 4}});
    negative.PatchAt<int32_t>(0, -1);
    Write("monster/negative.mef", negative);
    Write("monster/deep/ok.mef", fixtures::WriteMefFile({{9, 0, 0, 0}}));
    struct Case {
        const char* name;
        size_t points;
    };
    // One name gives a point: a backslash works as a separator, case does not matter and
    // subfolders are allowed. The other names leave their character without points but do not fail
    // the state file.
    const Case cases[] = {{"../secret.mef", 0}, {"/etc/secret.mef", 0},      {"cut.mef", 0},
                          {"negative.mef", 0},  {"deep\\OK.mef", 1},         {"missing.mef", 0},
                          {"C:secret.mef", 0},  {"deep/../../secret.mef", 0}};
    StateEditorSpec spec;
    spec.lists.push_back({2, "monsters", {}});
    for (size_t i = 0; i < std::size(cases); ++i)
        spec.lists[0].characters.push_back({static_cast<int32_t>(i), "m", {}, cases[i].name});
    ASSERT_TRUE(events.LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(), "StateEditor.SEF"));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].points, Character(2, static_cast<int32_t>(i))->m_MefPoints.size())
            << cases[i].name;
}

TEST_F(StateFileTest, ASecondLoadReplacesTheStyleListsAndAppendsItsModelItems) {
    const auto bytes = fixtures::WriteStateEditor(SampleFile());
    ASSERT_TRUE(events.LoadStateEditorBytes(bytes.Data(), "a"));
    // Kept across all the loads: later items are added behind this one, so its address stays valid
    // and can be compared again.
    const fx::CCharItem* blade = items.GetCharItem(100);
    ASSERT_TRUE(events.LoadStateEditorBytes(bytes.Data(), "a"));
    EXPECT_EQ(4u, items.m_Items.size()) << "the same items once more, after the first ones";
    EXPECT_EQ(3u, events.GetStyleLists().size());
    EXPECT_EQ(blade, items.GetCharItem(100)) << "a look-up by id finds the earliest";
    EXPECT_EQ(blade, Character(1, 1)->GetLink(0)->m_pItem);

    StateEditorSpec other;
    other.items = {{100, 50, "blade2", {}}, {300, 0, "new", {}}};
    ASSERT_TRUE(events.LoadStateEditorBytes(fixtures::WriteStateEditor(other).Data(), "b"));
    ASSERT_EQ(6u, items.m_Items.size());
    // The first two loads filled indexes 0 to 3, so this file's items sit at 4 and 5.
    EXPECT_EQ("blade2", items.m_Items[4]->m_strName) << "appended, not merged by id";
    EXPECT_EQ(blade, items.GetCharItem(100));
    EXPECT_NE(nullptr, items.GetCharItem(300));
    EXPECT_EQ(nullptr, events.GetStyleListData(1)) << "the style lists are replaced";
}

TEST_F(StateFileTest, AHostileFileIsRefusedWholeAndLeavesTheSystemEmpty) {
    const auto good = fixtures::WriteStateEditor(SampleFile());
    // Every cut of the file.
    for (size_t n = 0; n < good.Size(); ++n) {
        auto cut = good;
        cut.Truncate(n);
        EXPECT_FALSE(events.LoadStateEditorBytes(cut.Data(), "cut")) << n;
        EXPECT_TRUE(events.GetStyleLists().empty()) << n;
    }
    // Counts and lengths that lie: at the item count, the first item's name length, the style list count.
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    };
    StateEditorSpec small;
    small.items = {{1, 0, "x", {}}};
    small.lists = {{1, "l", {}}};
    const auto base = fixtures::WriteStateEditor(small);
    // The item count is at 4. The item starts at 8 and takes 17 bytes: two 4-byte numbers, the
    // name length at 16, one letter and a 4-byte part count, which puts the style list count at
    // 25. A name length of 90 is within the 99-byte limit, so it is the end of the file that
    // refuses it.
    const Case cases[] = {{"item count", 4, 0x7fffffff},
                          {"negative item count", 4, -1},
                          {"name past the file", 16, 90},
                          {"negative name length", 16, -5},
                          {"style list count", 8 + 17, 1 << 28}};
    for (const Case& c : cases) {
        auto bytes = base;
        bytes.PatchAt<int32_t>(c.offset, c.value);
        EXPECT_FALSE(events.LoadStateEditorBytes(bytes.Data(), c.what)) << c.what;
        EXPECT_EQ(nullptr, events.GetStyleListData(1)) << c.what;
    }
    // The unpatched bytes load, so each refusal above comes from the patched value, and a failed
    // load does not block a later one.
    EXPECT_TRUE(events.LoadStateEditorBytes(base.Data(), "base"));
    // Texts hold at most 99 bytes.
    StateEditorSpec longName = small;
    longName.items[0].name = std::string(99, 'n');
    EXPECT_TRUE(events.LoadStateEditorBytes(fixtures::WriteStateEditor(longName).Data(), "99"));
    longName.items[0].name += 'n';
    EXPECT_FALSE(events.LoadStateEditorBytes(fixtures::WriteStateEditor(longName).Data(), "100"));
    EXPECT_FALSE(events.LoadStateEditor("missing.sef"));
    // The 99-byte name loaded with a style list; the failed loads after it must leave no list
    // behind.
    EXPECT_TRUE(events.GetStyleLists().empty());
}

TEST(EventScript, CountsAndEntriesAreReadAsTheScriptSaysAndStayBounded) {
    struct Case {
        const char* script;
        int32_t count;
        std::vector<std::vector<int32_t>> entries;
    };
    // Keywords match whole words and case. A word that starts with // is skipped alone, not the
    // rest of its line: //EFT_NUM hides the keyword, while // EFT_NUM 2 still sets 2. An EFT_ID
    // before the count or beyond it is ignored, and unfilled entries stay 0. The count is held
    // between 0 and kMaxEftEntries, numbers too big for 32 bits stop at the limits, and 12abc
    // reads as 12.
    const std::vector<Case> cases = {
        {"EFT_NUM=2 EFT_ID 7,8,9 EFT_ID 1 2 3", 2, {{7, 8, 9}, {1, 2, 3}}},
        {"//EFT_NUM 2", 0, {}},
        {"// EFT_NUM 2", 2, {{0, 0, 0}, {0, 0, 0}}},
        {"EFT_ID 1 2 3 EFT_NUM 1", 1, {{0, 0, 0}}},
        {"EFT_NUM 1\r\nEFT_ID\t4 5 6\nEFT_ID 7 8 9", 1, {{4, 5, 6}}},
        {"EFT_NUM 1 EFT_ID 4 //x 5 6 99", 1, {{4, 5, 6}}},
        {"EFT_NUM -3 EFT_ID 1 2 3", 0, {}},
        {"EFT_NUM 99999999999", CEventData::kMaxEftEntries, {}},
        {"eft_num 2", 0, {}},
        {"EFT_NUM 1 EFT_ID 99999999999 -99999999999 12abc", 1, {{2147483647, -2147483647 - 1, 12}}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        CEventData e;
        e.ParseEventScript(c.script);
        EXPECT_EQ(c.count, e.m_nEftCount) << c.script;
        ASSERT_EQ(static_cast<size_t>(c.count), e.m_Eft.size()) << c.script;
        // Runs over the expected entries, which may be fewer than the count: the capped case lists
        // none and checks the size alone.
        for (size_t i = 0; i < c.entries.size(); ++i)
            for (size_t k = 0; k < 3; ++k) EXPECT_EQ(c.entries[i][k], e.m_Eft[i].m_nValues[k]) << c.script;
    }
}

TEST(EventScript, TheNextStateIsDrawnFromTheFollowUpList) {
    CEventData e;
    EXPECT_EQ(-1, e.GetRandomSubEvent());
    e.m_NextStates = {5, 6, 7};
    // Two generators with one seed give the same sequence: one is installed for the code under
    // test, the other predicts it. Five rounds in step show that a call uses one draw, taken
    // modulo the 3 states.
    platform::GameRandom expected, installed;
    expected.Seed(99), installed.Seed(99);
    CScopedInstall<platform::GameRandom> installInstalled(installed);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e.m_NextStates[static_cast<size_t>(expected.Next() % 3)], e.GetRandomSubEvent());
}

// The effect groups started by state: each group has one root whose link id is the group id.
TEST_F(StateFileTest, StatesStartTheirGroupsByStyleListCharacterAndSelector) {
    fixtures::EffectorSpec groups;
    for (int32_t id : {11, 12, 13, 21, 22, 31}) {
        fx::CEffectInfo root;
        root.m_nLinkID = id;
        groups.groups.push_back({id, "g", {{root, {}}}, {id}});
    }
    ASSERT_TRUE(effects.LoadEffectBytes(fixtures::WriteEffectorFile(groups), "ParticleEffector.3PE"));
    StateEditorSpec spec;
    CEventData attack;
    attack.m_nKey = 3001;
    // Pairs of selector and effect group id. On an entity, selector 0 entries start along with the
    // matching ones, so 3 gives 11 and 12, and 5 gives just 11. At a position the match is exact,
    // so 3 gives 12 alone. Selector -1 starts all three either way.
    attack.m_SubEvents = {{0, 11}, {3, 12}, {4, 13}};
    CEventData death;
    death.m_nKey = 9;
    death.m_SubEvents = {{0, 21}, {1, 22}};
    CEventData greet;
    greet.m_nKey = 9;
    greet.m_SubEvents = {{0, 31}};
    spec.lists = {{1, "avatars", {{1, "a", {}, "", 1, 1, 0, {}, {}, {attack}}}},
                  {2, "monsters", {{7001, "m", {}, "", 1, 1, 0, {}, {}, {death}}}},
                  {3, "npcs", {{9001, "n", {}, "", 1, 1, 0, {}, {}, {greet}}}}};
    ASSERT_TRUE(events.LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(), "StateEditor.SEF"));

    struct Case {
        bool atPos;
        int32_t style, character, key, selector;
        std::vector<int32_t> groups;
    };
    // Characters are looked up in the given style list alone: 9001 in list 2 and 7001 in list 3
    // start nothing, though both have a state with key 9 in their own list.
    const std::vector<Case> cases = {
        {false, 1, 1, 3001, 3, {11, 12}},     {false, 1, 1, 3001, -1, {11, 12, 13}},
        {false, 1, 1, 3001, 5, {11}},         {true, 1, 1, 3001, 3, {12}},
        {true, 1, 1, 3001, -1, {11, 12, 13}}, {true, 1, 1, 3001, 0, {11}},
        {false, 2, 7001, 9, 0, {21}},         {true, 2, 7001, 9, 1, {22}},
        {false, 3, 9001, 9, 0, {31}},         {false, 2, 9001, 9, 0, {}},
        {false, 3, 7001, 9, 0, {}},           {false, 1, 1, 3002, -1, {}},
        {false, 4, 1, 3001, -1, {}},
    };
    for (const Case& c : cases) {
        // Removes the emitters of the previous case, and the loaded groups with them, which is why
        // the file is loaded again each time.
        effects.Clear();
        ASSERT_TRUE(effects.LoadEffectBytes(fixtures::WriteEffectorFile(groups), "ParticleEffector.3PE"));
        if (c.atPos)
            events.PlayEventAtPos(1, 2, 3, c.style, c.character, c.key, c.selector);
        else
            events.PlayEventOnEntity(42, c.style, c.character, c.key, c.selector);
        std::vector<int32_t> started;
        // No Update runs in between, so the started emitters are all still listed, and the
        // comparison covers their order too.
        for (const auto& running : effects.GetRunning()) {
            started.push_back(running->GetInfo()->m_nLinkID);
            if (!c.atPos) {
                EXPECT_EQ(c.style, running->m_nOwnerKind) << "the style id is the owner kind";
                EXPECT_EQ(42, running->m_nOwnerID);
            }
        }
        EXPECT_EQ(c.groups, started) << (c.atPos ? "at pos" : "on entity") << " style " << c.style << " key "
                                     << c.key << " selector " << c.selector;
    }
}

}  // namespace
