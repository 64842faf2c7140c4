#include "client/windows/community/guild.h"

#include <gtest/gtest.h>

#include "netlib/priv_data.h"
#include "tests/client/windows/community_fixture.h"

namespace communitytest {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

class GuildTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        Client().SetReplyTimeout(300ms);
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
    EXPECT_EQ(Chat(3).back(), "Bram has withdrawn from the guild.");
    guild.OnMemberPurge("Cade");
    EXPECT_EQ(box.GetText(), "You remove Cade from the guild.");
    EXPECT_EQ(Names(), Texts{"Orla"});
    guild.OnLeave("Orla");
    EXPECT_EQ(Chat(3).back(), "You withdraw from Oakhall' guild.");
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
    EXPECT_EQ(Chat(3).back(), "You have been removed from 'Oakhall' guild.");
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
    EXPECT_EQ(Chat(3).back(), "You are not a guildmaster.");
    Inform("Orla", {Member("Orla"), Member("Cade")});
    guild.SetSelectedMember("Orla");
    guild.RequestMemberPurge();
    EXPECT_EQ(Chat(3).back(), "The guildmaster cannot be removed from the guild.");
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
    ASSERT_TRUE(guild.SetNoticeToSend("Meet at dawn"));
    Own().SetGold(2499);
    guild.RequestNotice();
    EXPECT_EQ(box.GetText(), "Not enough Dien to post the message");
    EXPECT_TRUE(GuildRequests().empty());
    Own().SetGold(2500);
    CSRequest<5208> reply;
    reply.status = 0;
    reply.gold = 0;
    testserver::ScriptRequestReply(server, reply);
    guild.RequestNotice();
    EXPECT_EQ(Own().GetGold(), 0u);
    EXPECT_EQ(guild.Info().m_strNotice, CString("Meet at dawn"));
    EXPECT_EQ(box.GetText(), "The notice has been sent.");
    // No answer: gold and notice stay.
    Own().SetGold(3000);
    ASSERT_TRUE(guild.SetNoticeToSend("Later"));
    testserver::ReplyScript never;
    never.never = true;
    server.ScriptReply(5208, never);
    guild.RequestNotice();
    EXPECT_EQ(Own().GetGold(), 3000u);
    EXPECT_EQ(guild.Info().m_strNotice, CString("Meet at dawn"));
}

}  // namespace
}  // namespace communitytest
