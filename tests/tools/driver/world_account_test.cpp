// The demo account's avatars as a real server answers for them: a free slot, a tribe of the three and a
// plain name no one bears make an avatar, every other request is refused with its check's code; the
// account's later logons list the new avatar, an entry names a world the server has and a slot with an
// avatar, and the avatar that entered is the one every answer speaks of.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/driver/driver_lines.h"
#include "tests/tools/driver/world_script_fixture.h"
#include "tools/datagen/demo_ids.h"
#include "tools/driver/driver.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace drivertest;

driver::NamedRequest Create(int tribe, const std::string& name, int slot) {
    return {"CS_CreateAvatar", {std::to_string(tribe), name, std::to_string(slot)}};
}

TEST_F(WorldScriptTest, ACreatedAvatarTakesAFreeSlotUnderAFreshNameAndTheNextLogonListsIt) {
    struct Case {
        driver::NamedRequest request;
        int status;
    } cases[] = {
        {Create(4, "Brannoc", 3), 43},  // no such tribe
        {Create(3, "Brannoc", 0), 17},  // no such slot
        {Create(3, "Brannoc", 4), 17},
        {Create(3, "Brannoc", 2), 14},  // Sefa's
        {Create(3, "aldric", 3), 15},   // the own avatar's name, in any case
        {Create(3, "Tamsin", 3), 15},
        {Create(3, "Bro", 3), 18},  // the creation screen's own rules: 4 to 12 letters and digits
        {Create(3, "Bran noc", 3), 18},
        {Create(3, "Brannocsonofbran", 3), 18},
        {Create(3, "Brannocofwens", 3), 18},  // 13
        {Create(3, "sefa", 3), 15},           // 4 pass the rules, and the name is Sefa's
        {Create(3, "Brannocofwen", 3), 0},    // 12
        {Create(1, "Corwen", 3), 16},         // the account is full
    };
    std::vector<driver::NamedRequest> requests;
    for (const Case& c : cases) requests.push_back(c.request);
    auto options = Options(requests);
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back("CS_CreateAvatar: result 0 (status=" + std::to_string(c.status) + ")");
    EXPECT_EQ(expected, LinesOf(lines, "CS_CreateAvatar")) << Joined(lines);
    EXPECT_EQ(m_world->CreatedAvatars(),
              (std::vector<std::pair<std::int16_t, std::string>>{{3, "Brannocofwen"}}));

    auto again = Options();
    lines.clear();
    ASSERT_EQ(0, Run(again, lines)) << Joined(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "3 avatar(s)"), lines.end()) << Joined(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "avatar 2: \"Brannocofwen\", index 3, template 3, id 1, level 1, gold 0"),
              lines.end())
        << Joined(lines);
}

