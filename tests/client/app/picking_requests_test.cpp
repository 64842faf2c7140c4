// What the world's clicks and the pick-up key ask of the server, captured by the test server: the pick-up
// of dropped items and skills, and the goods of a vending stall opened with a Shift-click.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/app/app_picking_host.h"
#include "client/app/simple_engine.h"
#include "client/base/rgba.h"
#include "client/fx/effect_template.h"
#include "client/fx/particle.h"
#include "client/gui/gui_window_id.h"
#include "client/gui/info_box.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/other_private_store.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_template.h"
#include "client/world/picking.h"
#include "client/world/spawn_list.h"
#include "client/world/world_item_entity.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/chat_lines.h"
#include "tests/client/fx/particle_presets_scope.h"
#include "tests/support/checked_access.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/patience.h"
#include "tools/fixtures/map_writer.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

using namespace std::chrono_literals;

// A namespace of its own: the test program compiles several test files as one unit.
namespace pickingrequests {

constexpr uint16_t kPickupItem = 2010, kGetCatalogue = 2033, kBuyGoods = 2034;

/// The application's picking with Shift held.
class ShiftHeldPickingHost : public CAppPickingHost {
public:
    bool IsShiftDown() override { return true; }
};

class PickingRequestsTest : public clienttest::AppTest {
protected:
    PickingRequestsTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_Server = ConnectToTestServer();
        ASSERT_TRUE(m_Server);

        m_Me = EnterPlayingWorld(1);
        ASSERT_NE(m_Me, nullptr);
        ASSERT_TRUE(HasCurrentMap());
        CMapTileProp& map = GetCurrentMap();
        fixtures::MapSpec spec;
        spec.n = spec.m = 10;
        spec.cell = 100;
        spec.tiles.resize(100);
        ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(spec).Data()));
        for (auto& tile : map.m_Tiles) tile.m_nVisible = 1;
        m_Me->SetAvtPos(450.0f, 0.0f, -450.0f);
    }
    void TearDown() override {
        if (m_globals) GetGameClient().Disconnect();
        m_Server.reset();
        clienttest::AppTest::TearDown();
    }

    /// A dropped item or skill of that template at (x, z) in the session.
    void Drop(uint32_t id, int32_t templateID, float x, float z) {
        CGameData& data = GetGameData();
        auto* item = new CWorldItemEntity(data.m_ItemProp, data.m_SkillProp);
        auto* record = new TWorldItem();
        record->SetID(id);
        record->SetWorldItemID(templateID);
        item->SetWorldItem(record);
        item->SetPos(x, 0.0f, z);
        GetGameClient().GetClientSession()->AddWorldItemEntity(item);
    }
    /// The texts of the requests of a type the server received, once everything the client sent has
    /// arrived; none unless `count` of them came.
    std::vector<std::string> Received(uint16_t type, size_t count) {
        std::vector<std::string> texts;
        if (!ReceivedOnceAllSent(*m_Server, type, count)) return texts;
        for (const auto& m : m_Server->GetReceived())
            if (m.type == type) texts.push_back(testserver::DecodeClientRequest(m).text);
        return texts;
    }

    std::unique_ptr<testserver::TestServer> m_Server;
    CAvatarEntity* m_Me = nullptr;
};

TEST_F(PickingRequestsTest, ThePickUpKeyAndTheArrivalAskForTheDroppedThings) {
    auto sword = std::make_unique<CItemTemplate>();
    sword->m_nItemID = 110001;
    sword->m_nSize = 1;
    GetGameData().m_ItemProp.AddItemTemplate(110001, std::move(sword));
    // The bag's pages, as the scene start lays them out: the pick-up asks it for room.
    m_app->GameScreen().GetMainGame().CarryBox().Create();
    Drop(901, 110001, 500.0f, -450.0f);
    Drop(902, 110001, 900.0f, -450.0f);

    // The key, as the keyboard pass hands it to the window manager's actions, takes the item within
    // reach, not the one 450 away.
    m_app->GameScreen().GetMainGame().HotKeyActions().PickupWorldItems();
    const std::vector<std::string> byKey = Received(kPickupItem, 1);
    ASSERT_EQ(byKey.size(), 1u);
    EXPECT_NE(byKey[0].find("901"), std::string::npos) << byKey[0];

    // Walking onto the far one picks it up on arrival.
    GetMySMHost().PickupWorldItem(902);
    const std::vector<std::string> onArrival = Received(kPickupItem, 2);
    ASSERT_EQ(onArrival.size(), 2u);
    EXPECT_NE(onArrival[1].find("902"), std::string::npos) << onArrival[1];
}

