/*
 * Checks how server messages about the player's own record, from gold and gauges to a full reload,
 * change the client's state and what reaches the interface. Each test prepares the record, hands
 * its messages to Apply, which returns once the client has handled them in order, and then
 * compares the record with two logs: the info lines in avatarHost.info and the window calls in
 * windows.calls. Both logs grow until they are cleared, so a test that sends again and compares a
 * log a second time empties it first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/rgba.h"
#include "client/fx/effect_template.h"
#include "client/fx/particle.h"
#include "client/session/error_msg_wnd.h"
#include "netlib/small_records.h"
#include "tests/client/fx/particle_presets_scope.h"
#include "tests/client/session/priv_fixture.h"

namespace {

using privtest::MakeItem;
using privtest::MakeSkill;
using privtest::Msg;
using Texts = std::vector<std::string>;

constexpr Rgba kHPColour{255, 105, 105, 255};
constexpr Rgba kMPColour{132, 141, 255, 255};

struct_Update_Gold Gold(uint8_t reason, uint64_t gold) {
    struct_Update_Gold g;
    g.m_nReason = reason;
    g.m_nGold = gold;
    return g;
}

// The gold amount is a marker: reading 1234 back after sending this record shows that the whole
// record was taken over and not just its level.
TPrivData AtLevel(int16_t level) {
    TPrivData data;
    data.SetLevel(level);
    data.SetGold(1234);
    return data;
}

class PrivDataTest : public privtest::PrivTest {};

TEST_F(PrivDataTest, GoldChargesExperienceAndStatPointsChangeTheOwnDataAsTheyAreTold) {
    Own().SetExp(10);
    Own().SetParamPoint(2);
    Own().SetPower(20.0f);
    Own().SetKI(5.0f);
    Apply({Msg(13006, Gold(1, 500)), Msg(13006, Gold(2, 400)), Msg(13006, Gold(3, 300)),
           Msg(13006, Gold(0, 250)),
           // A 64-bit amount is written whole: the text asks for %I64u.
           Msg(13003, uint8_t{0}, uint64_t{5000000000}), Msg(13003, uint8_t{1}, uint64_t{7}),
           Msg(13003, uint8_t{0}, uint64_t{0}), Msg(13003, uint8_t{4}, uint64_t{3}),
           // Three points asked with two unspent: the stat takes three, the unspent points stop at 0.
           Msg(17003, int16_t{0}, int16_t{0}, int16_t{3}), Msg(17003, int16_t{5}, int16_t{9}, int16_t{1}),
           Msg(17003, int16_t{7}, int16_t{4}, int16_t{1})});

    // Eleven messages leave six lines. The three stat messages add none, and an empty string is a
    // line too, so it counts in the comparison. The fee in the text is not the drop in gold: the
    // second message takes the gold from 500 to 400, yet its line names 600.
    EXPECT_EQ(InfoTexts(), (Texts{"You pay 100 Dien for sending the shout message.",
                                  "You pay 600 Dien for sending the bigshout message.", "",
                                  "You have received 5000000000 experience.",
                                  "Monster's self - destruction earns you 7 experience.", ""}));
    EXPECT_EQ(Own().GetGold(), 250u) << "every kind sets the gold, a charge only adds a line";
    // The sum is 5000000020, beyond 32 bits, so a narrowed amount would show here. The kind 4
    // message adds its 3 although no line names the amount.
    EXPECT_EQ(Own().GetExp(), 10u + 5000000000u + 7u + 3u);
    EXPECT_EQ(Own().GetPower(), 23.0f);
    EXPECT_EQ(Own().GetKI(), 6.0f);
    // The 9 is the second field of the KI message. The last message carries 4 in the same place
    // but is of a kind without a stat, so the 9 has to stand.
    EXPECT_EQ(Own().GetDefReDivision(), 9) << "a KI point also takes the defence redistribution";
    EXPECT_EQ(Own().GetParamPoint(), 0);
    // Every stat message, a kind without a stat too, reloads the ki window's values and its gauges.
    EXPECT_EQ(windows.calls,
              (Texts{"CKiSystem::LoadReDivision", "CKiSystem::CalcGauge", "CKiSystem::LoadReDivision",
                     "CKiSystem::CalcGauge", "CKiSystem::LoadReDivision", "CKiSystem::CalcGauge"}));
}

TEST_F(PrivDataTest, AKiResetSetsTheRedistributionAndGaugesAndMarksTheAvatar) {
    const testsupport::ScopedParticlePresets presets({4});
    // The reset spawns its effect in the avatar's own pool, so the preset and the pool must both
    // be ready before the message is applied.
    me->m_Particle.Init(2);

    // All six values differ, so two fields read in the wrong order would fail the checks below.
    // The order is attack, defence and intellect, then HP, MP and SP.
    Apply({Msg(17002, int16_t{4}, int16_t{5}, int16_t{6}, 70.0f, 80.0f, 90.0f)});

    EXPECT_EQ(Own().GetAtkReDivision(), 4);
    EXPECT_EQ(Own().GetDefReDivision(), 5);
    EXPECT_EQ(Own().GetIntellectReDivision(), 6);
    EXPECT_EQ(Own().GetHP(), 70.0f);
    EXPECT_EQ(Own().GetMP(), 80.0f);
    EXPECT_EQ(Own().GetSP(), 90.0f);
    EXPECT_EQ(me->m_Particle.CountAlive(), 1) << "preset 4 in the avatar's own pool";
    EXPECT_EQ(windows.calls, (Texts{"CKiSystem::LoadReDivision", "CKiSystem::CalcGauge"}));
    ASSERT_EQ(avatarHost.info.size(), 1u);
    EXPECT_EQ(avatarHost.info[0].text, "You feel a warrior's spirit surge from within.");
    EXPECT_EQ(avatarHost.info[0].colour, (Rgba{247, 173, 16, 255}));
}

TEST_F(PrivDataTest, RestorationNeverPassesTheMaximumAndShowsOnlyARealGain) {
    Own().SetLevel(30);
    Own().UpdateMaxHP(1);
    Own().UpdateMaxMP(1);
    const int16_t maxHP = Own().GetMaxHP();
    const int16_t maxMP = Own().GetMaxMP();
    // The starting values below are taken off the maxima, MP by a full 100, so smaller maxima
    // would start a gauge at or below zero and spoil the sums.
    ASSERT_GT(maxHP, 100);
    ASSERT_GT(maxMP, 100);
    // HP starts 19.5 below its maximum. The first 50 fills it and is reported as the whole number
    // 20; the second 50 finds it full and adds no line.
    Own().SetHP(static_cast<float>(maxHP - 20) + 0.5f);
    Own().SetMP(static_cast<float>(maxMP - 100));

    Apply({Msg(13007, int16_t{11}, int32_t{50}), Msg(13007, int16_t{11}, int32_t{50}),
           Msg(13007, int16_t{12}, int32_t{5}), Msg(13007, int16_t{13}, int32_t{0}),
           // An amount near the 32-bit limit must not wrap around into a loss.
           Msg(13007, int16_t{12}, int32_t{2147483647}), Msg(13007, int16_t{14}, int32_t{50})});

    // MP starts 100 short: 5 leaves it 95 short, and the huge amount is then cut to those 95. Kind
    // 13 with 0 and kind 14 with 50 leave no line, so six messages give three.
    EXPECT_EQ(InfoTexts(), (Texts{"You recover 20 HP.", "You regain 5 MP.", "You regain 95 MP."}));
    ASSERT_EQ(avatarHost.info.size(), 3u);
    EXPECT_EQ(avatarHost.info[0].colour, kHPColour);
    EXPECT_EQ(avatarHost.info[1].colour, kMPColour);
    EXPECT_EQ(Own().GetHP(), static_cast<float>(maxHP));
    EXPECT_EQ(Own().GetMP(), static_cast<float>(maxMP));
}

TEST_F(PrivDataTest, GaugesTakeTheValuesAndRunningResumesOnlyWhenSPHadRunOut) {
    struct Case {
        const char* what;
        bool runMode;
        float spBefore;
        int32_t conceptState;
        // States expected after the message. A standing avatar gets its move state changed to 2003
        // as well, but its action stays at 1001, so it does not start to run on the spot.
        int32_t move, action;
    } cases[] = {
        {"running chosen, SP was out, moving", true, 0.0f, 2000, 2003, 2003},
        {"running chosen, SP was out, standing", true, 0.0f, 1000, 2003, 1001},
        {"running chosen, SP was left", true, 3.0f, 2000, 2001, 2001},
        {"walking chosen", false, 0.0f, 2000, 2001, 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windows.runMode = c.runMode;
        // The SP held before the message decides the outcome, since each case receives the same
        // 40. With 3 left, the states stay as they are even though running is chosen.
        Own().SetSP(c.spBefore);
        // The cases share one avatar, so all three states are set again each round; otherwise a
        // 2003 left by an earlier case would pass for a result of this one.
        me->GetConceptState().m_nState = c.conceptState;
        me->GetMoveState().m_nState = 2001;
        me->GetActionState().m_nState = c.conceptState == 2000 ? 2001 : 1001;
        Apply({Msg(13005, 150.0f, 60.0f, 40.0f)});
        EXPECT_EQ(Own().GetHP(), 150.0f);
        EXPECT_EQ(Own().GetMP(), 60.0f);
        EXPECT_EQ(Own().GetSP(), 40.0f);
        EXPECT_EQ(me->GetMoveState().m_nState, c.move);
        EXPECT_EQ(me->GetActionState().m_nState, c.action);
    }
}

// A buff the server adds raises its maxima above those the client works out: the gauge and ki-reset
// messages set the values as sent, and only a value below 0 becomes 0.
TEST_F(PrivDataTest, GaugesAboveTheClientsMaximaStandAndBelowZeroBecomeZero) {
    Own().SetLevel(30);
    Own().UpdateMaxHP(1);
    Own().UpdateMaxMP(1);
    Own().UpdateMaxSP(1);
    const float maxHP = Own().GetMaxHP(), maxMP = Own().GetMaxMP(), maxSP = Own().GetMaxSP();
    ASSERT_GT(maxHP, 0.0f);
    ASSERT_GT(maxMP, 0.0f);
    ASSERT_GT(maxSP, 0.0f);
    struct Case {
        const char* what;
        float hp, mp, sp;
        float wantHP, wantMP, wantSP;
    };
    // The expected values repeat the same float expressions as the sent ones, so exact comparison
    // holds. The half point in SP would also reveal a value cut to a whole number.
    const Case cases[] = {
        {"above the maxima", maxHP + 250.0f, maxMP + 120.0f, maxSP + 40.5f, maxHP + 250.0f, maxMP + 120.0f,
         maxSP + 40.5f},
        {"below zero", -20.0f, -0.5f, -1.0f, 0.0f, 0.0f, 0.0f},
        {"within", 12.0f, 7.0f, 3.0f, 12.0f, 7.0f, 3.0f},
    };
    // Two message types set the gauges, and both have to follow the same rule, so every case runs
    // through each of them.
    for (const bool kiReset : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (kiReset ? "ki reset: " : "gauges: ") << c.what);
            // No case expects 1, so a gauge the message failed to set cannot match by chance or
            // through the previous case.
            Own().SetHP(1.0f);
            Own().SetMP(1.0f);
            Own().SetSP(1.0f);
            if (kiReset)
                Apply({Msg(17002, int16_t{0}, int16_t{0}, int16_t{0}, c.hp, c.mp, c.sp)});
            else
                Apply({Msg(13005, c.hp, c.mp, c.sp)});
            EXPECT_EQ(Own().GetHP(), c.wantHP);
            EXPECT_EQ(Own().GetMP(), c.wantMP);
            EXPECT_EQ(Own().GetSP(), c.wantSP);
        }
    }
}

TEST_F(PrivDataTest, LevelUpReplacesThePrivateDataAndShowsTheTipOfItsLevel) {
    struct Case {
        int16_t level;
        // When the row also has a warehouse text, that text is what the box must show, and the tip
        // number is not compared.
        int32_t tip;  // 0: the box stays closed
        std::string warehouse;
    } cases[] = {
        {5, 548, ""}, {6, 0, ""}, {15, 742, ""}, {80, 793, "You can now use 4 warehouse slots!"},
        {81, 0, ""},  // the tabs were already raised
    };
    // The order of the rows matters, because they run in one session: level 80 raises the
    // warehouse tabs, and 81 then has to stay silent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        box.Reset();
        // The previous round leaves the concept state at 7000, so without this step the check for
        // the celebration would pass even if nothing happened.
        me->GetConceptState().m_nState = 1000;
        windows.calls.clear();
        avatarHost.info.clear();
        Apply({Msg(13002, AtLevel(c.level))});
        EXPECT_EQ(Own().GetLevel(), c.level);
        EXPECT_EQ(Own().GetGold(), 1234u);
        EXPECT_EQ(me->GetConceptState().m_nState, 7000) << "the own machine celebrates the level";
        EXPECT_EQ(InfoTexts(), Texts{"You have just gained a level!"});
        EXPECT_EQ(windows.calls, Texts{"CParty::UpdateMyLevel"}) << "the party window reads the new level";
        if (!c.warehouse.empty()) {
            EXPECT_TRUE(box.IsShow());
            EXPECT_EQ(box.GetText(), c.warehouse);
        } else if (c.tip) {
            EXPECT_TRUE(box.IsShow());
            EXPECT_EQ(box.GetMsgID(), c.tip);
        } else {
            EXPECT_FALSE(box.IsShow());
        }
    }
}

TEST_F(PrivDataTest, TheBuffTickCountsTheBuffsDownAndTouchesNoItem) {
    _BUFF_DATA shortBuff;
    shortBuff.m_nBuffType = 1;
    shortBuff.m_nCount = 1;
    _BUFF_DATA longBuff;
    longBuff.m_nBuffType = 2;
    longBuff.m_nCount = 3;
    OwnRecord().SetBuff(shortBuff);
    OwnRecord().SetBuff(longBuff);
    // An item whose TempUUID is the tick's, as a signed number, must not be read as one.
    ASSERT_TRUE(Client().AddItemEntity(new TItem(MakeItem(-1000, 50001, 40, 30))));

    // One message is one tick: the short buff goes from 1 to 0 and leaves the list, and the long
    // one goes from 3 to 2 and is then found at index 0.
    Apply({Msg(13010, int16_t{-1000}, int32_t{0})});

    ASSERT_EQ(OwnRecord().GetBuffCount(), 1);
    EXPECT_EQ(OwnRecord().GetBuff(0).m_nCount, 2);
    ASSERT_NE(Client().FindItemEntity(-1000), nullptr);
    EXPECT_EQ(Client().FindItemEntity(-1000)->GetItem()->GetItemCount(), 30);
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(PrivDataTest, PremiumLuneAndSkillExperienceReachTheClientAndTheirWindows) {
    ASSERT_TRUE(Client().AddSkillEntity(new TSkill(MakeSkill(3, 1100001, 120))));
    COLEDateTime end(2027, 1, 31, 12, 0, 0);
    // The last message names TempUUID 4, which no skill here has, so it must not add a window
    // call.
    Apply({Msg(18002, uint8_t{1}, end), Msg(10014, int32_t{777}), Msg(13008, int16_t{3}, int32_t{999}),
           Msg(13008, int16_t{4}, int32_t{5})});

    EXPECT_TRUE(Client().IsPremium());
    EXPECT_EQ(static_cast<double>(Client().GetPremiumEndDate()), static_cast<double>(end));
    EXPECT_TRUE(OwnRecord().GetPremium());
    EXPECT_EQ(StandIns().m_BankData.m_nLune, 777);
    ASSERT_GE(windows.calls.size(), 2u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the line and leaves its remainder open.
    EXPECT_EQ(windows.calls[0].rfind("CUIItemBuffWnd::SetBuffItem 999 32 332005 ", 0), 0u)
        << windows.calls[0];
    EXPECT_EQ(windows.calls[1], "CBankData::SetLune 777");
    // The window is told the skill's index, 120, and not the TempUUID 3 by which the message named
    // it.
    EXPECT_EQ(windows.calls[2], "SkillInventory::OnSkillExp 120 999");
    EXPECT_EQ(windows.calls.size(), 3u);
    const TItem& premium = StandIns().m_ItemBuff.m_Entries[32].second;
    EXPECT_EQ(premium.GetUserIndex(), 7001);
    EXPECT_EQ(premium.GetAvatarIndex(), 2);

    windows.calls.clear();
    // Switching premium off sends the same end date, so the flag alone has to decide. It reaches
    // the client and the record but calls no window.
    Apply({Msg(18002, uint8_t{0}, end)});
    EXPECT_FALSE(Client().IsPremium());
    EXPECT_FALSE(OwnRecord().GetPremium());
    EXPECT_TRUE(windows.calls.empty());
}

TEST_F(PrivDataTest, AFullReloadReplacesItemsSkillsLookAndPrivateDataThenRebuildsTheWindows) {
    ASSERT_TRUE(Client().AddItemEntity(new TItem(MakeItem(1, 40001, 4))));
    ASSERT_TRUE(Client().AddSkillEntity(new TSkill(MakeSkill(2, 1100001, 120))));
    OwnRecord().SetAppearanceElement(12, 1100001);
    TAvatar avatar;
    std::vector<int32_t> look(12);
    for (int i = 0; i < 12; ++i) look[static_cast<size_t>(i)] = 100 + i;
    avatar.SetAppearance(look);
    avatar.SetNickname("Other");
    TPrivData data = AtLevel(33);
    data.SetUseWeaponIndex(13);
    // With the barter window open beforehand, the log below can show that the reload closes it
    // first.
    StandIns().m_Barter.m_bShow = true;

    Apply({Msg(16021, avatar, data, std::vector<TItem>{MakeItem(5, 40002, 4), MakeItem(6, 110001, 13)},
               std::vector<TSkill>{MakeSkill(7, 1100002, 130)})});

    EXPECT_EQ(Client().GetItemEntityCount(), 2u);
    EXPECT_EQ(Client().FindItemEntity(1), nullptr);
    EXPECT_NE(Client().FindItemEntity(6), nullptr);
    EXPECT_EQ(Client().GetSkillEntityCount(), 1u);
    EXPECT_NE(Client().FindSkillEntity(7), nullptr);
    // Element n takes entry n - 1 of the sent look, so element 1 is 100 and element 11 is 110.
    // Element 12 would become 111 if it were copied too.
    for (int n = 1; n <= 11; ++n) EXPECT_EQ(OwnRecord().GetAppearanceElement(n), 99 + n) << n;
    EXPECT_EQ(OwnRecord().GetAppearanceElement(12), 1100001) << "the skill in use is not part of the reload";
    EXPECT_STREQ(static_cast<const char*>(OwnRecord().GetNickname()), "Orla");
    EXPECT_EQ(Own().GetLevel(), 33);
    EXPECT_EQ(avatarHost.activeWeapon, 13);
    EXPECT_EQ(avatarHost.popListRebuilds, 1);
    // The whole list is compared, so order counts: the barter is ended and the held item put back
    // before the item and skill lists are reloaded.
    EXPECT_EQ(windows.calls, (Texts{"Cbater::Close", "barter question cancel", "held item back",
                                    "CInventoryWindow::ReloadEquipList", "CCarryBox::ReloadItemList 0",
                                    "SkillInventory::ResetItemList", "SkillInventory::RefreshSelectSkills",
                                    "store requests cleared", "CCarryBox::SetDropPending 0"}));
}

TEST_F(PrivDataTest, WithoutAnOwnAvatarNothingChanges) {
    // Only the client loses its avatar. Own() reads through the fixture's own pointer, so the
    // record can still be prepared and checked for changes.
    Client().SetMyAvatarEntity(nullptr);
    Own().SetGold(9);
    Own().SetHP(1.0f);
    Own().SetLevel(3);
    Apply({Msg(13006, Gold(1, 500)), Msg(13003, uint8_t{0}, uint64_t{5}), Msg(13005, 150.0f, 60.0f, 40.0f),
           Msg(13007, int16_t{11}, int32_t{50}), Msg(17003, int16_t{0}, int16_t{0}, int16_t{3}),
           Msg(13002, AtLevel(5)), Msg(10014, int32_t{3})});
    EXPECT_EQ(Own().GetGold(), 9u);
    EXPECT_EQ(Own().GetHP(), 1.0f);
    EXPECT_EQ(Own().GetLevel(), 3);
    EXPECT_TRUE(avatarHost.info.empty());
    EXPECT_EQ(windows.calls, Texts{"CBankData::SetLune 3"});
    EXPECT_EQ(StandIns().m_BankData.m_nLune, 3)
        << "the Lune amount belongs to the bank data, not to the avatar";
}

}  // namespace
