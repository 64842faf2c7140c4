// The animation codes of monsters and NPCs driven by synthetic state-event records: play modes, follow-ups
// through the seeded game random, blends, death, and what a monster does to the map and its HP bar.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "client/engine/terrain.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "netlib/world_records.h"
#include "tests/client/world/creature_test_support.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace creaturestates {

using creaturetest::Add;
using creaturetest::CreatureWorld;
using creaturetest::Event;

// The records built by Event run at 10 frames a second, so one step of 0.1 s moves an animation
// that is not paced by a movement cycle by exactly one frame. The frame counts in the tests below
// rest on this.
constexpr float kStep = 0.1f;

// Owns the one monster under test. As a member of the derived fixture it is destroyed before the
// event system, game data and host of CreatureWorld, which therefore outlive it.
class MonsterAnimation : public CreatureWorld {
protected:
    // Replaces the monster of an earlier call, so a reference from that call must not be used
    // afterwards. A template ID without a registered template or character is accepted, and
    // several tests rely on it.
    CMonsterEntity& Wolf(int16_t templateID = kWolf) {
        m_monster = std::make_unique<CMonsterEntity>();
        auto* record = new TMonster();
        record->SetID(5001);
        record->SetMonsterTemplateID(templateID);
        record->SetMonHP(150.0f);
        // The sound test expects its sound at this position, x 250 and z -350.
        record->GetDRVector()->SetPos(CNTVector(250.0f, 0.0f, -350.0f));
        m_monster->SetTMonster(record);
        return *m_monster;
    }
    /// Runs n frames; false as soon as the monster asks to be deleted.
    static bool Run(CMonsterEntity& m, int n) {
        // Stops at the first refusal, so a monster that asked to be deleted is not updated again.
        // With n = 0 nothing runs and the result is true.
        for (int i = 0; i < n; ++i)
            if (!m.UpdateMotion(kStep)) return false;
        return true;
    }

    std::unique_ptr<CMonsterEntity> m_monster;
};

// One row of the table below. A code is watched for framesBefore steps after its blend frame, then
// for framesAfter more; keptAfter tells whether UpdateMotion still returns true at the end.
struct CodeCase {
    const char* what;
    int32_t code;
    int framesBefore;  // frames after the change's blend frame that still show the code
    int framesAfter;   // further frames after which codeAfter shows
    int32_t codeAfter;
    bool keptAfter;
};

