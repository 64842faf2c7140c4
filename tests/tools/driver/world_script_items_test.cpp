// The demo world's answers to the own avatar's items, the portal and the player's company, driven by the
// network driver as the client sends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/driver/world_script_fixture.h"
#include "tools/datagen/demo_ids.h"

namespace {

using namespace drivertest;

const std::string kPotionOnGround = std::to_string(WorldScript::kPotionOnGroundID);
const std::string kDropped = std::to_string(WorldScript::kFirstDroppedID);

// The potion on the ground goes into the bag's first free cell once; a second pick-up finds nothing. The
// draught dropped from the bag falls where the avatar last moved to, the one dropped item there that is
// picked up again. The next entry lays the potion out again and forgets what was dropped.
TEST_F(WorldScriptTest, GroundItemsArePickedUpIntoTheBagOnceAndDroppedItemsFallWhereTheAvatarStands) {
    const std::string potion = std::to_string(WorldScript::kBagPotionUUID);
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_PickupItem", {kPotionOnGround}},
                            {"CS_PickupItem", {kPotionOnGround}},
                            {"CS_AvatarMove", {"3250,-3180,0,0", "1001", "1"}},
                            {"CS_DropItem", {potion}},
                            {"CS_DropItem", {"99"}},
                            {"CS_PickupItem", {kDropped}},
                            kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_PickupItem"),
              (std::vector<std::string>{
                  "SC_PickupItem(worldItemID=" + kPotionOnGround + ", item={0, 1002, 10003, 0, 801, 1})",
                  "SC_PickupItem(worldItemID=" + kDropped + ", item={0, 1001, 310101, 0, 802, 5})"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_DropItem"),
              (std::vector<std::string>{"SC_DropItem(tempUUID=" + potion + ")"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Drop_WorldItem"),
              (std::vector<std::string>{"SC_Drop_WorldItem(worldItem={" + kDropped + ", " + kWorld +
                                        ", (3250, -3180, ay 0, speed 0), 310101, 5, 0, 0}, value=0)"}))
        << Joined(lines);
    // Nothing lies there any more, and the bag held no item 99.
    EXPECT_EQ(LinesOf(lines, "SC_Error"),
              (std::vector<std::string>{"SC_Error(code=22)", "SC_Error(code=26)"}))
        << Joined(lines);
    EXPECT_EQ(m_world->Pickups(), 2);
    EXPECT_EQ(m_world->Drops(), 1);
    EXPECT_FALSE(m_world->OnGround(WorldScript::kPotionOnGroundID));

    auto again = Options({kTryOn, kEnter, kLast});
    lines.clear();
    ASSERT_EQ(0, Run(again, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_GetScope_WorldItem"),
              (std::vector<std::string>{"SC_GetScope_WorldItem(worldItems=[{" + kPotionOnGround + ", " +
                                        kWorld + ", (3200, -3050, ay 0, speed 0), 10003, 1, 0, 0}])"}))
        << Joined(lines);
}

// The avatar enters hurt against the maxima its private data gives its class, the ones the client shows:
// an HP draught heals, an MP draught restores MP, each one less in its stack. A use of an item that is no
// potion, or of none, is refused by naming no item.
TEST_F(WorldScriptTest, DraughtsRestoreWhatTheEnteringAvatarMissesAndOtherUsesAreRefused) {
    const std::string potion = std::to_string(WorldScript::kBagPotionUUID);
    const std::string mana = std::to_string(WorldScript::kBagMPPotionUUID);
    const std::string sword = std::to_string(WorldScript::kBagSwordUUID);
    const driver::NamedRequest use{"CS_Use_Item", {potion}};
    auto options = Options({kTryOn,
                            kEnter,
                            use,
                            use,
                            {"CS_Use_Item", {mana}},
                            {"CS_Use_Item", {sword}},
                            {"CS_Use_Item", {"99"}},
                            kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    // Level 50 of the first class: 50 x 5 + 50, and the redistribution's 1.
    EXPECT_EQ(WorldScript::OwnMaxHP(), 301.0f);
    EXPECT_EQ(WorldScript::OwnMaxMP(), 301.0f);
    EXPECT_EQ(
        LinesOf(lines, "SC_Use_Item"),
        (std::vector<std::string>{
            "SC_Use_Item(tempUUID=" + potion + ")", "SC_Use_Item(tempUUID=" + potion + ")",
            "SC_Use_Item(tempUUID=" + mana + ")", "SC_Use_Item(tempUUID=0)", "SC_Use_Item(tempUUID=0)"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_UpdatePrivData_ParamUp"),
              (std::vector<std::string>{"SC_UpdatePrivData_ParamUp(which=11, amount=30)",
                                        "SC_UpdatePrivData_ParamUp(which=11, amount=30)",
                                        "SC_UpdatePrivData_ParamUp(which=12, amount=30)"}))
        << Joined(lines);
    EXPECT_EQ(m_world->ItemCountOf(WorldScript::kBagPotionUUID), WorldScript::kBagPotionCount - 2);
    EXPECT_EQ(m_world->ItemCountOf(WorldScript::kBagMPPotionUUID), WorldScript::kBagMPPotionCount - 1);
    EXPECT_EQ(m_world->OwnHP(), WorldScript::kEntryHP + 60);
    EXPECT_EQ(m_world->OwnMP(), WorldScript::kEntryMP + 30);
    EXPECT_EQ(m_world->ItemUses(), 3);
}

// The logon's private data gives the own avatar the HP and MP the world counts: hurt, below the maxima
// the client derives from it.
TEST_F(WorldScriptTest, TheOwnAvatarLogsOnWithTheHurtTheWorldCounts) {
    const testserver::DemoAccount account = WorldScript::Account("Aldric", 0);
    ASSERT_FALSE(account.privData.empty());
    TPrivData own = account.privData[0];
    const std::int16_t avatarClass = account.avatars[0].GetAvatarTemplateID();
    own.UpdateMaxHP(avatarClass);
    own.UpdateMaxMP(avatarClass);
    EXPECT_EQ(own.GetHP(), WorldScript::kEntryHP);
    EXPECT_EQ(own.GetMP(), WorldScript::kEntryMP);
    EXPECT_EQ(static_cast<float>(own.GetMaxHP()), WorldScript::OwnMaxHP());
    EXPECT_EQ(static_cast<float>(own.GetMaxMP()), WorldScript::OwnMaxMP());
    EXPECT_LT(own.GetHP(), WorldScript::OwnMaxHP());
    EXPECT_LT(own.GetMP(), WorldScript::OwnMaxMP());
}

// The idle own avatar recovers a step at a time as the client counts it, by the recovery values of its
// private data, up to the whole and no further; a step in which it was bitten recovers nothing.
TEST_F(WorldScriptTest, TheIdleOwnAvatarRecoversAsTheClientCountsItAndNotInAStepItFought) {
    auto options = Options({kTryOn, kEnter, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    // Level 50 of the first class with no stat raised: a recovery value of 0 gives 0.2 HP and no MP.
    EXPECT_EQ(WorldScript::OwnHPRecovery(), 0.2f);
    EXPECT_EQ(WorldScript::OwnMPRecovery(), 0.0f);
    m_world->Step();
    EXPECT_EQ(m_world->OwnHP(), WorldScript::kEntryHP + 0.2f);
    EXPECT_EQ(m_world->OwnMP(), WorldScript::kEntryMP);
    m_world->WoundOwnAvatar(50.0f);
    m_world->Step();
    EXPECT_EQ(m_world->OwnHP(), 50.0f);
    m_world->Step();
    EXPECT_EQ(m_world->OwnHP(), 50.0f + 0.2f);
    for (int i = 0; i < 1300; ++i) m_world->Step();
    EXPECT_EQ(m_world->OwnHP(), WorldScript::OwnMaxHP());
}

// The warehouse keeps what is stored in it across entries: its balance lists the ring, which comes back
// into a free bag cell but not onto a taken one; gold goes in and out, never more than there is.
TEST_F(WorldScriptTest, TheWarehouseKeepsItemsAndGoldAndGivesBackOnlyWhatItHolds) {
    const std::string ring = std::to_string(WorldScript::kRingUUID);
    auto store = Options({kTryOn,
                          kEnter,
                          {"CS_Deposit_Item", {ring + ",100"}},
                          {"CS_Deposit_Gold", {"1000"}},
                          {"CS_Deposit_Gold", {std::to_string(WorldScript::kOwnGold)}},
                          kLeave,
                          kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(store, lines)) << Joined(lines);
    const std::string gold = std::to_string(WorldScript::kOwnGold - 1000);
    EXPECT_EQ(LinesOf(lines, "SC_Deposit_Gold"),
              (std::vector<std::string>{"SC_Deposit_Gold(param={1000, " + gold + ", 0})"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Error"), (std::vector<std::string>{"SC_Error(code=71)"})) << Joined(lines);

    auto take = Options({kTryOn,
                         kEnter,
                         {"CS_Get_BankBalance", {}},
                         {"CS_DrawBankItem", {ring + ",1000"}},
                         {"CS_DrawBankItem", {ring + ",1003"}},
                         {"CS_DrawBankItem", {ring + ",1004"}},
                         {"CS_DrawBankGold", {"400"}},
                         {"CS_DrawBankGold", {"1000"}},
                         kLast});
    lines.clear();
    ASSERT_EQ(0, Run(take, lines)) << Joined(lines);
    const std::vector<std::string> balance = LinesOf(lines, "CS_Get_BankBalance");
    ASSERT_EQ(balance.size(), 2u) << Joined(lines);
    EXPECT_NE(balance[0].find("{0, 100, 210001, 0, " + ring + ", 100}"), std::string::npos) << balance[0];
    EXPECT_NE(balance[0].find("status=0"), std::string::npos) << balance[0];
    EXPECT_EQ(LinesOf(lines, "SC_DrawBankItem"),
              (std::vector<std::string>{"SC_DrawBankItem(param={{0, 1003, 210001, 0, " + ring + ", 100}, " +
                                        ring + "})"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_DrawBankGold"),
              (std::vector<std::string>{"SC_DrawBankGold(param={600, " +
                                        std::to_string(WorldScript::kOwnGold - 600) + "})"}))
        << Joined(lines);
    // The sword's cell is taken, the ring is out already, and 600 is left, not 1000.
    EXPECT_EQ(LinesOf(lines, "SC_Error"),
              (std::vector<std::string>{"SC_Error(code=75)", "SC_Error(code=22)", "SC_Error(code=71)"}))
        << Joined(lines);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kRingUUID), 1003);
}

// The portal takes the avatar from where it stands to the market ground, where nothing is in view and the
// first world's clock moves nothing it could see; the second warp brings it back among the first world's
// avatar, monsters and ground item, as they were.
TEST_F(WorldScriptTest, ThePortalLeadsToTheEmptyMarketGroundAndBackAmongTheFirstWorld) {
    m_server.RecordSent();
    const driver::NamedRequest out{"CS_Warp_SessionOut", {"1"}};
    const driver::NamedRequest ready{"CS_Warp_SessionIn_Ready", {"1"}};
    auto there = Options({kTryOn, kEnter, kHitWolf, out, ready, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(there, lines)) << Joined(lines);
    const std::vector<std::string> scopes = LinesOf(lines, "SC_GetScope_Monster");
    ASSERT_EQ(scopes.size(), 2u) << Joined(lines);
    EXPECT_EQ(scopes[1], "SC_GetScope_Monster(monsters=[])");
    EXPECT_EQ(LinesOf(lines, "SC_GetScope_Avatar").back(), "SC_GetScope_Avatar(avatars=[])");
    EXPECT_EQ(m_world->OwnWorld(), WorldScript::kPortalWorldID);
    const size_t before = m_server.GetSent().size();
    const float hp = m_world->OwnHP();
    m_world->Step();
    m_world->Step();
    m_world->Step();
    EXPECT_EQ(m_server.GetSent().size(), before) << "the first world's clock spoke to the market ground";
    EXPECT_EQ(m_world->OwnHP(), hp) << "HP recovered on the market ground";

    // The driver logs on anew: the avatar enters the market ground it is in, and warps back from there.
    const driver::NamedRequest tryOnMarket{"CS_TryOnSession",
                                           {std::to_string(WorldScript::kPortalWorldID), "1"}};
    auto back = Options({tryOnMarket, kEnter, out, ready, kLast});
    lines.clear();
    ASSERT_EQ(0, Run(back, lines)) << Joined(lines);
    const std::vector<std::string> returned = LinesOf(lines, "SC_GetScope_Monster");
    ASSERT_EQ(returned.size(), 2u) << Joined(lines);
    EXPECT_EQ(returned[0], "SC_GetScope_Monster(monsters=[])");
    EXPECT_NE(returned[1].find("{5001, " + kWorld + ", 1000, "), std::string::npos) << returned[1];
    EXPECT_NE(returned[1].find("{5004, " + kWorld + ", 1003, "), std::string::npos) << returned[1];
    EXPECT_NE(LinesOf(lines, "SC_GetScope_Avatar").back().find("\"Tamsin\""), std::string::npos)
        << Joined(lines);
    EXPECT_NE(LinesOf(lines, "SC_GetScope_WorldItem").back().find("{" + kPotionOnGround + ", "),
              std::string::npos)
        << Joined(lines);
    EXPECT_EQ(m_world->OwnWorld(), demo::kWorldID);
}

// Within one stay the portal goes there and back: the monsters come back as the blows left them.
TEST_F(WorldScriptTest, BackFromTheMarketGroundTheMonstersAreAsTheAvatarLeftThem) {
    const driver::NamedRequest out{"CS_Warp_SessionOut", {"1"}};
    const driver::NamedRequest ready{"CS_Warp_SessionIn_Ready", {"1"}};
    auto options = Options({kTryOn, kEnter, kHitWolf, out, ready, out, ready, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::vector<std::string> scopes = LinesOf(lines, "SC_GetScope_Monster");
    ASSERT_EQ(scopes.size(), 3u) << Joined(lines);
    EXPECT_EQ(scopes[1], "SC_GetScope_Monster(monsters=[])");
    EXPECT_NE(scopes[2].find("{5001, " + kWorld + ", 1000, (3525, -3175, ay 0, speed 0), 11, 85}"),
              std::string::npos)
        << scopes[2];
    EXPECT_EQ(m_world->OwnWorld(), demo::kWorldID);
}

// The other avatar answers a whisper and a party line; a whisper to nobody, or a party line outside a party,
// finds nobody. A shout costs 100 Dien and one to every server 600, and the gold message says so.
TEST_F(WorldScriptTest, TheOtherAvatarAnswersWhispersAndPartyLinesAndShoutsCostTheirPrice) {
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Wisper_Chat_Wide", {"Tamsin", "hello"}},
                            {"CS_Wisper_Chat_Wide", {"Nobody", "hello"}},
                            {"CS_Chat_To_Party", {"anyone?"}},
                            {"CS_Request_Make_Party", {"2"}},
                            {"CS_Chat_To_Party", {"follow me"}},
                            {"CS_Shout", {"hear ye"}},
                            {"CS_Big_Shout", {"hear ye all"}},
                            kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Wisper_Chat_Wide"),
              (std::vector<std::string>{
                  "SC_Wisper_Chat_Wide(value=2, senderName=\"Tamsin\", text=\"I hear you, friend.\")"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Chat_Result"),
              (std::vector<std::string>{"SC_Chat_Result(result=1)", "SC_Chat_Result(result=1)"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Chat_To_Party"),
              (std::vector<std::string>{"SC_Chat_To_Party(senderID=2, text=\"Right behind you.\")"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Update_Gold"),
              (std::vector<std::string>{
                  "SC_Update_Gold(gold={1, " + std::to_string(WorldScript::kOwnGold - 100) + "})",
                  "SC_Update_Gold(gold={2, " + std::to_string(WorldScript::kOwnGold - 700) + "})"}))
        << Joined(lines);
}

// The wolf hunt's reward is claimed once its three wolves are down, and only once; the quest list comes
// when asked for with the reward marked claimed.
TEST_F(WorldScriptTest, TheWolfHuntsRewardIsClaimedOnceWhenItsWolvesAreDown) {
    const driver::NamedRequest claim{"CS_Quest_Claim_Reward", {"Q_WOLF"}};
    auto early = Options({kTryOn, kEnter, claim, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(early, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Error"), (std::vector<std::string>{"SC_Error(code=140)"})) << Joined(lines);
    for (int wolf = 0; wolf < 3; ++wolf) {
        auto fell = Options({kTryOn, kEnter, kLast});
        lines.clear();
        ASSERT_EQ(0, Run(fell, lines)) << Joined(lines);
        m_world->FellWolf();
    }
    ASSERT_EQ(m_world->WolfKills(), 3);
    auto options = Options({kTryOn, kEnter, claim, claim, {"CS_Request_UI_Quest_Data", {}}, kLast});
    lines.clear();
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_UpdatePrivData_ExpUp"),
              (std::vector<std::string>{"SC_UpdatePrivData_ExpUp(kind=0, exp=50)"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_Error"), (std::vector<std::string>{"SC_Error(code=140)"})) << Joined(lines);
    const std::vector<std::string> quests = LinesOf(lines, "SC_Quest_Data");
    ASSERT_EQ(quests.size(), 3u) << Joined(lines);
    // The record: "Q_WOLF", done, claimed, one objective of three kills.
    EXPECT_NE(quests[0].find("81, 95, 87, 79, 76, 70, 1, 0, 1, 0, 0, 0, 3"), std::string::npos) << quests[0];
    EXPECT_NE(quests[2].find("81, 95, 87, 79, 76, 70, 1, 1, 1, 0, 0, 0, 3"), std::string::npos) << quests[2];
}

// While a duel is prepared the other avatar takes the terms the own avatar takes and hears the duration it
// chose, one of the five there are; before a challenge there are no terms to agree, and nobody else is there
// to challenge.
TEST_F(WorldScriptTest, WhileADuelIsPreparedTheOtherAvatarAgreesToTheTerms) {
    const std::string other = std::to_string(WorldScript::kOtherAvatarID);
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_PK_Avatar_Ready", {}},
                            {"CS_PK_Request", {"7"}},
                            {"CS_PK_Request", {other}},
                            {"CS_PK_SetTime", {"5"}},
                            {"CS_PK_SetTime", {"6"}},
                            {"CS_PK_Avatar_Ready", {}},
                            kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_PK_Avatar_Ready"),
              (std::vector<std::string>{"SC_PK_Avatar_Ready(id=" + other + ")"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_PK_SetTime"), (std::vector<std::string>{"SC_PK_SetTime(option=6)"}))
        << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_PK_Request_Error"),
              (std::vector<std::string>{"SC_PK_Request_Error(reason=3)"}))
        << Joined(lines);
}

}  // namespace
