// The road's item windows: the bag, the inventory and the warehouse, the barter, the merchant's store and
// repairs, the repair scroll, the own stand and the quick slots.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tests/e2e/game_road.h"
#include "tools/datagen/demo_art_parts.h"
#include "tools/datagen/demo_ids.h"

namespace e2e {

namespace {

constexpr uint16_t kReLocateItemRequest = 2013;
constexpr uint16_t kTakeoffRequest = 2005;
constexpr uint16_t kDepositRequest = 3004;
constexpr uint16_t kBuyItemRequest = 2008;
constexpr uint16_t kSellItemRequest = 2009;

bool IsRepairToolHandle(int r, int g, int b) {
    return std::abs(r - 150) < 15 && std::abs(g - 100) < 15 && std::abs(b - 60) < 15;
}
/// The green of the information lines that tell a purchase or a sale.
bool IsInfoLineGreen(int r, int g, int b) {
    return r < 90 && g > 170 && b < 90;
}
/// The item lines of the information box.
bool IsItemLineGreen(int r, int g, int b) {
    return r > 120 && r < 185 && g > 185 && b > 130 && b < 195;
}
/// The strip's picture of the scroll's buff slot: the green arrows of swiftness.
bool IsScrollBuff(int r, int g, int b) {
    return std::abs(r - 120) <= 20 && std::abs(g - 220) <= 20 && std::abs(b - 120) <= 20;
}
// The inventory, and its weapon cell left in it below the middle; the window dims the world behind it.
constexpr Area kInventoryArea{ItemsLayout::kInvLeft, ItemsLayout::kTop, ItemsLayout::kInventoryWidth, 367};
constexpr Area kWeaponCell{ItemsLayout::kInvLeft, ItemsLayout::kTop + 120, 120, 120};

}  // namespace

/// The bag, opened with the inventory's key: the potion stack dragged from cell 1 to cell 7 reaches the
/// server as a relocation and shows there with its count, the sword staying in cell 0; dragged back and
/// the bag closed, the world is as it was.
void GameRoadTest::ItemBagStep(const e2e::Picture& before) {
    const auto cell = [](int n) { return ItemsLayout::BagCell(n); };
    const auto centre = [&](int n) { return std::pair{cell(n).left + 16, cell(n).top + 16}; };
    const auto has = [](const e2e::Picture& p, Area a, ColourTest is) {
        return FindPixels(p, a, is).count >= 20;
    };
    EXPECT_TRUE(BagGone(before)) << "a bag before its key";
    m_x->Key("3");
    const e2e::Picture open = Shot("07e-bag-open", [&](const e2e::Picture& p) {
        return has(p, cell(0), IsSwordBlade) && has(p, cell(1), IsPotionRed);
    });
    ASSERT_TRUE(has(open, cell(0), IsSwordBlade)) << "no sword in the bag's cell 0" << Saw("07e-bag-open");
    ASSERT_TRUE(has(open, cell(1), IsPotionRed)) << "no potion in the bag's cell 1" << Saw("07e-bag-open");
    // The empty cells are drawn, each a dark well in its edge, whole: neither the minimap (under the fourth
    // row) nor the world (under the last) shows through them.
    const auto well = [](int r, int g, int b) {
        const datagen::Rgba w = datagen::kGridCellWell;
        return std::abs(r - w.r) <= 6 && std::abs(g - w.g) <= 6 && std::abs(b - w.b) <= 6;
    };
    for (const int n : {18, 19, 20, 21, 22, 23, 54, 55, 56, 57, 58, 59}) {
        const Area inside{cell(n).left + 4, cell(n).top + 4, 25, 25};
        EXPECT_GT(FindPixels(open, inside, well).count, 550)
            << "cell " << n << " is not drawn whole" << Saw("07e-bag-open");
    }

    const int before2013 = m_world->BagRelocations();
    auto [fromX, fromY] = centre(1);
    auto [toX, toY] = centre(7);
    m_x->Click(fromX, fromY);
    m_x->Click(toX, toY);
    ASSERT_TRUE(Received(kReLocateItemRequest, 1, "no relocation reached the server"));
    const auto moved = [&](const e2e::Picture& p) {
        // The stack's count shows in white at the new cell's top left corner (its label is lower right): a
        // small glyph, whose smoothed edges are lighter than anything of the icon there.
        const Area count{cell(7).left, cell(7).top, 12, 14};
        const auto light = [](int r, int g, int b) { return r + g + b > 450; };
        return has(p, cell(7), IsPotionRed) && !has(p, cell(1), IsPotionRed) &&
               FindPixels(p, count, light).count >= 5;
    };
    const e2e::Picture after = Shot("07e-potion-moved", moved);
    EXPECT_TRUE(moved(after)) << "the potion and its count do not show in cell 7" << Saw("07e-potion-moved");
    EXPECT_TRUE(has(after, cell(0), IsSwordBlade)) << "the sword left cell 0" << Saw("07e-potion-moved");
    EXPECT_EQ(m_world->BagRelocations(), before2013 + 1);
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagPotionUUID), 1007);

    // Back where it came from, and the bag closed with the inventory.
    m_x->Click(toX, toY);
    m_x->Click(fromX, fromY);
    ASSERT_TRUE(Received(kReLocateItemRequest, 2, "the potion was not moved back"));
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagPotionUUID), 1001);
    m_x->Key("3");
    const e2e::Picture closed = Shot("07e-bag-closed", [&](const e2e::Picture& p) {
        return !has(p, cell(0), IsSwordBlade) && BagGone(p);
    });
    EXPECT_FALSE(has(closed, cell(0), IsSwordBlade)) << "the bag did not close" << Saw("07e-bag-closed");
    EXPECT_TRUE(BagGone(closed)) << "the bag's frame stays" << Saw("07e-bag-closed");
}

