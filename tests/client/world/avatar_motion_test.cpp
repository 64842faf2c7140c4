/*
 * Checks how an avatar entity chooses an animation set from its weapon kind, animation code, speed
 * and concept state, and how it blends, ends, loops or refuses a motion. The fixture fills a small
 * world with sets keyed from one base and leaves an avatar on the first frame of idle; tests then
 * change its fields and call Step(), so the expected frame counts are exact. The AvatarRecords
 * tests use no skeleton and look at state records, target ids and move requests instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/engine/bone.h"
#include "tests/client/world/avatar_test_support.h"
#include "tests/support/ring_log_capture.h"

using avatartest::AvatarWorld;
using avatartest::RecordingAvatarHost;

namespace {

// Weapon kind 11 on avatar template 1.
constexpr int32_t kBase = MakeAniKey(11, 1, 0);

/// A one-bone skeleton at the origin, named as the motion tests need.
CBone OneBoneSkeleton(int bones = 1) {
    CBone bone;
    bone.m_nBoneCount = bones;
    bone.m_Bones.resize(static_cast<size_t>(bones));
    for (int b = 0; b < bones; ++b) {
        std::strcpy(bone.m_Bones[static_cast<size_t>(b)].m_szName, b == 0 ? "root" : "child");
        bone.m_Bones[static_cast<size_t>(b)].m_nParent = b - 1;
    }
    bone.BuildMatrices();
    return bone;
}

/// Every key of track 0 at x = `x`.
void PlaceTrack(CAni& set, float x) {
    // All keys get the same place, so a sampled x does not depend on the frame and can change only
    // through the blend weight.
    for (auto& p : set.m_Tracks[0].m_Positions) p = {x, 0.0f, 0.0f};
}

}  // namespace

class AvatarMotionTest : public ::testing::Test {
protected:
    AvatarMotionTest() {
        // Idle sits at x = 0 and the attack at x = 10, so a pose shows its blend weight directly:
        // x = 10 * (1 - blend). The other sets stay unplaced because no test reads a position from
        // them.
        PlaceTrack(m_World.AddSet(kBase + 1001, 10), 0.0f);
        m_World.AddTemplate(kBase + 1001, 0);
        PlaceTrack(m_World.AddSet(kBase + 3001, 10), 10.0f);
        m_World.AddTemplate(kBase + 3001, 1).m_fHitPoint = 0.5f;
        m_World.AddMotion(kBase + 2001, 8);
        m_World.AddMotion(kBase + 8001, 5, 1);
        m_World.AddMotion(kBase + 12001, 6, 1);
        m_Avatar = m_World.MakeAvatar(42);
        m_Avatar->SetAvtAY(180.0f);  // faces the model's own front: no turn in the poses
        m_Avatar->SetBone(&m_Bone);
        m_Avatar->UpdateMotion();  // the first frame of idle
    }

    // Adds the time first, so the update already sees the new frame. A step of 0 frames still
    // applies a new code, weapon or speed, and still fades a blend, since the weight falls with
    // the time per frame and not with the animation frames added.
    void Step(float frames = 0.0f) {
        m_Avatar->AddAniTime(frames);
        m_Avatar->UpdateMotion();
    }

    // Members are destroyed in reverse order, so the avatar goes first, while the skeleton, world
    // and host around it still exist.
    RecordingAvatarHost m_Host;
    AvatarWorld m_World;
    CBone m_Bone = OneBoneSkeleton();
    std::unique_ptr<CAvatarEntity> m_Avatar;
};

TEST_F(AvatarMotionTest, ABlendFromTheOldMotionFadesOverItsFramesAndMovesThePose) {
    m_Avatar->SetAniState(3001);
    // The change frame: the old motion becomes the blend source at full weight.
    struct Expect {
        float blend, x;
    };
    // dt 1/60 s and 10 frames: the weight drops 0.2 a frame; the pose mixes x = 0 (idle) and 10 (attack).
    const std::vector<Expect> expected = {{1.0f, 0.0f}, {0.8f, 2.0f},  {0.6f, 4.0f}, {0.4f, 6.0f},
                                          {0.2f, 8.0f}, {0.0f, 10.0f}, {0.0f, 10.0f}};
    // The first step only takes up the new code; the fade shows from the second, where 0.8 * 0 +
    // 0.2 * 10 gives x = 2. The seventh row repeats the sixth to show that the weight stops at 0
    // and does not go negative.
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Step();
        EXPECT_NEAR(m_Avatar->m_fBlend, expected[i].blend, 1e-4f);
        ASSERT_EQ(m_Avatar->GetPoses().size(), 1u);
        EXPECT_NEAR(m_Avatar->GetPoses()[0].m_vPos.x, expected[i].x, 1e-3f);
    }
    EXPECT_EQ(m_Avatar->m_nLastAni, 3001);
    EXPECT_EQ(m_Avatar->m_nBlendAni, 1001);
}

TEST_F(AvatarMotionTest, AOneShotHoldsItsLastFrameAndALoopRestartsWithItsEventsArmed) {
    m_Avatar->SetAniState(3001);
    Step();
    Step(9.5f);
    EXPECT_EQ(m_Avatar->m_bAniEnd, 0);
    Step(1.0f);  // frame 10 of 10
    EXPECT_EQ(m_Avatar->m_bAniEnd, 1);
    EXPECT_EQ(m_Avatar->GetAniFrame(), 9);
    for (int i = 0; i < 3; ++i) Step(1.0f);
    EXPECT_EQ(m_Avatar->m_bAniEnd, 1);
    EXPECT_EQ(m_Avatar->GetAniFrame(), 9);

    m_Avatar->SetAniState(1001);
    Step();
    EXPECT_EQ(m_Avatar->m_bAniEnd, 0);
    // The switch to idle may have left flags and a blend behind. Both are cleared so that what is
    // found after the wrap can only come from the wrap.
    m_Avatar->m_dwStateFlags = 0;
    m_Avatar->m_fBlend = 0.0f;
    const int cleared = m_Host.attackStartedCleared;
    Step(9.9f);
    EXPECT_EQ(m_Avatar->m_dwStateFlags, 0u);
    Step(0.2f);  // wraps
    EXPECT_EQ(m_Avatar->GetAniFrame(), 0);
    EXPECT_EQ(m_Avatar->m_dwStateFlags,
              CAvatarEntity::kSwingValidated | CAvatarEntity::kHitPending | CAvatarEntity::kEventsPending);
    EXPECT_EQ(m_Host.attackStartedCleared, cleared + 1);
    EXPECT_EQ(m_Avatar->m_fBlend, 0.0f);  // a wrap restarts without a blend
}

TEST_F(AvatarMotionTest, AnAttackRestartArmsTheHitButLeavesTheSwingToTheStateMachine) {
    // From no flags at all, the change to 3001 sets two of the three that an idle wrap sets;
    // kSwingValidated has to stay clear.
    m_Avatar->m_dwStateFlags = 0;
    m_Avatar->SetAniState(3001);
    Step();
    EXPECT_EQ(m_Avatar->m_dwStateFlags, CAvatarEntity::kHitPending | CAvatarEntity::kEventsPending);
}

TEST_F(AvatarMotionTest, APushedIdleAvatarWalksWithoutChangingItsCode) {
    m_Avatar->SetAvtSpeed(120.0f);
    Step();
    // The sets are compared by pointer because the code stays 1001 throughout and cannot tell
    // walking from standing.
    EXPECT_EQ(m_Avatar->m_pAniSet, m_World.Data().m_AvatarResource.FindAnimation(kBase + 2001));
    EXPECT_EQ(m_Avatar->GetAniState(), 1001);
    m_Avatar->SetAvtSpeed(0.0f);
    Step();
    EXPECT_EQ(m_Avatar->m_pAniSet, m_World.Data().m_AvatarResource.FindAnimation(kBase + 1001));
}

TEST_F(AvatarMotionTest, WeaponChangeBlendsExceptWhileSittingDownOrStandingUp) {
    struct Case {
        int32_t conceptState;
        bool restarts;
    };
    // Kind 12 has idle of its own; kind 11's sets stay keyed by the old weapon.
    m_World.AddMotion(MakeAniKey(12, 1, 1001), 10);
    for (const Case& c : std::vector<Case>{{12000, false}, {14000, false}, {13000, true}, {1000, true}}) {
        SCOPED_TRACE(c.conceptState);
        // The kind is the element divided by 10000: 110001 gives 11 and 120001 gives 12. Each case
        // starts again from kind 11.
        m_Avatar->GetTAvatar()->SetAppearanceElement(11, 110001);
        Step();
        // Moves off frame 0, so that frame 0 afterwards proves a restart. The first three cases
        // reach 3, 6 and 9 frames, as a held-back change does not reset the time, and so stay
        // below the 10 at which idle wraps by itself.
        Step(3.0f);
        m_Avatar->m_fBlend = 0.0f;
        m_Avatar->GetConceptState().m_nState = c.conceptState;
        m_Avatar->GetTAvatar()->SetAppearanceElement(11, 120001);
        Step();
        EXPECT_EQ(m_Avatar->m_fBlend > 0.0f, c.restarts);
        EXPECT_EQ(m_Avatar->GetAniFrame() == 0, c.restarts);
        EXPECT_EQ(m_Avatar->m_nLastWeapon, c.restarts ? 12 : 11);
    }
}

TEST_F(AvatarMotionTest, AHitFlinchBlendsFromTheHitPoseUnlessSeated) {
    for (const int32_t seat : {12000, 13000, 14000}) {
        m_Avatar->GetConceptState().m_nState = seat;
        m_Avatar->SetDamageFlag();
        m_Avatar->m_fBlend = 0.0f;
        Step();
        EXPECT_EQ(m_Avatar->m_fBlend, 0.0f) << seat;
    }
    // Outside the seated states the hit pose becomes the blend source at full weight, and the flag
    // is used up by the update.
    m_Avatar->GetConceptState().m_nState = 1000;
    m_Avatar->m_bHitFlag = 1;
    Step();
    EXPECT_EQ(m_Avatar->m_nBlendAni, 8001);
    EXPECT_EQ(m_Avatar->m_fBlend, 1.0f);
    EXPECT_EQ(m_Avatar->m_bHitFlag, 0);
    // The source frame far past the hit pose's end is held on its last frame.
    Step();
    EXPECT_EQ(m_Avatar->GetPoses().size(), 1u);
}

TEST_F(AvatarMotionTest, BoneCountMismatchSkipsSkinningAndIsLoggedOnce) {
    // The fixture's sets match one bone, so two bones give no poses and no triangles. Three frames
    // are run to show that the trace is not repeated on each.
    CBone two = OneBoneSkeleton(2);
    m_Avatar->SetBone(&two);
    for (int i = 0; i < 3; ++i) Step(1.0f);
    EXPECT_TRUE(m_Avatar->GetPoses().empty());
    EXPECT_EQ(m_Avatar->GetTriangleCount(), 0);
    ASSERT_EQ(m_Host.traces.size(), 1u);
    EXPECT_EQ(m_Host.traces[0], "The number of bones differs from the number of bones in the animation.");
    // The animation itself keeps running.
    EXPECT_EQ(m_Avatar->GetAniFrame(), 3);
    m_Avatar->SetBone(&m_Bone);
    Step();
    EXPECT_EQ(m_Avatar->GetPoses().size(), 1u);
}

TEST_F(AvatarMotionTest, AMissingSetLeavesTheMotionAsItWas) {
    // 4001 has no set, so the set pointer becomes null while the last code and the running time
    // are kept. A reader of m_pAniSet must allow for null even when m_nLastAni names a playable
    // motion.
    m_Avatar->SetAniState(4001);
    Step(2.0f);
    EXPECT_EQ(m_Avatar->m_pAniSet, nullptr);
    EXPECT_EQ(m_Avatar->m_nLastAni, 1001);
    EXPECT_EQ(m_Avatar->m_fAniTime, 2.0f);
    // Skill motions without a set of their own play the weapon attack.
    m_Avatar->SetAniState(3003);
    Step();
    EXPECT_EQ(m_Avatar->m_pAniSet, m_World.Data().m_AvatarResource.FindAnimation(kBase + 3001));
    EXPECT_EQ(m_Avatar->m_nLastAni, 3003);
}

TEST(AvatarRecords, BuiltEnteringAndResetStates) {
    RecordingAvatarHost host;
    AvatarWorld world;
    auto avatar = world.MakeAvatar(42);
    struct Rec {
        const char* name;
        CSMState& rec;
        int32_t built;
    };
    const std::vector<Rec> recs = {{"concept", avatar->GetConceptState(), 1000},
                                   {"action", avatar->GetActionState(), 1001},
                                   {"motion", avatar->GetMotionState(), 1001},
                                   {"move", avatar->GetMoveState(), 2003},
                                   {"idle", avatar->GetIdleState(), 1001}};
    for (const Rec& r : recs) EXPECT_EQ(r.rec.m_nState, r.built) << r.name;
    EXPECT_EQ(avatar->GetConceptState().m_nLastState, 1000);
    EXPECT_EQ(avatar->m_dwStateFlags, 0xEu);

    avatar->GetActionState().m_nState = 3001;
    avatar->GetActionState().m_bPending = 1;
    avatar->GetActionState().m_nStep = 2;
    avatar->SetTargetID(1200);
    avatar->SetAniState(3001);
    avatar->ResetState();
    EXPECT_EQ(avatar->GetActionState().m_nState, 3001);  // the codes stay
    EXPECT_EQ(avatar->GetActionState().m_bPending, 0);
    EXPECT_EQ(avatar->GetActionState().m_nStep, 0);
    EXPECT_EQ(avatar->GetTargetID(), -1);

    // Unlike ResetState(), this rewrites the codes as well: the concept and its last state become
    // 5000, the action and animation 1001.
    avatar->InitEntityState();
    EXPECT_EQ(avatar->GetConceptState().m_nState, 5000);
    EXPECT_EQ(avatar->GetConceptState().m_nLastState, 5000);
    EXPECT_EQ(avatar->GetActionState().m_nState, 1001);
    EXPECT_EQ(avatar->GetAniState(), 1001);
    EXPECT_EQ(avatar->m_fRunSpeed, 350.0f);
}

TEST(AvatarRecords, TargetKindsByIdAndAnimationCodeChangesAskForAMove) {
    RecordingAvatarHost host;
    AvatarWorld world;
    auto avatar = world.MakeAvatar(42);
    struct Case {
        uint32_t id;
        int32_t kind;
    };
    // The kind follows from the id: 0 and 1000 give 2, while 1001 and 70000 give 1. The all-ones
    // id means no target and needs a test of its own, since as an unsigned number it is above 1000
    // too.
    for (const Case& c : std::vector<Case>{{1000, 2}, {1001, 1}, {0xFFFFFFFFu, -1}, {0, 2}, {70000, 1}}) {
        avatar->SetTargetID(c.id);
        EXPECT_EQ(avatar->GetTargetKind(), c.kind) << c.id;
    }
    avatar->m_bSendMove = 0;
    avatar->SetAniState(1001);
    EXPECT_EQ(avatar->m_bSendMove, 0);
    avatar->SetAniState(2003);
    EXPECT_EQ(avatar->m_bSendMove, 1);

    CAvatarEntity bare;
    EXPECT_EQ(bare.GetAvatarID(), -1);
    EXPECT_EQ(bare.GetAvtPos().x, 0.0f);
    bare.SetAvtSpeed(3.0f);  // no record: nothing to move
    bare.UpdateMotion();
}

TEST_F(AvatarMotionTest, AWeaponKindOutsideTheTableKeepsTheLastMotionAndIsLoggedOnce) {
    testsupport::RingLogCapture ring;
    ASSERT_NE(m_Avatar->m_pAniSet, nullptr);
    CAni* const idle = m_Avatar->m_pAniSet;
    struct Case {
        const char* name;
        int32_t element11;  // another avatar's worn weapon, as the server sends it
        int32_t ownIndex;   // the own avatar's weapon index; 0: another avatar
    };
    const std::vector<Case> cases = {
        {"item id 2^31 - 1", 0x7fffffff, 0},
        {"item id -2^31", -0x7fffffff - 1, 0},
        {"kind 100", 1000001, 0},
        {"kind -1", -10000, 0},
        {"own index 30000", 110001, 30000},
        {"own index 100", 110001, 100},
        {"own index -1", 110001, -1},
        {"own index 32767", 110001, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CAvatarEntity> avatar = m_World.MakeAvatar(7, 11, c.ownIndex != 0);
        avatar->SetBone(&m_Bone);
        avatar->UpdateMotion();
        ASSERT_EQ(avatar->m_pAniSet, idle);
        // Divided by 10000, the elements give kinds such as 214748, 100 and -1. The own avatar is
        // judged by its weapon index instead, which is why those rows keep the valid element
        // 110001.
        avatar->GetTAvatar()->SetAppearanceElement(11, c.element11);
        if (c.ownIndex != 0) avatar->GetTPrivData()->SetUseWeaponIndex(static_cast<int16_t>(c.ownIndex));
        EXPECT_EQ(avatar->GetAniKeyBase(), kNoAniKey);
        const size_t before = ring.Count({"no animation for weapon kind"});
        for (int frame = 0; frame < 3; ++frame) {
            // The code goes 2001, 3001, 2001, so that neither a new code nor added time makes the
            // refusal be logged again.
            avatar->SetAniState(frame == 1 ? 3001 : 2001);
            avatar->AddAniTime(1.0f);
            avatar->UpdateMotion();
            EXPECT_EQ(avatar->m_pAniSet, idle) << "frame " << frame;
        }
        EXPECT_EQ(ring.Count({"no animation for weapon kind"}), before + 1);
        // Back in the table, it moves again and a later refusal is logged anew.
        avatar->GetTAvatar()->SetAppearanceElement(11, 110001);
        if (c.ownIndex != 0) avatar->GetTPrivData()->SetUseWeaponIndex(11);
        avatar->SetAniState(3001);
        avatar->UpdateMotion();
        EXPECT_NE(avatar->m_pAniSet, idle);
        EXPECT_NE(avatar->m_pAniSet, nullptr);
    }
}
