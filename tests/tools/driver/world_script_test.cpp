#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/net_test_client.h"
#include "tests/support/patience.h"
#include "tests/tools/driver/driver_lines.h"
#include "tests/tools/driver/world_script_fixture.h"
#include "tools/datagen/demo_ids.h"
#include "tools/driver/driver.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace drivertest;

TEST_F(WorldScriptTest, EntersTheWorldFightsTheWolfToItsDeathAndChats) {
    auto options = Options(
        {kTryOn, kEnter, kHitWolf, kHitWolf, kHitWolf, kHitWolf, kHitWolf, {"CS_Chat", {"anyone here?"}}});
    options.waitFor = {"SC_Monster_Die", "SC_OtherAvatar_Chat"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(m_world->PartyChatCount(), 0);

    EXPECT_NE(std::find(lines.begin(), lines.end(), "CS_Logon: result 0, status 0, machine id 1"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "avatar 0: \"Aldric\", index 1, template 1, id 1, level 50, gold 320000"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "avatar 1: \"Sefa\", index 2, template 3, id 1, level 3, gold 150"),
              lines.end());
    // The scope and the own skills, then each blow answered by the wolf's new HP and its counter until the
    // fourth fells it; the fifth blow finds no wolf and is not answered. The chat line is acknowledged and
    // echoed.
    const std::vector<std::string> expected = {
        // The own items first: the sword in the bag's first cell, five potions beside it, the buff scroll
        // in cell 5 and the repair scroll in cell 9, from cell 12 on what the NPCs' services take (iron ore,
        // festival sack, lucky clover, old key, scroll of renaming); worn, a second sword in the weapon cell
        // and a ring in the second ring cell; five MP potions in cell 10.
        "SC_Load_Items(items=[{0, 1000, 10001, 0, 1, 1}, {0, 1001, 310101, 0, 2, 5}, {0, 1005, 330101, 0, 3, "
        "1}, {0, 1009, 330102, 0, 4, 1}, " +
            kServiceItems + "{0, 11, 10001, 0, 301, 60}, {0, 22, 210001, 0, 302, 100}], value=0)",
        "SC_GetScope_Avatar(avatars=[{" + kWorld + ", 2, " + kWorld +
            ", 0, 2, (3350, -3050, ay 0, speed 0), 1001, \"Tamsin\", \"\", "
            "0, 0, 0, \"\", [0, 0, 10006, 0, 0, 0, 0, 0, 0, 0, 10001, 0], false}])",
        "SC_GetScope_WorldItem(worldItems=[{9001, " + kWorld +
            ", (3200, -3050, ay 0, speed 0), 10003, 1, 0, 0}])",
        "SC_GetScope_Monster(monsters=[{5001, " + kWorld +
            ", 1000, (3525, -3175, ay 0, speed 0), 11, 120}, {5002, " + kWorld +
            ", 1001, (2810, -3380, ay 0, speed 0), 11, 200}, {5004, " + kWorld +
            ", 1003, (3000, -3400, ay 0, speed 0), 11, 80}])",
        "SC_Load_Skills(skills=[{101, 1100001, 0, 301}, {102, 1100002, 0, 302}, {201, 1200001, 0, 303}, "
        "{301, 1300001, 0, 304}, {401, 1400001, 0, 305}, {501, 1500001, 0, 306}, {601, 1600001, 0, 307}], "
        "value=0)",
        // The premium status that opens the warehouse away from an NPC.
        "SC_Premium_Status(premium=1, endDate=0)",
        // One kill quest on the wolf, none killed yet: its record in the first blob, the second empty.
        "SC_Quest_Data(quests={[{\"Q_WOLF\", 0, 0, 0, \"Wolf Hunt\", \"F5E342Thin out the wolves of "
        "<map>.\\\\n00FF00<monsters>\\\\n\", [0, 0, 0, " +
            kWorld +
            "], [1000], [3], [0], 0, 0, 50, [], []}], [0, 0, 0, "
            "0, "
            "0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 81, 95, 87, 79, 76, 70, 0, 0, 1, 0, 0, 0, 0, 0, "
            "0, "
            "0], "
            "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})",
        // The friend list, empty until a friend is listed.
        "SC_Friend_List(friends=[])",
        // The struck wolf stands to fight its attacker.
        "SC_Avatar_Attack_Result(monsterID=5001, attackerMachineID=1, monsterHP=85, value=0)",
        "SC_Monster_Move(monsterID=5001, movement=(3525, -3175, ay 90, speed 0), aniID=11, value=1)",
        "SC_Monster_Attack_Avatar(avatarID=1, monsterID=5001, damage=4, value=97)",
        "SC_Avatar_Attack_Result(monsterID=5001, attackerMachineID=1, monsterHP=50, value=0)",
        "SC_Monster_Attack_Avatar(avatarID=1, monsterID=5001, damage=4, value=93)",
        "SC_Avatar_Attack_Result(monsterID=5001, attackerMachineID=1, monsterHP=15, value=0)",
        "SC_Monster_Attack_Avatar(avatarID=1, monsterID=5001, damage=4, value=89)",
        "SC_Avatar_Attack_Result(monsterID=5001, attackerMachineID=1, monsterHP=0, value=0)",
        "SC_Monster_Die(monsterID=5001)",
        // The wolf quest's record again, with one kill.
        "SC_Quest_Kill_Count(questID=0, counts=[0, 0, 0, 0, 6, 0, 0, 0, 81, 95, 87, 79, 76, 70, 0, 0, 1, 0, "
        "0, "
        "0, 1, 0, 0, 0])",
        "SC_Chat_Result(result=0)",
        "SC_OtherAvatar_Chat(machineID=2, text=\"anyone here?\")",
    };
    EXPECT_EQ(expected, ServerLines(lines)) << Joined(lines);
}

// The entry's skills fill every page of the skill book, each skill on the page its id gives it: a weapon
// skill (digits 1 to 4) on its weapon's page, a general one (digits 5 and 6) on the shared pages by its
// index, which the world puts on page 4 for digit 5 and page 5 for digit 6.
TEST_F(WorldScriptTest, TheEntrysSkillsFillEveryPageOfTheBookEachOnItsOwn) {
    auto options = Options({kTryOn, kEnter, kLast});
    options.waitFor = {"SC_Load_Skills"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::vector<std::string> loads = LinesOf(lines, "SC_Load_Skills");
    ASSERT_EQ(loads.size(), 1u) << Joined(lines);
    std::set<int> pages;
    // Each record: index, id, experience, TempUUID.
    const std::regex record(R"(\{(\d+), (\d+), \d+, \d+\})");
    for (auto it = std::sregex_iterator(loads[0].begin(), loads[0].end(), record);
         it != std::sregex_iterator(); ++it) {
        const int index = std::stoi((*it)[1]), id = std::stoi((*it)[2]);
        SCOPED_TRACE(id);
        const int page = index / 100 - 1, digit = id / 100000 % 10;
        EXPECT_EQ(id / 1000000, 1) << "not the Rian's";
        EXPECT_EQ(page, digit - 1);
        EXPECT_TRUE(pages.insert(page).second || page == 0) << "two pages share page " << page;
    }
    EXPECT_EQ(pages, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(WorldScriptTest, PartyChatLinesAreCountedAndNotEchoed) {
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Chat_To_Party", {"team up"}},
                            {"CS_Chat_To_Party", {"now"}},
                            {"CS_Chat", {"hi"}}});
    options.waitFor = {"SC_OtherAvatar_Chat"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(m_world->PartyChatCount(), 2);
    const std::vector<std::string> server = ServerLines(lines);
    EXPECT_EQ(std::count_if(server.begin(), server.end(),
                            [](const std::string& l) { return l.starts_with("SC_OtherAvatar_Chat"); }),
              1)
        << Joined(lines);
}

// The party lists each member at its own level: the own avatar at the level it entered with.
TEST_F(WorldScriptTest, TheOtherAvatarAcceptsAPartyAndEveryFriendIsListed) {
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Request_Make_Party", {"2"}},
                            {"CS_Breakwith_Party", {}},
                            {"CS_Friendlist_Insert", {"Tamsin", "0"}}});
    options.waitFor = {"SC_Party_Join", "SC_Party_Break"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::vector<std::string> joined = LinesOf(lines, "SC_Party_Join");
    ASSERT_EQ(joined.size(), 1u) << Joined(lines);
    EXPECT_NE(joined[0].find("{1, \"Aldric\", " + std::to_string(WorldScript::kOwnLevel) + ", "),
              std::string::npos)
        << joined[0];
    EXPECT_NE(joined[0].find("{2, \"Tamsin\", " + std::to_string(WorldScript::kOtherLevel) + ", "),
              std::string::npos)
        << joined[0];
    EXPECT_EQ(m_world->PartyInvites(), 1);
    EXPECT_EQ(m_world->PartyLeaves(), 1);
    EXPECT_EQ(m_world->FriendInserts(), 1);
}

// The friend list's state answer: the other avatar, standing in the world, is online there (its last value,
// the one the client reads as online); the own account's second avatar is not.
TEST_F(WorldScriptTest, AFriendInTheWorldIsReportedOnlineAndAnAbsentOneOffline) {
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Friendlist_Insert", {"Tamsin", "0"}},
                            {"CS_Friendlist_Insert", {"Sefa", "0"}},
                            {"CS_Friendlist_OnOff", {}}});
    options.waitFor = {"SC_Friend_Info", "SC_Friend_Info"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::vector<std::string> states = LinesOf(lines, "SC_Friend_Info");
    ASSERT_EQ(states.size(), 2u) << Joined(lines);
    struct Case {
        const char* name;
        std::string state;
    };
    for (const Case& c : {Case{"Tamsin", "value3=" + kWorld + ", value4=0, flag=1)"},
                          Case{"Sefa", "value3=0, value4=0, flag=0)"}}) {
        const auto line = std::find_if(states.begin(), states.end(), [&](const std::string& l) {
            return l.find(std::string("name=\"") + c.name + "\"") != std::string::npos;
        });
        ASSERT_NE(line, states.end()) << c.name << ": " << Joined(lines);
        EXPECT_TRUE(line->ends_with(c.state)) << *line;
    }
}

// The friend list is the world's: each entry sends it whole, so a friend listed in one session is listed at
// the next log-on, with the entry id a deletion names; a portal's warp sends no second list.
TEST_F(WorldScriptTest, EachEntrySendsTheFriendListOnceAndItOutlastsTheSession) {
    auto first = Options({kTryOn,
                          kEnter,
                          {"CS_Friendlist_Insert", {"Tamsin", "0"}},
                          {"CS_Friendlist_Insert", {"Sefa", "0"}},
                          kLast});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(first, lines)) << Joined(lines);
    std::vector<std::string> lists = LinesOf(lines, "SC_Friend_List");
    ASSERT_EQ(lists.size(), 1u) << Joined(lines);
    EXPECT_EQ(lists[0], "SC_Friend_List(friends=[])");

    const driver::NamedRequest out{"CS_Warp_SessionOut", {"1"}};
    const driver::NamedRequest ready{"CS_Warp_SessionIn_Ready", {"1"}};
    auto next = Options({kTryOn, kEnter, out, ready, out, ready, kLast});
    lines.clear();
    ASSERT_EQ(0, Run(next, lines)) << Joined(lines);
    lists = LinesOf(lines, "SC_Friend_List");
    ASSERT_EQ(lists.size(), 1u) << Joined(lines);
    // Each entry: id, a value the client does not read, the list, the name and the two identity keys.
    EXPECT_EQ(lists[0], "SC_Friend_List(friends=[{2, 0, 0, \"Tamsin\", 2, 0}, {0, 0, 0, \"Sefa\", 1, 0}])");
}

