#include "client/windows/community/guild.h"

#include <gtest/gtest.h>

#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/windows/character/map_info_wnd.h"
#include "client/windows/community/chat_box.h"
#include "client/world/game_data.h"
#include "netlib/priv_data.h"
#include "tests/client/windows/community_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/neutral_gui_host.h"

namespace communitytest {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

class GuildTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        guild.Create();
        Mark();
    }
    static struct_Guild_Member Member(const char* name, int16_t online = 1) {
        struct_Guild_Member m;
        m.m_strName = name;
        m.m_nOnline = online;
        return m;
    }
    /// The guild "Oakhall" of id 42, led by the master named, with the members listed.
    void Inform(const char* master, std::vector<struct_Guild_Member> members) {
        struct_Guild_Info info;
        info.m_nGuildID = 42;
        info.m_strGuildName = "Oakhall";
        info.m_strMasterName = master;
        guild.SetGuildInfo(members, info);
    }
    Texts Names() {
        Texts names;
        for (const CGuildMemberEntry& m : guild.Members())
            names.push_back(static_cast<const char*>(m.m_strName));
        return names;
    }
    Texts GuildRequests(size_t count = 0) { return Requests(5201, 5210, count); }
    /// The master has the notice's 2500 Dien and sends the notice, which the server takes.
    void PostNoticeAccepted() {
        Own().SetGold(2500);
        CSRequest<5208> reply;
        reply.status = 0;
        reply.gold = 0;
        ScriptReply(reply);
        guild.RequestNotice();
    }

    CGuild& guild = *main.WindowOf<CGuild>();
};

TEST_F(GuildTest, InformationSetsTheMasterFlagAndAnEmptyListChangesNothing) {
    Inform("Orla", {});
    EXPECT_FALSE(guild.IsKnown());
    EXPECT_EQ(OwnRecord().GetGuildID(), 0);
    Inform("Orla", {Member("Bram"), Member("Orla")});
    EXPECT_TRUE(guild.IsKnown());
    EXPECT_TRUE(guild.IsMaster());
    EXPECT_EQ(OwnRecord().GetGuildID(), 42);
    // The master is listed first.
    EXPECT_EQ(Names(), (Texts{"Orla", "Bram"}));
    EXPECT_EQ(guild.FindMember("Orla")->m_nRank, CGuild::kMasterRank);
    Inform("Bram", {Member("Bram"), Member("Orla", 0)});
    EXPECT_FALSE(guild.IsMaster());
    EXPECT_EQ(guild.FindMember("Orla")->m_bOnline, 0);
    EXPECT_TRUE(main.Families().Guild().FindMember("Bram") != nullptr);
}

TEST_F(GuildTest, JoiningLeavingAndRemovalTellTheirLines) {
    struct_Guild_Member cade = Member("Cade");
    // No guild yet: a join is ignored.
    guild.OnJoin(cade);
    EXPECT_TRUE(host.chat.empty());
    Inform("Orla", {Member("Orla"), Member("Bram")});
    guild.OnJoin(cade);
    // The founder received no invitation: the stored information names the guild.
    EXPECT_EQ(Chat(3), Texts{"Cade has joined 'Oakhall' guild."});
    guild.OnLeave("Bram");
    EXPECT_EQ(testsupport::Last(Chat(3)), "Bram has withdrawn from the guild.");
    guild.OnMemberPurge("Cade");
    EXPECT_EQ(box.GetText(), "You remove Cade from the guild.");
    EXPECT_EQ(Names(), Texts{"Orla"});
    guild.OnLeave("Orla");
    EXPECT_EQ(testsupport::Last(Chat(3)), "You withdraw from Oakhall' guild.");
    EXPECT_EQ(OwnRecord().GetGuildID(), 0);
    EXPECT_FALSE(guild.IsKnown());

    // Joining oneself asks for the whole information.
    Inform("Bram", {Member("Bram"), Member("Orla")});
    struct_Guild_Member orla = Member("Orla");
    guild.OnJoin(orla);
    EXPECT_EQ(GuildRequests(1), (Texts{"CS_Guild_Info()"}));
    EXPECT_FALSE(guild.IsKnown());
    Inform("Bram", {Member("Bram"), Member("Orla")});
    guild.OnMemberPurge("Orla");
    EXPECT_EQ(testsupport::Last(Chat(3)), "You have been removed from 'Oakhall' guild.");
    EXPECT_EQ(OwnRecord().GetGuildID(), 0);
}

