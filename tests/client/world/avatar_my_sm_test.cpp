/*
 * Drives the own avatar's state machine frame by frame and checks the concept, action and motion
 * codes that come out. Requests go in through ChangeConcept(), which may refuse them, or
 * SetConcept(), which forces them; Execute() and Tick() then carry the state on. The machine
 * reaches session, windows and other avatars through the installed host, which counts calls and
 * plays back a scripted revival reply. Tests write records, click fields and the animation-end
 * mark directly, to skip the way to a state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/base/single_object.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/picking.h"
#include "client/world/world_math.h"
#include "tests/client/world/avatar_test_support.h"
#include "tests/support/neutral_hosts.h"

using namespace avatartest;

namespace {

/// The own avatar, a scripted revival reply and what the machine asked of the layers above.
class RecordingMySMHost : public testsupport::NeutralMySMHost {
public:
    // m_Install is the last member, so the host is installed only once its other fields are set,
    // and the guard is destroyed before they are.
    RecordingMySMHost() : m_Install(*this) {}

    CAvatarEntity* GetMyAvatarEntity() override { return me; }
    bool HasClientSession() override { return true; }
    CAvatarEntity* FindAvatar(uint32_t id) override {
        for (CAvatarEntity* a : avatars)
            if (a->GetAvatarID() == static_cast<int32_t>(id)) return a;
        return nullptr;
    }
    // Result and position are scripted apart, because a refusal can still come with a position.
    // When nothing is written, the vector keeps what the caller put in it.
    GS_RESULT BearAgain(int16_t, CNTVector& position) override {
        ++bearAgain;
        if (writesPosition) position = revivePos;
        return bearResult;
    }
    void ClearScopeEntities() override { ++scopeCleared; }
    void BearAndEnterSession() override { ++enterSent; }
    void CloseAllWindows() override { ++windowsClosed; }
    int32_t TakePendingWeapon() override {
        const int32_t kind = pendingWeapon;
        pendingWeapon = -1;
        return kind;
    }
    void ChooseWeapon(int32_t kind) override { chosen.push_back(kind); }

    CAvatarEntity* me = nullptr;
    std::vector<CAvatarEntity*> avatars;
    GS_RESULT bearResult = 0;
    bool writesPosition = true;
    CNTVector revivePos{120.0f, 4.0f, -340.0f};
    int bearAgain = 0, scopeCleared = 0, enterSent = 0, windowsClosed = 0;
    int32_t pendingWeapon = -1;
    std::vector<int32_t> chosen;

private:
    CScopedInstall<CMySMHost> m_Install;
};

class OwnMachineTest : public ::testing::Test {
protected:
    // Members are built in the order declared, whatever this list says: the world before the
    // avatar made from it, picking before the guard that installs it. The hosts are destroyed
    // last.
    OwnMachineTest() : m_Me(m_World.MakeAvatar(7, 11, true)), m_Install(m_Picking) {
        m_SMHost.me = m_Me.get();
    }

    CSMState& Concept() { return m_Me->GetConceptState(); }
    CSMState& Action() { return m_Me->GetActionState(); }
    CSMState& Motion() { return m_Me->GetMotionState(); }
    /// The scene's and the movement tick's share of one frame.
    void Frame() {
        m_SM.Execute(m_Me.get(), &Motion());
        m_SM.Tick(m_Me.get());
    }

    RecordingAvatarHost m_Host;
    RecordingMySMHost m_SMHost;
    // An attack state asks picking whether the target is still there.
    testsupport::ScopedNeutralPickingHost m_PickingHost;
    AvatarWorld m_World;
    std::unique_ptr<CAvatarEntity> m_Me;
    CPicking m_Picking;
    CScopedInstall<CPicking> m_Install;
    CMath m_Math;
    CScopedInstall<CMath> m_MathInstall{m_Math};
    CAvtMySM m_SM;
};

TEST_F(OwnMachineTest, ConceptTransitionsFollowTheTable) {
    constexpr int kNone = CPicking::kClickNone;
    struct Row {
        int from;
        int step;
        int clickMode;
        int refusal;
        int request;
        int top;     // afterwards
        int action;  // afterwards; 0: unchanged
    };
    // A request is taken, refused with the codes left alone, or turned into idle: an attack (3000)
    // with no click mode, or with mode 2 while a refusal is shown, ends as 1000 with action 1001.
    // Step 1 refuses even a plain move. States such as 9000 leave only along their own path, here
    // to 10000 and then 11000, and 13000 is entered without writing an action.
    const Row rows[] = {
        {1000, 0, 1, 0, 2000, 2000, 2003},     {1000, 0, 1, 0, 1000, 1000, 1001},
        {1000, 0, 1, 0, 3000, 3000, 3001},     {1000, 0, kNone, 0, 3000, 1000, 1001},
        {1000, 0, 2, 1, 3000, 1000, 1001},     {1000, 0, 2, 0, 3000, 3000, 3001},
        {6000, 0, 1, 0, 1000, 6000, 0},        {6000, 0, 1, 0, 2000, 6000, 0},
        {6000, 0, 1, 0, 5000, 5000, 5001},     {5000, 0, 1, 0, 2000, 5000, 0},
        {5000, 0, 1, 0, 1000, 1000, 1001},     {9000, 0, 1, 0, 1000, 9000, 0},
        {9000, 0, 1, 0, 10000, 10000, 10001},  {10000, 0, 1, 0, 1000, 10000, 0},
        {10000, 0, 1, 0, 11000, 11000, 11001}, {1000, 1, 1, 0, 2000, 1000, 0},
        {1000, 0, 1, 0, 12000, 12000, 12001},  {1000, 0, 1, 0, 13000, 13000, 0},
        {1000, 0, 1, 0, 15000, 15000, 15001},  {1000, 0, 1, 0, 17000, 17000, 17001},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.from << " -> " << r.request << " step " << r.step);
        m_Me->InitEntityState();
        Concept().m_nState = r.from;
        Concept().m_nLastState = r.from;
        // 777 is a marker: if it is still there afterwards, the call wrote no action.
        Action().m_nState = 777;
        Action().m_nStep = r.step;
        m_Picking.m_nClickMode = r.clickMode;
        m_Picking.m_bRefusalShown = r.refusal;
        m_SM.ChangeConcept(m_Me.get(), r.request);
        EXPECT_EQ(Concept().m_nState, r.top);
        EXPECT_EQ(Concept().m_nLastState, r.top == r.from && r.top != r.request ? r.from : r.top);
        EXPECT_EQ(Action().m_nState, r.action ? r.action : 777);
    }
}

TEST_F(OwnMachineTest, AnAlreadyEnteredSubStateIsNotRestartedAndTheMovePreferenceIsFollowed) {
    Concept().m_nState = 1000;
    // 101001 is the entered form of 1001, so a repeated request for 1000 must leave it; going back
    // to 1001 would enter idle afresh.
    Action().m_nState = 101001;
    m_SM.ChangeConcept(m_Me.get(), 1000);
    EXPECT_EQ(Action().m_nState, 101001);
    // The action for moving comes from the move record: 2001 here, and 2003 in the table test,
    // which does not set the record.
    m_Me->GetMoveState().m_nState = 2001;
    m_SM.ChangeConcept(m_Me.get(), 2000);
    EXPECT_EQ(Action().m_nState, 2001);
}

TEST_F(OwnMachineTest, TheDeathMessageForcesDeathFromAnyStateAndMidSequence) {
    struct Row {
        int from, step;
    };
    // Attacking, appearing and sitting down mid-motion, and a warp that refuses every other request.
    const Row rows[] = {{3000, 0}, {5000, 1}, {12000, 1}, {9000, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.from << " step " << r.step);
        m_Me->InitEntityState();
        Concept().m_nState = r.from;
        Action().m_nState = 777;
        Action().m_nStep = r.step;
        // SetConcept() skips the refusals of ChangeConcept() and puts the step back to 0, so that
        // dying does not inherit the interrupted sequence's step.
        m_SM.SetConcept(m_Me.get(), 6000);
        EXPECT_EQ(Concept().m_nState, 6000);
        EXPECT_EQ(Action().m_nStep, 0);
        EXPECT_EQ(Action().m_nState, 6001);
        m_SM.ChangeConcept(m_Me.get(), 1000);
        EXPECT_EQ(Concept().m_nState, 6000) << "nothing but the revival leaves death";
    }
}

TEST_F(OwnMachineTest, WhileDeadOnlyTheDeathCodesPass) {
    m_SM.SetConcept(m_Me.get(), 6000);
    EXPECT_EQ(Action().m_nState, 6001);
    m_SM.SetState(&Motion(), 6001);
    // The filter covers both routes, SetMotion() and ChangeState(); the latter returns 0 for a
    // refusal and 1 when the code was taken.
    m_SM.GetConcept().SetMotion(m_Me.get(), 1001);
    EXPECT_NE(Motion().m_nState, 1001);
    EXPECT_EQ(m_SM.ChangeState(&Motion(), 1001, 0.0f), 0);
    EXPECT_EQ(m_SM.ChangeState(&Motion(), 106006, 0.0f), 0);  // entered forms only through SetState
    m_SM.SetState(&Motion(), 106003);
    EXPECT_EQ(Motion().m_nState, 106003);
    EXPECT_EQ(m_SM.ChangeState(&Motion(), 6006, 0.0f), 1);
    EXPECT_EQ(Motion().m_nState, 6006);
    // The filter looks at the own avatar whatever record is passed.
    CSMState other;
    m_SM.SetState(&other, 2003);
    EXPECT_EQ(other.m_nState, 0);
}

TEST_F(OwnMachineTest, DeathLiesFortyFramesThenRevivesThroughTheServerAndAppears) {
    m_Me->SetAvtPos(500.0f, 0.0f, -700.0f);
    m_Me->GetTPrivData()->SetHP(5.0f);
    m_Me->GetTPrivData()->SetSP(5.0f);
    m_SM.SetConcept(m_Me.get(), 6000);
    int frames = 0;
    // Dying plays to its end, lying down follows, the revival 40 counted frames later.
    while (m_SMHost.bearAgain == 0 && frames < 200) {
        Frame();
        // The test marks the end of dying and lying down itself. The mark is set after Frame(), so
        // the machine sees it on the next one.
        if (m_Me->GetAniState() == 6001 || m_Me->GetAniState() == 6002) m_Me->m_bAniEnd = 1;
        ++frames;
    }
    ASSERT_EQ(m_SMHost.bearAgain, 1);
    EXPECT_GE(frames, 40);
    EXPECT_EQ(Concept().m_nState, 5000);
    EXPECT_EQ(m_SMHost.windowsClosed, 1);

    // The appear motion plays, then idle.
    m_Me->m_bAniEnd = 0;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(m_Me->GetAniState(), 5001);
    m_Me->m_bAniEnd = 1;
    Frame();
    EXPECT_EQ(Concept().m_nState, 1000);
    m_Me->m_bAniEnd = 0;
    Frame();
    Frame();
    EXPECT_EQ(m_Me->GetAniState() / 10, 100);  // an idle variant 1001..1007
    EXPECT_EQ(m_SMHost.bearAgain, 1);
}

TEST_F(OwnMachineTest, TheRevivalStandsTheAvatarUpWhateverTheServerAnswers) {
    // Maxima of level 13, class 1: two thirds of the HP maximum is not a whole number.
    TPrivData& priv = *m_Me->GetTPrivData();
    priv.SetLevel(13);
    priv.UpdateMaxHP(1);
    priv.UpdateMaxSP(1);
    // Two thirds of 116 is 77.33, which the revival cuts to 77, while SP is filled to its whole
    // maximum of 87. The values expected below rest on these maxima.
    ASSERT_EQ(priv.GetMaxHP(), 116);
    ASSERT_EQ(priv.GetMaxSP(), 87);
    struct Case {
        const char* name;
        GS_RESULT result;
        bool writesPosition;
        float x, z;
    };
    // Where the reply writes nothing, the avatar ends at 0, 0 and not where it died, at 500, -700.
    const Case cases[] = {
        {"placed by the reply", 0, true, 120.0f, -340.0f},
        {"refused, position written", 1, true, 120.0f, -340.0f},
        {"refused, nothing written", 23, false, 0.0f, 0.0f},
        {"no answer", 3, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_SMHost.bearAgain = m_SMHost.enterSent = m_SMHost.scopeCleared = m_SMHost.windowsClosed = 0;
        m_SMHost.bearResult = c.result;
        m_SMHost.writesPosition = c.writesPosition;
        m_Me->InitEntityState();
        priv.SetHP(0.0f);
        priv.SetSP(3.0f);
        m_Me->SetAvtPos(500.0f, 0.0f, -700.0f);
        m_SM.SetConcept(m_Me.get(), 6000);
        // Starting at motion 6006 skips dying and the 40 frames of lying, so the revival falls
        // within the five frames below.
        Motion().m_nState = 6006;
        for (int i = 0; i < 5; ++i) Frame();
        EXPECT_EQ(m_SMHost.bearAgain, 1);  // asked once, not every frame
        EXPECT_EQ(m_SMHost.scopeCleared, 1);
        EXPECT_EQ(m_SMHost.enterSent, 1);
        EXPECT_EQ(m_SMHost.windowsClosed, 1);
        EXPECT_EQ(Concept().m_nState, 5000);
        EXPECT_EQ(m_Me->GetAniState(), 5001);
        const CNTVector p = m_Me->GetAvtPos();
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.z, c.z);
        EXPECT_FLOAT_EQ(priv.GetHP(), 77.0f);
        EXPECT_FLOAT_EQ(priv.GetSP(), 87.0f);
    }
}

TEST_F(OwnMachineTest, TheRevivalDropsTheTargetTheAvatarDiedFighting) {
    // Felled while it fought a monster that the click keeps picking every frame: born again, it must not
    // walk back to that monster, which comes into scope again under the same id.
    constexpr int32_t kMonsterID = 40017;
    m_Me->SetTargetID(kMonsterID);
    m_Picking.m_nClickTargetID = kMonsterID;
    m_Picking.m_nClickTargetKind = 1;
    m_Picking.m_nClickMode = 1;
    m_Picking.m_bTargetPicked = true;
    m_Me->GetTPrivData()->SetHP(0.0f);
    m_SM.SetConcept(m_Me.get(), 6000);
    Motion().m_nState = 6006;
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(m_SMHost.bearAgain, 1);
    // The target is held twice, by the avatar and by picking, and the revival has to clear both.
    EXPECT_EQ(m_Me->GetTargetKind(), -1);
    EXPECT_EQ(m_Picking.m_nClickTargetID, -1);
    EXPECT_EQ(m_Picking.m_nClickTargetKind, -1);
    EXPECT_EQ(m_Picking.m_nClickMode, CPicking::kClickNone);
    EXPECT_FALSE(m_Picking.m_bTargetPicked);
}

TEST_F(OwnMachineTest, SittingDownHoldsTheSeatedMotionAndRefusesRequestsUntilSeated) {
    Concept().m_nState = 1000;
    m_SM.ChangeConcept(m_Me.get(), 12000);
    Frame();
    Frame();
    EXPECT_EQ(Action().m_nStep, 1);
    EXPECT_EQ(m_Me->GetAniState(), 12001);
    m_SM.ChangeConcept(m_Me.get(), 2000);  // a sequence is running
    EXPECT_EQ(Concept().m_nState, 12000);
    m_Me->m_bAniEnd = 1;
    Frame();
    Frame();
    // The action moves on to 13001 while the animation code stays at 12001, so the avatar keeps
    // the end of the sitting-down motion. With the step back at 0, no running sequence blocks
    // requests any more.
    EXPECT_EQ(avatar_state::BaseCode(Action().m_nState), 13001);
    EXPECT_EQ(Action().m_nStep, 0);
    EXPECT_EQ(m_Me->GetAniState(), 12001);
}

TEST_F(OwnMachineTest, WeaponChangeTakesThePendingKindOnceAndReturnsToIdle) {
    m_SMHost.pendingWeapon = 13;
    Concept().m_nState = 1000;
    m_SM.ChangeConcept(m_Me.get(), 15000);
    Frame();
    Frame();
    // Comparing the whole list also proves that two frames made a single choice, as a second would
    // add an entry.
    EXPECT_EQ(m_SMHost.chosen, std::vector<int32_t>{13});
    m_Me->m_bAniEnd = 1;
    Frame();
    EXPECT_EQ(Concept().m_nState, 1000);
}

TEST_F(OwnMachineTest, TheSwingCheckDropsToIdleWithoutAnAllowedClickOrALiveTarget) {
    auto avatar = m_World.MakeAvatar(12);
    struct Row {
        int clickMode;
        int target;       // -1 none, 12 the avatar, 5000 a monster not in scope
        int otherAction;  // the target avatar's action state
        int top;          // afterwards
    };
    // Only the last row has a usable target: avatar 12 is in scope, neither dying nor appearing,
    // and clicked with mode 1. It is too far off to hit, so the machine goes to 2000 to move
    // instead of dropping to 1000.
    const Row rows[] = {
        {1, -1, 1001, 1000},   {CPicking::kClickNone, 12, 1001, 1000},
        {2, 12, 1001, 1000},   {1, 5000, 1001, 1000},
        {1, 12, 106003, 1000}, {1, 12, 105001, 1000},
        {1, 12, 101001, 2000},
    };
    m_SMHost.avatars = {avatar.get()};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.clickMode << " " << r.target << " " << r.otherAction);
        m_Me->InitEntityState();
        Concept().m_nState = 3000;
        Action().m_nState = 103001;
        avatar->GetActionState().m_nState = r.otherAction;
        avatar->SetAvtPos(5000.0f, 0.0f, 0.0f);  // beyond any weapon's reach
        m_Me->SetTargetID(r.target < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(r.target));
        m_Picking.m_nClickMode = r.clickMode;
        // Bit 0x2 marks the swing as already checked, so it has to be cleared for Execute() to run
        // the check.
        m_Me->m_dwStateFlags &= ~0x2u;
        Motion().m_nState = 3001;
        m_SM.Execute(m_Me.get(), &Motion());
        EXPECT_EQ(Concept().m_nState, r.top);
        // The check runs once per swing.
        Concept().m_nState = 3000;
        // The first Execute() has used up the check, so with 3000 put back by hand the same bad
        // click or target no longer ends the attack.
        m_SM.Execute(m_Me.get(), &Motion());
        EXPECT_EQ(Concept().m_nState, 3000);
    }
}

}  // namespace