TEST_F(WorldScriptTest, StatRaisesSpendTheTwoFreePointsAndNoMore) {
    // Power by 1, KI by 5 of which only 1 is left, then nothing is left to spend and the raise is refused;
    // so is a stat out of range.
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_IncParameter", {"0", "1"}},
                            {"CS_IncParameter", {"5", "5"}},
                            {"CS_IncParameter", {"2", "1"}},
                            {"CS_IncParameter", {"9", "1"}}});
    options.waitFor = {"SC_IncParameter", "SC_IncParameter", "SC_Error", "SC_Error"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    std::vector<std::string> raised;
    for (const std::string& l : ServerLines(lines))
        if (l.starts_with("SC_IncParameter") || l.starts_with("SC_Error")) raised.push_back(l);
    EXPECT_EQ(raised, (std::vector<std::string>{"SC_IncParameter(statistic=0, value=0, points=1)",
                                                "SC_IncParameter(statistic=5, value=0, points=1)",
                                                "SC_Error(code=10)", "SC_Error(code=10)"}))
        << Joined(lines);
    EXPECT_GE(m_world->StatRaises(), 2);
}

TEST_F(WorldScriptTest, MonstersAndTheOtherAvatarWalkTurnAndItSpeaksOnItsStep) {
    auto options = Options({kTryOn, kEnter, kHitWolf, kHitWolf, kHitWolf, kHitWolf});
    // The struck wolf stands, and the four steps below move the slime once and the other avatar four
    // times, its last move last.
    options.waitFor = {"SC_Monster_Move",     "SC_Monster_Move",     "SC_OtherAvatar_Move",
                       "SC_OtherAvatar_Move", "SC_OtherAvatar_Move", "SC_OtherAvatar_Move"};
    std::vector<std::string> lines;
    int result = -1;
    std::thread client([&] { result = Run(options, lines); });
    // Step only once the wolf has fallen, so the order of what arrives is the script's alone.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return m_world->MonsterHP(WorldScript::kWolfID) == 0.0f; }));
    for (int i = 0; i < 4; ++i) m_world->Step();
    client.join();
    ASSERT_EQ(0, result) << Joined(lines);

    const std::vector<std::string> server = ServerLines(lines);
    // The steps follow the wolf's fall, however many lines the entry sent before it.
    const auto fallen =
        std::find(server.begin(), server.end(), std::string("SC_Monster_Die(monsterID=5001)"));
    ASSERT_NE(fallen, server.end()) << Joined(lines);
    const std::vector<std::string> steps(fallen + 1, server.end());
    const auto other = [](int x, int heading) {
        return "SC_OtherAvatar_Move(machineID=2, movement=(" + std::to_string(x) + ", -3050, ay " +
               std::to_string(heading) + ", speed 100), aniID=2001, value=0)";
    };
    const auto slime = [](int x, int heading) {
        return "SC_Monster_Move(monsterID=5003, movement=(" + std::to_string(x) + ", -3650, ay " +
               std::to_string(heading) + ", speed 100), aniID=21, value=0)";
    };
    // The fall counts for the wolf quest; the fallen wolf leaves the scope on the next step; the other
    // avatar paces east three steps to the end of its path and turns back west, and speaks on the second
    // step; a slime comes into scope on the third and walks west from the fourth. The boar grazes where it
    // is, and the wisp hovers.
    const std::vector<std::string> expected = {
        "SC_Quest_Kill_Count(questID=0, counts=[0, 0, 0, 0, 6, 0, 0, 0, 81, 95, 87, 79, 76, 70, 0, 0, 1, 0, "
        "0, "
        "0, 1, 0, 0, 0])",
        "SC_DelScope_Object(objectID=5001)",
        other(3450, 90),
        other(3550, 90),
        "SC_OtherAvatar_Chat(machineID=2, text=\"Well met, traveller!\")",
        "SC_AddScope_Monster(monster={5003, " + kWorld + ", 1002, (3100, -3650, ay 0, speed 0), 11, 60})",
        other(3650, 90),
        slime(3000, 270),
        other(3550, 270),
    };
    EXPECT_EQ(expected, steps) << Joined(lines);
}

