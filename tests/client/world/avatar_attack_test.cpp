/*
 * Plays attack motions on avatars frame by frame and checks what leaves them: requests to the
 * host, weapon wear, sounds, skill scripts, state events and particles. A test puts the skill in
 * appearance element 12, sets the target, then starts a motion with SetAniState. From there it
 * either alternates AddAniTime with UpdateMotion, so the hit and event points are crossed as in
 * play, or calls PlayAniEffects directly. Results collect in the fixture's recording host, the
 * effect system or the particle pools, and since these outlive a table row, the loops empty them
 * before the next one.
 */
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "client/base/single_object.h"
#include "client/fx/effect_system.h"
#include "client/fx/effect_template.h"
#include "client/fx/event_data.h"
#include "client/fx/event_system.h"
#include "client/world/skill_prop.h"
#include "tests/client/world/avatar_test_support.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/effector_writer.h"
#include "tools/fixtures/state_editor_writer.h"

using avatartest::AvatarWorld;
using avatartest::RecordingAvatarHost;
using avatartest::SentAttack;
using Req = EAvatarAttackRequest;

namespace {

// Adding a motion code gives a template key: kAtkBase + 3001 is the template that
// SetAniState(3001) plays on these avatars, and the one tests look up to edit.
constexpr int32_t kAtkBase = MakeAniKey(11, 1, 0);
constexpr uint32_t kOwnID = 7;
// Ids 5002 and 302 in the request table are deliberately absent from the host's lists, which is
// what puts them out of scope.
constexpr uint32_t kMonster = 5000;
constexpr uint32_t kDeadMonster = 5001;
constexpr uint32_t kOtherAvatar = 300;
constexpr uint32_t kBusyAvatar = 301;
// Expected as the weapon in sent requests. The fixture never equips it, so the value has to agree
// with what the avatar support code gives an avatar.
constexpr int32_t kWeapon = 110001;
constexpr int32_t kMagic = 1001, kBuff = 1002, kPhysical = 1003;

}  // namespace

// Builds one world with the own avatar, a second avatar that can be attacked, one that is dying, a
// live and a dead monster, and a skill of three different attack types.
class AvatarAttackTest : public ::testing::Test {
protected:
    AvatarAttackTest() {
        // Tests pass through motion 1001 between swings, so that the next SetAniState(3001) is a
        // change of motion and starts from frame 0.
        m_World.AddMotion(kAtkBase + 1001, 10);
        for (int32_t code : {3001, 3002, 3003})
            m_World.AddMotion(kAtkBase + code, 10).m_fHitPoint = 0.5f;  // hit at frame 4.5 of 0..9
        // The attack type picks the request. Type 2 goes out as magic, type 1 as a skill attack,
        // and type 3 as a buff on an avatar but as a skill attack on a monster.
        AddSkill(kMagic, 2);
        AddSkill(kBuff, 3);
        AddSkill(kPhysical, 1);
        // The flag says whether the monster is alive; a swing at the dead one must send nothing.
        m_Host.monsters = {{kMonster, true}, {kDeadMonster, false}};
        m_Other = m_World.MakeAvatar(kOtherAvatar);
        m_Busy = m_World.MakeAvatar(kBusyAvatar);
        m_Busy->GetActionState().m_nState = 106001;  // has just started dying
        m_Host.avatars = {{kOtherAvatar, m_Other.get()}, {kBusyAvatar, m_Busy.get()}};
        // The last argument makes this the player's own avatar. The other two are made without it,
        // and their swings send no requests.
        m_Me = m_World.MakeAvatar(kOwnID, 11, true);
    }

    // Registers a skill with nothing but its id and attack type. No effect script is set, so a
    // skill starts none until a test gives it one.
    void AddSkill(int32_t id, int16_t type) {
        auto skill = std::make_unique<CSkillTemplate>();
        skill->m_nSkillID = id;
        skill->m_nAttackType = type;
        m_World.Data().m_SkillProp.AddSkillTemplate(id, std::move(skill));
    }

