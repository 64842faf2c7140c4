/*
 * Feeds server messages about moving, looks, names and positions to the client and checks the
 * avatar and monster records they change. Apply delivers messages the way the session receives
 * them, while direct calls of the handlers are used where the result code itself matters. The
 * movement test also steps the received vector frame by frame, so that the path drawn on screen is
 * checked and not just the stored target. Tests that delete the session create it again before
 * they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/world/item_prop.h"
#include "tests/client/session/combat_fixture.h"

namespace combattest {
namespace {

constexpr uint32_t kWolfID = 301;
// No test adds an avatar or monster with this id, so handlers must fail to find it.
constexpr uint32_t kAbsentID = 888;
constexpr int32_t kCostumeItem = 332001;
// In seconds: at the speed of 100 used below, one frame covers 10 units.
constexpr float kFrame = 0.1f;

/// A movement as the server sends it: where the object is, which way it heads and how fast.
CDRVector Movement(float x, float z, float heading, float speed) {
    CDRVector v;
    v.SetPos(CNTVector(x, 0.0f, z));
    v.SetAY(heading);
    v.SetSpeed(speed);
    return v;
}

float Distance(const CNTVector& a, const CNTVector& b) {
    // Height is left out, so only the distance on the ground counts.
    return std::hypot(a.x - b.x, a.z - b.z);
}

class MovementHandlerTest : public SessionOnLoopback {};

TEST_F(MovementHandlerTest, AMoveRestartsTheAnimationUnlessItRunsAlreadyOrTheAvatarIsDown) {
    CAvatarEntity* other = AddOther(kOtherID);
    ASSERT_NE(other, nullptr);
    struct Case {
        int32_t current;
        int16_t ani;
        // Tells whether the action state is taken over with its step and pending flag cleared. The
        // record's animation changes in either case.
        bool restarted;
    };
    // A state 100000 higher counts as the same animation, so 102001 keeps running on 2001. 5001
    // restarts even on itself. From 6003, 106002 and 106004 a move restarts nothing, while from
    // 6001 and 6005 it does.
    const std::vector<Case> cases = {
        {1001, 2001, true},  {2001, 2001, false},   {102001, 2001, false}, {5001, 5001, true},
        {6003, 2001, false}, {106002, 1001, false}, {6001, 5001, true},    {106004, 2002, false},
        {6005, 1001, true},  {1001, 1002, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.ani));
        CSMState& action = other->GetActionState();
        action.m_nState = c.current;
        // Values other than 0, so that a restart, which clears both, can be told from a move that
        // leaves them alone.
        action.m_nStep = 7;
        action.m_bPending = 1;
        Apply({Msg(12003, static_cast<uint16_t>(kOtherID), Movement(0, 0, 0, 0), c.ani, int32_t{-1})});
        EXPECT_EQ(other->GetTAvatar()->GetAniID(), c.ani) << "the record always takes the animation";
        EXPECT_EQ(action.m_nState, c.restarted ? c.ani : c.current);
        EXPECT_EQ(action.m_nStep, c.restarted ? 0 : 7);
        EXPECT_EQ(action.m_bPending, c.restarted ? 0 : 1);
    }
}

TEST_F(MovementHandlerTest, OtherAvatarsAndMonstersGlideFromWhereTheyAreTowardTheServersPosition) {
    // Both are drawn at (60, 80) when the server reports them at (30, 40).
    CAvatarEntity* other = AddOther(kOtherID, 60.0f, 80.0f);
    CMonsterEntity* wolf = AddMonster(kWolfID, kWolf, 100.0f, 60.0f, 80.0f);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(wolf, nullptr);
    // Message 12003 names the avatar with 16 bits and 15002 the monster with 32, so the casts must
    // match the message.
    Apply({Msg(12003, static_cast<uint16_t>(kOtherID), Movement(30, 40, 0, 100), int16_t{2001}, int32_t{77}),
           Msg(15002, static_cast<int32_t>(kWolfID), Movement(30, 40, 90, 100), int16_t{21}, int32_t{0})});
    EXPECT_EQ(other->GetTargetID(), 77);
    EXPECT_EQ(wolf->GetTMonster()->GetAniID(), 21);

    struct Mover {
        const char* name;
        CDRVector* dr;
        // Headings are in degrees: 0 points along z and 90 along x. The velocity is this unit
        // direction, with the speed kept apart from it.
        CNTVector heading;
    };
    const std::vector<Mover> movers = {{"avatar", other->GetTAvatar()->GetDRVector(), CNTVector(0, 0, 1)},
                                       {"monster", wolf->GetTMonster()->GetDRVector(), CNTVector(1, 0, 0)}};
    for (const Mover& m : movers) {
        SCOPED_TRACE(m.name);
        CDRVector& dr = *m.dr;
        EXPECT_EQ(dr.GetDRState(), DR_STATE_NEW_TARGET);
        // The reported position becomes the target and does not overwrite the place where the
        // object is drawn.
        EXPECT_EQ(dr.GetTargetPos().x, 30.0f);
        EXPECT_EQ(dr.GetTargetPos().z, 40.0f);
        EXPECT_NEAR(dr.GetVel().x, m.heading.x, 1e-6);
        EXPECT_NEAR(dr.GetVel().z, m.heading.z, 1e-6);
        // The first frame starts from where it was drawn, one step toward the new position: no jump.
        dr.Move(kFrame);
        // The way from (60, 80) to (30, 40) is 50 long, and a frame covers 100 x 0.1 = 10 of it.
        // That is a fifth, or 6 in x and 8 in z, which leads to (54, 72).
        EXPECT_NEAR(dr.GetPos().x, 54.0f, 1e-4);
        EXPECT_NEAR(dr.GetPos().z, 72.0f, 1e-4);
        float gap = Distance(dr.GetPos(), dr.GetTargetPos());
        for (int frame = 0; frame < 5; ++frame) {
            const CNTVector before = dr.GetPos();
            dr.Move(kFrame);
            EXPECT_NEAR(Distance(before, dr.GetPos()), 10.0f, 1e-3) << "the server's speed, frame " << frame;
            const float now = Distance(dr.GetPos(), dr.GetTargetPos());
            // The gap may stay equal from one frame to the next. The small margin only absorbs
            // rounding.
            EXPECT_LE(now, gap + 1e-3) << "it never falls further behind, frame " << frame;
            gap = now;
        }
    }
}

TEST_F(MovementHandlerTest, AMonsterMoveWithoutATargetKeepsTheOneItHad) {
    CMonsterEntity* wolf = AddMonster(kWolfID, kWolf, 100.0f);
    ASSERT_NE(wolf, nullptr);
    const int32_t id = kWolfID;
    Apply({Msg(15002, id, Movement(0, 0, 0, 0), int16_t{21}, int32_t{7})});
    EXPECT_EQ(wolf->GetTargetAvatarID(), 7);
    EXPECT_EQ(wolf->GetAniState(), 21);
    Apply({Msg(15002, id, Movement(0, 0, 0, 0), int16_t{11}, int32_t{0})});
    // A target of 0 means none was sent, so 7 remains, while the animation of the same message is
    // still taken.
    EXPECT_EQ(wolf->GetTargetAvatarID(), 7);
    EXPECT_EQ(wolf->GetAniState(), 11);
}

TEST_F(MovementHandlerTest, AppearanceElementsAreClampedAboveAndRefusedBelowOne) {
    CAvatarEntity* other = AddOther(kOtherID);
    ASSERT_NE(other, nullptr);
    auto costume = std::make_unique<CCostumeTemplate>();
    costume->m_nItemID = kCostumeItem;
    costume->m_nLook[0] = 41001;
    // The table takes ownership here, so the template's fields have to be filled in before this
    // call.
    data.data.m_ItemProp.AddCostumeTemplate(kCostumeItem, std::move(costume));
    struct Case {
        const char* name;
        uint16_t avatar;
        int16_t element;
        int32_t item;
        int slot;  // the element that changes, 0 for none
    };
    const std::vector<Case> cases = {
        {"a worn element", static_cast<uint16_t>(kOtherID), 3, 20003, 3},
        {"the last element", static_cast<uint16_t>(kOtherID), 12, 20012, 12},
        {"past the last is the last", static_cast<uint16_t>(kOtherID), 40, 20040, 12},
        {"element 0 is refused", static_cast<uint16_t>(kOtherID), 0, 20000, 0},
        {"a negative element is refused", static_cast<uint16_t>(kOtherID), -3, 20000, 0},
        {"the own avatar by its id", kOwnID, 2, 20002, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAvatarEntity& target = c.avatar == kOwnID ? me : *other;
        // All twelve elements start at 1 in each case, so a change in the wrong place shows up as
        // well as a missing one.
        std::vector<int32_t> look(12, 1);
        target.GetTAvatar()->SetAppearance(look);
        Apply({Msg(12004, c.avatar, c.element, c.item)});
        for (int n = 1; n <= 12; ++n) {
            SCOPED_TRACE(n);
            // Element 40 is stored in element 12 with its item 20040 unchanged. Elements 0 and -3
            // leave all twelve at 1.
            EXPECT_EQ(target.GetTAvatar()->GetAppearanceElement(n), n == c.slot ? c.item : 1);
        }
    }
    Apply({Msg(12004, static_cast<uint16_t>(kOtherID), int16_t{5}, kCostumeItem)});
    EXPECT_TRUE(other->GetTAvatar()->GetCostumeDisplay()) << "a new costume is put over the look";
    // The drawn element comes from the first look of the costume template and not from the item
    // number in the message.
    EXPECT_EQ(other->GetDrawElement(0), 41001);
}

TEST_F(MovementHandlerTest, NamesStatesGuildsAndMarksLandInTheNamedAvatarsRecord) {
    CAvatarEntity* other = AddOther(kOtherID);
    ASSERT_NE(other, nullptr);
    const uint16_t o16 = static_cast<uint16_t>(kOtherID);
    const int32_t o32 = static_cast<int32_t>(kOtherID);
    const uint16_t absent = static_cast<uint16_t>(kAbsentID);
    // The message for the absent avatar stands before the last one on purpose of the check: the
    // own avatar's new name must still arrive after it.
    Apply({Msg(12006, o16, CString("Brannoc")), Msg(16046, o32, uint32_t{0x5}), Msg(16047, o32, int16_t{-4}),
           Msg(21112, o32, int32_t{901}, CString("Ashfall")), Msg(18003, o16, uint8_t{1}),
           Msg(12006, absent, CString("Nobody")), Msg(12006, kOwnID, CString("Selfname"))});
    const TAvatar& r = *other->GetTAvatar();
    EXPECT_EQ(std::string(r.GetNickname()), "Brannoc");
    EXPECT_EQ(r.GetAvatarState(), 0x5u);
    // The one state value 5 has two bits set, and both the shop state and the transparency are
    // read from it.
    EXPECT_TRUE(r.GetShopState());
    EXPECT_TRUE(r.IsTransparent());
    // A negative index must come through with its sign.
    EXPECT_EQ(r.GetPKIndex(), -4);
    EXPECT_EQ(r.GetGuildID(), 901);
    EXPECT_EQ(std::string(r.GetGuildName()), "Ashfall");
    EXPECT_TRUE(r.GetPremium());
    EXPECT_EQ(std::string(me.GetTAvatar()->GetNickname()), "Selfname");
}

TEST_F(MovementHandlerTest, AWeaponChoiceNeedsPrivateDataSoOnlyTheOwnAvatarTakesIt) {
    CAvatarEntity* other = AddOther(kOtherID);
    ASSERT_NE(other, nullptr);
    uint16_t otherID = static_cast<uint16_t>(kOtherID);
    uint16_t ownID = kOwnID;
    int16_t weapon = 13;
    // Called directly, because a refused message delivered through Apply would leave no result to
    // look at.
    EXPECT_EQ(Client().SC_OtherAvatar_ChooseWeapon(otherID, weapon), GS_FAILURE);
    Apply({Msg(12005, ownID, weapon)});
    EXPECT_EQ(Own().GetUseWeaponIndex(), 13);
    // The skill group follows from the chosen weapon, as the message carries no group of its own.
    EXPECT_EQ(Own().GetUseSkillGroup(), 3);
}

TEST_F(MovementHandlerTest, TheServerPlacesTheOwnAvatarEvenOutsideAMap) {
    Apply({Msg(16013, CNTVector(250.0f, 0.0f, -75.0f))});
    EXPECT_EQ(me.GetAvtPos().x, 250.0f);
    EXPECT_EQ(me.GetAvtPos().z, -75.0f);
    // Without a session the position must still be taken, unlike the handlers for other avatars,
    // which then report a missing session.
    Client().DeleteClientSession();
    CNTVector pos(10.0f, 3.0f, 20.0f);
    EXPECT_EQ(Client().SC_Avatar_Pos(pos), 0u);
    EXPECT_EQ(me.GetAvtPos().x, 10.0f);
    EXPECT_EQ(me.GetAvtPos().z, 20.0f);
    // Puts back the session deleted above, so that the fixture ends with one, as it began.
    Client().CreateClientSession(1);
}

TEST_F(MovementHandlerTest, ResultCodesTellAMissingSessionFromAMissingAvatar) {
    CGameClient& c = Client();
    uint16_t absent = static_cast<uint16_t>(kAbsentID);
    int32_t absent32 = static_cast<int32_t>(kAbsentID);
    CDRVector dr;
    int16_t ani = 1001, element = 3, weapon = 11;
    int32_t target = 0, item = 1;
    CString name("x");
    using Call = std::function<GS_RESULT()>;
    // The list is run twice with the same absent ids. With a session each call reports a plain
    // failure; without one each reports the missing session, so that check has to come before the
    // search for the avatar.
    const std::vector<std::pair<const char*, Call>> calls = {
        {"move", [&] { return c.SC_OtherAvatar_Move(absent, dr, ani, target); }},
        {"monster move", [&] { return c.SC_Monster_Move(absent32, dr, ani, target); }},
        {"appearance", [&] { return c.SC_OtherAvatar_ChangeAppearance(absent, element, item); }},
        {"weapon", [&] { return c.SC_OtherAvatar_ChooseWeapon(absent, weapon); }},
        {"name", [&] { return c.SC_OtherAvatar_ChangeName(absent, name); }},
        {"state", [&] { return c.SC_OtherAvatar_State(absent32, 1); }},
        {"pk index", [&] { return c.SC_OtherAvatar_PKIndex(absent32, 1); }},
        {"guild", [&] { return c.SC_Avatar_GuildInfo(absent32, 1, name); }},
        {"premium", [&] { return c.SC_OtherAvatar_Premium_Status(absent, 1); }},
    };
    for (const auto& [label, call] : calls) {
        SCOPED_TRACE(label);
        EXPECT_EQ(call(), GS_FAILURE);
    }
    uint16_t own = kOwnID;
    int16_t none = 0;
    // The own avatar does exist, so this failure can only come from the element number.
    EXPECT_EQ(c.SC_OtherAvatar_ChangeAppearance(own, none, item), GS_FAILURE) << "no element 0";
    Client().DeleteClientSession();
    // The lambdas hold references to the locals above and read the client anew on each call, so
    // they can be used again after the session is gone.
    for (const auto& [label, call] : calls) {
        SCOPED_TRACE(label);
        EXPECT_EQ(call(), GS_NOT_FOUND_SESSION);
    }
    Client().CreateClientSession(1);
}

}  // namespace
}  // namespace combattest