TEST_F(WorldScriptTest, AHeldAvatarIsToldToStandWhereItIsAndPacesOnFromThereWhenLetGo) {
    auto options = Options({kTryOn, kEnter, kHitWolf, kHitWolf, kHitWolf, kHitWolf});
    options.waitFor = {"SC_OtherAvatar_Move", "SC_OtherAvatar_Move", "SC_OtherAvatar_Move"};
    std::vector<std::string> lines;
    int result = -1;
    std::thread client([&] { result = Run(options, lines); });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return m_world->MonsterHP(WorldScript::kWolfID) == 0.0f; }));
    m_world->Step();
    m_world->HoldOtherAvatar(true);
    // Held a second time, and through two steps: nothing more is said of it.
    m_world->HoldOtherAvatar(true);
    m_world->Step();
    m_world->Step();
    m_world->HoldOtherAvatar(false);
    m_world->Step();
    client.join();
    ASSERT_EQ(0, result) << Joined(lines);

    std::vector<std::string> moves;
    for (const std::string& line : ServerLines(lines))
        if (line.starts_with("SC_OtherAvatar_Move")) moves.push_back(line);
    // A walk goes on in the client until the next move: the hold stops it with speed 0 where the server has
    // it, standing; let go, it walks on from there.
    const std::vector<std::string> expected = {
        "SC_OtherAvatar_Move(machineID=2, movement=(3450, -3050, ay 90, speed 100), aniID=2001, value=0)",
        "SC_OtherAvatar_Move(machineID=2, movement=(3450, -3050, ay 90, speed 0), aniID=1001, value=0)",
        "SC_OtherAvatar_Move(machineID=2, movement=(3550, -3050, ay 90, speed 100), aniID=2001, value=0)",
    };
    EXPECT_EQ(expected, moves) << Joined(lines);
}

TEST_F(WorldScriptTest, AHeldMonsterIsToldToStandWhereItIsAndPacesOnFromThereWhenLetGo) {
    auto options = Options({kTryOn, kEnter});
    // Two steps of the wolf around the hold and the hold's stand; nothing while the wolf is held (no other
    // monster in scope paces yet).
    options.waitFor = std::vector<std::string>(3, "SC_Monster_Move");
    std::vector<std::string> lines;
    int result = -1;
    std::thread client([&] { result = Run(options, lines); });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return m_world->InWorld(); }));
    m_world->Step();
    m_world->HoldMonster(WorldScript::kWolfID, true);
    // Held a second time: nothing more is said of it.
    m_world->HoldMonster(WorldScript::kWolfID, true);
    m_world->Step();
    m_world->HoldMonster(WorldScript::kWolfID, false);
    m_world->Step();
    client.join();
    ASSERT_EQ(0, result) << Joined(lines);

    std::vector<std::string> moves;
    for (const std::string& line : ServerLines(lines))
        if (line.starts_with("SC_Monster_Move(monsterID=5001")) moves.push_back(line);
    const std::vector<std::string> expected = {
        "SC_Monster_Move(monsterID=5001, movement=(3625, -3175, ay 90, speed 100), aniID=21, value=0)",
        "SC_Monster_Move(monsterID=5001, movement=(3625, -3175, ay 90, speed 0), aniID=11, value=0)",
        "SC_Monster_Move(monsterID=5001, movement=(3725, -3175, ay 90, speed 100), aniID=21, value=0)",
    };
    EXPECT_EQ(expected, moves) << Joined(lines);
}

// A struck monster stands where the blow found it, told so with its attacker, and fights there: it paces
// no more, so the attacker's next blows reach it, and heals its kind's recovery a step at a time, as the
// client counts it between blows, up to its whole. Once its attacker is born again it paces on.
TEST_F(WorldScriptTest, AStruckMonsterStandsAndHealsUntilItsAttackerIsBornAgain) {
    const auto wolfMoves = [](const std::vector<std::string>& lines) {
        std::vector<std::string> moves;
        for (const std::string& line : ServerLines(lines))
            if (line.starts_with("SC_Monster_Move(monsterID=5001")) moves.push_back(line);
        return moves;
    };
    const std::string stand =
        "SC_Monster_Move(monsterID=5001, movement=(3525, -3175, ay 90, speed 0), aniID=11, value=1)";
    auto options = Options({kTryOn, kEnter, kHitWolf});
    // The wolf's stand, and the other avatar's moves of the two steps.
    options.waitFor = {"SC_Monster_Move", "SC_OtherAvatar_Move", "SC_OtherAvatar_Move"};
    std::vector<std::string> lines;
    int result = -1;
    std::thread client([&] { result = Run(options, lines); });
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return m_world->MonsterHP(WorldScript::kWolfID) < demo::kWolfMaxHP; }));
    m_world->Step();
    m_world->Step();
    client.join();
    ASSERT_EQ(0, result) << Joined(lines);
    EXPECT_EQ(wolfMoves(lines), std::vector<std::string>{stand}) << Joined(lines);
    EXPECT_EQ(m_world->MonsterHP(WorldScript::kWolfID),
              demo::kWolfMaxHP - WorldScript::kDamage + 2 * demo::kMonsterHPRecovery);
    for (int i = 0; i < 40; ++i) m_world->Step();
    EXPECT_EQ(m_world->MonsterHP(WorldScript::kWolfID), demo::kWolfMaxHP);

    // Struck again in a new stay, then born again: the next step walks the wolf on from where it stood.
    auto again = Options({kTryOn, kEnter, kHitWolf, {"CS_BearAndEnterSession", {}}});
    again.waitFor = {"SC_Monster_Move", "SC_Monster_Move"};
    lines.clear();
    std::thread reborn([&] { result = Run(again, lines); });
    const float bornAgainHP = static_cast<float>(2 * static_cast<int>(WorldScript::OwnMaxHP()) / 3);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return m_world->OwnHP() == bornAgainHP; }));
    m_world->Step();
    reborn.join();
    ASSERT_EQ(0, result) << Joined(lines);
    EXPECT_EQ(wolfMoves(lines),
              (std::vector<std::string>{
                  stand,
                  "SC_Monster_Move(monsterID=5001, movement=(3625, -3175, ay 90, speed 100), aniID=21, "
                  "value=0)"}))
        << Joined(lines);
}

// A stand opened while the other avatar walks away is opened where its walk began, nearest the own avatar:
// it walks on to the end of its path and back, and sits down there, and only then is its shop named. A
// second opening on the way changes nothing.
TEST_F(WorldScriptTest, TheOtherAvatarOpensItsStandWhenItsWalkComesBackToItsStart) {
    auto options = Options({kTryOn, kEnter, kHitWolf, kHitWolf, kHitWolf, kHitWolf});
    options.waitFor = std::vector<std::string>(7, "SC_OtherAvatar_Move");
    options.waitFor.push_back("SC_OtherAvatar_ShopState");
    std::vector<std::string> lines;
    int result = -1;
    std::thread client([&] { result = Run(options, lines); });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return m_world->MonsterHP(WorldScript::kWolfID) == 0.0f; }));
    m_world->Step();
    m_world->OpenOtherStand();
    for (int i = 0; i < 5; ++i) {
        m_world->Step();
        m_world->OpenOtherStand();
    }
    m_world->Step();  // seated: it walks no more
    client.join();
    ASSERT_EQ(0, result) << Joined(lines);

    std::vector<std::string> told;
    for (const std::string& line : ServerLines(lines))
        if (line.starts_with("SC_OtherAvatar_Move") || line.starts_with("SC_OtherAvatar_Shop"))
            told.push_back(line.substr(0, line.find(", value")));
    const auto walk = [](int x, int heading) {
        return "SC_OtherAvatar_Move(machineID=2, movement=(" + std::to_string(x) + ", -3050, ay " +
               std::to_string(heading) + ", speed 100), aniID=2001";
    };
    const std::vector<std::string> expected = {
        walk(3450, 90),
        walk(3550, 90),
        walk(3650, 90),
        walk(3550, 270),
        walk(3450, 270),
        walk(3350, 270),
        "SC_OtherAvatar_Move(machineID=2, movement=(3350, -3050, ay 90, speed 0), aniID=12001",
        "SC_OtherAvatar_ShopName(avatarID=2, shopName=\"Wayside Wares\")",
        "SC_OtherAvatar_ShopState(state={2, 1})",
    };
    EXPECT_EQ(expected, told) << Joined(lines);
}