TEST_F(GuildTest, InvitationsErrorsAndRemovalsFollowTheRules) {
    guild.OnInvite("Bram", "Oakhall", 42);
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), 2002);
    EXPECT_EQ(main.QuestDlgBox().m_strText, "Bram invites you to join Oakhall.");
    guild.AnswerInvite(false);
    EXPECT_EQ(Chat(3), Texts{"You have rejected the guild invitation."});
    EXPECT_EQ(GuildRequests(1), Texts{"CS_Guild_Join(value=-42)"});

    guild.SetLastInvited("Dun");
    const std::pair<int32_t, const char*> errors[] = {
        {0, "Dun is already a member of another guild."},
        {1, "Unable to locate Dun.  Only players from the same world may be invited."},
        {2, "You cannot invite anymore guild members."},
        {3, "The guild doesn't exist."},
    };
    for (const auto& [code, text] : errors) {
        guild.OnGuildError(code);
        EXPECT_EQ(box.GetText(), text) << code;
    }
    box.Close();
    guild.OnGuildError(4);
    EXPECT_FALSE(box.IsShow());

    // Only the master removes, and never the master.
    Inform("Bram", {Member("Bram"), Member("Orla"), Member("Cade")});
    guild.SetSelectedMember("Cade");
    guild.RequestMemberPurge();
    EXPECT_EQ(testsupport::Last(Chat(3)), "You are not a guildmaster.");
    Inform("Orla", {Member("Orla"), Member("Cade")});
    guild.SetSelectedMember("Orla");
    guild.RequestMemberPurge();
    EXPECT_EQ(testsupport::Last(Chat(3)), "The guildmaster cannot be removed from the guild.");
    Mark();
    guild.SetSelectedMember("Cade");
    guild.RequestMemberPurge();
    EXPECT_EQ(GuildRequests(1), Texts{"CS_Guild_MemberPurge(memberName=\"Cade\")"});
    EXPECT_EQ(Names(), Texts{"Orla"});
}

TEST_F(GuildTest, TheNoticeCostsTwentyFiveHundredAndFitsItsField) {
    Inform("Orla", {Member("Orla")});
    EXPECT_FALSE(guild.SetNoticeToSend(std::string(200, 'n')));
    EXPECT_EQ(Chat(3).size(), 1u);
    // The request's field: one below, at and one above what it holds.
    for (const auto& [bytes, taken] : {std::pair{198u, true}, {199u, true}, {200u, false}})
        EXPECT_EQ(guild.SetNoticeToSend(std::string(bytes, 'n')), taken) << bytes;
    ASSERT_TRUE(guild.SetNoticeToSend("Meet at dawn"));
    Own().SetGold(2499);
    guild.RequestNotice();
    EXPECT_EQ(box.GetText(), "Not enough Dien to post the message");
    EXPECT_TRUE(GuildRequests().empty());
    PostNoticeAccepted();
    EXPECT_EQ(Own().GetGold(), 0u);
    EXPECT_EQ(guild.Info().m_strNotice, CString("Meet at dawn"));
    EXPECT_EQ(box.GetText(), "The notice has been sent.");
    // No answer: gold and notice stay.
    Own().SetGold(3000);
    ASSERT_TRUE(guild.SetNoticeToSend("Later"));
    ScriptNoReply(5208);
    guild.RequestNotice();
    EXPECT_EQ(Own().GetGold(), 3000u);
    EXPECT_EQ(guild.Info().m_strNotice, CString("Meet at dawn"));
}