    /// Starts the motion and plays it from frame 0 to its last frame.
    void PlaySwing(CAvatarEntity& avatar, int32_t code) {
        // The update before any time is added starts the motion at frame 0, so the steps below
        // count from there.
        avatar.SetAniState(code);
        avatar.UpdateMotion();
        // Nine steps of one frame end on frame 9, the last of ten. The hit point 4.5 is passed
        // once, on the fifth step; further steps would wrap the loop and arm the hit again.
        for (int f = 0; f < 9; ++f) {
            avatar.AddAniTime(1.0f);
            avatar.UpdateMotion();
        }
    }

    // Members are destroyed in reverse order, so the avatars go before the world they were made
    // from, and the host goes last. The host's avatar list holds raw pointers to m_Other and
    // m_Busy, so replacing either means updating that list.
    RecordingAvatarHost m_Host;
    AvatarWorld m_World;
    std::unique_ptr<CAvatarEntity> m_Other, m_Busy, m_Me;
};

// Plays one full swing per row and compares the request, the three host counters and the remaining
// target.
TEST_F(AvatarAttackTest, RequestTableByMotionTargetAndSkill) {
    struct Case {
        const char* name;
        int32_t code;
        uint32_t target;
        int32_t skill;
        bool charged;
        std::optional<SentAttack> sent;
        // How often the host was asked to wear the weapon, to stamp a fight between avatars and to
        // reset the skill charge.
        int durability, pvp, resets;
        // -1 means no target. Charged magic, and a charged buff on an avatar, drop the target; the
        // other rows keep it. The unsigned 0xFFFFFFFF of the last row reads back as -1 here.
        int32_t targetAfter;
    };
    // A dead, dying or absent target stops everything, weapon wear included, while a missing
    // charge stops the request but not the wear. The charge is reset just where a skill was sent.
    // The buff on an avatar is the odd one: it sends 0 for both weapon and skill and leaves the
    // avatar-fight stamp alone, yet still wears the weapon.
    const std::vector<Case> cases = {
        {"swing at a monster", 3001, kMonster, 0, false, SentAttack{Req::AttackMonster, kMonster, kWeapon, 0},
         1, 0, 0, kMonster},
        {"swing at a dead monster", 3001, kDeadMonster, 0, false, std::nullopt, 0, 0, 0, kDeadMonster},
        {"swing at a monster out of scope", 3001, 5002, 0, false, std::nullopt, 0, 0, 0, 5002},
        {"magic at a monster", 3002, kMonster, kMagic, true,
         SentAttack{Req::SkillMagicMonster, kMonster, kWeapon, kMagic}, 1, 0, 1, -1},
        {"physical skill at a monster", 3002, kMonster, kPhysical, true,
         SentAttack{Req::SkillAttackMonster, kMonster, kWeapon, kPhysical}, 1, 0, 1, kMonster},
        {"buff skill at a monster attacks", 3003, kMonster, kBuff, true,
         SentAttack{Req::SkillAttackMonster, kMonster, kWeapon, kBuff}, 1, 0, 1, kMonster},
        {"uncharged skill still wears the weapon", 3002, kMonster, kPhysical, false, std::nullopt, 1, 0, 0,
         kMonster},
        {"swing at an avatar", 3001, kOtherAvatar, 0, false,
         SentAttack{Req::AttackAvatar, kOtherAvatar, kWeapon, 0}, 1, 1, 0, kOtherAvatar},
        {"swing at a dying avatar", 3001, kBusyAvatar, 0, false, std::nullopt, 0, 0, 0, kBusyAvatar},
        {"swing at an avatar out of scope", 3001, 302, 0, false, std::nullopt, 0, 0, 0, 302},
        {"magic at an avatar", 3002, kOtherAvatar, kMagic, true,
         SentAttack{Req::SkillMagicAvatar, kOtherAvatar, kWeapon, kMagic}, 1, 1, 1, -1},
        {"buff on an avatar", 3002, kOtherAvatar, kBuff, true,
         SentAttack{Req::SkillBuffAvatar, kOtherAvatar, 0, 0}, 1, 0, 1, -1},
        {"physical skill at an avatar", 3002, kOtherAvatar, kPhysical, true,
         SentAttack{Req::SkillAttackAvatar, kOtherAvatar, kWeapon, kPhysical}, 1, 1, 1, kOtherAvatar},
        {"skill at an avatar uncharged", 3002, kOtherAvatar, kMagic, false, std::nullopt, 1, 0, 0,
         kOtherAvatar},
        {"no target", 3001, 0xFFFFFFFFu, 0, false, std::nullopt, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Host.sent.clear();
        // The host adds to these counters and never starts over by itself within the test, so a
        // row's expected 0 or 1 holds only after this reset.
        m_Host.durabilityTaken = m_Host.pvpStamps = m_Host.chargeResets = 0;
        // The host's answer and element 12 below come from the same field, so the two sources
        // agree on whether a skill is in use.
        m_Host.hasSkill = c.skill != 0;
        m_Host.charged = c.charged;
        m_Me->GetTAvatar()->SetAppearanceElement(12, c.skill);
        // Has to be set anew for the row, because a magic row before it leaves the target at -1.
        m_Me->SetTargetID(c.target);
        PlaySwing(*m_Me, c.code);
        if (c.sent) {
            // Stops the test here when nothing was sent, since the next line reads the first
            // element.
            ASSERT_EQ(m_Host.sent.size(), 1u);
            EXPECT_EQ(m_Host.sent[0], *c.sent);
        } else {
            EXPECT_TRUE(m_Host.sent.empty());
        }
        EXPECT_EQ(m_Host.durabilityTaken, c.durability);
        EXPECT_EQ(m_Host.pvpStamps, c.pvp);
        EXPECT_EQ(m_Host.chargeResets, c.resets);
        EXPECT_EQ(m_Me->GetTargetID(), c.targetAfter);
        // The hit is spent whether or not anything was sent; the last frame clears the swing check.
        EXPECT_EQ(m_Me->m_dwStateFlags & CAvatarEntity::kHitPending, 0u);
        EXPECT_EQ(m_Me->m_dwStateFlags & CAvatarEntity::kSwingValidated, 0u);
        // Neighbouring rows often use the same code, as the first three do with 3001; leaving the
        // swing makes the next one a new motion.
        m_Me->SetAniState(1001);
        m_Me->UpdateMotion();
    }
}

// Steps one frame at a time around the hit point, then through the end of the loop, counting
// requests.
TEST_F(AvatarAttackTest, TheRequestGoesOutAtTheHitPointOncePerLoop) {
    m_Me->SetTargetID(kMonster);
    m_Me->SetAniState(3001);
    m_Me->UpdateMotion();
    for (int f = 1; f <= 4; ++f) {
        m_Me->AddAniTime(1.0f);
        m_Me->UpdateMotion();
    }
    EXPECT_TRUE(m_Host.sent.empty());  // frame 4 < 4.5
    m_Me->AddAniTime(1.0f);
    m_Me->UpdateMotion();
    EXPECT_EQ(m_Host.sent.size(), 1u);
    // Frames 6 to 9 also lie past 4.5, so an unchanged count shows that the spent hit, and not the
    // frame number, holds back a second request.
    for (int f = 0; f < 4; ++f) {
        m_Me->AddAniTime(1.0f);
        m_Me->UpdateMotion();
    }
    EXPECT_EQ(m_Host.sent.size(), 1u);
    // The loop wraps (the attack template loops) and re-arms the hit.
    for (int f = 0; f < 6; ++f) {
        m_Me->AddAniTime(1.0f);
        m_Me->UpdateMotion();
    }
    EXPECT_EQ(m_Host.sent.size(), 2u);
}

// Another avatar's swing spends its hit without a request or weapon wear. The own avatar without a
// session keeps the hit pending instead, so the request is delayed and not lost.
TEST_F(AvatarAttackTest, OtherAvatarsSendNothingAndAMissingSessionWaitsForIt) {
    m_Other->SetTargetID(kMonster);
    PlaySwing(*m_Other, 3001);
    EXPECT_TRUE(m_Host.sent.empty());
    EXPECT_EQ(m_Host.durabilityTaken, 0);
    EXPECT_EQ(m_Other->m_dwStateFlags & CAvatarEntity::kHitPending, 0u);

    m_Host.session = false;
    m_Me->SetTargetID(kMonster);
    m_Me->SetAniState(3001);
    m_Me->UpdateMotion();
    // One step of 5 frames jumps from 0 straight past the hit point at 4.5.
    m_Me->AddAniTime(5.0f);
    m_Me->UpdateMotion();
    // The frame's update ended at the hit: nothing sent, the hit still pending, the time not reset.
    EXPECT_TRUE(m_Host.sent.empty());
    EXPECT_NE(m_Me->m_dwStateFlags & CAvatarEntity::kHitPending, 0u);
    m_Host.session = true;
    // No time is added before this update, so the request can only come from the hit that was left
    // pending.
    m_Me->UpdateMotion();
    EXPECT_EQ(m_Host.sent.size(), 1u);
}

// Option 1 plays the swing's sound for both avatars, option 2 for the own avatar alone and option
// 3 for neither. A transparent avatar is silent even under option 1.
TEST_F(AvatarAttackTest, FrameEventsFollowTheAttackEffectOption) {
    m_Host.effectSound = true;
    // Changes the template inside the shared table, before any swing starts, so the own avatar and
    // the other one both play the edited motion.
    CAniTemplate& swing =
        const_cast<CAniTemplate&>(*m_World.Data().m_AniTemplates.FindAniTemplate(kAtkBase + 3001));
    // At 0 the event is due from the start of the motion, well before the hit point.
    swing.m_fEventPoint = 0.0f;
    swing.m_nSoundIndex = 12;
    struct Case {
        int option;
        bool own;
        bool transparent;
        size_t sounds;
    };
    for (const Case& c : std::vector<Case>{{1, true, false, 1},
                                           {1, false, false, 1},
                                           {2, true, false, 1},
                                           {2, false, false, 0},
                                           {3, true, false, 0},
                                           {1, false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << (c.own ? " own" : " other"));
        m_Host.attackEffect = c.option;
        m_Host.played.clear();
        CAvatarEntity& a = c.own ? *m_Me : *m_Other;
        a.GetTAvatar()->SetTransparentFlag(c.transparent);
        // Without a target the hit sends no request, which leaves the sound as the thing under
        // test.
        a.SetTargetID(0xFFFFFFFFu);
        PlaySwing(a, 3001);
        EXPECT_EQ(m_Host.played.size(), c.sounds);
        // The events are used up even when the option or transparency kept them silent, so they
        // cannot sound later in the same motion.
        EXPECT_EQ(a.m_dwStateFlags & CAvatarEntity::kEventsPending, 0u);
        a.GetTAvatar()->SetTransparentFlag(false);
        a.SetAniState(1001);
        a.UpdateMotion();
    }
}

// A skill motion takes its effect from the skill in element 12, whereas a weapon swing takes it
// from the motion's own list.
TEST_F(AvatarAttackTest, SkillMotionsStartTheSkillsScriptTowardTheTargetByItsKind) {
    auto script = std::make_unique<CEff3DScript>();
    script->m_nID = 900;
    m_World.Data().m_Eff3DScriptProp.AddScript(std::move(script));
    // Only the physical skill gets script 900. The magic skill stays without one and serves as the
    // empty case.
    const_cast<CSkillTemplate*>(m_World.Data().m_SkillProp.GetSkillTemplate(kPhysical))->m_nEffectScriptID =
        900;
    CAniTemplate& skillMotion = m_World.AddTemplate(kAtkBase + 3004);
    // If this list were played, its count of 3 would show up as extra effects beside the skill's
    // script.
    static const CAniEffect kOwnList[] = {{55, 3, 1}};
    skillMotion.m_Effects = kOwnList;  // a motion's own list is not played for skill motions
    struct Case {
        const char* name;
        uint32_t target;
        int32_t skill;
        std::vector<int32_t> effect;  // script, from, target, kind; empty: none
    };
    // The last number follows the target: 2 for a monster, 1 for an avatar. With no target the
    // script still starts, with target -1 and kind 1.
    const std::vector<Case> cases = {
        {"monster target", kMonster, kPhysical, {900, 7, static_cast<int32_t>(kMonster), 2}},
        {"avatar target", kOtherAvatar, kPhysical, {900, 7, static_cast<int32_t>(kOtherAvatar), 1}},
        {"no target", 0xFFFFFFFFu, kPhysical, {900, 7, -1, 1}},
        {"a skill without a script", kMonster, kMagic, {}},
        {"no skill", kMonster, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Host.effects.clear();
        m_Me->GetTAvatar()->SetAppearanceElement(12, c.skill);
        m_Me->SetTargetID(c.target);
        m_Me->SetAniState(3004);
        // Called directly, without adding time, so the recorded effects do not depend on an event
        // point.
        m_Me->PlayAniEffects(skillMotion);
        if (c.effect.empty()) {
            EXPECT_TRUE(m_Host.effects.empty());
        } else {
            ASSERT_EQ(m_Host.effects.size(), 1u);
            EXPECT_EQ(m_Host.effects[0], c.effect);
        }
    }
    // A weapon swing plays the motion's own entries, each as often as it says; a script entry goes to the
    // target.
    CAniTemplate& swing =
        const_cast<CAniTemplate&>(*m_World.Data().m_AniTemplates.FindAniTemplate(kAtkBase + 3001));
    // The middle number is the repeat count: script 900 played 2 times gives the 2 effects
    // expected below.
    static const CAniEffect kSwingList[] = {{900, 2, 1}};
    swing.m_Effects = kSwingList;
    m_Host.effects.clear();
    m_Me->SetTargetID(kMonster);
    m_Me->SetAniState(3001);
    m_Me->PlayAniEffects(swing);
    EXPECT_EQ(m_Host.effects.size(), 2u);
}

// The avatar list of the state events: a swing's state event starts once per motion at its event point,
// on the avatar, with the skill in use choosing among the sub-events.
TEST_F(AvatarAttackTest, AnAvatarsStateEventStartsOnceAtItsPointOnTheAvatar) {
    // Locals are destroyed in reverse order, so the scoped installs below end before the systems
    // they refer to, and those before the hosts.
    testsupport::ScopedRecordingEngineHost engineHost;
    testsupport::NeutralEffectHost effectHost;
    fx::CEffectSystem effects;
    effects.SetHost(&effectHost);
    CScopedInstall<fx::CEffectSystem> installEffects{effects};
    fx::CCharItemProp items;
    fx::CEventSystem events;
    events.SetCharItemProp(&items);
    events.SetEffectSystem(&effects);
    CScopedInstall<fx::CEventSystem> installEvents{events};
    fixtures::EffectorSpec groups;
    for (int32_t id : {41, 42}) {
        fx::CEffectInfo root;
        // The link id repeats the group id, so a running emitter tells which group it came from.
        root.m_nLinkID = id;
        // Far longer than the nine steps watched, so that the running count shows starts and not
        // endings.
        root.m_Duration = {100, 100};
        groups.groups.push_back({id, "g", {{root, {}}}, {id}});
    }
    ASSERT_TRUE(effects.LoadEffectBytes(fixtures::WriteEffectorFile(groups), "ParticleEffector.3PE"));
    fx::CEventData swing;
    // Works out to 1 * 100000 + 3001 = 103001.
    swing.m_nKey = (11 - 10) * 100000 + 3001;  // weapon kind 11
    swing.m_fEffectTrigger = 0.5f;
    // Pairs of skill and effect group. The entry for skill 0 starts with or without a skill, the
    // other only with its own: no skill gives 41, the physical skill gives 41 and 42.
    swing.m_SubEvents = {{0, 41}, {kPhysical, 42}};
    fixtures::StateEditorSpec spec;
    spec.lists = {{1, "avatars", {{1, "a", {}, "", 1, 1, 0, {}, {}, {swing}}}}};
    ASSERT_TRUE(events.LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(), "StateEditor.SEF"));

    struct Case {
        int32_t skill;
        std::vector<int32_t> groups;
    };
    for (const Case& c : {Case{0, {41}}, Case{kPhysical, {41, 42}}}) {
        // Emitters of the previous case would be counted again, so the system is emptied and the
        // groups are loaded afresh before the motion starts.
        effects.Clear();
        ASSERT_TRUE(effects.LoadEffectBytes(fixtures::WriteEffectorFile(groups), "ParticleEffector.3PE"));
        m_Me->GetTAvatar()->SetAppearanceElement(12, c.skill);
        m_Me->SetTargetID(0xFFFFFFFFu);
        m_Me->SetAniState(1001);  // a new motion each case
        m_Me->UpdateMotion();
        m_Me->SetAniState(3001);
        m_Me->UpdateMotion();
        std::vector<size_t> running;
        for (int f = 0; f < 9; ++f) {
            m_Me->AddAniTime(1.0f);
            m_Me->UpdateMotion();
            // Index i holds the count after step i + 1, so running[3] belongs to frame 4 and
            // running[4] to frame 5.
            running.push_back(effects.GetRunning().size());
        }
        // Frame 4.5 of 0..9 is the event point: nothing before frame 5, and nothing more after it.
        EXPECT_EQ(running[3], 0u) << c.skill;
        EXPECT_EQ(running[4], c.groups.size()) << c.skill;
        EXPECT_EQ(running.back(), c.groups.size()) << "once per motion";
        EXPECT_TRUE(m_Me->m_bEventFired);
        std::vector<int32_t> started;
        for (const auto& emitter : effects.GetRunning()) {
            started.push_back(emitter->GetInfo()->m_nLinkID);
            EXPECT_EQ(emitter->m_nOwnerKind, 1) << "on an avatar";
            EXPECT_EQ(emitter->m_nOwnerID, static_cast<int32_t>(kOwnID));
        }
        // Compares order as well as content: the sub-events start in the order they are listed.
        EXPECT_EQ(started, c.groups);
    }
}

// A swing's preset entry by its placement kind: where the particle starts, in which pool, and where its
// flight ends after its lifetime (10 steps). The own avatar stands at (100, 0, 200) with its effect point
// 30 above; the monster target at (400, 0, -100) keeps a pool drawn at its own position, the avatar target
// at (-200, 0, 500) one in world coordinates, like the own avatar's.
TEST_F(AvatarAttackTest, PresetEntriesArePlacedByTheirKindAndFlyFromTheAvatarToItsTarget) {
    // No monster object exists here; the host supplies its position and this pool by id. The pool
    // is cleared with the avatars' own before each case.
    fx::CParticle monsterPool;
    monsterPool.Init(8);
    m_Host.monsterPos[kMonster] = {400.0f, 0.0f, -100.0f};
    m_Host.monsterPools[kMonster] = &monsterPool;
    m_Me->SetAvtPos(100.0f, 0.0f, 200.0f);
    m_Me->m_vEffectOffset = {0.0f, 30.0f, 0.0f};
    m_Other->SetAvtPos(-200.0f, 0.0f, 500.0f);
    CAniTemplate& swing =
        const_cast<CAniTemplate&>(*m_World.Data().m_AniTemplates.FindAniTemplate(kAtkBase + 3001));
    // Preset 70 + n of placement kind n, living 10 steps.
    for (int16_t mode = 0; mode <= 6; ++mode) {
        auto preset = std::make_unique<CEffectTemplate>();
        preset->m_nID = 70 + mode;
        preset->m_nSpawnMode = mode;
        // The slot is an unsigned integer holding the bits of a float. Assigning 10 directly would
        // store a different bit pattern and not a lifetime of 10 steps.
        preset->m_nNumbers[26] = std::bit_cast<uint32_t>(10.0f);
        m_World.Data().m_EffectProp.Add(std::move(preset));
    }

    // kNone matches no entry of the pool table below, so with it all three pools must stay empty.
    enum Pool { kNone, kOwn, kMonsterPool, kAvatarPool };
    struct Case {
        const char* what;
        int16_t mode;
        uint32_t target;
        Pool pool;
        OPENGLVECTOR3 start, end;  // in the pool's own coordinates
    };
    const OPENGLVECTOR3 me{100, 0, 200}, effect{100, 30, 200}, monster{400, 0, -100}, other{-200, 0, 500};
    // The avatar's points relative to the monster: 100 - 400 = -300 and 200 - (-100) = 300, with
    // the height of 30 kept for the effect point.
    const OPENGLVECTOR3 fromMonster{-300, 0, 300}, effectFromMonster{-300, 30, 300};
    // Velocity is the way from start to end divided by the lifetime. For kind 2 at the monster
    // that is (300, 0, -300) / 10 = (30, 0, -30) a step; where start and end are equal the
    // particle stands still.
    const Case cases[] = {
        {"0: once where the avatar stands", 0, kMonster, kOwn, me, me},
        {"1: in the avatar's own pool", 1, kMonster, kOwn, me, me},
        {"2: from the avatar to the monster", 2, kMonster, kOwn, me, monster},
        {"2: from the avatar to the avatar target", 2, kOtherAvatar, kOwn, me, other},
        {"2: without a target, toward the origin", 2, 0xFFFFFFFFu, kOwn, me, {0, 0, 0}},
        {"3: from the effect point to the monster", 3, kMonster, kOwn, effect, monster},
        {"4: on the monster, in its pool", 4, kMonster, kMonsterPool, {0, 0, 0}, {0, 0, 0}},
        {"4: on the avatar target, in its pool", 4, kOtherAvatar, kAvatarPool, other, other},
        {"4: nothing without a target", 4, 0xFFFFFFFFu, kNone, {}, {}},
        {"5: from the avatar to the monster, in its pool", 5, kMonster, kMonsterPool, fromMonster, {0, 0, 0}},
        {"5: from the avatar to the avatar target, in its pool", 5, kOtherAvatar, kAvatarPool, me, other},
        {"6: from the effect point to the monster, in its pool",
         6,
         kMonster,
         kMonsterPool,
         effectFromMonster,
         {0, 0, 0}},
        {"6: from the effect point to the avatar target", 6, kOtherAvatar, kAvatarPool, effect, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One entry played once, so exactly one particle may appear.
        const CAniEffect entry[] = {{70 + c.mode, 1, 0}};
        swing.m_Effects = entry;
        for (fx::CParticle* pool : {&m_Me->m_Particle, &m_Other->m_Particle, &monsterPool}) pool->ClearAll();
        m_Me->SetTargetID(c.target);
        m_Me->SetAniState(3001);
        // Only places the particle. No pool is stepped afterwards, so the positions read below are
        // still the starting ones.
        m_Me->PlayAniEffects(swing);

        const struct {
            Pool pool;
            fx::CParticle* particles;
        } pools[] = {
            {kOwn, &m_Me->m_Particle}, {kMonsterPool, &monsterPool}, {kAvatarPool, &m_Other->m_Particle}};
        // Looks through all three pools, so a particle in the wrong pool fails the case even if
        // its coordinates would fit.
        for (const auto& p : pools) {
            int alive = 0;
            for (int i = 0; i < p.particles->GetCount(); ++i) {
                const fx::stParticle& q = p.particles->GetParticle(i);
                if (!q.m_bAlive) continue;
                ++alive;
                EXPECT_FLOAT_EQ(q.m_vPos.x, c.start.x);
                EXPECT_FLOAT_EQ(q.m_vPos.y, c.start.y);
                EXPECT_FLOAT_EQ(q.m_vPos.z, c.start.z);
                // Ten steps of its velocity take it to the end.
                EXPECT_FLOAT_EQ(q.m_vPos.x + 10.0f * q.m_vVel.x, c.end.x);
                EXPECT_FLOAT_EQ(q.m_vPos.y + 10.0f * q.m_vVel.y, c.end.y);
                EXPECT_FLOAT_EQ(q.m_vPos.z + 10.0f * q.m_vVel.z, c.end.z);
            }
            EXPECT_EQ(alive, p.pool == c.pool ? 1 : 0) << "pool " << p.pool;
        }
    }
}
