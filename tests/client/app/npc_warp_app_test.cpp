// The NPC's warp with the application's wiring: the NPC window asks the server for the warp by the NPC's id;
// a granted answer makes the tool bar's portal forget where it would bring the player back and arms the
// application's warp to the world and place of the answer, a refused one changes neither.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/gui/gui_host.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/character/cash_portal.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/nt_vector.h"
#include "netlib/world_records.h"
#include "tests/client/app/app_fixture.h"
#include "tools/testserver/client_requests.h"

namespace npcwarpapp {

constexpr int16_t kGuide = 1004;
constexpr uint32_t kGuideEntity = 6;
const CNpcWarpEntry kHarbour[] = {{1, 2, 3, "Harbour"}};

class NpcWarpAppTest : public clienttest::AppTest {
protected:
    NpcWarpAppTest() : AppTest(Display::kNone) {}
    void SetUp() override {
        clienttest::AppTest::SetUp();
        me = EnterPlayingWorld(1);
        ASSERT_NE(me, nullptr);
        auto t = std::make_unique<CNpcTemplate>();
        t->m_nNpcID = kGuide;
        t->m_strName = "Guide";
        t->m_nEntityID = static_cast<int32_t>(kGuideEntity);
        t->m_bServices[3] = true;  // the warp
        t->m_Warps = kHarbour;
        ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(t)));
        auto* npc = new CNPCEntity();
        auto* record = new TNPC();
        record->SetID(kGuideEntity);
        record->SetNpcTemplateID(kGuide);
        npc->SetTNPC(record);
        GetGameClient().GetClientSession()->AddNPCEntity(npc);
        npc->SetNpcPos(1600.0f, 0.0f, -2500.0f);
        me->SetAvtPos(1500.0f, 0.0f, -2500.0f);
        server = ConnectToTestServer();
        ASSERT_NE(server, nullptr);
        Main().InitWindows();
    }
    GUI_MainGame& Main() { return m_app->GameScreen().GetMainGame(); }
    /// The NPC ids of the warp requests the server took.
    std::vector<int32_t> WarpRequests() {
        std::vector<int32_t> out;
        for (const testserver::ClientMessage& m : server->GetReceived()) {
            CSRequest<1016> request;
            if (m.type == 1016 && testserver::ReadClientRequest(m, request)) out.push_back(request.warpID);
        }
        return out;
    }

    CAvatarEntity* me = nullptr;
    std::unique_ptr<testserver::TestServer> server;
};

TEST_F(NpcWarpAppTest, AGrantedWarpArmsTheAnswersWarpAndThePortalForgetsItsReturnPoint) {
    CCashPortal& portal = *Main().WindowOf<CCashPortal>();
    CNpcInterface& window = *Main().WindowOf<CNpcInterface>();
    struct Case {
        const char* answer;
        uint32_t status;
        bool warped;
    };
    size_t asked = 0;
    for (const Case& c : {Case{"granted", 0, true}, Case{"refused", 7, false}}) {
        SCOPED_TRACE(c.answer);
        // The portal took the player to its world from here: it remembers world 1 and this place.
        const GUIPoint button = portal.Button().GetPos();
        ASSERT_TRUE(portal.LButtonUp(button.x + 2, button.y + 2));
        ASSERT_EQ(portal.ReturnWorld(), 1);
        ASSERT_FLOAT_EQ(portal.ReturnPoint().x, 1500.0f);
        m_app->m_bWarpRequest = 0;

        CSRequest<1016> answer;
        answer.result = 31;
        answer.position = CNTVector(15000.0f, 0.0f, -17000.0f);
        answer.status = c.status;
        testserver::ScriptRequestReply<1016>(*server, answer);
        Main().Families().NpcInterface().Open(kGuide);
        ASSERT_TRUE(window.IsShow());
        window.RunService(0);
        // The request is synchronous: its answer came, so the request had arrived.
        ASSERT_EQ(WarpRequests().size(), ++asked);
        EXPECT_EQ(WarpRequests().back(), kGuide);
        EXPECT_EQ(portal.ReturnWorld(), c.warped ? CCashPortal::kPortalWorld : 1);
        EXPECT_FLOAT_EQ(portal.ReturnPoint().x, c.warped ? 7000.0f : 1500.0f);
        EXPECT_EQ(m_app->m_bWarpRequest != 0, c.warped);
        if (c.warped) {
            EXPECT_EQ(m_app->m_nTargetWorldID, 31);
            EXPECT_FLOAT_EQ(m_app->m_vWarpPos.x, 15000.0f);
            EXPECT_FLOAT_EQ(m_app->m_vWarpPos.z, -17000.0f);
            EXPECT_EQ(m_app->m_bWarpFlag, 0) << "an NPC's warp, not the portal's";
        }
        EXPECT_TRUE(window.IsShow()) << "the warp leaves the NPC window open";
        window.Close(false);
    }
}

}  // namespace npcwarpapp