/// The information page with a text-input line to type into.
class GuildInfoTest : public GuildTest {
protected:
    class LineHost : public testsupport::NeutralGUIHost {
    public:
        CConsoleInput* GetConsoleInput() override { return &console; }
        CConsoleInput console;
    };
    static COLEDateTime Date(int y, int mo, int d, int h) {
        COLEDateTime date;
        date.SetDateTime(y, mo, d, h, 0, 0);
        return date;
    }
    /// The point in the middle of a button.
    static std::pair<int32_t, int32_t> Centre(const CGUIWindow& w) {
        return {w.GetRectPos().x + w.GetRectSize().x / 2, w.GetRectPos().y + w.GetRectSize().y / 2};
    }
    void Click(CLogInButton& b) {
        const auto [x, y] = Centre(b);
        guild.OnLButtonUp(x, y);
    }
    /// The master starts a notice and focuses its box.
    void StartEditing() {
        Inform("Orla", {Member("Orla"), Member("Bram")});
        guild.Open();
        Click(page.m_EnterButton);
        ASSERT_TRUE(guild.IsNoticeEditing());
        const auto [x, y] = Centre(page.NoticeBox());
        guild.OnLButtonUp(x, y);
        ASSERT_TRUE(page.NoticeBox().HasFocus());
    }

    LineHost lines;
    ScopedGUIHost linesScope{lines};
    CConsoleInput& console = lines.console;
    CGuildInfo& page = guild.InfoPage();
};

TEST_F(GuildInfoTest, LabelsShowTheRecordAndMinusOneForDatesNeverSent) {
    guild.Open();
    EXPECT_EQ(page.LabelText(CGuildInfo::kName), "");
    EXPECT_EQ(page.LabelText(CGuildInfo::kCreateDate), "-1.-1.-1");
    EXPECT_EQ(page.LabelText(CGuildInfo::kNoticeDate), "Notice Date : -1.-1.-1 (-1)");
    EXPECT_EQ(page.LabelText(CGuildInfo::kCost), "Cost for sending a notice : 2500 Dien");
    guild.Close(false);

    struct_Guild_Info info;
    info.m_nGuildID = 42;
    info.m_strGuildName = "Oakhall";
    info.m_strMasterName = "Bram";
    info.m_CreateDate = Date(2026, 3, 7, 9);
    info.m_strNotice = "Meet at dawn";
    info.m_NoticeDate = Date(2026, 12, 15, 21);
    std::vector<struct_Guild_Member> members{Member("Bram")};
    guild.SetGuildInfo(members, info);
    guild.Open();
    EXPECT_EQ(page.LabelText(CGuildInfo::kName), "Oakhall");
    EXPECT_EQ(page.LabelText(CGuildInfo::kMaster), "Bram");
    EXPECT_EQ(page.LabelText(CGuildInfo::kCreateDate), "2026.3.7");
    EXPECT_EQ(page.LabelText(CGuildInfo::kNotice), "Meet at dawn");
    EXPECT_EQ(page.LabelText(CGuildInfo::kNoticeDate), "Notice Date : 2026.12.15 (21)");
    // A notice from the server shows at once.
    guild.SetNoticeText("Raid tonight");
    EXPECT_EQ(page.LabelText(CGuildInfo::kNotice), "Raid tonight");
}