/// The inventory with the hot key 3: the ring worn in its second ring cell is dragged into the bag
/// (taken off on the server), then the warehouse opens from the inventory's button and the ring is
/// dragged into its first tab, where it shows once the server's answer came. The windows close again.
void GameRoadTest::InventoryWareHouseStep(const e2e::Picture& before) {
    constexpr int kInvLeft = ItemsLayout::kInvLeft, kTop = ItemsLayout::kTop;
    constexpr int kRingCellX = kInvLeft + 206 + 16, kRingCellY = kTop + 178 + 16;
    // The bag's first free cell: the sword and the potions hold cells 0 and 1.
    constexpr Area kFreeBagCell = ItemsLayout::BagCell(2);
    constexpr int kBagCellX = kFreeBagCell.left + 16, kBagCellY = kFreeBagCell.top + 16;
    constexpr int kWareHouseButtonX = kInvLeft + 189 + 10, kWareHouseButtonY = kTop + 300 + 10;
    constexpr int kBankCellX = ItemsLayout::kBankLeft + 19 + 16, kBankCellY = kTop + 50 + 16;
    const Area ringCell{kRingCellX - 14, kRingCellY - 14, 28, 28};
    const Area bagCell{kBagCellX - 14, kBagCellY - 14, 28, 28};
    const Area bankCell{kBankCellX - 14, kBankCellY - 14, 28, 28};
    const auto ringIn = [](const Area& a) {
        return [a](const e2e::Picture& p) { return FindPixels(p, a, IsRingCopper).count > 40; };
    };

    m_x->Key("3");
    const e2e::Picture open = Shot("07h-inventory", ringIn(ringCell));
    EXPECT_TRUE(ringIn(ringCell)(open))
        << "no ring in the ring cell of the inventory" << Saw("07h-inventory");
    EXPECT_TRUE(Differs(open, before));
    m_x->Click(kRingCellX, kRingCellY);
    m_x->Click(kBagCellX, kBagCellY);
    Received(kTakeoffRequest, 1, "the take-off did not reach the server");
    const e2e::Picture inBag = Shot(
        "07h-ring-in-bag", [&](const e2e::Picture& p) { return ringIn(bagCell)(p) && !ringIn(ringCell)(p); });
    EXPECT_TRUE(ringIn(bagCell)(inBag)) << "the ring is not in the bag" << Saw("07h-ring-in-bag");
    EXPECT_FALSE(ringIn(ringCell)(inBag)) << "the ring cell is not empty" << Saw("07h-ring-in-bag");

    m_x->Click(kWareHouseButtonX, kWareHouseButtonY);
    m_x->Click(kBagCellX, kBagCellY);
    m_x->Click(kBankCellX, kBankCellY);
    Received(kDepositRequest, 1, "the deposit did not reach the server");
    const e2e::Picture stored = Shot("07h-ring-in-warehouse", ringIn(bankCell));
    EXPECT_TRUE(ringIn(bankCell)(stored))
        << "the ring does not show in the warehouse's first tab" << Saw("07h-ring-in-warehouse");
    EXPECT_FALSE(ringIn(bagCell)(stored))
        << "the ring still shows in the bag" << Saw("07h-ring-in-warehouse");

    // The inventory's hot key closes it with the warehouse and the bag.
    m_x->Key("3");
    const e2e::Picture closed = Shot(
        "07h-closed", [&](const e2e::Picture& p) { return !ringIn(bankCell)(p) && !ringIn(bagCell)(p); });
    EXPECT_FALSE(ringIn(bankCell)(closed)) << "the warehouse is still open" << Saw("07h-closed");
}

