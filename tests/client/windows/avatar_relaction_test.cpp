/*
 * Drives the actions menu opened on another avatar and checks what each of its entries causes. A
 * click or hot key goes to the menu, which either sends a request to the server, opens a question,
 * chat box or window, or refuses with a chat line, a notice or an error number. The fixture puts
 * the avatar Rowan in view and offers a helper that targets, opens and clicks in one go. Tests set
 * a mark before an action so that only later requests are counted, and they clear the chat and
 * error records between cases, since these pile up.
 */
#include "client/windows/community/avatar_relaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "client/gui/console_input.h"
#include "client/gui/quest_dlg_box.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/party.h"
#include "netlib/world_records.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/client/windows/stand_in_window.h"

namespace communitytest {
namespace {

using Texts = std::vector<std::string>;

constexpr uint32_t kRowan = 77;

/// The actions menu of a real window manager on Rowan (id 77), in view; the tool bar answers from its
/// stand-in.
class AvatarRelactionTest : public CommunityTest {
protected:
    // Rowan is put in view first because the menu looks the name up by id. The mark comes last, so
    // that traffic from the set-up is not taken for a request of the menu.
    void SetUp() override {
        CommunityTest::SetUp();
        PutInView(kRowan, "Rowan");
        menu.Create();
        Mark();
    }
    /// Opens the menu on the avatar and clicks the button.
    void Click(CAvatarRelaction::Button button, int32_t target = kRowan) {
        menu.SetTargetAvatar(target);
        menu.Open();
        // Cleared after the menu has opened, so the log holds only what the click itself causes.
        main.Log().clear();
        // A point three pixels inside the corner lies within even the smallest button and is
        // independent of where the menu stands.
        const GUIPoint p = menu.m_Buttons[button].GetRectPos();
        EXPECT_TRUE(menu.LButtonUp(p.x + 3, p.y + 3)) << button;
        EXPECT_FALSE(menu.IsShow()) << "every action closes the menu";
    }
    // Compares whole lines, so a notice with the same text number but another second number does
    // not match.
    bool Logged(const std::string& line) {
        return std::find(main.Log().begin(), main.Log().end(), line) != main.Log().end();
    }
    // The casts are to references: if the manager held another implementation, they would throw
    // std::bad_cast at once.
    CStandInServices& Services() { return dynamic_cast<CStandInServices&>(main.HotKeyActions()); }
    CStandInErrorBox& Box() { return dynamic_cast<CStandInErrorBox&>(main.ErrorBox()); }

    CAvatarRelaction& menu = *main.WindowOf<CAvatarRelaction>();
    CParty& party = *main.WindowOf<CParty>();
};

TEST_F(AvatarRelactionTest, TheTargetIsNamedFromTheSessionAndTheMenuPlacedByThePointer) {
    menu.SetTargetAvatar(kRowan);
    EXPECT_EQ(menu.GetTargetName(), "Rowan");
    menu.SetTargetAvatar(999);
    EXPECT_EQ(menu.GetTargetName(), "");
    menu.SetPosition(300, 200);
    // A coordinate of -1 means leave as it is, so x keeps its 300 while y moves to 250. The
    // buttons move along: trade sits 22 below the menu's top, at 272.
    menu.SetPosition(-1, 250);
    EXPECT_EQ(menu.X(), 300);
    EXPECT_EQ(menu.Y(), 250);
    EXPECT_EQ(menu.m_Buttons[CAvatarRelaction::kTrade].GetRectPos().y, 272);
}

// The own avatar is no guild master here, so the button is not part of the menu's area at all. The
// click is not taken, and the menu therefore stays open.
TEST_F(AvatarRelactionTest, TheGuildButtonIsAGuildMastersOnly) {
    menu.SetTargetAvatar(kRowan);
    menu.Open();
    const GUIPoint p = menu.m_Buttons[CAvatarRelaction::kGuild].GetRectPos();
    EXPECT_FALSE(menu.HitTest(p.x + 3, p.y + 3));
    EXPECT_FALSE(menu.LButtonUp(p.x + 3, p.y + 3));
    EXPECT_TRUE(menu.IsShow());
}

TEST_F(AvatarRelactionTest, TradeIsAskedWithItsWaitingQuestion) {
    Click(CAvatarRelaction::kTrade);
    // The last argument is the number of requests expected; the calls that look for none leave it
    // out.
    EXPECT_EQ(Requests(4001, 4001, 1).size(), 1u);
    EXPECT_TRUE(main.QuestDlgBox().IsShow());
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), CQuestDlgBox::kBarterWaiting);
    EXPECT_EQ(main.QuestDlgBox().GetMode(), 0) << "a waiting note without buttons";
    EXPECT_EQ(Chat(7), Texts{"Waiting for Rowan to accept trade request"});

