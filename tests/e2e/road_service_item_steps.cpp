// The road's item windows that another player or an NPC opens: the other avatar's stand, the merchant's
// refine, the chieftain's lottery and his treasure door. Each ends with its windows closed and the own
// avatar where it stood.
#include <string>
#include <vector>

#include "tests/e2e/game_road.h"
#include "tools/datagen/demo_ids.h"

namespace e2e {

namespace {

using testserver::WorldScript;

/// Enough of a colour in an area: an icon is there.
bool Has(const Picture& p, Area a, ColourTest is, int least = 20) {
    return FindPixels(p, a, is).count >= least;
}
/// The bag's cell of an index of its first page.
Area BagCellOf(int16_t index) {
    return ItemsLayout::BagCell(index - 1000);
}
/// The demo icons the services take: the iron ore's rust, the clover's green, the sack's tan and the key's
/// brass.
bool IsOreRust(int r, int g, int b) {
    return std::abs(r - 170) <= 14 && std::abs(g - 90) <= 14 && std::abs(b - 50) <= 14;
}
bool IsCloverGreen(int r, int g, int b) {
    return std::abs(r - 60) <= 14 && std::abs(g - 190) <= 14 && std::abs(b - 80) <= 14;
}
bool IsSackTan(int r, int g, int b) {
    return std::abs(r - 196) <= 12 && std::abs(g - 160) <= 12 && std::abs(b - 100) <= 12;
}
bool IsKeyBrass(int r, int g, int b) {
    return std::abs(r - 200) <= 12 && std::abs(g - 170) <= 12 && std::abs(b - 60) <= 12;
}
/// The vending stall's lime sign over a vendor's head.
bool IsStallSign(int r, int g, int b) {
    return g > 190 && r > 140 && r < g && b < 110;
}
/// The chat box's lines of a seller (lilac) and of a gift (green), in the message area at the bottom left.
bool IsSellerLilac(int r, int g, int b) {
    return r > 165 && r < 205 && g > 165 && g < 205 && b > 235;
}
bool IsGiftGreen(int r, int g, int b) {
    return r > 85 && r < 120 && g > 235 && b > 85 && b < 120;
}
/// The system message lines at the top: a refine's success in lilac.
bool IsRefineSuccess(int r, int g, int b) {
    return IsSellerLilac(r, g, b);
}
constexpr Area kChatMessages{0, kHeight - 61 - 130, 300, 130};
constexpr Area kInfoLines{230, 0, 600, 70};
// The service windows' grids, cells of 33 from these corners in the window.
constexpr Area kRefineTarget = ServiceLayout::Cell(29, 175);
constexpr Area kRefineMaterial = ServiceLayout::Cell(29, 291);
constexpr Area kLotteryOffer = ServiceLayout::Cell(114, 157);
constexpr Area kLotteryMaterial = ServiceLayout::Cell(66, 211);
constexpr Area kTreasureOffer = ServiceLayout::Cell(30, 291);

int CentreX(Area a) {
    return a.left + a.width / 2;
}
int CentreY(Area a) {
    return a.top + a.height / 2;
}

}  // namespace

/// The other avatar sits down at its stand, its sign over its head; "/store Tamsin" opens the stand
/// beside the inventory, showing its name and its coat. The coat, lifted and dropped on the bag's free
/// cell 3, is bought: the purchase names the owner, the goods and the cell, the coat shows there and the
/// chat box names the seller. The stand's close button closes it with the inventory; the other avatar
/// closes its stand and paces on. The bag holds the coat from here on.
void GameRoadTest::OtherStandStep(const Picture& before) {
    constexpr uint16_t kCatalogueRequest = 2033, kBuyGoodsRequest = 2034;
    constexpr int kStandLeft = ItemsLayout::kInvLeft - 225, kTop = ItemsLayout::kTop;
    const Area stand{kStandLeft, kTop, 225, 215};
    const Area goodsCell{kStandLeft + 14, kTop + 69, 33, 33};
    const Area shopName{kStandLeft + 13, kTop + 38, 153, 18};
    const Area bagCell = ItemsLayout::BagCell(3);
    const auto signShown = [](const Picture& p) {
        return FindPixels(p, Area{kWidth / 2, 70, kWidth / 2, kHeight / 2}, IsStallSign).count > 60;
    };
    ASSERT_FALSE(signShown(before)) << "a stall's sign shows before any stand opened";

    m_world->OpenOtherStand();
    const Picture seated = Shot("07x-other-stand-sign", signShown);
    ASSERT_TRUE(signShown(seated)) << "no stall sign over the other avatar" << Saw("07x-other-stand-sign");
    const size_t asked = m_server->CountReceived(kCatalogueRequest);
    ChatCommand("store Tamsin");
    ASSERT_TRUE(Received(kCatalogueRequest, asked + 1, "\"/store Tamsin\" asked for no catalogue"));
    CSRequest<kCatalogueRequest> catalogue;
    ASSERT_TRUE(LastRequest(catalogue));
    EXPECT_EQ(catalogue.storeAvatarID, WorldScript::kOtherAvatarID);
    const auto open = [&](const Picture& p) {
        return WindowAt(p, stand) && Has(p, goodsCell, IsCoatGreen) &&
               FindPixels(p, shopName, IsWhiteText).count >= 15;
    };
    const Picture shown = Shot("07x-other-stand-open", open);
    ASSERT_TRUE(open(shown)) << "no stand with the shop's name and its coat" << Saw("07x-other-stand-open");
    EXPECT_FALSE(Has(shown, bagCell, IsCoatGreen))
        << "the bag's cell 3 is not free" << Saw("07x-other-stand-open");

    const int lilacBefore = FindPixels(shown, kChatMessages, IsSellerLilac).count;
    const uint64_t gold = m_world->OwnGold();
    m_x->Click(CentreX(goodsCell), CentreY(goodsCell));
    m_x->Click(CentreX(bagCell), CentreY(bagCell));
    ASSERT_TRUE(Received(kBuyGoodsRequest, 1, "dropping the coat on the bag bought nothing"));
    CSRequest<kBuyGoodsRequest> buy;
    ASSERT_TRUE(LastRequest(buy));
    EXPECT_EQ(buy.goods.m_nAvatarID, static_cast<int32_t>(WorldScript::kOtherAvatarID));
    EXPECT_EQ(buy.goods.m_nTempUUID, WorldScript::kStandGoodsUUID);
    EXPECT_EQ(buy.goods.m_nIndex, 1003);
    const auto bought = [&](const Picture& p) {
        return Has(p, bagCell, IsCoatGreen) && !Has(p, goodsCell, IsCoatGreen) &&
               FindPixels(p, kChatMessages, IsSellerLilac).count > lilacBefore + 20;
    };
    const Picture after = Shot("07x-coat-bought", bought);
    EXPECT_TRUE(Has(after, bagCell, IsCoatGreen))
        << "the coat is not in the bag's cell 3" << Saw("07x-coat-bought");
    EXPECT_FALSE(Has(after, goodsCell, IsCoatGreen))
        << "the coat is still on the stand" << Saw("07x-coat-bought");
    EXPECT_GT(FindPixels(after, kChatMessages, IsSellerLilac).count, lilacBefore + 20)
        << "no line names the seller" << Saw("07x-coat-bought");
    EXPECT_EQ(m_world->OtherStandPurchases(), 1);
    EXPECT_EQ(m_world->ItemIDOf(m_world->ItemAt(1003)), demo::kCostumeItem);
    EXPECT_EQ(m_world->OwnGold(), gold - WorldScript::kStandGoodsPrice);

    m_x->Click(ServiceLayout::kCloseX, ServiceLayout::kCloseY);
    const auto closed = [&](const Picture& p) { return NoWindowAt(p, stand) && BagGone(p); };
    const Picture gone = Shot("07x-other-stand-closed", closed);
    EXPECT_TRUE(closed(gone)) << "the stand or the inventory stayed open" << Saw("07x-other-stand-closed");
    m_world->CloseOtherStand();
    const Picture standing = Shot("07x-other-stand-up", [&](const Picture& p) { return !signShown(p); });
    EXPECT_FALSE(signShown(standing)) << "the closed stand's sign stays" << Saw("07x-other-stand-up");
}

/// The merchant's "Refine items" opens the refine window with the inventory. The bag's practice sword on
/// the target grid shows the recipe; the iron ore on its greyed cell makes it ready, and Refine sends the
/// target, the result, the ore, the recipe and the merchant. The world refines: the box tells the success,
/// the system lines the roll, and the bag shows the tempered sword in the sword's cell, the ore gone. The
/// window closes with the inventory.
void GameRoadTest::RefineStep(const Picture& before) {
    constexpr uint16_t kRefineRequest = 2021;
    const Area window{ServiceLayout::kLeft, ServiceLayout::kTop, 254, 485};
    const Area swordCell = ItemsLayout::BagCell(0);
    const Area oreCell = BagCellOf(WorldScript::kOreIndex);
    const Area refineButton{ServiceLayout::kLeft + 26, ServiceLayout::kTop + 458, 77, 20};
    ASSERT_TRUE(NoWindowAt(before, window)) << "a window stands where the refine window opens";
    ASSERT_TRUE(NpcWindowShown(OpenMerchantServices("07y-npc-services")))
        << "clicking the merchant opened no service window" << Saw("07y-npc-services");
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kRefine));
    const auto open = [&](const Picture& p) {
        return WindowAt(p, window) && Has(p, swordCell, IsSwordBlade) && Has(p, oreCell, IsOreRust);
    };
    const Picture shown = Shot("07y-refine-open", open);
    ASSERT_TRUE(open(shown)) << "\"Refine items\" opened no refine window beside the sword and the ore"
                             << Saw("07y-refine-open");

    m_x->Click(CentreX(swordCell), CentreY(swordCell));
    m_x->Click(CentreX(kRefineTarget), CentreY(kRefineTarget));
    const Picture target =
        Shot("07y-refine-target", [&](const Picture& p) { return Has(p, kRefineTarget, IsSwordBlade); });
    ASSERT_TRUE(Has(target, kRefineTarget, IsSwordBlade))
        << "the sword is not the target" << Saw("07y-refine-target");
    m_x->Click(CentreX(oreCell), CentreY(oreCell));
    m_x->Click(CentreX(kRefineMaterial), CentreY(kRefineMaterial));
    // The Refine button shows once the ore covers the recipe's greyed ore.
    const auto ready = [&](const Picture& p) {
        return Has(p, kRefineMaterial, IsOreRust) && ChangedShare(p, target, refineButton) > 0.3;
    };
    const Picture readied = Shot("07y-refine-ready", ready);
    ASSERT_TRUE(ready(readied)) << "the ore on its cell did not make the refine ready"
                                << Saw("07y-refine-ready");

    const int linesBefore = FindPixels(readied, kInfoLines, IsRefineSuccess).count;
    m_x->Click(CentreX(refineButton), CentreY(refineButton));
    ASSERT_TRUE(Received(kRefineRequest, 1, "Refine sent no request"));
    CSRequest<kRefineRequest> refine;
    ASSERT_TRUE(LastRequest(refine));
    EXPECT_EQ(refine.value1, WorldScript::kBagSwordUUID);
    EXPECT_EQ(refine.value2, demo::kTemperedSwordItem);
    EXPECT_EQ(refine.materials, std::vector<int16_t>{WorldScript::kOreUUID});
    EXPECT_EQ(refine.value4, demo::kRefineRecipe);
    EXPECT_EQ(refine.value5, demo::kMerchantNpc);
    EXPECT_EQ(refine.value7, 0);
    ConfirmMessage("07y-refine-success", readied);
    const auto refined = [&](const Picture& p) {
        return Has(p, swordCell, IsTemperedBlade) && !Has(p, oreCell, IsOreRust) &&
               FindPixels(p, kInfoLines, IsRefineSuccess).count > linesBefore + 20;
    };
    const Picture done = Shot("07y-refined", refined);
    EXPECT_TRUE(Has(done, swordCell, IsTemperedBlade))
        << "no tempered sword in the bag's cell 0" << Saw("07y-refined");
    EXPECT_FALSE(Has(done, oreCell, IsOreRust)) << "the ore was not spent" << Saw("07y-refined");
    EXPECT_GT(FindPixels(done, kInfoLines, IsRefineSuccess).count, linesBefore + 20)
        << "no \"Refine success!\" line" << Saw("07y-refined");
    EXPECT_EQ(m_world->ItemIDOf(WorldScript::kBagSwordUUID), demo::kTemperedSwordItem);

    m_x->Click(ServiceLayout::kCloseX, ServiceLayout::kCloseY);
    const auto closed = [&](const Picture& p) { return NoWindowAt(p, window) && BagGone(p); };
    const Picture gone = Shot("07y-refine-closed", closed);
    EXPECT_TRUE(closed(gone)) << "the refine window or the inventory stayed open" << Saw("07y-refine-closed");
}