// The slot the entry names is the avatar that plays: the new one comes in with an empty bag, the first
// avatar with its own things.
TEST_F(WorldScriptTest, TheCreatedAvatarEntersOwningNothingAndTheFirstWithItsOwnItems) {
    auto options = Options({Create(1, "Brannoc", 3), {"CS_TryOnSession", {kWorld, "3"}}, kEnter, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(m_world->EnteredSlot(), 3);
    EXPECT_EQ(LinesOf(lines, "SC_Load_Items"), (std::vector<std::string>{"SC_Load_Items(items=[], value=0)"}))
        << Joined(lines);

    auto first = Options({{"CS_TryOnSession", {kWorld, "1"}}, kEnter, kLast});
    lines.clear();
    ASSERT_EQ(0, Run(first, lines)) << Joined(lines);
    EXPECT_EQ(m_world->EnteredSlot(), 1);
    const std::vector<std::string> items = LinesOf(lines, "SC_Load_Items");
    ASSERT_EQ(items.size(), 1u) << Joined(lines);
    EXPECT_NE(items[0].find("{0, 1000, 10001, 0, 1, 1}"), std::string::npos) << items[0];
}

// Each avatar of the account keeps its own HP and MP: the created one enters whole, as the client made it,
// and what it loses stays its own through the first avatar's entry and new logons, while the first avatar
// enters with its own.
TEST_F(WorldScriptTest, EachAvatarKeepsItsOwnHPAndMPAcrossEntriesAndLogons) {
    const driver::NamedRequest enterNew{"CS_TryOnSession", {kWorld, "3"}};
    const driver::NamedRequest enterFirst{"CS_TryOnSession", {kWorld, "1"}};
    auto made = Options({Create(2, "Brannoc", 3), enterNew, kEnter, kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(made, lines)) << Joined(lines);
    // A Kanhoa of level 1 with no base values: HP 60 + 6 + the defence share 3, MP 40 + 4.
    EXPECT_EQ(m_world->OwnHP(), 69.0f);
    EXPECT_EQ(m_world->OwnMP(), 44.0f);
    m_world->WoundOwnAvatar(30.0f);

    struct Step {
        driver::NamedRequest entry;
        float hp, mp;
    } steps[] = {
        {enterFirst, WorldScript::kEntryHP, WorldScript::kEntryMP},
        {enterNew, 30.0f, 44.0f},
    };
    for (const Step& step : steps) {
        auto options = Options({step.entry, kEnter, kLast});
        lines.clear();
        ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
        EXPECT_EQ(m_world->EnteredSlot(), std::stoi(step.entry.args[1]));
        EXPECT_EQ(m_world->OwnHP(), step.hp);
        EXPECT_EQ(m_world->OwnMP(), step.mp);
    }
}

// The avatar that entered is the one every answer speaks of. The first avatar founds a guild, lists a
// friend and hunts three wolves; then a created one (a Kanhoa of level 1, its bag and purse empty) meets
// nothing of that in the party, the shop, the trade, the stand, the warehouse, the NPCs' services, the guild,
// its skills, friends and quests, and Sefa pays from her own purse. The first avatar finds its things as it
// left them.
TEST_F(WorldScriptTest, EveryAnswerSpeaksOfTheAvatarThatEnteredNeverOfTheFirstOne) {
    const driver::NamedRequest enterFirst{"CS_TryOnSession", {kWorld, "1"}};
    std::vector<std::string> lines;
    auto founded = Options({enterFirst,
                            kEnter,
                            {"CS_Guild_Create", {"Greenwardens", "7391"}},
                            {"CS_Friendlist_Insert", {"Tamsin", "0"}},
                            kLast});
    ASSERT_EQ(0, Run(founded, lines)) << Joined(lines);
    ASSERT_EQ(m_world->GuildsFounded(), 1) << Joined(lines);
    for (int wolf = 0; wolf < 3; ++wolf) {
        auto hunt = Options({enterFirst, kEnter, kLast});
        lines.clear();
        ASSERT_EQ(0, Run(hunt, lines)) << Joined(lines);
        m_world->FellWolf();
    }
    ASSERT_EQ(m_world->WolfKills(), 3);
    auto made = Options({Create(demo::kAericanTemplate, "Brannoc", 3), kLast});
    lines.clear();
    ASSERT_EQ(0, Run(made, lines)) << Joined(lines);
    ASSERT_EQ(m_world->CreatedAvatars().size(), 1u) << Joined(lines);

    const std::string other = std::to_string(WorldScript::kOtherAvatarID);
    const driver::NamedRequest invite{"CS_Request_Make_Party", {other}};
    const driver::NamedRequest buff{"CS_NPC_Buff", {std::to_string(demo::kChieftainNpc)}};
    const std::string merchant = std::to_string(demo::kMerchantNpc);
    // The party's rows: the own avatar at its level, HP and MP with their recovery values, and the other
    // avatar at its own.
    const std::string tamsin = "{2, \"Tamsin\", 12, 60, 100, 0, 50, 50, 0, " + kWorld + ", (3350, -3050)}";
    struct Row {
        const char* what;
        std::int16_t slot;
        std::vector<driver::NamedRequest> requests;
        std::string prefix;
        std::vector<std::string> expected;
    } rows[] = {
        {"its skills", 3, {}, "SC_Load_Skills", {"SC_Load_Skills(skills=[], value=0)"}},
        {"the first avatar's friends", 3, {}, "SC_Friend_List", {"SC_Friend_List(friends=[])"}},
        {"its party row",
         3,
         {invite},
         "SC_Party_Join",
         {"SC_Party_Join(members=[{1, \"Brannoc\", 1, 69, 69, 3, 44, 44, 0, " + kWorld +
          ", (3200, -3200)}, " + tamsin + "])"}},
        {"the merchant's draught",
         3,
         {{"CS_BuyItem", {"310101", "1000", merchant}}},
         "SC_Error",
         {"SC_Error(code=71)"}},
        {"a shout", 3, {{"CS_Shout", {"hear ye"}}}, "SC_Error", {"SC_Error(code=71)"}},
        {"the first avatar's draughts",
         3,
         {{"CS_Use_Item", {"2"}}},
         "SC_Use_Item",
         {"SC_Use_Item(tempUUID=0)"}},
        {"the first avatar's sword on its stand",
         3,
         {{"CS_Item_To_Goods", {"1,5000,100"}}},
         "SC_Error",
         {"SC_Error(code=26)"}},
        {"the potion on the ground, into its own first cell",
         3,
         {{"CS_PickupItem", {std::to_string(WorldScript::kPotionOnGroundID)}}},
         "SC_PickupItem",
         {"SC_PickupItem(worldItemID=9001, item={0, 1000, 10003, 0, 801, 1})"}},
        {"Dien for the warehouse", 3, {{"CS_Deposit_Gold", {"100"}}}, "SC_Error", {"SC_Error(code=71)"}},
        {"Dien in a barter",
         3,
         {{"CS_RequestBarter", {other}},
          {"CS_Dealing", {other, "", "", "10", "0"}},
          {"CS_DealSign", {other}}},
         "SC_CancelBarter",
         {"SC_CancelBarter(value=2, reason=6)"}},
        {"a stat point", 3, {{"CS_IncParameter", {"0", "1"}}}, "SC_Error", {"SC_Error(code=10)"}},
        {"the KI split",
         3,
         {{"CS_UI_ResetKiSystem", {"0", "3", "0"}}},
         "SC_UI_ResetKiSystem",
         {"SC_UI_ResetKiSystem(atkReDivision=0, defReDivision=3, intellectReDivision=0, hp=69, mp=44, "
          "sp=83)"}},
        {"a guild of its own",
         3,
         {{"CS_Guild_Create", {"Brannocs", "1234"}}},
         "CS_Guild_Create",
         {"CS_Guild_Create: result 0 (guildID=0, gold=0, status=10)"}},
        {"the first avatar's guild", 3, {{"CS_Guild_Info", {}}}, "SC_Guild", {"SC_Guild_Error(reason=3)"}},
        {"the chieftain's buff", 3, {buff}, "CS_NPC_Buff", {"CS_NPC_Buff: result 0 (gold=0, status=71)"}},
        {"the first avatar's scroll of renaming",
         3,
         {{"CS_Change_AvatarNickName", {"Brannocson", std::to_string(WorldScript::kRenameScrollUUID)}}},
         "CS_Change_AvatarNickName",
         {"CS_Change_AvatarNickName: result 0 (status=36)"}},
        {"the first avatar's wolves",
         3,
         {{"CS_Quest_Claim_Reward", {"Q_WOLF"}}},
         "SC_Error",
         {"SC_Error(code=140)"}},
        {"her party row",
         2,
         {invite},
         "SC_Party_Join",
         {"SC_Party_Join(members=[{1, \"Sefa\", 3, 56, 56, 1, 79, 79, 0, " + kWorld + ", (3200, -3200)}, " +
          tamsin + "])"}},
        {"the merchant's draught, from her purse",
         2,
         {{"CS_BuyItem", {"310101", "1006", merchant}}},
         "SC_BuyItem",
         {"SC_BuyItem(itemID=310101, value1=401, value2=1006, gold=138)"}},
        {"the chieftain's buff, from her purse",
         2,
         {buff},
         "CS_NPC_Buff",
         {"CS_NPC_Buff: result 0 (gold=138, status=71)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<driver::NamedRequest> requests = {{"CS_TryOnSession", {kWorld, std::to_string(row.slot)}},
                                                      kEnter};
        requests.insert(requests.end(), row.requests.begin(), row.requests.end());
        requests.push_back(kLast);
        auto options = Options(requests);
        lines.clear();
        ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
        EXPECT_EQ(m_world->EnteredSlot(), row.slot);
        EXPECT_EQ(LinesOf(lines, row.prefix), row.expected) << Joined(lines);
    }

    // The first avatar's purse and bag are as it left them; the next logon lists each avatar as it is.
    auto first = Options({enterFirst, kEnter, kLast});
    lines.clear();
    ASSERT_EQ(0, Run(first, lines)) << Joined(lines);
    const std::string left = std::to_string(WorldScript::kOwnGold - demo::kGuildPrice);
    for (const std::string& avatar :
         {"avatar 0: \"Aldric\", index 1, template 1, id 1, level 50, gold " + left,
          std::string("avatar 1: \"Sefa\", index 2, template 3, id 1, level 3, gold 138"),
          std::string("avatar 2: \"Brannoc\", index 3, template 2, id 1, level 1, gold 0")})
        EXPECT_TRUE(HasLine(lines, avatar)) << avatar << "\n" << Joined(lines);
    EXPECT_EQ(m_world->OwnGold(), WorldScript::kOwnGold - demo::kGuildPrice);
    EXPECT_EQ(m_world->ItemAt(1000), WorldScript::kBagSwordUUID);
    EXPECT_EQ(m_world->ItemIDOf(801), 0) << "the created avatar's potion came into the first avatar's bag";
    EXPECT_EQ(m_world->WolfKills(), 3);
    EXPECT_EQ(LinesOf(lines, "SC_Friend_List"),
              (std::vector<std::string>{"SC_Friend_List(friends=[{2, 0, 0, \"Tamsin\", 2, 0}])"}))
        << Joined(lines);
}

// An entry names a world of the server and a slot of the account: a world it does not have is refused
// with the code the client reads as "Failed to bring up the game world.", an empty slot as an avatar
// not found, and the refusal leaves the avatar where it was.
TEST_F(WorldScriptTest, AnEntryIntoAWorldOrSlotTheAccountLacksIsRefused) {
    struct Case {
        std::string world, slot;
        int status;
        std::int16_t enteredSlot, ownWorld;
    } cases[] = {
        {kWorld, "1", 0, 1, static_cast<std::int16_t>(demo::kWorldID)},
        {std::to_string(WorldScript::kPortalWorldID), "2", 0, 2, WorldScript::kPortalWorldID},
        {"0", "1", 23, 2, WorldScript::kPortalWorldID},
        {"12", "1", 23, 2, WorldScript::kPortalWorldID},
        {"-1", "1", 23, 2, WorldScript::kPortalWorldID},
        {kWorld, "3", 21, 2, WorldScript::kPortalWorldID},
        {kWorld, "0", 21, 2, WorldScript::kPortalWorldID},
        {"12", "3", 23, 2, WorldScript::kPortalWorldID},
        {kWorld, "1", 0, 1, static_cast<std::int16_t>(demo::kWorldID)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("world " + c.world + ", slot " + c.slot);
        auto options = Options({{"CS_TryOnSession", {c.world, c.slot}}});
        std::vector<std::string> lines;
        ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
        EXPECT_EQ(
            LinesOf(lines, "CS_TryOnSession"),
            (std::vector<std::string>{"CS_TryOnSession: result 0 (status=" + std::to_string(c.status) + ")"}))
            << Joined(lines);
        EXPECT_EQ(m_world->EnteredSlot(), c.enteredSlot);
        EXPECT_EQ(m_world->OwnWorld(), c.ownWorld);
    }
}

}  // namespace