    // Asked again while the question waits: refused in the chat box, nothing sent.
    host.chat.clear();
    // The first request was sent before this mark and would otherwise spoil the check that the
    // second click sends nothing.
    Mark();
    Click(CAvatarRelaction::kTrade);
    EXPECT_EQ(Chat(7), Texts{"You are already trading with another player."});
    EXPECT_TRUE(Requests(4001, 4001).empty());
}

TEST_F(AvatarRelactionTest, TradeWhileShoppingShowsTheNoticeOnly) {
    main.OpenWindow(WINDOW_STORE);
    // The case only makes sense with the store open, so it is skipped rather than failed where the
    // store does not open by itself.
    if (!main.IsShown(WINDOW_STORE)) GTEST_SKIP() << "the store opens only for an NPC";
    Click(CAvatarRelaction::kTrade);
    EXPECT_TRUE(Logged("notice 705 50"));
    EXPECT_TRUE(Requests(4001, 4001).empty());
}

// Each row sets up one reason to refuse, or none, and lists all the places where an answer could
// appear. A refusal must speak in its one place and stay silent in the others.
TEST_F(AvatarRelactionTest, PartyInvitationByItsChecks) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        Texts chat;
        std::vector<int32_t> errors;
        bool notice;
        bool sent;
    };
    // Fills the list up to n members, counting those already entered: members(6, false) holds 42
    // and 101 to 105. Leaving the target out matters there, as otherwise the member check could be
    // the one refusing.
    const auto members = [&](int n, bool withTarget) {
        std::vector<CPartyMember> list;
        list.push_back(Member(42, "Orla"));
        if (withTarget) list.push_back(Member(kRowan, "Rowan"));
        for (int i = static_cast<int>(list.size()); i < n; ++i)
            list.push_back(Member(static_cast<uint32_t>(100 + i), "Member"));
        party.SetMemberList(list);
    };
    const std::vector<Case> cases = {
        {"free", [] {}, {"You ask 'Rowan' into your party."}, {}, false, true},
        {"duel", [&] { Services().m_nPkState = 1; }, {}, {}, true, false},
        {"cap", [&] { members(6, false); }, {}, {257}, false, false},
        {"pending",
         [&] { party.OnInvite(kRowan); },
         {"You have already invited that player."},
         {},
         false,
         false},
        {"member", [&] { members(2, true); }, {}, {350}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The party, its question, the duel state and the records are all reset, because the rows
        // share one manager and a leftover invitation would refuse the next row.
        party.ClearParty();
        party.m_QuestBox.Close();
        Services().m_nPkState = 0;
        Box().m_Shown.clear();
        host.chat.clear();
        c.setUp();
        // Set after the row's preparation, so that only requests caused by the click are counted.
        Mark();
        Click(CAvatarRelaction::kParty);
        EXPECT_EQ(Chat(7), c.chat);
        EXPECT_EQ(Box().m_Shown, c.errors);
        EXPECT_EQ(Logged("notice 630 35"), c.notice);
        EXPECT_EQ(Requests(5001, 5001, c.sent ? 1 : 0).size(), c.sent ? 1u : 0u);
    }
}

