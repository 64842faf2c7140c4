// The windows that own item records of their own (the warehouse's stored items, the strip's copies, the
// stands' goods) free them only after every holder let go: the tooltip that describes one is the holder
// here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/base/client_log.h"
#include "client/base/single_object.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_report.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/item_report.h"
#include "client/windows/items/other_private_store.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/ware_house.h"
#include "client/world/item_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/client_folders.h"

namespace itemowners {
namespace {

using invtest::kPotion;
using invtest::kRing;

// One unit of goods for a stand. The id decides what the stand makes of it: the tests read kRing
// back as an item and kSlash back as a skill. The index picks the cell: goods at 5001 are read
// from cell 1 and goods at 5002 from cell 2.
TGoods Goods(int16_t tempUUID, int32_t id, int16_t index) {
    TGoods goods;
    goods.SetTempUUID(tempUUID);
    goods.SetGoodsID(id);
    goods.SetGoodsIndex(index);
    goods.SetItemCount(1);
    return goods;
}

class ItemOwnersTest : public invtest::InventoryTest {};

/// The trace log for a scope, switched on and written into a folder of its own.
class TraceLog {
public:
    TraceLog() { m_Profile.SetEnabled(true); }
    // Reads the log anew on each call and counts the lines that contain the text, so a line that
    // has it twice counts once. A log that cannot be opened gives 0.
    int LinesWith(const std::string& text) const {
        std::ifstream file(m_Folders.WorkDir() / "profile.txt");
        int lines = 0;
        for (std::string line; std::getline(file, line);)
            if (line.find(text) != std::string::npos) ++lines;
        return lines;
    }

private:
    // Members are built in this order and destroyed in reverse. The install refers to the profile,
    // so it has to stand after it and is gone before the profile is.
    clienttest::ClientFolders m_Folders;
    CClientProgile m_Profile;
    CScopedInstall<CClientProgile> m_Install{m_Profile};
};

// Each case runs the same steps: the owner makes a record, the tooltip takes its pointer, the
// owner frees the record, and the tooltip must then hold null. The owners differ in how they free:
// by clearing, by replacing the entry or by taking in an empty catalogue.
TEST_F(ItemOwnersTest, AnOwnerFreesARecordOnlyAfterTheTooltipLetGoOfIt) {
    CUIItemBuffWnd& strip = *main.WindowOf<CUIItemBuffWnd>();
    CPrivateStore& stand = *main.WindowOf<CPrivateStore>();
    COtherPrivateStore& visited = *main.WindowOf<COtherPrivateStore>();
    stand.Create();
    visited.Create();
    struct Case {
        const char* owner;
        std::function<const TItem*()> record;  // makes the owner's record and gives it
        std::function<void()> free;            // the owner frees it its own way
    } cases[] = {
        {"the warehouse",
         [&] {
             wareHouse.Bank().AddItem(invtest::MakeItem(70, kRing, 105));
             return wareHouse.Bank().FindItemEntity(70)->GetItem();
         },
         [&] { wareHouse.Bank().Clear(); }},
        {"the item-buff strip",
         [&] {
             strip.SetBuffItem(5, 25, kPotion, invtest::MakeItem(5, kPotion, 25));
             return strip.GetBuffItem(25);
         },
         [&] { strip.SetBuffItem(5, 25, kPotion, invtest::MakeItem(5, kPotion, 25)); }},
        {"the own stand",
         [&] {
             stand.AddGoods(Goods(81, kRing, 5001));
             stand.ReloadList();
             return stand.StandBox().GetItem(1);
         },
         [&] { stand.Clear(); }},
        {"the visited stand",
         [&] {
             std::vector<TGoods> goods{Goods(82, kRing, 5002)};
             visited.OnGetCatalogue(7, goods);
             return visited.StandBox().GetItem(2);
         },
         [&] {
             // An empty catalogue with the same first argument, 7, replaces the earlier one, and
             // the records of its goods go with it.
             std::vector<TGoods> none;
             visited.OnGetCatalogue(7, none);
         }},
    };
    CItemReport& tooltip = main.ItemReport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        const TItem* record = c.record();
        ASSERT_NE(record, nullptr);
        tooltip.SetItem(record->GetItemID(), 0, record);
        // Without this check the null test below would also pass for a tooltip that never took the
        // record.
        ASSERT_EQ(tooltip.Item(), record);
        // After this call the record pointer may dangle, so it is neither read nor compared again.
        c.free();
        EXPECT_EQ(tooltip.Item(), nullptr);
    }
}

TEST_F(ItemOwnersTest, AnOwnerFreesASkillRecordOnlyAfterTheTooltipLetGoOfIt) {
    constexpr int32_t kSlash = 1100001;
    auto t = std::make_unique<CSkillTemplate>();
    t->m_nSkillID = kSlash;
    t->m_strName = "Slash";
    // The template goes in before the stands turn goods with this id into skills. The move hands
    // over its ownership and leaves t empty.
    data.data.m_SkillProp.AddSkillTemplate(kSlash, std::move(t));
    CPrivateStore& stand = *main.WindowOf<CPrivateStore>();
    COtherPrivateStore& visited = *main.WindowOf<COtherPrivateStore>();
    Cbater& barter = *main.WindowOf<Cbater>();
    stand.Create();
    visited.Create();
    barter.Create();
    TSkill offered;
    offered.SetTempUUID(83);
    offered.SetSkillID(kSlash);
    offered.SetSkillIndex(100);
    struct Case {
        const char* owner;
        std::function<const TSkill*()> record;  // makes the owner's record and gives it
        std::function<void()> free;             // the owner frees it its own way
    } cases[] = {
        {"the own stand's goods",
         [&] {
             stand.AddGoods(Goods(84, kSlash, 5001));
             stand.ReloadList();
             return stand.StandBox().GetSkill(1);
         },
         [&] { stand.Clear(); }},
        {"the visited stand's goods",
         [&] {
             std::vector<TGoods> goods{Goods(85, kSlash, 5002)};
             visited.OnGetCatalogue(7, goods);
             return visited.StandBox().GetSkill(2);
         },
         [&] {
             std::vector<TGoods> none;
             visited.OnGetCatalogue(7, none);
         }},
        {"the barter partner's offer",
         [&] {
             std::vector<TItem> items;
             std::vector<TSkill> skills{offered};
             barter.OnDealing(0, items, skills, 0, 0);
             return barter.PartnerGrid().GetSkill(0);
         },
         [&] {
             // A second deal with both lists empty replaces the partner's offer, which frees the
             // skill read from cell 0.
             std::vector<TItem> items;
             std::vector<TSkill> skills;
             barter.OnDealing(0, items, skills, 0, 0);
         }},
    };
    // Skills have a tooltip of their own, reached through the skill window and separate from the
    // item tooltip.
    CSkillReport& tooltip = main.WindowOf<SkillInventory>()->Report();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        const TSkill* record = c.record();
        ASSERT_NE(record, nullptr);
        tooltip.SetSkill(record->GetSkillID(), 0, record);
        ASSERT_EQ(tooltip.Skill(), record);
        c.free();
        EXPECT_EQ(tooltip.Skill(), nullptr);
    }
}