/// A barter the other avatar asks for: OK in the question box opens the barter window with its draughts
/// offered in the partner's half; the bag's draught stack is offered, Ready and Agree are pressed, and the
/// completion exchanges them: the stack leaves, the other avatar's draughts come into the cell it left. The
/// completion notice and the inventory are closed again.
void GameRoadTest::BarterStep() {
    constexpr uint16_t kResponseBarter = 4002, kDealing = 4004, kDealSign = 4005;
    constexpr int kLeft = ItemsLayout::kInvLeft - 223, kTop = ItemsLayout::kTop;
    const Area ownCell{kLeft + 14 + 4, kTop + 63 + 4, 25, 25};
    const Area partnerCell{kLeft + 14 + 4, kTop + 314 + 4, 25, 25};
    const Area bagCell = ItemsLayout::BagCell(1);
    const auto potionIn = [](const Area& a) {
        return [a](const e2e::Picture& p) { return FindPixels(p, a, IsPotionRed).count >= 20; };
    };
    // The partner's offer is drawn greyed until the own signature: its potion is a dark red.
    const auto isGreyedPotion = [](int r, int g, int b) { return r > 60 && r > g + 30 && r > b + 30; };
    const auto offeredToMe = [&](const e2e::Picture& p) {
        return FindPixels(p, partnerCell, isGreyedPotion).count >= 20;
    };

    ASSERT_FALSE(QuestionShown(m_x->Grab())) << "a question stands before the barter's";
    m_world->AskForBarter();
    const e2e::Picture asked = Shot("07l-barter-question", QuestionShown);
    ASSERT_TRUE(QuestionShown(asked)) << "no barter question" << Saw("07l-barter-question");
    // Its first button, OK, at the left.
    m_x->Click(MessageLayout::CentreX(MessageLayout::kYes), MessageLayout::CentreY(MessageLayout::kYes));
    ASSERT_TRUE(Received(kResponseBarter, 1, "the question was not answered"));
    // The skill book opens with the barter over its lower half; its key closes it.
    m_x->Key("2");
    const e2e::Picture open = Shot("07l-barter-open", offeredToMe);
    ASSERT_TRUE(offeredToMe(open)) << "the partner's potion does not show" << Saw("07l-barter-open");
    ASSERT_TRUE(potionIn(bagCell)(open))
        << "the bag's potion stack is not in cell 1" << Saw("07l-barter-open");

    m_x->Click(bagCell.left + 16, bagCell.top + 16);
    m_x->Click(ownCell.left + 12, ownCell.top + 12);
    const e2e::Picture offered = Shot("07l-barter-offered", potionIn(ownCell));
    EXPECT_TRUE(potionIn(ownCell)(offered))
        << "the offered potion is not in the own half" << Saw("07l-barter-offered");
    m_x->Click(kLeft + 173 + 19, kTop + 196 + 10);
    ASSERT_TRUE(Received(kDealing, 1, "Ready sent no offer"));
    m_x->Click(kLeft + 173 + 19, kTop + 447 + 10);
    ASSERT_TRUE(Received(kDealSign, 1, "Agree sent no signature"));
    // The completion notice stands in the message box with its OK button.
    const auto notice = [](const e2e::Picture& p) { return NoticeOkTop(p) >= 0; };
    const e2e::Picture done = Shot("07l-barter-done", [&](const e2e::Picture& p) {
        return potionIn(bagCell)(p) && !offeredToMe(p) && notice(p);
    });
    EXPECT_TRUE(potionIn(bagCell)(done)) << "the traded potion is not in the bag" << Saw("07l-barter-done");
    EXPECT_FALSE(offeredToMe(done)) << "the barter window is still open" << Saw("07l-barter-done");
    EXPECT_TRUE(notice(done)) << "no completion notice" << Saw("07l-barter-done");
    // Something changed hands: the own stack went, the other avatar's draughts came under a new TempUUID.
    using testserver::WorldScript;
    EXPECT_EQ(m_world->BagIndexOf(WorldScript::kBagPotionUUID), -1) << "the offered stack is still carried";
    const std::int16_t received = m_world->ItemAt(1001);
    EXPECT_NE(received, WorldScript::kBagPotionUUID);
    EXPECT_EQ(m_world->ItemIDOf(received), demo::kHPPotionItem);
    EXPECT_EQ(m_world->ItemCountOf(received), WorldScript::kOtherOfferCount);

    // Escape closes the completion notice, the inventory's key the inventory and the bag. The notice holds
    // the keys while it shows: the inventory's key waits until it has gone.
    m_x->Key("Escape");
    const e2e::Picture gone =
        Shot("07l-barter-notice-gone", [&](const e2e::Picture& p) { return !notice(p); });
    EXPECT_FALSE(notice(gone)) << "Escape left the completion notice" << Saw("07l-barter-notice-gone");
    m_x->Key("3");
    const e2e::Picture closed =
        Shot("07l-barter-closed", [&](const e2e::Picture& p) { return !potionIn(bagCell)(p); });
    EXPECT_FALSE(potionIn(bagCell)(closed)) << "the inventory did not close" << Saw("07l-barter-closed");
}