/// The chieftain's "Join Event : Claim a Gift!" opens his lottery with the inventory: the festival sack
/// on the offer cell and the lucky clover on the recipe's greyed cell complete the offer, "Trade in for an
/// item" is chosen and the claim sends the record, the sack, the clover and the choice. The world's ring
/// comes into the bag's first free cell, the chat box and a box tell the gift in green, and the window
/// closes with the inventory.
void GameRoadTest::LotteryStep(const Picture& before) {
    constexpr uint16_t kLotteryRequest = 2038;
    const Area window{ServiceLayout::kLeft, ServiceLayout::kTop, 254, 492};
    const Area sackCell = BagCellOf(WorldScript::kOreIndex + 1);
    const Area cloverCell = BagCellOf(WorldScript::kOreIndex + 2);
    // The first prize choice and the claim button.
    const Area itemChoice{ServiceLayout::kLeft + 22, ServiceLayout::kTop + 360, 211, 22};
    const Area claim{ServiceLayout::kLeft + 22, ServiceLayout::kTop + 467, 77, 20};
    ASSERT_TRUE(NoWindowAt(before, window)) << "a window stands where the lottery opens";
    ASSERT_TRUE(NpcWindowShown(OpenChieftainServices("07z-npc-services")))
        << "clicking the chieftain opened no service window" << Saw("07z-npc-services");
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kLottery));
    const auto open = [&](const Picture& p) {
        return WindowAt(p, window) && Has(p, sackCell, IsSackTan) && Has(p, cloverCell, IsCloverGreen);
    };
    const Picture shown = Shot("07z-lottery-open", open);
    ASSERT_TRUE(open(shown)) << "no lottery beside the sack and the clover" << Saw("07z-lottery-open");

    m_x->Click(CentreX(sackCell), CentreY(sackCell));
    m_x->Click(CentreX(kLotteryOffer), CentreY(kLotteryOffer));
    m_x->Click(CentreX(cloverCell), CentreY(cloverCell));
    m_x->Click(CentreX(kLotteryMaterial), CentreY(kLotteryMaterial));
    const auto offered = [&](const Picture& p) {
        return Has(p, kLotteryOffer, IsSackTan) && Has(p, kLotteryMaterial, IsCloverGreen);
    };
    const Picture complete = Shot("07z-lottery-offered", offered);
    ASSERT_TRUE(offered(complete)) << "the sack and the clover are not offered" << Saw("07z-lottery-offered");
    // A chosen choice shows its deep gold look, and the claim button comes.
    const auto isChosen = [](int r, int g, int b) { return r > 85 && r < 125 && g > 55 && g < 90 && b < 45; };
    m_x->Click(CentreX(itemChoice), CentreY(itemChoice));
    const auto chosen = [&](const Picture& p) {
        return FindPixels(p, itemChoice, isChosen).count > 1000 && ButtonAt(p, claim);
    };
    const Picture choice = Shot("07z-lottery-chosen", chosen);
    ASSERT_TRUE(chosen(choice)) << "the item prize was not chosen or no claim button"
                                << Saw("07z-lottery-chosen");

    const int greenBefore = FindPixels(choice, kChatMessages, IsGiftGreen).count;
    m_x->Click(CentreX(claim), CentreY(claim));
    ASSERT_TRUE(Received(kLotteryRequest, 1, "the claim sent no request"));
    CSRequest<kLotteryRequest> claimed;
    ASSERT_TRUE(LastRequest(claimed));
    EXPECT_EQ(claimed.value1, demo::kLotteryRecord);
    EXPECT_EQ(claimed.value2, WorldScript::kSackUUID);
    EXPECT_EQ(claimed.materials, std::vector<int16_t>{WorldScript::kCloverUUID});
    EXPECT_EQ(claimed.value4, 1);
    ConfirmMessage("07z-lottery-gift", choice);
    const int16_t prize = m_world->ItemAt(1002);
    EXPECT_EQ(m_world->ItemIDOf(prize), demo::kRingItem) << "the world gave no ring into the bag's cell 2";
    const Area ringCell = ItemsLayout::BagCell(2);
    const auto given = [&](const Picture& p) {
        return Has(p, ringCell, IsRingCopper, 40) && !Has(p, sackCell, IsSackTan) &&
               !Has(p, cloverCell, IsCloverGreen) &&
               FindPixels(p, kChatMessages, IsGiftGreen).count > greenBefore + 20;
    };
    const Picture gift = Shot("07z-lottery-ring", given);
    EXPECT_TRUE(given(gift)) << "the ring is not in the bag's cell 2, or the sack and the clover stay, or no "
                                "green line tells the gift"
                             << Saw("07z-lottery-ring");

    m_x->Click(ServiceLayout::kCloseX, ServiceLayout::kCloseY);
    const auto closed = [&](const Picture& p) { return NoWindowAt(p, window) && BagGone(p); };
    const Picture gone = Shot("07z-lottery-closed", closed);
    EXPECT_TRUE(closed(gone)) << "the lottery or the inventory stayed open" << Saw("07z-lottery-closed");
}

