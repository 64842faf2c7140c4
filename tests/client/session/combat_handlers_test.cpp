/*
 * Drives a client session with combat messages and checks what they leave behind: monster HP, the
 * own avatar's private values, number marks, particles, sounds and calls to the windows. Most
 * tests walk a table of cases in which a message goes through Apply, which returns once the
 * frame's dispatch has reached the barrier behind it, so the expectations can read state straight
 * away. The cases of a test share one session and one avatar, so each loop resets what an earlier
 * case may have changed. The last test calls the handlers directly instead, because it needs their
 * return codes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/engine/draw_marks.h"
#include "client/world/game_rule_data.h"
#include "client/world/skill_prop.h"
#include "tests/client/session/combat_fixture.h"

namespace combattest {
namespace {

constexpr uint32_t kMonsterA = 101;
constexpr uint32_t kMonsterB = 102;
constexpr uint32_t kMonsterC = 103;
// No test adds a monster or an avatar under this id, so it can stand for a missing subject of
// either kind.
constexpr uint32_t kNotInView = 999;
// The meter counts monsters with template ids 5102 to 5106. 5101 and 5107 lie just outside that
// range and 5102 and 5106 are its two ends, so an off-by-one at either border fails a case.
constexpr int16_t kMeterLow = 5101;
constexpr int16_t kMeterFirst = 5102;
constexpr int16_t kMeterMid = 5104;
constexpr int16_t kMeterLast = 5106;
constexpr int16_t kMeterHigh = 5107;
// Attacker id in the 16-bit form the attack messages carry. It only has to differ from kOwnID: the
// attack test adds no avatar with this id, so the attacker need not be in view for the monster to
// lose HP.
constexpr int16_t kOtherMachine = 7;
constexpr const char* kHitSound = "xn-spear-push-02.wav";

/// What a monster shows after the attack results.
struct MonsterAfter {
    float hp;
    // HP before the result minus HP after it: 100 to 70 gives 30, and a heal from 100 to 120 gives
    // -20.
    float pendingDamage;
    // The flag byte of the last applied result, or -1 while no result has been applied to the
    // monster.
    int16_t damageKind;
};

// Adds the templates around the meter's range to the loopback session and offers readers for marks
// and monsters. The readers look the state up anew on each call, so they can be used before and
// after Apply.
class CombatHandlerTest : public SessionOnLoopback {
protected:
    void SetUp() override {
        // The base has to run first: it builds the session and adds the wolf template, and the
        // meter templates below join the same game data.
        SessionOnLoopback::SetUp();
        for (int16_t id : {kMeterLow, kMeterFirst, kMeterMid, kMeterLast, kMeterHigh}) AddMonsterTemplate(id);
    }
    // Marks pile up over the cases of a test, so callers compare this with a count taken before
    // the message instead of expecting a fixed number.
    size_t MarkCount() { return GetGameData().m_DrawMarks.Marks().size(); }
    /// The mark added last; a failure and an empty mark when none was added.
    const CDrawMarks::Mark& LastMark() {
        // Static because the function returns a reference, which has to stay valid after the
        // return.
        static const CDrawMarks::Mark kNone{};
        const auto& marks = GetGameData().m_DrawMarks.Marks();
        if (marks.empty()) {
            // ADD_FAILURE records the failure and carries on. A fatal ASSERT cannot be used here,
            // since it needs a function that returns void.
            ADD_FAILURE() << "no number mark was added";
            return kNone;
        }
        return *marks.back();
    }
    MonsterAfter After(uint32_t id) {
        const CMonsterEntity* m = Session()->FindMonEntity(id);
        // The kind is -2 because -1 already means a monster that is present but untouched. A
        // monster that has vanished therefore matches no expected row.
        if (!m) return {-1.0f, -1.0f, -2};
        return {m->GetMonHP(), m->m_fPendingDamage, m->m_nDamageKind};
    }
};

// Each case starts from a monster at 100 HP. An avatar's attack that would raise HP leaves the
// monster as it was, while a monster result may raise it. The meter is judged separately: it takes
// the own avatar's results on templates in its range, including the ignored heal, which counts as
// 100 - 130 = -30.
TEST_F(CombatHandlerTest, AttackResultsSetMonsterHPAndPendingDamageAndFeedOnlyTheOwnMeter) {
    struct Case {
        const char* name;
        int16_t templateID;
        CNTPacket message;
        MonsterAfter expected;
        // Damage the meter should receive by template id; empty means that the meter must not even
        // open.
        std::map<int32_t, float> meter;
    };
    // Msg takes each field with the type of its argument, so ids and numbers are given the exact
    // width the message uses. The same holds for the braced casts in the tables.
    const int32_t a = kMonsterA;
    const int16_t own = static_cast<int16_t>(kOwnID);
    const std::vector<Case> cases = {
        {"own hit", kWolf, Msg(12007, a, own, 70.0f, uint8_t{0}), {70.0f, 30.0f, 0}, {}},
        {"heal by an avatar's attack is ignored",
         kWolf,
         Msg(12007, a, own, 120.0f, uint8_t{0}),
         {100.0f, 0.0f, -1},
         {}},
        {"heal through the monster result shows",
         kWolf,
         Msg(12017, a, 120.0f, uint8_t{2}),
         {120.0f, -20.0f, 2},
         {}},
        {"own hit on a meter monster",
         kMeterFirst,
         Msg(12007, a, own, 60.0f, uint8_t{1}),
         {60.0f, 40.0f, 1},
         {{kMeterFirst, 40.0f}}},
        {"own hit on the last meter monster",
         kMeterLast,
         Msg(12007, a, own, 90.0f, uint8_t{0}),
         {90.0f, 10.0f, 0},
         {{kMeterLast, 10.0f}}},
        {"heal on a meter monster is still counted",
         kMeterFirst,
         Msg(12007, a, own, 130.0f, uint8_t{0}),
         {100.0f, 0.0f, -1},
         {{kMeterFirst, -30.0f}}},
        {"below the meter's range", kMeterLow, Msg(12007, a, own, 70.0f, uint8_t{0}), {70.0f, 30.0f, 0}, {}},
        {"above the meter's range", kMeterHigh, Msg(12007, a, own, 70.0f, uint8_t{0}), {70.0f, 30.0f, 0}, {}},
        {"another avatar's hit on a meter monster",
         kMeterMid,
         Msg(12007, a, kOtherMachine, 70.0f, uint8_t{0}),
         {70.0f, 30.0f, 0},
         {}},
        {"a monster result never feeds the meter",
         kMeterMid,
         Msg(12017, a, 70.0f, uint8_t{0}),
         {70.0f, 30.0f, 0},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also marks the meter as closed. Without that, a meter opened by one case would stay open
        // and the next would not record the Show call it expects.
        ResetWindows();
        ASSERT_NE(AddMonster(kMonsterA, c.templateID, 100.0f), nullptr);
        Apply({c.message});
        const MonsterAfter after = After(kMonsterA);
        EXPECT_EQ(after.hp, c.expected.hp);
        EXPECT_EQ(after.pendingDamage, c.expected.pendingDamage);
        EXPECT_EQ(after.damageKind, c.expected.damageKind);
        std::vector<std::string> meter;
        // Show has to come before AddDamage, as the recorded calls are compared in order.
        if (!c.meter.empty()) meter.push_back("CDPSMeterWnd::Show");
        for (const auto& [templateID, damage] : c.meter)
            meter.push_back("CDPSMeterWnd::AddDamage " + std::to_string(templateID) + " " +
                            StandInText(damage));
        EXPECT_EQ(WindowCalls("CDPSMeterWnd::"), meter) << "the meter opens once and counts the own hits";
        // The next case adds the same id with another template and fresh HP, so this one has to go
        // first.
        Session()->DelMonEntity(kMonsterA);
    }
}

// The four ids are paired by position with the other lists. With HPs 50, 1, 40 the second value
// belongs to the id out of view and is used up with it, so monster B gets 40 and not 1. Monster C
// comes fourth, where one list has already ended, and keeps its 100 HP.
TEST_F(CombatHandlerTest, ResultListsSkipMonstersOutOfViewAndStopAtTheShortestList) {
    const std::vector<int32_t> ids = {kMonsterA, static_cast<int32_t>(kNotInView), kMonsterB, kMonsterC};
    struct Case {
        const char* name;
        CNTPacket message;
    };
    const std::vector<Case> cases = {
        {"avatar attack results, HPs cut short",
         Msg(12013, static_cast<int16_t>(kOwnID), ids, std::vector<float>{50.0f, 1.0f, 40.0f},
             std::vector<uint8_t>{0, 0, 0, 0})},
        {"monster attack results, flags cut short",
         Msg(12018, ids, std::vector<float>{50.0f, 1.0f, 40.0f, 30.0f}, std::vector<uint8_t>{0, 0, 0})},
    };
    // Both messages must give the same outcome, although one is cut short by its HPs and the other
    // by its flags. In the second case C does have an HP of 30 on the wire, which must not be
    // applied without its flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t id : {kMonsterA, kMonsterB, kMonsterC})
            ASSERT_NE(AddMonster(id, kWolf, 100.0f), nullptr);
        Apply({c.message});
        EXPECT_EQ(After(kMonsterA).hp, 50.0f);
        EXPECT_EQ(After(kMonsterB).hp, 40.0f) << "the id out of view does not end the list";
        EXPECT_EQ(After(kMonsterC).hp, 100.0f) << "an id without its HP is left alone";
        EXPECT_EQ(After(kMonsterC).damageKind, -1);
        for (uint32_t id : {kMonsterA, kMonsterB, kMonsterC}) Session()->DelMonEntity(id);
    }
}

TEST_F(CombatHandlerTest, AMonsterDiesOrChangesStateOnlyWhenInView) {
    CMonsterEntity* wolf = AddMonster(kMonsterA, kWolf, 100.0f);
    ASSERT_NE(wolf, nullptr);
    Apply({Msg(15004, int32_t{kMonsterA})});
    EXPECT_EQ(wolf->GetAniState(), 111);
    // The second message names a monster out of view; it must pass without disturbing the wolf or
    // the dispatch of what follows.
    Apply({Msg(15003, int32_t{kMonsterA}), Msg(15003, static_cast<int32_t>(kNotInView))});
    EXPECT_EQ(wolf->GetAniState(), 31);
    EXPECT_EQ(Session()->FindMonEntity(kMonsterA), wolf) << "the death animation removes it, not the message";
}

/// What an avatar shows after a hit result.
struct AvatarShown {
    bool flinch = false;
    // Living particles in the own avatar's pool. Effects on other avatars land in the world pool,
    // which the next field counts.
    int ownParticles = 0;
    int worldParticles = 0;
    /// Digits of the new mark, empty for none.
    std::string digits;
    // True for damage, false for healing, restored MP and a negative damage value. The digits
    // carry no sign either way: -25 is shown as 25.
    bool noPrefix = false;
    // 2 where a skill changes MP, 0 in the cases that change HP.
    int32_t markType = 0;
    int sounds = 0;
};

// Rows differ in message, target and amount. An amount of zero is a miss: it shows a particle, but
// no flinch, number or sound, and still sets the own HP when the own avatar is the target. Kind 11
// selects HP and kind 12 selects MP for skills; the HP change message accepts 11 and ignores 12.
// Results on the other avatar must leave the own HP and MP at 100 and 50.
TEST_F(CombatHandlerTest, HitResultsOnAvatarsShowFlinchEffectNumberAndSoundAndSetOnlyTheOwnValues) {
    CAvatarEntity* other = AddOther(kOtherID, 300.0f, -200.0f);
    ASSERT_NE(other, nullptr);
    AddMonster(kMonsterA, kWolf, 100.0f);
    const int32_t own = kOwnID;
    const int32_t oth = static_cast<int32_t>(kOtherID);
    const int32_t mon = kMonsterA;
    struct Case {
        const char* name;
        CNTPacket message;
        // Chooses whose flinch flag is read. Both particle pools are counted in every case, so an
        // effect in the wrong pool is noticed too.
        bool onOwn;
        AvatarShown shown;
        float ownHP;
        float ownMP;
    };
    const std::vector<Case> cases = {
        {"player hits the own avatar",
         Msg(12015, 0, own, 70.0f, int16_t{30}, uint8_t{0}),
         true,
         {true, 1, 0, "30", true, 0, 1},
         70.0f,
         50.0f},
        {"player misses another avatar",
         Msg(12015, 0, oth, 70.0f, int16_t{0}, uint8_t{0}),
         false,
         {false, 0, 1, "", false, 0, 0},
         100.0f,
         50.0f},
        {"negative damage shows unmarked and is silent",
         Msg(12015, 0, oth, 70.0f, int16_t{-5}, uint8_t{0}),
         false,
         {true, 0, 1, "5", false, 0, 0},
         100.0f,
         50.0f},
        {"own HP below zero is held at zero",
         Msg(12015, 0, own, -12.0f, int16_t{40}, uint8_t{0}),
         true,
         {true, 1, 0, "40", true, 0, 1},
         0.0f,
         50.0f},
        {"skill restores own MP",
         Msg(12019, own, int16_t{12}, 80.0f, int16_t{40}, uint8_t{0}),
         true,
         {false, 1, 0, "40", false, 2, 0},
         100.0f,
         80.0f},
        {"skill hurts another avatar",
         Msg(12019, oth, int16_t{11}, 10.0f, int16_t{-25}, uint8_t{0}),
         false,
         {true, 0, 1, "25", true, 0, 0},
         100.0f,
         50.0f},
        {"skill misses the own avatar but sets HP",
         Msg(12019, own, int16_t{11}, 90.0f, int16_t{0}, uint8_t{0}),
         true,
         {false, 1, 0, "", false, 0, 0},
         90.0f,
         50.0f},
        {"skill of another kind does nothing",
         Msg(12019, own, int16_t{13}, 1.0f, int16_t{-9}, uint8_t{0}),
         true,
         {},
         100.0f,
         50.0f},
        {"monster hits the own avatar",
         Msg(12008, own, mon, int16_t{12}, 88.0f),
         true,
         {true, 1, 0, "12", true, 0, 1},
         88.0f,
         50.0f},
        {"monster misses another avatar",
         Msg(12008, oth, mon, int16_t{0}, 88.0f),
         false,
         {false, 0, 1, "", false, 0, 0},
         100.0f,
         50.0f},
        {"monster out of view hits nobody",
         Msg(12008, own, static_cast<int32_t>(kNotInView), int16_t{12}, 1.0f),
         true,
         {},
         100.0f,
         50.0f},
        {"HP loss shows with its sign",
         Msg(12014, own, int16_t{11}, int16_t{-15}, 85.0f),
         true,
         {true, 1, 0, "15", true, 0, 1},
         85.0f,
         50.0f},
        {"healing shows marked and is silent",
         Msg(12014, oth, int16_t{11}, int16_t{20}, 85.0f),
         false,
         {true, 0, 1, "20", false, 0, 0},
         100.0f,
         50.0f},
        {"no change is a miss with the new HP",
         Msg(12014, own, int16_t{11}, int16_t{0}, 95.0f),
         true,
         {false, 1, 0, "", false, 0, 0},
         95.0f,
         50.0f},
        {"an HP change of another kind does nothing",
         Msg(12014, own, int16_t{12}, int16_t{-15}, 1.0f),
         true,
         {},
         100.0f,
         50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 100 and 50 are the values the table expects wherever a message must not touch the own HP
        // or MP.
        Own().SetHP(100.0f);
        Own().SetMP(50.0f);
        // Flinch flags and living particles would otherwise carry over, and a later miss would
        // look like a hit.
        for (CAvatarEntity* a : {&me, other}) {
            a->m_bHitFlag = 0;
            a->m_Particle.ClearAll();
        }
        world.pool.ClearAll();
        combatHost.sounds.clear();
        const auto marksBefore = MarkCount();

        Apply({c.message});
        CAvatarEntity& target = c.onOwn ? me : *other;
        EXPECT_EQ(target.m_bHitFlag != 0, c.shown.flinch);
        EXPECT_EQ(static_cast<int>(AlivePositions(me.m_Particle).size()), c.shown.ownParticles);
        EXPECT_EQ(static_cast<int>(AlivePositions(world.pool).size()), c.shown.worldParticles);
        EXPECT_EQ(MarkCount(), marksBefore + (c.shown.digits.empty() ? 0 : 1));
        // Without a new mark LastMark would return one from an earlier case and could match by
        // accident. The count above has already failed by then.
        if (!c.shown.digits.empty() && MarkCount() > marksBefore) {
            EXPECT_EQ(LastMark().digits, c.shown.digits);
            EXPECT_EQ(LastMark().noPrefix, c.shown.noPrefix);
            EXPECT_EQ(LastMark().type, c.shown.markType);
        }
        EXPECT_EQ(static_cast<int>(combatHost.sounds.size()), c.shown.sounds);
        for (const std::string& s : combatHost.sounds) EXPECT_EQ(s, kHitSound);
        EXPECT_EQ(Own().GetHP(), c.ownHP);
        EXPECT_EQ(Own().GetMP(), c.ownMP);
    }
}

// The other avatar stands at x 300, z -200 and is hit first, so its mark is at the front and the
// own one at the back. Both effects must sit at y 180, the height set in the avatar template,
// rather than at the feet.
TEST_F(CombatHandlerTest, NumbersAndEffectsStandAtTheAvatarsHeight) {
    CAvatarEntity* other = AddOther(kOtherID, 300.0f, -200.0f);
    ASSERT_NE(other, nullptr);
    Apply({Msg(12015, 0, static_cast<int32_t>(kOtherID), 1.0f, int16_t{9}, uint8_t{0}),
           Msg(12015, 0, int32_t{kOwnID}, 1.0f, int16_t{9}, uint8_t{0})});
    const auto& marks = GetGameData().m_DrawMarks.Marks();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks.front()->x, 300.0f);
    EXPECT_EQ(marks.front()->y, kTribeHeight);
    EXPECT_EQ(marks.front()->z, -200.0f);
    EXPECT_EQ(marks.back()->y, kTribeHeight);
    const auto inWorld = AlivePositions(world.pool);
    ASSERT_EQ(inWorld.size(), 1u);
    EXPECT_EQ(inWorld[0].x, 300.0f);
    EXPECT_EQ(inWorld[0].y, kTribeHeight);
    EXPECT_EQ(inWorld[0].z, -200.0f);
    const auto own = AlivePositions(me.m_Particle);
    ASSERT_EQ(own.size(), 1u) << "the own avatar's effect follows it in its own pool";
    EXPECT_EQ(own[0].x, 0.0f);
    EXPECT_EQ(own[0].y, kTribeHeight);
}

// Unlike the monster lists, which skip an id out of view, these end there. In the first case the
// own avatar takes 60 HP, the second id is missing, and the other avatar behind it must stay
// unhit. The empty flag lists show that flags do not count towards the shortest list here.
TEST_F(CombatHandlerTest, AvatarListsStopAtTheFirstTargetOutOfViewAndAtTheShortestList) {
    CAvatarEntity* other = AddOther(kOtherID);
    ASSERT_NE(other, nullptr);
    const int32_t own = kOwnID;
    const int32_t oth = static_cast<int32_t>(kOtherID);
    const int32_t gone = static_cast<int32_t>(kNotInView);
    // The skill list carries its values as 32-bit integers that hold the bits of a float, so 75.0f
    // has to be sent as its bit pattern and not as the integer 75.
    const auto f = [](float v) { return std::bit_cast<int32_t>(v); };
    struct Case {
        const char* name;
        CNTPacket message;
        float ownHP;
        float ownMP;
        bool otherHit;
        // Read from the other avatar's flinch flag, which stays down for restored MP even though
        // the avatar was reached.
        int pvpStamps;
        int sounds;
    };
    const std::vector<Case> cases = {
        {"damage list, the second of three out of view",
         Msg(12016, 0, std::vector<int32_t>{own, gone, oth}, std::vector<float>{60.0f, 1.0f, 1.0f},
             std::vector<int16_t>{40, 5, 5}, std::vector<uint8_t>{}),
         60.0f, 50.0f, false, 1, 1},
        {"damage list with fewer damages than targets",
         Msg(12016, 0, std::vector<int32_t>{oth, own}, std::vector<float>{1.0f, 10.0f},
             std::vector<int16_t>{7}, std::vector<uint8_t>{}),
         100.0f, 50.0f, true, 0, 1},
        {"skill list restoring MP sounds at each target",
         Msg(12020, std::vector<int32_t>{oth, own}, int16_t{12}, std::vector<int32_t>{f(1.0f), f(75.0f)},
             int16_t{25}, std::vector<uint8_t>{}),
         100.0f, 75.0f, false, 0, 2},
        {"skill list hurting HP is silent and stops out of view",
         Msg(12020, std::vector<int32_t>{oth, gone, own}, int16_t{11},
             std::vector<int32_t>{f(1.0f), f(1.0f), f(5.0f)}, int16_t{-30}, std::vector<uint8_t>{}),
         100.0f, 50.0f, true, 0, 0},
        {"skill list with fewer values than targets",
         Msg(12020, std::vector<int32_t>{own, oth}, int16_t{11}, std::vector<int32_t>{f(33.0f)}, int16_t{-30},
             std::vector<uint8_t>{}),
         33.0f, 50.0f, false, 0, 0},
    };
    // Two sounds in the MP case prove that both targets were reached, since neither a flinch nor a
    // changed value shows it for the other avatar.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Own().SetHP(100.0f);
        Own().SetMP(50.0f);
        other->m_bHitFlag = 0;
        ResetWindows();
        combatHost.sounds.clear();
        Apply({c.message});
        EXPECT_EQ(Own().GetHP(), c.ownHP);
        EXPECT_EQ(Own().GetMP(), c.ownMP);
        EXPECT_EQ(other->m_bHitFlag != 0, c.otherHit);
        EXPECT_EQ(static_cast<int>(WindowCalls("CPlayerKill::SetLastPvpTime").size()), c.pvpStamps);
        EXPECT_EQ(static_cast<int>(combatHost.sounds.size()), c.sounds);
    }
}

// Four hits cover both attackers and both targets. The player's hit on the own avatar gives the
// single stamp, and the monster's hit on the other avatar gives the single party update, holding
// target, monster, damage and new HP: 7, 101, 12, 77.
TEST_F(CombatHandlerTest, OnlyPlayerHitsOnTheOwnAvatarStampTheDuelClockAndMonsterHitsOnOthersReachTheParty) {
    AddOther(kOtherID);
    AddMonster(kMonsterA, kWolf, 100.0f);
    Apply({Msg(12015, 0, int32_t{kOwnID}, 90.0f, int16_t{10}, uint8_t{0}),
           Msg(12015, 0, static_cast<int32_t>(kOtherID), 90.0f, int16_t{10}, uint8_t{0}),
           Msg(12008, static_cast<int32_t>(kOtherID), int32_t{kMonsterA}, int16_t{12}, 77.0f),
           Msg(12008, int32_t{kOwnID}, int32_t{kMonsterA}, int16_t{12}, 77.0f)});
    EXPECT_EQ(WindowCalls("CPlayerKill::SetLastPvpTime").size(), 1u);
    EXPECT_EQ(WindowCalls("CParty::UpdateMemberHP"),
              std::vector<std::string>{"CParty::UpdateMemberHP " + std::to_string(kOtherID) + " " +
                                       std::to_string(kMonsterA) + " 12 77"});
}

/// The character window's maxima, as if the own avatar had them.
class MaximaHost : public CCombatHost {
public:
    // The PK penalty takes its factors from these numbers, while the HP and MP tests send values
    // beyond them, such as 500 HP against 400.
    float GetMaxHP(const TPrivData&) override { return 400.0f; }
    float GetMaxMP(const TPrivData&) override { return 200.0f; }
    float GetMaxSP(const TPrivData&) override { return 80.0f; }
};

// The server's value wins over the local maximum: 500 HP stays 500 although the maximum is 400,
// and 300 MP stays 300 against 200. Only the lower end is held, so -3 HP and -1 MP both become 0.
TEST_F(CombatHandlerTest, TheOwnHPAndMPAreTheServersAboveTheClientsMaximumAndZeroBelowZero) {
    MaximaHost maxima;
    // Replaces the fixture's neutral maxima for this test. The host is declared before the scope,
    // so it is destroyed after it and outlives its installation.
    CScopedInstall<CCombatHost> maximaScope(maxima);
    AddOther(kOtherID);
    AddMonster(kMonsterA, kWolf, 100.0f);
    const int32_t own = kOwnID;
    const int32_t mon = static_cast<int32_t>(kMonsterA);
    const auto f = [](float v) { return std::bit_cast<int32_t>(v); };
    struct Case {
        const char* name;
        CNTPacket message;
        float ownHP;
        float ownMP;
    };
    const std::vector<Case> cases = {
        {"a player's hit", Msg(12015, 0, own, 500.0f, int16_t{10}, uint8_t{0}), 500.0f, 50.0f},
        {"a list of player hits",
         Msg(12016, 0, std::vector<int32_t>{own}, std::vector<float>{480.0f}, std::vector<int16_t>{5},
             std::vector<uint8_t>{}),
         480.0f, 50.0f},
        {"a skill restoring MP", Msg(12019, own, int16_t{12}, 300.0f, int16_t{40}, uint8_t{0}), 100.0f,
         300.0f},
        {"a list of skills restoring HP",
         Msg(12020, std::vector<int32_t>{own}, int16_t{11}, std::vector<int32_t>{f(450.0f)}, int16_t{30},
             std::vector<uint8_t>{}),
         450.0f, 50.0f},
        {"a monster's hit", Msg(12008, own, mon, int16_t{12}, 410.0f), 410.0f, 50.0f},
        {"an HP change", Msg(12014, own, int16_t{11}, int16_t{20}, 420.0f), 420.0f, 50.0f},
        {"an HP change below zero", Msg(12014, own, int16_t{11}, int16_t{-20}, -3.0f), 0.0f, 50.0f},
        {"a skill draining MP below zero", Msg(12019, own, int16_t{12}, -1.0f, int16_t{-40}, uint8_t{0}),
         100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Own().SetHP(100.0f);
        Own().SetMP(50.0f);
        Apply({c.message});
        EXPECT_EQ(Own().GetHP(), c.ownHP);
        EXPECT_EQ(Own().GetMP(), c.ownMP);
    }
    // Another avatar's HP reaches the party window as the server sent it.
    ResetWindows();
    // The clamp belongs to the own values alone, so -5 is passed on unchanged.
    Apply({Msg(12008, static_cast<int32_t>(kOtherID), mon, int16_t{12}, -5.0f)});
    EXPECT_EQ(WindowCalls("CParty::UpdateMemberHP"),
              std::vector<std::string>{"CParty::UpdateMemberHP " + std::to_string(kOtherID) + " " +
                                       std::to_string(kMonsterA) + " 12 -5"});
}

// The message's experience decides the branch. An ordinary value, zero included, becomes the own
// experience and sets HP to 0. The value with all bits set means a PK penalty: experience stays
// 9999 and HP, MP and SP become the template's factor times the maximum, so for PK value 3 they
// are 0.5 * 400 = 200, 0.25 * 200 = 50 and 1 * 80 = 80.
TEST_F(CombatHandlerTest, TheOwnDeathTakesExperienceOrAPKPenaltyThenLiesDownWithText38) {
    MaximaHost maxima;
    CScopedInstall<CCombatHost> maximaScope(maxima);
    CPKTemplate pk;
    pk.m_nPKValue = 3;
    pk.m_fHPFactor = 0.5f;
    pk.m_fMPFactor = 0.25f;
    pk.m_fSPFactor = 1.0f;
    data.data.m_PKTemplates.Add(pk);
    CPKTemplate last = pk;
    // The highest PK value present, so index 40 is clamped to it and gives 0.1 of each maximum:
    // 40, 20 and 8. Index -2 finds no template and leaves 70, 30 and 40 alone.
    last.m_nPKValue = 15;
    last.m_fHPFactor = 0.1f;
    last.m_fMPFactor = 0.1f;
    last.m_fSPFactor = 0.1f;
    data.data.m_PKTemplates.Add(last);
    struct Case {
        const char* name;
        uint64_t exp;
        int16_t pkIndex;
        uint64_t ownExp;
        float hp, mp, sp;
    };
    const std::vector<Case> cases = {
        {"experience after the death", 1234, 3, 1234, 0.0f, 30.0f, 40.0f},
        {"no experience left", 0, 3, 0, 0.0f, 30.0f, 40.0f},
        {"PK penalty from the template", ~uint64_t{0}, 3, 9999, 200.0f, 50.0f, 80.0f},
        {"PK index clamped to the last template", ~uint64_t{0}, 40, 9999, 40.0f, 20.0f, 8.0f},
        {"PK index without a template keeps the values", ~uint64_t{0}, -2, 9999, 70.0f, 30.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        me.GetTAvatar()->SetPKIndex(c.pkIndex);
        Own().SetExp(9999);
        Own().SetHP(70.0f);
        Own().SetMP(30.0f);
        Own().SetSP(40.0f);
        // Starts from a state other than 6000, as the previous case has already left the avatar
        // lying down.
        me.GetConceptState().m_nState = 1000;
        combatHost.info.clear();
        Apply({Msg(12010, c.exp)});
        EXPECT_EQ(Own().GetExp(), c.ownExp);
        EXPECT_EQ(Own().GetHP(), c.hp);
        EXPECT_EQ(Own().GetMP(), c.mp);
        EXPECT_EQ(Own().GetSP(), c.sp);
        EXPECT_EQ(me.GetConceptState().m_nState, 6000);
        EXPECT_EQ(me.GetActionState().m_nState, 6001);
        ASSERT_EQ(combatHost.info.size(), 1u);
        EXPECT_EQ(combatHost.info[0].type, 0);
        EXPECT_EQ(combatHost.info[0].text, "The brown-eyed warrior will soon return.");
        EXPECT_EQ(combatHost.info[0].colour, (Rgba{244, 154, 163, 255}));
    }
}

// Message 12021 looks its skill up to get the count, so the unknown skill 4242 adds nothing.
// Message 12022 brings its own count and is accepted although skill 2200202 has no template
// either.
TEST_F(CombatHandlerTest, BuffsGoToTheOwnAvatarWithTheSkillsCountOrAsSent) {
    auto skill = std::make_unique<CSkillTemplate>();
    // Two 16-bit halves, 5 above and 3 below. They differ so that taking the wrong half would give
    // a count of 5 instead of 3.
    skill->m_nBuffDuration = 0x00050003;
    data.data.m_SkillProp.AddSkillTemplate(1100101, std::move(skill));
    const auto bits = [](float v) { return std::bit_cast<int32_t>(v); };
    AddOther(kOtherID);
    // The first buff names the other avatar as its target and is still expected on the own one;
    // the last check of the test confirms that the other avatar has none.
    Apply({Msg(12021, static_cast<int32_t>(kOtherID), int16_t{0x20}, int32_t{1100101}, int16_t{12},
               bits(1.5f), uint8_t{0}),
           Msg(12021, int32_t{kOwnID}, int16_t{0x40}, int32_t{4242}, int16_t{1}, bits(1.0f), uint8_t{0}),
           Msg(12022, int16_t{0x100}, int32_t{2200202}, int16_t{7}, bits(0.25f), int16_t{9})});
    const TAvatar& mine = *me.GetTAvatar();
    ASSERT_EQ(mine.GetBuffCount(), 2) << "a buff of an unknown skill is dropped";
    const _BUFF_DATA first = mine.GetBuff(0);
    EXPECT_EQ(first.m_nBuffType, 0x20u);
    EXPECT_EQ(first.m_nSkillID, 1100101);
    EXPECT_EQ(first.m_nValue, 12);
    EXPECT_EQ(first.m_fValue, 1.5f);
    EXPECT_EQ(first.m_nCount, 3) << "the low half of the skill's duration";
    const _BUFF_DATA second = mine.GetBuff(1);
    EXPECT_EQ(second.m_nBuffType, 0x100u);
    EXPECT_EQ(second.m_nSkillID, 2200202);
    EXPECT_EQ(second.m_nValue, 7);
    EXPECT_EQ(second.m_fValue, 0.25f);
    EXPECT_EQ(second.m_nCount, 9);
    EXPECT_EQ(Session()->FindAvatarEntity(kOtherID)->GetTAvatar()->GetBuffCount(), 0);
}

// Runs the same calls twice, first with a session but without the monster, avatar or skill they
// name, then without a session. The second round must report the missing session even for the two
// lists that return 0 in the first.
TEST_F(CombatHandlerTest, ResultCodesTellAMissingSessionFromAMissingSubject) {
    CGameClient& c = Client();
    int32_t none = static_cast<int32_t>(kNotInView);
    int32_t own = kOwnID;
    int16_t attacker = static_cast<int16_t>(kOwnID);
    int16_t kind = 11, amount = -5, level = 2;
    float hp = 1.0f;
    uint8_t flag = 0;
    uint64_t exp = 5;
    int32_t skill = 777, fraction = 0, unused = 0;
    int16_t whole = 1, count = 1;
    std::vector<int32_t> ids{none};
    std::vector<float> hps{1.0f};
    std::vector<int16_t> damages{1};
    std::vector<uint8_t> flags{0};
    std::vector<int32_t> values{0};
    using Call = std::function<GS_RESULT()>;
    const std::vector<std::pair<const char*, Call>> calls = {
        {"attack result", [&] { return c.SC_Avatar_Attack_Result(none, attacker, hp, flag); }},
        {"attack results", [&] { return c.SC_Avatar_Attack_Results(attacker, ids, hps, flags); }},
        {"monster attack result", [&] { return c.SC_Monster_Attack_Result(none, hp, flag); }},
        {"monster attack results", [&] { return c.SC_Monster_Attack_Results(ids, hps, flags); }},
        {"damage result", [&] { return c.SC_Avatar_Damage_Result(unused, none, hp, amount, flag); }},
        {"damage results", [&] { return c.SC_Avatar_Damage_Results(unused, ids, hps, damages, flags); }},
        {"magic result", [&] { return c.SC_Avatar_Magic_Result(none, kind, hp, amount, flag); }},
        {"magic results", [&] { return c.SC_Avatar_Magic_Results(ids, kind, values, amount, flags); }},
        {"monster attacks avatar", [&] { return c.SC_Monster_Attack_Avatar(own, none, amount, hp); }},
        {"avatar hit", [&] { return c.SC_Avatar_Hit(none, kind, amount, hp); }},
        {"monster death", [&] { return c.SC_Monster_Die(none); }},
        {"monster state", [&] { return c.SC_Monster_State(none); }},
        {"buff of an unknown skill", [&] { return c.SC_Avatar_Buff(own, 1, skill, whole, fraction, flag); }},
    };
    // The attack-result lists skip what is missing; every other handler reports it.
    const std::map<std::string, GS_RESULT> missing = {{"attack results", 0}, {"monster attack results", 0}};
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        const auto it = missing.find(name);
        EXPECT_EQ(call(), it == missing.end() ? GS_FAILURE : it->second);
    }
    const float hpBefore = Own().GetHP();
    Client().DeleteClientSession();
    // The calls added here name no subject that could be missing; with a session they would act on
    // the own avatar, so they join only the second round.
    std::vector<std::pair<const char*, Call>> more = calls;
    more.push_back({"own death", [&] { return c.SC_Avatar_Die(exp); }});
    more.push_back({"level-up", [&] { return c.SC_Avatar_Levelup(level); }});
    more.push_back({"set buff", [&] { return c.SC_Avatar_SetBuff(1, skill, whole, fraction, count); }});
    for (const auto& [name, call] : more) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), GS_NOT_FOUND_SESSION);
    }
    // The private data belongs to the avatar entity and outlives the session, so it can still be
    // read. The death call carried 5 experience, and a total of 0 shows that it returned before
    // writing anything.
    EXPECT_EQ(Own().GetExp(), 0u);
    EXPECT_EQ(Own().GetHP(), hpBefore);
    EXPECT_EQ(me.GetTAvatar()->GetBuffCount(), 0);
    EXPECT_TRUE(combatHost.info.empty());
    // TearDown deletes the client session, so one is put back for it.
    Client().CreateClientSession(1);
}

}  // namespace
}  // namespace combattest