TEST_F(ItemOwnersTest, ADepositUnderAStoredTempUUIDIsRefusedWithOneLineAndTheItemStaysInTheBag) {
    // Index 1001 is cell 1 of the first bag page and 1000 is cell 0. The first answer names ring
    // 10 and is accepted; the second names ring 11 and is refused.
    const TItem* kept = Own(11, kRing, 1001);
    Own(10, kRing, 1000);
    carry.ReloadItemList(0);
    wareHouse.SetNpcID(0);
    wareHouse.Show();
    struct_SC_DepositItemParam first;
    // The answer carries two TempUUIDs: the one inside m_Item, 77, is the key the record is stored
    // under, and m_nTempUUID names the bag item that was deposited.
    first.m_Item = invtest::MakeItem(77, kRing, 105);
    first.m_nTempUUID = 10;
    Apply({privtest::Msg(17004, first)});
    ASSERT_NE(wareHouse.Bank().FindItemEntity(77), nullptr);
    const TItem* stored = wareHouse.Bank().FindItemEntity(77)->GetItem();

    // The server answers another deposit with the stored item's TempUUID.
    struct_SC_DepositItemParam second;
    second.m_Item = invtest::MakeItem(77, kRing, 106);
    second.m_nTempUUID = 11;
    // The log starts after the first deposit, so the count below covers the second answer alone.
    TraceLog trace;
    Apply({privtest::Msg(17004, second)});
    EXPECT_EQ(wareHouse.Bank().FindItemEntity(77)->GetItem(), stored);
    int shown = 0;
    // Counts the cells of both grids that show the stored record: 0 would mean it was lost, 2 that
    // it was placed twice. Cells without an id are passed over before their item is asked for.
    for (CItemBox* grid : {&wareHouse.Grid(0), &wareHouse.OverlapGrid(0)})
        for (int32_t n = 0; n < grid->GetCellCount(); ++n)
            if (grid->GetCellID(n) > 0 && grid->GetItem(n) == stored) ++shown;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(trace.LinesWith("TempUUID in"), 1);
    // The ring the answer named stays the bag's, in its cell.
    ASSERT_NE(Client().FindItemEntity(11), nullptr) << "the deposited ring vanished";
    // Pointers are compared, not values: the bag must still hold the very record made at the
    // start, not a copy.
    EXPECT_EQ(Client().FindItemEntity(11)->GetItem(), kept);
    EXPECT_EQ(carry.Page(0).GetItem(1), kept);
}

}  // namespace
}  // namespace itemowners