// The wording depends on the party: with members in it, the question also warns that the
// challenger will leave.
TEST_F(AvatarRelactionTest, DuelChallengeAsksTheDuelWindowUnlessADuelRuns) {
    CPkInterface& duel = *main.WindowOf<CPkInterface>();
    Click(CAvatarRelaction::kDuel);
    ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskChallenge));
    EXPECT_EQ(duel.QuestBox().m_Text.GetText(), "Will you challenge Rowan to a duel?");

    std::vector<CPartyMember> members{Member(42, "Orla"), Member(9, "Ida")};
    party.SetMemberList(members);
    // An open question blocks the next challenge, so it has to be closed before the second wording
    // can be tested. The third click below leaves it open on purpose.
    duel.QuestBox().Close();
    Click(CAvatarRelaction::kDuel);
    ASSERT_TRUE(duel.QuestBox().IsAsking(CPkInterface::kAskChallenge));
    EXPECT_EQ(duel.QuestBox().m_Text.GetText(),
              "You will automatically leave the party before challenging Rowan.  Proceed with the duel?");

    // The question still asked, or a duel running: refused twice over.
    host.chat.clear();
    Click(CAvatarRelaction::kDuel);
    EXPECT_EQ(Chat(7), Texts{"You cannot initiate a duel while fighting another player."});
    EXPECT_TRUE(Logged("notice 630 35"));
}

TEST_F(AvatarRelactionTest, FriendTakesTheNicknameFoundNow) {
    // Only the request is looked at: the insertion waits briefly for an answer that never comes.
    ScriptAnswer<7004>(kNever);
    Click(CAvatarRelaction::kFriend);
    const Texts inView = Requests(7004, 7004, 1);
    ASSERT_EQ(inView.size(), 1u);
    // The friends' list (0), not the blocked names.
    EXPECT_NE(inView[0].find("avatarName=\"Rowan\", value=0)"), std::string::npos) << inView[0];
    // Out of view: the nickname is empty.
    Mark();
    // Nobody with id 999 is in view, so no name can be found, and the name of the earlier target
    // must not be reused.
    Click(CAvatarRelaction::kFriend, 999);
    // The loop accepts a request with an empty name as well as no request at all; what it rules
    // out is Rowan's name.
    for (const std::string& request : Requests(7004, 7004))
        EXPECT_EQ(request.find("Rowan"), std::string::npos);
}

// The keys run the same actions as the buttons: K invites to the party, and B switches the chat
// box to whispering.
TEST_F(AvatarRelactionTest, HotKeysRunTheirActions) {
    menu.SetTargetAvatar(kRowan);
    menu.Open();
    menu.RelationAction('K');
    EXPECT_EQ(Requests(5001, 5001, 1).size(), 1u);
    EXPECT_FALSE(menu.IsShow());
    // The first key has closed the menu, so it is opened again; the target stays set.
    menu.Open();
    menu.RelationAction('B');
    CChatBox& chat = *main.WindowOf<CChatBox>();
    EXPECT_EQ(chat.ChatMode(), 1);
}

TEST_F(AvatarRelactionTest, WhisperGivesTheWhisperNameFieldTheKeyboardWithTheNameInIt) {
    CConsoleInput line;
    // The text-input line is a local object, so the pointer to it is taken back at the end of the
    // test.
    gui.input = &line;
    CChatBox& chat = *main.WindowOf<CChatBox>();
    chat.Create();
    // Makes sure that it is the whisper action that brings the chat box up.
    ASSERT_FALSE(chat.IsShow());
    Click(CAvatarRelaction::kWhisper);
    EXPECT_TRUE(chat.IsShow());
    EXPECT_EQ(chat.ChatMode(), 1);
    EXPECT_TRUE(chat.IsChatInput());
    // The focus belongs on the name field, not the message field, so that the name can still be
    // changed before writing.
    EXPECT_TRUE(chat.WhisperBoxHasFocus());
    EXPECT_FALSE(chat.MessageBoxHasFocus());
    EXPECT_EQ(std::string(line.GetInputText()), "Rowan") << "the name goes through the text-input line";
    EXPECT_EQ(chat.TypedRecipient(), "Rowan");
    // Enter on the name goes on to the message, with the name kept.
    chat.TakeLine(line.GetInputText());
    EXPECT_TRUE(chat.MessageBoxHasFocus());
    // The name enters the history when it is confirmed, before a message has been sent.
    EXPECT_EQ(chat.WhisperHistory(), Texts{"Rowan"});
    gui.input = nullptr;
}