/// A click on the merchant left of the own avatar opens her service window; its "Trade goods" opens her
/// store beside the inventory. The red potion picked up from the ground, lifted from the bag's cell 2 and
/// dropped on the store's goods, is sold to her. Then from each of her tabs, the red potion of the Armor tab,
/// the sword of the Weapon tab and the draught of the Potions tab, one goods is bought with Ctrl+click: the
/// purchase reaches the server and its answer puts the goods in the bag's free cell 2, and an information
/// line tells it; each is sold back as the potion was. The close button closes the store with the
/// inventory. The bag is as it was before the pick-up, less the prices and plus the shares in gold.
void GameRoadTest::StoreStep(const e2e::Picture& before) {
    constexpr int kStoreLeft = ItemsLayout::kBankLeft, kTop = ItemsLayout::kTop;
    const Area store{kStoreLeft, kTop, 254, 356};
    // One row of three tabs (Armor, Weapon, Potions) 38 pixels down; the goods from (19, 72).
    const auto tabX = [](int tab) { return kStoreLeft + 18 + tab * 54 + 26; };
    constexpr int kTabY = kTop + 38 + 11;
    constexpr int kGoodsX = kStoreLeft + 19 + 16, kGoodsY = kTop + 72 + 16;
    const Area goodsArea{kStoreLeft + 19, kTop + 72, 194, 260};
    constexpr int kCloseX = kStoreLeft + 254 - 42 + 21, kCloseY = kTop + 2 + 9;
    const Area boughtCell = ItemsLayout::BagCell(2);
    const auto shows = [](const Area& a, ColourTest is) {
        return [a, is](const e2e::Picture& p) { return FindPixels(p, a, is).count >= 20; };
    };
    const auto storeShown = [&](const e2e::Picture& p) { return WindowAt(p, store); };
    // A purchase or a sale is told in green among the information lines at the top: "You buy Red Potion."
    const Area infoLines{230, 0, 600, 70};

    ASSERT_TRUE(NoWindowAt(before, store)) << "a window stands where the store opens";
    // The merchant's blue cloth, left of the own avatar in the middle; her first service is the store.
    ASSERT_TRUE(NpcWindowShown(OpenMerchantServices("07k-npc-services")))
        << "clicking the merchant opened no service window" << Saw("07k-npc-services");
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kStore));
    const e2e::Picture open = Shot("07k-store-open", [&](const e2e::Picture& p) {
        return storeShown(p) && shows(boughtCell, IsPotionRed)(p);
    });
    ASSERT_TRUE(storeShown(open)) << "the merchant's store service opened no store" << Saw("07k-store-open");
    ASSERT_TRUE(shows(boughtCell, IsPotionRed)(open))
        << "the picked-up potion is not in the bag's cell 2" << Saw("07k-store-open");

    // Lifted from the bag and dropped on the goods, an item is sold.
    size_t sales = 0;
    const auto sellFromCell2 = [&](const std::string& name, ColourTest is) {
        m_x->Click(boughtCell.left + 16, boughtCell.top + 16);
        m_x->Click(kGoodsX + 66, kGoodsY + 99);
        Received(kSellItemRequest, ++sales, "the sale did not reach the server");
        const e2e::Picture sold =
            Shot(name, [&](const e2e::Picture& p) { return !shows(boughtCell, is)(p); });
        EXPECT_FALSE(shows(boughtCell, is)(sold)) << "the sold item is still in the bag" << Saw(name);
    };
    sellFromCell2("07k-potion-sold", IsPotionRed);
    EXPECT_EQ(m_world->ItemAt(1002), 0) << "the server still has the potion in the bag";

    const struct {
        int tab;
        const char* name;
        ColourTest goods;
        int32_t itemID;
    } tabs[] = {{0, "armor", IsPotionRed, demo::kPotionItem},
                {1, "weapon", IsSwordBlade, demo::kSwordItem},
                {2, "potions", IsPotionRed, demo::kHPPotionItem}};
    size_t purchases = 0;
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        const std::string prefix = std::string("07k-") + t.name;
        m_x->Click(tabX(t.tab), kTabY);
        const e2e::Picture tab = Shot(prefix + "-tab", shows(goodsArea, t.goods));
        const PixelSet goods = FindPixels(tab, goodsArea, t.goods);
        ASSERT_GE(goods.count, 20) << "no goods on the tab" << Saw(prefix + "-tab");
        if (t.itemID == demo::kHPPotionItem) {
            // Under the pointer the draught shows its tooltip: the dark box with the name in yellow.
            m_x->MoveTo(goods.CentreX(), goods.CentreY());
            const auto tooltip = [&](const e2e::Picture& p) {
                return FindPixels(p, Area{goods.CentreX() + 10, goods.CentreY() + 10, 230, 50}, IsYellowText)
                           .count >= 10;
            };
            EXPECT_TRUE(tooltip(Shot("07k-draught-tooltip", tooltip)))
                << "no tooltip over the draught" << Saw("07k-draught-tooltip");
        }
        const int linesBefore = FindPixels(m_x->Grab(), infoLines, IsInfoLineGreen).count;
        m_x->ClickHolding("Control_L", goods.CentreX(), goods.CentreY());
        Received(kBuyItemRequest, ++purchases, "the purchase did not reach the server");
        const auto told = [&](const e2e::Picture& p) {
            return FindPixels(p, infoLines, IsInfoLineGreen).count > linesBefore + 40;
        };
        const e2e::Picture bought = Shot(prefix + "-bought", [&](const e2e::Picture& p) {
            return shows(boughtCell, t.goods)(p) && told(p);
        });
        EXPECT_TRUE(shows(boughtCell, t.goods)(bought))
            << "the bought goods are not in the bag's cell 2" << Saw(prefix + "-bought");
        EXPECT_TRUE(told(bought)) << "no information line tells the purchase" << Saw(prefix + "-bought");
        EXPECT_EQ(m_world->ItemIDOf(m_world->ItemAt(1002)), t.itemID);
        if (t.itemID == demo::kHPPotionItem) {
            // Over the bag's cell 2 the bought draught shows its tooltip, kept inside the screen's right
            // edge.
            const int cellX = boughtCell.left + 16, cellY = boughtCell.top + 16;
            const Area tipName{std::min(cellX, kWidth - 270), cellY + 10, 260, 45};
            const int yellowBefore = FindPixels(bought, tipName, IsYellowText).count;
            m_x->MoveTo(cellX, cellY);
            const auto bagTooltip = [&](const e2e::Picture& p) {
                return FindPixels(p, tipName, IsYellowText).count >= yellowBefore + 10;
            };
            EXPECT_TRUE(bagTooltip(Shot("07k-bought-tooltip", bagTooltip)))
                << "no tooltip over the bought draught" << Saw("07k-bought-tooltip");
        }
        sellFromCell2(prefix + "-sold", t.goods);
    }
    EXPECT_EQ(m_world->StorePurchases(), static_cast<int>(purchases));

    m_x->Click(kCloseX, kCloseY);
    const e2e::Picture closed =
        Shot("07k-store-closed", [&](const e2e::Picture& p) { return NoWindowAt(p, store) && BagGone(p); });
    EXPECT_TRUE(NoWindowAt(closed, store)) << "the store did not close" << Saw("07k-store-closed");
    EXPECT_TRUE(BagGone(closed)) << "the bag did not close with it" << Saw("07k-store-closed");
}