// Each length is chosen so that the end falls between two steps. The walk gains 0.4 frames a step:
// 17 steps give 6.8, still below 7, and the 18th gives 7.2. The hit needs 8.2 frames: 8 steps give
// 8, and the 9th passes it.
TEST_F(MonsterAnimation, EachCodePlaysItsModeAndMovesOnToItsFollowUp) {
    fx::CCharacter& wolf = WolfCharacter();
    fx::CEventData idle = Event(11, Ani(8), 0, 1.0f);
    // A record with hold set has no end, so this code needs no follow-up and is a stable place for
    // the other codes to return to.
    idle.m_nHold = 1;
    Add(wolf, idle);
    // Moving codes run at frames / movement cycle (8 / 2 s = 4 frames a second): 4 t > 7 after 1.75 s.
    Add(wolf, Event(21, Ani(8), 0, 1.0f, {11}));
    Add(wolf, Event(22, Ani(8), 0, 1.0f, {11}));
    // 10 t > 5 after 0.5 s.
    Add(wolf, Event(41, Ani(6), 0, 1.0f, {11}));
    // Mode 1 counts frames: n = 3 - 1; 10 t > 2 after 0.2 s.
    Add(wolf, Event(42, Ani(6), 1, 3.5f, {11}));
    // Mode 2 counts time: e = (10 x 0.45 - 1) / 10 = 0.35 s.
    Add(wolf, Event(43, Ani(6), 2, 0.45f, {11}));
    // Mode 3 holds the last frame until 10 t >= 4 x 2.05.
    Add(wolf, Event(31, Ani(4), 3, 2.05f, {11}));
    // Mode 5 compares seconds.
    Add(wolf, Event(32, Ani(4), 5, 0.45f, {11}));
    fx::CEventData die = Event(61, Ani(6), 0, 1.0f);
    // Flag 1 marks a death code: the monster counts as dead, and UpdateMotion returns false once
    // the animation has played, while the code itself stays 61.
    die.m_nFlag = 1;
    Add(wolf, die);
    // The follow-up 11 is given on purpose: it does not rescue a code that has no animation to
    // play.
    fx::CEventData empty = Event(70, nullptr, 0, 1.0f, {11});
    Add(wolf, empty);

    const CodeCase cases[] = {
        {"idle looping forever stays", 11, 60, 0, 11, true},
        {"walk ends after its cycle", 21, 17, 1, 11, true},
        {"run ends after its cycle", 22, 17, 1, 11, true},
        {"attack plays its frames once", 41, 5, 1, 11, true},
        {"a count of frames", 42, 2, 1, 11, true},
        {"a length of time", 43, 3, 1, 11, true},
        {"hit holds the last frame", 31, 8, 1, 11, true},
        {"seconds", 32, 4, 1, 11, true},
        {"death ends the monster when its animation has played", 61, 5, 1, 61, false},
        {"a code without any animation ends the monster", 70, 0, 0, 70, false},
        {"a code without a record ends the monster", 77, 0, 0, 77, false},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CMonsterEntity& m = Wolf();
        m.SetAniState(c.code);
        // A new monster stands in code 11, so that is the code the change leaves and blends from.
        EXPECT_EQ(m.m_nPrevAniState, 11);
        // With nothing to play, the very first update already fails, so there is no blend frame to
        // check.
        if (!c.keptAfter && c.framesBefore == 0) {
            EXPECT_FALSE(m.UpdateMotion(kStep));
            continue;
        }
        ASSERT_TRUE(Run(m, 1)) << "the blend frame";
        // -1 means that no blend is running. These records keep the default blend time, which is
        // over within a single step.
        EXPECT_EQ(m.m_nPrevAniState, -1);
        ASSERT_TRUE(Run(m, c.framesBefore));
        EXPECT_EQ(m.GetAniState(), c.code);
        // For the death code the sixth step after the blend returns false, which is the expected
        // value here. For the idle code zero steps run and the result is true.
        EXPECT_EQ(Run(m, c.framesAfter), c.keptAfter);
        EXPECT_EQ(m.GetAniState(), c.codeAfter);
    }
}

TEST_F(MonsterAnimation, HoldModesKeepTheFrameBelowTheFrameCount) {
    // The hold would end only at 10 t >= 4 x 20 = 80, far beyond the 30 steps run here, so the
    // frame has to stop at 4 - 1 = 3 instead of running past the last key.
    Add(WolfCharacter(), Event(31, Ani(4), 3, 20.0f, {11}));
    CMonsterEntity& m = Wolf();
    m.SetAniState(31);
    ASSERT_TRUE(Run(m, 30));
    EXPECT_EQ(m.GetAniState(), 31);
    EXPECT_FLOAT_EQ(m.m_fFrame, 3.0f);
}

// A code starts at its record's share of the last frame: (frames - 1) x the start-frame factor.
TEST_F(MonsterAnimation, ACodeStartsAtItsFactorOfTheLastFrame) {
    // The last two rows give (9 - 1) x 0.25 = 2 and (6 - 1) x 1 = 5, so a factor of 1 starts on
    // the last frame and not behind it.
    const struct {
        int32_t code;
        int32_t frames;
        float factor;
        float start;
    } cases[] = {{41, 8, 0.0f, 0.0f}, {42, 8, 0.5f, 3.5f}, {43, 9, 0.25f, 2.0f}, {44, 6, 1.0f, 5.0f}};
    fx::CCharacter& wolf = WolfCharacter();
    for (const auto& c : cases) {
        fx::CEventData e = Event(c.code, Ani(c.frames), 0, 1.0f, {11});
        e.m_fFrameTimeFactor = c.factor;
        Add(wolf, e);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CMonsterEntity& m = Wolf();
        m.SetAniState(c.code);
        // SetAniState itself places the frame, so the value is checked before any update.
        EXPECT_FLOAT_EQ(m.m_fFrame, c.start);
    }
}

