#include "client/windows/community/friend_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/gui/gui_host.h"
#include "client/windows/community/chat_box.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/checked_access.h"

namespace communitytest {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

class FriendListTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        friends.Create();
        Mark();
    }
    std::vector<std::string> FriendRequests(size_t count = 0) { return Requests(7004, 7006, count); }
    /// The server's next answer to an insert (kNever: none at all).
    void AnswerInsert(uint32_t status) {
        if (status == kNever) {
            ScriptNoReply(7004);
            return;
        }
        CSRequest<7004> reply;
        reply.status = status;
        ScriptReply(reply);
    }
    void AnswerDelete(uint32_t status) {
        if (status == kNever) {
            ScriptNoReply(7005);
            return;
        }
        CSRequest<7005> reply;
        reply.status = status;
        ScriptReply(reply);
    }
    void Listed(int32_t id, const char* name, int16_t list, int32_t key1 = 0, int16_t key2 = 0) {
        struct_Friend_List record;
        record.m_nID = id;
        record.m_strName = name;
        record.m_nList = list;
        record.m_nKey1 = key1;
        record.m_nKey2 = key2;
        ASSERT_TRUE(friends.AddFriend(record, list));
    }
    std::vector<std::string> Names(int16_t list) {
        std::vector<std::string> names;
        for (const FriendRow& row : friends.List(list))
            names.push_back(static_cast<const char*>(row.entry.m_strName));
        return names;
    }
    static std::pair<int32_t, int32_t> In(const CLogInButton& b) {
        return {static_cast<int32_t>(b.m_Rect.left) + 2, static_cast<int32_t>(b.m_Rect.top) + 2};
    }

    CFriendlist& friends = *main.WindowOf<CFriendlist>();
};