/// The merchant's "Repair items" turns the repair tool on and opens the inventory. Over the worn sword
/// on the weapon cell (60 of 100) the pointer is the turning repair tool; a click sends the repair,
/// which the world answers with the sword whole and the gold as it was, and the information box names
/// the repair. Closing the inventory ends the tool. The equipped sword is 100 of 100 from here on.
void GameRoadTest::RepairStep(const e2e::Picture& before) {
    const auto swordShown = [&](const e2e::Picture& p) {
        return WindowAt(p, kInventoryArea) && FindPixels(p, kWeaponCell, IsSwordBlade).count >= 20;
    };
    ASSERT_TRUE(NoWindowAt(before, kInventoryArea)) << "an inventory before the repair service";
    ASSERT_TRUE(NpcWindowShown(OpenMerchantServices("07u-npc-services")))
        << "clicking the merchant opened no service window" << Saw("07u-npc-services");
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kRepair));
    const e2e::Picture open = Shot("07u-repair-inventory", swordShown);
    ASSERT_TRUE(swordShown(open)) << "the repair service opened no inventory with the worn sword"
                                  << Saw("07u-repair-inventory");
    EXPECT_FALSE(NpcWindowShown(open)) << "the service window stayed open" << Saw("07u-repair-inventory");
    RepairWornSword("07u", open, 1);
}

