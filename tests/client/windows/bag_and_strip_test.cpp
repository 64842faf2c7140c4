// The bag beside the inventory window: taking equipment off into it, what its rebuild puts on the item-buff
// strip, folding it away, its frames with and without the blend option, and the split box it carries.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/store.h"
#include "client/windows/items/unstack_item_box.h"
#include "client/world/avatar_entity.h"
#include "netlib/ole_date_time.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/support/patience.h"

namespace bagandstrip {
namespace {

using invtest::kBlade;
using invtest::kJewel;
using invtest::kRing;
using invtest::kRing2;
using invtest::kSword;
using Sums = std::array<float, 5>;

constexpr int32_t kCharm = 250001;  // a worn buff item of slot 25

class BagAndStripTest : public invtest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        auto race = std::make_unique<CAvtTemplate>();
        race->m_nTemplateID = 1;
        race->m_Looks.assign(12, 0);
        GetGameData().m_AvatarTemplates.AddAvatarTemplate(1, std::move(race));
        CItemTemplate& charm = AddItemTemplate(kCharm, "charm");
        charm.m_nKind = 25;
        charm.m_nSize = 1;
        charm.m_strIcon = "icon.shd";
        strip.Init();
    }
    void SetBonus(int32_t id, float each) {
        auto* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(id));
        for (float& bonus : t->m_fBonus) bonus = each;
    }
    /// Lifts the worn item of a cell and releases it on a bag cell.
    void TakeOff(int32_t cell, int32_t bagCell) {
        const GUIPoint from = CellPoint(cell);
        ASSERT_TRUE(inventory.LButtonUp(from.x, from.y));
        ASSERT_TRUE(main.Item().IsHoldFrom(GUIItem::kFromEquipment)) << cell;
        const GUIPoint to = BagPoint(bagCell);
        EXPECT_EQ(carry.LButtonUp(to.x, to.y), 1) << cell;
        EXPECT_FALSE(main.Item().IsHolding()) << cell;
    }
    /// The strip's entry of a slot 21 to 32, whichever kind of entry it is.
    CUIItemBuffWnd::Entry Entry(int32_t slot) { return strip.StripEntry(slot); }

    CUIItemBuffWnd& strip = *main.WindowOf<CUIItemBuffWnd>();
};

TEST_F(BagAndStripTest, TakingEquipmentOffWorksTheBonusesTheWeaponAndTheStripOutWithoutIt) {
    SetBonus(kRing, 7.0f);
    SetBonus(kRing2, 3.0f);
    // A held item different from the worn one: the second ring stays worn while the first comes off.
    TItem* ring = Own(10, kRing, 21);
    Own(11, kRing2, 22);
    Own(12, kBlade, 12);
    Own(13, kSword, 11);
    for (int16_t n = 0; n < 6; ++n) Own(static_cast<int16_t>(20 + n), kJewel, static_cast<int16_t>(15 + n));
    inventory.ReloadEquipList();
    carry.ReloadItemList(0);
    ASSERT_TRUE(inventory.ApplyRingParam());
    ASSERT_EQ(Own().GetRingSums(), (Sums{10, 10, 10, 10, 10}));
    Own().UpdateParamByJewelry(1.5f, 1.0f, 1.0f, 1.0f, 1.0f);
    inventory.SetWeaponKind(12);
    ASSERT_EQ(Entry(21).item, ring);

    TakeOff(21, 0);
    ASSERT_TRUE(Received(2005, 1));
    EXPECT_EQ(LastPair(2005), (std::pair<int16_t, int16_t>{10, 1000}));
    EXPECT_EQ(ring->GetItemIndex(), 1000);
    EXPECT_EQ(Own().GetRingSums(), (Sums{3, 3, 3, 3, 3})) << "only the ring still worn counts";
    EXPECT_EQ(Entry(21).active, 0) << "the ring taken off leaves the strip";
    EXPECT_EQ(Entry(22).active, 1);

    TakeOff(15, 1);
    EXPECT_EQ(Own().GetJewelryFactors(), (Sums{1, 1, 1, 1, 1})) << "five jewels make no collection";

    // Cell 11 stands for the weapon kind shown.
    TakeOff(11, 2);
    ASSERT_TRUE(Received(2005, 3));
    EXPECT_EQ(LastPair(2005), (std::pair<int16_t, int16_t>{12, 1002}));
    EXPECT_EQ(inventory.GetActiveWeaponKind(), 11) << "the weapon in use came off";
    EXPECT_EQ(inventory.GetShownWeaponKind(), 11);
}

