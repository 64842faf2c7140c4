/*
 * Runs the client against a test server and checks what the game master messages 21003 to 21015 do
 * to it. `Apply` hands a batch of messages to the client, and the checks then read the own
 * avatar's record, the entities, the spawn list and the recorded window calls, chat lines and
 * message box. The recordings pile up across batches, so a test that looks at them again clears
 * them in between. Spawn edits are also followed the other way, as requests the server receives,
 * and a removal is pumped until the exit flag is set.
 */
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/session/error_msg_wnd.h"
#include "client/world/spawn_list.h"
#include "tests/client/session/priv_fixture.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"

namespace {

using privtest::MakeItem;
using privtest::MakeSkill;
using privtest::Msg;
using Texts = std::vector<std::string>;

class GMTest : public privtest::PrivTest {
protected:
    /// The chat box's system lines without colour; each announced line is also the message box's text.
    void ExpectAnnounced(const Texts& lines) {
        EXPECT_EQ(ChatTexts(), lines);
        for (const auto& line : avatarHost.chat) {
            EXPECT_EQ(line.type, 7);
            EXPECT_EQ(line.colour, std::nullopt);
        }
        // With nothing expected there is no last line to compare, and `back()` on an empty vector
        // is undefined; the box is then left unchecked.
        if (lines.empty()) return;
        EXPECT_TRUE(box.IsShow());
        EXPECT_EQ(box.GetText(), lines.back());
    }
};

TEST_F(GMTest, ChatBarsGoldAndLevelChangesAreToldAndApplied) {
    Own().SetLevel(12);
    TPrivData changed;
    changed.SetLevel(30);
    changed.SetGold(77);

    Apply({Msg(21007, int32_t{15}), Msg(21012, uint64_t{5000000000})});
    ExpectAnnounced({"You may not send chat messages for 15 minutes.",
                     "The amount of Dien in your possession is now 5000000000."});
    // The amount lies above 2^32 - 1; cut to 32 bits it would read 705032704.
    EXPECT_EQ(Own().GetGold(), 5000000000u);

    // Both still hold what the first batch left: two chat lines and a shown box would fail the
    // next checks.
    avatarHost.chat.clear();
    box.Reset();
    Apply({Msg(21008, changed)});
    EXPECT_EQ(ChatTexts(), Texts{"Your character level has been changed from 12 to 30 ."});
    EXPECT_FALSE(box.IsShow()) << "a level change goes to the chat box only";
    EXPECT_EQ(Own().GetLevel(), 30);
    EXPECT_EQ(Own().GetGold(), 77u);
}

TEST_F(GMTest, GiftsBecomeEntitiesAndOnlyAKnownTemplateIsAnnounced) {
    // Of the ids sent below, 40001 and 1100001 get a template; 40009 and 1100009 stay unknown.
    AddItemTemplate(40001, "Cap");
    auto skill = std::make_unique<CSkillTemplate>();
    skill->m_nSkillID = 1100001;
    skill->m_strName = "Whirl";
    data.data.m_SkillProp.AddSkillTemplate(1100001, std::move(skill));

    Apply({Msg(21010, MakeItem(1, 40009, 40)), Msg(21010, MakeItem(2, 40001, 41)),
           Msg(21010, MakeItem(2, 40001, 42)), Msg(21009, MakeSkill(3, 1100001, 120)),
           Msg(21009, MakeSkill(4, 1100009, 121))});

    EXPECT_NE(Client().FindItemEntity(1), nullptr) << "placed although nothing can be said about it";
    ASSERT_NE(Client().FindItemEntity(2), nullptr);
    EXPECT_EQ(Client().FindItemEntity(2)->GetItem()->GetItemIndex(), 41) << "the first of a TempUUID stays";
    EXPECT_NE(Client().FindSkillEntity(3), nullptr);
    EXPECT_NE(Client().FindSkillEntity(4), nullptr);
    // A taken TempUUID is refused: the inventory is not given the item again, and nothing is told of it.
    EXPECT_EQ(
        windows.calls,
        (Texts{"CCarryBox::AddItem 40009 item:40009/1 -1 -1", "CCarryBox::AddItem 40001 item:40001/2 -1 -1",
               "SkillInventory::PushTSkill skill:1100001/3", "SkillInventory::PushTSkill skill:1100009/4"}));
    ExpectAnnounced({"The item Cap has been given to you.", "Whirl skill has been made available to you."});
}

TEST_F(GMTest, AMoveArmsTheWarpAndTransparencyFollowsTheFlag) {
    TAvatar other;
    other.SetID(5);
    other.SetAvatarTemplateID(1);
    // Avatar 5 has to enter the view before its flag comes, as the flag goes to an avatar found by
    // id; no avatar 6 has entered, so that message finds none.
    Apply({Msg(14007, other), Msg(21003, int16_t{7}, CNTVector(100.0f, 0.0f, 200.0f)),
           Msg(21004, int32_t{5}, uint8_t{1}), Msg(21004, int32_t{6}, uint8_t{1})});
    EXPECT_EQ(windows.calls, Texts{"CCashPortal::ResetReturnPoint"});
    EXPECT_TRUE(avatarHost.m_bWarpArmed);
    EXPECT_EQ(avatarHost.m_nWarpWorld, 7);
    EXPECT_EQ(avatarHost.m_vWarpPos.x, 100.0f);
    EXPECT_EQ(avatarHost.m_vWarpPos.z, 200.0f);
    EXPECT_EQ(avatarHost.m_bWarpFlag, 0);
    CAvatarEntity* seen = Client().GetClientSession()->FindAvatarEntity(5);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->GetTAvatar()->IsTransparent());