TEST_F(GuildInfoTest, TheButtonUnderThePointDependsOnTheRole) {
    // Without a guild the quit button only says so.
    guild.Open();
    Click(page.m_QuitButton);
    EXPECT_EQ(Chat(3), Texts{"You are not a member of a guild."});
    guild.Close(false);

    // A member is asked at the next frame whether to withdraw.
    Inform("Bram", {Member("Bram"), Member("Orla")});
    guild.Open();
    Click(page.m_QuitButton);
    EXPECT_FALSE(main.QuestDlgBox().IsShow()) << "asked only when the page is drawn";
    guild.OnDraw();
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), 2000);
    EXPECT_EQ(main.QuestDlgBox().m_strText, "Do you really wish to withdraw from Oakhall guild?");
    EXPECT_EQ(page.PendingQuestion(), 0);
    main.QuestDlgBox().Close();
    guild.OnDraw();
    EXPECT_FALSE(main.QuestDlgBox().IsShow()) << "asked once";
    EXPECT_FALSE(guild.IsNoticeEditing());
    guild.Close(false);

    // The master's button at the same place starts a notice; he never withdraws.
    Inform("Orla", {Member("Orla"), Member("Bram")});
    guild.Open();
    Click(page.m_QuitButton);
    EXPECT_TRUE(guild.IsNoticeEditing());
    page.QuitGuild();
    EXPECT_EQ(testsupport::Last(Chat(3)), "The guildmaster cannot withdraw from the guild.");
    guild.OnDraw();
    EXPECT_FALSE(main.QuestDlgBox().IsShow());
}

TEST_F(GuildInfoTest, EnterPostsTheTypedNoticeAfterTheQuestion) {
    StartEditing();
    EXPECT_EQ(console.GetMaxLength(), CGuild::kNoticeLineBytes);
    EXPECT_EQ(main.EnterConsumer(EnterStep::GuildInfo), &guild);
    console.SetString("Meet at dawn");
    guild.OnDraw();
    EXPECT_EQ(page.NoticeBox().GetText(), "Meet at dawn");
    ASSERT_TRUE(main.RouteEnteredLine("Meet at dawn"));
    EXPECT_FALSE(page.NoticeBox().HasFocus());
    EXPECT_FALSE(guild.WaitsForLine());
    guild.OnDraw();
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), 2001);
    EXPECT_EQ(main.QuestDlgBox().m_strText, "Do you wish to send out this notice?");
    main.QuestDlgBox().Close();

    // OK posts what was typed.
    PostNoticeAccepted();
    EXPECT_EQ(testsupport::Last(GuildRequests(1)), "CS_Guild_Notice(id=1, notice=\"Meet at dawn\")");
    EXPECT_EQ(page.LabelText(CGuildInfo::kNotice), "Meet at dawn");
}

// The line takes 200 bytes, the box 100: a line the box cannot hold leaves it at the last text that fitted,
// and that text is what Enter posts.
TEST_F(GuildInfoTest, TheNoticeBoxKeepsTheLastTextOfAtMostAHundredBytes) {
    struct Case {
        size_t typed;
        bool keyAFrame;  // drawn after every key, or typed whole before a frame
        size_t posted;   // 0: refused as empty
    };
    const Case cases[] = {
        {99, true, 99},   {100, true, 100},  {101, true, 100}, {150, true, 100},
        {200, true, 100}, {100, false, 100}, {101, false, 0},  {150, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.keyAFrame ? " a key a frame" : " at once"));
        StartEditing();
        EXPECT_EQ(console.GetMaxLength(), CGuild::kNoticeLineBytes);
        std::string line;
        for (size_t n = 0; n < c.typed; ++n) {
            line += static_cast<char>('a' + n % 26);
            if (!c.keyAFrame && n + 1 < c.typed) continue;
            console.SetString(line);
            guild.OnDraw();
        }
        EXPECT_EQ(page.NoticeBox().GetText(), line.substr(0, c.posted));
        box.Close();
        ASSERT_TRUE(main.RouteEnteredLine(line));
        guild.OnDraw();
        if (c.posted == 0) {
            EXPECT_EQ(box.GetText(), "You must type a message first.");
            EXPECT_FALSE(main.QuestDlgBox().IsShow());
        } else {
            EXPECT_EQ(main.QuestDlgBox().GetPurpose(), 2001);
            main.QuestDlgBox().Close();
            PostNoticeAccepted();
            const std::string sent = testsupport::Last(GuildRequests());
            EXPECT_NE(sent.find("notice=\"" + line.substr(0, c.posted) + "\")"), std::string::npos) << sent;
        }
        guild.Close(false);
    }
}