TEST_F(MonsterAnimation, AMovingCodeOfATemplateWithoutCycleLengthPlaysAtItsRecordRate) {
    auto still = std::make_unique<CMonsterTemplate>();
    // No movement cycle is set, so frames / cycle has no usable divisor. The rate must then come
    // from the record: five steps after the blend at 10 frames a second reach frame 5.
    still->m_nTemplateID = 8;
    m_data.m_MonsterTemplates.AddMonsterTemplate(std::move(still));
    Add(AddCharacter(creature::kMonsterStyleList, 8), Event(21, Ani(8), 0, 1.0f, {11}));
    CMonsterEntity& m = Wolf(8);
    m.SetAniState(21);
    ASSERT_TRUE(Run(m, 1 + 5));
    EXPECT_TRUE(std::isfinite(m.m_fFrame));
    EXPECT_NEAR(m.m_fFrame, 5.0f, 1e-4f);
}

TEST_F(MonsterAnimation, IdleVariantsComeFromTheSeededGameRandomWeightedByHowOftenTheyAreListed) {
    fx::CCharacter& wolf = WolfCharacter();
    Add(wolf, Event(11, Ani(6), 1, 3.5f, {12, 13, 13}));
    Add(wolf, Event(12, Ani(6), 1, 3.5f, {11}));
    Add(wolf, Event(13, Ani(6), 1, 3.5f, {11}));
    CMonsterEntity& m = Wolf();
    // Clears the code to blend from, so the monster starts without a running blend.
    m.m_nPrevAniState = -1;

    // The same generator, seeded alike, names each variant in turn.
    platform::GameRandom expected;
    // The same seed as the fixture gives the game random. Both generators stay in step only while
    // each follow-up takes exactly one draw and nothing else draws from the game's.
    expected.Seed(1234);
    const int32_t listed[] = {12, 13, 13};
    std::map<int32_t, int> seen;
    for (int pick = 0; pick < 300; ++pick) {
        int32_t code = 11;
        // The limit of 20 steps keeps a monster that never leaves idle from hanging the test; the
        // code is then still 11, which is not in the list, and the comparison below fails.
        for (int i = 0; i < 20 && code == 11; ++i) {
            ASSERT_TRUE(m.UpdateMotion(kStep));
            code = m.GetAniState();
        }
        const int32_t want = listed[expected.Next() % 3];
        ASSERT_EQ(code, want) << "pick " << pick;
        ++seen[code];
        // Back to idle: the variant's own single follow-up takes one draw as well.
        for (int i = 0; i < 20 && m.GetAniState() != 11; ++i) ASSERT_TRUE(m.UpdateMotion(kStep));
        // Skipping this draw would shift the expected sequence by one from the next pick on.
        expected.Next();
    }
    // Code 13 is listed twice and 12 once, so about 200 against 100 of the 300 picks are due. The
    // bounds accept a ratio between 1.5 and 3 around the ideal 2.
    EXPECT_GT(seen[13], seen[12] * 3 / 2);
    EXPECT_LT(seen[13], seen[12] * 3);
}

TEST_F(MonsterAnimation, AChangeBlendsFromTheCodeItLeavesWithoutAdvancingTheFrame) {
    fx::CCharacter& wolf = WolfCharacter();
    fx::CEventData walk = Event(21, Ani(8), 0, 1.0f);
    walk.m_nHold = 1;
    // The blend grows by step / blend time: 0.1 / 0.4 = 0.25 when coming from another code, and
    // 0.1 / 0.2 = 0.5 when the same code starts again.
    walk.m_fBlendOther = 0.4f;
    walk.m_fBlendSame = 0.2f;
    Add(wolf, walk);
    fx::CEventData attack = Event(41, Ani(6), 0, 1.0f, {11});
    attack.m_fBlendOther = 0.25f;
    Add(wolf, attack);
    CMonsterEntity& m = Wolf();

    m.SetAniState(21);
    const float frame = m.m_fFrame;
    ASSERT_TRUE(m.UpdateMotion(kStep));
    EXPECT_NEAR(m.m_fBlend, 0.25f, 1e-5f);
    EXPECT_EQ(m.m_fFrame, frame);
    // A change in the middle of the blend starts again from the code it leaves.
    m.SetAniState(41);
    EXPECT_EQ(m.m_nPrevAniState, 21);
    ASSERT_TRUE(m.UpdateMotion(kStep));
    // Only the code blended from changes; the share already reached is kept. The attack adds 0.1 /
    // 0.25 = 0.4 to 0.25, and one more step passes 1, which ends the blend and sets the share back
    // to 0.
    EXPECT_NEAR(m.m_fBlend, 0.25f + 0.4f, 1e-5f);
    ASSERT_TRUE(Run(m, 1));
    EXPECT_EQ(m.m_nPrevAniState, -1);
    EXPECT_EQ(m.m_fBlend, 0.0f);

    // Into the code it already shows: the same-code blend time.
    m.SetAniState(21);
    // The first call leaves code 41; the second goes from 21 to 21, so the blend time for the same
    // code applies.
    m.SetAniState(21);
    EXPECT_EQ(m.m_nPrevAniState, 21);
    ASSERT_TRUE(m.UpdateMotion(kStep));
    EXPECT_NEAR(m.m_fBlend, 0.5f, 1e-5f);
    // ChangeAniState leaves a code that is already current alone.
    m.ChangeAniState(21);
    EXPECT_NEAR(m.m_fBlend, 0.5f, 1e-5f);
}