TEST_F(FriendListTest, PagesHoldTenEntriesAndOpeningStartsAtTheFirst) {
    friends.Open();
    EXPECT_EQ(friends.PageLabel(), "[1/0]");
    for (int32_t i = 1; i <= 23; ++i) Listed(i, ("F" + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(friends.PageLabel(), "[1/3]");
    for (int i = 0; i < 4; ++i) {
        auto [x, y] = In(friends.m_NextButton);
        EXPECT_TRUE(friends.LButtonUp(x, y));
    }
    EXPECT_EQ(friends.PageLabel(), "[3/3]");
    EXPECT_EQ(friends.PageRows(), (std::vector<size_t>{20, 21, 22}));
    // The blocked tab pages on its own.
    auto [tx, ty] = In(friends.m_TabButtons[1]);
    EXPECT_TRUE(friends.LButtonUp(tx, ty));
    EXPECT_EQ(friends.PageLabel(), "[1/0]");
    auto [px, py] = In(friends.m_PrevButton);
    EXPECT_TRUE(friends.LButtonUp(px, py));
    EXPECT_EQ(friends.GetPage(), 1);
    friends.SetTab(0);
    friends.Close(false);
    friends.Open();
    EXPECT_EQ(friends.PageLabel(), "[1/3]");
    EXPECT_EQ(FriendRequests(2), (Texts{"CS_Friendlist_OnOff()", "CS_Friendlist_OnOff()"}));
    // The list takes 70 from the server and no more.
    for (int32_t i = 24; i <= 70; ++i) Listed(i, ("F" + std::to_string(i)).c_str(), 0);
    struct_Friend_List extra;
    extra.m_strName = "over";
    EXPECT_FALSE(friends.AddFriend(extra, 0));
    EXPECT_TRUE(friends.IsFull(0));
    // A name the full list holds, sent again, keeps its one row: fullness refuses new names only.
    Listed(171, "F70", 0);
    EXPECT_EQ(Names(0).size(), 70u);
}

TEST_F(FriendListTest, InsertsAreRefusedLocallyOrByTheAnswerAndNoAnswerChangesNothing) {
    Listed(5, "Bram", 0);
    // The own name, listed by an old session: the own-name refusal still comes first.
    Listed(4, "Orla", 0);
    struct Case {
        const char* name;
        int16_t list;
        uint32_t answer;
        bool added;
        bool sent;
        Texts infos;
        Texts chat3;
        size_t failureLines;
    };
    const Case cases[] = {
        {"Orla", 0, 0, false, false, {"Cannot register yourself."}, {}, 0},
        {"Bram", 0, 0, false, false, {"That player is already registered."}, {}, 0},
        {"Cade", 0, 0, true, true, {"Cade has been added to Friends List."}, {}, 0},
        // Blocking says the same as befriending.
        {"Dun", 1, 0, true, true, {"Dun has been added to Friends List."}, {}, 0},
        {"Eve", 0, 130, false, true, {}, {"That player is already registered."}, 0},
        {"Finn", 0, 7, false, true, {}, {}, 0},
        // No answer is a failure, not an insert.
        {"Gus", 0, kNever, false, true, {}, {}, 1},
    };
    for (const Case& c : cases) {
        Mark();
        host.info.clear();
        host.chat.clear();
        AnswerInsert(c.answer);
        EXPECT_EQ(friends.RequestInsert(c.name, c.list), c.added) << c.name;
        EXPECT_EQ(friends.FindFriend(c.name, c.list) != nullptr,
                  c.added || std::string(c.name) == "Bram" || std::string(c.name) == "Orla")
            << c.name;
        EXPECT_EQ(FriendRequests(c.sent ? 1 : 0).size(), c.sent ? 1u : 0u) << c.name;
        EXPECT_EQ(Infos(), c.infos) << c.name;
        EXPECT_EQ(Chat(3), c.chat3) << c.name;
        EXPECT_EQ(Chat(7).size(), c.failureLines) << c.name;
    }
    // A name added in this session is online and cannot be deleted until the server lists it again.
    const CFriendEntry* cade = friends.FindFriend("Cade", 0);
    ASSERT_NE(cade, nullptr);
    EXPECT_TRUE(cade->m_bOnline);
    EXPECT_EQ(cade->m_nID, 0);
    EXPECT_TRUE(friends.IsBlocked("Dun"));
    EXPECT_FALSE(friends.IsBlocked("Cade"));
}

TEST_F(FriendListTest, DeletesAreAskedAndOnlyAZeroAnswerRemoves) {
    Listed(5, "Bram", 0);
    Listed(6, "Cade", 0);
    friends.Open();
    const FriendRow& row = testsupport::Nth(friends.List(0), 1);
    auto [x, y] = In(row.deleteButton);
    EXPECT_TRUE(friends.LButtonUp(x, y));
    EXPECT_FALSE(friends.IsShow());
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), CFriendlist::kAskDelete);
    EXPECT_EQ(main.QuestDlgBox().m_strText, "Do you wish to delete Cade from the list?");
    AnswerDelete(9);
    friends.RequestDelete();
    EXPECT_EQ(Names(0), (Texts{"Bram", "Cade"}));
    EXPECT_FALSE(friends.IsShow());
    host.info.clear();
    AnswerDelete(0);
    friends.RequestDelete();
    EXPECT_EQ(Names(0), Texts{"Bram"});
    EXPECT_EQ(Infos(), Texts{"Cade has been deleted."});
    EXPECT_TRUE(friends.IsShow());
    const Texts sent = FriendRequests(4);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_NE(sent[1].find("friendID=6, value=0"), std::string::npos);
    EXPECT_EQ(sent.back(), "CS_Friendlist_OnOff()");
    // No answer at all (the connection gives up on it): nothing is removed.
    friends.AskDelete(0, 0);
    AnswerDelete(kNever);
    friends.RequestDelete();
    EXPECT_EQ(Names(0), Texts{"Bram"});
    EXPECT_FALSE(friends.IsShow());
}

TEST_F(FriendListTest, StatusMessagesRenameByKeysAndBlockedSpeakersAreNotHeard) {
    Listed(5, "Bram", 0, 900, -3);
    Listed(6, "Cade", 1);
    // The same two keys under a new name: a renamed friend; the widened 16-bit key matches.
    friends.RenameFriend(900, -3, "Bramble");
    EXPECT_EQ(Names(0), Texts{"Bramble"});
    friends.RenameFriend(900, 3, "Other");
    EXPECT_EQ(Names(0), Texts{"Bramble"});

    CAvatarEntity* cade = PutInView(16, "Cade");
    CAvatarEntity* dun = PutInView(17, "Dun");
    uint16_t cadeID = 16, dunID = 17;
    CQuvCharString<200> text("hello");
    EXPECT_EQ(Client().SC_OtherAvatar_Chat(cadeID, text), 0);
    EXPECT_EQ(Client().SC_OtherAvatar_Chat(dunID, text), 0);
    EXPECT_TRUE(cade->m_strChat.empty());
    EXPECT_EQ(dun->m_strChat, "hello");
}

