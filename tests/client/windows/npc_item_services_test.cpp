// The NPC service window's item services: the refine window opens in the mode the NPC asks for, and the
// repair tool remembers the NPC, so walking away from it ends the repair.
#include <gtest/gtest.h>

#include <string>

#include "client/windows/community/npc_interface.h"
#include "client/windows/items/item_upgrade.h"
#include "client/world/avatar_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "platform/string_table.h"
#include "tests/client/windows/inventory_fixture.h"

namespace npcitemservices {
namespace {

constexpr int16_t kEventNpc = 1015;
constexpr int16_t kSmith = 1004;
constexpr uint32_t kSmithEntity = 3;
constexpr uint32_t kEventEntity = 5;

class NpcItemServicesTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        for (auto [id, entity] : {std::pair{kSmith, kSmithEntity}, std::pair{kEventNpc, kEventEntity}}) {
            PlaceServedNpc(id, "Smith", entity);
            CNpcTemplate* t = GetGameData().m_NPCProp.GetNpcTemplate(id);
            t->m_strText1 = "npc_smith.shd";
            t->m_bServices[1] = true;  // refine
            t->m_bServices[2] = true;  // repair
        }
        npc.Create();
        refine.Create();
        Client().GetMyAvatarEntity()->SetAvtPos(0.0f, 0.0f, 0.0f);
    }
    /// Opens the NPC's window and runs the service at the button index.
    void Serve(int16_t id, size_t service) {
        npc.Open(id);
        ASSERT_TRUE(npc.IsShow()) << id;
        npc.RunService(service);
    }

    CNpcInterface& npc = *main.WindowOf<CNpcInterface>();
    CItemUpgrade& refine = *main.WindowOf<CItemUpgrade>();
};

TEST_F(NpcItemServicesTest, TheEventNpcRefinesWithoutTheRingAndEveryOtherWithItAndThePortraitIsTheNpcs) {
    struct Case {
        int16_t npcID;
        uint8_t mode;
        std::string message;
    };
    const Case cases[] = {
        {kEventNpc, 0, "I wish you luck in your refining!"},
        {kSmith, 1, LoadTextStringCopy(269)},
        {kEventNpc, 0, "I wish you luck in your refining!"},
    };
    for (const Case& c : cases) {
        Serve(c.npcID, 0);
        ASSERT_TRUE(refine.IsShow()) << c.npcID;
        EXPECT_EQ(refine.RingMode(), c.mode) << c.npcID;
        EXPECT_EQ(refine.NpcID(), c.npcID);
        // What the message box draws, not only what the window remembers.
        EXPECT_EQ(refine.DrawnMessage(), c.message) << c.npcID;
        EXPECT_EQ(refine.MessageText(), c.message) << c.npcID;
        EXPECT_EQ(refine.Portrait().m_strTexName, "npc_smith.shd");
        EXPECT_FALSE(npc.IsShow());
        refine.Close(false);
    }
    // The picture's left part, as the NPC window shows it.
    const CGUIWindow& portrait = refine.Portrait();
    EXPECT_EQ((std::array<float, 4>{portrait.m_fUL, portrait.m_fVT, portrait.m_fUR, portrait.m_fVB}),
              (std::array<float, 4>{0.0f, 1.0f, 0.5390625f, 0.4375f}));
}

TEST_F(NpcItemServicesTest, ARepairAtAnNpcEndsWhenThePlayerWalksMoreThan500UnitsAway) {
    struct Case {
        float npcX;
        bool stillRepairing;
    };
    const Case cases[] = {{500.0f, true}, {501.0f, false}, {-350.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npcX);
        Client().GetClientSession()->FindNPCEntity(kSmithEntity)->SetNpcPos(0.0f, 0.0f, 0.0f);
        Serve(kSmith, 1);
        ASSERT_TRUE(main.RepairTool().IsRepairing());
        EXPECT_EQ(main.RepairTool().ActiveNpcID(), kSmith);
        EXPECT_TRUE(inventory.IsShow());
        // The NPC stays behind as the player walks off; the next drawn frame measures the distance.
        Client().GetClientSession()->FindNPCEntity(kSmithEntity)->SetNpcPos(c.npcX, 0.0f, 0.0f);
        main.RepairTool().OnDraw();
        EXPECT_EQ(main.RepairTool().IsRepairing(), c.stillRepairing);
        EXPECT_EQ(inventory.IsShow(), c.stillRepairing);
        main.RepairTool().SetRepairMode(false);
        if (inventory.IsShow()) inventory.Close(false);
    }
}

}  // namespace
}  // namespace npcitemservices
