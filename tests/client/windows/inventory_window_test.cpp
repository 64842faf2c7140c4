/*
 * Drives the inventory window by clicks and direct calls and checks three results: the requests
 * the loopback server received, the lines in the window manager's log, and the items the cells
 * show. A typical test adds own item entities at an index, rebuilds the cells with
 * ReloadEquipList, clicks a cell and compares. The rebuild has to follow the adding, since the
 * cells are filled from the entities at that moment. Requests accumulate from the last mark, so a
 * test that sets none compares the whole list so far. The jewel collection table is also tested
 * alone, without windows or a server.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "client/windows/character/main_tool_bar.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/jewel_mixture.h"
#include "platform/string_table.h"
#include "tests/client/windows/inventory_fixture.h"
#include "tests/client/windows/item_box_fixture.h"
#include "tests/support/checked_access.h"

namespace invtest {
namespace {

using Types = std::vector<uint16_t>;

// Each row is one click on one cell, either with a bag item on the cursor or with an empty hand. A
// refusal may be silent or log an error, but in neither case does a request go out.
TEST_F(InventoryTest, ClicksOnTheCellsEquipLiftAndRefuseAsTheHeldSourceAndCellSay) {
    struct Case {
        const char* name;
        int32_t source;      // 0: nothing held
        int32_t id;          // held, or worn in the cell before
        int32_t cell;        // clicked
        int32_t wornBefore;  // id in the target cell before, 0 none
        bool fullBag;
        bool accepted;  // the own barter offer was accepted
        Types sent;
        std::vector<std::string> errors;
        int32_t shownCell;  // the cell that shows the item afterwards, -1 none
        int32_t shownKind;
    };
    // The first row shows that the cell is chosen by the item's kind: the click is on 11, but the
    // request names 13 and the shown kind changes to 13 with it.
    const Case cases[] = {
        {"a kind-13 weapon on the weapon cell goes to 13", 1, kBow, 11, 0, false, false, {2004}, {}, 13, 13},
        {"a jewel on the weapon cell is refused silently", 1, kJewel, 11, 0, false, false, {}, {}, -1, 11},
        {"a jewel on a jewelry cell", 1, kJewel, 16, 0, false, false, {2004}, {}, 16, 11},
        {"a ring on a ring cell", 1, kRing, 22, 0, false, false, {2004}, {}, 22, 11},
        {"gloves on the helm cell are refused", 1, kGloves, 4, 0, false, false, {}, {}, -1, 11},
        {"onto a worn item with a full bag: 64",
         1,
         kGloves,
         5,
         kGloves,
         true,
         false,
         {},
         {"error show 64 box 1"},
         -1,
         11},
        {"starting equipment cannot be lifted: 178",
         0,
         kHelm,
         4,
         0,
         false,
         false,
         {},
         {"error show 178 box 1"},
         4,
         11},
        {"the weapon cell of kind 11 cannot be lifted: 178",
         0,
         kSword,
         11,
         0,
         false,
         false,
         {},
         {"error show 178 box 1"},
         11,
         11},
        {"after an accepted barter nothing moves: 278",
         0,
         kGloves,
         5,
         0,
         false,
         true,
         {},
         {"error show 278 box 1"},
         5,
         11},
        {"gloves are lifted without a request", 0, kGloves, 5, 0, false, false, {}, {}, -1, 11},
    };
    // The accepted offer comes from the barter's stand-in; the barter window proves its flag itself.
    main.Unregister(WINDOW_BARTER);
    for (const Case& c : cases) {
        // Everything a previous row may have left is reset first: entities, the request mark, the
        // log, the hand and the shown weapon kind.
        SCOPED_TRACE(c.name);
        Client().ClearItemEntities();
        Mark();
        main.Log().clear();
        main.Item().ResetItem();
        inventory.SetWeaponKind(11);
        // Zero usable pages make the bag full, so a worn item that would be exchanged has nowhere
        // to go.
        Own().SetMaxInventorySlot(c.fullBag ? 0 : 2);
        main.StandInFamilies().m_Barter.m_bAccepted = c.accepted;
        TItem* item = nullptr;
        if (c.source == 1) {
            // Index 1000 puts the item in the bag, whereas indexes up to 22 are used here for worn
            // cells.
            item = Own(10, c.id, 1000);
            if (c.wornBefore) Own(11, c.wornBefore, static_cast<int16_t>(c.cell));
        } else {
            item = Own(10, c.id, static_cast<int16_t>(c.cell));
        }
        carry.ReloadItemList(0);
        inventory.ReloadEquipList();
        if (c.source == 1) {
            ASSERT_TRUE(main.Item().HoldItem(1, 0, c.id, item, nullptr));
        }
        const GUIPoint p = CellPoint(c.cell);
        // The click counts as handled in every row, including those where it is refused.
        EXPECT_TRUE(inventory.LButtonUp(p.x, p.y));
        // A last request that never comes ends the wait; the others came before it.
        EXPECT_EQ(Requests(c.sent.empty() ? 0 : c.sent.back()), c.sent);
        EXPECT_EQ(ErrorLines(), c.errors);
        if (c.shownCell >= 0) {
            // Compared by pointer: the cell must show this very item, not another one with the
            // same id.
            EXPECT_EQ(inventory.GetEquipItem(c.shownCell), item);
        }
        EXPECT_EQ(inventory.GetShownWeaponKind(), c.shownKind);
        if (!c.sent.empty()) {
            // The request carries the item's uuid and the final cell, so the bow clicked onto cell
            // 11 sends 10 and 13.
            EXPECT_EQ(LastPair(2004), (std::pair<int16_t, int16_t>{10, static_cast<int16_t>(c.shownCell)}));
            EXPECT_FALSE(main.Item().IsHolding());
        }
    }
    main.StandInFamilies().m_Barter.m_bAccepted = false;
}

// The click is gated by cell 11 but acts on the cell of the shown kind. With only the blade in
// cell 12 nothing is lifted; once a sword lies in cell 11, the same click lifts the blade.
TEST_F(InventoryTest, TheWeaponCellAsksCellElevenFirstWhicheverKindIsShown) {
    Own(10, kBlade, 12);
    inventory.ReloadEquipList();
    inventory.SetWeaponKind(12);
    const GUIPoint p = CellPoint(11);
    EXPECT_TRUE(inventory.LButtonUp(p.x, p.y));
    EXPECT_FALSE(main.Item().IsHolding()) << "cell 11 is empty";
    Own(11, kSword, 11);
    inventory.ReloadEquipList();
    EXPECT_TRUE(inventory.LButtonUp(p.x, p.y));
    EXPECT_TRUE(main.Item().IsHoldFrom(GUIItem::kFromEquipment));
    EXPECT_EQ(main.Item().GetHoldID(), kBlade) << "the shown kind's cell is lifted";
    // Restoring returns the blade to cell 12, the one it was lifted from, not to the clicked cell
    // 11.
    main.Item().RestoreItem();
    EXPECT_EQ(inventory.GetEquipItem(12), Client().FindItemEntity(10)->GetItem());
}

TEST_F(InventoryTest, TheWarehouseButtonsTooltipIsAHelpBoxCentredAboveIt) {
    const HelpMsg& tip = inventory.WarehouseButton().m_HelpMsg;
    EXPECT_EQ(tip.m_strText, "Open Warehouse");
    EXPECT_EQ(tip.m_bBox, 1);
    // 80 wide as built, 85 after any later layout; centred on the button, 3 pixels above it.
    for (int32_t width : {80, 85}) {
        EXPECT_EQ(tip.GetSize(), (std::array<int32_t, 2>{width, 8}));
        const GUIPoint o = inventory.Origin();
        EXPECT_EQ(tip.m_nX, o.x + 199 - width / 2);
        EXPECT_EQ(tip.m_nY, o.y + 300 - 3 - 8);
        inventory.UpdateLayout(true);
    }
}

TEST_F(InventoryTest, TheToolBarsInventoryButtonShowsPressedWhileTheInventoryIsOpen) {
    constexpr int32_t kInventoryButton = 2;
    CMainToolBar bar{main};
    bar.Create();
    ASSERT_TRUE(inventory.IsShow());
    // The point 5, 5 lies off the button, so the look comes from the window's state alone; further
    // down, the pointer on the button wins over the pressed look.
    EXPECT_EQ(bar.WindowButtonLook(kInventoryButton, 5, 5), CLogInButton::kPressed);
    const GUIPoint over = bar.WindowButton(kInventoryButton).GetPos();
    EXPECT_EQ(bar.WindowButtonLook(kInventoryButton, over.x + 2, over.y + 2), CLogInButton::kOver);
    ASSERT_TRUE(inventory.Close(false));
    EXPECT_EQ(bar.WindowButtonLook(kInventoryButton, 5, 5), CLogInButton::kNormal);
}

// Every move takes two clicks, one to lift and one to drop. The cells and item indexes are checked
// without any scripted answer from the server, so the client applies the move itself when it sends
// the request.
TEST_F(InventoryTest, MovesBetweenJewelryAndRingCellsRelocateOrExchangeAtOnce) {
    Own(1, kJewel + 1, 15);
    Own(2, kJewel + 2, 16);
    Own(3, kRing, 21);
    inventory.ReloadEquipList();
    // A jewel onto an empty jewelry cell: relocated.
    GUIPoint p = CellPoint(15);
    ASSERT_TRUE(inventory.LButtonUp(p.x, p.y));
    ASSERT_TRUE(main.Item().IsHoldFrom(GUIItem::kFromEquipment));
    p = CellPoint(17);
    ASSERT_TRUE(inventory.LButtonUp(p.x, p.y));
    EXPECT_EQ(Requests(2013), (Types{2013}));
    // For a relocation the second field is the target cell, while the exchange request 2023
    // further down carries the uuids of both items.
    EXPECT_EQ(LastPair(2013), (std::pair<int16_t, int16_t>{1, 17}));
    EXPECT_EQ(inventory.GetEquipItem(17)->GetTempUUID(), 1);
    EXPECT_EQ(inventory.GetEquipItem(15), nullptr);
    // Onto an occupied one: exchanged, both records take the other's index.
    p = CellPoint(17);
    ASSERT_TRUE(inventory.LButtonUp(p.x, p.y));
    p = CellPoint(16);
    ASSERT_TRUE(inventory.LButtonUp(p.x, p.y));
    EXPECT_EQ(Requests(2023), (Types{2013, 2023}));
    EXPECT_EQ(LastPair(2023), (std::pair<int16_t, int16_t>{1, 2}));
    // Jewel 1 was in 17 and jewel 2 in 16, so after the exchange their indexes are swapped.
    EXPECT_EQ(Client().FindItemEntity(1)->GetItem()->GetItemIndex(), 16);
    EXPECT_EQ(Client().FindItemEntity(2)->GetItem()->GetItemIndex(), 17);
    EXPECT_EQ(inventory.GetEquipItem(16)->GetTempUUID(), 1);
    EXPECT_FALSE(main.Item().IsHolding());
    // A ring from 21 to 22.
    p = CellPoint(21);
    ASSERT_TRUE(inventory.LButtonUp(p.x, p.y));
    p = CellPoint(22);
    ASSERT_TRUE(inventory.LButtonUp(p.x, p.y));
    // The count of 2 makes the wait check for the second 2013; the first one, from the jewel's
    // move, would already satisfy a count of 1.
    EXPECT_EQ(Requests(2013, 2), (Types{2013, 2023, 2013}));
    EXPECT_EQ(LastPair(2013), (std::pair<int16_t, int16_t>{3, 22}));
}

TEST_F(InventoryTest, ACancelledDragPutsEveryCellsItemBack) {
    struct Case {
        int32_t cell;
        int32_t id;
        int32_t shownKind;
    };
    // In these rows the cell equals the id divided by 10000, for example 30001 in cell 3. Cell 2
    // is left out because it is never shown.
    std::vector<Case> cases = {{1, 10001, 11},   {3, 30001, 11},   {4, kHelm, 11},   {5, kGloves, 11},
                               {6, 60001, 11},   {7, 70001, 11},   {8, 80001, 11},   {9, 90001, 11},
                               {10, 100001, 11}, {11, kSword, 11}, {12, kBlade, 12}, {13, kBow, 13},
                               {14, 140001, 14}};
    // Cells 15 to 20 take the jewels 1 to 6 in order: cell 15 gets kJewel + 1 and cell 20 gets
    // kJewel + 6.
    for (int32_t n = 15; n <= 20; ++n) cases.push_back({n, kJewel + n - 14, 11});
    cases.push_back({21, kRing, 11});
    cases.push_back({22, kRing2, 11});
    for (const Case& c : cases) {
        // Only ids the fixture has not registered get a template here, so the existing ones keep
        // their size and kind.
        if (!GetGameData().m_ItemProp.GetItemTemplate(c.id)) {
            CItemTemplate& t = AddItemTemplate(c.id, "thing");
            t.m_nKind = c.id / 10000;
            t.m_nSize = 1;
            t.m_strIcon = "icon.shd";
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        Client().ClearItemEntities();
        TItem* item = Own(5, c.id, static_cast<int16_t>(c.cell));
        inventory.ReloadEquipList();
        inventory.SetWeaponKind(c.shownKind);
        // Lifted as the cell's click lifts it (the starting cells cannot be, so they are put on the
        // cursor as a lift would).
        ASSERT_TRUE(main.Item().HoldItem(GUIItem::kFromEquipment, c.cell, c.id, item, nullptr));
        // The cell has to be emptied as a lift would do; otherwise the item would still be in it
        // and the last check would pass without the cancel restoring anything.
        inventory.ClearEquipCell(c.cell);
        CItemWindowProc(main).CancelHeldItem();
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(inventory.GetEquipItem(c.cell), item);
    }
}

/// A collection record over six jewel ids with the factors given as floats.
CJewelMixtureTemplate Collection(int16_t id, std::array<float, 5> factors, int32_t script = 0) {
    CJewelMixtureTemplate record;
    record.m_nID = id;
    record.m_strName = "Tide Set";
    for (int32_t i = 0; i < 6; ++i) record.m_nValues6[i] = kJewel + 1 + i;
    // The record keeps the factors as 32-bit integers holding the float's bit pattern, so a plain
    // conversion would be wrong: 1.5f must be stored as 1069547520, not as 1.
    for (size_t i = 0; i < 5; ++i) record.m_nValues5[i] = std::bit_cast<int32_t>(factors[i]);
    record.m_nValue = script;
    return record;
}

// The collection is matched against the shown jewelry cells 15 to 20. A match sets the factors,
// sends 2020 and logs the effect; losing it puts the factors back without another request.
TEST_F(InventoryTest, SixMatchingJewelsApplyTheCollectionAndFiveResetIt) {
    data.data.m_JewelMixtures.push_back(Collection(7, {1.5f, 1.0f, 1.0f, 1.0f, 1.0f}));
    // Uuids 20 to 25 carry kJewel + 1 to kJewel + 6 into cells 15 to 20, the order in which the
    // record lists them.
    for (int16_t n = 0; n < 6; ++n)
        Own(static_cast<int16_t>(20 + n), kJewel + 1 + n, static_cast<int16_t>(15 + n));
    inventory.ReloadEquipList();
    EXPECT_TRUE(inventory.UpdateJewelryCollection(true, true));
    EXPECT_EQ(Own().GetJewelryFactors(), (std::array<float, 5>{1.5f, 1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Requests(2020), (Types{2020}));
    // Only the attack factor is above 1.0: the name line, the empty line and the attack line.
    const std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "error line 0 " + platform::FormatText(LoadTextStringCopy(538), "Tide Set") +
                            " colour 255,255,255,255 box 1");
    EXPECT_EQ(lines[1], "error line 1  colour 255,0,0,255 box 1");
    // The percentage is the part of the factor above 1.0: 1.5 gives +50 %.
    EXPECT_EQ(lines[2], "error line 2 " + LoadTextStringCopy(388) + " +50 % colour 96,216,49,255 box 1");

    // Five of six: no lookup, the factors above 1.0 go back to 1.0.
    inventory.ClearEquipCell(20);
    main.Log().clear();
    EXPECT_FALSE(inventory.UpdateJewelryCollection(true, true));
    EXPECT_EQ(Own().GetJewelryFactors(), (std::array<float, 5>{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(ErrorLines().empty());
    // The list still holds just the 2020 of the first call.
    EXPECT_EQ(Requests(), (Types{2020}));
}

TEST(JewelMixtureTest, ACollectionNeedsSixJewelsInItsOwnOrder) {
    CJewelMixtureTemplate rings = Collection(8, {1, 1, 1, 1, 1});
    // This record lists the same ring six times, so the ring row below matches it id for id and
    // can only be refused because of the item kind.
    for (int32_t i = 0; i < 6; ++i) rings.m_nValues6[i] = kRing;
    const std::vector<CJewelMixtureTemplate> records{Collection(7, {1, 1, 1, 1, 1}), rings};
    const CJewelMixture table(records);
    using Jewels = CJewelMixture::Jewels;
    const Jewels six{kJewel + 1, kJewel + 2, kJewel + 3, kJewel + 4, kJewel + 5, kJewel + 6};
    // The match is proved first, so that the null results below cannot come from an empty table.
    ASSERT_NE(table.FindCollection(six), nullptr);
    EXPECT_EQ(table.FindCollection(six)->m_nID, 7);
    struct Case {
        const char* what;
        Jewels ids;
    };
    const Case none[] = {
        {"the last one differs", {kJewel + 1, kJewel + 2, kJewel + 3, kJewel + 4, kJewel + 5, kJewel + 1}},
        {"two swapped", {kJewel + 2, kJewel + 1, kJewel + 3, kJewel + 4, kJewel + 5, kJewel + 6}},
        {"rings are no jewels, whatever a record lists", {kRing, kRing, kRing, kRing, kRing, kRing}},
    };
    for (const Case& c : none) EXPECT_EQ(table.FindCollection(c.ids), nullptr) << c.what;
}

// Each worn item has its own digit or magnitude, so a sum tells which cells went into it. A
// wrongly counted cell 6 would add 1000 to every value.
TEST_F(InventoryTest, RingSumsComeFromTheRingCellsAndCellsThreeFiveAndNine) {
    struct Worn {
        int16_t cell;
        int32_t id;
        std::array<float, 5> bonus;  // attack, defence, HP, MP, critical
    };
    const Worn worn[] = {
        {21, kRing, {1, 2, 3, 4, 5}},  {22, kRing2, {10, 20, 30, 40, 50}},
        {3, 30001, {100, 0, 0, 0, 0}}, {5, kGloves, {0, 100, 0, 0, 0}},
        {9, 90001, {0, 0, 0, 0, 100}}, {6, 60001, {1000, 1000, 1000, 1000, 1000}}};  // not a bonus cell
    int16_t uuid = 30;
    for (const Worn& w : worn) {
        CItemTemplate* t = const_cast<CItemTemplate*>(GetGameData().m_ItemProp.GetItemTemplate(w.id));
        // Ids the fixture does not know get a template here; the others are changed in place,
        // which is why the constness is cast away.
        if (!t) {
            t = &AddItemTemplate(w.id, "thing");
            t->m_nKind = w.id / 10000;
            t->m_strIcon = "icon.shd";
        }
        for (size_t i = 0; i < 5; ++i) t->m_fBonus[i] = w.bonus[i];
        Own(uuid++, w.id, w.cell);
    }
    inventory.ReloadEquipList();
    inventory.UpdateRingParam();
    // In the private data's order: attack, defence, critical, HP, MP.
    EXPECT_EQ(Own().GetRingSums(), (std::array<float, 5>{111, 122, 155, 33, 44}));
}

TEST_F(InventoryTest, WeaponKindsCycleAndLabelByTribe) {
    struct Case {
        int32_t tribe;
        int32_t step;
        std::vector<int32_t> kinds;  // shown after each step from 11
        std::vector<int32_t> labels;
    };
    // Tribes 1 and 2 cycle through kinds 11 to 13, and tribe 3 also has 14. Each tribe's label ids
    // run on from that of kind 11, so tribe 3 shows 693 + 3 = 696 for kind 14.
    const Case cases[] = {
        {2, +1, {12, 13, 11}, {475, 476, 474}},          {2, -1, {13, 12, 11}, {476, 475, 474}},
        {1, +1, {12, 13, 11}, {472, 473, 471}},          {3, +1, {12, 13, 14, 11}, {694, 695, 696, 693}},
        {3, -1, {14, 13, 12, 11}, {696, 695, 694, 693}},
    };
    for (const Case& c : cases) {
        OwnRecord().SetAvatarTemplateID(static_cast<int16_t>(c.tribe));
        // Every row starts from kind 11 as both the shown and the active kind, which the check
        // after the steps relies on.
        inventory.SetWeaponKind(11);
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            SCOPED_TRACE(std::to_string(c.tribe) + " step " + std::to_string(i));
            const GUIPoint p =
                Centre(c.step > 0 ? inventory.NextWeaponButton() : inventory.PrevWeaponButton());
            EXPECT_TRUE(inventory.LButtonUp(p.x, p.y));
            EXPECT_EQ(inventory.GetShownWeaponKind(), c.kinds[i]);
            EXPECT_EQ(inventory.WeaponLabel(), LoadTextStringCopy(c.labels[i]));
        }
        EXPECT_EQ(inventory.GetActiveWeaponKind(), 11) << "the arrows change only the shown kind";
    }
}

// The item without a template sits in the lowest cell, so the filled cells 5 and 21 show that the
// rebuild did not stop at it.
TEST_F(InventoryTest, RebuildingTheCellsSkipsAWornItemWithoutTemplateAndGoesOn) {
    Own(1, 990001, 3);  // no template
    Own(2, kGloves, 5);
    Own(3, kRing, 21);
    Own(4, kRing2, 2);     // cell 2 is never shown
    Own(5, kRing2, 1005);  // in the bag
    inventory.ReloadEquipList();
    EXPECT_EQ(inventory.GetEquipItem(3), nullptr);
    ASSERT_NE(inventory.GetEquipItem(5), nullptr);
    ASSERT_NE(inventory.GetEquipItem(21), nullptr);
    EXPECT_EQ(inventory.GetEquipItem(2), nullptr);
    int32_t six[6], two[2];
    inventory.GetBonusCellItems(six, two);
    EXPECT_EQ(two[0], kRing);
    // The empty ring cell 22 is reported as id 0.
    EXPECT_EQ(two[1], 0);
}

TEST_F(InventoryTest, TheWarehouseButtonRefusesWhileShoppingRepairingOrTradingAndTogglesOtherwise) {
    const GUIPoint p = Centre(inventory.WarehouseButton());
    main.OpenWindow(WINDOW_STORE);
    EXPECT_TRUE(inventory.LButtonUp(p.x, p.y));
    EXPECT_EQ(Infos(), std::vector<std::string>{"Opening the warehouse while shopping is not allowed."});
    EXPECT_EQ(testsupport::Last(host.sounds), "error.wav");
    EXPECT_FALSE(wareHouse.IsShow());
    // The store must be closed before the trade is tried, so that the next refusal can only come
    // from the barter window.
    main.Window(WINDOW_STORE).Close(false);
    host.info.clear();
    main.Window(WINDOW_BARTER).Open();
    inventory.LButtonUp(p.x, p.y);
    EXPECT_EQ(Infos(), std::vector<std::string>{"Opening the warehouse while in a trade is not allowed."});
    main.Window(WINDOW_BARTER).Close(false);
    // Open, then closed again by the same button; the inventory stays.
    inventory.LButtonUp(p.x, p.y);
    EXPECT_TRUE(wareHouse.IsShow());
    // Opened by the button, the warehouse has no NPC behind it, and its id stays 0.
    EXPECT_EQ(wareHouse.GetNpcID(), 0);
    EXPECT_EQ(testsupport::Last(host.sounds), "wh-open.wav");
    inventory.LButtonUp(p.x, p.y);
    EXPECT_FALSE(wareHouse.IsShow());
    EXPECT_TRUE(inventory.IsShow());
    EXPECT_EQ(testsupport::Last(host.sounds), "wh-close.wav");
}

// An item on the cursor blocks closing, and the window stays open. A close that succeeds also
// closes the bag and checks the active weapon kind against its cell.
TEST_F(InventoryTest, ClosingRefusesWhileHoldingAndFallsBackToKindElevenWithoutTheShownWeapon) {
    TItem* blade = Own(1, kBlade, 12);
    inventory.ReloadEquipList();
    ASSERT_TRUE(main.Item().HoldItem(1, 0, kBlade, blade, nullptr));
    EXPECT_FALSE(inventory.Close(false));
    EXPECT_TRUE(inventory.IsShow());
    main.Item().ResetItem();
    inventory.SetWeaponKind(13);  // worn 13, and its cell is empty
    EXPECT_TRUE(inventory.Close(false));
    EXPECT_FALSE(inventory.IsShow());
    EXPECT_FALSE(carry.IsShow());
    // Cell 13 is empty, so the active kind falls back to 11, although a blade is worn in cell 12
    // and cell 11 is empty too.
    EXPECT_EQ(inventory.GetActiveWeaponKind(), 11);
}

// The drawer records calls as text instead of painting, so the test counts icons and fills by the
// start of each line. The low durability adds a fill only in repair mode.
TEST_F(InventoryTest, DrawsTheShownWeaponTheDurabilityTintsAndTheGroupedGold) {
    itemtest::RecordingDrawer drawer;
    inventory.SetDrawer(&drawer);
    CItemTemplate& gloves = const_cast<CItemTemplate&>(*GetGameData().m_ItemProp.GetItemTemplate(kGloves));
    gloves.m_nDurabilityFlag = 1;
    gloves.m_nMaxDurability = 1000;
    Own(1, kGloves, 5, 40);  // at most 5 %: red
    Own(2, kSword, 11);
    Own(3, kBlade, 12);
    inventory.ReloadEquipList();
    Own().SetGold(1234567);
    inventory.OnDraw();
    EXPECT_EQ(inventory.GoldText(), "1,234,567");
    EXPECT_EQ(drawer.Starting("icon").size(), 2u) << "the gloves and the shown weapon, not the other kind's";
    EXPECT_TRUE(drawer.Starting("fill").empty());
    main.StandInFamilies();
    // The first draw's calls are dropped, so that the fills counted below belong to the repair
    // mode draw.
    drawer.calls.clear();
    main.RepairTool().SetRepairMode(true);
    inventory.OnDraw();
    const std::vector<std::string> fills = drawer.Starting("fill");
    // Of the two icons drawn, only the gloves at 40 of 1000 get a fill; the sword gets none.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NE(fills[0].find("255,0,0,91"), std::string::npos);
    main.RepairTool().SetRepairMode(false);
    // The drawer is a local of this test while the window belongs to the fixture, so the pointer
    // must be removed before the drawer goes out of scope.
    inventory.SetDrawer(nullptr);
}

}  // namespace
}  // namespace invtest
