/*
 * Checks the arithmetic and the behaviour of the character page. The formula tests pass literal
 * inputs to the attack, defence and recovery functions and compare the results with numbers worked
 * out by hand, 16-bit wraps included. The window tests share a fixture that gives an own avatar a
 * level and stats, derives its maxima and creates the page in a window manager. Clicks go in
 * through the page, raise requests are read back from the loopback server, and recovery is driven
 * by calling its step with a number of seconds. Stats set before the maxima shape them, so the
 * order within the set-up matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/avatar_resource.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/windows/character/avatar_formulas.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/world/game_data.h"
#include "client/world/skill_prop.h"
#include "platform/string_table.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/client/session/priv_fixture.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/patience.h"

namespace {

// Raise requests are picked out of the server's received messages by this type; the other number
// is the type of the answer that a test feeds back to the client.
constexpr uint16_t kIncParameter = 3003;
constexpr uint16_t kIncParameterAnswer = 17003;

// The five stats all differ, so a share taken from the wrong stat gives another sum. Tribe 1 with
// weapon 11 gives 35, the base of 5 plus a share of 30; tribe 4, like weapon index 10, has no
// share and leaves the bare 5.
TEST(AvatarFormulaTest, AttackByTribeAndWeaponFollowsTheHandWorkedTable) {
    // P 10, Y 20, D 30, I 40, K 50 over a base of 5 (weapon value 5, nothing else).
    struct Case {
        int32_t tribe;
        int32_t weapon;
        int32_t attack;
    };
    const Case cases[] = {
        {1, 11, 35}, {1, 12, 26}, {1, 13, 26}, {1, 14, 5},   // 14 adds nothing beyond the base
        {2, 11, 17}, {2, 12, 33}, {2, 13, 23}, {2, 14, 5},   //
        {3, 11, 62}, {3, 12, 62}, {3, 13, 21}, {3, 14, 62},  // 13: 0.4 x Intellect only
        {4, 11, 5},  {1, 10, 5},
    };
    for (const Case& c : cases) {
        // Skill, buff and redivision are left out and keep their defaults, so only the weapon
        // value and the tribe's share make up the result.
        AttackInputs in{.power = 10,
                        .plyometric = 20,
                        .dexterity = 30,
                        .intellect = 40,
                        .ki = 50,
                        .weapon = 5,
                        .ratio = 1.0f,
                        .tribe = c.tribe,
                        .weaponIndex = c.weapon};
        EXPECT_EQ(CalcAttackPower(in), c.attack) << "tribe " << c.tribe << " weapon " << c.weapon;
    }
}

// Pins the order of the steps: the flat amounts are summed in 16 bits, the share is added, and the
// ratio multiplies the whole before the fraction is cut. With ratio 1.5 the 35 of the plain sword
// becomes 52.5 and then 52.
TEST(AvatarFormulaTest, AttackRatioRedivisionBuffAndTheSixteenBitWrap) {
    struct Case {
        const char* why;
        AttackInputs in;
        int32_t attack;
    };
    const AttackInputs sword{.power = 10,
                             .plyometric = 20,
                             .dexterity = 30,
                             .intellect = 40,
                             .ki = 50,
                             .weapon = 5,
                             .ratio = 1.0f,
                             .tribe = 1,
                             .weaponIndex = 11};
    // Each row changes its own copy of the sword inputs, so no change leaks into the next row and
    // a failure points at the fields named in that row.
    auto with = [&](auto change) {
        AttackInputs in = sword;
        change(in);
        return in;
    };
    const Case cases[] = {
        {"ratio 0", with([](AttackInputs& in) { in.ratio = 0; }), 0},
        {"ratio 1.5 cut", with([](AttackInputs& in) { in.ratio = 1.5f; }), 52},
        {"skill, buff, redivision", with([](AttackInputs& in) {
             // 5 weapon + 2.5 skill + 3 buff + 4 redivision + 30 share is 44.5, cut to 44. The
             // half of the skill survives until the end; rounding up would give 45.
             in.skill = 2.5f;
             in.buff = 3;
             in.reDivision = 4;
         }),
         44},
        // 32767 + 10 wraps to -32759 before the share of 30 is added.
        {"base wraps", with([](AttackInputs& in) {
             in.weapon = 32767;
             in.reDivision = 10;
         }),
         -32729},
        // 32760 + 30 wraps after the share.
        {"sum wraps", with([](AttackInputs& in) { in.weapon = 32760; }), -32746},
    };
    for (const Case& c : cases) EXPECT_EQ(CalcAttackPower(c.in), c.attack) << c.why;
}

// Equipment 7 and redivision 3 make a base of 10, which tribe 0 returns alone because it has no
// stat share. Tribe 1 adds 18 for 28, and the ratio scales the whole sum: 0.5 gives 14, and 0
// gives 0.
TEST(AvatarFormulaTest, DefenceByTribeWithItsRatio) {
    struct Case {
        int32_t tribe;
        float ratio;
        float defence;
    };
    // P 10, Y 20, D 30, I 40 over equipment 7 and redivision 3.
    const Case cases[] = {{1, 1.0f, 28}, {2, 1.0f, 29}, {3, 1.0f, 37},
                          {0, 1.0f, 10}, {1, 0.5f, 14}, {2, 0, 0}};
    for (const Case& c : cases) {
        DefenceInputs in{.power = 10,
                         .plyometric = 20,
                         .dexterity = 30,
                         .intellect = 40,
                         .equipment = 7,
                         .reDivision = 3,
                         .ratio = c.ratio,
                         .tribe = c.tribe};
        EXPECT_FLOAT_EQ(CalcDefencePower(in), c.defence) << "tribe " << c.tribe << " ratio " << c.ratio;
    }
    // 32767 + 1 does not fit in 16 bits and comes out as -32768. Tribe 0 is used because it adds
    // no share that could move the wrapped value.
    DefenceInputs wrapped{.equipment = 32767, .buff = 1, .ratio = 1.0f, .tribe = 0};
    EXPECT_FLOAT_EQ(CalcDefencePower(wrapped), -32768);
}

// The rows sit at the ends of the tables and around their steps. HP rises from 0.2 to 0.3 between
// index 3 and 4, while MP does so only later, so the two tables must not share their limits. An
// index below 0 reads like 0, and one past the end keeps the last rates, 2.5 and 1.6.
TEST(AvatarFormulaTest, RecoveryTablesCutTheirIndex) {
    struct Case {
        int32_t index;
        float hp;
        float mp;
    };
    const Case cases[] = {
        {-5, 0.2f, 0.0f},  {0, 0.2f, 0.0f},   {1, 0.2f, 0.2f},     {3, 0.2f, 0.2f},    {4, 0.3f, 0.2f},
        {7, 0.3f, 0.3f},   {11, 0.4f, 0.3f},  {16, 0.45f, 0.4f},   {20, 0.45f, 0.45f}, {21, 0.5f, 0.45f},
        {26, 0.55f, 0.5f}, {195, 2.2f, 1.3f}, {196, 2.25f, 1.35f}, {221, 2.5f, 1.4f},  {246, 2.5f, 1.6f},
        {260, 2.5f, 1.6f}, {300, 2.5f, 1.6f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GetHPRecoveryRate(c.index), c.hp) << c.index;
        EXPECT_FLOAT_EQ(GetMPRecoveryRate(c.index), c.mp) << c.index;
    }
}

/// The character page of a real window manager over the game client connected to the loopback server,
/// with an own avatar of class 1 at level 10 whose maxima its private data derives.
class AvatarInfoTest : public privtest::PrivTest {
protected:
    void SetUp() override {
        PrivTest::SetUp();
        ASSERT_TRUE(platform::InstallEmbeddedStringTable());
        // The host reaches the windows through this pointer, so it is set before anything is done
        // with the page.
        avatarHost.m_pWindows = &main;
        main.Item().SetData(&itemData);
        guiHost.SetScreen(1360, 768);
        TPrivData& own = Own();
        own.UpdateParamByRing(0, 0, 0, 1, 1);
        own.SetLevel(10);
        own.SetStaminar(16);
        own.SetIntellect(30);
        // The maxima and recovery indices are computed from the level and stats as they stand now.
        // Setting staminar or intellect after these calls would leave the stored results behind
        // the stats.
        own.UpdateMaxHP(1);
        own.UpdateMaxMP(1);
        own.UpdateMaxSP(1);
        own.UpdateHPRecovery();
        own.UpdateMPRecovery();
        own.SetParamPoint(2);
        maxHP = own.GetMaxHP();
        maxMP = own.GetMaxMP();
        maxSP = own.GetMaxSP();
        // The recovery cases start from 50 HP and 40 SP and must not meet the cap by accident.
        // With a maximum SP of 85, four steps of 85 / 30 lift 40 to about 51.3, still well below
        // it.
        ASSERT_GT(maxHP, 100);
        ASSERT_GT(maxSP, 85);
        own.SetPower(10);
        info.Create();
        // Creating the page may leave lines in the log, and tests should see only what they cause
        // themselves.
        main.Log().clear();
    }
    void TearDown() override {
        platform::UninstallStringTable();
        // The manager is a member of this fixture and dies with it, so the host must not keep its
        // address.
        avatarHost.m_pWindows = nullptr;
        PrivTest::TearDown();
    }
    static GUIPoint Centre(const CGUIWindow& w) {
        const GUIPoint pos = w.GetRectPos();
        const GUIPoint size = w.GetRectSize();
        return {pos.x + size.x / 2, pos.y + size.y / 2};
    }
    // Sends only the release of the button, and always to the page, even for the buttons of the
    // point box. The tests thereby also cover the page passing clicks on to its box.
    void ClickOn(const CGUIWindow& w) {
        const GUIPoint p = Centre(w);
        info.LButtonUp(p.x, p.y);
    }
    /// The (stat, points) pairs the server received before a closing raise of stat 99 sent now; the
    /// requests keep their order, so once the closer is in, every raise sent before it is too.
    std::vector<std::pair<int16_t, uint16_t>> Raises() {
        Client().CS_IncParameter(99, 99);
        EXPECT_TRUE(AllSentArrived());
        std::vector<std::pair<int16_t, uint16_t>> out;
        for (const testserver::ClientMessage& m : server.GetReceived()) {
            if (m.type != kIncParameter) continue;
            // The packet begins with its own type and size, which have to be read off before the
            // stat and the points.
            CNTPacket p = m.ToPacket();
            uint16_t type = 0, size = 0, points = 0;
            int16_t stat = 0;
            p >> type >> size >> stat >> points;
            // The closer is only a marker: it ends the list and is not part of it.
            if (stat == 99) break;
            out.emplace_back(stat, points);
        }
        return out;
    }

    guitest::FakeHost guiHost;
    // Members are built in the order declared: the scope needs the host above it, and the page
    // reference below is fetched from the manager, which must exist by then. Reordering these
    // lines would use objects before they are built.
    ScopedGUIHost guiScope{guiHost};
    StandInMainGame main;
    guitest::FakeItemData itemData;
    CAvatarInfoWnd& info = *main.WindowOf<CAvatarInfoWnd>();
    float maxHP = 0, maxMP = 0, maxSP = 0;
};

// The private data outlives the avatar entity: HP stays stored there, yet the page answers 0 once
// the client has no own avatar.
TEST_F(AvatarInfoTest, TheOwnValuesComeFromThePrivateDataAndAreZeroWithoutAnAvatar) {
    Own().SetHP(40);
    EXPECT_FLOAT_EQ(info.GetHP(), 40);
    EXPECT_FLOAT_EQ(info.GetMaxHP(), maxHP);
    EXPECT_FLOAT_EQ(info.GetMaxMP(), maxMP);
    EXPECT_FLOAT_EQ(info.GetMaxSP(), maxSP);
    EXPECT_EQ(info.GetParamPoint(), 2);
    // The page is cast to its interface first, so that two pointers of the same type are compared.
    // Equality shows that the family lookup leads to this very window.
    EXPECT_EQ(&main.Families().AvatarInfo(), static_cast<IAvatarInfoWnd*>(&info));
    Client().SetMyAvatarEntity(nullptr);
    EXPECT_FLOAT_EQ(info.GetHP(), 0);
    EXPECT_FLOAT_EQ(info.GetMaxHP(), 0);
    EXPECT_EQ(info.GetParamPoint(), 0);
    Own().SetSP(3);
    // Ten seconds would add a third of the maximum SP to a standing avatar; without an avatar the
    // 3 must stay.
    info.ProcessRecovery(10);
    EXPECT_FLOAT_EQ(Own().GetSP(), 3);
}

/// The party's and the duel's estimates as the recovery step hands them the frame's seconds.
class EstimatingParty : public CStandInParty {
public:
    using CStandInParty::CStandInParty;
    void UpdateGauges(float seconds) override { steps.push_back(seconds); }
    std::vector<float> steps;
};
class EstimatingDuel : public CStandInPkInterface {
public:
    using CStandInPkInterface::CStandInPkInterface;
    void ProcessMemberRecovery(float seconds) override { steps.push_back(seconds); }
    std::vector<float> steps;
};

// Keeps the seconds of every call in order, so a skipped or doubled step shows up as a different
// list.
class ChargingSkillBook : public CStandInSkillInventory {
public:
    using CStandInSkillInventory::CStandInSkillInventory;
    void UpdateSkillCharge(float seconds) override { steps.push_back(seconds); }
    std::vector<float> steps;
};

TEST_F(AvatarInfoTest, EveryRecoveryStepAdvancesThePartysAndTheDuelsEstimatesAlsoWithoutAnAvatar) {
    EstimatingParty party("CParty", main.Log());
    EstimatingDuel duel("CPkInterface", main.Log());
    ChargingSkillBook book("SkillInventory", main.Log());
    // The manager's own windows are remembered because the three doubles are locals. They are gone
    // when the test ends while the manager lives on, so the originals have to be installed again
    // at the end.
    IParty& ownParty = main.Families().Party();
    IPkInterface& ownDuel = main.Families().PkInterface();
    ISkillInventory& ownBook = main.Families().SkillInventory();
    main.Families().Install<WindowFamily::Party>(&party);
    main.Families().Install<WindowFamily::PkInterface>(&duel);
    main.Families().Install<WindowFamily::SkillInventory>(&book);
    info.ProcessRecovery(0.25f);
    // From here on there is no own avatar. The recovery of HP, MP and SP stops, but the 0.5 must
    // still reach all three lists.
    Client().SetMyAvatarEntity(nullptr);
    info.ProcessRecovery(0.5f);
    EXPECT_EQ(party.steps, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(duel.steps, (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(book.steps, (std::vector<float>{0.25f, 0.5f})) << "the skills' charge times";
    main.Families().Install<WindowFamily::Party>(&ownParty);
    main.Families().Install<WindowFamily::PkInterface>(&ownDuel);
    main.Families().Install<WindowFamily::SkillInventory>(&ownBook);
}

// Standing restores HP and MP at their table rates and SP at a thirtieth of its maximum per
// second; the two sitting states double all three. Running restores nothing and costs 1.5 SP a
// second, so 10 becomes 8.5 after one. World 200 stops HP and MP but not SP, and state 104001
// changes nothing.
TEST_F(AvatarInfoTest, RecoveryFollowsTheActionStateAndTheWorld) {
    const float hpRate = GetHPRecoveryRate(Own().GetHPRecovery());
    const float mpRate = GetMPRecoveryRate(Own().GetMPRecovery());
    // With a rate of 0 the expected values would equal the starting ones, and the table would pass
    // without any recovery taking place.
    ASSERT_GT(hpRate, 0);
    ASSERT_GT(mpRate, 0);
    struct Case {
        const char* why;
        int32_t state;
        int32_t world;
        float hp, mp, sp, seconds;
        float hpAfter, mpAfter, spAfter;
    };
    const Case cases[] = {
        {"standing", 101001, 1, 50, 50, 40, 2, 50 + hpRate * 2, 50 + mpRate * 2, 40 + maxSP / 30 * 2},
        {"sitting doubles", 113001, 1, 50, 50, 40, 2, 50 + hpRate * 4, 50 + mpRate * 4, 40 + maxSP / 30 * 4},
        {"sat doubles", 113002, 1, 50, 50, 40, 1, 50 + hpRate * 2, 50 + mpRate * 2, 40 + maxSP / 30 * 2},
        {"capped at the maxima", 101001, 1, maxHP - 0.1f, maxMP - 0.1f, maxSP - 0.1f, 10, maxHP, maxMP,
         maxSP},
        {"world 200 only SP", 101001, 200, 50, 50, 40, 2, 50, 50, 40 + maxSP / 30 * 2},
        {"only MP short", 101001, 1, maxHP, 50, maxSP, 2, maxHP, 50 + mpRate * 2, maxSP},
        {"running drains", 102003, 1, 50, 50, 10, 1, 50, 50, 8.5f},
        {"other state", 104001, 1, 50, 50, 40, 2, 50, 50, 40},
    };
    for (const Case& c : cases) {
        GetGameData().SetWorldID(c.world);
        me->GetActionState().Start(c.state);
        // The values are written anew for each row, since the step before has changed them.
        Own().SetHP(c.hp);
        Own().SetMP(c.mp);
        Own().SetSP(c.sp);
        info.ProcessRecovery(c.seconds);
        EXPECT_FLOAT_EQ(Own().GetHP(), c.hpAfter) << c.why;
        EXPECT_FLOAT_EQ(Own().GetMP(), c.mpAfter) << c.why;
        EXPECT_FLOAT_EQ(Own().GetSP(), c.spAfter) << c.why;
        // Recovery alone must not alter the action; the running row ends at 8.5 SP and so does not
        // run dry.
        EXPECT_EQ(me->GetActionState().m_nState, c.state) << c.why;
    }
}

// A run costs 1.5 x 0.25 = 0.375 SP per frame here. The first frame leaves 0.325; the second would
// fall to -0.05, is held at 0 and ends the run, which changes the concept, movement and action
// states together.
TEST_F(AvatarInfoTest, RunningOutOfEnergyDropsToWalkingAndTheFrameHookUsesTheFrameStep) {
    me->GetActionState().Start(102003);
    Own().SetSP(0.7f);
    CFrame frame;
    frame.m_fFrameStep = 0.25f;
    // The hook takes no argument and gets its seconds from the installed frame, so the frame has
    // to be in place before the hook runs.
    CScopedInstall<CFrame> installFrame{frame};
    main.Hook(FrameHook::Recovery).RunFrameHook();
    EXPECT_FLOAT_EQ(Own().GetSP(), 0.7f - 1.5f * 0.25f);
    main.Hook(FrameHook::Recovery).RunFrameHook();
    EXPECT_FLOAT_EQ(Own().GetSP(), 0);
    EXPECT_EQ(me->GetConceptState().m_nState, 2000);
    EXPECT_EQ(me->GetMoveState().m_nState, 2001);
    EXPECT_EQ(me->GetActionState().m_nState, 2001);
}

// The limit includes 5 itself. At or below it the movement goes to 2003 in either concept, while
// the action follows only in concept 2000; at 5.5 both states stay as they were.
TEST_F(AvatarInfoTest, RestingInRunModeWithAtMostFiveEnergyGoesBackToRunning) {
    struct Case {
        const char* why;
        float sp;
        int32_t conceptState;
        int32_t move, action;
    };
    const int32_t standing = 101001;
    const Case cases[] = {
        {"5 left while walking", 5.0f, 2000, 2003, 2003},
        {"5 left in another concept: only the movement", 5.0f, 1000, 2003, standing},
        {"more than 5 left", 5.5f, 2000, 2001, standing},
    };
    // The switch back to running depends on the keyboard being in run mode, so the cases would
    // mean nothing without it.
    ASSERT_TRUE(main.Keyboard().IsRunMode());
    for (const Case& c : cases) {
        me->GetConceptState().Start(c.conceptState);
        me->GetMoveState().Start(2001);
        me->GetActionState().Start(standing);
        Own().SetSP(c.sp);
        // Standing gains over 85 / 30 SP a second, so this tenth of a second is worth more than
        // 0.28. The row at exactly 5 therefore depends on the energy held when the step begins,
        // not on the raised value.
        info.ProcessRecovery(0.1f);
        EXPECT_EQ(me->GetMoveState().m_nState, c.move) << c.why;
        EXPECT_EQ(me->GetActionState().m_nState, c.action) << c.why;
    }
}

// With two free points the number confirmed goes out as it stands, 0 too: the server decides. Only the box's
// 16-bit count bounds it, without wrapping.
TEST_F(AvatarInfoTest, ThePointBoxSendsTheNumberConfirmedForTheServerToJudge) {
    info.Show();
    struct Case {
        const char* why;
        int32_t stat;
        const char* typed;  // null: cancelled
        bool byEnter;
    };
    // Every row but the cancelled one must produce a request. An empty field counts as 0 and is
    // still sent, and 70000 is held at 32767, where a plain 16-bit cut would give 4464.
    const Case cases[] = {
        {"one by the button", 0, "1", false},
        {"cancelled", 1, nullptr, false},
        {"zero", 2, "0", true},
        {"70000 held at 32767", 3, "70000", true},
        {"empty", 4, "", false},
        {"KI by Enter", 5, "1", true},
    };
    for (const Case& c : cases) {
        ClickOn(info.StatButton(c.stat));
        ASSERT_TRUE(info.PointBox().IsShow()) << c.why;
        EXPECT_EQ(info.PendingStat(), c.stat) << c.why;
        // The box opens with 1 on every click, whatever was typed for the stat before.
        EXPECT_STREQ(info.PointBox().Field().GetText().c_str(), "1") << c.why;
        if (!c.typed) {
            ClickOn(info.PointBox().CancelButton());
        } else {
            info.PointBox().Field().SetText(c.typed);
            if (c.byEnter)
                EXPECT_TRUE(main.RouteEnteredLine(c.typed)) << c.why;
            else
                ClickOn(info.PointBox().ConfirmButton());
        }
        EXPECT_FALSE(info.PointBox().IsShow()) << c.why;
        EXPECT_EQ(info.PendingStat(), -1) << c.why;
        EXPECT_EQ(info.PendingPoints(), 0) << c.why;
    }
    // Sending spends nothing on the client: after five requests both points are still there,
    // because only the server's answer takes them away.
    ASSERT_EQ(info.GetParamPoint(), 2);
    EXPECT_EQ(Raises(),
              (std::vector<std::pair<int16_t, uint16_t>>{{0, 1}, {2, 0}, {3, 32767}, {4, 0}, {5, 1}}));
}

TEST_F(AvatarInfoTest, WithoutFreePointsThePlusButtonsTakeNoClick) {
    Own().SetParamPoint(0);
    info.Show();
    ClickOn(info.StatButton(0));
    EXPECT_FALSE(info.PointBox().IsShow());
    EXPECT_EQ(info.PendingStat(), -1);
    // An entered line is taken only while the point box is open, so here it is left for others and
    // the call reports false.
    EXPECT_FALSE(main.RouteEnteredLine("1"));
}

// The set-up left power at 10 and two free points; the answer for stat 0 with one point moves them
// to 11 and 1.
TEST_F(AvatarInfoTest, TheServersAnswerRaisesTheStatAndSpendsThePoints) {
    Apply({privtest::Msg(kIncParameterAnswer, int16_t{0}, int16_t{0}, int16_t{1})});
    EXPECT_EQ(info.GetPower(), 11);
    EXPECT_EQ(info.GetParamPoint(), 1);
}

// The point box must not outlive its page, so it is opened first and has to vanish with the page
// when that closes.
TEST_F(AvatarInfoTest, OpensAndClosesThroughTheManagerWithItsBox) {
    info.Show();
    EXPECT_TRUE(main.IsShown(WINDOW_AVATARINFO));
    ClickOn(info.StatButton(1));
    ASSERT_TRUE(info.PointBox().IsShow());
    EXPECT_TRUE(info.Close(false));
    EXPECT_FALSE(main.IsShown(WINDOW_AVATARINFO));
    EXPECT_FALSE(info.PointBox().IsShow());
    const GUIPoint o = info.Origin();
    info.Show();
    EXPECT_TRUE(info.HitTest(o.x + 5, o.y + 100));
    EXPECT_FALSE(info.HitTest(o.x - 5, o.y + 100));
    ClickOn(info.CloseButton());
    EXPECT_FALSE(main.IsShown(WINDOW_AVATARINFO));
}

TEST_F(AvatarInfoTest, OneFreePointIsEnoughForTheStatButtonsAndTheRaiseCarriesTheStatsCode) {
    info.Show();
    struct Case {
        int16_t points;
        bool box;
    };
    // The row without points comes first and the row with one last, because the steps after the
    // loop confirm the box that the last row leaves open.
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        Own().SetParamPoint(c.points);
        // Without this the sound of an earlier row would be counted again; a click that opens no
        // box must also make no sound.
        avatarHost.sounds.clear();
        ClickOn(info.StatButton(4));
        EXPECT_EQ(info.PointBox().IsShow(), c.box) << c.points;
        EXPECT_EQ(info.PendingStat(), c.box ? 4 : -1) << c.points;
        EXPECT_EQ(avatarHost.sounds,
                  c.box ? std::vector<std::string>{"ding.wav"} : std::vector<std::string>{})
            << c.points;
    }
    // Confirmed as shown ("1"): Plyometric, code 4, one point.
    ClickOn(info.PointBox().ConfirmButton());
    EXPECT_EQ(Raises(), (std::vector<std::pair<int16_t, uint16_t>>{{4, 1}}));
    EXPECT_EQ(info.PendingStat(), -1);
    EXPECT_FALSE(info.PointBox().IsShow());
}

// Nine different values are stored, so a getter that reads a neighbour's field cannot pass by
// chance.
TEST_F(AvatarInfoTest, EachStatGetterReadsItsOwnValue) {
    TPrivData& own = Own();
    own.SetPower(11);
    own.SetIntellect(12);
    own.SetStaminar(13);
    own.SetDexterity(14);
    own.SetPlyometric(15);
    own.SetKI(16);
    own.SetAtkReDivision(21);
    own.SetDefReDivision(22);
    own.SetIntellectReDivision(23);
    const std::pair<const char*, int32_t> cases[] = {
        {"power", info.GetPower()},
        {"intellect", info.GetIntellect()},
        {"staminar", info.GetStaminar()},
        {"dexterity", info.GetDexterity()},
        {"plyometric", info.GetPlyometric()},
        {"KI", info.GetKI()},
        {"attack redivision", info.GetAtkReDivision()},
        {"defence redivision", info.GetDefReDivision()},
        {"intellect redivision", info.GetIntellectReDivision()},
    };
    // Paired with the cases by position: a getter added there needs its value at the same place
    // here.
    const int32_t expected[] = {11, 12, 13, 14, 15, 16, 21, 22, 23};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].second, expected[i]) << cases[i].first;
}

TEST_F(AvatarInfoTest, ThePageStandsLeftOfTheInventoryColumnsAndItsPlusButtonsGoDownInStatOrder) {
    for (const auto& [w, h] : {std::pair{1360, 768}, std::pair{1920, 1080}}) {
        guiHost.SetScreen(w, h);
        // The page is created again after the change of screen so that its place is worked out for
        // the new size.
        info.Create();
        const GUIPoint o = info.Origin();
        // The three widths are scaled one by one, as scaling their sum of 728 could round to a
        // different pixel.
        EXPECT_EQ(o.x, w - ScaleX(254) - ScaleX(221) - ScaleX(253)) << w;
        EXPECT_EQ(o.y, ScaleY(64)) << w;
        for (int32_t stat = 0; stat < CAvatarInfoWnd::kStats; ++stat) {
            const GUIPoint b = info.StatButton(stat).GetRectPos();
            EXPECT_EQ(b.x, o.x + ScaleX(91)) << w << " stat " << stat;
            // Rows are 20 units apart from 125 down, so stat 4 stands at 205. The offset is scaled
            // as a whole, which keeps rounding errors from adding up over the rows.
            EXPECT_EQ(b.y, o.y + ScaleY(125 + 20 * stat)) << w << " stat " << stat;
        }
    }
}

// While the exit window is open the request to show is dropped, not put off: the page appears only
// when it is asked for again.
TEST_F(AvatarInfoTest, ThePageStaysClosedWhileTheExitWindowIsOpenAndEndsAtItsRightEdge) {
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    info.Show();
    EXPECT_FALSE(info.IsShow());
    EXPECT_FALSE(main.IsShown(WINDOW_AVATARINFO));
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
    info.Show();
    ASSERT_TRUE(info.IsShow());
    const GUIPoint o = info.Origin();
    const int32_t width = ScaleX(CAvatarInfoWnd::kWidth);
    // The area is half open: the last pixel inside is width - 1, and the pixel at width already
    // belongs to whatever lies beside the page.
    EXPECT_TRUE(info.HitTest(o.x + width - 1, o.y + 100));
    EXPECT_FALSE(info.HitTest(o.x + width, o.y + 100));
}

TEST_F(AvatarInfoTest, TheExperienceShareIsCappedAtTheLevelsRequirement) {
    // The requirement is entered for level 10, the level the set-up gave the avatar. 250 of 1000
    // gives 25 percent, and 5000 is held at 100.
    GetGameData().GetAvatarResource().AddLevel(10, 1000, 0);
    struct Case {
        uint64_t exp;
        float percent;
    };
    for (const Case& c : {Case{250, 25}, Case{1000, 100}, Case{5000, 100}}) {
        Own().SetExp(c.exp);
        EXPECT_FLOAT_EQ(info.ExpPercent(), c.percent) << c.exp;
    }
}

// The expected results are built with the same formula functions, so what is tested here is which
// inputs the page gathers for them.
TEST_F(AvatarInfoTest, TheDerivedValuesTakeTheWornWeaponTheSkillInUseTheArmourAndTheBuffs) {
    constexpr int32_t kSword = 110001, kHelm = 120001, kBoots = 130001, kSkill = 1100001;
    CItemTemplate& sword = AddItemTemplate(kSword, "Sword");
    sword.m_nKind = 11;
    sword.m_nAttackMin = 40;
    sword.m_nCritical = 3;
    sword.m_nDefence = 2;
    AddItemTemplate(kHelm, "Helm").m_nDefence = 7;
    AddItemTemplate(kBoots, "Boots").m_nDefence = 5;
    auto skillTemplate = std::make_unique<CSkillTemplate>();
    skillTemplate->m_nSkillID = kSkill;
    skillTemplate->m_fAttack = 12.5f;
    skillTemplate->m_fCritical = 4.9f;
    skillTemplate->m_nRangeMode = 1;
    // Ownership moves to the skill table below, but the object stays where it is; this reference
    // lets the test change the skill later.
    CSkillTemplate& slash = *skillTemplate;
    data.data.m_SkillProp.AddSkillTemplate(kSkill, std::move(skillTemplate));
    TAvatar& avatar = *me->GetTAvatar();
    avatar.SetAppearanceElement(1, kHelm);
    avatar.SetAppearanceElement(10, kBoots);
    avatar.SetAppearanceElement(11, kSword);
    avatar.SetAppearanceElement(12, kSkill);
    // One buff of each kind the values read, each with its own amount.
    const std::pair<uint32_t, float> buffs[] = {{1, 6}, {2, 9}, {16, 0.5f}, {32, 0.25f}, {64, 0.75f}};
    for (const auto& [type, amount] : buffs) {
        _BUFF_DATA b;
        b.m_nBuffType = type;
        b.m_nValue = static_cast<uint16_t>(amount);
        b.m_fValue = amount;
        b.m_nCount = 10;
        avatar.SetBuff(b);
    }
    const auto buff = [&](uint32_t type) { return avatar.IsBuffValue(static_cast<_ENUM_BUFF_TYPE>(type)); };
    // If two buffs read alike, a page that took the wrong one would still pass.
    ASSERT_NE(buff(1), buff(2));
    ASSERT_NE(buff(16), buff(32));
    TPrivData& own = Own();
    // Stats for which the sword (11) and the spear (12) of tribe 1 give different shares.
    own.SetDexterity(40);
    own.SetPlyometric(30);
    own.SetKI(8);
    own.SetAtkReDivision(3);
    own.SetDefReDivision(4);
    // The attack share follows this index, 12, although the worn sword is of kind 11. The stats
    // above make the two shares differ, so using the worn kind would be noticed.
    own.SetUseWeaponIndex(12);
    CInventoryWindow& inventory = *main.WindowOf<CInventoryWindow>();
    TItem worn = privtest::MakeItem(5, kSword, 0, 1);
    ASSERT_TRUE(inventory.SetEquipCell(11, kSword, &worn));
    inventory.SetWeaponKind(11);

    // Reads stats and buffs at the time of the call; only the weapon value and the skill's damage
    // vary between the two uses.
    const auto attack = [&](float weapon, float skill) {
        AttackInputs in;
        in.power = own.GetTotal_Power();
        in.plyometric = own.GetTotal_Plyometric();
        in.dexterity = own.GetTotal_Dexterity();
        in.intellect = own.GetTotal_Intellect();
        in.ki = own.GetTotal_KI();
        in.weapon = weapon;
        in.skill = skill;
        in.buff = buff(2);
        in.reDivision = 3;
        in.ratio = buff(32) + own.GetAtkIncreaseRatio();
        in.tribe = 1;
        in.weaponIndex = 12;
        return CalcAttackPower(in);
    };
    DefenceInputs def;
    def.power = own.GetTotal_Power();
    def.plyometric = own.GetTotal_Plyometric();
    def.dexterity = own.GetTotal_Dexterity();
    def.intellect = own.GetTotal_Intellect();
    // Helm 7, boots 5 and the sword's own defence of 2 make 14.
    def.equipment = 7 + 5 + 2;
    def.buff = buff(1);
    def.reDivision = 4;
    def.ratio = buff(16) + own.GetDefIncreaseRatio();
    def.tribe = 1;
    const float criticalRatio = buff(64) + own.GetCriticalIncreaseRatio();
    // Guards against both sides being 0, which would make the comparison empty.
    ASSERT_GT(attack(40, 12.5f), 0);

    EXPECT_EQ(info.CalcAttack(), attack(40, 12.5f));
    EXPECT_EQ(info.CalcDefence(), static_cast<int32_t>(CalcDefencePower(def)));
    // The skill's 4.9 is cut to 4 before the sum of 17 is multiplied, and the product is cut once
    // more.
    EXPECT_EQ(info.CalcCritical(), static_cast<int32_t>(criticalRatio * (4 + 3 + 10)));
    // A skill of kind 3 adds neither damage nor critical; a worn weapon whose count ran out counts as 1.
    slash.m_nRangeMode = 3;
    // The equipment cell was given the address of this item, so the change reaches the page
    // without equipping it again. The sword's critical of 3 still counts.
    worn.SetItemCount(0);
    EXPECT_EQ(info.CalcAttack(), attack(1, 0));
    EXPECT_EQ(info.CalcCritical(), static_cast<int32_t>(criticalRatio * (3 + 10)));
}

}  // namespace
