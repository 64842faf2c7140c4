/*
 * Feeds handmade byte records through the quest code and compares what comes out: objects read
 * from single records and from blobs, quest texts cut into coloured lines, and finally what the
 * engine puts into the window and the tracker. The free helpers write records in the wire layout,
 * so a test can damage single bytes at known offsets. The engine tests share a fixture that
 * installs a recording host, hands the name tables to the engine and creates both windows before a
 * load. There a load brings quests and records, and later updates change the counts that the shown
 * texts are filled with.
 */
#include "client/windows/community/quest_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/windows/community/quest_tracker_wnd.h"
#include "client/windows/community/quest_wnd.h"
#include "client/windows/gui_main_game.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/neutral_session_hosts.h"

namespace {

// Little-endian record bytes, as the server writes them.
void I32(std::vector<uint8_t>& out, int32_t v) {
    // Shifting the unsigned copy keeps negative values well defined: -3 becomes FD FF FF FF, and
    // 10 becomes 0A 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// Byte layout: type id 0 (4), name length (4), name, done (1), claimed (1), number of counts (4),
// then 4 bytes per count. A three-letter name with two counts gives 4 + 4 + 3 + 2 + 4 + 8 = 25
// bytes. Tests that patch bytes by index rely on these offsets.
std::vector<uint8_t> KillRecord(const std::string& name, bool done, bool claimed,
                                std::vector<int32_t> counts) {
    std::vector<uint8_t> out;
    I32(out, 0);
    I32(out, static_cast<int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(done ? 1 : 0);
    out.push_back(claimed ? 1 : 0);
    I32(out, static_cast<int32_t>(counts.size()));
    for (int32_t c : counts) I32(out, c);
    return out;
}

// Differs from a kill record in having no done and claimed bytes: the number of pairs follows the
// name directly. Pairs are written as given, duplicates included, which a map parameter could not
// carry.
std::vector<uint8_t> TallyRecord(const std::string& name, std::vector<std::pair<int32_t, int32_t>> pairs) {
    std::vector<uint8_t> out;
    I32(out, 0);
    I32(out, static_cast<int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    I32(out, static_cast<int32_t>(pairs.size()));
    for (auto [id, kills] : pairs) {
        I32(out, id);
        I32(out, kills);
    }
    return out;
}

// Puts a 12-byte header, eight zero bytes and a record count, before the joined records. Passing
// count overrides the true number, so a test can announce more records than follow, or a negative
// number.
std::vector<uint8_t> Blob(const std::vector<std::vector<uint8_t>>& records,
                          std::optional<int32_t> count = {}) {
    std::vector<uint8_t> out(8, 0);
    I32(out, count ? *count : static_cast<int32_t>(records.size()));
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

// Answers name lookups from fixed tables. An unknown id is handled in three ways, and the expected
// lines in the tests depend on them: a monster gives a question mark and the id, an item gives no
// value, a map gives an empty string.
class TableNames : public IQuestNames {
public:
    std::string MonsterName(int32_t id) override {
        // The key is cut to 16 bits before the search, so 65637 (65536 + 101) would find the Grey
        // Wolf, while the fallback text prints the full id.
        auto it = monsters.find(static_cast<int16_t>(id));
        return it != monsters.end() ? it->second : "?" + std::to_string(id);
    }
    std::optional<std::string> ItemName(int32_t id) override {
        auto it = items.find(id);
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    // Looking with count first keeps operator[] from inserting an empty name for an unknown world.
    std::string MapName(int16_t world) override { return maps.count(world) ? maps[world] : ""; }
    std::map<int16_t, std::string> monsters{
        {101, "Grey Wolf"}, {102, "Boar"}, {4, "(Elite) Bear"}, {12, "Crow"}};
    std::map<int32_t, std::string> items{{310101, "Healing Draught"}};
    std::map<int16_t, std::string> maps{{7, "Vale"}};
};

stQuestData Quest(const char* name, const char* text) {
    stQuestData q;
    q.m_strName = name;
    q.m_strTitle = (std::string("Title ") + name).c_str();
    q.m_strText = text;
    // The map placeholder is resolved through this parameter: world 7 is Vale in TableNames.
    q.m_nParam[3] = 7;
    return q;
}

std::shared_ptr<CQuestObject> Kill(const std::vector<uint8_t>& record) {
    return MakeQuestObject(CQuestObject::kKillCounts, record.data(), record.size());
}

// The cast is unchecked, so the object must be non-null and made as kill counts. Callers test for
// null or for an empty list first.
const std::vector<int32_t>& Counts(const std::shared_ptr<CQuestObject>& o) {
    return static_cast<const DQuest_KillMonsters&>(*o).m_vecKillCount;
}

TEST(QuestObjectTest, AKillRecordOfTwentyFiveBytesReadsBackEqual) {
    DQuest_KillMonsters object;
    object.SetName("Q01");
    object.SetDone(true);
    object.m_vecKillCount = {4, 10};
    const std::vector<uint8_t> bytes = object.Serialize();
    ASSERT_EQ(bytes.size(), 25u);
    EXPECT_EQ(bytes, KillRecord("Q01", true, false, {4, 10}));

    DQuest_KillMonsters back;
    // Reading starts behind the four-byte type id, which Deserialize does not step over itself.
    // The position then ends at 25, the full size of the record.
    size_t position = 4;
    EXPECT_TRUE(back.Deserialize(bytes.data(), bytes.size(), position));
    EXPECT_EQ(position, 25u);
    EXPECT_EQ(back.GetName(), "Q01");
    EXPECT_TRUE(back.IsDone());
    EXPECT_FALSE(back.IsClaimed());
    EXPECT_EQ(back.m_vecKillCount, (std::vector<int32_t>{4, 10}));
    EXPECT_EQ(back.Serialize(), bytes);
}

// Both pairs are read, so m_nCount stays 2, but the map holds one entry and Serialize writes what
// the map holds: 12 bytes of numbers, 3 of name and one 8-byte pair, 23 in all against the 31 read
// in.
TEST(QuestObjectTest, ALaterPairOfTheSameMonsterOverwritesTheEarlierOne) {
    const std::vector<uint8_t> bytes = TallyRecord("SC1", {{7, 3}, {7, 5}});
    const auto object = MakeQuestObject(CQuestObject::kKillTally, bytes.data(), bytes.size());
    ASSERT_TRUE(object);
    const auto& tally = static_cast<const SCQuest_KilledMonsters&>(*object);
    EXPECT_EQ(tally.m_mapKills, (std::map<int32_t, int32_t>{{7, 5}}));
    EXPECT_EQ(tally.m_nCount, 2);
    EXPECT_EQ(object->Serialize().size(), 12u + 3u + 8u);
}

// No object is made where the type id is incomplete or different. Past that point a damaged record
// still gives an object, holding whatever could be read before the bytes ran out.
TEST(QuestObjectTest, HostileRecordsAreReadOnlyWithinTheirBytes) {
    const std::vector<uint8_t> whole = KillRecord("Q01", true, false, {4, 10});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool made;
        std::string name;
        std::vector<int32_t> counts;
    };
    std::vector<uint8_t> huge = KillRecord("Q", false, false, {1});
    huge[4 + 4 + 1 + 2] = 0xFF;  // the count's low byte: 255 announced, one present
    huge[4 + 4 + 1 + 3] = 0xFF;
    huge[4 + 4 + 1 + 4] = 0xFF;
    // The four bytes together announce 0x7FFFFFFF, or 2147483647, counts. A reader that reserved
    // room for that number before looking at the bytes left would ask for about 8 GB.
    huge[4 + 4 + 1 + 5] = 0x7F;
    std::vector<uint8_t> longName = whole;
    // This is the low byte of the name length: 200 characters announced in a record of 25 bytes,
    // so the name and the counts behind it stay empty.
    longName[4] = 200;
    std::vector<uint8_t> otherType = whole;
    otherType[0] = 1;
    // Cutting two bytes leaves the second count half present, so the list ends after the 4. The
    // length FF FF FF FF reads as -1 and gives an empty name.
    const Case cases[] = {
        {"empty", {}, false, "", {}},
        {"three bytes", {0, 0, 0}, false, "", {}},
        {"other type id", otherType, false, "", {}},
        {"cut inside the counts", std::vector<uint8_t>(whole.begin(), whole.end() - 2), true, "Q01", {4}},
        {"name past the end", longName, true, "", {}},
        {"huge count", huge, true, "Q", {1}},
        {"negative name length", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0}, true, "", {}},
    };
    for (const Case& c : cases) {
        const auto object = Kill(c.bytes);
        ASSERT_EQ(object != nullptr, c.made) << c.what;
        if (!object) continue;
        EXPECT_EQ(object->GetName(), c.name) << c.what;
        EXPECT_EQ(Counts(object), c.counts) << c.what;
    }
    // The bytes are a complete kill record here; the kind alone makes the call return nothing.
    EXPECT_FALSE(MakeQuestObject(5, whole.data(), whole.size()));
}

TEST(QuestObjectTest, BlobsAreReadRecordByRecordAndStopWhereTheyCannotGoOn) {
    struct Case {
        const char* what;
        int32_t kind;
        std::vector<uint8_t> blob;
        std::vector<std::string> names;
    };
    std::vector<uint8_t> unknown = KillRecord("B", false, false, {1});
    unknown[0] = 9;
    const std::vector<uint8_t> two =
        Blob({KillRecord("A", false, false, {1}), KillRecord("B", false, false, {2})});
    // Eleven bytes are one short of the 12-byte header. Kind 2 stops after one record although two
    // are announced. A record cut short still counts, because B's name was read before the missing
    // last byte, whereas type id 9 ends the walk and C is not reached.
    const Case cases[] = {
        {"shorter than its header", 0, std::vector<uint8_t>(11, 0), {}},
        {"two kill records", 0, two, {"A", "B"}},
        {"only the first score record",
         2,
         Blob({TallyRecord("SC1", {{1, 1}}), TallyRecord("SC2", {{2, 2}})}),
         {"SC1"}},
        {"a count beyond the records", 0, Blob({KillRecord("A", false, false, {1})}, 1000000), {"A"}},
        {"a negative count", 0, Blob({KillRecord("A", false, false, {1})}, -3), {}},
        {"cut inside the second", 0, std::vector<uint8_t>(two.begin(), two.end() - 1), {"A", "B"}},
        {"an unknown type id ends it",
         0,
         Blob({KillRecord("A", false, false, {1}), unknown, KillRecord("C", false, false, {1})}),
         {"A"}},
        {"an unknown kind", 1, two, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const auto& o : ReadQuestBlob(c.kind, c.blob)) names.push_back(o->GetName());
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST(QuestTextTest, ColoursAreSixHexCharactersEachPairReadUpToItsFirstNonHexCharacter) {
    EXPECT_EQ(ColourFromHex("FF0000"), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(ColourFromHex("aa00Aa"), (Rgba{170, 0, 170, 255}));
    // The pairs are "A ", "G0" and " 1". The first stops at the space and gives 10; the other two
    // begin with a non-hex character and give 0. The five- and seven-character strings below give
    // zero in all four channels, alpha included.
    EXPECT_EQ(ColourFromHex("A G0 1"), (Rgba{10, 0, 0, 255}));
    EXPECT_EQ(ColourFromHex("FFF"), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(ColourFromHex("FF00000"), (Rgba{0, 0, 0, 0}));
}

// One text and what it must turn into. The two lists run in parallel, one colour per line.
struct TextCase {
    const char* what;
    const char* text;
    std::vector<std::string> lines;
    std::vector<Rgba> colours;
};

TEST(QuestTextTest, TextsAreCutAtSeparatorsIntoColouredLinesWithTheirPlaceholdersExpanded) {
    constexpr Rgba red{255, 0, 0, 255}, purple{170, 0, 170, 255}, green{0, 255, 0, 255};
    // The separator is the two characters backslash and n, hence the doubled backslash in these
    // literals. The monsters and rewardItems placeholders leave the rest of their own line, then
    // add an empty line and their list, all in the colour of the piece they stand in.
    const TextCase cases[] = {
        {"the last piece is dropped", "FF0000Hello\\nAA00AA<map>", {"Hello"}, {red}},
        {"closed by a separator", "FF0000Hello\\nAA00AA<map>\\n", {"Hello", "Vale"}, {red, purple}},
        {"no separator at all", "FF0000Hello", {}, {}},
        {"six characters are skipped", "FF0000\\nFF0000  x  \\n", {"x"}, {red}},
        {"a line feed is no separator", "FF0000a\nb\\n", {"a\nb"}, {red}},
        {"monsters",
         "00FF00<monsters>\\n",
         {"", "", "Grey Wolf: <kill_0>/10", "Boar: <kill_1>/5 (Party)"},
         {green, green, green, green}},
        // The body is trimmed before its placeholders go.
        {"rewards",
         "00FF00Rewards <rewardItems>\\n",
         {"Rewards ", "", "1,500x Lune", "12,345x Exp", "2x Healing Draught"},
         {green, green, green, green, green}},
        {"both: monster lines only",
         "00FF00<monsters><rewardItems>\\n",
         {"", "", "Grey Wolf: <kill_0>/10", "Boar: <kill_1>/5 (Party)"},
         {green, green, green, green}},
    };
    TableNames names;
    for (const TextCase& c : cases) {
        stQuestData q = Quest("Q01", c.text);
        q.m_vecMonsterID = {101, 102};
        q.m_vecKillCount = {10, 5};
        // The flag of 1 belongs to the second monster and gives the Boar its Party suffix; the
        // counts above become the targets after the slash.
        q.m_vecPartyFlag = {0, 1};
        q.m_nRewardLune = 1500;
        q.m_nRewardExp = 12345;
        q.m_vecRewardItemID = {310101, 999, 310101};
        // One item line results from three items: 999 has no name in the table, and the last one
        // has a count of 0.
        q.m_vecRewardItemCount = {2, 3, 0};
        std::vector<std::string> lines;
        std::vector<Rgba> colours;
        // The kill_0 and kill_1 tags are still in the expected lines: formatting leaves them in
        // place, and the engine fills them in when it passes the text on to the windows.
        FormatQuestText(q, std::make_shared<DQuest_KillMonsters>(), names, lines, colours);
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(colours, c.colours) << c.what;
    }
}

TEST(QuestTextTest, ParallelListsAreWalkedToTheShortestAndUnknownMonstersShowTheirId) {
    TableNames names;
    stQuestData q = Quest("Q01", "FFFFFF<monsters>\\n");
    q.m_vecMonsterID = {101, 555, 102};
    q.m_vecKillCount = {10, 3};
    // An empty flag list does not shorten the walk. Three ids and two counts give two lines, and a
    // missing flag just means no Party suffix.
    q.m_vecPartyFlag = {};
    q.m_vecRewardItemID = {310101};
    std::vector<std::string> lines;
    std::vector<Rgba> colours;
    FormatQuestText(q, std::make_shared<DQuest_KillMonsters>(), names, lines, colours);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", "Grey Wolf: <kill_0>/10", "?555: <kill_1>/3"}));

    // With a tally object the same placeholder lists kills made, without targets. The map is
    // ordered by id, so 4 comes before 12 whatever the order they were put in.
    auto tally = std::make_shared<SCQuest_KilledMonsters>();
    tally->m_mapKills = {{12, 3}, {4, 11}};
    lines.clear();
    FormatQuestText(q, tally, names, lines, colours);
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", "(Elite) Bear: 11", "Crow: 3"}));
}

class QuestEngineTest : public guitest::GuiTest {
protected:
    // Keeps the text and colour of the info lines sent to the session host, so tests can count the
    // completion messages.
    class InfoHost : public testsupport::NeutralSessionHost {
    public:
        void AddInfoLine(int16_t, const std::string& text, std::optional<Rgba> colour) override {
            lines.push_back(text);
            colours.push_back(colour);
        }
        std::vector<std::string> lines;
        std::vector<std::optional<Rgba>> colours;
    };

    // The names are set before a load because formatting looks up monsters, items and maps through
    // them. The windows are created first as well, since loads and updates put entries into them.
    void SetUp() override {
        GuiTest::SetUp();
        engine.SetNames(&names);
        Window().Create();
        Tracker().Create();
    }
    CQuestWnd& Window() { return *main.WindowOf<CQuestWnd>(); }
    CQuestTrackerWnd& Tracker() { return *main.WindowOf<CQuestTrackerWnd>(); }
    stQuestData WolfQuest() {
        stQuestData q = Quest("Q01", "FFFF00Hunt <map>\\n00FF00<monsters>\\n");
        q.m_vecMonsterID = {101, 102};
        q.m_vecKillCount = {5, 5};
        q.m_vecPartyFlag = {0, 1};
        return q;
    }
    // Starts over with one quest that wants 5 of each monster, and with the given counts as the
    // stored state. An update is judged against that state, so tests call this again to get a new
    // starting point.
    void LoadWolf(std::vector<int32_t> counts, bool done = false) {
        engine.ClearObjects();
        engine.Load(0, {WolfQuest()}, Blob({KillRecord("Q01", done, false, counts)}));
        engine.Load(2, {WolfQuest()}, Blob({}));
    }
    // Hides the free function of the same name inside the fixture's tests. It turns a record into
    // an object through the engine and passes it straight to Update.
    void Kill(std::vector<int32_t> counts, bool done = false, const std::string& name = "Q01") {
        engine.Update(engine.CreateQuestObject(0, KillRecord(name, done, false, counts)));
    }

    // The order of these members matters: they are destroyed in reverse, so the host outlives its
    // scope object, and the names and the main game outlive the engine that uses them.
    InfoHost host2;
    CScopedInstall<CSessionHost> hostScope{host2};
    TableNames names;
    StandInMainGame main;
    CQuestEngine engine{main};
};

TEST_F(QuestEngineTest, AKillUpdateFillsTheTagsInTheWindowAndTheTracker) {
    LoadWolf({0, 0});
    Kill({3, 5});
    ASSERT_EQ(Window().TabList(0).size(), 1u);
    const QuestTextEntry& entry = Window().TabList(0)[0];
    EXPECT_EQ(entry.title, "Title Q01");
    // The first line comes from the first piece of the text, the other four from the monsters
    // placeholder. The tracker shows the two monster lines alone, with a dash in front.
    EXPECT_EQ(entry.lines,
              (std::vector<std::string>{"Hunt Vale", "", "", "Grey Wolf: 3/5", "Boar: 5/5 (Party)"}));
    ASSERT_EQ(Tracker().Entries().size(), 1u);
    EXPECT_EQ(Tracker().Entries()[0].lines,
              (std::vector<std::string>{"- Grey Wolf: 3/5", "- Boar: 5/5 (Party)"}));
    // The engine keeps its texts with the tags: the next update fills them again.
    Kill({4, 5});
    EXPECT_EQ(Window().TabList(0)[0].lines[3], "Grey Wolf: 4/5");
}

TEST_F(QuestEngineTest, TheCompletionLineIsPrintedOnlyWhenAnObjectiveReachesItsCountFromBelow) {
    // The lines field is the running total of info lines, not the number that one step adds.
    struct Step {
        std::vector<int32_t> counts;
        bool done;
        size_t lines;
    };
    LoadWolf({4, 0});
    // Going from 4 to 5 reaches the target and prints. Repeating 5 does not, and the Boar's move
    // from 0 to 1 is still short of its 5.
    for (const Step& s : {Step{{5, 0}, false, 1}, Step{{5, 0}, false, 1}, Step{{5, 1}, false, 1}}) {
        Kill(s.counts, s.done);
        EXPECT_EQ(host2.lines.size(), s.lines);
    }
    ASSERT_EQ(host2.lines.size(), 1u);
    EXPECT_EQ(host2.lines[0], "Completed quest objective <Kill 5 Grey Wolf>");
    EXPECT_EQ(host2.colours[0], CQuestEngine::kCompletedColour);

    host2.lines.clear();
    LoadWolf({4, 0});
    Kill({6, 0});  // a jump past the count
    EXPECT_TRUE(host2.lines.empty());
    LoadWolf({4, 0}, true);
    Kill({5, 0}, true);  // both done
    EXPECT_TRUE(host2.lines.empty());
}

TEST_F(QuestEngineTest, AKillTagWithoutACountShowsAQuestionMark) {
    stQuestData q = Quest("Q01", "FFFFFF<monsters>\\nFFFFFFx <kill_7> <kill_x>\\n");
    q.m_vecMonsterID = {101};
    q.m_vecKillCount = {5};
    engine.Load(0, {q}, Blob({KillRecord("Q01", false, false, {2})}));
    // There is one count, so index 7 has none and shows the question mark, while kill_x carries no
    // number and stays as written.
    EXPECT_EQ(testsupport::Nth(Window().TabList(0), 0).lines,
              (std::vector<std::string>{"", "", "Grey Wolf: 2/5", "x ? <kill_x>"}));
}

TEST_F(QuestEngineTest, TheFirstScoreRecordGetsLinesAndOnlyScQuestsAreFormattedAgainstIt) {
    stQuestData sc1 = Quest("SC1", "FFFFFF<monsters>\\n");
    stQuestData sc2 = Quest("SC2", "FFFFFFScore\\n");
    stQuestData other = Quest("XX", "FFFFFF<monsters>\\n");
    const std::vector<stQuestData> quests{sc1, sc2, other};
    engine.ClearObjects();
    engine.Load(0, quests, Blob({}));
    // The kind 0 load gives a score quest an entry without lines. They come with the kind 2 load,
    // which brings the tally to list.
    EXPECT_TRUE(engine.TextEntries().at("SC1").lines.empty());
    engine.Load(2, quests,
                Blob({TallyRecord("SC1", {{12, 3}, {4, 11}}), TallyRecord("SC2", {{101, 1}}),
                      TallyRecord("XX", {{101, 1}})}));
    EXPECT_EQ(engine.TextEntries().at("SC1").lines,
              (std::vector<std::string>{"", "", "(Elite) Bear: 11", "Crow: 3"}));
    // The records after the first are not read: their quests keep entries without lines.
    EXPECT_TRUE(engine.TextEntries().at("SC2").lines.empty());
    EXPECT_TRUE(engine.TextEntries().at("XX").lines.empty());
    ASSERT_EQ(engine.Objects().size(), 1u);
    EXPECT_EQ(engine.Objects()[0]->GetName(), "SC1");
    ASSERT_EQ(Window().TabList(3).size(), 1u);
    // The window lays a score text out as a table: counts padded to two digits, the empty lines
    // dropped, and the Elite mark cut out. The space behind the mark remains, hence two blanks
    // before Bear.
    EXPECT_EQ(Window().TabList(3)[0].lines, (std::vector<std::string>{" 11 |  Bear |", " 03 | Crow |"}));
    EXPECT_EQ(Window().TabList(3)[0].colours[0], (Rgba{255, 255, 255, 255}));
}

TEST_F(QuestEngineTest, ASecondQuestMessageWithFewerQuestsKeepsTheTextsAndDropsTheObjects) {
    stQuestData a = Quest("A", "FFFFFFa\\n"), b = Quest("B", "FFFFFFb\\n");
    engine.ClearObjects();
    engine.Load(0, {a, b}, Blob({KillRecord("A", false, false, {}), KillRecord("B", false, false, {})}));
    engine.Load(2, {a, b}, Blob({}));
    // This empties the objects but not the text entries, so B's text outlives the second load,
    // which no longer names it.
    engine.ClearObjects();
    engine.Load(0, {a}, Blob({KillRecord("A", false, false, {})}));
    engine.Load(2, {a}, Blob({}));
    EXPECT_EQ(engine.TextEntries().size(), 2u);
    ASSERT_EQ(engine.Objects().size(), 1u);
    EXPECT_EQ(engine.Objects()[0]->GetName(), "A");
    // An update of a name no longer held is shown but not kept.
    Kill({}, false, "B");
    EXPECT_EQ(engine.Objects().size(), 1u);
    EXPECT_EQ(Window().TabList(0).size(), 2u);
}

TEST_F(QuestEngineTest, UnknownKindsAndTypesChangeNothing) {
    LoadWolf({1, 0});
    // Both counts at 5 would meet both targets if applied, so the stored counts and the info lines
    // would both betray an update that got through. The bad type id, the unknown kind and the null
    // object must each leave the state alone.
    std::vector<uint8_t> other = KillRecord("Q01", false, false, {5, 5});
    other[0] = 3;
    engine.Update(engine.CreateQuestObject(0, other));
    engine.Update(engine.CreateQuestObject(7, KillRecord("Q01", false, false, {5, 5})));
    engine.Update(nullptr);
    ASSERT_FALSE(engine.Objects().empty());
    EXPECT_EQ(Counts(engine.Objects()[0]), (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(host2.lines.empty());
}

}  // namespace