/// The bag's repair scroll, right-clicked with the inventory open, is used as a quick-slot use; the
/// server's answer spends it and turns the repair tool on without a merchant. Over the sword on the
/// weapon cell the pointer is the turning tool, and it stays so while the player waits; a click repairs
/// the sword and the information box names the repair. Closing the inventory ends the tool.
void GameRoadTest::RepairScrollStep(const e2e::Picture& before) {
    constexpr uint16_t kUseQuickSlotRequest = 3010;
    // The merchant's repair came first and keeps its place as the road's first repair; the world then wears
    // the sword down again, as a fight would, so that the scroll has something to mend.
    m_world->WearSword();
    const Area scrollCell = ItemsLayout::BagCell(9);
    const auto scrollShown = [&](const e2e::Picture& p) {
        return FindPixels(p, scrollCell, IsScrollParchment).count >= 40;
    };
    const auto ready = [&](const e2e::Picture& p) {
        return WindowAt(p, kInventoryArea) && scrollShown(p) &&
               FindPixels(p, kWeaponCell, IsSwordBlade).count >= 20;
    };
    ASSERT_TRUE(NoWindowAt(before, kInventoryArea)) << "an inventory before its key";
    m_x->Key("3");
    const e2e::Picture open = Shot("07w-bag-repair-scroll", ready);
    ASSERT_TRUE(ready(open)) << "no inventory with the worn sword and the repair scroll in the bag's cell 9"
                             << Saw("07w-bag-repair-scroll");

    const int uses = m_world->QuickSlotUses();
    m_x->RightClick(scrollCell.left + 16, scrollCell.top + 16);
    // The quick-slot step sent the road's first use.
    ASSERT_TRUE(Received(kUseQuickSlotRequest, 2, "the right click on the scroll sent no use"));
    const e2e::Picture used = Shot("07w-scroll-used", [&](const e2e::Picture& p) { return !scrollShown(p); });
    EXPECT_FALSE(scrollShown(used)) << "the used repair scroll still shows in the bag"
                                    << Saw("07w-scroll-used");
    EXPECT_EQ(m_world->QuickSlotUses(), uses + 1);
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kRepairScrollUUID), -1)
        << "the scroll was not spent";
    RepairWornSword("07w", used, 2);
}

/// With the repair tool on and the inventory open on `open`: the pointer over the worn sword of the
/// weapon cell turns into the tool, a click sends the road's `repairs`-th repair, the answer's line
/// shows, and the inventory's key closes the inventory and the tool.
void GameRoadTest::RepairWornSword(const std::string& prefix, const e2e::Picture& open, int repairs) {
    constexpr uint16_t kRepairRequest = 2022;
    const Area infoLines{230, 0, 600, 70};
    const PixelSet sword = FindPixels(open, kWeaponCell, IsSwordBlade);
    const Area tool{sword.CentreX() - 28, sword.CentreY() - 28, 64, 64};
    const int handleBefore = FindPixels(open, tool, IsRepairToolHandle).count;
    const auto toolShown = [&](const e2e::Picture& p) {
        return FindPixels(p, tool, IsRepairToolHandle).count > handleBefore + 60;
    };
    m_x->MoveTo(sword.CentreX(), sword.CentreY());
    const e2e::Picture cursor = Shot(prefix + "-repair-cursor", toolShown);
    EXPECT_TRUE(toolShown(cursor)) << "the pointer over the sword is not the repair tool"
                                   << Saw(prefix + "-repair-cursor");
    // Left alone, the tool turns on to its next picture and stays: frames went by with it on.
    const auto turned = [&](const e2e::Picture& p) {
        return toolShown(p) && ChangedShare(p, cursor, tool) > 0.05;
    };
    const e2e::Picture held = Shot(prefix + "-repair-cursor-turned", turned);
    EXPECT_TRUE(turned(held)) << "the repair tool did not turn, or went away while the player waited"
                              << Saw(prefix + "-repair-cursor-turned");

    const int linesBefore = FindPixels(held, infoLines, IsItemLineGreen).count;
    const int done = m_world->Repairs();
    m_x->Click(sword.CentreX(), sword.CentreY());
    ASSERT_TRUE(Received(kRepairRequest, repairs, "the repair did not reach the server"));
    const auto named = [&](const e2e::Picture& p) {
        return FindPixels(p, infoLines, IsItemLineGreen).count > linesBefore + 15;
    };
    const e2e::Picture repaired = Shot(prefix + "-repaired", named);
    EXPECT_TRUE(named(repaired)) << "no information line names the repair" << Saw(prefix + "-repaired");
    EXPECT_EQ(m_world->Repairs(), done + 1);

    // The inventory's key closes it with the bag, and the tool with them.
    const auto inventoryGone = [](const e2e::Picture& p) {
        return NoWindowAt(p, kInventoryArea) && BagGone(p);
    };
    m_x->Key("3");
    const e2e::Picture closed = Shot(prefix + "-closed", inventoryGone);
    EXPECT_TRUE(inventoryGone(closed)) << "the inventory did not close" << Saw(prefix + "-closed");
    EXPECT_LT(FindPixels(closed, tool, IsRepairToolHandle).count, handleBefore + 60)
        << "the repair tool outlived the inventory" << Saw(prefix + "-closed");
}