TEST_F(PickingRequestsTest, AShiftClickOnAVendorAsksForItsGoodsAndShowsTheStore) {
    auto* vendor = new CAvatarEntity();
    auto* record = new TAvatar();
    record->SetID(31);
    vendor->SetTAvatar(record);
    vendor->SetAvtPos(450.0f, 0.0f, -650.0f);
    vendor->GetActionState().m_nState = 113001;
    GetGameClient().GetClientSession()->AddAvatarEntity(vendor);

    ShiftHeldPickingHost shift;
    SetPickingHost(&shift);
    CPicking& picking = GetPicking();
    picking.m_nClickAvatarID = 31;
    const bool opened = picking.OpenVendorStore();
    SetPickingHost(&m_globals->m_PickingHost);
    ASSERT_TRUE(opened);
    const std::vector<std::string> asked = Received(kGetCatalogue, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("31"), std::string::npos) << asked[0];
    // The request and the window are the visited stand's, as the application registered it.
    IOtherPrivateStore& store = m_app->GameScreen().GetMainGame().Families().OtherPrivateStore();
    auto* window = m_app->GameScreen().GetMainGame().WindowOf<COtherPrivateStore>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(static_cast<IOtherPrivateStore*>(window), &store);
    EXPECT_TRUE(store.IsShow());
    EXPECT_EQ(picking.m_nClickAvatarID, -1);

    // The catalogue comes through the session and lands in the window's grid. The fixture enters the world
    // without the manager's start, which lays the windows out.
    auto* bag = m_app->GameScreen().GetMainGame().WindowOf<CCarryBox>();
    ASSERT_NE(bag, nullptr);
    bag->Create();
    window->Create();
    auto ring = std::make_unique<CItemTemplate>();
    ring->m_nItemID = 210001;
    ring->m_nSize = 1;
    ring->m_strIcon = "icon.shd";
    GetGameData().m_ItemProp.AddItemTemplate(210001, std::move(ring));
    TGoods goods;
    goods.SetTempUUID(5);
    goods.SetGoodsID(210001);
    goods.SetGoodsIndex(5002);
    goods.SetItemCount(1);
    ASSERT_TRUE(m_Server->Push(testserver::BuildMessage(
        16036, [&](CNTPacket& p) { p << int32_t{31} << std::vector<TGoods>{goods}; })));
    testsupport::WaitUntil([&] {
        Step();
        return window->StandBox().GetCellID(2) == 210001;
    });
    ASSERT_EQ(window->StandBox().GetCellID(2), 210001);
    EXPECT_EQ(window->GetOwnerID(), 31);

    // Lifted and released on the bag, the goods are bought through the bag's hand-over.
    m_Me->GetTPrivData()->SetMaxInventorySlot(2);
    const GUIPoint cell = window->StandBox().GetCellPos(2);
    window->LButtonUp(cell.x + 5, cell.y + 5);
    ASSERT_TRUE(m_app->GameScreen().GetMainGame().Item().IsHoldFrom(COtherPrivateStore::kBoxID));
    const GUIPoint slot = bag->Page(0).GetCellPos(0);
    bag->LButtonUp(slot.x + 5, slot.y + 5);
    const std::vector<std::string> bought = Received(kBuyGoods, 1);
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_NE(bought[0].find("31"), std::string::npos) << bought[0];
    EXPECT_TRUE(window->IsBuying());

    // A second Shift+click on a vendor closes the shown store first and asks again.
    window->ClearPurchasePending();
    picking.m_nClickAvatarID = 31;
    SetPickingHost(&shift);
    EXPECT_TRUE(picking.OpenVendorStore());
    SetPickingHost(&m_globals->m_PickingHost);
    EXPECT_EQ(Received(kGetCatalogue, 2).size(), 2u);
    EXPECT_TRUE(store.IsShow());
    EXPECT_EQ(window->OwnedRecordCount(), 0u);
}

