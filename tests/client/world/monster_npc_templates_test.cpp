/*
 * Loads monster, monster state and NPC template files from bytes through CScriptProp and checks
 * what ends up in the stores. Some records come from the fixture writer and some are laid out by
 * hand, so a mistake shared by writer and reader still shows. Load order is part of what is
 * tested: states take their keys from monsters already in the store, and NPC item templates
 * complete NPCs that the item data created. Many cases concern duplicates, where the first record
 * under a key is kept.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/world/monster_template.h"
#include "client/world/npc_prop.h"
#include "client/world/script_prop.h"
#include "tests/client/world/template_layouts.h"
#include "tools/fixtures/world_template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

using worldtest::DistinctMonster;

// The records from the fixture writer's bytes (the round trip) and the first laid out by hand (the format).
TEST(MonsterTemplates, EveryFieldRoundTripsUnderTheLow16BitsOfItsId) {
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        // Nothing here is handed the progress object, yet its byte total is checked at the end, so
        // it has to exist before the load starts and outlive it.
        worldtest::RecordingProgress progress;
        worldtest::FakeLinks links;
        CScriptProp script(links);
        CMonsterTemplateStore store;
        fixtures::MonsterTemplateSpec sameLowBits = DistinctMonster();
        // Differs from the first record's id, 0x00011389, only in the upper half. Both reduce to
        // the key 0x1389, so this record is read and counted but not stored, and its name "later"
        // must not show up.
        sameLowBits.templateID = 0x00021389, sameLowBits.name = "later";
        const auto bytes = laidOut ? worldtest::FileOfRecords(
                                         {worldtest::LaidOutMonster(), worldtest::WrittenRecord(sameLowBits)})
                                   : fixtures::WriteMonsterTemplates({DistinctMonster(), sameLowBits});
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadMonsterTemplate(reader, store));

        EXPECT_EQ(2, store.m_nMonsterCount);
        EXPECT_EQ(1u, store.GetTemplateCount());
        const CMonsterTemplate* t = store.GetMonsterTemplate(0x1389);
        ASSERT_NE(nullptr, t);
        // The lookup reduces its argument as well: asking for the dropped record's full id returns
        // the first record, whose own m_nTemplateID keeps all its bits. Callers that need an exact
        // match have to compare that field.
        EXPECT_EQ(t, store.GetMonsterTemplate(0x00021389));
        EXPECT_EQ(0x00011389, t->m_nTemplateID);
        EXPECT_EQ("Dune Wolf", t->m_strName);
        // The expected values climb from 3 to 38 with no repeats, so two swapped fields, or one
        // read with the wrong width, make at least one check fail. Keep them distinct when adding
        // a field.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(3 + i, t->m_nValues3[i]);
        EXPECT_EQ(7, t->m_nNameColor);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(8 + i, t->m_nValues8[i]);
        EXPECT_EQ(15.5f, t->m_fMaxHP);
        EXPECT_EQ(16.5f, t->m_fHPRecovery);
        EXPECT_EQ(17.5f, t->m_fMoveCycle);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(18 + i, t->m_nValues18[i]);
        EXPECT_EQ(22, t->m_nShorts22[0]);
        EXPECT_EQ(23, t->m_nShorts22[1]);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(24 + i, t->m_nValues24[i]);
        EXPECT_EQ(29, t->m_nValue29);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(30 + i, t->m_nValues30[i]);
        EXPECT_EQ(33, t->m_nMonStateID);
        EXPECT_EQ(34, t->m_nValues34[0]);
        EXPECT_EQ(35, t->m_nValues34[1]);
        EXPECT_EQ(36, t->m_nBlocking);
        EXPECT_EQ(37, t->m_nSizeX);
        EXPECT_EQ(38, t->m_nSizeZ);
        // Progress covers the whole file, including the bytes of the record that was dropped as a
        // duplicate.
        EXPECT_EQ(static_cast<int64_t>(bytes.Size()), progress.loadedBytes);
    }
}

TEST(MonsterTemplates, FootprintReachesHalfItsSizeEachSideAndTurnsAtRightAngles) {
    struct Case {
        int16_t sizeX, sizeZ;
        float heading;
        int reachX, reachZ;
    };
    // The reach is the size halved with integer division, leaving out the centre tile: 3 gives 1
    // and 5 gives 2. Headings of 90 and 270 swap the two axes, while 90.5 does not, so the turn
    // applies only at the right angle itself. A size of -4 would halve to -2, but the reach stops
    // at 0.
    const std::vector<Case> cases = {
        {3, 5, 0.0f, 1, 2},  {3, 5, 90.0f, 2, 1}, {3, 5, 270.0f, 2, 1}, {3, 5, 180.0f, 1, 2},
        {3, 5, 90.5f, 1, 2}, {1, 1, 0.0f, 0, 0},  {0, -4, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        CMonsterTemplate t;
        t.m_nBlocking = 1, t.m_nSizeX = c.sizeX, t.m_nSizeZ = c.sizeZ;
        // -9 is not a reach any case expects, so an output that the call leaves unwritten is
        // noticed.
        int x = -9, z = -9;
        t.GetFootprintReach(c.heading, x, z);
        EXPECT_EQ(c.reachX, x) << c.sizeX << "x" << c.sizeZ << " at " << c.heading;
        EXPECT_EQ(c.reachZ, z) << c.sizeX << "x" << c.sizeZ << " at " << c.heading;
        EXPECT_TRUE(t.IsBlocking());
    }
}

TEST(MonsterStates, RecordsAreKeyedByTheFirstMonsterThatNamesThem) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    CMonsterTemplateStore store;
    std::vector<fixtures::MonsterTemplateSpec> monsters(4);
    // In file order 5002 comes first, but ascending key order makes 5001 the one that names state 7.
    monsters[0].templateID = 5002, monsters[0].monStateID = 7;
    // Monsters 5002 and 5001 both name state 7, but a state record is stored under one monster
    // only.
    monsters[1].templateID = 5001, monsters[1].monStateID = 7;
    monsters[2].templateID = 0x10000 + 6000, monsters[2].monStateID = 8;
    monsters[3].templateID = 5003, monsters[3].monStateID = 0;
    const auto mtt = fixtures::WriteMonsterTemplates(monsters);
    auto mttReader = ReaderOf(mtt);
    // The monsters must be in the store before the states are read, because each state's key is
    // found by searching them for its id.
    ASSERT_TRUE(script.LoadMonsterTemplate(mttReader, store));

    // The texts exercise the id scan. Only numbers following MON_ID are taken, with a space, "="
    // or tab between, so the 3 after NUM_MON, the 7 after NULL and the 11 after the slashes are
    // ignored. The repeated 108 is kept once, which leaves {108, 2001} for the first record and
    // {9, 10} for the second.
    const auto mtf = fixtures::WriteMonStates({{7, "MON_ID 108 MON_ID 108 MON_ID 2001 NULL 7"},
                                               {8, "NUM_MON 3 MON_ID=9,MON_ID\t10 // 11"},
                                               {9, "MON_ID 1"},
                                               {10, "MON_ID 2"},
                                               {7, "MON_ID 3"}});
    auto mtfReader = ReaderOf(mtf);
    ASSERT_TRUE(script.LoadMonStateTemplate(mtfReader, store));

    // Five records give three entries: 5001 for state 7, 71536 for state 8, and -1 shared by
    // states 9 and 10. The second record for state 7 finds its key taken and is dropped.
    EXPECT_EQ(3u, store.GetMonStateCount());
    const CMonStateTemplate* first = store.GetMonStateTemplate(5001);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(7, first->m_nID);
    EXPECT_EQ((std::vector<int32_t>{108, 2001}), first->m_MonsterIDs);
    // Monster 5002 also names state 7 but has no entry of its own. Its state is reached by going
    // through FindMonStateKey(7), which gives 5001.
    EXPECT_EQ(nullptr, store.GetMonStateTemplate(5002));
    // The full id, not its low 16 bits, is the key.
    ASSERT_NE(nullptr, store.GetMonStateTemplate(0x10000 + 6000));
    EXPECT_EQ((std::vector<int32_t>{9, 10}), store.GetMonStateTemplate(0x10000 + 6000)->m_MonsterIDs);
    // Records no monster names share -1, the first one kept.
    ASSERT_NE(nullptr, store.GetMonStateTemplate(-1));
    EXPECT_EQ(9, store.GetMonStateTemplate(-1)->m_nID);
    EXPECT_EQ(5001, store.FindMonStateKey(7));
    // -1 is also the key of the record no monster names, so passing this result on to
    // GetMonStateTemplate returns state 9 here, not null. Check for -1 before using the key.
    EXPECT_EQ(-1, store.FindMonStateKey(99));
    EXPECT_TRUE(progress.logs.empty());
}

// The NPC's records from the fixture writer's bytes (the round trip) and laid out by hand (the format).
TEST(NpcTemplates, ItemDataAndItemTemplateCompleteOneNpc) {
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        worldtest::RecordingProgress progress;
        worldtest::FakeLinks links;
        CScriptProp script(links);
        CNPCProp store;
        using worldtest::WrittenRecord;
        // The second record reuses id 12 under a new name. It cannot replace the NPC found by id,
        // but it is stored under "Other".
        const auto nif = worldtest::FileOfRecords(
            {laidOut ? worldtest::LaidOutNpcItemData() : WrittenRecord(worldtest::DistinctNpcItemData()),
             WrittenRecord(fixtures::NpcItemDataSpec{12, "x", "Other", "", "", "", 0, {}})});
        const auto nnf = fixtures::WriteNpcItemData(
            {{13, "", "Hesk", "", "", "", 0, {}}, {14, "", "Mora"}, {15, "", "HESK", "", "", "", 0, {}}});
        // NPC 99 appears in neither item data file. Its record is skipped without creating an NPC,
        // and reading goes on to the next record, which must still reach NPC 12.
        const auto nit =
            worldtest::FileOfRecords({WrittenRecord(fixtures::NpcItemTemplateSpec{
                                          99, "no such npc", 1, {1, 2}, {3}, {4}, {{1, 2, 3, "lost"}}}),
                                      laidOut ? worldtest::LaidOutNpcItemTemplate()
                                              : WrittenRecord(worldtest::DistinctNpcItemTemplate())});
        auto nifReader = ReaderOf(nif, "NpcItemData.NIF");
        auto nnfReader = ReaderOf(nnf, "NpcItemData.NNF");
        auto nitReader = ReaderOf(nit, "NpcItemTemplate.NIT");
        // The order of these loads matters. The NIF records go first so that they win over the NNF
        // ones, and the item template comes last because it only adds to NPCs that already exist.
        ASSERT_TRUE(script.LoadNpcItemData(nifReader, store));
        ASSERT_TRUE(script.LoadNpcItemData(nnfReader, store));
        ASSERT_TRUE(script.LoadNpcItemTemplate(nitReader, store));

        // NIF wins over a later record of the same id or name, names compared whatever their case; a record
        // that is new under either key stays.
        EXPECT_EQ(4u, store.GetNpcCount());
        // The ids are 12, 13, 14 and 15, but the names are only Hesk, Other and Mora: the records
        // for 13 and 15 repeat Hesk in different case, so they can be found by id alone.
        EXPECT_EQ(3u, store.GetNameCount());
        const CNpcTemplate* t = store.GetNpcTemplate(int16_t{12});
        ASSERT_NE(nullptr, t);
        for (const char* name : {"Hesk", "hesk", "HESK"})
            EXPECT_EQ(t, store.GetNpcTemplate(std::string(name))) << name;
        EXPECT_EQ(store.GetNpcTemplate(int16_t{14}), store.GetNpcTemplate(std::string("MORA")));
        ASSERT_NE(nullptr, store.GetNpcTemplate(std::string("Other")));
        EXPECT_NE(t, store.GetNpcTemplate(std::string("Other")));
        // NPC 13 is called Hesk too, but its id leads to its own record with empty texts, while
        // the name leads to NPC 12 with "Welcome".
        ASSERT_NE(nullptr, store.GetNpcTemplate(int16_t{13}));
        EXPECT_EQ("", store.GetNpcTemplate(int16_t{13})->m_strText1);
        EXPECT_EQ("Welcome", t->m_strText1);
        EXPECT_EQ("third", t->m_strText3);
        EXPECT_EQ("fourth", t->m_strText4);
        EXPECT_EQ(7, t->m_nClickValue);
        ASSERT_EQ(2u, t->m_Pairs.size());
        EXPECT_EQ("buy", t->m_Pairs[0].first);
        EXPECT_EQ(3, t->m_Pairs[0].second);
        EXPECT_EQ("sell", t->m_Pairs[1].first);
        EXPECT_EQ(-4, t->m_Pairs[1].second);
        EXPECT_EQ(0x4005, t->m_nServiceFlags);
        // The zero between the two item ids is kept, so positions in the list match those in the
        // file.
        EXPECT_EQ((std::vector<int32_t>{1001, 0, 1002}),
                  std::vector<int32_t>(t->m_SellItems.begin(), t->m_SellItems.end()));
        EXPECT_EQ((std::vector<int32_t>{77, 78}),
                  std::vector<int32_t>(t->m_SecondIDs.begin(), t->m_SecondIDs.end()));
        EXPECT_EQ((std::vector<int16_t>{5, 6}),
                  std::vector<int16_t>(t->m_QuizList.begin(), t->m_QuizList.end()));
        ASSERT_EQ(2u, t->m_Warps.size());
        EXPECT_EQ(9, t->m_Warps[0].m_nValue);
        EXPECT_EQ(100, t->m_Warps[0].m_nValue2);
        EXPECT_EQ(200, t->m_Warps[0].m_nValue3);
        EXPECT_EQ("Port", t->m_Warps[0].m_strText);
        EXPECT_EQ(-2, t->m_Warps[1].m_nValue3);
        ASSERT_NE(nullptr, store.GetNpcTemplate(int16_t{14}));
        EXPECT_TRUE(store.GetNpcTemplate(int16_t{14})->m_Warps.empty());
        EXPECT_TRUE(progress.logs.empty());
    }
}

// Texts and lists live in store blocks: many NPCs need many blocks, a second item template record of one
// NPC appends to the lists the first gave it (the new runs copy the old), and all of it outlives the files'
// bytes. A template added whole has its texts and lists copied into the store.
TEST(NpcTemplates, TextsAndListsOutliveTheFilesAndASecondRecordAppends) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    CNPCProp store;
    constexpr int16_t kNpcs = 120;
    // Each text is at least 12 + 1 + 30 = 43 characters long. With four of them per NPC, the 120
    // NPCs carry more than 20,000 characters, too much for one small block.
    const auto longText = [](int i) { return "text of npc " + std::to_string(i) + std::string(30, '.'); };
    {
        // The specs, file bytes and readers all end with this scope. The checks after it therefore
        // see only what the store holds itself, and a view left pointing into the file data would
        // dangle.
        std::vector<fixtures::NpcItemDataSpec> data;
        std::vector<fixtures::NpcItemTemplateSpec> items;
        for (int16_t i = 0; i < kNpcs; ++i) {
            data.push_back({i,
                            longText(i),
                            "npc " + std::to_string(i),
                            "",
                            longText(-i),
                            "",
                            i,
                            {{i, longText(i + 1000)}, {static_cast<int16_t>(-i), "sell"}}});
            items.push_back({i, "", 1, {i, 2 * i}, {}, {i}, {{i, i, i, longText(i + 2000)}}});
        }
        // Every seventh NPC, starting at 0, gets a second record. NPC 7 first receives the sell
        // items {7, 14} and then -7, so it must end with {7, 14, -7}, two warps in file order and
        // one second id.
        for (int16_t i = 0; i < kNpcs; i += 7)
            items.push_back({i, "", 3, {-i}, {i}, {}, {{-1, -1, -1, "again"}}});
        auto nif = fixtures::WriteNpcItemData(data);
        auto nit = fixtures::WriteNpcItemTemplates(items);
        auto nifReader = ReaderOf(nif, "NpcItemData.NIF");
        auto nitReader = ReaderOf(nit, "NpcItemTemplate.NIT");
        ASSERT_TRUE(script.LoadNpcItemData(nifReader, store));
        ASSERT_TRUE(script.LoadNpcItemTemplate(nitReader, store));
        nif.Truncate(0);
        nit.Truncate(0);
    }
    auto added = std::make_unique<CNpcTemplate>();
    added->m_nNpcID = 500;
    added->m_strName = "added";
    const std::string addedText = longText(500);
    const int32_t addedItems[] = {5, 6};
    // The template's text and list are views that do not own their data. These assignments only
    // point at the locals, which have to stay alive until AddNpcTemplate has made its copies.
    added->m_strText1 = addedText;
    added->m_SellItems = addedItems;
    ASSERT_TRUE(store.AddNpcTemplate(std::move(added)));

    ASSERT_EQ(static_cast<size_t>(kNpcs) + 1, store.GetNpcCount());
    for (int16_t i = 0; i < kNpcs; ++i) {
        const CNpcTemplate* t = store.GetNpcTemplate(i);
        ASSERT_NE(nullptr, t) << i;
        EXPECT_EQ(t, store.GetNpcTemplate("npc " + std::to_string(i)));
        EXPECT_EQ(longText(i), t->m_strText1);
        EXPECT_EQ(longText(-i), t->m_strText4);
        ASSERT_EQ(2u, t->m_Pairs.size());
        EXPECT_EQ(longText(i + 1000), t->m_Pairs[0].first);
        EXPECT_EQ(-i, t->m_Pairs[1].second);
        // Matches the step of 7 used when the second records were written; the two have to change
        // together.
        const bool twice = i % 7 == 0;
        std::vector<int32_t> sell{i, 2 * i};
        if (twice) sell.push_back(-i);
        EXPECT_EQ(sell, std::vector<int32_t>(t->m_SellItems.begin(), t->m_SellItems.end())) << i;
        EXPECT_EQ(twice ? 1u : 0u, t->m_SecondIDs.size());
        ASSERT_EQ(twice ? 2u : 1u, t->m_Warps.size()) << i;
        EXPECT_EQ(longText(i + 2000), t->m_Warps[0].m_strText);
        if (twice) {
            EXPECT_EQ("again", t->m_Warps[1].m_strText);
        }
    }
    const CNpcTemplate* copy = store.GetNpcTemplate(int16_t{500});
    ASSERT_NE(nullptr, copy);
    // Different addresses with equal contents show that the store made its own copies and did not
    // keep the caller's pointers.
    EXPECT_NE(addedText.data(), copy->m_strText1.data());
    EXPECT_EQ(addedText, copy->m_strText1);
    EXPECT_NE(addedItems, copy->m_SellItems.data());
    EXPECT_EQ((std::vector<int32_t>{5, 6}),
              std::vector<int32_t>(copy->m_SellItems.begin(), copy->m_SellItems.end()));
    EXPECT_TRUE(progress.logs.empty());
}

TEST(NpcTemplates, TheServiceFlagWordSetsOneFlagPerBit) {
    struct Case {
        int16_t word;
        std::vector<int> set;
    };
    // The word 5 is binary 101, so flags 0 and 2 are set. -1 has all 16 bits set but yields only
    // flags 0 to 14: the sign bit has no flag, although the stored word keeps it.
    const std::vector<Case> cases = {
        {5, {0, 2}}, {0, {}}, {0x4000, {14}}, {-1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}};
    for (const Case& c : cases) {
        CNpcTemplate t;
        CScriptProp::ExpandNpcFlags(c.word, t);
        EXPECT_EQ(c.word, t.m_nServiceFlags);
        std::vector<int> set;
        for (int bit = 0; bit < CNpcTemplate::kServiceFlags; ++bit)
            if (t.m_bServices[bit]) set.push_back(bit);
        EXPECT_EQ(c.set, set) << c.word;
    }
}

}  // namespace