TEST_F(BagAndStripTest, TheRebuildLinksTheWornRingsCopiesTheWornBuffItemsAndPutsThePremiumMarkerBack) {
    TItem* ring = Own(10, kRing, 22);
    TItem* charm = Own(11, kCharm, 25);
    Own(12, kRing2, 1003);
    Client().SC_Premium_Status(1, COLEDateTime{});
    strip.Clear();
    carry.ReloadItemList(0);

    EXPECT_EQ(Entry(22).item, ring) << "linked: the client's own record";
    EXPECT_EQ(Entry(22).tempUUID, 10);
    EXPECT_EQ(Entry(22).itemID, kRing);
    ASSERT_EQ(Entry(25).active, 1);
    EXPECT_NE(Entry(25).item, charm) << "copied";
    EXPECT_EQ(Entry(25).itemID, kCharm);
    EXPECT_EQ(Entry(21).active, 0);
    const CUIItemBuffWnd::Entry premium = Entry(32);
    ASSERT_EQ(premium.active, 1);
    EXPECT_EQ(premium.tempUUID, 999);
    EXPECT_EQ(premium.itemID, 332005);
    EXPECT_EQ(premium.item->GetUserIndex(), OwnRecord().GetUserIndex());
    EXPECT_EQ(premium.item->GetAvatarIndex(), OwnRecord().GetAvatarIndex());
    // The stronger-effect check of the scrolls now sees the worn buff item.
    EXPECT_EQ(main.Families().ItemBuff().GetBuffItem(25)->GetItemID(), kCharm);

    // A ring that is no longer worn does not stay linked to a record the client may free.
    ring->SetItemIndex(1004);
    carry.ReloadItemList(0);
    EXPECT_EQ(Entry(22).active, 0);

    // Equipping a ring links it too.
    TItem* bagRing = Client().FindItemEntity(12)->GetItem();
    carry.ReloadItemList(0);
    ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromCarryBox, 3, kRing2, bagRing, nullptr));
    const GUIPoint p = CellPoint(21);
    ASSERT_TRUE(inventory.LButtonUp(p.x, p.y));
    EXPECT_EQ(Entry(21).item, bagRing);
    EXPECT_EQ(Entry(21).tempUUID, 12);
}

TEST_F(BagAndStripTest, TheRebuildCopiesWornItemsOfIndexesTwentyThreeToThirtyOnly) {
    enum Kind { kNone, kLinked, kCopied };
    struct Case {
        int16_t index;
        Kind kind;
    };
    // Both ends of the copied range and the places just outside it: 22 is a ring's (linked to the client's
    // record), 31 and 32 are the strip's own (scrolls and the premium marker), never a worn item's.
    const Case cases[] = {{22, kLinked}, {23, kCopied}, {24, kCopied}, {29, kCopied},
                          {30, kCopied}, {31, kNone},   {32, kNone}};
    int16_t uuid = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Client().ClearItemEntities();
        strip.Clear();
        TItem* worn = Own(++uuid, kCharm, c.index);
        carry.ReloadItemList(0);
        for (int32_t slot = CUIItemBuffWnd::kFirstSlot; slot <= CUIItemBuffWnd::kLastSlot; ++slot) {
            const CUIItemBuffWnd::Entry e = Entry(slot);
            if (slot != c.index || c.kind == kNone) {
                EXPECT_EQ(e.active, 0) << slot;
                continue;
            }
            EXPECT_EQ(e.active, 1);
            EXPECT_EQ(e.tempUUID, uuid);
            EXPECT_EQ(e.itemID, kCharm);
            ASSERT_NE(e.item, nullptr);
            EXPECT_EQ(e.item == worn, c.kind == kLinked) << "a copy, or the client's own record for a ring";
        }
    }
    strip.Clear();
}