TEST_F(GuildInfoTest, AnEmptyNoticeIsRefusedBeforeAnyQuestion) {
    StartEditing();
    ASSERT_TRUE(main.RouteEnteredLine(""));
    EXPECT_EQ(box.GetText(), "You must type a message first.");
    guild.OnDraw();
    EXPECT_FALSE(main.QuestDlgBox().IsShow());
    // The Post button does the same as Enter; Delete ends editing.
    box.Close();
    Click(page.m_PostButton);
    EXPECT_EQ(box.GetText(), "You must type a message first.");
    Click(page.m_DeleteButton);
    EXPECT_FALSE(guild.IsNoticeEditing());
}

TEST_F(GuildInfoTest, ClosingTheWindowEndsEditingAndEmptiesTheBoxAndLine) {
    StartEditing();
    console.SetString("half typed");
    guild.OnDraw();
    EXPECT_TRUE(guild.WaitsForLine());
    guild.Close(false);
    EXPECT_FALSE(guild.IsNoticeEditing());
    EXPECT_FALSE(guild.WaitsForLine());
    EXPECT_EQ(page.NoticeBox().GetText(), "");
    EXPECT_EQ(std::string(console.GetInputText()), "");
    EXPECT_FALSE(main.RouteEnteredLine("half typed"));
    // Another page of the open window does not take the line either.
    StartEditing();
    guild.SelectPage(1);
    EXPECT_FALSE(guild.WaitsForLine());
}

/// The member page over a guild of many members; Orla (the player) leads it unless a test says otherwise.
class GuildMemberTest : public GuildTest {
protected:
    /// Members "M1" .. "Mn" after the master, online.
    std::vector<struct_Guild_Member> Many(const char* master, int n) {
        std::vector<struct_Guild_Member> list{Member(master)};
        for (int i = 1; i <= n; ++i) list.push_back(Member(("M" + std::to_string(i)).c_str()));
        return list;
    }
    void Click(const CGUIWindow& w) {
        guild.OnLButtonUp(w.GetRectPos().x + w.GetRectSize().x / 2, w.GetRectPos().y + w.GetRectSize().y / 2);
    }

    CGuildMember& page = guild.MemberPage();
};

TEST_F(GuildMemberTest, PagesOfTenWithTheirCounter) {
    const std::pair<int, const char*> cases[] = {{0, "[1/0]"}, {10, "[1/1]"}, {11, "[1/2]"}, {70, "[1/7]"}};
    for (const auto& [count, counter] : cases) {
        guild.ClearGuild();
        for (int i = 0; i < count; ++i) page.AddMember(("M" + std::to_string(i)).c_str(), true, 1);
        EXPECT_EQ(page.PageCounterText(), counter) << count;
    }
}

TEST_F(GuildMemberTest, TheListHoldsSeventyAndRefusesInvitationsThen) {
    Inform("Orla", Many("Orla", 68));
    ASSERT_EQ(guild.Members().size(), 69u);
    EXPECT_TRUE(guild.Invite("Cade"));
    struct_Guild_Member cade = Member("Cade"), dun = Member("Dun");
    guild.OnJoin(cade);
    ASSERT_EQ(guild.Members().size(), 70u);
    // A join past the cap is not listed (the server said it joined, but the list has no room).
    guild.OnJoin(dun);
    EXPECT_EQ(guild.Members().size(), 70u);
    EXPECT_EQ(guild.FindMember("Dun"), nullptr);
    EXPECT_FALSE(guild.Invite("Eda"));
    EXPECT_EQ(box.GetText(), "You cannot invite anymore guild members.");
    // Information with more than seventy names lists the first seventy, the master first.
    Inform("Orla", Many("Orla", 80));
    EXPECT_EQ(guild.Members().size(), 70u);
    EXPECT_EQ(testsupport::First(Names()), "Orla");
}