    Apply({Msg(21004, int32_t{5}, uint8_t{0})});
    EXPECT_FALSE(seen->GetTAvatar()->IsTransparent());
}

TEST_F(GMTest, SpawnPointsTakeTheMessagesFloatsAndLeaveByPosition) {
    // The second and the fifth field travel as the bits of floats.
    Apply(
        {Msg(21014, int32_t{5}, std::bit_cast<int32_t>(1.5f), 100.0f, 9.0f, std::bit_cast<int32_t>(-50.0f)),
         Msg(21014, int32_t{6}, std::bit_cast<int32_t>(2.0f), 300.0f, 0.0f, std::bit_cast<int32_t>(40.0f))});
    const CSpawnList& list = Client().GetSpawnList();
    EXPECT_TRUE(list.IsActive());
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries()[0].m_nMonsterID, 5);
    EXPECT_EQ(list.GetEntries()[0].m_fValue, 1.5f);
    EXPECT_EQ(list.GetEntries()[0].m_fX, 100.0f);
    EXPECT_EQ(list.GetEntries()[0].m_fZ, -50.0f);
    ASSERT_EQ(windows.calls.size(), 2u);
    // `rfind` from position 0 matches at the start or not at all, so this tests the prefix and
    // leaves the rest of the text open.
    EXPECT_EQ(windows.calls[0].rfind("marker 2 at 100,", 0), 0u) << windows.calls[0];

    windows.calls.clear();
    Apply({Msg(21015, 100.0f, -50.0f)});
    // 100, -50 is where the first point stands, so monster 6 at 300, 40 is the one left.
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntries()[0].m_nMonsterID, 6);
    ASSERT_EQ(windows.calls.size(), 2u);
    EXPECT_EQ(windows.calls[0], "world particles cleared");

    Client().SetMyAvatarEntity(nullptr);
    Apply({Msg(21014, int32_t{7}, 0, 1.0f, 0.0f, 0), Msg(21015, 300.0f, 40.0f)});
    EXPECT_EQ(list.GetEntries().size(), 1u) << "without an own avatar the list is left alone";
}

TEST_F(GMTest, ASpawnRequestEmptiesTheListFirstAndOtherSpawnEditsLeaveIt) {
    struct Case {
        const char* line;
        size_t left;  // spawn points kept
    };
    // `/reqspawn` empties the list with or without an argument, while `/reqspawnx` merely begins
    // the same way and leaves the point.
    const Case cases[] = {{"/addspawn 5 1.5", 1}, {"/reqspawn", 0}, {"/reqspawn 3", 0}, {"/reqspawnx", 1}};
    // Counts over the cases, because the server keeps the earlier requests: 1 for the first line,
    // 4 for the last.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Apply({Msg(21014, int32_t{5}, std::bit_cast<int32_t>(1.5f), 100.0f, 9.0f,
                   std::bit_cast<int32_t>(-50.0f))});
        Client().RequestSpawnEdit(c.line);
        EXPECT_EQ(Client().GetSpawnList().GetEntries().size(), c.left);
        // The line goes to the server as typed, whatever it did to the list.
        EXPECT_TRUE(Received(9017, ++sent));
        // Earlier cases' requests are still in the server's list; the last one that reads as 9017
        // belongs to this case.
        std::string last;
        for (const auto& m : server.GetReceived()) {
            CSRequest<9017> edit;
            if (testserver::ReadClientRequest<9017>(m, edit)) last = static_cast<const char*>(edit.command);
        }
        EXPECT_EQ(last, c.line);
        // Gives the next case an empty list, so `left` counts from its own single point.
        Client().GetSpawnList().Clear();
    }
}

struct PurgeCase {
    const char* what;
    int32_t code;
    bool critical;  // a session-ending message is already shown
    std::string text;
    int32_t question;  // the question box's text, 0 none
};

class GMPurgeTest : public privtest::PrivTest, public ::testing::WithParamInterface<PurgeCase> {};

TEST_P(GMPurgeTest, ARemovalClosesTheConnectionTellsWhyUnlessToldAndEndsTheProgram) {
    const PurgeCase& c = GetParam();
    // Leaves the text of code 1 in the box; the case then sends code 3, whose own text must not
    // replace it.
    if (c.critical) box.ShowKickResult(1, CErrorMsgWnd::kTypeOK);
    ASSERT_TRUE(server.Push(Msg(21006, c.code)));
    ASSERT_TRUE(PumpUntil([&] { return avatarHost.IsExitFlag(); }));
    EXPECT_TRUE(server.WaitForClientGone(testsupport::kPatience)) << "the connection is closed";
    EXPECT_EQ(box.GetText(), c.text);
    EXPECT_EQ(avatarHost.m_nQuestionText, c.question);
    // Code 4 asks through the question box and leaves the message box empty; the other cases
    // expect 0 here, and then mode and purpose are not looked at.
    if (c.question) {
        EXPECT_EQ(avatarHost.m_nQuestionMode, 1);
        EXPECT_EQ(avatarHost.m_nQuestionPurpose, 1000);
    }
}

// The instances are named by index, as a test name may hold no spaces and `what` does.
INSTANTIATE_TEST_SUITE_P(
    Codes, GMPurgeTest,
    ::testing::Values(PurgeCase{"code 1", 1, false, "Connection with the server has ended.", 0},
                      PurgeCase{"code 2", 2, false, "Connection with the server has ended.", 0},
                      PurgeCase{"code 3", 3, false,
                                "Connection failed due to the account already being in use", 0},
                      PurgeCase{"code 4", 4, false, "", 231},
                      PurgeCase{"already told", 3, true, "Connection with the server has ended.", 0}),
    [](const ::testing::TestParamInfo<PurgeCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
