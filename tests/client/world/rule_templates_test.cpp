/*
 * Runs the template loaders of CScriptProp against small files built in the test and checks what
 * the filled stores then hand out. The path is the same nearly throughout: bytes come from a
 * fixture writer or from a record laid out by hand, a reader wraps them, a loader fills a fresh
 * store, and the store is asked by key or position. Writer bytes show that values survive the
 * round trip and supply repeated keys, bad counts and cut files; hand-laid bytes pin the layout
 * without relying on the writer. Loads that stop early are judged by the records kept and the log
 * lines gathered in a RecordingProgress.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/world/game_rule_data.h"
#include "client/world/script_prop.h"
#include "tests/client/world/template_layouts.h"
#include "tools/fixtures/rule_template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

// The fixture is built anew for each test, so no log line or loader state passes from one test to
// the next.
class RuleTemplates : public ::testing::Test {
protected:
    // It is not handed to the loader, yet the tests expect log lines in it, so it has to be alive
    // while a load runs. A test that builds its own RecordingProgress expects the lines there
    // instead.
    worldtest::RecordingProgress progress;
    // Must stay above script: members are initialised in the order they are declared, and script
    // is constructed from links.
    worldtest::FakeLinks links;
    CScriptProp script{links};
};

// The key is the pair of level and avatar. Level 80 appears three times and avatar 1 twice, so a
// store keyed by only one of them would lose records and miss the count of 4.
TEST_F(RuleTemplates, RestatusKeepsEveryRecordAndFindsByLevelAndAvatarTemplate) {
    CRestatusData store;
    const auto bytes = fixtures::WriteRestatus({{1, 80, 1, 300, 5000, 40},
                                                {2, 80, 2, 301, 6000, 41},
                                                {3, 80, 2, 302, 7000, 42},
                                                {4, 90, 1, 303, 8000, 43}});
    // The file is a 4-byte record count followed by six 4-byte fields per record: 4 + 4 * 24 = 100
    // bytes.
    EXPECT_EQ(4u + 4 * 24, bytes.Size());
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadRestatusTemplate(reader, store));
    EXPECT_EQ(4u, store.GetCount());
    struct Case {
        int32_t level, avatar;
        int32_t value0;  // 0: none
    };
    // Both halves of the key must match. {80, 3} has a known level with an unknown avatar, {70, 1}
    // a known avatar with an unknown level, and both find nothing.
    const std::vector<Case> cases = {{80, 1, 1}, {80, 2, 2}, {80, 3, 0}, {90, 1, 4}, {70, 1, 0}};
    for (const Case& c : cases) {
        const CRestatusTemplate* r = store.Find(c.level, c.avatar);
        EXPECT_EQ(c.value0, r ? r->m_nValue0 : 0) << c.level << "/" << c.avatar;
    }
    const CRestatusTemplate* r = store.Find(80, 2);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(80, r->m_nLevel);
    EXPECT_EQ(301, r->m_nNpcID);
    EXPECT_EQ(6000, r->m_nGold);
    EXPECT_EQ(41, r->m_nStatLimit);
    // HasLevel looks at the level alone, so it holds for 80 whichever avatars the level has
    // records for.
    EXPECT_TRUE(store.HasLevel(80));
    EXPECT_FALSE(store.HasLevel(70));
}

// The second field is the key. The first two records share key 2, so two of the three remain and
// key 2 still answers with 1, 3 and 4, not with 5, 7 and 8.
TEST_F(RuleTemplates, PKResetsAreKeyedByAvatarTemplateFirstKept) {
    CPKResetData store;
    const auto bytes = fixtures::WritePKResets({{1, 2, 3, 4}, {5, 2, 7, 8}, {9, 10, 11, 12}});
    // A 4-byte count and four 4-byte fields per record: 4 + 3 * 16 = 52 bytes.
    EXPECT_EQ(4u + 3 * 16, bytes.Size());
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadPKResetTemplate(reader, store));
    ASSERT_EQ(2u, store.size());
    EXPECT_EQ(1, store.at(2).m_nValue0);
    EXPECT_EQ(3, store.at(2).m_nNpcID);
    EXPECT_EQ(4, store.at(2).m_nGold);
    EXPECT_EQ(11, store.at(10).m_nNpcID);
}

// Records laid out by hand (the format) land in the members their field lists name.
TEST_F(RuleTemplates, LaidOutRestatusPKResetAndGambleRecordsLandInTheirMembers) {
    // The expected values differ from field to field, so two swapped members show up. They also
    // lie above 0xFFFF, so a field read as 16 bits fails: 0x10001 would come back as 1.
    CRestatusData restatus;
    const auto rst = worldtest::FileOfRecords({worldtest::LaidOutRestatus()});
    auto rstReader = ReaderOf(rst);
    ASSERT_TRUE(script.LoadRestatusTemplate(rstReader, restatus));
    const CRestatusTemplate* r = restatus.Find(0x10002, 0x10003);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(0x10001, r->m_nValue0);
    EXPECT_EQ(0x10004, r->m_nNpcID);
    EXPECT_EQ(0x10005, r->m_nGold);
    EXPECT_EQ(0x10006, r->m_nStatLimit);

    CPKResetData resets;
    const auto prt = worldtest::FileOfRecords({worldtest::LaidOutPKReset()});
    auto prtReader = ReaderOf(prt);
    ASSERT_TRUE(script.LoadPKResetTemplate(prtReader, resets));
    ASSERT_TRUE(resets.contains(0x10002));
    EXPECT_EQ(0x10001, resets.at(0x10002).m_nValue0);
    EXPECT_EQ(0x10003, resets.at(0x10002).m_nNpcID);
    EXPECT_EQ(0x10004, resets.at(0x10002).m_nGold);

    // A gamble file has two sections, records and then lists, each led by its own count. The
    // second count has to be there even when it is zero, or the load would run out of bytes.
    CGambleData gamble;
    fixtures::ByteWriter gtt = worldtest::FileOfRecords({worldtest::LaidOutGamble()});
    gtt.I32(0);  // no lists
    auto gttReader = ReaderOf(gtt);
    ASSERT_TRUE(script.LoadGambleTemplate(gttReader, gamble));
    const CGambleTemplate* g = gamble.FindRecord(3);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(4, g->m_nValue);
    EXPECT_EQ(0x10005, g->m_nValues7[0]);
    // Only the first element of each 32-bit array is given a value beyond 16 bits. The rest count
    // upward, here 6 to 10, so a shifted element is noticed.
    for (int i = 1; i < 7; ++i) EXPECT_EQ(5 + i, g->m_nValues7[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(12 + i, g->m_nShorts5[i]);
    EXPECT_EQ(0x10017, g->m_nValues6[0]);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(17 + i, g->m_nValues6[i]);
}

// Lookups outside the range are clamped to its ends: 40 and 16 are answered with rank 15, and -20
// with rank -15. Inside the range only an exact match counts, so 3 finds nothing.
TEST_F(RuleTemplates, PKRanksKeepTheirFloatFactorsAndLookupsAreHeldToPlusMinus15) {
    CPKTemplateData store;
    const auto bytes = fixtures::WritePKTemplates({{15, "Outlaw", 200, 10, 20, 0.25f, 0.5f, 0.75f},
                                                   {-15, "Hero", 1, 2, 3, 1.0f, 1.5f, 2.5f},
                                                   {0, "Plain", 255, 255, 255, 1, 1, 1},
                                                   {0, "later", 0, 0, 0, 0, 0, 0}});
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadPKTemplate(reader, store));
    // Four records are written, but two have the value 0. The first, "Plain", stays and "later" is
    // dropped, which leaves 3.
    EXPECT_EQ(3u, store.GetCount());
    const CPKTemplate* outlaw = store.Find(15);
    ASSERT_NE(nullptr, outlaw);
    EXPECT_EQ("Outlaw", outlaw->m_strName);
    // Values above 127 need an unsigned byte: read as signed, 200 would come out as -56.
    EXPECT_EQ(200, outlaw->m_byRed);
    EXPECT_EQ(10, outlaw->m_byGreen);
    EXPECT_EQ(20, outlaw->m_byBlue);
    // 0.25, 0.5 and 0.75 are exact in binary floating point, so comparing with plain equality is
    // right here.
    EXPECT_EQ(0.25f, outlaw->m_fHPFactor);
    EXPECT_EQ(0.5f, outlaw->m_fMPFactor);
    EXPECT_EQ(0.75f, outlaw->m_fSPFactor);
    struct Case {
        int32_t asked;
        const char* name;  // null: none
    };
    const std::vector<Case> cases = {
        {40, "Outlaw"}, {16, "Outlaw"}, {-20, "Hero"}, {0, "Plain"}, {3, nullptr}};
    for (const Case& c : cases) {
        const CPKTemplate* t = store.Find(c.asked);
        // A row without a name expects no rank at all. It must leave the loop body here, since the
        // checks below read through the pointer.
        if (!c.name) {
            EXPECT_EQ(nullptr, t) << c.asked;
            continue;
        }
        ASSERT_NE(nullptr, t) << c.asked;
        EXPECT_EQ(c.name, t->m_strName) << c.asked;
    }
}

// A rank laid out by hand (the format) lands in the members its field list names.
TEST_F(RuleTemplates, ALaidOutPKRankLandsInItsMembers) {
    CPKTemplateData store;
    const auto bytes = worldtest::FileOfRecords({worldtest::LaidOutPKTemplate()});
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadPKTemplate(reader, store));
    // The key is negative and inside the range, so it is found only if its sign survives the read
    // and no clamping changes it.
    const CPKTemplate* t = store.Find(-7);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(-7, t->m_nPKValue);
    EXPECT_EQ("Outlaw", t->m_strName);
    EXPECT_EQ(2, t->m_byRed);
    EXPECT_EQ(3, t->m_byGreen);
    EXPECT_EQ(4, t->m_byBlue);
    EXPECT_EQ(0.25f, t->m_fHPFactor);
    EXPECT_EQ(0.5f, t->m_fMPFactor);
    EXPECT_EQ(0.75f, t->m_fSPFactor);
}

// The name of 256 bytes is one past the limit. The load returns false at that record, so "after"
// is never reached, while "ok", read before it, stays in the store.
TEST_F(RuleTemplates, ARankNameLongerThan255BytesStopsTheFileKeepingTheRanksBefore) {
    CPKTemplateData store;
    auto bytes = fixtures::WritePKTemplates({{1, "ok"}, {2, std::string(256, 'n')}, {3, "after"}});
    auto reader = ReaderOf(bytes, "PKTemplateDB.PKT");
    EXPECT_FALSE(script.LoadPKTemplate(reader, store));
    EXPECT_EQ(1u, store.GetCount());
    // One log line for the whole file, not one for each record left unread.
    EXPECT_EQ(1u, progress.logs.size());
}

// These two loaders fill plain vectors, so nothing is dropped as a duplicate: the repeated notice
// text and the repeated recipe id 7 both stay, and position is the only way to tell them apart.
TEST_F(RuleTemplates, NoticesAndJewelRecipesKeepEveryRecordInFileOrder) {
    std::vector<CClientNotice> notices;
    const auto notBytes =
        fixtures::WriteClientNotices({{"Server restarts at noon", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                      {"Server restarts at noon", {}},
                                      {"", {}}});
    auto notReader = ReaderOf(notBytes);
    ASSERT_TRUE(script.LoadNoticeClient(notReader, notices));
    ASSERT_EQ(3u, notices.size());
    EXPECT_EQ("Server restarts at noon", notices[0].m_strText);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(1 + i, notices[0].m_byValues[i]);
    // An empty text is an ordinary record and does not end the load.
    EXPECT_EQ("", notices[2].m_strText);

    std::vector<CJewelMixtureTemplate> recipes;
    const auto jmtBytes = fixtures::WriteJewelMixtures(
        {{7, "Ruby", {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11}, 12}, {7, "Ruby again", {}, {}, 0}});
    // Each recipe has a 2-byte id, a 4-byte name length and twelve 4-byte values (6 + 5 + 1),
    // which is 54 bytes besides the name. With the count and the names of 4 and 10 letters, the
    // file is 4 + 108 + 14 = 126 bytes.
    EXPECT_EQ(4u + 2 * (2 + 4 + 48) + 4 + 10, jmtBytes.Size());
    auto jmtReader = ReaderOf(jmtBytes);
    ASSERT_TRUE(script.LoadJewelTemplate(jmtReader, recipes));
    ASSERT_EQ(2u, recipes.size());
    EXPECT_EQ(7, recipes[0].m_nID);
    EXPECT_EQ("Ruby", recipes[0].m_strName);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(1 + i, recipes[0].m_nValues6[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(7 + i, recipes[0].m_nValues5[i]);
    EXPECT_EQ(12, recipes[0].m_nValue);
    EXPECT_EQ("Ruby again", recipes[1].m_strName);
}

// Records laid out by hand (the format) land in the members their field lists name.
TEST_F(RuleTemplates, LaidOutNoticesJewelRecipesAndEventNoticesLandInTheirMembers) {
    std::vector<CClientNotice> notices;
    const auto notBytes = worldtest::FileOfRecords({worldtest::LaidOutClientNotice()});
    auto notReader = ReaderOf(notBytes);
    ASSERT_TRUE(script.LoadNoticeClient(notReader, notices));
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ("Server restarts at noon", notices[0].m_strText);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(1 + i, notices[0].m_byValues[i]);

    std::vector<CJewelMixtureTemplate> recipes;
    const auto jmtBytes = worldtest::FileOfRecords({worldtest::LaidOutJewelMixture()});
    auto jmtReader = ReaderOf(jmtBytes);
    ASSERT_TRUE(script.LoadJewelTemplate(jmtReader, recipes));
    ASSERT_EQ(1u, recipes.size());
    const CJewelMixtureTemplate& r = recipes[0];
    EXPECT_EQ(7, r.m_nID);
    EXPECT_EQ("Ruby", r.m_strName);
    // The first element of each array is wider than 16 bits to prove the element size. The others
    // follow on by one, so the border between the two arrays is checked as well.
    EXPECT_EQ(0x10001, r.m_nValues6[0]);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(1 + i, r.m_nValues6[i]);
    EXPECT_EQ(0x10007, r.m_nValues5[0]);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(7 + i, r.m_nValues5[i]);
    EXPECT_EQ(0x10012, r.m_nValue);

    CEventNoticeData events;
    const auto edtBytes = worldtest::FileOfRecords({worldtest::LaidOutEventNotice()});
    auto edtReader = ReaderOf(edtBytes);
    ASSERT_TRUE(script.LoadEventDataTemplate(edtReader, events));
    // The first of the four values doubles as the key, which is why m_nValues[0] is 4 too.
    const CEventNotice* n = events.FindNotice(4);
    ASSERT_NE(nullptr, n);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(4 + i, n->m_nValues[i]);
    EXPECT_EQ("Harvest", n->m_strText1);
    EXPECT_EQ("Double drops", n->m_strText2);
}

// The file has two sections: groups of upgrade records, then flat records found by their own id.
// In both, the first entry of a key wins.
TEST_F(RuleTemplates, ItemUpgradesShareTheSkillUpgradeLayout) {
    worldtest::DataFolder folder;
    folder.Write("ItemUpgradeTemplate.IUT",
                 fixtures::WriteUpgradeTemplate({{3, {{10001, {1, 2}}, {10002, {}}}}, {3, {{9, {9}}}}},
                                                {{1, 10001, 5, 6, {7}, {8}}, {1, 0, 0, 0, {}, {}}}));
    CItemUpgradeData store;
    // This loader takes a file name where the others take a reader, so the bytes have to be
    // written into the folder before the call.
    ASSERT_TRUE(script.LoadItemUpgradeTemplate("ItemUpgradeTemplate.IUT", store));
    ASSERT_NE(nullptr, store.GetUpgradeRecord(3, 10001));
    // std::span has no equality operator, so the ids are copied into a vector to be compared.
    const std::span<const int32_t> ids = store.GetUpgradeRecord(3, 10001)->nIDs;
    EXPECT_EQ((std::vector<int32_t>{1, 2}), std::vector<int32_t>(ids.begin(), ids.end()));
    // Id 9 stands only in the second group with key 3. That group is dropped as a whole and not
    // merged into the first, so the id is not found.
    EXPECT_EQ(nullptr, store.GetUpgradeRecord(3, 9));
    EXPECT_EQ(nullptr, store.GetUpgradeRecord(4, 10001));
    ASSERT_NE(nullptr, store.FindRecord(1));
    EXPECT_EQ(10001, store.FindRecord(1)->SkillID);
    EXPECT_EQ(7, store.FindRecord(1)->m_nValues[0]);
}

// The box's numbers run from 5 to 38 without a gap across its fields, so a loader that skips or
// swaps an element gives a value that belongs to another one.
TEST_F(RuleTemplates, TreasureBoxesAndListsRoundTripAndListReadsStayInside) {
    fixtures::TreasureBoxSpec box{5,  6,      {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {17, 18, 19, 20}, {}, 37,
                                  38, "Chest"};
    // Fills the array left empty in the initialiser above with 21 to 36, closing the gap between
    // the 20 before it and the 37 after it.
    for (int i = 0; i < 16; ++i) box.shorts16[i] = static_cast<int16_t>(21 + i);
    const auto bytes = fixtures::WriteTreasureTemplate({box, {5, 0, {}, {}, {}, 0, 0, "later"}},
                                                       {{40, {100, 101, 102}}, {41, {}}, {40, {9}}});
    CTreasureData store;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadTreasureTemplate(reader, store));
    // The second box repeats id 5 and the third list repeats id 40. Both are dropped, leaving one
    // box and two lists.
    EXPECT_EQ(1u, store.GetBoxCount());
    EXPECT_EQ(2u, store.GetListCount());
    const CTreasureTemplate* t = store.FindBox(5);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(6, t->m_nValue);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(7 + i, t->m_nValues10[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(17 + i, t->m_nShorts4[i]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(21 + i, t->m_nShorts16[i]);
    EXPECT_EQ(37, t->m_nShort);
    EXPECT_EQ(38, t->m_nValue34);
    EXPECT_EQ("Chest", t->m_strText);
    EXPECT_EQ(nullptr, store.FindBox(6));
    struct Case {
        int16_t list;
        int32_t index;
        int16_t value;
    };
    // List 40 has three items, so 0 to 2 are valid indexes; 3 and -1 fall just outside. Those, the
    // empty list 41 and the unknown list 42 are all answered with 0, so a caller cannot tell them
    // from a stored 0.
    const std::vector<Case> cases = {{40, 0, 100}, {40, 1, 101}, {40, 2, 102}, {40, 3, 0},
                                     {40, -1, 0},  {41, 0, 0},   {42, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.value, store.GetItemAt(c.list, c.index)) << c.list << "@" << c.index;
    // A record's preset values are those the file does not give.
    const CTreasureTemplate preset;
    EXPECT_EQ(-1, preset.m_nBoxID);
    EXPECT_EQ(-1, preset.m_nValue);
    EXPECT_EQ(-1, preset.m_nValues10[9]);
    EXPECT_EQ(0, preset.m_nShorts16[15]);
}

TEST_F(RuleTemplates, ALaidOutTreasureBoxAndListLandInTheirMembers) {
    fixtures::ByteWriter bytes = worldtest::FileOfRecords({worldtest::LaidOutTreasureBox()});
    const fixtures::ByteWriter lists = worldtest::FileOfRecords({worldtest::LaidOutShortList()});
    // A treasure file is its box section followed directly by its list section, so appending the
    // second run of bytes to the first makes a complete file.
    bytes.Bytes(lists.Data().data(), lists.Size());
    CTreasureData store;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadTreasureTemplate(reader, store));
    const CTreasureTemplate* t = store.FindBox(5);
    ASSERT_NE(nullptr, t);
    // Cut to 16 bits this would read as 6, so the check also fixes the field's width.
    EXPECT_EQ(0x10006, t->m_nValue);
    EXPECT_EQ(0x10007, t->m_nValues10[0]);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(7 + i, t->m_nValues10[i]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(17 + i, t->m_nShorts4[i]);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(21 + i, t->m_nShorts16[i]);
    EXPECT_EQ(37, t->m_nShort);
    EXPECT_EQ(0x10026, t->m_nValue34);
    EXPECT_EQ("Chest", t->m_strText);
    ASSERT_NE(nullptr, store.FindList(40));
    EXPECT_EQ((std::vector<int16_t>{100, 101, 102}),
              std::vector<int16_t>(store.FindList(40)->begin(), store.FindList(40)->end()));
}

// From the fixture writer's bytes (the round trip) and from the file laid out by hand (the format itself).
TEST_F(RuleTemplates, QuizSetsKeepFourAnswerListsEachPerQuestion) {
    // Both sources must give the same store, so one set of checks serves both. The trace names the
    // source in a failure message.
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        const auto bytes =
            laidOut ? worldtest::LaidOutQuizFile() : fixtures::WriteQuizSets(worldtest::DistinctQuizSets());
        CQuestQuizData store;
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadQueryData(reader, store));
        EXPECT_EQ(2u, store.GetCount());
        const CQuizSet* set = store.Find(20);
        ASSERT_NE(nullptr, set);
        EXPECT_EQ("Seas", set->m_strName);
        ASSERT_EQ(2u, set->m_Questions.size());
        const CQuizQuestion& a = set->m_Questions[0];
        EXPECT_EQ(1, a.m_nValue1);
        EXPECT_EQ(2, a.m_nValue2);
        EXPECT_EQ("Which sea?", a.m_strText);
        // The four lists of this question hold 2, 0, 1 and 0 answers. A loader that mishandled a
        // zero count would put "East" in the wrong list or lose its place in the file.
        ASSERT_EQ(2u, a.m_Answers[0].size());
        EXPECT_EQ(3, a.m_Answers[0][0].m_nValue1);
        EXPECT_EQ(4, a.m_Answers[0][0].m_nValue2);
        EXPECT_EQ("North", a.m_Answers[0][0].m_strText);
        EXPECT_EQ(5, a.m_Answers[0][1].m_nValue1);
        EXPECT_EQ(6, a.m_Answers[0][1].m_nValue2);
        EXPECT_EQ("South", a.m_Answers[0][1].m_strText);
        // An empty list is followed directly by the next.
        EXPECT_TRUE(a.m_Answers[1].empty());
        ASSERT_EQ(1u, a.m_Answers[2].size());
        EXPECT_EQ("East", a.m_Answers[2][0].m_strText);
        EXPECT_TRUE(a.m_Answers[3].empty());
        const CQuizQuestion& b = set->m_Questions[1];
        EXPECT_EQ(9, b.m_nValue1);
        EXPECT_EQ(10, b.m_nValue2);
        EXPECT_EQ("", b.m_strText);
        // Here only the last list has an answer, so three zero counts in a row come before it. The
        // question's own text is empty too.
        ASSERT_EQ(1u, b.m_Answers[3].size());
        EXPECT_EQ(11, b.m_Answers[3][0].m_nValue1);
        EXPECT_EQ(12, b.m_Answers[3][0].m_nValue2);
        EXPECT_EQ("West", b.m_Answers[3][0].m_strText);
        // A set without questions is still kept and found; only its question list is empty.
        EXPECT_TRUE(store.Find(21)->m_Questions.empty());
    }
}

// Sets, questions, answers and texts are built in store blocks: a load large enough to need many blocks of
// each keeps every value, after the file's bytes are gone, and a set refused for its id leaves the kept
// ones as they were.
TEST_F(RuleTemplates, QuizSetsSpanningManyStoreBlocksKeepEveryValue) {
    // Makes a text that names its own place, so a value that ended up in another record is
    // recognised. An answer of -1 stands for the question's own text.
    const auto text = [](int set, int question, int answer) {
        return "set " + std::to_string(set) + " question " + std::to_string(question) + " answer " +
               std::to_string(answer) + std::string(40, 'x');
    };
    std::vector<fixtures::QuizSetSpec> sets;
    // 30 sets of 7 questions make 210 questions. The questions of a set have 0, 1, 2, 3, 4, 0 and
    // 1 answers, 11 together, so the file holds 330 answers.
    for (int16_t s = 0; s < 30; ++s) {
        fixtures::QuizSetSpec set{s, "set " + std::to_string(s), {}};
        for (int16_t q = 0; q < 7; ++q) {
            fixtures::QuizQuestionSpec question{q, s, text(s, q, -1), {}};
            // The answer count is q % 5, at most 4, so a runs from 0 to 3 and each list gets one
            // answer at most. Question 6, for example, has a single answer, in list 0.
            for (int16_t a = 0; a < q % 5; ++a)
                question.answers[a % 4].push_back({a, static_cast<int16_t>(s * 100 + q), text(s, q, a)});
            set.questions.push_back(question);
        }
        sets.push_back(set);
    }
    // Id 3 is already taken, so 31 sets are written and 30 kept. The load still returns true, as a
    // repeated id is not an error.
    sets.push_back({3, "refused", {}});
    // Declared outside the block below so that it outlives the bytes and the reader. A text still
    // pointing into either of them would no longer be valid when the checks run.
    CQuestQuizData store;
    {
        auto bytes = fixtures::WriteQuizSets(sets);
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadQueryData(reader, store));
        bytes.Truncate(0);
    }
    ASSERT_EQ(30u, store.GetCount());
    for (int16_t s = 0; s < 30; ++s) {
        const CQuizSet* set = store.Find(s);
        ASSERT_NE(nullptr, set) << s;
        EXPECT_EQ("set " + std::to_string(s), set->m_strName);
        ASSERT_EQ(7u, set->m_Questions.size());
        for (int16_t q = 0; q < 7; ++q) {
            const CQuizQuestion& question = set->m_Questions[q];
            EXPECT_EQ(q, question.m_nValue1);
            EXPECT_EQ(s, question.m_nValue2);
            EXPECT_EQ(text(s, q, -1), question.m_strText);
            size_t answers = 0;
            for (int list = 0; list < 4; ++list) {
                for (const CQuizAnswer& a : question.m_Answers[list]) {
                    // The writer put answer a into list a % 4, so the stored number tells which
                    // list it belongs to.
                    EXPECT_EQ(list, a.m_nValue1 % 4);
                    EXPECT_EQ(s * 100 + q, a.m_nValue2);
                    EXPECT_EQ(text(s, q, a.m_nValue1), a.m_strText);
                    ++answers;
                }
            }
            // The loops above check only the answers they meet, and a lost one would pass unseen.
            // The total catches it: question 3 must give 3, question 5 none.
            EXPECT_EQ(static_cast<size_t>(q % 5), answers) << s << " " << q;
        }
    }
}

TEST_F(RuleTemplates, EventNoticesAndGambleTablesKeepTheFirstOfAnId) {
    CEventNoticeData notices;
    const auto edt =
        fixtures::WriteEventNotices({{{4, 5, 6, 7}, "Harvest", "Double drops"}, {{4, 0, 0, 0}, "later", ""}});
    auto edtReader = ReaderOf(edt);
    ASSERT_TRUE(script.LoadEventDataTemplate(edtReader, notices));
    // Both notices have 4 as their first value. The second is dropped with its texts, so nothing
    // of it mixes into the first.
    EXPECT_EQ(1u, notices.GetCount());
    const CEventNotice* n = notices.FindNotice(4);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(5, n->m_nValues[1]);
    EXPECT_EQ(6, n->m_nValues[2]);
    EXPECT_EQ(7, n->m_nValues[3]);
    EXPECT_EQ("Harvest", n->m_strText1);
    EXPECT_EQ("Double drops", n->m_strText2);

    CGambleData gamble;
    const fixtures::GambleSpec g{
        3, 4, {5, 6, 7, 8, 9, 10, 11}, {12, 13, 14, 15, 16}, {17, 18, 19, 20, 21, 22}};
    const auto gtt = fixtures::WriteGambleTemplate({g, {3, 0, {}, {}, {}}}, {{8, {1, 2}}, {8, {3}}, {9, {}}});
    // The arrays of a record take 7 * 4 + 5 * 2 + 6 * 4 = 62 bytes, and the id and m_nValue the
    // other 4. Each list has 6 bytes of id and count plus 2 per item. The sum is 4 + 132 + 4 + 10
    // + 8 + 6 = 164 bytes.
    EXPECT_EQ(4u + 2 * 66 + 4 + (6 + 4) + (6 + 2) + 6, gtt.Size());
    auto gttReader = ReaderOf(gtt);
    ASSERT_TRUE(script.LoadGambleTemplate(gttReader, gamble));
    EXPECT_EQ(1u, gamble.GetRecordCount());
    const CGambleTemplate* r = gamble.FindRecord(3);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(4, r->m_nValue);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(5 + i, r->m_nValues7[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(12 + i, r->m_nShorts5[i]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(17 + i, r->m_nValues6[i]);
    ASSERT_NE(nullptr, gamble.FindList(8));
    EXPECT_EQ((std::vector<int16_t>{1, 2}),
              std::vector<int16_t>(gamble.FindList(8)->begin(), gamble.FindList(8)->end()));
    // An empty list is present and has no items, while an id that was never written, 10, gives
    // null. Callers have to tell the two apart.
    EXPECT_TRUE(gamble.FindList(9)->empty());
    EXPECT_EQ(nullptr, gamble.FindList(10));
}

// Files with records that nest lists or come in two sections, cut at every length: the load stops with one
// log line and never keeps more than the records read whole.
TEST_F(RuleTemplates, NestedAndTwoSectionFilesCutAtEveryLength) {
    fixtures::QuizQuestionSpec q{1, 2, "q", {}};
    // Only the second list gets an answer, so cuts fall inside an answer as well as between the
    // counts of empty lists.
    q.answers[1] = {{3, 4, "a"}};
    struct Case {
        const char* name;
        fixtures::ByteWriter bytes;
        // The number of records kept from the uncut file, with both sections added together where
        // there are two: 2 boxes and 2 lists make 4.
        size_t whole;
        std::function<size_t(CScriptProp&, CTemplateReader&)> load;
    };
    // Each loader needs its own store type, so each row wraps its load in a function that returns
    // just the number kept. The store is made anew on every call, so counts do not add up from one
    // cut to the next.
    const std::vector<Case> cases = {
        {"QueryData.QDF", fixtures::WriteQuizSets({{1, "s", {q, q}}, {2, "t", {q}}}), 2,
         [](CScriptProp& s, CTemplateReader& r) {
             CQuestQuizData store;
             s.LoadQueryData(r, store);
             return store.GetCount();
         }},
        {"TreasureTemplate.TTT", fixtures::WriteTreasureTemplate({{1}, {2}}, {{1, {1, 2}}, {2, {3}}}), 4,
         [](CScriptProp& s, CTemplateReader& r) {
             CTreasureData store;
             s.LoadTreasureTemplate(r, store);
             return store.GetBoxCount() + store.GetListCount();
         }},
        {"GambleTemplate.GTT", fixtures::WriteGambleTemplate({{1}, {2}}, {{1, {1, 2}}, {2, {3}}}), 4,
         [](CScriptProp& s, CTemplateReader& r) {
             CGambleData store;
             s.LoadGambleTemplate(r, store);
             return store.GetRecordCount() + store.GetListCount();
         }},
        {"EventDataTemplate.EDT", fixtures::WriteEventNotices({{{1}, "a", "b"}, {{2}, "c", "d"}}), 2,
         [](CScriptProp& s, CTemplateReader& r) {
             CEventNoticeData store;
             s.LoadEventDataTemplate(r, store);
             return store.GetCount();
         }},
        {"NoticeClientData.NOT", fixtures::WriteClientNotices({{"a"}, {"b"}}), 2,
         [](CScriptProp& s, CTemplateReader& r) {
             std::vector<CClientNotice> store;
             s.LoadNoticeClient(r, store);
             return store.size();
         }},
    };
    for (const Case& c : cases) {
        // The most kept at a shorter cut. One more byte can complete a record but never lose one,
        // so the count must not fall as the length grows.
        size_t previous = 0;
        // Starts at 0, where even the record count is missing, and stops one byte short of the
        // whole file, where the last record is still incomplete.
        for (size_t length = 0; length < c.bytes.Size(); ++length) {
            // Made anew for each length, so the check for one log line covers this load alone.
            worldtest::RecordingProgress cutProgress;
            fixtures::ByteWriter cut = c.bytes;
            // Shortens a copy, because c.bytes is needed whole for the next length and for the
            // full load after the loop.
            cut.Truncate(length);
            auto reader = ReaderOf(cut, c.name);
            const size_t kept = c.load(script, reader);
            EXPECT_LT(kept, c.whole) << c.name << " cut at " << length;
            EXPECT_GE(kept, previous) << c.name << " cut at " << length;
            previous = kept;
            // ASSERT ends the test at the first wrong count, where EXPECT would repeat the failure
            // for hundreds of lengths.
            ASSERT_EQ(1u, cutProgress.logs.size()) << c.name << " cut at " << length;
        }
        // The uncut file must load completely and without a log line, which shows that the
        // failures above come from the cut and not from the records themselves.
        worldtest::RecordingProgress wholeProgress;
        auto reader = ReaderOf(c.bytes, c.name);
        EXPECT_EQ(c.whole, c.load(script, reader)) << c.name;
        EXPECT_TRUE(wholeProgress.logs.empty()) << c.name;
    }
    // A hostile count inside a record is refused before anything is allocated for it.
    for (size_t offset : {size_t{4 + 2 + 4 + 1}, size_t{4 + 2 + 4 + 1 + 4 + 2 + 2 + 4 + 1}}) {
        worldtest::RecordingProgress hostileProgress;
        auto bytes = fixtures::WriteQuizSets({{1, "s", {q}}});
        // Offset 11 follows the file count (4), the set id (2), the name length (4) and the name
        // "s" (1), so it is the question count. Offset 24 lies 13 bytes further, past that count
        // (4), two values (2 + 2), a text length (4) and "q" (1), and is the count of the first
        // answer list.
        bytes.PatchAt<int32_t>(offset, 0x7fffffff);
        CQuestQuizData store;
        auto reader = ReaderOf(bytes, "QueryData.QDF");
        EXPECT_FALSE(script.LoadQueryData(reader, store)) << offset;
        // The set was not read whole, so nothing of it is kept, even where the bad count comes
        // only after its name and its question's text.
        EXPECT_EQ(0u, store.GetCount());
        EXPECT_EQ(1u, hostileProgress.logs.size());
    }
}

}  // namespace