/// The own stand with its hot key M, beside the inventory: its name box takes "Wares" and Enter; the
/// bag's potion stack dropped on its first cell asks for a price, 120 and OK put it up (the server
/// answers with the goods, less the fee of 4). V opens the sale: the stand shows the goods and the
/// shop's name. V again closes the sale and the stand; M reopens it, the goods go back onto the bag's
/// cell 1 and M closes the stand with the inventory. The bag is as it was; the gold is 4 less and the
/// shop keeps its name.
void GameRoadTest::OwnStandStep(const e2e::Picture& before) {
    constexpr uint16_t kItemToGoods = 2028, kGoodsToItem = 2030, kSetShopName = 2035;
    constexpr int kStandLeft = ItemsLayout::kInvLeft - 225, kTop = ItemsLayout::kTop;
    const Area stand{kStandLeft, kTop, 225, 215};
    const Area goodsCell{kStandLeft + 14 + 4, kTop + 69 + 4, 25, 25};
    const Area nameLabel{kStandLeft + 16, kTop + 38, 160, 18};
    const Area bagCell = ItemsLayout::BagCell(1);
    constexpr int kOkX = kStandLeft + 81 + 38, kOkY = kTop + 215 + 65 + 10;
    const auto potionIn = [](const Area& a) {
        return [a](const e2e::Picture& p) { return FindPixels(p, a, IsPotionRed).count >= 20; };
    };
    const auto standShown = [&](const e2e::Picture& p) { return WindowAt(p, stand); };

    ASSERT_TRUE(NoWindowAt(before, stand)) << "a window stands where the stand opens";
    m_x->Key("m");
    const e2e::Picture open = Shot("07t-stand-open", standShown);
    ASSERT_TRUE(standShown(open)) << "M opened no stand" << Saw("07t-stand-open");
    ASSERT_TRUE(potionIn(bagCell)(open))
        << "the bag's potion stack is not in cell 1" << Saw("07t-stand-open");

    m_x->Click(kStandLeft + 16 + 40, kTop + 44 + 9);
    m_x->Type("Wares");
    m_x->Key("Return");
    ASSERT_TRUE(Received(kSetShopName, 1, "the shop name did not go out"));
    EXPECT_EQ(m_world->StandShopName(), "Wares");

    m_x->Click(bagCell.left + 16, bagCell.top + 16);
    m_x->Click(goodsCell.left + 12, goodsCell.top + 12);
    m_x->Type("120");
    const Area priceBox{kStandLeft, kTop + 215, 254, 98};
    const e2e::Picture price =
        Shot("07t-stand-price", [&](const e2e::Picture& p) { return WindowAt(p, priceBox); });
    EXPECT_TRUE(WindowAt(price, priceBox)) << "no price box under the stand" << Saw("07t-stand-price");
    m_x->Click(kOkX, kOkY);
    ASSERT_TRUE(Received(kItemToGoods, 1, "the potion was not put up"));
    const e2e::Picture onSale = Shot("07t-stand-goods", [&](const e2e::Picture& p) {
        return potionIn(goodsCell)(p) && !potionIn(bagCell)(p);
    });
    EXPECT_TRUE(potionIn(goodsCell)(onSale))
        << "the potion does not show on the stand" << Saw("07t-stand-goods");
    EXPECT_FALSE(potionIn(bagCell)(onSale)) << "the potion is still in the bag" << Saw("07t-stand-goods");

    const auto named = [&](const e2e::Picture& p) {
        return FindPixels(p, nameLabel, IsWhiteText).count >= 15;
    };
    m_x->Key("v");
    const e2e::Picture sale = Shot("07t-sale-open", named);
    EXPECT_TRUE(named(sale)) << "the stand shows no shop name" << Saw("07t-sale-open");
    EXPECT_TRUE(potionIn(goodsCell)(sale)) << "the goods left the stand" << Saw("07t-sale-open");

    // Standing up closes the sale and the stand. The key stands up a seated avatar only: a press made
    // while the sit-down motion still runs is refused, and made again.
    const auto saleClosed = [&](const e2e::Picture& p) { return !potionIn(goodsCell)(p); };
    e2e::Picture closedSale;
    for (int press = 0; press < 5 && (closedSale.Empty() || !saleClosed(closedSale)); ++press) {
        m_x->Key("v");
        closedSale = Shot("07t-sale-closed", saleClosed, Patience{2s, 6});
    }
    EXPECT_FALSE(potionIn(goodsCell)(closedSale))
        << "the stand did not close with the sale" << Saw("07t-sale-closed");

    m_x->Key("m");
    const e2e::Picture again = Shot("07t-stand-again", potionIn(goodsCell));
    ASSERT_TRUE(potionIn(goodsCell)(again))
        << "the goods are not on the reopened stand" << Saw("07t-stand-again");
    m_x->Click(goodsCell.left + 12, goodsCell.top + 12);
    m_x->Click(bagCell.left + 16, bagCell.top + 16);
    ASSERT_TRUE(Received(kGoodsToItem, 1, "the goods were not taken back"));
    const e2e::Picture back = Shot("07t-taken-back", [&](const e2e::Picture& p) {
        return potionIn(bagCell)(p) && !potionIn(goodsCell)(p);
    });
    EXPECT_TRUE(potionIn(bagCell)(back)) << "the potion is not back in the bag" << Saw("07t-taken-back");
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagPotionUUID), 1001);

    m_x->Key("m");
    const e2e::Picture closed =
        Shot("07t-stand-closed", [&](const e2e::Picture& p) { return NoWindowAt(p, stand) && BagGone(p); });
    EXPECT_TRUE(NoWindowAt(closed, stand)) << "the stand did not close" << Saw("07t-stand-closed");
    EXPECT_TRUE(BagGone(closed)) << "the bag did not close with it" << Saw("07t-stand-closed");
}

