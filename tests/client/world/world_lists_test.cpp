/*
 * Checks the loaders for map names, world paths and preload lists by feeding them bytes built in
 * memory or files in a temporary data folder, then reading the filled stores. World paths have to
 * be loaded before the lists, because each world record names the list file that belongs to it. A
 * progress recorder lives through the loads and collects the byte counts and log lines the tests
 * compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/world/script_prop.h"
#include "client/world/world_data.h"
#include "tests/client/world/template_layouts.h"
#include "tools/fixtures/world_template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

TEST(MapNameTables, NamesFillTheir30ByteFieldAndEndThere) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    struct Case {
        const char* what;
        std::string written;
        std::string read;
    };
    // The zero case passes its length of 5 explicitly, since a plain literal would end at the zero
    // byte. All five bytes are written, but reading stops at the zero and gives "ab".
    const std::vector<Case> cases = {
        {"short", "Hollow Reach", "Hollow Reach"},
        {"29 characters and the terminator", std::string(29, 'a'), std::string(29, 'a')},
        {"all 30 bytes used", std::string(30, 'b'), std::string(30, 'b')},
        {"empty", "", ""},
        {"zero inside", std::string("ab\0cd", 5), "ab"},
    };
    // The cases get ids 100 to 104. A further record then repeats id 100, and the first name has
    // to stay.
    std::vector<fixtures::MapNameSpec> records;
    for (size_t i = 0; i < cases.size(); ++i)
        records.push_back({static_cast<int32_t>(100 + i), cases[i].written});
    // The record after a full field still reads from its own offset.
    records.push_back({100, "repeated"});
    records.push_back({200, "after"});
    const auto bytes = fixtures::WriteMapNames(records);
    // A 4-byte count, then 34 bytes a record: a 4-byte id and the 30-byte name. Seven records make
    // 4 + 238 = 242 bytes.
    EXPECT_EQ(4u + 34u * records.size(), bytes.Size());
    // The same bytes go through both loaders, each time into a new store. One fills the titles and
    // the other the names, and the table not loaded must stay empty.
    for (bool mmn : {true, false}) {
        CWorldLists store;
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(mmn ? script.LoadMapListMmn(reader, store) : script.LoadMapListMif(reader, store));
        for (size_t i = 0; i < cases.size(); ++i) {
            const int32_t id = static_cast<int32_t>(100 + i);
            EXPECT_EQ(cases[i].read, mmn ? store.GetMapTitle(id) : store.GetMapName(id)) << cases[i].what;
            EXPECT_EQ("", mmn ? store.GetMapName(id) : store.GetMapTitle(id));
        }
        EXPECT_EQ("after", mmn ? store.GetMapTitle(200) : store.GetMapName(200));
        // An unknown id gives an empty text instead of an error.
        EXPECT_EQ("", store.GetMapTitle(999));
    }
}

// A name laid out by hand (the format) lands under its world in both tables.
TEST(MapNameTables, ALaidOutNameLandsUnderItsWorld) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    const auto bytes = worldtest::FileOfRecords({worldtest::LaidOutMapName()});
    CWorldLists store;
    auto mmn = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadMapListMmn(mmn, store));
    // A second reader over the same bytes, because the first one has already been read through.
    auto mif = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadMapListMif(mif, store));
    // The id needs more than 16 bits, so a loader that kept only the low two bytes would file the
    // name under 7.
    EXPECT_EQ("Hollow Reach", store.GetMapTitle(0x10007));
    EXPECT_EQ("Hollow Reach", store.GetMapName(0x10007));
}

// From the fixture writer's bytes (the round trip) and with the first record laid out by hand (the format).
TEST(WorldTable, EveryPathRoundTripsAndTheFirstRecordOfAWorldIsKept) {
    // The written run alone would pass if writer and loader shared the same wrong field order; the
    // hand-laid record rules that out.
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        worldtest::RecordingProgress progress;
        worldtest::FakeLinks links;
        CScriptProp script(links);
        CWorldLists store;
        using worldtest::WrittenRecord;
        const auto bytes = worldtest::FileOfRecords(
            {laidOut ? worldtest::LaidOutWorldPath() : WrittenRecord(worldtest::DistinctWorldPath()),
             WrittenRecord(fixtures::WorldPathSpec{0x10200, "later", "", "", "", "", ""}),
             WrittenRecord(fixtures::WorldPathSpec{-3, "", "", "", "", "", ""})});
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadWorldDataPath(reader, store));
        // Three records give two worlds: the second repeats id 0x10200 and is dropped, while the
        // negative id -3 is kept like any other.
        ASSERT_EQ(2u, store.m_Worlds.size());
        const CWorldData* w = store.GetWorldData(0x10200);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(0x10200, w->m_nWorldID);
        // Every path has its own text, so two swapped fields would show up here.
        EXPECT_EQ("data\\w200", w->m_strPath1);
        EXPECT_EQ("tex\\w200", w->m_strTerrainTexPath);
        EXPECT_EQ("map\\w200.map", w->m_strMapFile);
        EXPECT_EQ("obj\\w200", w->m_strPath4);
        EXPECT_EQ("list\\w200.lst", w->m_strPreloadList);
        EXPECT_EQ("rain2.shd", w->m_strWeatherTexture);
        EXPECT_EQ("rain2.shd", store.GetWeatherTexture(0x10200));
        // A world without a record gets the default weather texture, although looking up its data
        // gives null.
        EXPECT_EQ("rain.shd", store.GetWeatherTexture(7));
        EXPECT_EQ(nullptr, store.GetWorldData(7));
        EXPECT_EQ(static_cast<int64_t>(bytes.Size()), progress.loadedBytes);
    }
}

TEST(PreloadLists, EachListKeepsDistinctValuesInTheOrderOfFirstOccurrence) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    // The lists are, in order: monster ids, fix names, list 3, list 4, textures, mor names and
    // list 7. Each of the first four repeats a value.
    const auto bytes =
        fixtures::WritePreloadList({{5001, 5002, 5001},
                                    {"st001_01.fix", "st002.fix", "st001_01.fix", "st001_01.fix"},
                                    {"three", "three"},
                                    {4, 4, -4},
                                    {"a.dds", "A.dds"},
                                    {"m.mor"},
                                    {}});
    CWorldData world;
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(script.LoadPreloadList(reader, world));
    // The second 5001 is dropped and the first keeps its place. In the same way 4, 4, -4 becomes
    // 4, -4, since the sign counts.
    EXPECT_EQ((std::vector<int32_t>{5001, 5002}), world.m_MonsterIDs);
    EXPECT_EQ((std::vector<std::string_view>{"st001_01.fix", "st002.fix"}), world.m_FixNames);
    EXPECT_EQ((std::vector<std::string_view>{"three"}), world.m_List3Names);
    EXPECT_EQ((std::vector<int32_t>{4, -4}), world.m_List4Values);
    // Texts are compared exactly.
    EXPECT_EQ((std::vector<std::string_view>{"a.dds", "A.dds"}), world.m_TextureNames);
    EXPECT_EQ((std::vector<std::string_view>{"m.mor"}), world.m_MorNames);
    EXPECT_TRUE(world.m_List7Names.empty());
    // Dropped duplicates still count as loaded bytes, so progress reaches the full size of the
    // file.
    EXPECT_EQ(static_cast<int64_t>(bytes.Size()), progress.loadedBytes);
}

// The names view text the world owns, not the file's bytes: they stay after the reader and its bytes are
// gone, and a second list read into the same world adds text without moving the first list's names.
TEST(PreloadLists, NamesOutliveTheFileAndASecondListKeepsTheFirstNames) {
    worldtest::RecordingProgress progress;
    worldtest::FakeLinks links;
    CScriptProp script(links);
    CWorldData world;
    {
        auto bytes =
            fixtures::WritePreloadList({{1}, {"first.fix", "second.fix"}, {}, {}, {"t.dds"}, {}, {}});
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadPreloadList(reader, world));
        // Emptying the buffer makes names that still pointed into the file's bytes likely to fail
        // the checks below.
        bytes.Truncate(0);
    }
    // Keeps the address of the first name's text, to be compared after the world has taken in many
    // more.
    const std::string_view firstName = world.m_FixNames.at(0);
    std::vector<std::string> later;
    // Forty names of 30 characters or more make the world's storage grow, which is when text
    // already stored could be moved.
    for (int i = 0; i < 40; ++i) later.push_back("later_" + std::to_string(i) + "_with_a_longer_name.fix");
    {
        auto bytes = fixtures::WritePreloadList({{2}, later, {}, {}, {"T.dds", "t.dds"}, {}, {}});
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadPreloadList(reader, world));
    }
    // This name is already there and must add nothing. The next one comes from a temporary string
    // that is gone after its statement, so the world has to copy the text.
    world.AddFixName("first.fix");
    world.AddFixName(std::string("added.fix"));
    // Two names from the first list, 40 from the second and one added by hand: 43.
    ASSERT_EQ(2u + later.size() + 1u, world.m_FixNames.size());
    // Compares addresses, not text: an equal copy elsewhere would leave views taken earlier
    // dangling.
    EXPECT_EQ(firstName.data(), world.m_FixNames[0].data());
    EXPECT_EQ("first.fix", world.m_FixNames[0]);
    EXPECT_EQ("second.fix", world.m_FixNames[1]);
    for (size_t i = 0; i < later.size(); ++i) EXPECT_EQ(later[i], world.m_FixNames[2 + i]);
    EXPECT_EQ("added.fix", world.m_FixNames.back());
    // The second list holds "T.dds" and then "t.dds". Only the first is new, so duplicates are
    // found across lists as well as within one.
    EXPECT_EQ((std::vector<std::string_view>{"t.dds", "T.dds"}), world.m_TextureNames);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), world.m_MonsterIDs);
}

TEST(PreloadLists, AMissingOrUnsafeListSkipsOnlyItsWorld) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    struct Case {
        const char* what;
        std::string world2List;
        // Whether a file outside.lst is put in the data root. It holds monster 2, so a loader that
        // merely stripped the "..\" would find it and fill world 2.
        bool written;
    };
    const std::vector<Case> cases = {
        {"missing", "lists\\w2.lst", false},
        {"leaves the folder", "..\\outside.lst", true},
        {"absolute", "/tmp/w2.lst", true},
        {"drive letter", "c:\\w2.lst", true},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the count of log lines below belongs to this case alone.
        worldtest::RecordingProgress progress;
        worldtest::DataFolder folder;
        // On disk the folder and file names differ in case from the "lists\w1.lst" in the world
        // record, so the load also relies on lookup that ignores case and accepts backslashes.
        folder.Write("Lists/W1.LST", fixtures::WritePreloadList({{1}}));
        folder.Write("Lists/w3.lst", fixtures::WritePreloadList({{3}, {"c.fix"}}));
        if (c.written) folder.Write("outside.lst", fixtures::WritePreloadList({{2}}));
        CWorldLists store;
        // World 2 is last in the file but between the others by id. Whichever order the loader
        // follows, worlds 1 and 3 must both get their lists.
        const auto wpf = fixtures::WriteWorldPaths({{3, "", "", "", "", "lists\\w3.lst", ""},
                                                    {1, "", "", "", "", "lists\\w1.lst", ""},
                                                    {2, "", "", "", "", c.world2List, ""}});
        auto reader = ReaderOf(wpf);
        ASSERT_TRUE(script.LoadWorldDataPath(reader, store));
        // One failed list makes the whole call return false, even though the other worlds are
        // filled. The result therefore doesn't mean that nothing was loaded.
        EXPECT_FALSE(script.LoadWorldList(store)) << c.what;
        EXPECT_EQ((std::vector<int32_t>{1}), store.GetWorldData(1)->m_MonsterIDs) << c.what;
        EXPECT_TRUE(store.GetWorldData(2)->m_MonsterIDs.empty()) << c.what;
        EXPECT_EQ((std::vector<int32_t>{3}), store.GetWorldData(3)->m_MonsterIDs) << c.what;
        EXPECT_EQ((std::vector<std::string_view>{"c.fix"}), store.GetWorldData(3)->m_FixNames) << c.what;
        ASSERT_EQ(1u, progress.logs.size()) << c.what;
        EXPECT_NE(std::string::npos, progress.logs[0].find(c.world2List)) << c.what;
    }
}

TEST(PreloadLists, AListThatStopsEarlyKeepsWhatWasReadWithOneLogLine) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    const auto whole = fixtures::WritePreloadList({{1, 2}, {"a.fix"}, {}, {}, {"t.dds"}, {}, {"z"}});
    // Tries every cut from an empty file to one byte short. The full length is left out because
    // that load would succeed.
    for (size_t length = 0; length < whole.Size(); ++length) {
        worldtest::RecordingProgress progress;
        // Cuts a copy, so the next length starts from the whole list again.
        fixtures::ByteWriter cut = whole;
        cut.Truncate(length);
        CWorldData world;
        auto reader = ReaderOf(cut, "w.lst");
        EXPECT_FALSE(script.LoadPreloadList(reader, world)) << length;
        EXPECT_EQ(1u, progress.logs.size()) << length;
        // How many ids survive depends on the cut, but there can't be more than the two written.
        EXPECT_LE(world.m_MonsterIDs.size(), 2u);
        // The "z" of list 7 is the last text in the file, so any cut damages it, and a partly read
        // entry must not be stored.
        EXPECT_TRUE(world.m_List7Names.empty()) << length;
    }
}

}  // namespace