TEST_F(MonsterAnimation, DeathFreezesHitPointsAndRefusesFurtherCodes) {
    fx::CCharacter& wolf = WolfCharacter();
    fx::CEventData die = Event(61, Ani(6), 0, 1.0f);
    die.m_nFlag = 1;
    Add(wolf, die);
    Add(wolf, Event(41, Ani(6), 0, 1.0f, {11}));
    CMonsterEntity& m = Wolf();
    m.SetMonHP(20.0f);
    m.ChangeAniState(61);
    EXPECT_TRUE(m.IsDead());
    // The value would be valid for a living monster, since the wolf's maximum is 200; it is
    // dropped only because the death code is current.
    m.SetMonHP(180.0f);
    EXPECT_EQ(m.GetMonHP(), 20.0f);
    m.ChangeAniState(41);
    EXPECT_EQ(m.GetAniState(), 61);
}

TEST_F(MonsterAnimation, TheSoundEventAndSoundPlayOncePerCodeAndAChangeFreesALoop) {
    fx::CEventData attack = Event(41, Ani(6), 0, 1.0f, {11});
    attack.m_fEffectTrigger = 0.5f;  // at frame 3: 10 t >= 3
    attack.m_nSoundIndex = 17;
    Add(WolfCharacter(), attack);
    CMonsterEntity& m = Wolf();
    m.SetAniState(41);
    // Two steps after the blend give 10 t = 2, just short of the trigger. The next two pass 3 and
    // reach 4, which also shows that the event does not repeat on the following frame.
    ASSERT_TRUE(Run(m, 1 + 2));
    EXPECT_TRUE(m_host.events.empty());
    ASSERT_TRUE(Run(m, 2));
    ASSERT_EQ(m_host.events.size(), 1u);
    EXPECT_EQ(m_host.events[0], std::make_tuple(5001u, 2, int32_t{kWolf}, 41));
    ASSERT_EQ(m_host.sounds.size(), 1u);
    EXPECT_EQ(m_host.sounds[0].id, 17);
    EXPECT_EQ(m_host.sounds[0].x, 250);
    EXPECT_EQ(m_host.sounds[0].z, -350);
    EXPECT_FALSE(m_host.sounds[0].loop);
    ASSERT_TRUE(Run(m, 1));
    EXPECT_EQ(m_host.events.size(), 1u);

    // A slot set by hand stands for a playing loop. Changing into the same code must free it too,
    // and resetting the slot to -1 keeps it from being freed a second time.
    m.m_nSoundSlot = 9;
    m.SetAniState(41);
    EXPECT_EQ(m_host.freed, std::vector<int>{9});
    EXPECT_EQ(m.m_nSoundSlot, -1);
}