// The checks run in a fixed order: duel window open, duel running, party full, invitation waiting,
// target already a member. Each row pairs two neighbours of that order, so swapping any two
// neighbouring checks makes a row fail.
TEST_F(AvatarRelactionTest, PartyAndTradeRefuseByTheFirstOfSeveralReasonsAndSendTheTargetsId) {
    // Unlike a plain full party, this one contains the target: fill(6) holds 42, 77 and 102 to
    // 105. A full party thus also gives the member reason, which has to stay silent.
    const auto fill = [&](int n) {
        std::vector<CPartyMember> list{Member(42, "Orla"), Member(kRowan, "Rowan")};
        for (int i = 2; i < n; ++i) list.push_back(Member(static_cast<uint32_t>(100 + i), "Member"));
        party.SetMemberList(list);
    };
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* notice;
        std::vector<int32_t> errors;
        Texts chat;
    };
    // Every case holds at least two reasons; only the first speaks.
    const std::vector<Case> cases = {
        {"duel window open and a duel running",
         [&] {
             // An open duel window refuses without a word: no notice, no error number and no chat
             // line, although the running duel alone would show a notice.
             main.OpenWindow(WINDOW_PKINTERFACE);
             Services().m_nPkState = 1;
         },
         nullptr,
         {},
         {}},
        {"duel running and the party full",
         [&] {
             Services().m_nPkState = 1;
             fill(6);
         },
         "notice 630 35",
         {},
         {}},
        {"party full and an invitation waiting",
         [&] {
             fill(6);
             party.m_QuestBox.SetBoxID(100, 10.0f);
         },
         nullptr,
         {257},
         {}},
        {"invitation waiting and the target a member",
         [&] {
             fill(2);
             // Error 350 for a member must not appear here, as the waiting invitation is found
             // first.
             party.m_QuestBox.SetBoxID(101, 10.0f);
         },
         nullptr,
         {},
         {"You have already invited that player."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        party.ClearParty();
        party.m_QuestBox.Close();
        Services().m_nPkState = 0;
        // The first row leaves the duel window open, and it would silently refuse every later row.
        if (main.IsShown(WINDOW_PKINTERFACE)) main.WindowOf<CPkInterface>()->CloseWindow();
        Box().m_Shown.clear();
        host.chat.clear();
        c.setUp();
        Mark();
        Click(CAvatarRelaction::kParty);
        // The notice column serves only as a yes or no; the text compared is the one written here,
        // so a row with a different notice would need this line changed.
        EXPECT_EQ(Logged("notice 630 35"), c.notice != nullptr);
        EXPECT_EQ(Box().m_Shown, c.errors);
        EXPECT_EQ(Chat(7), c.chat);
        EXPECT_TRUE(Requests(5001, 5001).empty());
    }
    // Clears the last row's state once more, since the party and the invitation it left would
    // refuse the request below.
    party.ClearParty();
    party.m_QuestBox.Close();
    Services().m_nPkState = 0;
    if (main.IsShown(WINDOW_PKINTERFACE)) main.WindowOf<CPkInterface>()->CloseWindow();
    // Free: the invitation and the barter go to avatar 77, not to the menu's place in any list.
    Mark();
    Click(CAvatarRelaction::kParty);
    EXPECT_EQ(Requests(5001, 5001, 1), Texts{"CS_Request_Make_Party(avatarID=77)"});
    // The invitation just sent does not stand in the way of a trade.
    Click(CAvatarRelaction::kTrade);
    EXPECT_EQ(Requests(4001, 4001, 1), Texts{"CS_RequestBarter(avatarID=77)"});
}

// The buttons follow each other every 33 pixels from 22 down: 22, 55, 88 and so on to 187. The
// title is 22 high, so the first button begins right where it ends.
TEST_F(AvatarRelactionTest, TheButtonsStandInOneColumnUnderTheTitle) {
    menu.SetPosition(300, 200);
    struct Case {
        CAvatarRelaction::Button button;
        int32_t dy, size;
    };
    const Case cases[] = {
        {CAvatarRelaction::kTrade, 22, 32},   {CAvatarRelaction::kWhisper, 55, 32},
        {CAvatarRelaction::kParty, 88, 32},   {CAvatarRelaction::kDuel, 121, 32},
        {CAvatarRelaction::kFriend, 154, 31}, {CAvatarRelaction::kGuild, 187, 31},
    };
    for (const Case& c : cases) {
        const GUIPoint pos = menu.m_Buttons[c.button].GetRectPos();
        const GUIPoint size = menu.m_Buttons[c.button].GetRectSize();
        EXPECT_EQ(pos.x, 300) << c.button;
        EXPECT_EQ(pos.y, 200 + c.dy) << c.button;
        EXPECT_EQ(size.x, c.size) << c.button;
        EXPECT_EQ(size.y, c.size) << c.button;
    }
    const GUIPoint title = menu.m_Buttons[CAvatarRelaction::kTitle].GetRectSize();
    EXPECT_EQ(title.x, 32);
    EXPECT_EQ(title.y, 22);
    // The left edge of the screen is a position like any other.
    menu.SetPosition(0, -1);
    // Only a negative coordinate keeps the old value. Here 0 replaces the 300, while -1 leaves y
    // at 200.
    EXPECT_EQ(menu.X(), 0);
    EXPECT_EQ(menu.Y(), 200);
}

// As long as the exit window is open the menu refuses to open, and it does not make up for it
// later; it has to be opened again.
TEST_F(AvatarRelactionTest, TheMenuOpensOnlyWithoutTheExitWindowAndItsTitleClosesIt) {
    menu.SetTargetAvatar(kRowan);
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    menu.Open();
    EXPECT_FALSE(menu.IsShow());
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
    menu.Open();
    ASSERT_TRUE(menu.IsShow());
    // Fetches the order anew on each call, so the same check serves before and after closing. A
    // menu that is hidden but still listed would be caught.
    const auto listed = [&] {
        const std::vector<int32_t> order = main.MenuProc().Order();
        return std::find(order.begin(), order.end(), WINDOW_AVATARRELATION) != order.end();
    };
    EXPECT_TRUE(listed());
    const GUIPoint p = menu.m_Buttons[CAvatarRelaction::kTitle].GetRectPos();
    // The title takes the click like a button, but its only effect is to close the menu.
    EXPECT_TRUE(menu.LButtonUp(p.x + 3, p.y + 3));
    EXPECT_FALSE(menu.IsShow());
    EXPECT_FALSE(listed());
}

TEST_F(AvatarRelactionTest, EachButtonNamesItsActionAndAnAcceptedTradeOpensTheThreeWindows) {
    const std::pair<CAvatarRelaction::Button, const char*> tips[] = {
        {CAvatarRelaction::kTrade, "Trade"},
        {CAvatarRelaction::kWhisper, "Whisper"},
        {CAvatarRelaction::kParty, "Party"},
        {CAvatarRelaction::kDuel, "PvP"},
        {CAvatarRelaction::kFriend, "Insert friend list"},
        {CAvatarRelaction::kGuild, "Guild Invitation"},
    };
    for (const auto& [button, tip] : tips)
        EXPECT_EQ(menu.m_Buttons[button].m_HelpMsg.m_strText, tip) << button;
    // Called directly, without a trade being asked for, so the three windows open through this
    // call alone.
    menu.OpenTradeWindows();
    for (int32_t id : {WINDOW_BARTER, WINDOW_INVENTORY, WINDOW_SKILLINVENTORY})
        EXPECT_TRUE(main.IsShown(id)) << id;
    // The barter already open refuses another trade in the chat box.
    host.chat.clear();
    // The refusal rests on the open barter window here, not on a waiting question as in the
    // earlier trade test, and nothing may be sent.
    Mark();
    Click(CAvatarRelaction::kTrade);
    EXPECT_EQ(Chat(7), Texts{"You are already trading with another player."});
    EXPECT_TRUE(Requests(4001, 4001).empty());
}

}  // namespace
}  // namespace communitytest
