// Every window that names a world names it as the minimap does: by the string table's map names, world 31
// split by where in it one stands, not by the map list file's names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/character/map_info_wnd.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/public_pk_interface.h"
#include "client/windows/community/friend_list.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/guild_member.h"
#include "client/windows/community/party.h"
#include "client/windows/community/quest_text.h"
#include "client/world/game_data.h"
#include "client/world/world_data.h"
#include "tests/client/windows/community_fixture.h"

namespace communitytest {
namespace {

class MapNamesTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        // The map list file names the worlds otherwise: none of these may be shown.
        for (int32_t world : {14, 25, 31})
            GetGameData().m_WorldLists.AddMapName(world, "list name " + std::to_string(world));
    }
};

TEST_F(MapNamesTest, TheFriendListAndTheQuestTextsNameAWorldAsTheMinimapDoes) {
    struct Case {
        int16_t world;
        const char* name;
    };
    // World 31 at no position is the town's part.
    const Case cases[] = {{14, "Chatpisit"}, {25, "Kormoon"}, {31, "Dadavu "}, {999, ""}};
    for (const Case& c : cases) {
        CFriendEntry online;
        online.m_bOnline = true;
        online.m_nWorldID = c.world;
        EXPECT_EQ(CFriendlist::StatusText(online), "(" + std::string(c.name) + ")") << c.world;
        EXPECT_EQ(GameDataQuestNames().MapName(c.world), c.name) << c.world;
    }
    CFriendEntry offline;
    offline.m_nWorldID = 14;
    EXPECT_EQ(CFriendlist::StatusText(offline), "(Off line)");
}

TEST_F(MapNamesTest, PartyAndDuelLinesNameWorld31ByTheBlockTheMemberStandsOn) {
    struct Case {
        float x, z;
        const char* name;
        int32_t blockX, blockZ;
    };
    // The town's part is blocks 148 to 233 by 165 to 221; the rest of world 31 is the desert.
    const Case cases[] = {
        {14800.0f, -16500.0f, "Dadavu ", 148, 165},     {23399.0f, -22199.0f, "Dadavu ", 233, 221},
        {14799.0f, -16500.0f, "Kine Desert", 147, 165}, {23400.0f, -16500.0f, "Kine Desert", 234, 165},
        {15000.0f, -22200.0f, "Kine Desert", 150, 222},
    };
    CParty& party = *main.WindowOf<CParty>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.blockX) + "," + std::to_string(c.blockZ));
        const std::string expected =
            std::string(c.name) + "  X:" + std::to_string(c.blockX) + "  Z:" + std::to_string(c.blockZ);
        CPartyMember ida = Member(9, "Ida");
        ida.m_nZoneID = 31;
        ida.m_vPos = CNTVector(c.x, 0.0f, c.z);
        std::vector<CPartyMember> members{Member(42, "Orla"), ida};
        party.ClearParty();
        party.SetMemberList(members);
        ASSERT_EQ(party.GetMemberCount(), 2);
        const int32_t slot = party.FindMemberSlot(9);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(party.LineTooltip(slot), expected);

        CPkMemberSlot fighter;
        fighter.data.m_nZoneID = 31;
        fighter.data.m_vPos = CNTVector(c.x, 0.0f, c.z);
        EXPECT_EQ(CPublicPkInterface::PositionText(fighter), expected);
    }
}

TEST_F(MapNamesTest, ADuelOpponentsMoveNamesTheWorldAtItsLastPosition) {
    CPkInterface& duel = *main.WindowOf<CPkInterface>();
    duel.Create();
    struct_PK_Member members;
    CPKMember brin;
    brin.m_nID = 9;
    brin.m_strName = "Brin";
    members.m_vecTeamB.push_back(brin);
    duel.OnPkMembers(members);
    CNTVector town(15000.0f, 0.0f, -17000.0f);
    duel.SetMemberData(9, town);
    duel.OnMemberMove(9, 31);
    CNTVector desert(1000.0f, 0.0f, -1000.0f);
    duel.SetMemberData(9, desert);
    duel.OnMemberMove(9, 31);
    duel.OnMemberMove(9, 25);
    EXPECT_EQ(Chat(7), (std::vector<std::string>{"Brin moves to Dadavu  ", "Brin moves to Kine Desert ",
                                                 "Brin moves to Kormoon "}));
    duel.Reset();
}

TEST_F(MapNamesTest, TheGuildPageNamesTheOwnPlaceByTheMinimapAndOthersByTheirWorld) {
    CGuildMember& page = main.WindowOf<CGuild>()->MemberPage();
    CMapInfoWnd& minimap = *main.WindowOf<CMapInfoWnd>();
    minimap.SetMapSize(31, 256, 256);
    Client().GetMyAvatarEntity()->SetAvtPos(30000.0f, 0.0f, -30000.0f);
    CGuildMemberEntry own;
    own.m_strName = "Orla";
    own.m_bOnline = 1;
    own.m_nWorldID = 25;
    EXPECT_EQ(page.StateText(own), "(Kine Desert)") << "where the player stands, not the world on record";
    Client().GetMyAvatarEntity()->SetAvtPos(15000.0f, 0.0f, -17000.0f);
    EXPECT_EQ(page.StateText(own), "(Dadavu )");
    CGuildMemberEntry other;
    other.m_strName = "Ida";
    other.m_bOnline = 1;
    other.m_nWorldID = 14;
    EXPECT_EQ(page.StateText(other), "(Chatpisit)");
    other.m_bOnline = 0;
    EXPECT_EQ(page.StateText(other), "(Off line)");
}

}  // namespace
}  // namespace communitytest
