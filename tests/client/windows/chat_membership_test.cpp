// Party and guild chat ask the party and the guild window whether the player belongs to them, so a player
// whose name changed keeps both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/party.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/windows/community_fixture.h"

namespace communitytest {
namespace {

using Texts = std::vector<std::string>;

class ChatMembershipTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        chat.Create();
    }
    /// A line typed in a chat mode and sent with Enter.
    void Say(int32_t mode, const std::string& text) {
        chat.SetChatMode(mode);
        chat.StartChatInput("");
        chat.TakeLine(text);
    }
    /// The chat box's own lines of a type.
    Texts Lines(ChatType type) {
        Texts texts;
        for (const ChatMessageLine& line : chat.Messages())
            if (line.type == type && line.firstLine) texts.push_back(line.fullText);
        return texts;
    }

    CChatBox& chat = *main.WindowOf<CChatBox>();
    CParty& party = *main.WindowOf<CParty>();
    CGuild& guild = *main.WindowOf<CGuild>();
};

TEST_F(ChatMembershipTest, ARenamedPlayerKeepsPartyAndGuildChat) {
    struct Case {
        const char* what;
        bool inParty;
        bool inGuild;
        bool renamed;
    };
    const Case cases[] = {
        {"member of both", true, true, false},
        {"member of both, renamed", true, true, true},
        {"member of neither", false, false, false},
        {"member of neither, renamed", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        party.ClearParty();
        guild.ClearGuild();
        chat.Create();
        // A line equal to the one over the own head is not sent again.
        Client().GetMyAvatarEntity()->m_strChat.clear();
        OwnRecord().SetNickname("Orla");
        if (c.inParty) {
            std::vector<CPartyMember> members{Member(42, "Orla"), Member(9, "Ida")};
            party.SetMemberList(members);
        }
        if (c.inGuild) InformGuild(guild, "Bram", {"Bram", "Orla"});
        if (c.renamed) OwnRecord().SetNickname("Orlanda");
        Mark();
        Say(2, "to the party");
        Say(3, "to the guild");
        const Texts toParty = Requests(2027, 2027, c.inParty ? 1 : 0);
        const Texts toGuild = Requests(5209, 5209, c.inGuild ? 1 : 0);
        ASSERT_EQ(toParty.size(), c.inParty ? 1u : 0u);
        ASSERT_EQ(toGuild.size(), c.inGuild ? 1u : 0u);
        if (c.inParty) {
            EXPECT_NE(toParty[0].find("to the party"), std::string::npos);
        } else {
            EXPECT_EQ(Lines(ChatType::kParty), Texts{LoadTextStringCopy(340)});
        }
        if (c.inGuild) {
            EXPECT_NE(toGuild[0].find("to the guild"), std::string::npos);
        } else {
            EXPECT_EQ(Lines(ChatType::kGuild), Texts{LoadTextStringCopy(804)});
        }
    }
    OwnRecord().SetNickname("Orla");
}

}  // namespace
}  // namespace communitytest