// A scripted blow kills the own avatar; its revival is answered with the start point, and entering again
// brings the world's scope anew.
TEST_F(WorldScriptTest, TheWorldFellsTheWolfOnceAndCountsItForTheWolfQuest) {
    auto options = Options({kTryOn, kEnter});
    options.waitFor = {"SC_Quest_Kill_Count"};
    std::vector<std::string> lines;
    int result = -1;
    std::thread client([&] { result = Run(options, lines); });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return m_world->InWorld(); }));
    m_world->FellWolf();
    m_world->FellWolf();  // a fallen wolf falls no more
    client.join();
    ASSERT_EQ(0, result) << Joined(lines);
    EXPECT_EQ(m_world->WolfKills(), 1);
    EXPECT_EQ(m_world->MonsterHP(WorldScript::kWolfID), 0.0f);
    const std::vector<std::string> server = ServerLines(lines);
    const auto fallen =
        std::find(server.begin(), server.end(), std::string("SC_Monster_Die(monsterID=5001)"));
    ASSERT_NE(fallen, server.end()) << Joined(lines);
    ASSERT_NE(fallen, server.begin());
    ASSERT_NE(fallen + 1, server.end()) << Joined(lines);
    EXPECT_EQ(*(fallen - 1),
              "SC_Avatar_Attack_Result(monsterID=5001, attackerMachineID=1, monsterHP=0, value=0)");
    EXPECT_EQ(*(fallen + 1),
              "SC_Quest_Kill_Count(questID=0, counts=[0, 0, 0, 0, 6, 0, 0, 0, 81, 95, 87, 79, 76, 70, 0, 0, "
              "1, 0, 0, "
              "0, 1, 0, 0, 0])");
}

TEST_F(WorldScriptTest, AStruckAvatarDiesAndIsBornAgainAtTheStartAmongTheWorld) {
    auto options = Options({kTryOn, kEnter});
    // A step after the blows is the mark that they were answered: whatever the second blow sent comes
    // before the step's first move.
    options.waitFor = {"SC_Avatar_Die", "SC_Monster_Move"};
    std::vector<std::string> lines;
    int result = -1;
    std::thread client([&] { result = Run(options, lines); });
    EXPECT_TRUE(testsupport::WaitUntil([&] { return m_world->InWorld(); }));
    m_world->StrikeOwnAvatar();
    m_world->StrikeOwnAvatar();  // already dead: nothing more
    m_world->Step();
    client.join();
    ASSERT_EQ(0, result) << Joined(lines);
    std::vector<std::string> server = ServerLines(lines);
    server.erase(std::find_if(server.begin(), server.end(),
                              [](const std::string& l) { return l.starts_with("SC_Monster_Move"); }),
                 server.end());
    const std::vector<std::string> death = {
        "SC_Monster_Attack_Avatar(avatarID=1, monsterID=5001, damage=101, value=0)",
        "SC_Avatar_Die(exp=0)",
    };
    ASSERT_GE(server.size(), 2u) << Joined(lines);
    EXPECT_EQ(death, std::vector<std::string>(server.end() - 2, server.end())) << Joined(lines);

    auto revive = Options({kTryOn, kEnter, {"CS_BearAgain", {"1"}}, {"CS_BearAndEnterSession", {}}});
    revive.waitFor = {"SC_GetScope_Monster", "SC_GetScope_Monster"};
    lines.clear();
    ASSERT_EQ(0, Run(revive, lines)) << Joined(lines);
    const std::string joined = Joined(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CS_BearAgain: result 0 (position=(3200, -3200))"),
              lines.end())
        << joined;
    size_t scopes = 0;
    for (const std::string& l : ServerLines(lines))
        if (l.starts_with("SC_GetScope_Monster")) ++scopes;
    EXPECT_EQ(scopes, 2u) << joined;
}

TEST_F(WorldScriptTest, LeavingStopsTheWorldAndTheNextEntryStartsItAfresh) {
    auto options = Options({kTryOn, kEnter, kHitWolf, kLeave, kEnter});
    options.waitFor = {"SC_Avatar_Attack_Result", "SC_GetScope_Monster", "SC_GetScope_Monster"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::vector<std::string> server = ServerLines(lines);
    std::vector<std::string> scopes;
    for (const std::string& l : server)
        if (l.starts_with("SC_GetScope_Monster")) scopes.push_back(l);
    ASSERT_EQ(2u, scopes.size()) << Joined(lines);
    // The wolf was struck before the avatar left; the next entry brings it back whole.
    EXPECT_NE(
        std::find(server.begin(), server.end(),
                  "SC_Avatar_Attack_Result(monsterID=5001, attackerMachineID=1, monsterHP=85, value=0)"),
        server.end());
    EXPECT_NE(std::string::npos,
              scopes[1].find("{5001, " + kWorld + ", 1000, (3525, -3175, ay 0, speed 0), 11, 120}"));

    // Out of the world, the clock moves nothing and an attack is not answered. The server answers the
    // requests in order, so the reply to the last one comes after any answer to the attack.
    auto leave = Options({kTryOn, kEnter, kLeave, kHitWolf, kTryOn});
    lines.clear();
    ASSERT_EQ(0, Run(leave, lines)) << Joined(lines);
    ASSERT_TRUE(m_server.WaitForReceived(2012, 2, testsupport::kPatience));
    EXPECT_FALSE(m_world->InWorld());
    m_world->Step();
    for (const std::string& l : ServerLines(lines))
        EXPECT_FALSE(l.starts_with("SC_Avatar_Attack_Result")) << l;
}

TEST_F(WorldScriptTest, BagRelocationsAreCountedAndTheNextEntryLoadsTheItemsWhereTheyWerePut) {
    const driver::NamedRequest movePotion{"CS_ReLocateItemInInventory", {"2", "1007"}};
    const driver::NamedRequest unknown{"CS_ReLocateItemInInventory", {"99", "1003"}};
    auto options = Options({kTryOn, kEnter, movePotion, unknown, kLeave, kEnter});
    // The second entry's items come after every answer before them.
    options.waitFor = {"SC_Load_Items", "SC_Load_Items"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    ASSERT_TRUE(m_server.WaitForReceived(2013, 2, testsupport::kPatience));
    EXPECT_EQ(m_world->BagRelocations(), 2);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kBagPotionUUID), 1007);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kBagSwordUUID), 1000);
    EXPECT_EQ(m_world->BagIndexOf(99), -1);
    std::vector<std::string> loads;
    for (const std::string& l : ServerLines(lines))
        if (l.starts_with("SC_Load_Items")) loads.push_back(l);
    ASSERT_EQ(loads.size(), 2u) << Joined(lines);
    EXPECT_EQ(
        loads[1],
        "SC_Load_Items(items=[{0, 1000, 10001, 0, 1, 1}, {0, 1007, 310101, 0, 2, 5}, {0, 1005, 330101, 0, "
        "3, 1}, {0, 1009, 330102, 0, 4, 1}, " +
            kServiceItems +
            "{0, 11, 10001, 0, 301, 60}, {0, 22, 210001, 0, 302, 100}], "
            "value=0)");
}