/// The chieftain's "Door of the Treasure" opens his treasure window with its chest and the inventory: the
/// old key on the greyed key's cell completes the exchange, "Request Trade" sends the box and the key, and
/// the round shield the world gives comes into the bag's first free cell with the box's thanks. The
/// window closes with the inventory.
void GameRoadTest::TreasureStep(const Picture& before) {
    constexpr uint16_t kTreasureRequest = 2024;
    const Area window{ServiceLayout::kLeft, ServiceLayout::kTop, 254, 507};
    const Area picture{ServiceLayout::kLeft + 82, ServiceLayout::kTop + 58, 96, 184};
    const Area keyCell = BagCellOf(WorldScript::kOreIndex + 3);
    const Area trade{ServiceLayout::kLeft + 52, ServiceLayout::kTop + 480, 77, 20};
    const auto isChestWood = [](int r, int g, int b) {
        return std::abs(r - 120) <= 12 && std::abs(g - 72) <= 12 && std::abs(b - 36) <= 12;
    };
    ASSERT_TRUE(NoWindowAt(before, window)) << "a window stands where the treasure window opens";
    ASSERT_TRUE(NpcWindowShown(OpenChieftainServices("07za-npc-services")))
        << "clicking the chieftain opened no service window" << Saw("07za-npc-services");
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kTreasure));
    const auto open = [&](const Picture& p) {
        return WindowAt(p, window) && FindPixels(p, picture, isChestWood).count > 1000 &&
               Has(p, keyCell, IsKeyBrass);
    };
    const Picture shown = Shot("07za-treasure-open", open);
    ASSERT_TRUE(open(shown)) << "no treasure window with its chest beside the key"
                             << Saw("07za-treasure-open");

    m_x->Click(CentreX(keyCell), CentreY(keyCell));
    m_x->Click(CentreX(kTreasureOffer), CentreY(kTreasureOffer));
    const auto complete = [&](const Picture& p) {
        return Has(p, kTreasureOffer, IsKeyBrass) && ButtonAt(p, trade);
    };
    const Picture offered = Shot("07za-treasure-offered", complete);
    ASSERT_TRUE(complete(offered)) << "the key on its cell made no trade button"
                                   << Saw("07za-treasure-offered");
    m_x->Click(CentreX(trade), CentreY(trade));
    ASSERT_TRUE(Received(kTreasureRequest, 1, "\"Request Trade\" sent no request"));
    CSRequest<kTreasureRequest> request;
    ASSERT_TRUE(LastRequest(request));
    EXPECT_EQ(request.value, demo::kTreasureBox);
    EXPECT_EQ(request.materials, std::vector<int16_t>{WorldScript::kKeyUUID});
    ConfirmMessage("07za-treasure-thanks", offered);
    // The shield's cell: the first the bag had free.
    const int16_t shield = m_world->ItemAt(1004);
    EXPECT_EQ(m_world->ItemIDOf(shield), demo::kShieldItem)
        << "the world gave no shield into the bag's cell 4";
    const Area shieldCell = ItemsLayout::BagCell(4);
    const auto traded = [&](const Picture& p) {
        return Has(p, shieldCell, IsShieldRed, 40) && !Has(p, keyCell, IsKeyBrass);
    };
    const Picture after = Shot("07za-treasure-shield", traded);
    EXPECT_TRUE(traded(after)) << "no shield in the bag's cell 4, or the key stays"
                               << Saw("07za-treasure-shield");

    m_x->Click(ServiceLayout::kCloseX, ServiceLayout::kCloseY);
    const auto closed = [&](const Picture& p) { return NoWindowAt(p, window) && BagGone(p); };
    const Picture gone = Shot("07za-treasure-closed", closed);
    EXPECT_TRUE(closed(gone)) << "the treasure window or the inventory stayed open"
                              << Saw("07za-treasure-closed");
}

}  // namespace e2e