TEST_F(FriendListTest, TheWhisperButtonStartsTheChatInputToTheFriend) {
    Listed(5, "Bram", 0);
    friends.AddName("Cade", 0, 0);
    friends.Open();
    CChatBox& chat = *main.WindowOf<CChatBox>();
    // The press on the button took the keyboard from the chat box.
    chat.SetChatInput(false);
    // The offline friend's whisper button is inert.
    auto [bx, by] = In(testsupport::Nth(friends.List(0), 0).whisperButton);
    EXPECT_FALSE(friends.LButtonUp(bx, by));
    EXPECT_FALSE(chat.IsChatInput());
    auto [cx, cy] = In(testsupport::Nth(friends.List(0), 1).whisperButton);
    EXPECT_TRUE(friends.LButtonUp(cx, cy));
    EXPECT_EQ(chat.ChatMode(), 1);
    EXPECT_EQ(chat.TypedRecipient(), "Cade");
    EXPECT_TRUE(chat.IsChatInput());
    EXPECT_TRUE(chat.MessageBoxHasFocus()) << "the whisper is typed at once";
    EXPECT_TRUE(Requests(2000, 2030).empty());
}

TEST_F(FriendListTest, TheTitleStripDragsTheListAndItsRowsFollow) {
    Listed(5, "Bram", 0);
    friends.Open();
    const int32_t x = friends.X(), y = friends.Y();
    const float deleteLeft = testsupport::Nth(friends.List(0), 0).deleteButton.m_Rect.left;
    const float closeLeft = friends.m_CloseButton.m_Rect.left;
    // A press on the close button's strip is the button's, not a drag.
    gui.m_State.leftButtonDown = true;
    gui.m_State.mouseMessage = SEL_LEFTMOUSEDOWN;
    gui.m_State.mouseX = static_cast<int32_t>(closeLeft) + 5;
    gui.m_State.mouseY = y + 5;
    friends.OnDraw();
    gui.m_State.mouseMessage = 7;
    gui.m_State.mouseX -= 100;
    friends.OnDraw();
    EXPECT_EQ(friends.X(), x);
    gui.m_State.leftButtonDown = false;
    friends.OnDraw();
    // The title strip drags.
    gui.m_State.leftButtonDown = true;
    gui.m_State.mouseMessage = SEL_LEFTMOUSEDOWN;
    gui.m_State.mouseX = x + 20;
    gui.m_State.mouseY = y + 5;
    friends.OnDraw();
    gui.m_State.mouseMessage = 7;
    gui.m_State.mouseX = x + 20 - 100;
    gui.m_State.mouseY = y + 5 + 40;
    friends.OnDraw();
    EXPECT_EQ(friends.X(), x - 100);
    EXPECT_EQ(friends.Y(), y + 40);
    EXPECT_FLOAT_EQ(testsupport::Nth(friends.List(0), 0).deleteButton.m_Rect.left, deleteLeft - 100);
    EXPECT_FLOAT_EQ(friends.m_CloseButton.m_Rect.left, closeLeft - 100);
    gui.m_State.leftButtonDown = false;
}

TEST_F(FriendListTest, TheInsertCarriesTheNameAndTheListAndTheDeleteTheEntryAndTheTab) {
    Listed(5, "Bram", 1);
    AnswerInsert(0);
    ASSERT_TRUE(friends.RequestInsert("Cade", 1));
    AnswerInsert(0);
    ASSERT_TRUE(friends.RequestInsert("Dun", 0));
    const Texts sent = FriendRequests(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].find("Cade"), std::string::npos);
    EXPECT_NE(sent[0].find("value=1"), std::string::npos);
    EXPECT_NE(sent[1].find("Dun"), std::string::npos);
    EXPECT_NE(sent[1].find("value=0"), std::string::npos);
    // The blocked tab's entry 5: its id and the tab shown go out.
    Mark();
    friends.Open();
    friends.SetTab(1);
    auto [x, y] = In(testsupport::Nth(friends.List(1), 0).deleteButton);
    EXPECT_TRUE(friends.LButtonUp(x, y));
    AnswerDelete(0);
    friends.RequestDelete();
    const Texts deletes = Requests(7005, 7005, 1);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_NE(deletes[0].find("friendID=5, value=1"), std::string::npos) << deletes[0];
    EXPECT_FALSE(friends.IsBlocked("Bram"));
}