TEST_F(WorldScriptTest, ARepairOfAnOwnItemIsAnsweredWithTheGoldAndAnUnknownOneIsRefused) {
    const std::string sword = std::to_string(WorldScript::kSwordUUID);
    auto options = Options(
        {kTryOn, kEnter, {"CS_RepairItem", {"99"}}, {"CS_RepairItem", {sword}}, {"CS_RepairItem", {sword}}});
    options.waitFor = {"SC_RepairItem", "SC_RepairItem"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    std::vector<std::string> repairs;
    for (const std::string& l : ServerLines(lines))
        if (l.starts_with("SC_RepairItem") || l.starts_with("SC_Error")) repairs.push_back(l);
    // The spear worn to 60 of 100, sold for 120 Dien: a tenth of 40% of 120 is 4 Dien. Mended, it costs
    // nothing more.
    const std::string answer =
        "SC_RepairItem(tempUUID=" + sword + ", gold=" + std::to_string(WorldScript::kOwnGold - 4) + ")";
    EXPECT_EQ(repairs, (std::vector<std::string>{"SC_Error(code=26)", answer, answer})) << Joined(lines);
    EXPECT_EQ(m_world->Repairs(), 2);
}

TEST_F(WorldScriptTest, TheRepairScrollIsSpentLeavesNoBuffAndTheSwordItRepairsIsWornAgain) {
    const std::string repairScroll = std::to_string(WorldScript::kRepairScrollUUID);
    const std::string sword = std::to_string(WorldScript::kSwordUUID);
    const driver::NamedRequest use{"CS_Use_QuickSlot", {repairScroll + ",0,0,0"}};
    // Only the first use is answered: the scroll is spent by it.
    auto options = Options({kTryOn, kEnter, use, use, {"CS_RepairItem", {sword}}});
    options.waitFor = {"SC_Use_QuickSlot", "SC_RepairItem", "SC_Item_Expired"};
    std::thread world([this] {
        // Once repaired: no buff of the repair scroll runs out, and the sword wears down again.
        if (!testsupport::WaitUntil(
                [this] { return m_world->Repairs() == 1 && m_world->QuickSlotUses() == 2; }))
            return;
        m_world->ExpireScrollBuff();
        m_world->WearSword();
    });
    std::vector<std::string> lines;
    const int result = Run(options, lines);
    world.join();
    ASSERT_EQ(0, result) << Joined(lines);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kRepairScrollUUID), -1) << "the used scroll is still carried";
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kBagScrollUUID), WorldScript::kBagScrollIndex);
    std::vector<std::string> answers;
    for (const std::string& l : ServerLines(lines))
        if (l.starts_with("SC_Use_QuickSlot") || l.starts_with("SC_RepairItem") ||
            l.starts_with("SC_Item_Expired"))
            answers.push_back(l);
    ASSERT_EQ(answers.size(), 3u) << Joined(lines);
    EXPECT_NE(answers[0].find("{" + repairScroll + ", 0, "), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1], "SC_RepairItem(tempUUID=" + sword + ", gold=" + kOwnGold + ")")
        << "the scroll's mending is free";
    EXPECT_EQ(answers[2], "SC_Item_Expired(tempUUID=" + sword + ", value=60)");
}

TEST_F(WorldScriptTest, ADepositIsEchoedAtTheCellAskedForAndLeavesWhatTheAvatarCarries) {
    const std::string ring = std::to_string(WorldScript::kRingUUID);
    const driver::NamedRequest depositRing{"CS_Deposit_Item", {ring + ",100"}};
    const driver::NamedRequest unknown{"CS_Deposit_Item", {"99,101"}};
    auto options = Options({kTryOn, kEnter, depositRing, unknown, depositRing, kLeave, kEnter});
    // The second entry's items come after every answer to the deposits.
    options.waitFor = {"SC_Load_Items", "SC_Load_Items"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    ASSERT_TRUE(m_server.WaitForReceived(3004, 3, testsupport::kPatience));
    // Only the first deposit of the ring is taken: an unknown item and one already stored are refused.
    std::vector<std::string> deposits, loads;
    EXPECT_EQ(LinesOf(lines, "SC_Error"),
              (std::vector<std::string>{"SC_Error(code=26)", "SC_Error(code=26)"}))
        << Joined(lines);
    for (const std::string& l : ServerLines(lines)) {
        if (l.starts_with("SC_Deposit_Item")) deposits.push_back(l);
        if (l.starts_with("SC_Load_Items")) loads.push_back(l);
    }
    ASSERT_EQ(deposits.size(), 1u) << Joined(lines);
    EXPECT_NE(std::string::npos, deposits[0].find("{0, 100, 210001, 0, 302, 100}")) << deposits[0];
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kRingUUID), -1);
    ASSERT_EQ(loads.size(), 2u) << Joined(lines);
    EXPECT_EQ(
        loads[1],
        "SC_Load_Items(items=[{0, 1000, 10001, 0, 1, 1}, {0, 1001, 310101, 0, 2, 5}, {0, 1005, 330101, 0, "
        "3, 1}, {0, 1009, 330102, 0, 4, 1}, " +
            kServiceItems + "{0, 11, 10001, 0, 301, 60}], value=0)");
}

TEST_F(WorldScriptTest, TheBagScrollMovesToAQuickSlotIsSpentByOneUseAsABuffAndTheBuffExpires) {
    const std::string scroll = std::to_string(WorldScript::kBagScrollUUID);
    const std::string potion = std::to_string(WorldScript::kBagPotionUUID);
    const driver::NamedRequest use{"CS_Use_QuickSlot", {scroll + ",0,0,0"}};
    // Only the first use of the scroll is answered with the scroll's effect; a potion, an unknown item and
    // the spent scroll are refused.
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Move_QuickSlot", {scroll + ",901"}},
                            {"CS_Move_QuickSlot", {"99,902"}},
                            {"CS_Use_QuickSlot", {potion + ",0,0,0"}},
                            {"CS_Use_QuickSlot", {"99,0,0,0"}},
                            use,
                            use});
    options.waitFor = {"SC_Use_QuickSlot", "SC_Item_Expired"};
    std::thread expiry([this] {
        // The buff runs out once the world has heard every use.
        if (testsupport::WaitUntil([this] { return m_world->QuickSlotUses() == 4; }))
            m_world->ExpireScrollBuff();
    });
    std::vector<std::string> lines;
    const int result = Run(options, lines);
    expiry.join();
    ASSERT_EQ(0, result) << Joined(lines);
    EXPECT_EQ(m_world->QuickSlotMoves(), 2);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kBagScrollUUID), -1) << "the used scroll is still carried";
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kBagPotionUUID), 1001);
    std::vector<std::string> answers, loads;
    for (const std::string& l : ServerLines(lines)) {
        if (l.starts_with("SC_Use_QuickSlot") || l.starts_with("SC_Item_Expired")) answers.push_back(l);
        if (l.starts_with("SC_Load_Items")) loads.push_back(l);
    }
    ASSERT_EQ(answers.size(), 2u) << Joined(lines);
    EXPECT_NE(answers[0].find("{" + scroll + ", 0, "), std::string::npos) << answers[0];
    EXPECT_EQ(answers[1], "SC_Item_Expired(tempUUID=" + scroll + ", value=0)");
    EXPECT_EQ(LinesOf(lines, "SC_Error").size(), 3u) << Joined(lines);
    ASSERT_EQ(loads.size(), 1u) << Joined(lines);
    EXPECT_NE(loads[0].find("{0, 1005, 330101, 0, " + scroll + ", 1}"), std::string::npos) << loads[0];
}

// A barter asked of, or signed with, nobody the world knows is cancelled for want of the partner; a no goes
// to the asker alone. The other avatar offers its own draughts; a signature with nothing on the own side
// brings them all the same.
TEST_F(WorldScriptTest, TheOtherAvatarOffersItsDraughtsAndBartersWithNobodyElse) {
    const std::string other = std::to_string(WorldScript::kOtherAvatarID);
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_RequestBarter", {"7"}},
                            {"CS_RequestBarter", {other}},
                            {"CS_ResponseBarter", {other, "0"}},
                            {"CS_DealSign", {"7"}},
                            {"CS_DealSign", {other}},
                            {"CS_ResponseBarter", {other, "1"}}});
    // The yes to its own request is answered last.
    options.waitFor = {"SC_Dealing", "SC_Dealing"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    ASSERT_TRUE(m_server.WaitForReceived(4002, 2, testsupport::kPatience));
    std::vector<std::string> barter;
    for (const std::string& l : ServerLines(lines))
        if (l.find("Barter") != std::string::npos || l.starts_with("SC_Dealing")) barter.push_back(l);
    const std::string offer = "[{0, 1000, 310101, 0, 1, 3}]";
    EXPECT_EQ(barter, (std::vector<std::string>{
                          "SC_CancelBarter(value=7, reason=1)", "SC_ResponseBarter(value1=2, value2=1)",
                          "SC_Dealing(value1=2, items=" + offer + ", skills=[], gold=0, value2=0)",
                          "SC_CancelBarter(value=7, reason=1)",
                          "SC_EndBarter(value=2, items=[{0, 1002, 310101, 0, 801, 3}], skills=[], gold=" +
                              kOwnGold + ", lune=0)",
                          // The yes to its own request.
                          "SC_Dealing(value1=2, items=" + offer + ", skills=[], gold=0, value2=0)"}))
        << Joined(lines);
    EXPECT_EQ(m_world->ItemCountOf(WorldScript::kBagPotionUUID), WorldScript::kBagPotionCount);
}