TEST_F(BagAndStripTest, TheBagIsBuiltBesideTheInventoryWindow) {
    inventory.UpdateLayout(true);
    carry.Create();
    const GUIPoint o = inventory.Origin();
    EXPECT_EQ(carry.Origin().x, o.x + ScaleX(CInventoryWindow::kWidth));
    EXPECT_EQ(carry.Origin().y, o.y);
}

TEST_F(BagAndStripTest, TheBagFoldsAwayByItsSideStripOrCloseButtonAndTheBagTabBringsItBack) {
    for (CLogInButton* fold : {&carry.SideStripButton(), &carry.CloseButton()}) {
        ASSERT_TRUE(inventory.IsCarryBoxOpen());
        const GUIPoint grid = BagPoint(0);
        EXPECT_TRUE(carry.HitTest(grid.x, grid.y));
        const GUIPoint at = fold->GetPos();
        EXPECT_EQ(carry.LButtonUp(at.x + 2, at.y + 2), 1);
        EXPECT_FALSE(inventory.IsCarryBoxOpen());
        EXPECT_TRUE(carry.IsShow()) << "folded, not closed";
        EXPECT_FALSE(carry.HitTest(grid.x, grid.y));
        EXPECT_FALSE(carry.IsOnGrid(grid.x, grid.y)) << "no drop or lift on a folded bag";
        carry.OnDraw();
        EXPECT_TRUE(carry.DrawnFrames().Textures().empty());
        // The inventory window's bag tab stands where the bag was and unfolds it.
        const GUIPoint tab = {inventory.Origin().x + ScaleX(CInventoryWindow::kWidth) + 2, at.y + 30};
        EXPECT_TRUE(inventory.HitTest(tab.x, tab.y));
        EXPECT_TRUE(inventory.LButtonUp(tab.x, tab.y));
        EXPECT_TRUE(inventory.IsCarryBoxOpen());
    }
}

TEST_F(BagAndStripTest, TheBagAndItsSplitBoxDrawOnlyTheirBackFrameWithoutTheBlendOption) {
    CUnstackItemBox& unstack = *main.WindowOf<CUnstackItemBox>();
    unstack.Show();
    for (bool blend : {true, false}) {
        settings.m_bInterfaceBlend = blend;
        carry.OnDraw();
        using Frames = std::vector<std::string>;
        const Frames bag =
            blend ? Frames{"CarryBoxImg1.shd", "CarryBoxImg2.shd"} : Frames{"CarryBoxImg1.shd"};
        const Frames split = blend ? Frames{"distribute_points01.shd", "distribute_points02.shd"}
                                   : Frames{"distribute_points01.shd"};
        EXPECT_EQ(carry.DrawnFrames().Textures(), bag) << blend;
        EXPECT_EQ(unstack.DrawnFrames().Textures(), split) << blend;
    }
}

TEST_F(BagAndStripTest, TheSplitBoxFollowsTheBagAndTakesTheKeyboardFromTheChat) {
    CUnstackItemBox& unstack = *main.WindowOf<CUnstackItemBox>();
    for (const GUIPoint corner : {GUIPoint{400, 300}, GUIPoint{17, 9}}) {
        carry.SetPos(corner.x, corner.y);
        EXPECT_EQ(unstack.Origin().x, corner.x);
        EXPECT_EQ(unstack.Origin().y, corner.y);
    }
    unstack.Show();
    main.ChatActions().SetChatInput(true);
    unstack.FocusCountInput();
    EXPECT_FALSE(main.ChatActions().IsChatInput());
    EXPECT_TRUE(unstack.CountBox().HasFocus());
}

TEST_F(BagAndStripTest, ClosingTheBagForgetsTheStoresPurchaseInFlight) {
    CStore& store = *main.WindowOf<CStore>();
    store.Create();
    ASSERT_TRUE(store.Trade().BuyItem(kRing));
    ASSERT_TRUE(store.IsRequestPending());
    EXPECT_TRUE(carry.Close(false));
    EXPECT_FALSE(store.IsRequestPending());
    EXPECT_FALSE(CItemWindowProc(main).IsRequestPending());
}

}  // namespace
}  // namespace bagandstrip
