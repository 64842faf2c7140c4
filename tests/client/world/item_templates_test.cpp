/*
 * Checks how item, option, costume and scroll records get from file bytes into a CItemProp, and
 * what the store does with repeated ids, growth and missing files. Most tests write a file with
 * the fixture writers, load it through the fixture's CScriptProp and look the records up by id.
 * Names of meshes and textures are resolved through FakeLinks during the load, so a test has to
 * fill in its links first. The mesh and material links are kept by item id beside the templates,
 * and an id can have either without the other.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "client/world/item_prop.h"
#include "client/world/script_prop.h"
#include "tests/client/world/template_layouts.h"
#include "tests/support/recording_message_box.h"
#include "tools/fixtures/template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

using worldtest::DistinctItem;

class ItemTemplates : public ::testing::Test {
protected:
    worldtest::RecordingProgress m_Progress;
    worldtest::FakeLinks m_Links;
    // Declared after m_Links because members are constructed in order and this one is built from
    // the links. It keeps using that same object: tests add meshes and textures after
    // construction, and the loads find them.
    CScriptProp m_Script{m_Links};
    CItemProp m_Items;
};

// Every field a value of its own, so a field read into the wrong member shows: from the fixture writer's
// bytes (the round trip) and from the record laid out by hand (the format itself).
struct ItemBytes {
    const char* source;
    // A plain function pointer is enough because the lambdas capture nothing. The bytes are built
    // only when a test calls it.
    fixtures::ByteWriter (*bytes)();
    // GoogleTest finds this by argument lookup and prints the source name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const ItemBytes& b, std::ostream* os) { *os << b.source; }
};
class EveryItemField : public ItemTemplates, public ::testing::WithParamInterface<ItemBytes> {};

// Runs the same checks on both sources. The writer alone could share a mistake with the loader,
// such as two swapped fields, and the round trip would still succeed; the record laid out by hand
// does not depend on the writer. The last argument turns the source into the test name's suffix,
// which must be made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ItemTemplates, EveryItemField,
    ::testing::Values(ItemBytes{"Written", [] { return fixtures::WriteItemTemplates({DistinctItem()}); }},
                      ItemBytes{"LaidOut",
                                [] { return worldtest::FileOfRecords({worldtest::LaidOutItem()}); }}),
    [](const ::testing::TestParamInfo<ItemBytes>& info) { return std::string(info.param.source); });

TEST_P(EveryItemField, IsReadIntoItsMember) {
    CMshMesh* mesh = reinterpret_cast<CMshMesh*>(&m_Links);  // only compared, never used
    // Another address used only as a mark. It differs from the one for the mesh, so a mix-up of
    // the two pointers would show.
    auto* glow = reinterpret_cast<engine::CFixObj*>(&m_Items);
    // The key combines a mesh table with a name. The item's tribe is 2, so the mesh is registered
    // in table 2 and would not be found in another.
    m_Links.meshes[{2, "Blade.msh"}] = mesh;
    m_Links.effectMeshes["glow.fix"] = glow;
    m_Links.textures = {{"mat_a", 101}, {"mat_b", 102}, {"icon_a", 103}, {"icon_b", 104}};
    const auto bytes = GetParam().bytes();
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(m_Script.LoadItemTemplate(reader, m_Items));

    const CItemTemplate* t = m_Items.GetItemTemplate(10101);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(11, t->m_nKind);
    EXPECT_EQ(3, t->m_nValue3);
    EXPECT_EQ(2, t->m_nTribe);
    EXPECT_EQ(5, t->m_nValue5);
    EXPECT_EQ("Blade", t->m_strName);
    EXPECT_EQ("Second", t->m_strName2);
    EXPECT_EQ(6, t->m_nSize);
    // From here on a number is the field's place in the record, with texts taking up places too:
    // the description is the 22nd field, so the price after it is 23. Floats add a half, so a
    // value that passed through an integer would not match.
    EXPECT_EQ(9, t->m_nAttackMin);
    EXPECT_EQ(10, t->m_nAttackMax);
    EXPECT_EQ(11, t->m_nDefence);
    EXPECT_EQ(12, t->m_nReqLevel);
    EXPECT_EQ(13.5f, t->m_fReqDex);
    EXPECT_EQ(14.5f, t->m_fReqStr);
    EXPECT_EQ(15.5f, t->m_fReqInt);
    EXPECT_EQ(16.5f, t->m_fReqSense);
    EXPECT_EQ(17.5f, t->m_fReqStamina);
    EXPECT_EQ(18.5f, t->m_fReqKi);
    EXPECT_EQ(19, t->m_nValue19);
    EXPECT_EQ(20, t->m_nCritical);
    EXPECT_EQ(21, t->m_nOverpower);
    EXPECT_EQ("A blade", t->m_strDesc);
    EXPECT_EQ(23, t->m_nPrice);
    EXPECT_EQ(24, t->m_nValue24);
    EXPECT_EQ(25.5f, t->m_fAttackSpeed);
    EXPECT_EQ(26, t->m_nMaxDurability);
    EXPECT_EQ(27, t->m_nDurabilityFlag);
    EXPECT_EQ(28.5f, t->m_fRange);
    EXPECT_EQ(29, t->m_nValue29);
    EXPECT_EQ(30, t->m_nAttribute);
    EXPECT_EQ(31, t->m_nOptionID);
    EXPECT_EQ(32, t->m_nScrollID);
    EXPECT_EQ(33, t->m_nGlowEffectID);
    EXPECT_EQ("Blade.msh", t->m_strMesh);
    EXPECT_EQ("mat_a", t->m_strMat1);
    EXPECT_EQ("mat_b", t->m_strMat2);
    EXPECT_EQ(37, t->m_nValue37);
    EXPECT_EQ("icon_a", t->m_strIcon);
    EXPECT_EQ("icon_b", t->m_strIcon2);
    EXPECT_EQ(40.5f, t->m_fTrailWidth);
    EXPECT_EQ(41.5f, t->m_fTrailLength);
    EXPECT_EQ("BLUE", t->m_strColor);
    EXPECT_EQ("glow.fix", t->m_strEffectMesh);
    EXPECT_EQ(44, t->m_nValue44);
    EXPECT_EQ(45, t->m_nLunePrice);
    // The six values are places 46 to 51, so the usage time follows with 52 and the five bonuses
    // run from 53.5 to 57.5. An array read one element too short or too long would shift what
    // comes after it.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(46 + i, t->m_nTrade[i]);
    EXPECT_EQ(52, t->m_nUsageTime);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(53.5f + static_cast<float>(i), t->m_fBonus[i]);

    // The values from here on are not in the record but worked out from it while loading: the
    // colour number from "BLUE", the texture ids from the icon names and the cell size 2 by 3 from
    // size 6.
    EXPECT_EQ(-4, t->m_nColor);
    EXPECT_EQ(103, t->m_nIconTexID);
    EXPECT_EQ(104, t->m_nIcon2TexID);
    EXPECT_EQ(glow, t->m_pEffectMesh);
    EXPECT_EQ(2, t->m_nCellWidth);
    EXPECT_EQ(3, t->m_nCellHeight);
    // Mesh and materials are asked of the store by item id, as they are kept there and not read
    // from the template.
    EXPECT_EQ(mesh, m_Items.GetItemMesh(10101));
    EXPECT_EQ(101, m_Items.GetMatID1(10101));
    EXPECT_EQ(102, m_Items.GetMatID2(10101));
    // Every byte of the file has to be accounted for, the four of the count included.
    EXPECT_EQ(static_cast<int64_t>(bytes.Size()), m_Progress.loadedBytes);
    EXPECT_TRUE(m_Progress.logs.empty());
}

TEST_F(ItemTemplates, AnEmptyRecordHasTheSizeOfItsFields) {
    fixtures::ItemTemplateSpec empty;
    empty.desc = empty.mesh = empty.mat1 = empty.mat2 = empty.colour = empty.effectMesh = "";
    // 46 numeric fields (one of them int16) and eleven empty strings.
    EXPECT_EQ(4u + 214u, fixtures::WriteItemTemplates({empty}).Size());
}

// Sizes 1 to 6 map to a width and height in cells, and another size falls back to 1 by 1. A colour
// is either one of the fixed upper-case names, which give negative numbers, or the name of a
// texture, which gives that texture's id. A name that is neither gives -1, as "blue" does because
// case matters.
TEST_F(ItemTemplates, DerivedValuesFollowTheirFields) {
    struct Case {
        int32_t size, width, height;
        std::string colour;
        int32_t colourValue;
    };
    m_Links.textures["glowtex"] = 77;
    const std::vector<Case> cases = {
        {1, 1, 1, "RED", -2},    {2, 1, 2, "GREEN", -3},   {3, 2, 1, "BLUE", -4},    {4, 1, 3, "YELLOW", -5},
        {5, 2, 2, "PURPLE", -6}, {6, 2, 3, "TEAL", -7},    {0, 1, 1, "BLACK", -8},   {7, 1, 1, "QOLT", -9},
        {-1, 1, 1, "NULL", -1},  {1, 1, 1, "glowtex", 77}, {1, 1, 1, "missing", -1}, {1, 1, 1, "blue", -1},
    };
    std::vector<fixtures::ItemTemplateSpec> specs;
    for (size_t i = 0; i < cases.size(); ++i) {
        fixtures::ItemTemplateSpec r;
        // The id carries the index of the case, so the second loop can find the record that
        // belongs to it.
        r.itemID = 20000 + static_cast<int32_t>(i);
        r.size = cases[i].size;
        r.colour = cases[i].colour;
        specs.push_back(r);
    }
    const auto bytes = fixtures::WriteItemTemplates(specs);
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(m_Script.LoadItemTemplate(reader, m_Items));
    for (size_t i = 0; i < cases.size(); ++i) {
        const CItemTemplate* t = m_Items.GetItemTemplate(20000 + static_cast<int32_t>(i));
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(cases[i].width, t->m_nCellWidth) << "size " << cases[i].size;
        EXPECT_EQ(cases[i].height, t->m_nCellHeight) << "size " << cases[i].size;
        EXPECT_EQ(cases[i].colourValue, t->m_nColor) << cases[i].colour;
        // No effect mesh is registered in the links, so the lookup must leave a null pointer.
        EXPECT_EQ(nullptr, t->m_pEffectMesh);
    }
}

TEST_F(ItemTemplates, MeshesComeFromTheTableOfTheTribe) {
    // Small numbers turned into pointers. They are only compared, so nothing may follow them.
    CMshMesh* meshes[3] = {reinterpret_cast<CMshMesh*>(1), reinterpret_cast<CMshMesh*>(2),
                           reinterpret_cast<CMshMesh*>(3)};
    for (int table = 1; table <= 3; ++table) m_Links.meshes[{table, "m"}] = meshes[table - 1];
    // Tribes 0 and 1 share table 1, while 2 and 3 have their own. The name "m" exists in all three
    // tables, so a null for 4, 7 or -1 comes from the tribe and not from a missing mesh.
    const std::vector<std::pair<int32_t, CMshMesh*>> cases = {{0, meshes[0]}, {1, meshes[0]}, {2, meshes[1]},
                                                              {3, meshes[2]}, {4, nullptr},   {7, nullptr},
                                                              {-1, nullptr}};
    std::vector<fixtures::ItemTemplateSpec> specs;
    for (size_t i = 0; i < cases.size(); ++i) {
        fixtures::ItemTemplateSpec r;
        r.itemID = 30000 + static_cast<int32_t>(i);
        r.tribe = cases[i].first;
        r.mesh = "m";
        specs.push_back(r);
    }
    const auto bytes = fixtures::WriteItemTemplates(specs);
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(m_Script.LoadItemTemplate(reader, m_Items));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].second, m_Items.GetItemMesh(30000 + static_cast<int32_t>(i)))
            << "tribe " << cases[i].first;
}

// The template, the mesh and the two materials are settled separately for an id. The first record
// fixes whatever it supplies, and a later one can fill only what is still open.
TEST_F(ItemTemplates, TheFirstRecordOfAnIdWinsWithItsMeshAndMaterials) {
    m_Links.textures = {{"first", 1}, {"second", 2}, {"later", 3}};
    m_Links.meshes[{1, "a"}] = reinterpret_cast<CMshMesh*>(10);
    m_Links.meshes[{1, "b"}] = reinterpret_cast<CMshMesh*>(11);
    fixtures::ItemTemplateSpec first;
    // The empty second material leaves that slot of item 40000 open, which the repeated record
    // then fills with "second".
    first.itemID = 40000, first.name = "first", first.mesh = "a", first.mat1 = "first", first.mat2 = "";
    fixtures::ItemTemplateSpec again = first;
    again.name = "again", again.mesh = "b", again.mat1 = "later", again.mat2 = "second";
    fixtures::ItemTemplateSpec noMaterial;
    noMaterial.itemID = 40001, noMaterial.mat1 = "missing", noMaterial.mat2 = "NULL";
    const auto bytes = fixtures::WriteItemTemplates({first, again, noMaterial});
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(m_Script.LoadItemTemplate(reader, m_Items));

    EXPECT_EQ(2u, m_Items.GetItemCount());
    EXPECT_EQ("first", m_Items.GetItemTemplate(40000)->m_strName);
    EXPECT_EQ(reinterpret_cast<CMshMesh*>(10), m_Items.GetItemMesh(40000));
    // The repeat names "later", whose id is 3, but the slot already holds 1 and must not change.
    EXPECT_EQ(1, m_Items.GetMatID1(40000));
    // The first record had no second material; the repeated one registers its own, as the table is per id.
    EXPECT_EQ(2, m_Items.GetMatID2(40000));
    // A texture name that the links do not know gives -1, the same answer as for an item without a
    // material.
    EXPECT_EQ(-1, m_Items.GetMatID1(40001));
    EXPECT_EQ(-1, m_Items.GetMatID2(40001));
    EXPECT_EQ(nullptr, m_Items.GetItemTemplate(12345));
}

// The texts of loaded items view the file's bytes, which the store keeps: they must stay valid after the
// reader is gone, after the buffer it read with has read other files, and after bytes a caller handed in are
// freed; and a store that reads two item files keeps both.
TEST_F(ItemTemplates, TextsOutliveTheReaderItsBufferAndTheCallersBytes) {
    // Both tags used on disk have four letters, so the two files place their texts at the same
    // offsets. If a text viewed a buffer that was filled again, "file" would turn into "FILE" and
    // the comparison would fail.
    auto items = [](int32_t firstID, const std::string& tag) {
        std::vector<fixtures::ItemTemplateSpec> list(3);
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].itemID = firstID + static_cast<int32_t>(i);
            list[i].name = tag + " name " + std::to_string(i);
            list[i].desc = tag + " a description longer than one word of the scan " + std::to_string(i);
            list[i].icon = tag + std::to_string(i);
        }
        return list;
    };
    auto expectTexts = [&](int32_t firstID, const std::string& tag) {
        for (int32_t i = 0; i < 3; ++i) {
            const CItemTemplate* t = m_Items.GetItemTemplate(firstID + i);
            ASSERT_NE(nullptr, t) << firstID + i;
            EXPECT_EQ(tag + " name " + std::to_string(i), t->m_strName);
            EXPECT_EQ(tag + " a description longer than one word of the scan " + std::to_string(i),
                      t->m_strDesc);
            EXPECT_EQ(tag + std::to_string(i), t->m_strIcon);
        }
    };
    worldtest::DataFolder folder;
    folder.Write("ItemTemplateDB.ITT", fixtures::WriteItemTemplates(items(100, "file")));
    // Files of the same size with other bytes: read into a reused buffer, they would overwrite the texts.
    folder.Write("Other.ITT", fixtures::WriteItemTemplates(items(100, "FILE")));
    ASSERT_TRUE(m_Script.LoadItemTemplate("ItemTemplateDB.ITT", m_Items));
    // Opens the other file three times, with each reader gone before the next, so that a buffer
    // handed back for reuse gets several chances to be overwritten before the texts are checked.
    for (int i = 0; i < 3; ++i) {
        CTemplateReader other("Other.ITT");
        ASSERT_TRUE(other.Ok());
    }
    {
        // Held through a pointer so that the bytes can be freed while the reader is still alive.
        auto bytes = std::make_unique<fixtures::ByteWriter>(fixtures::WriteItemTemplates(items(200, "held")));
        auto reader = ReaderOf(*bytes);
        ASSERT_TRUE(m_Script.LoadItemTemplate(reader, m_Items));
        bytes.reset();
        // The reader reads on from its copy: nothing it read before or reads after views the freed bytes.
        EXPECT_TRUE(reader.Finish(3));
    }
    // Checked after the block, when the second reader is gone as well. The first file's texts are
    // checked again here, since the second load could have replaced the bytes they view.
    expectTexts(100, "file");
    expectTexts(200, "held");
    EXPECT_EQ(6u, m_Items.GetItemCount());
}

// A record is read through a cursor first and, when it does not read whole, again through the reader: the
// log line must still name the text whose length is bad, with the offset and error single reads give.
TEST_F(ItemTemplates, ABadTextLengthStopsTheLoadAtThatTextsLength) {
    fixtures::ItemTemplateSpec empty;
    empty.itemID = 7;
    empty.desc = empty.mesh = empty.mat1 = empty.mat2 = empty.colour = empty.effectMesh = "";
    const auto good = fixtures::WriteItemTemplates({empty});
    // The length of each text: the count, then the numbers and lengths in the order of the record.
    const size_t textLengths[] = {24, 28, 88, 136, 140, 144, 150, 154, 166, 170};
    struct Case {
        int32_t length;
        std::string error;
        uint64_t wanted;
    };
    // The wanted figure depends on the check that fails. A negative length is shown as unsigned,
    // so -1 becomes 0xffffffff. A length of 256 is refused against the limit before the file's
    // size matters. A length of 255 is allowed but runs off the end, and the 259 wanted includes
    // the four bytes of the length itself.
    const Case cases[] = {
        {-1, "negative length", 0xffffffffu}, {256, "length above limit", 256}, {255, "truncated", 259}};
    for (const size_t at : textLengths) {
        for (const Case& c : cases) {
            // Hides the fixture's m_Progress for this case. The log line arrives in this inner
            // recorder, which starts empty for each patched file.
            worldtest::RecordingProgress progress;
            fixtures::ByteWriter patched = good;
            patched.PatchAt<int32_t>(at, c.length);
            auto reader = ReaderOf(patched, "ItemTemplateDB.ITT");
            CItemProp items;
            EXPECT_FALSE(m_Script.LoadItemTemplate(reader, items));
            ASSERT_EQ(1u, progress.logs.size());
            EXPECT_EQ("ItemTemplateDB.ITT: load stopped, " + c.error + " at offset " + std::to_string(at) +
                          ": wanted " + std::to_string(c.wanted) + ", " + std::to_string(good.Size() - at) +
                          " left; 0 records kept",
                      progress.logs[0]);
            EXPECT_EQ(0u, items.GetItemCount());
        }
    }
}

// Templates and links share one slot per id: ids anywhere in the int32 range, ids with links but no
// template, and enough of them that the table grows while holding both.
TEST_F(ItemTemplates, TemplatesAndLinksOfManyIdsStayApart) {
    m_Links.textures = {{"one", 1}, {"two", 2}};
    m_Links.meshes[{1, "m"}] = reinterpret_cast<CMshMesh*>(8);
    // 0, -1 and both ends of the range are ordinary ids. The table must not treat one of them as
    // the mark of an empty slot.
    std::vector<int32_t> ids = {0, -1, 1, INT32_MIN, INT32_MAX, 1 << 16, -(1 << 16)};
    for (int32_t i = 0; i < 3000; ++i) ids.push_back(100000 + i * 37);
    for (size_t i = 0; i < ids.size(); ++i) {
        const int32_t id = ids[i];
        // The position in the list picks one of three histories for an id, and the second loop
        // uses the same remainder to know what to expect. Changing one switch case means changing
        // the checks below.
        switch (i % 3) {
            case 0: {  // a template only
                auto t = std::make_unique<CItemTemplate>();
                t->m_nItemID = id;
                ASSERT_TRUE(m_Items.AddItemTemplate(id, std::move(t)));
                break;
            }
            case 1:  // links only
                // Creates the slot before any template exists. Such an id must not be counted as
                // an item, nor return a template.
                m_Items.RegisterItemMesh(id, "m", 1, m_Links);
                m_Items.SetMatID2(id, "two", m_Links);
                break;
            default: {  // links first, then the template, then links that must not replace the first
                m_Items.SetMatID1(id, "one", m_Links);
                auto t = std::make_unique<CItemTemplate>();
                t->m_nItemID = id;
                ASSERT_TRUE(m_Items.AddItemTemplate(id, std::move(t)));
                // The first material must survive the arrival of the template as well as this
                // second call, so the id expected later is 1 and not 2.
                m_Items.SetMatID1(id, "two", m_Links);
                // A second template for an id is refused, and the checks below still find the one
                // that carries the right m_nItemID.
                EXPECT_FALSE(m_Items.AddItemTemplate(id, std::make_unique<CItemTemplate>()));
                break;
            }
        }
    }
    size_t templates = 0;
    // A separate pass after all insertions, so that entries made early are looked up in the table
    // at its final size.
    for (size_t i = 0; i < ids.size(); ++i) {
        const int32_t id = ids[i];
        const CItemTemplate* t = m_Items.GetItemTemplate(id);
        SCOPED_TRACE(id);
        if (i % 3 == 1) {
            EXPECT_EQ(nullptr, t);
            EXPECT_EQ(reinterpret_cast<CMshMesh*>(8), m_Items.GetItemMesh(id));
            EXPECT_EQ(-1, m_Items.GetMatID1(id));
            EXPECT_EQ(2, m_Items.GetMatID2(id));
            continue;
        }
        ++templates;
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(id, t->m_nItemID);
        // Neither history with a template registered a mesh, so a pointer here would have come
        // from the slot of another id.
        EXPECT_EQ(nullptr, m_Items.GetItemMesh(id));
        EXPECT_EQ(i % 3 == 2 ? 1 : -1, m_Items.GetMatID1(id));
        EXPECT_EQ(-1, m_Items.GetMatID2(id));
    }
    // Ids with links alone are left out: of the 3,007 ids, 1,003 have a template only and 1,002
    // have both, which makes 2,005.
    EXPECT_EQ(templates, m_Items.GetItemCount());
    // Ids close to stored ones. A lookup that stopped at a neighbouring slot without comparing ids
    // would return something here.
    for (const int32_t absent : {2, -2, 100001, INT32_MAX - 1})
        EXPECT_EQ(nullptr, m_Items.GetItemTemplate(absent)) << absent;
}

// Option, costume and scroll records with every field a value of its own, as the fixture writer writes
// them (a second option of the same id is refused) and as laid out by hand.
struct SideRecordBytes {
    const char* source;
    fixtures::ByteWriter (*options)();
    fixtures::ByteWriter (*costumes)();
    fixtures::ByteWriter (*scrolls)();
    friend void PrintTo(const SideRecordBytes& b, std::ostream* os) { *os << b.source; }
};
class EverySideRecordField : public ItemTemplates, public ::testing::WithParamInterface<SideRecordBytes> {};

INSTANTIATE_TEST_SUITE_P(
    ItemTemplates, EverySideRecordField,
    ::testing::Values(
        SideRecordBytes{"Written",
                        [] {
                            // The second option repeats id 7 with nines throughout. If it replaced
                            // the first, the option values checked below would turn into nines.
                            return fixtures::WriteItemOptions(
                                {worldtest::DistinctItemOption(), {7, {9, 9, 9, 9, 9, 9}, {9, 9, 9}}});
                        },
                        [] { return fixtures::WriteCostumes({worldtest::DistinctCostume()}); },
                        [] { return fixtures::WriteScrollItems({worldtest::DistinctScrollItem()}); }},
        SideRecordBytes{"LaidOut", [] { return worldtest::FileOfRecords({worldtest::LaidOutItemOption()}); },
                        [] { return worldtest::FileOfRecords({worldtest::LaidOutCostume()}); },
                        [] { return worldtest::FileOfRecords({worldtest::LaidOutScrollItem()}); }}),
    [](const ::testing::TestParamInfo<SideRecordBytes>& info) { return std::string(info.param.source); });

TEST_P(EverySideRecordField, IsReadIntoItsMember) {
    const auto options = GetParam().options();
    const auto costumes = GetParam().costumes();
    const auto scrolls = GetParam().scrolls();
    auto r1 = ReaderOf(options);
    auto r2 = ReaderOf(costumes);
    auto r3 = ReaderOf(scrolls);
    ASSERT_TRUE(m_Script.LoadItemOptionTemplate(r1, m_Items));
    ASSERT_TRUE(m_Script.LoadCostumeTemplate(r2, m_Items));
    ASSERT_TRUE(m_Script.LoadScrollItemTemplate(r3, m_Items));

    const CItemOptionTemplate* o = m_Items.GetItemOptionTemplate(7);
    ASSERT_NE(nullptr, o);
    // Holds for both sources: the written file has two options with the same id, the one laid out
    // by hand has a single option.
    EXPECT_EQ(1u, m_Items.GetOptionCount());
    EXPECT_EQ(1.5f, o->m_fStr);
    EXPECT_EQ(2.5f, o->m_fInt);
    EXPECT_EQ(3.5f, o->m_fDex);
    EXPECT_EQ(4.5f, o->m_fSense);
    EXPECT_EQ(5.5f, o->m_fStamina);
    EXPECT_EQ(6.5f, o->m_fKi);
    EXPECT_EQ(8, o->m_nValue[0]);
    EXPECT_EQ(9, o->m_nValue[1]);
    EXPECT_EQ(10, o->m_nValue[2]);

    const CCostumeTemplate* c = m_Items.GetCostumeTemplate(50001);
    ASSERT_NE(nullptr, c);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(i + 1, c->m_nLook[i]);

    // Scroll ids are signed, and this one is negative. Reading it as unsigned would store it under
    // 65533, and the lookup would find nothing.
    const CScrollItemTemplate* s = m_Items.GetScrollItemTemplate(-3);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(23, s->m_nSlot);
    EXPECT_EQ(4, s->m_nValue3);
    EXPECT_EQ(5, s->m_nValue4);
    EXPECT_EQ(6, s->m_nValue5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(7 + i, s->m_nStrength[i]);
    EXPECT_EQ(11, s->m_nValue10);
    // The fixture's recorder lives through all three loads, so its byte count is the sum of the
    // three files.
    EXPECT_EQ(options.Size() + costumes.Size() + scrolls.Size(), static_cast<size_t>(m_Progress.loadedBytes));
}

// Side records live in blocks of the store and a flat index that both grow while a file is read: a record
// found early must stay where it was, and a record handed in later must meet the loaded ones' ids.
TEST_F(ItemTemplates, SideRecordsStayPutAsTheirStoreGrowsAndHandedOnesMeetLoadedIds) {
    std::vector<fixtures::ItemOptionSpec> options;
    std::vector<fixtures::ScrollItemSpec> scrolls;
    // Option ids are multiples of 7 and scroll ids are negative, while the stored values are the
    // plain number. A record found under the wrong id would therefore carry a value that does not
    // match.
    for (int32_t id = 1; id <= 300; ++id) {
        options.push_back({id * 7, {static_cast<float>(id)}, {id}});
        scrolls.push_back({static_cast<int16_t>(-id), static_cast<int16_t>(id)});
    }
    options.push_back({7, {-1.0f}, {-1}});  // a repeat of the first id, after the growth
    const auto optionBytes = fixtures::WriteItemOptions(options);
    const auto scrollBytes = fixtures::WriteScrollItems(scrolls);
    auto r1 = ReaderOf(optionBytes);
    ASSERT_TRUE(m_Script.LoadItemOptionTemplate(r1, m_Items));
    // Taken before the scroll file is read, so that the comparison further down can show that this
    // load did not move the option.
    const CItemOptionTemplate* first = m_Items.GetItemOptionTemplate(7);
    auto r2 = ReaderOf(scrollBytes);
    ASSERT_TRUE(m_Script.LoadScrollItemTemplate(r2, m_Items));

    EXPECT_EQ(300u, m_Items.GetOptionCount());
    EXPECT_EQ(300u, m_Items.GetScrollCount());
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, m_Items.GetItemOptionTemplate(7));
    // The repeat at the end of the file carries -1, so 1 shows that the first record of id 7 was
    // kept even after the index had grown.
    EXPECT_EQ(1.0f, first->m_fStr);
    for (int32_t id = 1; id <= 300; ++id) {
        const CItemOptionTemplate* o = m_Items.GetItemOptionTemplate(id * 7);
        const CScrollItemTemplate* s = m_Items.GetScrollItemTemplate(static_cast<int16_t>(-id));
        ASSERT_NE(nullptr, o) << id;
        ASSERT_NE(nullptr, s) << id;
        EXPECT_EQ(id, o->m_nValue[0]);
        EXPECT_EQ(id, s->m_nSlot);
    }

    // Id 14 was loaded from the file as 2 * 7 and is refused. Id 15 is no multiple of 7, so it is
    // free the first time and refused the second.
    struct HandedCase {
        int32_t id;
        bool stored;
    };
    for (const HandedCase c : {HandedCase{14, false}, HandedCase{15, true}, HandedCase{15, false}}) {
        auto record = std::make_unique<CItemOptionTemplate>();
        record->m_nOptionID = c.id;
        record->m_fKi = 99.0f;
        // Remembers the address before ownership passes to the store. When the record is accepted,
        // the store must return this very object and not a copy. After a refusal the pointer is
        // not used, because the record may be gone.
        const CItemOptionTemplate* raw = record.get();
        EXPECT_EQ(c.stored, m_Items.AddItemOptionTemplate(c.id, std::move(record))) << c.id;
        if (c.stored) {
            EXPECT_EQ(raw, m_Items.GetItemOptionTemplate(c.id));
        }
    }
    // The loaded option has no value in this field, so 99 would mean that the refused record had
    // overwritten it.
    EXPECT_EQ(0.0f, m_Items.GetItemOptionTemplate(14)->m_fKi);
    EXPECT_EQ(301u, m_Items.GetOptionCount());
    // Scroll -5 came from the file with slot 5. The record handed in has the same id and is
    // refused, so the slot stays 5.
    EXPECT_FALSE(m_Items.AddScrollItemTemplate(-5, std::make_unique<CScrollItemTemplate>()));
    EXPECT_EQ(5, m_Items.GetScrollItemTemplate(-5)->m_nSlot);
}

// Only the costume file exists in the data folder. All three missing files make their loader
// return false, but just one of them tells the player about it.
TEST_F(ItemTemplates, MissingFilesAreSilentButTheOptionFileShowsItsBoxOnce) {
    worldtest::DataFolder folder;
    folder.Write("CT.CTF", fixtures::WriteCostumes({{50002, {}}}));
    // Records the message boxes, so that their number, text and type can be checked after the
    // loads.
    testsupport::RecordingMessageBox boxes;
    EXPECT_FALSE(m_Script.LoadItemTemplate("ItemTemplateDB.ITT", m_Items));
    EXPECT_FALSE(m_Script.LoadItemOptionTemplate("ItemOptionTemplateDB.IOT", m_Items));
    EXPECT_FALSE(m_Script.LoadScrollItemTemplate("ScrollItemTemplate.SIT", m_Items));
    // The load goes on with the next file, found case-insensitively below the data folder.
    EXPECT_TRUE(m_Script.LoadCostumeTemplate("ct.ctf", m_Items));
    // One box for three missing files. It has to be an ASSERT because the next lines read the
    // first entry.
    ASSERT_EQ(1u, boxes.count());
    EXPECT_EQ("Item OptionDB Load Error", boxes.boxes()[0].text);
    EXPECT_EQ(static_cast<unsigned>(MB_OK), boxes.boxes()[0].type);
    EXPECT_NE(nullptr, m_Items.GetCostumeTemplate(50002));
    EXPECT_EQ(0u, m_Items.GetItemCount());
}

}  // namespace