// What the own avatar puts on the table changes hands at the signature: the draught stack and the Dien
// offered leave it, and the other avatar's draughts come into the cell the stack left, under the world's
// next TempUUID.
TEST_F(WorldScriptTest, ASignedBarterGivesWhatWasOfferedAndBringsTheOtherAvatarsDraughts) {
    const std::string other = std::to_string(WorldScript::kOtherAvatarID);
    const std::string stack = "0,1001,310101,0," + std::to_string(WorldScript::kBagPotionUUID) + ",5";
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_RequestBarter", {other}},
                            {"CS_Dealing", {other, stack, "", "1000", "0"}},
                            {"CS_DealSign", {other}}});
    options.waitFor = {"SC_EndBarter"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(
        LinesOf(lines, "SC_EndBarter"),
        (std::vector<std::string>{"SC_EndBarter(value=2, items=[{0, 1001, 310101, 0, 801, 3}], skills=[], "
                                  "gold=" +
                                  std::to_string(WorldScript::kOwnGold - 1000) + ", lune=0)"}))
        << Joined(lines);
    EXPECT_EQ(m_world->ItemCountOf(WorldScript::kBagPotionUUID), -1) << "the offered stack is still carried";
    EXPECT_EQ(m_world->ItemAt(1001), 801);
    EXPECT_EQ(m_world->ItemCountOf(801), WorldScript::kOtherOfferCount);
    EXPECT_EQ(m_world->OwnGold(), WorldScript::kOwnGold - 1000);

    // The stack is gone: offered again, it is no item of the own avatar's.
    options = Options({kTryOn,
                       kEnter,
                       {"CS_RequestBarter", {other}},
                       {"CS_Dealing", {other, stack, "", "0", "0"}},
                       {"CS_DealSign", {other}}});
    options.waitFor = {"SC_CancelBarter"};
    lines.clear();
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_CancelBarter"),
              (std::vector<std::string>{"SC_CancelBarter(value=2, reason=4)"}))
        << Joined(lines);
}

// An offer the world cannot carry out cancels the barter at the signature with its reason, and nothing
// changes hands.
TEST_F(WorldScriptTest, ABarterOfWhatTheOwnAvatarDoesNotHaveIsCancelledAndChangesNothing) {
    const std::string other = std::to_string(WorldScript::kOtherAvatarID);
    const std::string potion = std::to_string(WorldScript::kBagPotionUUID);
    const std::string sword = std::to_string(WorldScript::kSwordUUID);
    struct Case {
        const char* what;
        std::string items, skills, gold;
        int reason;
    } cases[] = {
        {"an item nobody carries", "0,1001,310101,0,99,5", "", "0", 4},
        {"an item under another id", "0,1001,10001,0," + potion + ",5", "", "0", 4},
        {"the worn sword", "0,11,10001,0," + sword + ",60", "", "0", 4},
        {"one item twice", "0,1001,310101,0," + potion + ",5;0,1001,310101,0," + potion + ",5", "", "0", 4},
        {"a skill of the sword", "", "101,1001,0,301", "0", 5},
        {"more Dien than carried", "", "", std::to_string(WorldScript::kOwnGold + 1), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto options = Options({kTryOn,
                                kEnter,
                                {"CS_RequestBarter", {other}},
                                {"CS_Dealing", {other, c.items, c.skills, c.gold, "0"}},
                                {"CS_DealSign", {other}}});
        options.waitFor = {"SC_CancelBarter"};
        std::vector<std::string> lines;
        ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
        EXPECT_EQ(
            LinesOf(lines, "SC_CancelBarter"),
            (std::vector<std::string>{"SC_CancelBarter(value=2, reason=" + std::to_string(c.reason) + ")"}))
            << Joined(lines);
        EXPECT_TRUE(LinesOf(lines, "SC_EndBarter").empty()) << Joined(lines);
        EXPECT_EQ(m_world->ItemCountOf(WorldScript::kBagPotionUUID), WorldScript::kBagPotionCount);
        EXPECT_EQ(m_world->BagIndexOf(WorldScript::kSwordUUID), 11);
        EXPECT_EQ(m_world->OwnGold(), WorldScript::kOwnGold);
        EXPECT_EQ(m_world->ItemAt(1002), 0) << "the other avatar's draughts came all the same";
    }
    // A signature after the barter ended has nothing to complete.
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_RequestBarter", {other}},
                            {"CS_CancelBarter", {other}},
                            {"CS_DealSign", {other}}});
    options.waitFor = {"SC_CancelBarter", "SC_CancelBarter"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    EXPECT_EQ(LinesOf(lines, "SC_CancelBarter"),
              (std::vector<std::string>{"SC_CancelBarter(value=2, reason=0)",
                                        "SC_CancelBarter(value=2, reason=0)"}))
        << Joined(lines);
    EXPECT_EQ(m_world->ItemAt(1002), 0);
}

TEST_F(WorldScriptTest, TheLogonChecksAccountAndPasswordOfTheSettings) {
    m_settings.password = "river-stone";
    Start();
    struct Case {
        const char* account;
        const char* password;
        int exitCode;
        const char* line;
    } cases[] = {
        {"demo", "river-stone", 0, "CS_Logon: result 0, status 0, machine id 1"},
        {"demo", "demo", 1, "CS_Logon: result 0, status 5, machine id 0"},
        {"demo", "", 1, "CS_Logon: result 0, status 5, machine id 0"},
        {"demo", "river-stone-", 1, "CS_Logon: result 0, status 5, machine id 0"},
        {"stranger", "river-stone", 1, "CS_Logon: result 0, status 4, machine id 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.password);
        auto options = Options();
        options.account = c.account;
        options.password = c.password;
        std::vector<std::string> lines;
        EXPECT_EQ(c.exitCode, Run(options, lines)) << Joined(lines);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << Joined(lines);
        if (c.exitCode != 0) {
            EXPECT_EQ(std::string::npos, Joined(lines).find("avatar 0:"));
        }
    }
    EXPECT_FALSE(m_log.Contains("river-stone"));
}

}  // namespace

namespace {

// The merchant sells each of her goods, on whatever tab of her store, at its price into the bag cell asked
// for; goods of another NPC or that she does not sell, a cell that is taken, and the sale of an item the
// avatar does not carry are refused, and the refusal is the answer. She buys back what she sells for 15 per
// cent.
TEST_F(WorldScriptTest, TheMerchantSellsEachOfHerGoodsIntoTheCellAskedForAndRefusesTheRest) {
    const std::string merchant = std::to_string(demo::kMerchantNpc);
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_BuyItem", {"10001", "1002", merchant}},   // the sword: Weapon
                            {"CS_BuyItem", {"10003", "1003", merchant}},   // the red potion: Armor
                            {"CS_BuyItem", {"10002", "1004", merchant}},   // the shield: Armor
                            {"CS_BuyItem", {"310101", "1006", merchant}},  // the draught: Potions
                            {"CS_BuyItem", {"10001", "1007", "1002"}},     // at the guard
                            {"CS_BuyItem", {"10004", "1007", merchant}},   // the coat she does not sell
                            {"CS_BuyItem", {"10001", "1000", merchant}},   // onto the bag's sword
                            {"CS_SellItem", {"99"}},
                            {"CS_SellItem", {"401"}}});
    options.waitFor = {"SC_SellItem"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    std::vector<std::string> answers;
    for (const std::string& l : ServerLines(lines))
        if (l.starts_with("SC_BuyItem") || l.starts_with("SC_SellItem") || l.starts_with("SC_Error"))
            answers.push_back(l);
    const auto gold = [](std::uint64_t spent) { return std::to_string(WorldScript::kOwnGold - spent); };
    EXPECT_EQ(answers, (std::vector<std::string>{
                           "SC_BuyItem(itemID=10001, value1=401, value2=1002, gold=" + gold(120) + ")",
                           "SC_BuyItem(itemID=10003, value1=402, value2=1003, gold=" + gold(130) + ")",
                           "SC_BuyItem(itemID=10002, value1=403, value2=1004, gold=" + gold(220) + ")",
                           "SC_BuyItem(itemID=310101, value1=404, value2=1006, gold=" + gold(232) + ")",
                           "SC_Error(code=73)",
                           "SC_Error(code=73)",
                           "SC_Error(code=75)",
                           "SC_Error(code=26)",
                           "SC_SellItem(value=401, gold=" + gold(232 - 18) + ")",
                       }))
        << Joined(lines);
    EXPECT_EQ(m_world->StorePurchases(), 7);
    EXPECT_EQ(m_world->StoreSales(), 2);
    EXPECT_EQ(m_world->ItemAt(1003), 402);
    EXPECT_EQ(m_world->ItemCountOf(404), 1);
    EXPECT_EQ(m_world->ItemAt(1002), 0) << "the sold sword is still carried";
}

