/*
 * Feeds damaged template files to the client's loaders and checks that they stop at the damage,
 * keep the records read before it and log one line. Formats() builds a small valid file per
 * format, and the first two tests truncate that file or patch its count before loading it into a
 * new store. The later tests build their own bytes for string lengths, upgrade tables, redraws of
 * the loading picture and runs of fields. The loaders are not handed a RecordingProgress, so one
 * has to be alive while a load runs for its log lines and byte counts to be seen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/avatar_resource.h"
#include "client/fx/effect_template.h"
#include "client/fx/particle_manager.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_template.h"
#include "client/world/item_prop.h"
#include "client/world/monster_template.h"
#include "client/world/npc_prop.h"
#include "client/world/script_prop.h"
#include "client/world/skill_prop.h"
#include "client/world/upgrade_list.h"
#include "client/world/world_data.h"
#include "tools/fixtures/effect_template_writer.h"
#include "tools/fixtures/template_writer.h"
#include "tools/fixtures/world_template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

// A one-section file of three distinct records, where each record ends, and how to load it and count
// what its store kept.
struct Format {
    std::string name;
    fixtures::ByteWriter bytes;
    // Offsets from the start of the file, so they include the four bytes of the record count. An
    // end is one past the last byte of its record.
    std::vector<size_t> recordEnds;
    // Makes its own store on each call and returns a plain count, so the same Format can be loaded
    // hundreds of times without one run affecting the next.
    std::function<size_t(CScriptProp&, CTemplateReader&)> load;
};

// Writes the count and then the records, noting the size of the file after each one. With the
// 10-byte level records the ends are 14, 24 and 34.
template <class Spec>
Format MakeFormat(std::string name, const std::vector<Spec>& records,
                  std::function<size_t(CScriptProp&, CTemplateReader&)> load) {
    Format f{std::move(name), {}, {}, std::move(load)};
    // The count has to be the first four bytes of the file: CountsOutsideTheFileOrBelowOne
    // overwrites it at offset 0.
    f.bytes.I32(static_cast<int32_t>(records.size()));
    for (const Spec& r : records) {
        fixtures::WriteRecord(f.bytes, r);
        f.recordEnds.push_back(f.bytes.Size());
    }
    return f;
}

// A format added here needs three records with different ids, all of which its loader keeps,
// because the tests expect 3 from an undamaged file. A repeated id could be refused by the store
// and make the count too low. The name is also passed to the reader, and the log line is searched
// for it.
std::vector<Format> Formats() {
    std::vector<Format> formats;
    {
        std::vector<fixtures::ItemTemplateSpec> items(3);
        for (int i = 0; i < 3; ++i) items[i].itemID = 10000 + i, items[i].name = "item" + std::to_string(i);
        formats.push_back(MakeFormat("ItemTemplateDB.ITT", items, [](CScriptProp& s, CTemplateReader& r) {
            CItemProp store;
            s.LoadItemTemplate(r, store);
            return store.GetItemCount();
        }));
    }
    formats.push_back(MakeFormat("ItemOptionTemplateDB.IOT",
                                 std::vector<fixtures::ItemOptionSpec>{{1}, {2}, {3}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CItemProp store;
                                     s.LoadItemOptionTemplate(r, store);
                                     return store.GetOptionCount();
                                 }));
    formats.push_back(MakeFormat("CT.CTF", std::vector<fixtures::CostumeSpec>{{1}, {2}, {3}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CItemProp store;
                                     s.LoadCostumeTemplate(r, store);
                                     return store.GetCostumeCount();
                                 }));
    formats.push_back(MakeFormat("ScrollItemTemplate.SIT",
                                 std::vector<fixtures::ScrollItemSpec>{{1}, {2}, {3}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CItemProp store;
                                     s.LoadScrollItemTemplate(r, store);
                                     return store.GetScrollCount();
                                 }));
    {
        std::vector<fixtures::SkillTemplateSpec> skills(3);
        // The skill ids start at 0, so this format also shows that a record with id 0 is stored
        // and counted like another.
        for (int i = 0; i < 3; ++i) skills[i].skillID = i, skills[i].icon = "icon";
        formats.push_back(MakeFormat("SkillTemplateDB.STT", skills, [](CScriptProp& s, CTemplateReader& r) {
            CSkillProp store;
            s.LoadSkillTemplate(r, store);
            return store.GetSkillCount();
        }));
    }
    formats.push_back(MakeFormat("AvatarTemplateClient.ATF",
                                 std::vector<fixtures::AvtClientTemplateSpec>{{1}, {2}, {3}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CAvatarTemplateStore store;
                                     s.LoadAvatarTemplateClient(r, store);
                                     return store.GetClientTemplateCount();
                                 }));
    formats.push_back(MakeFormat("AvatarTemplateDB.TCT",
                                 std::vector<fixtures::AvtTemplateSpec>{{1, "a"}, {2, "b"}, {3, "c"}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CAvatarTemplateStore store;
                                     s.LoadAvatarTemplate(r, store);
                                     return store.GetTemplateCount();
                                 }));
    // Only the first record has a sound and an effect text. The cuts therefore fall inside filled
    // texts as well as between the empty fields of the shorter records.
    const std::vector<fixtures::AniTemplateSpec> anis{
        {1, "a.ani", {}, 0, "s.wav", 0, 0, "EFT_NUM 1 EFT_ID 1 2 3"}, {2, "b.ani"}, {3, "c.ani"}};
    formats.push_back(MakeFormat("CharAniTemplate.CAT", anis, [](CScriptProp& s, CTemplateReader& r) {
        CAniTemplateStore store;
        CAvatarResource resources;
        s.LoadCharAniTemplate(r, store, &resources);
        return store.GetKeyCount();
    }));
    formats.push_back(MakeFormat("LevelTemplate.NTF", std::vector<fixtures::LevelSpec>{{1}, {2}, {3}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CAvatarResource resources;
                                     s.LoadLevelTemplate(r, resources);
                                     return resources.m_Levels.size();
                                 }));
    formats.push_back(MakeFormat("MonsterTemplateDB.MTT",
                                 std::vector<fixtures::MonsterTemplateSpec>{{1, "a"}, {2, "b"}, {3, "c"}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CMonsterTemplateStore store;
                                     s.LoadMonsterTemplate(r, store);
                                     return store.GetTemplateCount();
                                 }));
    formats.push_back(MakeFormat("MonStateTemplate.MTF",
                                 std::vector<fixtures::MonStateSpec>{{1, "MON_ID 5"}, {2, ""}, {3, "NULL"}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CMonsterTemplateStore store;
                                     // The store gets monsters 101 to 103 before the load, with
                                     // state ids 1 to 3, so that the state records read from the
                                     // file have monsters that refer to them.
                                     for (int16_t id = 1; id <= 3; ++id) {
                                         auto t = std::make_unique<CMonsterTemplate>();
                                         t->m_nTemplateID = 100 + id, t->m_nMonStateID = id;
                                         store.AddMonsterTemplate(std::move(t));
                                     }
                                     s.LoadMonStateTemplate(r, store);
                                     return store.GetMonStateCount();
                                 }));
    // The first record has a list entry and the other two have none, so cuts land inside a list as
    // well as around an empty one.
    formats.push_back(MakeFormat("NpcItemData.NIF",
                                 std::vector<fixtures::NpcItemDataSpec>{
                                     {1, "", "a", "", "", "", 0, {{1, "x"}}}, {2, "", "b"}, {3, "", "c"}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CNPCProp store;
                                     s.LoadNpcItemData(r, store);
                                     return store.GetNpcCount();
                                 }));
    formats.push_back(
        MakeFormat("NpcItemTemplate.NIT",
                   std::vector<fixtures::NpcItemTemplateSpec>{{1, "", 1, {1}, {2}, {3}, {{1, 2, 3, "w"}}},
                                                              {2, "", 0, {}, {}, {}, {{4, 5, 6, ""}}},
                                                              {3, "", 0, {}, {}, {}, {{7, 8, 9, "x"}}}},
                   [](CScriptProp& s, CTemplateReader& r) {
                       CNPCProp store;
                       // The three NPCs must be in the store before the load. The count below
                       // follows the pointer from GetNpcTemplate without a null check, even when
                       // the file was cut before its first record.
                       for (int16_t id = 1; id <= 3; ++id) {
                           auto t = std::make_unique<CNpcTemplate>();
                           t->m_nNpcID = id, t->m_strName = std::to_string(id);
                           store.AddNpcTemplate(std::move(t));
                       }
                       s.LoadNpcItemTemplate(r, store);
                       // The warp list ends a record, so a record read whole has its warp.
                       size_t completed = 0;
                       // A record adds one however many warps it has, so the result runs from 0 to
                       // 3 and can be compared with the number of whole records.
                       for (int16_t id = 1; id <= 3; ++id)
                           completed += store.GetNpcTemplate(id)->m_Warps.empty() ? 0 : 1;
                       return completed;
                   }));
    formats.push_back(MakeFormat("ClientMapList.mmn",
                                 std::vector<fixtures::MapNameSpec>{{1, "a"}, {2, "b"}, {3, "c"}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CWorldLists store;
                                     s.LoadMapListMmn(r, store);
                                     return store.m_MapTitles.size();
                                 }));
    formats.push_back(MakeFormat("WorldDataPath.WPF",
                                 std::vector<fixtures::WorldPathSpec>{{1, "a"}, {2, "b"}, {3, "c"}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CWorldLists store;
                                     s.LoadWorldDataPath(r, store);
                                     return store.m_Worlds.size();
                                 }));
    formats.push_back(MakeFormat("EffectTemplate.ETF",
                                 std::vector<fixtures::EffectPresetSpec>{{1, {}, "a.dds"}, {2}, {3}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CEffectProp store;
                                     s.LoadEffectTemplate(r, store);
                                     return store.GetCount();
                                 }));
    formats.push_back(MakeFormat("Effect3DTemplate.ETF",
                                 std::vector<fixtures::EmitterTemplateSpec>{{1, "m.fix"}, {2}, {3}},
                                 [](CScriptProp& s, CTemplateReader& r) {
                                     CEffect3DProp store;
                                     CParticleManager emitters;
                                     s.LoadEffect3DTemplate(r, store, emitters);
                                     // An emitter is configured only from a record read whole.
                                     size_t configured = 0;
                                     // The record ids are 1 to 3, so an id of 0 marks an emitter
                                     // that no record has filled in. Counting the others must give
                                     // the same number as the store, which shows that the two are
                                     // kept in step when a file breaks off.
                                     for (size_t i = 0; i < emitters.GetCount(); ++i)
                                         configured += emitters.GetEmitter(i)->GetId() != 0 ? 1 : 0;
                                     EXPECT_EQ(store.GetCount(), configured);
                                     return store.GetCount();
                                 }));
    formats.push_back(MakeFormat(
        "Effect3DScript.ESF", std::vector<fixtures::EffectScriptSpec>{{1, "NUM 1 ID 4", "s.wav"}, {2}, {3}},
        [](CScriptProp& s, CTemplateReader& r) {
            CEff3DScriptProp store;
            s.LoadEff3DScript(r, store);
            return store.GetCount();
        }));
    return formats;
}

// Tries each length from an empty file up to one byte short of the full one. Whatever the cut, at
// least the last record is incomplete, so the load must always log its line, even when the cut
// falls exactly between two records.
TEST(HostileTemplates, AFileCutAtEveryLengthKeepsTheRecordsBeforeWithOneLogLine) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    for (const Format& f : Formats()) {
        for (size_t length = 0; length < f.bytes.Size(); ++length) {
            // A fresh recorder for each cut starts with no log lines and no bytes, so the checks
            // below concern this load alone.
            worldtest::RecordingProgress progress;
            fixtures::ByteWriter cut = f.bytes;
            cut.Truncate(length);
            auto reader = ReaderOf(cut, f.name);
            size_t whole = 0;
            // An end equal to the length counts as whole, because the record's last byte is still
            // there. For level records ending at 14, 24 and 34, a cut at 23 keeps one record and a
            // cut at 24 keeps two.
            for (size_t end : f.recordEnds) whole += end <= length ? 1 : 0;
            EXPECT_EQ(whole, f.load(script, reader)) << f.name << " cut at " << length;
            // Has to be an ASSERT, since the next line reads logs[0].
            ASSERT_EQ(1u, progress.logs.size()) << f.name << " cut at " << length;
            EXPECT_NE(std::string::npos, progress.logs[0].find(f.name));
            // The bytes reported as loaded may fall short of the cut but must not go past it, or
            // the progress would count data that is not in the file.
            EXPECT_LE(progress.loadedBytes, static_cast<int64_t>(length));
        }
        // The undamaged file is the control: three records, no log line, and its full size
        // reported as loaded. Without it, a loader that always logged one line could pass the loop
        // above.
        worldtest::RecordingProgress progress;
        auto reader = ReaderOf(f.bytes, f.name);
        EXPECT_EQ(3u, f.load(script, reader)) << f.name;
        EXPECT_TRUE(progress.logs.empty()) << f.name;
        EXPECT_EQ(static_cast<int64_t>(f.bytes.Size()), progress.loadedBytes) << f.name;
    }
}

TEST(HostileTemplates, CountsOutsideTheFileOrBelowOne) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    struct Case {
        int32_t count;
        size_t kept;
        size_t logs;
    };
    // A count past the file reads what is there and stops at its end; one below zero reads nothing, and
    // says so.
    const std::vector<Case> cases = {{0x7fffffff, 3, 1}, {4, 3, 1},  {2, 2, 0},
                                     {0, 0, 0},          {-1, 0, 1}, {-0x7fffffff - 1, 0, 1}};
    for (const Format& f : Formats()) {
        for (const Case& c : cases) {
            worldtest::RecordingProgress progress;
            fixtures::ByteWriter patched = f.bytes;
            // Only the count changes. The three records behind it stay intact, so the number kept
            // depends on the count alone.
            patched.PatchAt<int32_t>(0, c.count);
            auto reader = ReaderOf(patched, f.name);
            EXPECT_EQ(c.kept, f.load(script, reader)) << f.name << " count " << c.count;
            ASSERT_EQ(c.logs, progress.logs.size()) << f.name << " count " << c.count;
            // The cases with counts 0 and 2 log nothing, so there is no first line to look at.
            if (c.logs) {
                EXPECT_NE(std::string::npos, progress.logs[0].find(f.name)) << progress.logs[0];
            }
        }
    }
}

// Puts the string under test in the second record, behind a good one. A refused length must fail
// the load, yet record 1 has to stay in the store.
TEST(HostileTemplates, StringLengthsAreCheckedAgainstTheirBuffer) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    struct Case {
        const char* what;
        int32_t length;
        std::string body;
        bool loads;
        std::string name;
    };
    // The declared length and the bytes that follow are set apart from each other. The text with a
    // zero byte is built with an explicit size of 5, as a plain literal would end at the zero. All
    // five bytes are consumed, but the stored name ends at "ab".
    const std::vector<Case> cases = {
        {"empty", 0, "", true, ""},
        {"cut at a zero byte", 5, std::string("ab\0cd", 5), true, "ab"},
        {"longest that fits", 255, std::string(255, 'x'), true, std::string(255, 'x')},
        {"one past the buffer", 256, std::string(256, 'x'), false, ""},
        {"negative", -1, "", false, ""},
        {"longer than the file", 200, "abc", false, ""},
    };
    for (const Case& c : cases) {
        worldtest::RecordingProgress progress;
        CAvatarTemplateStore store;
        fixtures::ByteWriter file;
        file.I32(2);
        fixtures::WriteRecord(file, fixtures::AvtTemplateSpec{1, "first"});
        // Written by hand because the stated length may disagree with the body. With a length of
        // 256 the bytes are all present, so the refusal comes from the buffer limit and not from
        // the end of the file.
        file.I32(2).StringWithLength(c.length, c.body).String("");
        // Fills the rest of the record with 92 zero bytes, which the good cases need in order to
        // read whole. In the last case 3 bytes of text, 4 for the empty string and these 92 make
        // 99, fewer than the 200 announced.
        file.Zeros(4 + 24 + 48 + 16);
        auto reader = ReaderOf(file, "AvatarTemplateDB.TCT");
        EXPECT_EQ(c.loads, script.LoadAvatarTemplate(reader, store)) << c.what;
        EXPECT_NE(nullptr, store.GetAvatarTemplate(1)) << c.what;
        EXPECT_EQ(c.loads ? 0u : 1u, progress.logs.size()) << c.what;
        if (c.loads) {
            ASSERT_NE(nullptr, store.GetAvatarTemplate(2)) << c.what;
            EXPECT_EQ(c.name, store.GetAvatarTemplate(2)->m_strBoneName) << c.what;
        }
    }
}

TEST(HostileTemplates, LongStringsReadThroughTheSharedReaderHoldUpTo1023Bytes) {
    worldtest::RecordingProgress progress;
    fixtures::ByteWriter file;
    file.String(std::string(1023, 'y')).String(std::string(1024, 'z'));
    auto reader = ReaderOf(file);
    EXPECT_EQ(1023u, CScriptProp::ReadString(reader).size());
    // A refused string comes back as empty text, just like a string of length 0. Only Ok() tells
    // the two apart, so a caller has to check the reader afterwards.
    EXPECT_EQ("", CScriptProp::ReadString(reader));
    EXPECT_FALSE(reader.Ok());
}

// The file holds two parts, the groups and then the upgrade records, and the load succeeds only if
// both read whole. A cut anywhere must therefore return false.
TEST(HostileTemplates, UpgradeFilesStopAtAHostileCountWithOneLogLine) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    const auto good =
        fixtures::WriteUpgradeTemplate({{1, {{10, {100, 101}}}}, {2, {{20, {200}}}}}, {{100, 10}, {101, 10}});
    for (size_t length = 0; length < good.Size(); ++length) {
        worldtest::RecordingProgress progress;
        fixtures::ByteWriter cut = good;
        cut.Truncate(length);
        CSkillUpgradeList list;
        auto reader = ReaderOf(cut, "SkillUpgradeTemplate.SUT");
        EXPECT_FALSE(script.LoadUpgradeTables(reader, list));
        EXPECT_EQ(1u, progress.logs.size()) << length;
        // The full file has two groups and two records, so 4 is the most that can be kept. This is
        // an upper bound only; the exact number left by a given cut is not fixed here.
        EXPECT_LE(list.GetGroupCount() + list.GetRecordCount(), 4u);
    }
    // Group count, entry count and id count each hostile in turn: the groups are read until the file ends;
    // a list inside the first group is refused before it is allocated.
    for (size_t offset : {size_t{0}, size_t{6}, size_t{10}}) {
        for (int32_t count : {0x7fffffff, 0x40000000}) {
            worldtest::RecordingProgress progress;
            fixtures::ByteWriter patched = good;
            patched.PatchAt<int32_t>(offset, count);
            CSkillUpgradeList list;
            auto reader = ReaderOf(patched, "SkillUpgradeTemplate.SUT");
            EXPECT_FALSE(script.LoadUpgradeTables(reader, list)) << offset;
            EXPECT_EQ(1u, progress.logs.size()) << offset;
            // With a huge group count both real groups are read and kept before the data runs out.
            // A bad count inside the first group stops the load before that group is stored, which
            // leaves none.
            EXPECT_EQ(offset == 0 ? 2u : 0u, list.GetGroupCount()) << offset;
        }
    }
}

// Whole multiples of 20,000 bytes decide the number of redraws: 5,000 levels make 50,004 bytes,
// which pass 20,000 and 40,000 and so give two.
TEST(LoadProgress, TheLoadingPictureIsRedrawnOncePer20000Bytes) {
    worldtest::FakeLinks links;
    CScriptProp script(links);
    struct Case {
        int levels;
        int minRedraws, maxRedraws;
    };
    // A level record is 10 bytes: 1,999 of them and the count are 19,994 bytes, 2,000 are 20,004.
    const std::vector<Case> cases = {{1999, 0, 0}, {2000, 1, 1}, {5000, 2, 2}};
    for (const Case& c : cases) {
        worldtest::RecordingProgress progress;
        std::vector<fixtures::LevelSpec> levels;
        // The level is stored as an int16 followed by two int32 values, which makes the 10 bytes.
        // The largest level here, 4999, fits in an int16.
        for (int i = 0; i < c.levels; ++i) levels.push_back({static_cast<int16_t>(i), i, i});
        const auto bytes = fixtures::WriteLevels(levels);
        CAvatarResource resources;
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(script.LoadLevelTemplate(reader, resources));
        // The total must be exact, including the last stretch of the file that is too short to
        // cause a redraw.
        EXPECT_EQ(static_cast<int64_t>(bytes.Size()), progress.loadedBytes);
        EXPECT_GE(progress.redraws, c.minRedraws) << c.levels;
        EXPECT_LE(progress.redraws, c.maxRedraws) << c.levels;
    }
}

// A run of numbers read at once must fail exactly where reading them one by one fails: at the same field,
// with the same offset in the log line, and with the fields before the cut filled.
TEST(HostileTemplates, ARunOfFieldsCutAnywhereFailsAsSingleReadsWould) {
    worldtest::RecordingProgress progress;
    // In little-endian order these are the int32 1, the int16 values 2, 3 and 4, the float 1.0 and
    // one spare byte. The fields end at offsets 4, 10 and 14.
    const std::vector<uint8_t> bytes = {1, 0, 0, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0x80, 0x3f, 9};
    // Includes the full 15 bytes, so the loop also covers the two lengths, 14 and 15, at which
    // both ways of reading succeed.
    for (size_t length = 0; length <= bytes.size(); ++length) {
        const std::span<const uint8_t> cut(bytes.data(), length);
        CTemplateReader together(cut, "run");
        CTemplateReader single(cut, "run");
        // The variables start at -1, a value that none of the fields has in the data, so a field
        // that was not filled can be told from one that was.
        int32_t a = -1, b = -1;
        int16_t pair[3] = {-1, -1, -1}, c[3] = {-1, -1, -1};
        float f = -1, g = -1;
        const bool read = together.ReadFields(a, pair, f);
        // The && stops at the first failed read, so later fields keep their -1. With 7 bytes the
        // int32 is read, the array has only three of its six bytes, and the float is not tried.
        const bool expected = single.Read(b) && single.Read(c) && single.Read(g);
        EXPECT_EQ(expected, read) << length;
        EXPECT_EQ(single.Reader().Position(), together.Reader().Position()) << length;
        EXPECT_EQ(single.Reader().Describe(), together.Reader().Describe()) << length;
        EXPECT_EQ(b, a) << length;
        EXPECT_EQ(std::vector<int16_t>(c, c + 3), std::vector<int16_t>(pair, pair + 3)) << length;
        EXPECT_EQ(g, f) << length;
    }
    // The loop only shows that the two ways agree, which they could also do with wrong values.
    // This part checks the values themselves, and the position 14 shows that the spare byte was
    // left unread.
    CTemplateReader whole(std::span<const uint8_t>(bytes), "run");
    int32_t a = 0;
    int16_t pair[3] = {};
    float f = 0;
    ASSERT_TRUE(whole.ReadFields(a, pair, f));
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, pair[0]);
    EXPECT_EQ(4, pair[2]);
    EXPECT_EQ(1.0f, f);
    EXPECT_EQ(14u, whole.Reader().Position());
}

}  // namespace