TEST_F(MonsterAnimation, StateEffectsStartAtTheEffectFrameFromEachEmitterOfAPoseBone) {
    fx::CCharacter& wolf = WolfCharacter();
    fx::CEventData attack = Event(41, Ani(6), 0, 1.0f, {11});
    attack.m_fSecondTrigger = 0.75f;  // (6 - 2) x 0.75: from frame 3
    // Effect script 900, twice.
    attack.ParseEventScript("EFT_NUM 1\nEFT_ID 900, 2, 1");
    Add(wolf, attack);
    // The second point names a bone no pose has: it is left out.
    wolf.m_MefPoints = {{0, 1.0f, 2.0f, 3.0f}, {500, 9.0f, 9.0f, 9.0f}, {-1, 0.0f, 0.0f, 0.0f}};
    CMonsterEntity& m = Wolf();
    m.SetTargetAvatarID(12);
    // UpdateMotion leaves this bone position alone, so the effects start at the bone plus the
    // point's offset: 10 + 1 = 11, 2 and 3.
    m.m_Bones[0].m_vPos = {10.0f, 0.0f, 0.0f};
    m.SetAniState(41);
    // The frame is tested before it advances: frames 0, 1 and 2 pass, frame 3 plays.
    ASSERT_TRUE(Run(m, 1 + 3));
    EXPECT_TRUE(m_host.effects.empty());
    ASSERT_TRUE(Run(m, 1));
    ASSERT_EQ(m_host.effects.size(), 2u);
    for (const auto& e : m_host.effects) {
        EXPECT_EQ(e.script, 900);
        EXPECT_EQ(e.source, 5001);
        EXPECT_EQ(e.target, 12);
        EXPECT_FLOAT_EQ(e.x, 11.0f);
        EXPECT_FLOAT_EQ(e.y, 2.0f);
        EXPECT_FLOAT_EQ(e.z, 3.0f);
    }
    // The frame is still past the trigger here, yet the effects must not start again within the
    // same code.
    ASSERT_TRUE(Run(m, 1));
    EXPECT_EQ(m_host.effects.size(), 2u);
}

TEST_F(MonsterAnimation, PendingDamageSumsAndASecondHitShowsAsKindOne) {
    CMonsterEntity& m = Wolf();
    m.AddDamage(30.0f, 0);
    EXPECT_EQ(m.m_nDamageKind, 0);
    m.AddDamage(12.5f, 3);
    // The kind of the second hit, 3, is not kept; a sum of several hits has its own kind.
    EXPECT_EQ(m.m_nDamageKind, 1);
    EXPECT_FLOAT_EQ(m.m_fPendingDamage, 42.5f);
}

// The percentage is cut, not rounded: 199 of 200 is 99.5 and shows 99. NaN gives 0 as well.
// Template 9 has no maximum set, and 42 has no template at all.
TEST_F(MonsterAnimation, TheHPBarFillIsClampedAndAMaximumOfZeroNeverDivides) {
    auto none = std::make_unique<CMonsterTemplate>();
    none->m_nTemplateID = 9;
    m_data.m_MonsterTemplates.AddMonsterTemplate(std::move(none));
    struct Case {
        int16_t templateID;
        float hp;
        int32_t percent;
    } const cases[] = {{kWolf, 100.0f, 50}, {kWolf, 199.0f, 99}, {kWolf, 400.0f, 100}, {kWolf, 0.0f, 0},
                       {kWolf, -5.0f, 0},   {kWolf, NAN, 0},     {9, 50.0f, 0},        {42, 50.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.templateID << " " << c.hp);
        CMonsterEntity& m = Wolf(c.templateID);
        m.SetMonHP(c.hp);
        EXPECT_EQ(m.GetHPPercent(), c.percent);
    }
}

TEST_F(MonsterAnimation, TheBoxIsTheCharactersScaledUpOrToThreeQuarters) {
    fx::CCharacter& wolf = WolfCharacter();
    wolf.m_fScale = 2.0f;
    // The box height of 40 becomes 80 at scale 2, but 30 at scale 1, because there three quarters
    // apply instead of the scale.
    EXPECT_FLOAT_EQ(Wolf().GetBoxMax().y, 80.0f);
    wolf.m_fScale = 1.0f;
    EXPECT_FLOAT_EQ(Wolf().GetBoxMax().y, 30.0f);
    // No character: no bounds, never picked.
    EXPECT_EQ(Wolf(42).GetRadius(), 0.0f);
}

/// An 8 x 8 tile map of 100-unit tiles installed as the current terrain.
class FootprintMap : public MonsterAnimation {
protected:
    FootprintMap() {
        m_map.m_nTilesPerRow = 8;
        m_map.m_nCellSize = 100;
        m_map.m_Tiles.resize(64);
        // The current terrain is a global pointer to a member of this fixture, so the destructor
        // has to clear it before the map goes.
        engine::SetCurrentTerrain(&m_map);
        auto rock = std::make_unique<CMonsterTemplate>();
        rock->m_nTemplateID = 20;
        rock->m_nBlocking = 1;
        rock->m_nSizeX = 5;
        rock->m_nSizeZ = 3;
        m_data.m_MonsterTemplates.AddMonsterTemplate(std::move(rock));
    }
    ~FootprintMap() override { engine::SetCurrentTerrain(nullptr); }