// The merchant refines the practice sword with the ore and nothing else: a request that names another
// recipe, NPC, result, material or a ring is refused and changes nothing; the right one takes the cost,
// spends the ore and makes the sword the tempered one, which cannot be refined again.
TEST_F(WorldScriptTest, TheMerchantRefinesTheSwordWithTheOreAndRefusesEveryOtherRequest) {
    const std::string sword = std::to_string(WorldScript::kBagSwordUUID);
    const std::string ore = std::to_string(WorldScript::kOreUUID);
    const auto refine = [&](const std::string& target, const std::string& result,
                            const std::string& materials, const std::string& recipe, const std::string& npc,
                            const std::string& ring) {
        return driver::NamedRequest{"CS_Request_ItemUpgrade", {target, result, materials, recipe, npc, ring}};
    };
    auto options = Options({kTryOn, kEnter, refine(sword, "10008", ore, "2", "1001", "0"),  // another recipe
                            refine(sword, "10008", ore, "1", "1004", "0"),                  // another NPC
                            refine(sword, "10001", ore, "1", "1001", "0"),                  // another result
                            refine(sword, "10008", "7", "1", "1001", "0"),  // the clover for the ore
                            refine(sword, "10008", "", "1", "1001", "0"),   // no material
                            refine(ore, "10008", ore, "1", "1001", "0"),    // the ore as the target
                            refine(sword, "10008", ore, "1", "1001", "3"),  // a ring that is a scroll
                            refine(sword, "10008", ore, "1", "1001", "0"),
                            refine(sword, "10008", ore, "1", "1001", "0")});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::string refused =
        "CS_Request_ItemUpgrade: result 0 (gold=" + kOwnGold + ", status=1, result1=0, result2=-1)";
    std::vector<std::string> expected(7, refused);
    expected.push_back("CS_Request_ItemUpgrade: result 0 (gold=" +
                       std::to_string(WorldScript::kOwnGold - 500) + ", status=0, result1=412, result2=-1)");
    // The ore is spent and the sword is tempered now: the same request again is refused.
    expected.push_back("CS_Request_ItemUpgrade: result 0 (gold=" +
                       std::to_string(WorldScript::kOwnGold - 500) + ", status=1, result1=0, result2=-1)");
    EXPECT_EQ(expected, LinesOf(lines, "CS_Request_ItemUpgrade")) << Joined(lines);
    EXPECT_EQ(m_world->Refines(), 1);
    EXPECT_EQ(m_world->ItemIDOf(WorldScript::kBagSwordUUID), demo::kTemperedSwordItem);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kBagSwordUUID), 1000);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kOreUUID), -1);
    EXPECT_EQ(m_world->OwnGold(), WorldScript::kOwnGold - 500);
}

// The chieftain's lottery takes the festival sack and the clover: for the item prize a copper ring comes at
// the bag's first free index, for the Dien prize the gold rises; a wrong sack, material or prize kind is
// refused with nothing taken.
TEST_F(WorldScriptTest, TheLotteryTakesTheSackAndTheCloverForARingOrDienAndRefusesWrongClaims) {
    const std::string sack = std::to_string(WorldScript::kSackUUID);
    const std::string clover = std::to_string(WorldScript::kCloverUUID);
    const struct {
        std::string prize;
        std::string answer;
        std::uint64_t gold;
    } kCases[] = {
        {"1",
         "items=[{0, 1002, 210001, 0, 801, 100}], result=0, gold=0, item={0, 0, 0, 0, 0, 0}, gold2=" +
             std::to_string(WorldScript::kOwnGold - 100),
         WorldScript::kOwnGold - 100},
        {"2",
         "items=[], result=0, gold=0, item={0, 0, 0, 0, 0, 0}, gold2=" +
             std::to_string(WorldScript::kOwnGold - 100 + WorldScript::kLotteryDien),
         WorldScript::kOwnGold - 100 + WorldScript::kLotteryDien},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.prize);
        Start();
        auto options = Options({kTryOn,
                                kEnter,
                                {"CS_Gamble_Item", {"2", sack, clover, c.prize}},    // another record
                                {"CS_Gamble_Item", {"1", clover, clover, c.prize}},  // the clover as the sack
                                {"CS_Gamble_Item", {"1", sack, "", c.prize}},        // no clover
                                {"CS_Gamble_Item", {"1", sack, clover, "3"}},        // no such prize here
                                {"CS_Gamble_Item", {"1", sack, clover, c.prize}}});
        std::vector<std::string> lines;
        ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
        const std::vector<std::string> answers = LinesOf(lines, "CS_Gamble_Item");
        ASSERT_EQ(5u, answers.size()) << Joined(lines);
        for (int n = 0; n < 4; ++n)
            EXPECT_NE(std::string::npos,
                      answers[static_cast<size_t>(n)].find("gold2=" + kOwnGold + ", status=1)"))
                << answers[static_cast<size_t>(n)];
        EXPECT_EQ("CS_Gamble_Item: result 0 (" + c.answer + ", status=0)", answers[4]);
        EXPECT_EQ(m_world->LotteryClaims(), 1);
        EXPECT_EQ(m_world->BagIndexOf(WorldScript::kSackUUID), -1);
        EXPECT_EQ(m_world->BagIndexOf(WorldScript::kCloverUUID), -1);
        EXPECT_EQ(m_world->OwnGold(), c.gold);
        EXPECT_EQ(m_world->ItemAt(1002) != 0, c.prize == "1");
    }
}

// The treasure door takes the old key for a round shield at the first free index, once.
TEST_F(WorldScriptTest, TheTreasureDoorTradesTheKeyForAShieldOnce) {
    const std::string key = std::to_string(WorldScript::kKeyUUID);
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Treasure_Item", {"2", key}},  // another box
                            {"CS_Treasure_Item", {"1", std::to_string(WorldScript::kOreUUID)}},  // the ore
                            {"CS_Treasure_Item", {"1", key}},
                            {"CS_Treasure_Item", {"1", key}}});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::string none = "item={0, 0, 0, 0, 0, 0}, gold=";
    const std::string after = std::to_string(WorldScript::kOwnGold - 200);
    EXPECT_EQ(
        (std::vector<std::string>{
            "CS_Treasure_Item: result 0 (" + none + kOwnGold + ", status=1)",
            "CS_Treasure_Item: result 0 (" + none + kOwnGold + ", status=1)",
            "CS_Treasure_Item: result 0 (item={0, 1002, 10002, 0, 801, 100}, gold=" + after + ", status=0)",
            "CS_Treasure_Item: result 0 (" + none + after + ", status=1)"}),
        LinesOf(lines, "CS_Treasure_Item"))
        << Joined(lines);
    EXPECT_EQ(m_world->TreasureTrades(), 1);
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kKeyUUID), -1);
    EXPECT_EQ(m_world->ItemIDOf(801), demo::kShieldItem);
}

