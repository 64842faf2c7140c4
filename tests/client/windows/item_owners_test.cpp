// The windows that own item records of their own (the warehouse's stored items, the strip's copies, the
// stands' goods) free them only after every holder let go: the tooltip that describes one is the holder
// here.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/items/item_report.h"
#include "client/windows/items/other_private_store.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/ware_house.h"
#include "client/world/item_entity.h"
#include "netlib/item_records.h"
#include "tests/client/windows/inventory_fixture.h"

namespace itemowners {
namespace {

using invtest::kPotion;
using invtest::kRing;

TGoods Goods(int16_t tempUUID, int32_t id, int16_t index) {
    TGoods goods;
    goods.SetTempUUID(tempUUID);
    goods.SetGoodsID(id);
    goods.SetGoodsIndex(index);
    goods.SetItemCount(1);
    return goods;
}

class ItemOwnersTest : public invtest::InventoryTest {};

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
        ASSERT_EQ(tooltip.Item(), record);
        c.free();
        EXPECT_EQ(tooltip.Item(), nullptr);
    }
}

}  // namespace
}  // namespace itemowners