// The own avatar's machine asks the application for the weapon change and the skill checks: the weapon
// change reaches the server, the checks the skill book's family (its stand-in until the book is built).
TEST_F(PickingRequestsTest, TheOwnMachineChangesTheWeaponAndChecksTheSkillThroughTheApplication) {
    constexpr uint16_t kChooseWeapon = 2006;
    auto* bow = new TItem;
    bow->SetTempUUID(41);
    bow->SetItemID(120001);
    bow->SetItemIndex(12);
    ASSERT_TRUE(GetGameClient().AddItemEntity(bow));
    GetMySMHost().ChooseWeapon(12);
    const std::vector<std::string> chosen = Received(kChooseWeapon, 1);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_NE(chosen[0].find("41"), std::string::npos) << chosen[0];

    // The real skill book answers: with no skill chosen there is none to cast and no MP to check.
    EXPECT_FALSE(GetMySMHost().CheckUseSkillMP());
    EXPECT_FALSE(GetMySMHost().HasUseSkillEntity()) << "no skill is in use";
    EXPECT_FALSE(GetMySMHost().IsUseSkillCharged());
}

TEST_F(PickingRequestsTest, SkillRefusalsGoInRedToTheChatBoxOrTheMessageList) {
    CSimpleEngine& engine = m_app->GameScreen();
    engine.GetMainGame().InitWindows();
    const size_t before = clienttest::ChatMessages(engine.GetChatBox()).size();
    CPicking::ShowRefusal(282, true);
    CPicking::ShowRefusal(681, false);
    const std::vector<clienttest::SeenChatLine> chat = clienttest::ChatMessages(engine.GetChatBox());
    ASSERT_EQ(chat.size(), before + 1);
    const clienttest::SeenChatLine& line = chat.back();
    EXPECT_EQ(line.type, 7);
    EXPECT_EQ(line.text, LoadTextStringCopy(282));
    EXPECT_EQ(line.colour, (Rgba{255, 5, 5, 255}));
    const CInfoBox& box = engine.GetInfoBox();
    ASSERT_GE(box.GetLineCount(), 1u);
    EXPECT_EQ(box.GetLine(0).message, LoadTextStringCopy(681));
    EXPECT_EQ(box.GetLine(0).color, (Rgba{255, 5, 5, 255}));
}

TEST_F(PickingRequestsTest, AGroundClickIsMarkedAndARightClickPrintsTheSpawnPointsThere) {
    const testsupport::ScopedParticlePresets presets({2, 3});
    fx::CParticle& pool = GetGameData().m_WorldParticle;
    const int32_t before = pool.CountAlive();
    GetPickingHost().MarkGroundClick(450.0f, -450.0f);
    EXPECT_EQ(pool.CountAlive(), before + 2) << "both marker presets in the world's pool";

    auto wolf = std::make_unique<CMonsterTemplate>();
    wolf->m_nTemplateID = 7;
    wolf->m_strName = "Wolf";
    GetGameData().m_MonsterTemplates.AddMonsterTemplate(std::move(wolf));
    GetGameClient().GetSpawnList().Add(7, 1.5f, 450.0f, 0.0f, -450.0f);
    CChatBox& chatBox = m_app->GameScreen().GetChatBox();
    const size_t chatBefore = clienttest::ChatMessages(chatBox).size();
    GetPickingHost().PrintSpawnList(450.0f, 0.0f, -450.0f);
    const std::vector<clienttest::SeenChatLine> chat = clienttest::ChatMessages(chatBox);
    ASSERT_EQ(chat.size(), chatBefore + 2);
    EXPECT_EQ(testsupport::Last(chat).text, "Wolf 1.50");
}

}  // namespace pickingrequests