// A rename needs the scroll of renaming and a free name of four to twenty letters and digits; the refusals
// come in that order and keep the scroll, the rename spends it and the next logon lists the new name.
TEST_F(WorldScriptTest, ARenameNeedsTheScrollAndAFreePlainNameAndTheLogonListsIt) {
    const std::string scroll = std::to_string(WorldScript::kRenameScrollUUID);
    auto options =
        Options({kTryOn,
                 kEnter,
                 {"CS_Change_AvatarNickName", {"Tamsin", "3"}},  // taken, and the buff scroll
                 {"CS_Change_AvatarNickName", {"Tamsin", scroll}},
                 {"CS_Change_AvatarNickName", {"Ald", scroll}},
                 {"CS_Change_AvatarNickName", {"Ald win", scroll}},
                 {"CS_Change_AvatarNickName", {"Aldwinofthenorthhill", scroll}},  // 20, the field's all
                 {"CS_Change_AvatarNickName", {"Aldwin2", scroll}}});
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const auto status = [](int code) {
        return "CS_Change_AvatarNickName: result 0 (status=" + std::to_string(code) + ")";
    };
    EXPECT_EQ((std::vector<std::string>{status(36), status(15), status(1), status(1), status(0), status(36)}),
              LinesOf(lines, "CS_Change_AvatarNickName"))
        << Joined(lines);
    EXPECT_EQ(m_world->Renames(), 1);
    EXPECT_EQ(m_world->OwnName(), "Aldwinofthenorthhill");
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kRenameScrollUUID), -1);
    auto again = Options();
    lines.clear();
    ASSERT_EQ(0, Run(again, lines)) << Joined(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "avatar 0: \"Aldwinofthenorthhill\", index 1, template 1, id 1, level 50, gold " +
                            kOwnGold),
              lines.end())
        << Joined(lines);
}

// A guild is founded once, for its price, with a four-byte password and a plain name; the register's
// information follows with the founder as master and only member.
TEST_F(WorldScriptTest, AGuildIsFoundedOnceForItsPriceAndItsInformationFollows) {
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Guild_Create", {"Greenwardens", "739"}},
                            {"CS_Guild_Create", {"Green wardens", "7391"}},
                            {"CS_Guild_Create", {"Greenwardens", "73911"}},
                            {"CS_Guild_Create", {"Greenwardenhallss", "7391"}},  // 17
                            {"CS_Guild_Create", {"Greenwardenhalls", "7391"}},   // 16
                            {"CS_Guild_Create", {"Greenwardens", "7391"}}});
    options.waitFor = {"SC_Guild_Info"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::string after = std::to_string(WorldScript::kOwnGold - 250000);
    EXPECT_EQ(
        (std::vector<std::string>{"CS_Guild_Create: result 0 (guildID=0, gold=" + kOwnGold + ", status=10)",
                                  "CS_Guild_Create: result 0 (guildID=0, gold=" + kOwnGold + ", status=121)",
                                  "CS_Guild_Create: result 0 (guildID=0, gold=" + kOwnGold + ", status=10)",
                                  "CS_Guild_Create: result 0 (guildID=0, gold=" + kOwnGold + ", status=121)",
                                  "CS_Guild_Create: result 0 (guildID=77, gold=" + after + ", status=0)",
                                  "CS_Guild_Create: result 0 (guildID=0, gold=" + after + ", status=10)"}),
        LinesOf(lines, "CS_Guild_Create"))
        << Joined(lines);
    const std::vector<std::string> info = LinesOf(lines, "SC_Guild_Info");
    ASSERT_EQ(1u, info.size()) << Joined(lines);
    EXPECT_NE(std::string::npos, info[0].find("\"Aldric\"}]")) << info[0];
    EXPECT_NE(std::string::npos, info[0].find("{77, \"Greenwardenhalls\", \"Aldric\", ")) << info[0];
    EXPECT_EQ(m_world->GuildsFounded(), 1);
    EXPECT_EQ(m_world->OwnGold(), WorldScript::kOwnGold - 250000);
}

// The chieftain's buff costs the price of the own level's band (level 50: band 3) and the buff of that
// band follows; another NPC gives none.
TEST_F(WorldScriptTest, TheChieftainsBuffCostsItsBandsPriceAndTheBuffFollows) {
    auto options = Options({kTryOn, kEnter, {"CS_NPC_Buff", {"1001"}}, {"CS_NPC_Buff", {"1004"}}});
    options.waitFor = {"SC_Avatar_Buff"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::string after = std::to_string(WorldScript::kOwnGold - 1500);
    EXPECT_EQ((std::vector<std::string>{"CS_NPC_Buff: result 0 (gold=" + kOwnGold + ", status=1)",
                                        "CS_NPC_Buff: result 0 (gold=" + after + ", status=0)"}),
              LinesOf(lines, "CS_NPC_Buff"))
        << Joined(lines);
    EXPECT_EQ((std::vector<std::string>{"SC_Avatar_Buff(targetID=1, buffType=3, skillID=9300023, value1=15, "
                                        "value2=0, flag=0)"}),
              LinesOf(lines, "SC_Avatar_Buff"))
        << Joined(lines);
    EXPECT_EQ(m_world->NpcBuffs(), 1);
}

// The other avatar's stand, opened before the own avatar enters: the scope shows it seated and named, the
// catalogue lists its coat, and the coat is sold once onto a free bag index; a taken index, another
// owner or other goods are refused. Closed, it has no catalogue and it stands up.
TEST_F(WorldScriptTest, TheOtherAvatarsStandSellsItsCoatOnceOntoAFreeBagIndex) {
    m_world->OpenOtherStand();
    const std::string other = std::to_string(WorldScript::kOtherAvatarID);
    const std::string goods = std::to_string(WorldScript::kStandGoodsUUID);
    auto options = Options({kTryOn,
                            kEnter,
                            {"CS_Get_Catalogue", {other}},
                            {"CS_Avatar_Buy_Goods", {other + "," + goods + ",1001"}},  // the potions' cell
                            {"CS_Avatar_Buy_Goods", {"7," + goods + ",1003"}},
                            {"CS_Avatar_Buy_Goods", {other + ",702,1003"}},
                            {"CS_Avatar_Buy_Goods", {other + "," + goods + ",1003"}},
                            {"CS_Avatar_Buy_Goods", {other + "," + goods + ",1004"}}});
    options.waitFor = {"SC_Get_Catalogue", "SC_Buy_GoodsItem", "SC_Error",
                       "SC_Error",         "SC_Error",         "SC_Error"};
    std::vector<std::string> lines;
    ASSERT_EQ(0, Run(options, lines)) << Joined(lines);
    const std::vector<std::string> scope = LinesOf(lines, "SC_GetScope_Avatar");
    ASSERT_EQ(1u, scope.size()) << Joined(lines);
    EXPECT_NE(std::string::npos, scope[0].find("13001, \"Tamsin\", \"Wayside Wares\"")) << scope[0];
    EXPECT_EQ(
        (std::vector<std::string>{"SC_Get_Catalogue(ownerID=2, goods=[{0, 5000, 10004, 0, 701, 100, 150}])"}),
        LinesOf(lines, "SC_Get_Catalogue"))
        << Joined(lines);
    EXPECT_EQ((std::vector<std::string>{"SC_Buy_GoodsItem(param={2, 701, {0, 1003, 10004, 0, 801, 100}, " +
                                        std::to_string(WorldScript::kOwnGold - 150) + ", 150})"}),
              LinesOf(lines, "SC_Buy_GoodsItem"))
        << Joined(lines);
    // The potions' cell is taken, 7 owns no stand, 702 is no goods, and the coat is sold already.
    EXPECT_EQ(LinesOf(lines, "SC_Error"),
              (std::vector<std::string>{"SC_Error(code=75)", "SC_Error(code=21)", "SC_Error(code=22)",
                                        "SC_Error(code=22)"}))
        << Joined(lines);
    EXPECT_EQ(m_world->OtherStandPurchases(), 1);
    EXPECT_EQ(m_world->ItemAt(1003), 801);

    m_world->CloseOtherStand();
    auto after = Options({kTryOn, kEnter, {"CS_Get_Catalogue", {other}}});
    after.waitFor = {"SC_GetScope_Avatar", "SC_Error"};
    lines.clear();
    ASSERT_EQ(0, Run(after, lines)) << Joined(lines);
    EXPECT_TRUE(LinesOf(lines, "SC_Get_Catalogue").empty()) << Joined(lines);
    const std::vector<std::string> standing = LinesOf(lines, "SC_GetScope_Avatar");
    ASSERT_EQ(1u, standing.size()) << Joined(lines);
    EXPECT_NE(std::string::npos, standing[0].find("1001, \"Tamsin\", \"\"")) << standing[0];
}

}  // namespace
