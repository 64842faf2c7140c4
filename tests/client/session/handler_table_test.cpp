#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "client/session/result_table.h"
#include "netlib/sc_message_table.h"
#include "tests/client/session/session_fixture.h"
#include "tools/testserver/server_message_samples.h"

namespace {

using sessiontest::ConnectedTest;
using sessiontest::SessionTest;

constexpr uint16_t kGMRemovalType = 21006;

// Every slot of the handler interface, walked from the library's one table of server messages, is the
// game client's own handler with exactly that message's fields.
#define SC_MSG(type, handler, ...)                                                              \
    static_assert(std::is_same_v<decltype(&CGameClient::handler),                               \
                                 GS_RESULT (CGameClient::*)(SC_PP_MAP(SC_PARAM, __VA_ARGS__))>, \
                  #handler " is not the game client's own");
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
#include "netlib/sc_messages.def"

// One message of every type the library dispatches, outside a map and outside the application: each
// reaches its handler, none stops the queue, none makes a session or ends the program; unknown types and
// the dropped type are skipped. The error message's report is what shows they ran in order. The game
// master's removal is left out: ending the connection and the program is its whole point (its own tests
// show it).
TEST_F(ConnectedTest, EveryServerMessageReachesItsHandlerInArrivalOrder) {
    sessiontest::GameDataScope data;
    host.m_pWindows = &windows;
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        windows.Log().clear();
        const std::vector<CNTPacket> samples = testserver::SampleServerMessages(seed);
        ASSERT_EQ(samples.size(), kSCMessageTypeCount);
        for (const CNTPacket& message : samples)
            if (message.GetType() != kGMRemovalType) {
                ASSERT_TRUE(server.Push(message));
            }
        ASSERT_TRUE(server.Push(testserver::BuildMessage(CNTMainClient::kDroppedType)));
        ASSERT_TRUE(server.Push(testserver::BuildMessage(9999, [](CNTPacket& p) { p << int32_t{7}; })));
        ASSERT_TRUE(server.Push(testserver::BuildMessage(29001, [](CNTPacket& p) { p << int32_t{71}; })));
        ASSERT_TRUE(PumpUntil([&] {
            const std::vector<GS_RESULT> told = windows.ReportedResults();
            return !told.empty() && told.back() == 71;
        }));
        // The samples' own error message came first, the last one after every other message.
        EXPECT_EQ(windows.ReportedResults().size(), 2u);
        EXPECT_EQ(Client().GetClientSession(), nullptr);
        EXPECT_FALSE(host.m_bExit);
        EXPECT_EQ(host.questions, 0);
        EXPECT_TRUE(Client().IsReceiving());
    }
}

TEST_F(SessionTest, IgnoredMessagesAnswerByTheSessionAndChangeNothing) {
    CGameClient& c = Client();
    std::vector<TWorldItem> items;
    std::vector<TMonster> monsters;
    std::vector<TNPC> npcs;
    std::vector<TItem> ownItems;
    std::vector<TSkill> skills;
    TNPC npc;
    int16_t v16 = 1;
    int32_t v32 = 1;
    for (const bool session : {false, true}) {
        SCOPED_TRACE(session);
        if (session) c.CreateClientSession(1);
        const GS_RESULT guarded = session ? GS_SUCCESS : GS_NOT_FOUND_SESSION;
        EXPECT_EQ(c.SC_GetScope_NPC(npcs), guarded);
        EXPECT_EQ(c.SC_AddScope_NPC(npc), guarded);
        EXPECT_EQ(c.SC_Skill_Reserved(v16), guarded);
        EXPECT_EQ(c.SC_GetScope_All(items, monsters, npcs), GS_SUCCESS);
        EXPECT_EQ(c.SC_Load_ItemsSkills(ownItems, skills, 1), GS_SUCCESS);
        EXPECT_EQ(c.SC_Item_Reserved(v16), GS_SUCCESS);
        EXPECT_EQ(c.SC_GM_Reserved(v16), GS_SUCCESS);
        EXPECT_EQ(c.SC_Party_Reserved(v32), GS_SUCCESS);
        EXPECT_EQ(c.SC_Guild_Reserved(), GS_SUCCESS);
        EXPECT_EQ(c.GetClientSession() != nullptr, session);
    }
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_FALSE(box.IsShow());
}

}  // namespace