TEST_F(FriendListTest, TheExitWindowKeepsTheListClosedAndClosingTakesItOutOfTheOrder) {
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    friends.Open();
    EXPECT_FALSE(friends.IsShow());
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
    const auto listed = [&] {
        const std::vector<int32_t> order = main.MenuProc().Order();
        return std::find(order.begin(), order.end(), WINDOW_FRIENDLIST) != order.end();
    };
    friends.Open();
    ASSERT_TRUE(friends.IsShow());
    EXPECT_TRUE(listed());
    friends.Close(false);
    EXPECT_FALSE(listed());
}

TEST_F(FriendListTest, OnlyListedEntriesAreDeletedAndBlockedNamesAreNotWhispered) {
    friends.AddName("Cade", 0, 0);
    friends.AddName("Dun", 0, 1);
    friends.Open();
    // Added in this session (id 0): its delete button takes no click.
    auto [dx, dy] = In(testsupport::Nth(friends.List(0), 0).deleteButton);
    EXPECT_FALSE(friends.LButtonUp(dx, dy));
    EXPECT_TRUE(friends.IsShow());
    EXPECT_FALSE(main.QuestDlgBox().IsShow());
    // Online, but blocked: no whisper.
    friends.SetTab(1);
    auto [wx, wy] = In(testsupport::Nth(friends.List(1), 0).whisperButton);
    EXPECT_FALSE(friends.LButtonUp(wx, wy));
    EXPECT_EQ(main.WindowOf<CChatBox>()->TypedRecipient(), "");
}

// The server sends the whole list at each entry; a second list (or one naming a friend added in this
// session) leaves one row for each name, with the server's entry id and keys and the state it had.
TEST_F(FriendListTest, AListSentAgainKeepsOneRowForEachName) {
    friends.AddName("Tamsin", 0, 0);
    const auto record = [](int32_t id, const char* name, int16_t list, int32_t key1) {
        struct_Friend_List r;
        r.m_nID = id;
        r.m_strName = name;
        r.m_nList = list;
        r.m_nKey1 = key1;
        r.m_nKey2 = 4;
        return r;
    };
    std::vector<struct_Friend_List> list = {record(2, "Tamsin", 0, 20), record(7, "Sefa", 0, 70),
                                            record(9, "Cade", 1, 90)};
    for (int sent = 0; sent < 2; ++sent) Client().SC_Friend_List(list);
    EXPECT_EQ(Names(0), (Texts{"Tamsin", "Sefa"}));
    EXPECT_EQ(Names(1), (Texts{"Cade"}));
    const CFriendEntry& tamsin = testsupport::Nth(friends.List(0), 0).entry;
    EXPECT_EQ(tamsin.m_nID, 2) << "the server's entry id: the row can be deleted";
    EXPECT_EQ(tamsin.m_nKey1, 20);
    EXPECT_EQ(tamsin.m_nKey2, 4);
    EXPECT_TRUE(tamsin.m_bOnline) << "a row's state stays until a status message changes it";
    EXPECT_FALSE(testsupport::Nth(friends.List(0), 1).entry.m_bOnline);
    // The name is the same in the other list: a blocked name is its own row.
    list = {record(11, "Sefa", 1, 70)};
    Client().SC_Friend_List(list);
    EXPECT_EQ(Names(1), (Texts{"Cade", "Sefa"}));
    EXPECT_EQ(Names(0), (Texts{"Tamsin", "Sefa"}));
}

TEST_F(FriendListTest, TheStatusReadsOfflineOnlyForAFriendThatIsNotOnline) {
    Listed(5, "Bram", 0);
    friends.AddName("Cade", 0, 0);
    EXPECT_EQ(CFriendlist::StatusText(testsupport::Nth(friends.List(0), 0).entry), "(Off line)");
    // Online before any status message told its world: the world's name is empty.
    EXPECT_EQ(CFriendlist::StatusText(testsupport::Nth(friends.List(0), 1).entry), "()");
}

}  // namespace
}  // namespace communitytest