TEST_F(GuildMemberTest, StateShowsTheMapOfTheWorldOrOffLine) {
    // The map list's names are not the ones shown: the minimap's are.
    GetGameData().m_WorldLists.AddMapName(14, "Greenvale");
    main.WindowOf<CMapInfoWnd>()->SetMapSize(25, 64, 64);
    Inform("Bram", {Member("Orla"), Member("Cade", 0), Member("Bram")});
    CString cade("Cade");
    int16_t world = 14, value = 5, online = 1;
    Client().SC_Guild_Member_Info(cade, world, value, online);
    EXPECT_EQ(page.StateText(*guild.FindMember("Cade")), "(Chatpisit)");
    EXPECT_EQ(guild.FindMember("Cade")->m_nValue, 5);
    // The player's own row names the minimap's map, whatever the record says.
    EXPECT_EQ(page.StateText(*guild.FindMember("Orla")), "(Kormoon)");
    guild.SetMemberState(0, "Cade");
    EXPECT_EQ(page.StateText(*guild.FindMember("Cade")), "(Off line)");
    CString stranger("Stranger");
    Client().SC_Guild_Member_Info(stranger, world, value, online);
    EXPECT_EQ(guild.FindMember("Stranger"), nullptr);
    guild.RenameMember("Cade", "Cadell");
    EXPECT_NE(guild.FindMember("Cadell"), nullptr);
    EXPECT_EQ(page.GetOwnRank(), 1);
}

TEST_F(GuildMemberTest, PageButtonsStopAtTheEndsAndOpeningStartsOver) {
    Inform("Orla", Many("Orla", 14));
    guild.Open();
    EXPECT_EQ(GuildRequests(1), Texts{"CS_Guild_Member_State()"});
    guild.SelectPage(1);
    Click(page.m_PrevButton);
    EXPECT_EQ(page.GetPage(), 1);
    Click(page.m_NextButton);
    EXPECT_EQ(page.PageCounterText(), "[2/2]");
    Click(page.m_NextButton);
    EXPECT_EQ(page.GetPage(), 2);
    guild.Close(false);
    guild.Open();
    EXPECT_EQ(page.GetPage(), 1);
}

TEST_F(GuildMemberTest, RowButtonsWhisperAndTheMasterRemoves) {
    Inform("Orla", Many("Orla", 14));
    CChatBox& chat = *main.WindowOf<CChatBox>();
    guild.Open();
    guild.SelectPage(1);
    Click(page.m_NextButton);
    // Page 2, third row: the 13th member. The press took the keyboard from the chat box; the whisper
    // starts its input again, so it can be typed at once.
    chat.SetChatInput(false);
    Click(page.m_WhisperButtons[2]);
    EXPECT_EQ(chat.TypedRecipient(), "M12");
    EXPECT_EQ(chat.ChatMode(), 1);
    EXPECT_TRUE(chat.IsChatInput());
    EXPECT_TRUE(chat.MessageBoxHasFocus()) << "the whisper is typed at once";
    Click(page.m_PrevButton);
    // The master's own row has neither button.
    Click(page.m_RemoveButtons[0]);
    Click(page.m_WhisperButtons[0]);
    EXPECT_FALSE(main.QuestDlgBox().IsShow());
    EXPECT_EQ(chat.TypedRecipient(), "M12");
    Click(page.m_RemoveButtons[1]);
    EXPECT_EQ(main.QuestDlgBox().GetPurpose(), 2003);
    EXPECT_EQ(main.QuestDlgBox().m_strText, "Do you really wish to remove M1 from the guild?");
    EXPECT_FALSE(guild.IsShow());
    main.QuestDlgBox().Close();

    // A member sees no remove buttons: the click whispers nothing and asks nothing.
    Inform("Bram", {Member("Bram"), Member("Orla"), Member("Cade")});
    guild.Open();
    guild.SelectPage(1);
    Click(page.m_RemoveButtons[2]);
    EXPECT_FALSE(main.QuestDlgBox().IsShow());
}

}  // namespace
}  // namespace communitytest