    std::vector<int32_t> Taken() const {
        std::vector<int32_t> tiles;
        // A tile counts as taken when bit 8 or bit 2 is set, since 10 = 8 | 2; other bits, such as
        // 1, are ignored.
        for (int32_t t = 0; t < 64; ++t)
            if (m_map.m_Tiles[static_cast<size_t>(t)].m_nFlags & 10) tiles.push_back(t);
        return tiles;
    }
    // Lists the tiles of a rectangle, both ends included, in the ascending order Taken returns:
    // row 2, column 1 is 2 x 8 + 1 = 17.
    static std::vector<int32_t> Block(int32_t row0, int32_t row1, int32_t col0, int32_t col1) {
        std::vector<int32_t> tiles;
        for (int32_t r = row0; r <= row1; ++r)
            for (int32_t c = col0; c <= col1; ++c) tiles.push_back(r * 8 + c);
        return tiles;
    }

    engine::CTerrain m_map;
};

// The centre x 350, z -350 is column 3, row 3; 5 by 3 tiles around it cover columns 1 to 5 and
// rows 2 to 4. At x 50 columns -2 to 2 are cut to 0 to 2. Uncut, column -1 of row 2 would be index
// 15, the last tile of row 1.
TEST_F(FootprintMap, AnObstacleBlocksItsClippedFootprintAndFreesOnlyTheBitsItSet) {
    struct Case {
        const char* what;
        float x, z, heading;
        std::vector<int32_t> tiles;
    } const cases[] = {
        {"width along the columns", 350, -350, 0.0f, Block(2, 4, 1, 5)},
        {"turned by 90: the sizes swap", 350, -350, 90.0f, Block(1, 5, 2, 4)},
        {"89.9 is not turned", 350, -350, 89.9f, Block(2, 4, 1, 5)},
        {"at the west edge nothing wraps into the row above", 50, -350, 0.0f, Block(2, 4, 0, 2)},
        {"at the east edge nothing wraps into the row below", 750, -350, 0.0f, Block(2, 4, 5, 7)},
        {"in a corner", 750, -750, 0.0f, Block(6, 7, 5, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CMonsterEntity& m = Wolf(20);
            // Heading and position must be set before BlockFootprint, which works out the tiles
            // from them.
            m.GetDRVector()->SetAY(c.heading);
            m.SetMonPos(c.x, 0.0f, c.z);
            m.BlockFootprint();
            EXPECT_EQ(Taken(), c.tiles);
            // Destroying the monster is what frees its tiles. The reference m is dead from here
            // on, and the next case starts from an empty map.
            m_monster.reset();
        }
        EXPECT_TRUE(Taken().empty());
    }
}

TEST_F(FootprintMap, BitsAnotherObstacleSetStayWhenAMonsterGoes) {
    // A wall bit already set on the centre tile and a tile taken before the monster came.
    m_map.m_Tiles[27].m_nFlags = 2;
    m_map.m_Tiles[28].m_nFlags = 8 | 1;
    {
        CMonsterEntity& m = Wolf(20);
        m.SetMonPos(350, 0.0f, -350);
        m.BlockFootprint();
        EXPECT_EQ(m_map.m_Tiles[27].m_nFlags, 10);
        m_monster.reset();
    }
    EXPECT_EQ(m_map.m_Tiles[27].m_nFlags, 2);
    EXPECT_EQ(m_map.m_Tiles[28].m_nFlags, 9);
    // Both tiles still count as taken, 27 through its bit 2 and 28 through its bit 8, while the
    // rest of the footprint is free again.
    EXPECT_EQ(Taken(), (std::vector<int32_t>{27, 28}));
}

TEST_F(FootprintMap, AMonsterThatIsNoObstacleTouchesNoTile) {
    CMonsterEntity& m = Wolf();
    m.SetMonPos(350, 0.0f, -350);
    m.BlockFootprint();
    EXPECT_TRUE(Taken().empty());
}

class NpcAnimation : public CreatureWorld {
protected:
    // Works like Wolf: each call destroys the NPC of the call before, so only the latest reference
    // is usable.
    CNPCEntity& Merchant(int16_t templateID = kMerchant) {
        m_npc = std::make_unique<CNPCEntity>();
        auto* record = new TNPC();
        record->SetID(70);
        record->SetNpcTemplateID(templateID);
        m_npc->SetTNPC(record);
        return *m_npc;
    }
    static bool Run(CNPCEntity& n, int frames) {
        for (int i = 0; i < frames; ++i)
            if (!n.UpdateMotion(kStep)) return false;
        return true;
    }

    std::unique_ptr<CNPCEntity> m_npc;
};

TEST_F(NpcAnimation, AnNpcLoopsForeverOrWalksItsFollowUpChain) {
    fx::CCharacter& merchant = MerchantCharacter();
    fx::CEventData idle = Event(11, Ani(6), 1, 3.5f, {14});
    // Hold wins over both the count of frames and the follow-up 14, so the code never changes.
    idle.m_nHold = 1;
    Add(merchant, idle);
    CNPCEntity& looping = Merchant();
    ASSERT_TRUE(Run(looping, 80));
    EXPECT_EQ(looping.GetAniState(), 11);

    // This destroys the records the looping NPC was playing, so it must not be updated any more;
    // the next call to Merchant replaces it.
    merchant.m_Events.clear();
    Add(merchant, Event(11, Ani(6), 1, 3.5f, {14}));
    fx::CEventData wave = Event(14, Ani(6), 1, 3.5f, {61});
    // The rise grows by 10 x 0.1 = 1 with each step of the wave after its blend. The idle record
    // sets no advance and adds nothing.
    wave.m_fAdvancePerSecond = 10.0f;
    Add(merchant, wave);
    fx::CEventData bow = Event(61, Ani(6), 1, 3.5f);
    bow.m_nFlag = 1;
    bow.m_fAdvancePerSecond = 10.0f;
    Add(merchant, bow);
    CNPCEntity& chain = Merchant();
    // Blend, then 10 t > 2 after three frames.
    ASSERT_TRUE(Run(chain, 1 + 3));
    EXPECT_EQ(chain.GetAniState(), 14);
    ASSERT_TRUE(Run(chain, 1 + 3));
    EXPECT_EQ(chain.GetAniState(), 61);
    EXPECT_TRUE(chain.IsDead());
    // Unlike a monster's, the rise of an NPC accumulates over its codes: three frames of the wave.
    EXPECT_NEAR(chain.m_fRise, 3.0f, 1e-4f);
    // The bow ends like the other codes after its blend and three frames, but as a death code it
    // asks for removal.
    EXPECT_FALSE(Run(chain, 1 + 3));
}

TEST_F(NpcAnimation, AnNpcWithoutCharacterOrRecordIsRemovedAndTemplateZeroHasNoBounds) {
    fx::CCharacter& merchant = MerchantCharacter();
    merchant.m_fScale = 3.0f;
    Add(merchant, Event(11, Ani(6), 1, 3.5f));
    // The character's scale has no effect on an NPC's box.
    EXPECT_FLOAT_EQ(Merchant().GetBoxMax().y, 100.0f);
    EXPECT_TRUE(Merchant().UpdateMotion(kStep));
    EXPECT_EQ(Merchant(0).GetRadius(), 0.0f);
    EXPECT_FALSE(Merchant(0).UpdateMotion(kStep));
    // No character has the ID 99, so the first update already asks for removal.
    EXPECT_FALSE(Merchant(99).UpdateMotion(kStep));
    merchant.m_Events.clear();
    // The character exists again here, but without a record for the starting code there is nothing
    // to play.
    EXPECT_FALSE(Merchant().UpdateMotion(kStep));
}

TEST_F(NpcAnimation, TheDrawingHeadingEasesTowardTheRecordsTheShortWayRound) {
    Add(MerchantCharacter(), Event(11, Ani(6), 1, 3.5f));
    CNPCEntity& n = Merchant();
    // The drawing heading is the record's turned by half a circle, 10 - 180 = -170. Going straight
    // from 170 would cover 340 degrees, while the short way is 20.
    n.SetNpcAY(10.0f);  // target -170
    n.m_fDrawAngle = 170.0f;
    ASSERT_TRUE(n.UpdateMotion(kStep));
    // 170 is first turned to -190, then a third of the 20 degrees to go.
    EXPECT_NEAR(n.m_fDrawAngle, -190.0f + 20.0f / 3.0f, 1e-4f);
}

}  // namespace creaturestates
