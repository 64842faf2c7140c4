#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/frame.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/ware_house.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/world_records.h"
#include "tests/client/session/priv_fixture.h"
#include "tests/support/client/base/scoped_settings.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/patience.h"
#include "tools/testserver/test_server.h"

namespace invtest {

using privtest::MakeItem;

inline constexpr int32_t kHelm = 40001;     // kind 4, starting equipment
inline constexpr int32_t kGloves = 50001;   // kind 5
inline constexpr int32_t kSword = 110001;   // kind 11
inline constexpr int32_t kBlade = 120001;   // kind 12
inline constexpr int32_t kBow = 130001;     // kind 13
inline constexpr int32_t kRing = 210001;    // kind 21
inline constexpr int32_t kRing2 = 210002;   // kind 21
inline constexpr int32_t kJewel = 300001;   // kind 30
inline constexpr int32_t kPotion = 310101;  // kind 31

/// The session host of these tests: the hand the game client puts items on is the window manager's.
class HandHost : public privtest::OwnAvatarHost {
public:
    GUIItem* GetHeldItem() override { return held; }
    GUIItem* held = nullptr;
};

/// The held item's view of the game data's templates.
class TemplateItemData : public guitest::FakeItemData {
public:
    bool HasItemTemplate(int32_t id) override {
        return GetGameData().m_ItemProp.GetItemTemplate(id) != nullptr;
    }
    void GetItemSize(int32_t id, int32_t& c, int32_t& r) override {
        if (GUIItem::IsSkillID(id)) {
            c = r = GetGameData().m_SkillProp.GetSkillTemplate(id) ? 1 : 0;
            return;
        }
        const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(id);
        const CellSize size = t ? CItemBox::SizeFromCode(t->m_nSize) : CellSize{};
        c = size.w;
        r = size.h;
    }
    int32_t MyAvatarTemplate() override { return avatarTemplate; }
};

/// A real window manager with the inventory, the bag and the warehouse over the game client connected to
/// the loopback server, with an own avatar (Rian) of two usable bag pages; the server captures every
/// request.
class InventoryTest : public privtest::PrivTest {
protected:
    void SetUp() override {
        PrivTest::SetUp();
        host.held = &main.Item();
        host.m_pWindows = &main;
        main.Item().SetData(&itemData);
        Own().SetMaxInventorySlot(2);
        for (int32_t id : {kHelm, kGloves, kSword, kBlade, kBow, kRing, kRing2, kJewel, kPotion}) {
            CItemTemplate& t = AddItemTemplate(id, "thing");
            t.m_nKind = id / 10000;
            t.m_nSize = id / 10000 >= 11 && id / 10000 <= 14 ? 6 : 1;
            t.m_strIcon = "icon.shd";
        }
        for (int32_t n = 1; n <= 6; ++n) {
            CItemTemplate& t = AddItemTemplate(kJewel + n, "jewel");
            t.m_nKind = 30;
            t.m_nSize = 1;
            t.m_strIcon = "icon.shd";
        }
        inventory.Create();
        carry.Create();
        wareHouse.Create();
        main.OpenWindow(WINDOW_INVENTORY);
        ASSERT_TRUE(inventory.IsShow());
        main.Log().clear();
    }
    void TearDown() override {
        main.Item().ResetItem();
        host.m_pWindows = nullptr;
        PrivTest::TearDown();
    }
    /// An own item entity at an index.
    TItem* Own(int16_t uuid, int32_t id, int16_t index, int32_t count = 1) {
        EXPECT_TRUE(Client().AddItemEntity(new TItem(MakeItem(uuid, id, index, count))));
        return Client().FindItemEntity(uuid)->GetItem();
    }
    using PrivTest::Own;
    /// An NPC template and its entity in the scene, keyed as the map keys it: by the order of placement,
    /// which the template remembers, not by the NPC id.
    CNPCEntity* PlaceServedNpc(int16_t npcID, const char* name, uint32_t entityKey) {
        auto t = std::make_unique<CNpcTemplate>();
        t->m_nNpcID = npcID;
        t->m_strName = name;
        t->m_nEntityID = static_cast<int32_t>(entityKey);
        EXPECT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(t)));
        auto* entity = new CNPCEntity();
        auto* record = new TNPC();
        record->SetID(entityKey);
        record->SetNpcTemplateID(npcID);
        entity->SetTNPC(record);
        Client().GetClientSession()->AddNPCEntity(entity);
        return entity;
    }
    /// A point inside an equipment cell's hit rectangle.
    GUIPoint CellPoint(int32_t n) {
        const GUIPoint p = inventory.CellButton(n).GetPos();
        return {p.x + 2, p.y + 2};
    }
    /// A point inside a bag cell of the current page.
    GUIPoint BagPoint(int32_t cell) {
        const GUIPoint p = carry.Page(carry.GetPage()).GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }
    /// A point inside a warehouse cell of the current tab.
    GUIPoint BankPoint(int32_t cell) {
        const GUIPoint p = wareHouse.Grid(wareHouse.GetPage()).GetCellPos(cell);
        return {p.x + 5, p.y + 5};
    }
    static GUIPoint Centre(CGUIWindow& w) {
        const GUIPoint p = w.GetPos();
        return {p.x + 2, p.y + 2};
    }
    /// The server takes the own item (its loss) as soon as a request of the type reaches it: a request
    /// that waits for its answer handles the loss while it waits.
    void TakeOnRequest(uint16_t requestType, int16_t tempUUID) {
        server.SetOnMessage([this, requestType, tempUUID](const testserver::ClientMessage& m) {
            if (m.type == requestType)
                server.Push(
                    testserver::BuildFieldsMessage(11120, std::vector<int16_t>{tempUUID}, int32_t{-1}));
        });
    }
    /// From here on Requests counts only what comes after.
    void Mark() { m_nMark = server.GetReceived().size(); }
    /// The requests of the item windows the server received since the mark, once everything the client sent
    /// has arrived; the count-th request of a last type since the mark, when one is named, must be among
    /// them (a request a fault kept back is missing at once, not after the patience).
    std::vector<uint16_t> Requests(uint16_t last = 0, size_t count = 1) {
        EXPECT_TRUE(AllSentArrived());
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        std::vector<uint16_t> types;
        for (size_t i = m_nMark; i < all.size(); ++i)
            if (all[i].type >= 2000 && all[i].type < 4000) types.push_back(all[i].type);
        if (last) {
            EXPECT_GE(static_cast<size_t>(std::count(types.begin(), types.end(), last)), count)
                << "request " << last << " never went out";
        }
        return types;
    }
    /// The last request of a type, read position after its header.
    CNTPacket Last(uint16_t type) {
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->type != type) continue;
            CNTPacket p = it->ToPacket();
            uint16_t t = 0, size = 0;
            p >> t >> size;
            return p;
        }
        return CNTPacket{};
    }
    /// The two 16-bit fields of the last request of a type.
    std::pair<int16_t, int16_t> LastPair(uint16_t type) {
        CNTPacket p = Last(type);
        int16_t a = -1, b = -1;
        p >> a >> b;
        return {a, b};
    }
    uint64_t LastAmount(uint16_t type) {
        CNTPacket p = Last(type);
        uint64_t amount = 0;
        p >> amount;
        return amount;
    }
    std::vector<std::string> ErrorLines() {
        std::vector<std::string> out;
        for (const std::string& line : main.Log())
            if (line.rfind("error ", 0) == 0) out.push_back(line);
        return out;
    }
    std::vector<std::string> Infos() const {
        std::vector<std::string> texts;
        for (const auto& line : host.info) texts.push_back(line.text);
        return texts;
    }

    size_t m_nMark = 0;
    testsupport::ScopedSettings settings;
    /// The tickers at their start: the repair tool's icon turns at the rate they give.
    CFrameSkipTable tickers;
    CScopedInstall<CFrameSkipTable> tickersScope{tickers};
    HandHost host;
    CScopedInstall<CSessionHost> hostScope{host};
    StandInMainGame main;
    TemplateItemData itemData;
    CInventoryWindow& inventory = *main.WindowOf<CInventoryWindow>();
    CCarryBox& carry = *main.WindowOf<CCarryBox>();
    CWareHouse& wareHouse = *main.WindowOf<CWareHouse>();
};

}  // namespace invtest
