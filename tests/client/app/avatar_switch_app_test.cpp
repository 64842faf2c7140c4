// The windows that show or keep something of the own avatar, through the application's own hosts: one
// avatar of the test server's world script enters, its windows are left open with what it did in them,
// the world is left (through the exit window to avatar selection, or by a lost connection and a new logon)
// and the account's other avatar enters. Every window starts from the avatar now in the world, and nothing
// of the previous avatar's dealings is said to the new session.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/gui/quest_dlg_box.h"
#include "client/session/avatar_select.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/exit_wnd.h"
#include "client/session/logon_avatars.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/dps_meter_wnd.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/friend_list.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/party.h"
#include "client/windows/community/quest_tracker_wnd.h"
#include "client/windows/community/quest_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/ware_house.h"
#include "client/world/avatar_entity.h"
#include "client/world/skill_entity.h"
#include "netlib/item_records.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tools/testserver/world_script.h"

namespace avatarswitch {

/// How the first avatar leaves the world before the second enters.
enum class Leave { kAvatarSelection, kLostConnection };

constexpr uint32_t kOtherAvatarID = 77;
constexpr uint16_t kTryOnSession = 1006;
constexpr uint16_t kLeaveSession = 1008;
constexpr uint16_t kGetBankBalance = 1019;
constexpr uint16_t kDropSkill = 6006;

/// What one window showed or kept of the first avatar, and how it must look once the second entered.
struct WindowRow {
    const char* window;
    std::function<void()> use;
    std::function<void(const std::string& first, const std::string& second)> check;
};

/// A request of the first avatar's whose answer has not come when the avatar leaves: the wait it starts in
/// its window.
struct PendingRow {
    const char* request;
    std::function<void()> send;
    std::function<bool()> waiting;
};

class AvatarSwitchAppTest : public clienttest::AppTest, public ::testing::WithParamInterface<Leave> {
protected:
    AvatarSwitchAppTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Serve();
    }
    void TearDown() override {
        GetGameClient().SetClientDisconnect(true);
        GetGameClient().Disconnect();
        m_script.reset();
        m_server.reset();
        clienttest::AppTest::TearDown();
    }

    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    template <class W>
    W& Window() {
        W* window = Main().WindowOf<W>();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    /// A server of the world script for the demo account, as a channel of server selection.
    void Serve() {
        CGameClient& client = GetGameClient();
        client.SetClientDisconnect(true);
        client.Disconnect();
        m_script.reset();
        ServeDemoWorld(m_server, m_script);
    }
    /// The account's avatars as the login screen makes them; their slots in order.
    std::vector<int16_t> LogOn() { return AppTest::LogOn("demo", "demo"); }
    /// The board's enter button on the slot, then the scene's start as the world's loading ends it; the
    /// entered avatar's name.
    std::string Enter(int16_t slot) {
        CAvatarSelect screen(AppAvatarSelectHost());
        screen.m_nSlot = slot;
        screen.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
        EXPECT_EQ(m_app->m_nAppState, GAME_INIT_STATE);
        CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
        EXPECT_EQ(me, GetGameClient().FindMyAvatar(slot));
        m_app->m_nAppState = GAME_PLAY_STATE;
        Main().InitWindows();
        return me && me->GetTAvatar() ? std::string(me->GetTAvatar()->GetNickname()) : std::string();
    }
    /// The server ends the connection; the player answers the notice, which leaves the world for the
    /// server selection at the frame's end.
    void LoseTheConnection() {
        ASSERT_NO_FATAL_FAILURE(AnswerTheLostConnection(*m_server));
        Step();
        ASSERT_EQ(m_app->m_nAppState, GAME_SERVER_SELECT_STATE);
    }

    /// The windows, each used by the first avatar as a player would leave it.
    std::vector<WindowRow> Rows() {
        auto& barter = Window<Cbater>();
        auto& duel = Window<CPkInterface>();
        auto& stand = Window<CPrivateStore>();
        auto& info = Window<CAvatarInfoWnd>();
        auto& party = Window<CParty>();
        auto& guild = Window<CGuild>();
        auto& friends = Window<CFriendlist>();
        auto& chat = Window<CChatBox>();
        auto& quests = Window<CQuestWnd>();
        auto& tracker = Window<CQuestTrackerWnd>();
        auto& meter = Window<CDPSMeterWnd>();
        auto& strip = Window<CUIItemBuffWnd>();
        auto& warehouse = Window<CWareHouse>();
        auto names = [](const std::string& text, const std::string& first, const std::string& second) {
            return testing::Message() << "'" << text << "' of " << first << " and " << second;
        };
        return {
            {"barter",
             [&barter] {
                 barter.Show();
                 ASSERT_TRUE(barter.IsShow());
             },
             [&barter, names](const std::string& first, const std::string& second) {
                 EXPECT_FALSE(barter.IsShow());
                 EXPECT_EQ(barter.GetPartnerID(), 0u);
                 barter.Show();
                 ASSERT_TRUE(barter.IsShow());
                 const std::string greeting = barter.OwnNameText();
                 EXPECT_NE(greeting.find(second), std::string::npos) << names(greeting, first, second);
                 EXPECT_EQ(greeting.find(first), std::string::npos) << names(greeting, first, second);
                 barter.CloseWindow();
             }},
            {"duel",
             [&duel] {
                 duel.OnResponse(static_cast<int32_t>(kOtherAvatarID), 1);
                 duel.Show();
                 ASSERT_TRUE(duel.IsShow());
                 ASSERT_TRUE(duel.OwnSlot(0).used);
             },
             [&duel, names](const std::string& first, const std::string& second) {
                 EXPECT_FALSE(duel.IsShow());
                 EXPECT_EQ(duel.GetPkState(), 0);
                 EXPECT_FALSE(duel.OwnSlot(0).used) << "the own duel row was " << first << "'s";
                 EXPECT_EQ(duel.OwnGreeting(), "") << names(duel.OwnGreeting(), first, second);
             }},
            {"own stand",
             [&stand] {
                 stand.Show();
                 ASSERT_TRUE(stand.IsShow());
             },
             [&stand, names](const std::string& first, const std::string& second) {
                 EXPECT_FALSE(stand.IsShow());
                 EXPECT_EQ(stand.TitleText().find(first), std::string::npos)
                     << names(stand.TitleText(), first, second);
                 stand.Show();
                 EXPECT_NE(stand.TitleText().find(second), std::string::npos)
                     << names(stand.TitleText(), first, second);
                 stand.Close(false);
             }},
            {"character page",
             [&info] {
                 // Points to spend, and the box asking how many for the first statistic.
                 GetGameClient().GetMyAvatarEntity()->GetTPrivData()->SetParamPoint(3);
                 info.Show();
                 const RectF& plus = info.StatButton(0).m_Rect;
                 info.OnLButtonUp(static_cast<int32_t>((plus.left + plus.right) / 2),
                                  static_cast<int32_t>((plus.top + plus.bottom) / 2));
                 ASSERT_TRUE(info.WaitsForLine());
             },
             [&info](const std::string&, const std::string&) {
                 EXPECT_FALSE(info.IsShow());
                 EXPECT_FALSE(info.WaitsForLine()) << "the points of the previous avatar wait to be spent";
                 EXPECT_EQ(info.PendingStat(), -1);
             }},
            {"party",
             [&party] {
                 CPartyMember ara;
                 ara.m_nID = kOtherAvatarID;
                 ara.m_strName = "Ara";
                 party.AddMember(ara);
                 party.RequestMakeParty(static_cast<int32_t>(kOtherAvatarID) + 1);
                 ASSERT_TRUE(party.IsInParty());
             },
             [&party](const std::string&, const std::string&) {
                 EXPECT_FALSE(party.IsInParty());
                 EXPECT_EQ(party.InvitedID(), -1) << "the invitation was the previous avatar's";
                 EXPECT_EQ(party.InviterID(), -1);
             }},
            {"guild",
             [&guild] {
                 std::vector<struct_Guild_Member> members(1);
                 members[0].m_strName = GetGameClient().GetMyAvatarEntity()->GetTAvatar()->GetNickname();
                 struct_Guild_Info info;
                 info.m_strGuildName = "Wardens";
                 info.m_strMasterName = members[0].m_strName;
                 guild.SetGuildInfo(members, info);
                 guild.Open();
                 ASSERT_TRUE(guild.IsMaster());
             },
             [&guild](const std::string&, const std::string&) {
                 EXPECT_FALSE(guild.IsShow());
                 EXPECT_FALSE(guild.IsKnown());
                 EXPECT_FALSE(guild.IsMaster());
                 EXPECT_EQ(std::string(guild.GetMasterName()), "");
                 EXPECT_EQ(std::string(guild.Info().m_strGuildName), "");
             }},
            {"friend list",
             [&friends] {
                 friends.AddName("Ara", 5, 0);
                 friends.Open();
                 ASSERT_NE(friends.FindFriend("Ara", 0), nullptr);
             },
             [&friends](const std::string&, const std::string&) {
                 EXPECT_FALSE(friends.IsShow());
                 EXPECT_EQ(friends.FindFriend("Ara", 0), nullptr);
             }},
            {"chat",
             [&chat] {
                 ASSERT_TRUE(chat.SetWhisperTarget("Ara"));
                 ASSERT_EQ(chat.ChatMode(), 1);
             },
             [&chat](const std::string&, const std::string&) {
                 EXPECT_TRUE(chat.IsShow()) << "the chat box is always there";
                 EXPECT_EQ(chat.TypedRecipient(), "") << "whispers would go to the previous avatar's partner";
                 EXPECT_EQ(chat.ChatMode(), 0);
             }},
            {"quests",
             [&quests, &tracker] {
                 QuestTextEntry done;
                 done.name = "Wolves";
                 done.title = "Wolves";
                 done.done = true;
                 quests.SetQuests(0, {done});
                 QuestTrackerEntry tracked;
                 tracked.name = "Wolves";
                 tracker.UpdateEntry(tracked);
                 ASSERT_TRUE(quests.HasClaimableReward());
             },
             [&quests, &tracker](const std::string&, const std::string&) {
                 EXPECT_TRUE(quests.TabList(0).empty()) << "the quest list is the previous avatar's";
                 EXPECT_FALSE(quests.HasClaimableReward()) << "the tool bar blinks for the previous avatar";
                 EXPECT_TRUE(tracker.Entries().empty());
             }},
            {"damage meter",
             [&meter] {
                 meter.AddDamage(5102, 300.0f);
                 ASSERT_EQ(meter.Line(0).total, 300);
             },
             [&meter](const std::string&, const std::string&) {
                 EXPECT_FALSE(meter.IsShow());
                 EXPECT_EQ(meter.Line(0).total, 0) << "the previous avatar's damage is counted";
             }},
            {"warehouse",
             [&warehouse] {
                 warehouse.Show();
                 ASSERT_TRUE(warehouse.IsShow());
             },
             [&warehouse](const std::string&, const std::string&) {
                 EXPECT_FALSE(warehouse.IsShow()) << "the previous avatar's visit to the warehouse goes on";
             }},
            {"item-buff strip",
             [&strip] {
                 strip.SetBuffItem(5, 25, 330001, TItem{});
                 ASSERT_NE(strip.GetBuffItem(25), nullptr);
             },
             [&strip](const std::string&, const std::string&) { EXPECT_EQ(strip.GetBuffItem(25), nullptr); }},
        };
    }

    /// The first avatar's requests left without their answers.
    std::vector<PendingRow> PendingRows() {
        auto& bag = Window<CCarryBox>();
        auto& warehouse = Window<CWareHouse>();
        auto& book = Window<SkillInventory>();
        GUIItem& cursor = Main().Item();
        return {
            {"a skill dropped from the book",
             [this, &book, &cursor] {
                 TSkill skill;
                 skill.SetTempUUID(901);
                 skill.SetSkillID(1100001);
                 skill.SetSkillIndex(100);
                 ASSERT_TRUE(GetGameClient().AddSkillEntity(new TSkill(skill)));
                 TSkill* held = GetGameClient().FindSkillEntity(901)->GetSkill();
                 ASSERT_TRUE(cursor.HoldItem(SkillInventory::kBoxID, 0, 1100001, nullptr, held));
                 book.DropSkill();
                 // The demo world refuses the drop, which does not end the book's wait; the refusal is
                 // handled before the next request, so it ends none of theirs.
                 ASSERT_TRUE(m_server->WaitForReceived(kDropSkill, 1, testsupport::kPatience));
                 ASSERT_TRUE(testsupport::WaitUntil([this] {
                     Step();
                     return GetErrorMsgWnd().IsShow();
                 }));
                 GetErrorMsgWnd().Reset();
             },
             [&book] { return book.IsDropPending(); }},
            {"a drop from the bag", [&bag] { bag.SetDropPending(true); },
             [&bag] { return bag.IsDropPending(); }},
            {"a use from the bag", [&bag] { bag.SetUsePending(true); },
             [&bag] { return bag.IsUsePending(); }},
            {"a draw from the warehouse", [&warehouse] { warehouse.SetDrawPending(true); },
             [&warehouse] { return warehouse.IsRequestPending(); }},
        };
    }
    /// The first avatar leaves the world as the parameter says, and the account is back at the avatars.
    void LeaveTheWorld(const std::vector<int16_t>& slots) {
        if (GetParam() == Leave::kAvatarSelection) {
            m_app->m_ExitWnd.Choose(CExitWnd::kSelectAvatar);
            ASSERT_EQ(m_app->m_nWorldSwitch, 2);
            // The leave goes after every request the first avatar made: once it is in, so are they.
            ASSERT_TRUE(m_server->WaitForReceived(kLeaveSession, 1, testsupport::kPatience));
            Step();
            ASSERT_EQ(m_app->m_nAppState, GAME_AVATAR_SELECT_STATE);
        } else {
            ASSERT_NO_FATAL_FAILURE(LoseTheConnection());
            ASSERT_NO_FATAL_FAILURE(Serve());
            ASSERT_EQ(LogOn(), slots);
        }
    }

    std::unique_ptr<testserver::TestServer> m_server;
    std::unique_ptr<testserver::WorldScript> m_script;
};

// A window waiting for the answer to the previous avatar's request would hold back the same request of the
// avatar now in the world, for an answer its session never gives.
TEST_P(AvatarSwitchAppTest, NoWindowWaitsForAnAnswerToThePreviousAvatarsRequests) {
    const std::vector<int16_t> slots = LogOn();
    ASSERT_EQ(slots.size(), 2u);
    ASSERT_FALSE(Enter(slots[0]).empty());
    const std::vector<PendingRow> rows = PendingRows();
    for (const PendingRow& row : rows) {
        SCOPED_TRACE(row.request);
        row.send();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(row.waiting());
    }
    ASSERT_NO_FATAL_FAILURE(LeaveTheWorld(slots));
    // The entry of the other avatar, before its scene starts, and once it has.
    CAvatarSelect screen(AppAvatarSelectHost());
    screen.m_nSlot = slots[1];
    screen.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
    ASSERT_EQ(m_app->m_nAppState, GAME_INIT_STATE);
    for (const PendingRow& row : rows) EXPECT_FALSE(row.waiting()) << row.request << ", as the avatar enters";
    m_app->m_nAppState = GAME_PLAY_STATE;
    Main().InitWindows();
    for (const PendingRow& row : rows) EXPECT_FALSE(row.waiting()) << row.request << ", in the world";
}

TEST_P(AvatarSwitchAppTest, EveryWindowOfTheOwnAvatarStartsFromTheAvatarThatEntersNext) {
    const std::vector<int16_t> slots = LogOn();
    ASSERT_EQ(slots.size(), 2u);
    const std::string first = Enter(slots[0]);
    ASSERT_FALSE(first.empty());
    const std::vector<WindowRow> rows = Rows();
    for (const WindowRow& row : rows) {
        SCOPED_TRACE(row.window);
        row.use();
        if (HasFatalFailure()) return;
    }

    ASSERT_NO_FATAL_FAILURE(LeaveTheWorld(slots));
    // Nothing of the first avatar's dealings reaches the session the second one enters: only the entry
    // (and, after a new logon, the bank) is asked for.
    const size_t before = m_server->GetReceived().size();
    const std::string second = Enter(slots[1]);
    ASSERT_FALSE(second.empty());
    ASSERT_NE(second, first);
    const std::vector<testserver::ClientMessage> received = m_server->GetReceived();
    for (size_t i = before; i < received.size(); ++i)
        EXPECT_TRUE(received[i].type == kTryOnSession || received[i].type == kGetBankBalance)
            << "request " << received[i].type;

    for (const WindowRow& row : rows) {
        SCOPED_TRACE(row.window);
        row.check(first, second);
    }
    EXPECT_FALSE(m_app->GameScreen().GetQuestDlgBox().IsShow());
}

INSTANTIATE_TEST_SUITE_P(BothWays, AvatarSwitchAppTest,
                         ::testing::Values(Leave::kAvatarSelection, Leave::kLostConnection),
                         [](const ::testing::TestParamInfo<Leave>& info) {
                             return info.param == Leave::kAvatarSelection ? "ThroughAvatarSelection"
                                                                          : "AfterALostConnection";
                         });

}  // namespace avatarswitch
