/*
 * Checks the loaders that turn script files into avatar, animation and level templates, and the
 * stores that keep them. A test builds a file in memory, wraps it in a reader, passes it to the
 * script object with an empty store and looks the records up again. Format tests run twice, on
 * bytes from the fixture writer and on bytes laid out by hand, so that writer and loader cannot
 * agree on the same wrong layout unnoticed. Others cover duplicates, lower-casing, text and effect
 * lists that outlive their source, and the arithmetic of animation keys.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/engine/avatar_resource.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_template.h"
#include "client/world/script_prop.h"
#include "tests/client/world/template_layouts.h"
#include "tools/fixtures/template_writer.h"
#include "world_test_support.h"

namespace {

using worldtest::ReaderOf;

// m_Script is built from m_Links, so the links have to be declared first. Stores are local to the
// tests, so no record carries over from one run to the next.
class AvatarTemplates : public ::testing::Test {
protected:
    worldtest::RecordingProgress m_Progress;
    worldtest::FakeLinks m_Links;
    CScriptProp m_Script{m_Links};
};

// The client and class records from the fixture writer's bytes (the round trip) and laid out by hand (the
// format); the second client record repeats the id and is refused.
TEST_F(AvatarTemplates, ClientAndClassTemplatesRoundTrip) {
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        CAvatarTemplateStore store;
        fixtures::ByteWriter repeated;
        // The same record as {2, 1, 1, 1} on the writer's side: id, width, height, value. Its
        // values differ from the first record's, so a replacement would show as a width of 1
        // instead of 40.5.
        repeated.I32(2).F32(1).F32(1).I32(1);
        const auto client =
            laidOut ? worldtest::FileOfRecords({worldtest::LaidOutAvatarClient(), repeated})
                    : fixtures::WriteAvtClientTemplates({worldtest::DistinctAvatarClient(), {2, 1, 1, 1}});
        // The class's id is kept under its low 16 bits.
        const auto classes = laidOut ? worldtest::FileOfRecords({worldtest::LaidOutAvatarClass()})
                                     : fixtures::WriteAvtTemplates({worldtest::DistinctAvatarClass()});
        auto r1 = ReaderOf(client);
        auto r2 = ReaderOf(classes);
        // Loading succeeds although the second record is refused: a duplicate is skipped and does
        // not fail the file.
        ASSERT_TRUE(m_Script.LoadAvatarTemplateClient(r1, store));
        ASSERT_TRUE(m_Script.LoadAvatarTemplate(r2, store));

        EXPECT_EQ(1u, store.GetClientTemplateCount());
        const CAvtClientTemplate* c = store.GetAvatarClientTemplate(2);
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(2, c->m_nTemplateID);
        EXPECT_EQ(40.5f, c->m_fWidth);
        EXPECT_EQ(180.5f, c->m_fHeight);
        EXPECT_EQ(7, c->m_nValue);

        // 0x10003 keeps 3 in its low 16 bits, so the lookup takes 3 while the record still carries
        // the full id.
        const CAvtTemplate* t = store.GetAvatarTemplate(3);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(0x10003, t->m_nTemplateID);
        EXPECT_EQ("xena", t->m_strBoneName);
        EXPECT_EQ("Xena", t->m_strName2);
        EXPECT_EQ(4, t->m_nValue4);
        // Neighbouring fields hold different numbers throughout, so two fields read in the wrong
        // order cannot pass.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(5 + i, t->m_nValues[i]);
        EXPECT_EQ((std::vector<int32_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}), t->m_Looks);
        EXPECT_EQ(23, t->m_nHomeWorld);
        EXPECT_EQ(24.5f, t->m_fHomeX);
        EXPECT_EQ(25.5f, t->m_fHomeZ);
        EXPECT_EQ(26.5f, t->m_fAttackSpeed);
    }
}

// From the fixture writer's bytes (the round trip) and laid out by hand (the format).
TEST_F(AvatarTemplates, EveryFieldOfAnAnimationTemplateRoundTrips) {
    // The file holds a sound name only; the index 12 expected below is found by looking that name
    // up in the links while loading.
    m_Links.sounds["swing.wav"] = 12;
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        CAniTemplateStore store;
        CAvatarResource resources;
        const auto bytes = laidOut ? worldtest::FileOfRecords({worldtest::LaidOutAniTemplate()})
                                   : fixtures::WriteAniTemplates({worldtest::DistinctAniTemplate()});
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(m_Script.LoadCharAniTemplate(reader, store, &resources));

        // The key belongs to avatar template 2, weapon kind 11 and state 3001, the first case of
        // the key formula test.
        const CAniTemplate* t = store.FindAniTemplate(2103001);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ("attack01.ani", t->m_strName);
        EXPECT_EQ(3, t->m_nValues[0]);
        EXPECT_EQ(5, t->m_nValues[2]);
        EXPECT_EQ(6.5f, t->m_fAniRate);
        EXPECT_EQ("swing.wav", t->m_strSound);
        EXPECT_EQ(12, t->m_nSoundIndex);
        EXPECT_EQ(8, t->m_nWeight);
        EXPECT_EQ(9, t->m_nVariants);
        // Asserted so that the entries can be indexed. Each one is an effect id, a count and a
        // flag, in that order.
        ASSERT_EQ(2u, t->m_Effects.size());
        EXPECT_EQ(1, t->m_Effects[0].m_nEffectID);
        EXPECT_EQ(2, t->m_Effects[0].m_nCount);
        EXPECT_EQ(3, t->m_Effects[0].m_nFlag);
        EXPECT_EQ(6, t->m_Effects[1].m_nFlag);
        EXPECT_EQ(11.5f, t->m_fRepeat);
        EXPECT_EQ(12.5f, t->m_fHitPoint);
        EXPECT_EQ(13, t->m_nValue13);
        EXPECT_EQ(14, t->m_nSoundLoop);
        EXPECT_EQ(15, t->m_nPlayOnce);
        EXPECT_EQ(16.5f, t->m_fEventPoint);
        // The lookup by name ignores case and must return the very record found by key, not a
        // copy.
        EXPECT_EQ(t, store.FindAniTemplateByName("ATTACK01.ani"));
        // The model resources get the key and the file name to pick the animation file by.
        ASSERT_NE(nullptr, resources.FindAniTemplate(2103001));
        EXPECT_EQ("attack01.ani", resources.FindAniTemplate(2103001)->m_strName);
    }
}

// The store has two indexes, by key and by name, and the first record to claim an entry in either
// keeps it. A record may therefore be reachable by both, by one or by neither, and must still be
// freed exactly once.
TEST_F(AvatarTemplates, RecordsByKeyAndByNameHaveOneOwner) {
    CAniTemplateStore store;
    CAvatarResource resources;
    const auto bytes = fixtures::WriteAniTemplates({{1001, "walk.ani"},  // kept under both
                                                    {1002, "walk.ani"},  // new key, name taken
                                                    {1001, "run.ani"},   // key taken, new name
                                                    {1001, "walk.ani"},  // both taken: freed
                                                    {1003, "RUN.ANI"}});
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(m_Script.LoadCharAniTemplate(reader, store, &resources));
    // Keys 1001, 1002 and 1003 make three. The names are just walk.ani and run.ani, because
    // RUN.ANI is lowered before it is compared.
    EXPECT_EQ(3u, store.GetKeyCount());
    EXPECT_EQ(2u, store.GetNameCount());
    EXPECT_EQ("walk.ani", store.FindAniTemplate(1001)->m_strName);
    EXPECT_EQ("walk.ani", store.FindAniTemplate(1002)->m_strName);
    EXPECT_EQ(1001, store.FindAniTemplateByName("walk.ani")->m_nID);
    // The first record won both entries, so both ways lead to the same object.
    EXPECT_EQ(store.FindAniTemplate(1001), store.FindAniTemplateByName("walk.ani"));
    const CAniTemplate* run = store.FindAniTemplateByName("run.ani");
    ASSERT_NE(nullptr, run);
    // This is the third record: it lost key 1001 to the first one but took the free name. The
    // record found by a name need not be the one found by that record's own key.
    EXPECT_EQ(1001, run->m_nID);
    EXPECT_NE(run, store.FindAniTemplate(1001));
    EXPECT_EQ("walk.ani", resources.FindAniTemplate(1001)->m_strName);
    // Key 1003 was free, so its record is kept even though its name was taken, with the name
    // lowered.
    EXPECT_EQ("run.ani", resources.FindAniTemplate(1003)->m_strName);
}

// Puts each name through the loader as animation name and as sound name, and checks the copy given
// to the model resources too.
TEST_F(AvatarTemplates, NamesAreLowerCasedInAsciiOnly) {
    // Names past eight bytes are lowered a word at a time, the rest byte by byte: both paths, and the
    // bytes next to the upper-case letters, which must stay.
    struct Case {
        std::string name, lowered;
    };
    // The characters @ and [ would turn into ` and { if the case bit were set on them. Bytes 0xC1
    // and 0xDA are A and Z with the high bit added, which must not count as letters. The 16-byte
    // name fills two words exactly, while the short ones take the byte path alone. The lowered
    // literal is split after \xFF because a following a would be read as another hex digit.
    const std::vector<Case> cases = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.ANI", "abcdefghijklmnopqrstuvwxyz.ani"},
        {"@AZ[`az{@AZ[`az{", "@az[`az{@az[`az{"},
        {"\xC1\xDA\xE1\xFA\x80\xFF\x41Z.ani",
         "\xC1\xDA\xE1\xFA\x80\xFF"
         "az.ani"},
        {"Run.Ani", "run.ani"},
        {"X", "x"},
    };
    std::vector<fixtures::AniTemplateSpec> specs;
    for (size_t i = 0; i < cases.size(); ++i) {
        // A key of its own for each case lets the loop below find the record without relying on
        // the name under test.
        specs.push_back({static_cast<int32_t>(1001 + i), cases[i].name});
        specs.back().sound = cases[i].name;
    }
    CAniTemplateStore store;
    CAvatarResource resources;
    const auto bytes = fixtures::WriteAniTemplates(specs);
    auto reader = ReaderOf(bytes);
    ASSERT_TRUE(m_Script.LoadCharAniTemplate(reader, store, &resources));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const CAniTemplate* t = store.FindAniTemplate(static_cast<int32_t>(1001 + i));
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(cases[i].lowered, t->m_strName);
        EXPECT_EQ(cases[i].lowered, t->m_strSound);
        EXPECT_EQ(cases[i].lowered, resources.FindAniTemplate(t->m_nID)->m_strName);
    }
}

TEST_F(AvatarTemplates, RecordsKeepTheirTextsAndEntriesAsTheStoreGrows) {
    // Enough records, over two files, that the effect lists, the texts and both indexes outgrow their
    // first storage: what the early records view must stay where it was.
    constexpr int kPerFile = 1500;
    // One store and one resource object take both files, so the second load grows storage that the
    // first file's records already use.
    CAniTemplateStore store;
    CAvatarResource resources;
    std::vector<fixtures::AniTemplateSpec> all;
    for (int file = 0; file < 2; ++file) {
        std::vector<fixtures::AniTemplateSpec> specs;
        for (int i = file * kPerFile; i < (file + 1) * kPerFile; ++i) {
            specs.push_back({100000 + i, "Motion_Number_" + std::to_string(i) + ".ANI"});
            const std::string n = std::to_string(i);
            // Two entries that carry the record's number in different places, as id in the first
            // and as count in the second. For record 5 they read as {5, 1, 0} and {7, 5, 1}, so
            // text or entries mixed up between records would show.
            specs.back().effect = "EFT_NUM 2 EFT_ID " + n + " 1 0 EFT_ID 7 " + n + " 1";
        }
        const auto bytes = fixtures::WriteAniTemplates(specs);
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(m_Script.LoadCharAniTemplate(reader, store, &resources));
        // Files are appended in order, so position i in the list is also the number inside the
        // record's name, key and effect text.
        all.insert(all.end(), specs.begin(), specs.end());
    }
    EXPECT_EQ(all.size(), store.GetKeyCount());
    EXPECT_EQ(all.size(), store.GetNameCount());
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string lowered = "motion_number_" + std::to_string(i) + ".ani";
        const CAniTemplate* t = store.FindAniTemplate(all[i].key);
        ASSERT_NE(nullptr, t) << i;
        EXPECT_EQ(lowered, t->m_strName) << i;
        // Unlike the names, the effect text keeps its upper-case letters.
        EXPECT_EQ(all[i].effect, t->m_strEffect) << i;
        ASSERT_EQ(2u, t->m_Effects.size()) << i;
        EXPECT_EQ(static_cast<int32_t>(i), t->m_Effects[0].m_nEffectID) << i;
        EXPECT_EQ(static_cast<int32_t>(i), t->m_Effects[1].m_nCount) << i;
        EXPECT_EQ(t, store.FindAniTemplateByName(lowered)) << i;
        EXPECT_EQ(lowered, resources.FindAniTemplate(all[i].key)->m_strName) << i;
    }
    // Keys run from 100000 to 102999, so 103000 is the first one unused.
    EXPECT_EQ(nullptr, store.FindAniTemplate(100000 + 2 * kPerFile));
    // A stem shared by all the names is not enough; the whole name has to match.
    EXPECT_EQ(nullptr, store.FindAniTemplateByName("motion_number_.ani"));
}

// A record's texts and effect list are views of someone else's memory. The store has to take its
// own copy on Add, since the caller may reuse or free that memory straight afterwards.
TEST_F(AvatarTemplates, AHandedRecordNeedNotOutliveWhatItViewed) {
    CAniTemplateStore store;
    {
        std::string name = "handed.ani", sound = "hit.wav", effect = "EFT_NUM 1 EFT_ID 5 6 7";
        std::vector<CAniEffect> effects{{5, 6, 7}};
        auto t = std::make_unique<CAniTemplate>();
        t->m_nID = 42;
        t->m_strName = name, t->m_strSound = sound, t->m_strEffect = effect, t->m_Effects = effects;
        ASSERT_TRUE(store.Add(std::move(t)));
        // What the caller's record viewed changes and goes away; the store's record must not follow.
        name.assign(name.size(), 'x'), sound.assign(sound.size(), 'x'), effect.assign(effect.size(), 'x');
        // Overwritten while still alive, so a store that kept the view would read zeros here even
        // before the scope ends and the vector is freed.
        effects[0] = {0, 0, 0};
    }
    const CAniTemplate* t = store.FindAniTemplate(42);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("handed.ani", t->m_strName);
    EXPECT_EQ("hit.wav", t->m_strSound);
    EXPECT_EQ("EFT_NUM 1 EFT_ID 5 6 7", t->m_strEffect);
    ASSERT_EQ(1u, t->m_Effects.size());
    EXPECT_EQ(5, t->m_Effects[0].m_nEffectID);
    EXPECT_EQ(7, t->m_Effects[0].m_nFlag);
    // The name index has to rest on the store's own copy as well, or this lookup would compare
    // with released text.
    EXPECT_EQ(t, store.FindAniTemplateByName("handed.ani"));
}

// A key is weapon * 100000 + (template - 1) * 1000000 + state. For weapon 11, template 2 and state
// 3001 that is 1100000 + 1000000 + 3001 = 2103001. Ten weapon kinds add as much as one template,
// so the parts cannot always be read back from a key.
TEST_F(AvatarTemplates, AnimationKeyFormula) {
    struct Case {
        int32_t weapon, avatarTemplate, state, key;
    };
    // Weapon kinds 0 to 99 and templates 0 to 999 are accepted, and the sum must also fit 32 bits.
    // Template 0 is within range and takes a million off: 1001 - 1000000 = -998999. A state of
    // 0x7fffffff on top of the largest weapon and template would overflow, so it gives no key.
    const std::vector<Case> cases = {
        {11, 2, 3001, 2103001},
        {0, 1, 1001, 1001},
        {11, 1, 3001, 1103001},
        {12, 1, 2001, 1202001},
        {13, 2, 1001, 2301001},
        {14, 3, 3002, 3403002},
        {0, 3, 6006, 2006006},
        {1, 2, 2003, 1102003},
        // The edges of the weapon kind and template tables, and values a server or a file made up: no key.
        {99, 999, 118001, 1008018001},
        {100, 1, 1001, kNoAniKey},
        {-1, 1, 1001, kNoAniKey},
        {0x7fffffff, 1, 1001, kNoAniKey},
        {-0x7fffffff - 1, 1, 1001, kNoAniKey},
        {30000, 1, 1001, kNoAniKey},
        {214748, 1, 1001, kNoAniKey},
        {11, 1000, 1001, kNoAniKey},
        {11, -1, 1001, kNoAniKey},
        {11, 32767, 1001, kNoAniKey},
        {0, 0, 1001, -998999},
        {99, 999, 0x7fffffff, kNoAniKey},
        {0, 0, -0x7fffffff - 1, kNoAniKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, MakeAniKey(c.weapon, c.avatarTemplate, c.state))
            << c.weapon << " " << c.avatarTemplate << " " << c.state;
    // A variant or a fallback code added to a key stays in 32 bits or gives none.
    EXPECT_EQ(AniKeyAt(kNoAniKey, 1001), kNoAniKey);
    // 2100000000 + 47483647 is exactly the largest 32-bit value; one more has to be refused, not
    // wrapped round to a negative key.
    EXPECT_EQ(AniKeyAt(2100000000, 47483647), 2147483647);
    EXPECT_EQ(AniKeyAt(2100000000, 47483648), kNoAniKey);
    EXPECT_EQ(AniKeyAt(-2100000000, -47483647), -2147483647);
    EXPECT_EQ(AniKeyAt(-2100000000, -47483648), kNoAniKey) << "the lowest value is the no-key mark itself";
    // A record a file stored under the no-key mark is never what a refused key finds.
    CAniTemplateStore store;
    auto marked = std::make_unique<CAniTemplate>();
    marked->m_nID = kNoAniKey;
    marked->m_strName = "marked.ani";
    // Add accepts the record, so it is the lookup by key that has to refuse the mark.
    ASSERT_TRUE(store.Add(std::move(marked)));
    EXPECT_EQ(store.FindAniTemplate(MakeAniKey(0x7fffffff, 1, 0)), nullptr);
}

// No store is passed in, so what can be checked is that the load succeeds and that the progress
// count reaches the full size of the file.
TEST_F(AvatarTemplates, NpcAnimationsAreReadThroughAndNotKept) {
    const auto bytes = fixtures::WriteAniTemplates({{5001, "npc.ani"}, {5002, "npc2.ani"}});
    auto reader = ReaderOf(bytes);
    EXPECT_TRUE(m_Script.LoadNpcAniTemplate(reader));
    EXPECT_EQ(static_cast<int64_t>(bytes.Size()), m_Progress.loadedBytes);
}

// From the fixture writer's bytes and with the last record laid out by hand (the format).
TEST_F(AvatarTemplates, LevelTableKeepsTheFirstPairOfALevel) {
    for (const bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "written");
        CAvatarResource resources;
        using worldtest::WrittenRecord;
        const auto bytes = worldtest::FileOfRecords(
            {WrittenRecord(fixtures::LevelSpec{1, 0, 100}), WrittenRecord(fixtures::LevelSpec{2, 100, 250}),
             WrittenRecord(fixtures::LevelSpec{1, 7, 7}),
             laidOut ? worldtest::LaidOutLevel() : WrittenRecord(worldtest::DistinctLevel())});
        auto reader = ReaderOf(bytes);
        ASSERT_TRUE(m_Script.LoadLevelTemplate(reader, resources));
        EXPECT_EQ((std::pair<int32_t, int32_t>{0, 100}), resources.m_Levels.at(1));
        EXPECT_EQ((std::pair<int32_t, int32_t>{100, 250}), resources.m_Levels.at(2));
        // The level is negative and both values exceed 65535, so a field read as unsigned or in 16
        // bits would not pass.
        EXPECT_EQ((std::pair<int32_t, int32_t>{70000, 80000}), resources.m_Levels.at(-3));
        // Level 4 is not in the file; -1 is the answer for an unknown level.
        EXPECT_EQ(-1, resources.GetLevelValues(4));
    }
}

}  // namespace
