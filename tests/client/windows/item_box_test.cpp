/*
 * Checks that the item grid keeps its cells right while items are placed, lent, picked up,
 * exchanged and deleted. An item's id sits in its upper left cell, the anchor, and the other cells
 * it covers hold the negated id; the tests read this state through cell ids, anchor indexes and
 * screen points. The grid tests start from an empty bag of 6 x 10 cells plus one extra cell, with
 * a fake world for templates, entities and messages and a cursor that can hold one item. The last
 * test covers a separate table that finds a record by six jewel ids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "client/windows/items/jewel_mixture.h"
#include "item_box_fixture.h"
#include "tests/support/checked_access.h"

namespace itemtest {
namespace {

constexpr int32_t kSword = 110001;   // 2 x 3
constexpr int32_t kShield = 120001;  // 2 x 2
constexpr int32_t kRing = 210001;    // 1 x 1
constexpr int32_t kSpear = 130001;   // 1 x 2
constexpr int32_t kBow = 140001;     // 2 x 1
constexpr int32_t kHP = 310101;      // 1 x 1, HP recovery
constexpr int32_t kMP = 310201;      // 1 x 1, MP recovery
constexpr int32_t kSkill = 1000001;

// Each template has a different footprint where the placement rules need one. Indexes run along
// the rows of six, so cell n has n + 1 to its right and n + 6 below it.
class GridTest : public ItemBoxTest {
protected:
    GridTest() {
        world.AddItem(kSword, 6);
        world.AddItem(kShield, 5);
        world.AddItem(kRing, 1);
        world.AddItem(kSpear, 2);
        world.AddItem(kBow, 3);
        world.AddItem(kHP, 1);
        world.AddItem(kMP, 1);
        world.AddSkill(kSkill);
        CreateBag();
    }
};

// The start line carries the time it was written, as the profile log's timed lines do.
TEST_F(GridTest, TheItemListLinesMarkTheStartWithTheTimeAndNameTheCaller) {
    world.profile.clear();
    box.LogItemList(3);
    // The fake world adds the words "at the time" in ProfileTimeLine, so the expected text also
    // proves which of the two log calls wrote each line.
    EXPECT_EQ(world.profile,
              (std::vector<std::string>{"**ItemList-start** at the time", "**ItemList-call** 3"}));
}

TEST_F(GridTest, SizesByCodeAndByTemplate) {
    // Codes outside 1 to 6 give 0 x 0 and not a default of one cell.
    const std::vector<std::pair<int32_t, CellSize>> codes = {{1, {1, 1}}, {2, {1, 2}}, {3, {2, 1}},
                                                             {4, {1, 3}}, {5, {2, 2}}, {6, {2, 3}},
                                                             {0, {0, 0}}, {7, {0, 0}}, {-1, {0, 0}}};
    for (const auto& [code, size] : codes) {
        EXPECT_EQ(CItemBox::SizeFromCode(code).w, size.w) << code;
        EXPECT_EQ(CItemBox::SizeFromCode(code).h, size.h) << code;
    }
    // A skill takes one cell, but only if its template exists: 1000002 was not added and gets 0 x
    // 0, like an unknown item.
    const std::vector<std::pair<int32_t, CellSize>> ids = {
        {kSword, {2, 3}}, {kSkill, {1, 1}}, {1000002, {0, 0}}, {110099, {0, 0}}, {9999, {0, 0}}, {0, {0, 0}}};
    for (const auto& [id, size] : ids) {
        EXPECT_EQ(box.GetItemSize(id).w, size.w) << id;
        EXPECT_EQ(box.GetItemSize(id).h, size.h) << id;
    }
}

TEST_F(GridTest, PlacedItemsCoverTheirCellsAndCountOnce) {
    // The anchor is column 1 of row 1, so the 2 x 2 shield covers 7, 8, 13 and 14.
    ASSERT_TRUE(box.PushItem(7, kShield, nullptr, nullptr));
    for (int32_t n : {8, 13, 14}) {
        EXPECT_EQ(box.GetCellID(n), -kShield) << n;
        EXPECT_EQ(box.GetAnchorIndex(n), 7) << n;
    }
    EXPECT_EQ(box.GetCellID(7), kShield);
    EXPECT_EQ(box.GetItemCount(), 1);
    EXPECT_EQ(box.GetSingleItemID(), kShield);
    EXPECT_EQ(box.GetSingleItemIndex(), 7);
    const GUIPoint covered = PointOf(14);
    // The same point gives two answers: GetItemIndexAt goes on to the anchor, 7, while
    // GetOccupiedIndexAt stays with the covered cell, 14.
    EXPECT_EQ(box.GetItemIndexAt(covered.x, covered.y), 7);
    EXPECT_EQ(box.GetOccupiedIndexAt(covered.x, covered.y), 14);
    EXPECT_EQ(box.GetIdAtPoint(covered.x, covered.y), kShield);
    ASSERT_TRUE(box.PushItem(0, kRing, nullptr, nullptr));
    EXPECT_EQ(box.GetItemCount(), 2);
    // The single item calls answer for a grid with exactly one item; a second one turns the id
    // into -1.
    EXPECT_EQ(box.GetSingleItemID(), -1);
    // Lifting the 2 x 3 sword from any of its cells empties all six.
    ASSERT_TRUE(box.PushItem(32, kSword, nullptr, nullptr));
    EXPECT_EQ(box.PopItem(45), kSword);
    for (int32_t n : {32, 33, 38, 39, 44, 45}) EXPECT_EQ(box.GetCellID(n), 0) << n;
    // The first pop emptied the whole area, so there is nothing left to lift and the answer is -1.
    EXPECT_EQ(box.PopItem(45), -1);
}

TEST_F(GridTest, RefusedPlacementsChangeNothing) {
    ASSERT_TRUE(box.PushItem(1, kShield, nullptr, nullptr));  // cells 1, 2, 7, 8
    const std::vector<int32_t> before = Ids();
    struct Case {
        int32_t index, id;
        const char* why;
    };
    // The spear at 54 needs cell 54 + 6 = 60. That index exists as the extra cell but lies past
    // the last row, so it cannot hold part of an item. The shield at 6 needs 6, 7, 12 and 13, and
    // 7 is already covered.
    const Case cases[] = {
        {5, kShield, "past the last column"},
        {54, kSpear, "past the last row"},
        {1, kRing, "the anchor is taken"},
        {8, kRing, "the anchor is a covered cell"},
        {0, kBow, "a free anchor whose area meets a covered cell"},
        {6, kShield, "a free anchor whose lower row meets a covered cell"},
        {60, kRing, "the extra cell past the last row"},
        {-1, kRing, "a negative index"},
        {61, kRing, "past the extra cell"},
        {5000, kRing, "far outside"},
        {3, 110099, "no template"},
        {3, 0, "no id"},
        {3, -kRing, "a covered cell's id"},
        {3, std::numeric_limits<int32_t>::min(), "the smallest id"},
    };
    // Comparing every cell after each refusal also catches an item that was written in part before
    // its area turned out to be taken.
    for (const Case& c : cases) {
        EXPECT_FALSE(box.PushItem(static_cast<int16_t>(c.index), c.id, nullptr, nullptr)) << c.why;
        EXPECT_EQ(Ids(), before) << c.why;
    }
    // Of all these refusals, just the positive id without a template is reported to the player;
    // the others are silent.
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_EQ(world.messages[0], "There is a problem with the item 110099 information");
    EXPECT_TRUE(box.IsValidIndex(60));
    EXPECT_FALSE(box.IsValidIndex(61));
}

TEST_F(GridTest, MissingTemplateLeavesTheEntityWithItsOldBox) {
    // The record carries the TempUUID of an own entity, so a push that claimed the entity before
    // looking up the template would move it from box 5 to box 1.
    TItem record;
    record.SetTempUUID(9);
    record.SetItemID(110099);
    CItemEntity& entity = world.AddItemEntity(9, 110099);
    entity.SetSlotPos(5);
    EXPECT_FALSE(box.PushItem(4, 110099, &record, nullptr));
    EXPECT_EQ(entity.GetSlotPos(), 5);
    EXPECT_EQ(box.GetCellID(4), 0);
    // The refused item also leaves one line in the profile log, next to the message on the screen.
    EXPECT_EQ(world.profile.size(), 1u);
    world.AddSkillEntity(3, 1000099);
    TSkill skill;
    skill.SetTempUUID(3);
    EXPECT_FALSE(box.PushItem(4, 1000099, nullptr, &skill));
    EXPECT_EQ(testsupport::Last(world.messages), "There is a problem with the skill 1000099 information.");
}

TEST_F(GridTest, PlacementTakesTheEntityOverUnlessTheBoxShowsCopies) {
    struct Case {
        int32_t box, owner, expected;
    };
    // A box that takes the entity over writes its own id into the slot position, or the owner's if
    // one is given: box 1 with owner 11 gives 11. The boxes that show copies leave the 7 set below
    // as it is.
    const Case cases[] = {{1, -1, 1},  {1, 11, 11}, {5, -1, 5},  {8, -1, 7},
                          {15, -1, 7}, {18, -1, 7}, {19, -1, 7}, {20, -1, 7}};
    for (const Case& c : cases) {
        CreateBag(c.box);
        // Adding under TempUUID 4 again destroys the entity of the round before. The new bag is
        // made first, so no cell still shows that entity.
        CItemEntity& entity = world.AddItemEntity(4, kRing);
        entity.SetSlotPos(7);
        ASSERT_TRUE(box.PushItem(0, kRing, entity.GetItem(), nullptr, c.owner)) << c.box;
        EXPECT_EQ(entity.GetSlotPos(), c.expected) << c.box << " owner " << c.owner;
        // The cell points at the entity exactly when it took it over. The search by TempUUID works
        // in both cases, since it can go by the record.
        EXPECT_EQ(box.Cell(0)->m_pItemEntity != nullptr, c.expected != 7) << c.box;
        EXPECT_EQ(box.FindIndexByTempUUID(4), 0);
        EXPECT_EQ(box.GetTempUUIDAt(0), 4);
    }
    CreateBag(9);
    CSkillEntity& skill = world.AddSkillEntity(2, kSkill);
    ASSERT_TRUE(box.PushItem(3, kSkill, nullptr, skill.GetSkill()));
    // For a skill the box id goes into m_nKind instead of a slot position.
    EXPECT_EQ(skill.m_nKind, 9);
    EXPECT_TRUE(box.PopSkillByUUID(2));
    EXPECT_EQ(box.GetCellID(3), 0);
}

TEST_F(GridTest, AnItemWhoseEntityGoesLeavesEveryCellOfItsAreaAndTheSelection) {
    CItemEntity& sword = world.AddItemEntity(4, kSword);
    CItemEntity& ring = world.AddItemEntity(5, kRing);
    ASSERT_TRUE(box.PushItem(0, kSword, sword.GetItem(), nullptr));
    ASSERT_TRUE(box.PushItem(3, kRing, ring.GetItem(), nullptr));
    // Selecting a covered cell selects the whole sword, so the selection has to end when the
    // sword's entity goes.
    ASSERT_TRUE(box.SelectItem(7));  // a cell the sword covers
    // A copy under an own item's TempUUID (as the shop and the stands show them) is no own item: the cell
    // takes no entity, so none is left there when the own item's goes.
    TItem copy = *ring.GetItem();
    // The copy has the ring's TempUUID but is a different record, and a match by TempUUID alone is
    // not enough for the cell to take the entity.
    ASSERT_TRUE(box.PushItem(5, kRing, &copy, nullptr));
    EXPECT_EQ(box.Cell(5)->m_pItemEntity, nullptr);

    // Destroying the entities is all that happens here; no grid method is called. The cells have
    // to empty themselves, the six of the sword and the one of the ring, or they would point at
    // freed entities.
    world.itemEntities.clear();
    for (int32_t n : {0, 1, 6, 7, 12, 13, 3}) EXPECT_EQ(box.GetCellID(n), 0) << n;
    EXPECT_FALSE(box.IsSelected());
    EXPECT_EQ(box.GetItem(5), &copy);
    // With the old selection gone a new one is possible; a leftover would block it, as the grid
    // allows one at a time.
    const GUIPoint at = PointOf(5);
    EXPECT_TRUE(box.SelectItemAt(at.x, at.y));
}

TEST_F(GridTest, ASkillWhoseEntityGoesLeavesItsCellAndTheSelectionAndTheGridKnowsItLostIt) {
    CreateBag(9);
    CSkillEntity& slash = world.AddSkillEntity(2, kSkill);
    CSkillEntity& thrust = world.AddSkillEntity(3, kSkill);
    ASSERT_TRUE(box.PushItem(0, kSkill, nullptr, slash.GetSkill()));
    ASSERT_TRUE(box.PushItem(1, kSkill, nullptr, thrust.GetSkill()));
    EXPECT_NE(box.Cell(0)->m_pSkillEntity, nullptr);
    // A copy under the slash's TempUUID (the other side's offer, a stand's goods) is no own skill.
    TSkill copy = *slash.GetSkill();
    ASSERT_TRUE(box.PushItem(2, kSkill, nullptr, &copy));
    EXPECT_EQ(box.Cell(2)->m_pSkillEntity, nullptr);
    ASSERT_TRUE(box.SelectItem(0));
    EXPECT_FALSE(box.LostRecords());

    // Only the slash's entity goes. The thrust keeps its cell, and so does the copy, although it
    // has the same TempUUID as the slash.
    world.skillEntities.erase(2);
    EXPECT_EQ(box.GetCellID(0), 0);
    EXPECT_EQ(box.GetSkill(0), nullptr);
    EXPECT_FALSE(box.IsSelected());
    EXPECT_EQ(box.GetSkill(1), thrust.GetSkill());
    EXPECT_EQ(box.GetSkill(2), &copy);
    // The flag tells a grid that lost something from one that was simply empty. It stays set until
    // ClearAll.
    EXPECT_TRUE(box.LostRecords());
    box.ClearAll();
    EXPECT_FALSE(box.LostRecords()) << "an emptied grid shows nothing it lost";
}

TEST_F(GridTest, FirstFreePlaceReservationsAndLockedCells) {
    EXPECT_EQ(box.FindEmptySpace(kSword), 0);
    ASSERT_TRUE(box.PushItem(0, kRing, nullptr, nullptr));
    // With cell 0 taken, the sword's 2 x 3 area first fits at 1, covering 1, 2, 7, 8, 13 and 14.
    EXPECT_EQ(box.FindEmptySpace(kSword), 1);
    // A 2-wide item never anchors in the last column: with columns 0 to 3 of every row taken it finds none.
    CreateBag();
    for (int32_t row = 0; row < 10; ++row)
        for (int32_t column = 0; column < 4; ++column)
            ASSERT_TRUE(box.PushItem(static_cast<int16_t>(column + row * 6), kRing, nullptr, nullptr));
    EXPECT_EQ(box.FindEmptySpace(kBow), 4);
    EXPECT_EQ(box.FindEmptySpace(kShield), 4);
    ASSERT_TRUE(box.PushItem(4, kRing, nullptr, nullptr));
    // Cell 4 is taken and 5 is the last column, so row 0 has no room for two cells. The next place
    // is column 4 of row 1, 4 + 6 = 10.
    EXPECT_EQ(box.FindEmptySpace(kBow), 10);
    EXPECT_EQ(box.FindEmptySpace(kRing), 5);

    // A reserved cell blocks the search but not a drop at that point.
    CreateBag();
    ASSERT_TRUE(box.ReserveArea(0, kRing));
    EXPECT_EQ(box.FindEmptySpace(kRing), 1);
    const GUIPoint at0 = PointOf(0);
    EXPECT_EQ(box.GetDropIndex(at0.x, at0.y, kRing), 0);
    EXPECT_TRUE(box.IsEmptySpace(0, kRing));
    // A reservation over a held id fails, keeping the cells it reserved before.
    ASSERT_TRUE(box.PushItem(7, kRing, nullptr, nullptr));
    // The area is reserved row by row: 1 and 2 are marked before cell 7 turns out to be held.
    // Together with cell 0 that makes the first free cell 3.
    EXPECT_FALSE(box.ReserveArea(1, kSword));
    EXPECT_EQ(box.FindEmptySpace(kRing), 3);
    EXPECT_FALSE(box.ReserveArea(0, kRing));
    box.ClearReservations();
    EXPECT_EQ(box.FindEmptySpace(kRing), 0);

    // A locked item's cells are free for a result, not for the plain search.
    CreateBag();
    ASSERT_TRUE(box.PushItem(0, kShield, nullptr, nullptr, -1, 1));
    EXPECT_EQ(box.FindEmptySpace(kRing), 2);
    // The plain search skips the locked shield's cells and finds 2, while the search for a result
    // counts them as free and finds 0.
    EXPECT_EQ(box.FindFreeSpaceForResult(kRing), 0);
    ASSERT_TRUE(box.ReserveArea(2, kRing));
    EXPECT_EQ(box.FindFreeSpaceForResult(kShield), 0);
    EXPECT_EQ(box.FindFreeSpaceForResult(kBow), 0);
}

TEST_F(GridTest, DropIndexAtThePointOrTheFirstFreePlace) {
    ASSERT_TRUE(box.PushItem(0, kShield, nullptr, nullptr));
    const GUIPoint free = PointOf(20), covered = PointOf(7), lastColumn = PointOf(5);
    EXPECT_EQ(box.GetDropIndex(free.x, free.y, kShield), 20);
    // The point is over a covered cell, so the drop falls back to the first free place, which is
    // 2.
    EXPECT_EQ(box.GetDropIndex(covered.x, covered.y, kRing), 2);
    // The shield is too wide for column 5. It falls back to 2, where cells 2, 3, 8 and 9 are free.
    EXPECT_EQ(box.GetDropIndex(lastColumn.x, lastColumn.y, kShield), 2);
    EXPECT_EQ(box.GetFreeIndexAt(free.x, free.y, 2, 2), 20);
    // Unlike GetDropIndex, this call has no fallback: a point off the grid gives -1.
    EXPECT_EQ(box.GetFreeIndexAt(0, 0, 1, 1), -1);
    // Off the grid: left, above, at the right and bottom edges.
    const std::vector<GUIPoint> off = {{99, 60}, {110, 49}, {100 + 6 * 33, 60}, {110, 50 + 10 * 33}};
    // The right and bottom edges do not belong to the grid: x runs from 100 to 297 and y from 50
    // to 379.
    for (const GUIPoint& p : off) {
        // PointToCell takes the point by reference and turns it into column and row. On a miss it
        // has to leave the values alone, so each point is copied first.
        int32_t x = p.x, y = p.y;
        EXPECT_EQ(box.PointToCell(x, y), -1) << p.x << "," << p.y;
        EXPECT_EQ(x, p.x);
        EXPECT_EQ(box.GetItemIndexAt(p.x, p.y), -1);
    }
    // The point is (167, 149): (167 - 100) / 33 is 2, (149 - 50) / 33 is 3, and 2 + 3 * 6 gives
    // cell 20.
    int32_t x = 100 + 2 * 33 + 1, y = 50 + 3 * 33;
    EXPECT_EQ(box.PointToCell(x, y), 20);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
}

TEST_F(GridTest, OverlapSwapAndChangeChecks) {
    ASSERT_TRUE(box.PushItem(0, kShield, nullptr, nullptr));  // cells 0, 1, 6, 7
    ASSERT_TRUE(box.PushItem(2, kRing, nullptr, nullptr));
    ASSERT_TRUE(box.PushItem(3, kRing, nullptr, nullptr));
    struct Overlap {
        int32_t n, id, expected;
    };
    // The answer is the anchor of the one item under the area, or -1 for none, for several or for
    // an area off the grid. The bow at 1 meets the shield and a ring and gets -1; the shield at 7
    // meets just the old shield's corner and gets 0.
    const Overlap overlaps[] = {{1, kBow, -1},    {2, kBow, 2},    {7, kShield, 0}, {6, kRing, 0},
                                {5, kShield, -1}, {20, kRing, -1}, {1, kRing, 0},   {-1, kRing, -1}};
    for (const Overlap& o : overlaps) EXPECT_EQ(box.GetOverlapItemIndex(o.n, o.id), o.expected) << o.n;
    // Two rings side by side share one id and count as one.
    EXPECT_EQ(box.GetOverlapItemIndex(2, kBow), 2);

    struct Swap {
        int32_t a, b, wa, ha, wb, hb;
        bool fits;
    };
    // The cells of the two items being swapped count as free, or no item could go to a place the
    // other still holds. Anything else in the way refuses the swap.
    const Swap swaps[] = {
        {0, 2, 2, 2, 1, 1, false},   // the shield at 2 meets the ring at 3
        {0, 12, 2, 2, 1, 1, true},   // an empty 1 x 1 destination
        {3, 14, 1, 1, 2, 2, true},   // the ring and an empty 2 x 2 area
        {12, 5, 2, 2, 1, 1, false},  // 2 wide from the last column
    };
    for (const Swap& s : swaps)
        EXPECT_EQ(box.CheckSpace_Swap(s.a, s.b, s.wa, s.ha, s.wb, s.hb), s.fits) << s.a << "<->" << s.b;
    EXPECT_TRUE(box.CheckSpace_Change(0, 2, 2, 0, 2, 2));
    // The new area at 1 covers 1, 2, 7 and 8. Cells 1 and 7 are given up by the old area at 0, but
    // cell 2 holds a ring.
    EXPECT_FALSE(box.CheckSpace_Change(1, 2, 2, 0, 2, 2));
    // The shield may be put down at 7 because it overlaps the one it replaces there, and cells 8,
    // 13 and 14 are free.
    EXPECT_TRUE(box.CanChangeItem(0, 7, kShield));
    EXPECT_FALSE(box.CanChangeItem(0, 12, kShield));  // nothing to replace
    // The spear needs 2 and 8, which is free; the bow needs 2 and 3, and 3 holds the other ring.
    EXPECT_TRUE(box.CanChangeItem(2, 2, kSpear));
    EXPECT_FALSE(box.CanChangeItem(2, 2, kBow));
}

TEST_F(GridTest, SelectionRespectsLocksAndLentEntities) {
    CItemEntity& lent = world.AddItemEntity(1, kRing);
    ASSERT_TRUE(box.PushItem(0, kRing, lent.GetItem(), nullptr));
    // Set after the push, because the push writes this box's id into the slot position. A
    // different box id there is what makes the item lent.
    lent.SetSlotPos(11);  // the refine window shows it now
    ASSERT_TRUE(box.PushItem(1, kRing, nullptr, nullptr, -1, 1));
    ASSERT_TRUE(box.PushItem(2, kShield, nullptr, nullptr));
    for (int32_t n : {0, 1}) {
        const GUIPoint p = PointOf(n);
        EXPECT_FALSE(box.SelectItemAt(p.x, p.y)) << n;
    }
    // A lent item cannot be replaced either, though the same ring would fit its cell.
    EXPECT_FALSE(box.CanChangeItem(0, 0, kRing));
    const GUIPoint covered = PointOf(9);
    ASSERT_TRUE(box.SelectItemAt(covered.x, covered.y));
    EXPECT_EQ(box.GetSelectIndex(), 2);
    EXPECT_EQ(box.GetSelectedID(), kShield);
    EXPECT_FALSE(box.SelectItem(0));  // one selection at a time
    box.UnSelect();
    EXPECT_TRUE(box.SelectItem(1));  // by index the lock is not looked at
    box.UnSelect();
    EXPECT_FALSE(box.SelectItem(20));
    EXPECT_FALSE(box.SelectItem(-1));
}

TEST_F(GridTest, PickingUpHandsTheItemToTheCursor) {
    CreateBag(1, 2000);
    ASSERT_TRUE(box.PushItem(8, kShield, nullptr, nullptr));
    ASSERT_TRUE(box.SelectItem(15));
    // The last argument keeps the item in the grid while the cursor holds it. The selection ends
    // in either case.
    ASSERT_TRUE(box.PickUpItem(1, -1, true));
    EXPECT_TRUE(cursor.IsHoldFrom(1));
    EXPECT_EQ(cursor.GetHoldID(), kShield);
    EXPECT_EQ(box.GetCellID(8), kShield);  // kept
    EXPECT_FALSE(box.IsSelected());
    // The cursor holds something already: nothing changes.
    ASSERT_TRUE(box.SelectItem(8));
    // A refused pick-up leaves the selection in place, which is why the next one works without
    // selecting again.
    EXPECT_FALSE(box.PickUpItem(1, -1, false));
    EXPECT_EQ(box.GetCellID(8), kShield);
    cursor.ResetItem();
    ASSERT_TRUE(box.PickUpItem(11, 2, false));
    EXPECT_TRUE(cursor.IsHoldFrom(11));
    EXPECT_EQ(box.GetCellID(8), 0);
    EXPECT_EQ(box.GetItemCount(), 0);
    // The held item goes back to its own slot, the record's index less the base.
    cursor.ResetItem();
    TItem record;
    // With a base of 2000 this index means cell 30.
    record.SetItemIndex(2030);
    ASSERT_TRUE(cursor.HoldItem(1, 0, kRing, &record, nullptr));
    ASSERT_TRUE(box.PushBackHeldItem());
    EXPECT_EQ(box.GetCellID(30), kRing);
}

TEST_F(GridTest, ExchangeSwapsOrRestoresGridAndCursor) {
    ASSERT_TRUE(box.PushItem(0, kRing, nullptr, nullptr));
    ASSERT_TRUE(box.PushItem(2, kShield, nullptr, nullptr));
    // A spear for the ring: the spear takes cells 0 and 6, the ring goes to the cursor.
    ASSERT_TRUE(cursor.HoldItem(5, 0, kSpear, nullptr, nullptr));
    // The second argument is the cell where the held item goes, the third the cell of the item it
    // replaces.
    ASSERT_TRUE(box.ExchangeItem(1, 0, 0));
    EXPECT_EQ(box.GetCellID(0), kSpear);
    EXPECT_EQ(box.GetCellID(6), -kSpear);
    EXPECT_TRUE(cursor.IsHoldFrom(1));
    EXPECT_EQ(cursor.GetHoldID(), kRing);
    // A completed exchange leaves no backup behind, so a later restore cannot bring the spear back
    // to the cursor.
    EXPECT_FALSE(cursor.RestoreBackup());

    // The sword for the shield, put at column 5, would leave the grid: the shield goes back.
    const std::vector<int32_t> before = Ids();
    cursor.ResetItem();
    ASSERT_TRUE(cursor.HoldItem(5, 0, kSword, nullptr, nullptr));
    // The shield at 2 has to come out before the sword can be tried at 5. When the sword does not
    // fit, grid and cursor both return to their earlier state, with no selection left over.
    EXPECT_FALSE(box.ExchangeItem(1, 5, 2));
    EXPECT_EQ(Ids(), before);
    EXPECT_TRUE(cursor.IsHoldFrom(5));
    EXPECT_EQ(cursor.GetHoldID(), kSword);
    EXPECT_FALSE(box.IsSelected());
    // Nothing at the source cell: refused, the cursor as before.
    EXPECT_FALSE(box.ExchangeItem(1, 20, 20));
    EXPECT_EQ(cursor.GetHoldID(), kSword);
    EXPECT_EQ(Ids(), before);
}

// The four records are locals without a TempUUID, and the grid refers to them directly, which is
// why FindPotion can be compared by address.
TEST_F(GridTest, PotionTotalsSkipLockedCellsAndTheLastStackIsFound) {
    TItem hp1, hp2, mp, lent;
    hp1.SetItemCount(5);
    hp2.SetItemCount(7);
    mp.SetItemCount(3);
    lent.SetItemCount(50);
    ASSERT_TRUE(box.PushItem(0, kHP, &hp1, nullptr));
    ASSERT_TRUE(box.PushItem(9, kHP, &hp2, nullptr));
    ASSERT_TRUE(box.PushItem(4, kMP, &mp, nullptr));
    ASSERT_TRUE(box.PushItem(20, kHP, &lent, nullptr, -1, 1));
    // The totals are filled in by CountPotions, so it runs before they are read. The HP sum is 5 +
    // 7; the 50 in the locked cell is left out.
    box.CountPotions();
    EXPECT_EQ(box.GetHPPotionTotal(), 12);
    EXPECT_EQ(box.GetMPPotionTotal(), 3);
    // Both HP stacks match, and the one in the later cell wins. The locked stack at 20 lies later
    // still but is passed over.
    EXPECT_EQ(box.FindPotion(1), &hp2);
    EXPECT_EQ(box.FindPotion(2), &mp);
    EXPECT_EQ(box.FindPotion(3), nullptr);
    // The kind is the third and fourth digit of a 31xxxx id: 310299 gives 02. Ids outside that
    // range give -1, which differs from the kind 0 of 310000.
    const std::vector<std::pair<int32_t, int32_t>> kinds = {{310000, 0},  {310101, 1},  {310299, 2},
                                                            {319999, 99}, {309999, -1}, {320000, -1}};
    for (const auto& [id, kind] : kinds) EXPECT_EQ(CItemBox::GetPotionKind(id), kind) << id;
    EXPECT_TRUE(box.PopItemByUUID(0));  // the first record with TempUUID 0
    EXPECT_EQ(box.GetCellID(0), 0);
}

TEST_F(GridTest, HostileIndexesAndAnEmptyGridAnswerEmpty) {
    // The valid indexes are 0 to 60. These values lie just outside, far outside and at the ends of
    // the 16-bit range that PushItem takes.
    for (int32_t n : {-1, 61, 999, 5000, -32768, 32767}) {
        EXPECT_EQ(box.GetCellID(n), -1) << n;
        EXPECT_EQ(box.GetItem(n), nullptr);
        EXPECT_EQ(box.GetAnchorIndex(n), -1);
        EXPECT_EQ(box.GetCellPos(n).x, -1);
        EXPECT_EQ(box.PopItem(n), -1);
        EXPECT_FALSE(box.IsEmptySpace(n, kRing));
        EXPECT_FALSE(box.ReserveArea(n, kRing));
        EXPECT_EQ(box.GetOverlapItemIndex(n, kRing), -1);
        EXPECT_FALSE(box.CanChangeItem(n, n, kRing));
        EXPECT_FALSE(box.CheckSpace_Change(n, 1, 1, n, 1, 1));
        // Writing a tag to a bad index is ignored, and reading it gives -1.
        box.SetCellTag(n, 100);
        EXPECT_EQ(box.GetCellTag(n), -1);
    }
    // After this not even index 0 is valid, and searches and pushes have to refuse without
    // touching a cell.
    box.DestroyCells();
    EXPECT_FALSE(box.IsValidIndex(0));
    EXPECT_EQ(box.FindEmptySpace(kRing), -1);
    EXPECT_FALSE(box.PushItem(0, kRing, nullptr, nullptr));
    EXPECT_EQ(box.GetItemCount(), 0);
}

TEST_F(GridTest, DeleteAllItemsFreesEachRecordOnceThroughItsHolders) {
    // These records come from new because DeleteAllItems deletes them; the locals used in other
    // tests must not be passed to it.
    auto* shield = new TItem();
    auto* skill = new TSkill();
    ASSERT_TRUE(box.PushItem(0, kShield, shield, nullptr));
    ASSERT_TRUE(box.PushItem(2, kSkill, nullptr, skill));
    // What a tooltip keeps of them.
    CConstItemRef shownItem = shield;
    CConstSkillRef shownSkill = skill;
    box.DeleteAllItems();  // ASan reports a double free of the shield's four cells
    EXPECT_EQ(box.GetItemCount(), 0);
    EXPECT_EQ(box.GetItem(0), nullptr);
    // The references notice that their records are gone and turn null instead of pointing at freed
    // memory.
    EXPECT_EQ(shownItem.get(), nullptr);
    EXPECT_EQ(shownSkill.get(), nullptr);
}

TEST(JewelMixtureTest, FirstRecordInTheSameOrderOfSixJewels) {
    auto record = [](int16_t id, std::array<int32_t, 6> jewels) {
        CJewelMixtureTemplate t;
        t.m_nID = id;
        std::copy(jewels.begin(), jewels.end(), t.m_nValues6);
        return t;
    };
    const CJewelMixture::Jewels six = {300001, 300002, 400003, 300004, 300005, 300006};
    // Records 2 and 3 are equal, so finding 2 shows that the first match wins. Record 1 differs
    // from them in the order of the last two jewels.
    std::vector<CJewelMixtureTemplate> records = {
        record(1, {300001, 300002, 400003, 300004, 300006, 300005}),
        record(2, six),
        record(3, six),
    };
    const float factor = 1.25f;
    // The bytes of the float are copied as they are. A conversion to an integer would store 1, and
    // GetFactor could not give back 1.25.
    std::memcpy(&records[1].m_nValues5[2], &factor, sizeof factor);
    records[1].m_nValue = 77;
    const CJewelMixture table(records);
    struct Case {
        CJewelMixture::Jewels ids;
        int16_t expected;
    };
    // An expected 0 means that no record was found. The order matters: the ids of record 2 with
    // the first two exchanged match nothing.
    const Case cases[] = {
        {six, 2},
        {{300001, 300002, 400003, 300004, 300006, 300005}, 1},
        {{300002, 300001, 400003, 300004, 300005, 300006}, 0},  // the same jewels in other cells
        {{300001, 300002, 400003, 300004, 300005, 0}, 0},       // one cell empty
        {{300001, 300002, 400003, 300004, 300005, 210001}, 0},  // a ring where a jewel goes
    };
    for (const Case& c : cases) {
        const CJewelMixtureTemplate* found = table.FindCollection(c.ids);
        EXPECT_EQ(found ? found->m_nID : 0, c.expected);
    }
    const CJewelMixtureTemplate* found = table.FindCollection(six);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(CJewelMixture::GetFactor(*found, CJewelMixture::Factor::Critical), 1.25f);
    EXPECT_EQ(CJewelMixture::GetEffectID(*found), 77);
    // A table without records answers null and does not read a first record.
    EXPECT_EQ(CJewelMixture(std::vector<CJewelMixtureTemplate>{}).FindCollection(six), nullptr);
}

}  // namespace
}  // namespace itemtest