/// The bag's scroll, dragged from its cell 5 onto the tool bar's first quick slot, reaches the server
/// as a quick-slot move and shows in the slot; F1 uses it: the server hears the use, its answer puts
/// the scroll's buff on the strip at the top left. The world then lets the buff run out and the strip
/// is empty again. The inventory is closed again; the scroll is spent (gone from bag and quick slot).
void GameRoadTest::QuickSlotStep(const e2e::Picture& before) {
    constexpr uint16_t kMoveQuickSlotRequest = 3009, kUseQuickSlotRequest = 3010;
    // The bar's six slots are centred under the screen; the first of them 464 pixels into it.
    constexpr int kBarLeft = (kWidth - 727) / 2;
    constexpr Area kQuickCell{kBarLeft + 464, kHeight - 40 + 5, 32, 32};
    // The strip's first row, under the gauges and the clock.
    constexpr Area kStripRow{5, 99, 32, 32};
    const Area bagCell = ItemsLayout::BagCell(5);
    const auto scrollIn = [](const Area& a) {
        return [a](const e2e::Picture& p) { return FindPixels(p, a, IsScrollParchment).count >= 40; };
    };
    const auto buffShown = [&](const e2e::Picture& p) {
        return FindPixels(p, kStripRow, IsScrollBuff).count >= 150;
    };
    ASSERT_FALSE(buffShown(before)) << "a buff shows on the strip before the scroll was used";

    m_x->Key("3");
    const e2e::Picture open = Shot("07j-bag-scroll", scrollIn(bagCell));
    ASSERT_TRUE(scrollIn(bagCell)(open)) << "no scroll in the bag's cell 5" << Saw("07j-bag-scroll");
    const int moves = m_world->QuickSlotMoves();
    m_x->Click(bagCell.left + 16, bagCell.top + 16);
    m_x->Click(kQuickCell.left + 16, kQuickCell.top + 16);
    ASSERT_TRUE(Received(kMoveQuickSlotRequest, 1, "the move did not reach the server"));
    const e2e::Picture placed = Shot("07j-scroll-on-quick-slot", [&](const e2e::Picture& p) {
        return scrollIn(kQuickCell)(p) && !scrollIn(bagCell)(p);
    });
    EXPECT_TRUE(scrollIn(kQuickCell)(placed))
        << "the scroll does not show in the first quick slot" << Saw("07j-scroll-on-quick-slot");
    EXPECT_FALSE(scrollIn(bagCell)(placed))
        << "the scroll still shows in the bag" << Saw("07j-scroll-on-quick-slot");
    EXPECT_EQ(m_world->QuickSlotMoves(), moves + 1);
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagScrollUUID), 901);
    m_x->Key("3");
    const e2e::Picture closed = Shot("07j-inventory-closed", BagGone);
    EXPECT_TRUE(BagGone(closed)) << "the inventory did not close" << Saw("07j-inventory-closed");

    const int uses = m_world->QuickSlotUses();
    m_x->Key("F1");
    ASSERT_TRUE(Received(kUseQuickSlotRequest, 1, "F1 sent no quick-slot use"));
    const e2e::Picture used = Shot(
        "07j-buff-strip", [&](const e2e::Picture& p) { return buffShown(p) && !scrollIn(kQuickCell)(p); });
    EXPECT_TRUE(buffShown(used)) << "the strip does not show the scroll's buff" << Saw("07j-buff-strip");
    EXPECT_FALSE(scrollIn(kQuickCell)(used))
        << "the used scroll still shows in the quick slot" << Saw("07j-buff-strip");
    EXPECT_EQ(m_world->QuickSlotUses(), uses + 1);
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagScrollUUID), -1) << "the scroll was not spent";

    m_world->ExpireScrollBuff();
    const e2e::Picture ended = Shot("07j-buff-ended", [&](const e2e::Picture& p) { return !buffShown(p); });
    EXPECT_FALSE(buffShown(ended)) << "the buff stays on the strip after it ran out" << Saw("07j-buff-ended");
}

}  // namespace e2e
