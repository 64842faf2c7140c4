/*
 * Keeps the two grids of an offer: the player's own, whose cells point at items and skills lent
 * from the bag and the skill book, and the other side's, whose cells point at copies owned here.
 * LendHeld puts a held thing into the own grid and locks it at its source under the box id;
 * ReturnOwn undoes that. ShowOther rebuilds the other grid from records. Two free functions check
 * whether the bag has room for placed items and turn typed digits into a number.
 */
#include "client/windows/items/offer_grids.h"

#include <algorithm>
#include <cstdlib>

#include "client/gui/gui_item.h"
#include "client/session/character_windows.h"
#include "client/session/item_windows.h"

// A dry run: each item reserves the place found for it, so two items cannot count on the same
// space. With room for one and two placed, the first reserves it, the second gets a negative index
// and the answer is false. Reservations made before the call are lost, and empty grids give true.
bool BagTakesEveryPlaced(ICarryBox& bag, const std::vector<CItemBox*>& grids) {
    bag.ClearReservedSpace();
    bool fits = true;
    for (CItemBox* grid : grids) {
        for (int32_t n = 0; n < grid->GetCellCount() && fits; ++n) {
            const CItemCell* cell = grid->Cell(n);
            // An item covering several cells counts once, at its anchor cell.
            if (!cell || !cell->m_bOccupied || cell->m_nID <= 0 || grid->GetAnchorIndex(n) != n) continue;
            const int32_t index = bag.FindFreeSpace(cell->m_nID);
            if (index < 0)
                fits = false;
            else
                bag.ReserveSpace(index, cell->m_nID);
        }
    }
    bag.ClearReservedSpace();
    return fits;
}

// Text that is too long or holds anything but digits, a comma included, gives UINT64_MAX. The
// limit of 19 characters rules out overflow: nineteen nines are still below the 64-bit maximum,
// which has 20 digits.
uint64_t OfferDigitsValue(const std::string& text) {
    if (text.empty()) return 0;
    if (text.size() > 19 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return UINT64_MAX;
    return std::strtoull(text.c_str(), nullptr, 10);
}

COfferGrids::COfferGrids(IItemBoxWorld& world, GUIItem& cursor, int32_t boxID)
    : m_Cursor(cursor), m_nBoxID(boxID), m_Own(world, cursor), m_Other(world, cursor) {}

COfferGrids::~COfferGrids() {
    // The grids go first: the other grid points at the copies.
    m_Own.ClearAll();
    m_Other.ClearAll();
}

// Appends copies without emptying the vectors first, so the caller passes them empty for a fresh
// list.
void COfferGrids::CollectOwn(std::vector<TItem>& items, std::vector<TSkill>& skills) {
    ForEachOwn([&](int32_t, const CItemCell& cell) {
        if (cell.m_pItem)
            items.push_back(*cell.m_pItem);
        else if (cell.m_pSkill)
            skills.push_back(*cell.m_pSkill);
    });
}

// A negative coordinate means the first free place. Each kNothing return comes before the bag, the
// book or the cursor is touched, so after a refusal the thing is still held.
COfferGrids::Lent COfferGrids::LendHeld(int32_t x, int32_t y, ICarryBox* bag, ISkillInventory* book) {
    const int32_t id = m_Cursor.GetHoldID();
    const bool fromBook = m_Cursor.GetHoldSource() == GUIItem::kFromSkillBook;
    const int32_t cell = x < 0 || y < 0 ? m_Own.FindEmptySpace(id) : m_Own.GetDropIndex(x, y, id);
    if (cell < 0) return kNothing;
    TItem* item = fromBook ? nullptr : m_Cursor.GetHoldItem();
    TSkill* skill = fromBook ? m_Cursor.GetHoldSkill() : nullptr;
    if (!item && !skill) return kNothing;
    if (!m_Own.PushItem(static_cast<int16_t>(cell), id, item, skill, -1, 0)) return kNothing;
    if (item && bag) bag->PushItemLocked(item, m_nBoxID);
    if (skill && book) book->PushSkillLocked(skill, m_nBoxID);
    m_Cursor.PlayItemSound(id);
    m_Cursor.ResetItem();
    return item ? kItemLent : kSkillLent;
}

// A free place takes the held thing and the cursor is reset. Otherwise it is exchanged with the
// one overlapped, and the cursor is left as ExchangeItem leaves it.
bool COfferGrids::MoveHeld(int32_t x, int32_t y) {
    const int32_t id = m_Cursor.GetHoldID();
    const int32_t cell = x < 0 || y < 0 ? m_Own.FindEmptySpace(id) : m_Own.GetIndexFromPos(x, y);
    if (cell < 0) return false;
    if (m_Own.IsEmptySpace(cell, id)) {
        if (!m_Own.PushItem(static_cast<int16_t>(cell), id, m_Cursor.GetHoldItem(), m_Cursor.GetHoldSkill(),
                            -1, 0))
            return false;
        m_Cursor.PlayItemSound(id);
        m_Own.UnSelect();
        m_Cursor.ResetItem();
        return true;
    }
    const int32_t other = m_Own.GetOverlapItemIndex(cell, id);
    if (other < 0 || !m_Own.CanChangeItem(cell, other, id)) return false;
    if (!m_Own.ExchangeItem(m_nBoxID, cell, other)) return false;
    m_Cursor.PlayItemSound(id);
    return true;
}

bool COfferGrids::PickUpAt(int32_t x, int32_t y) {
    if (!m_Own.SelectItemAt(x, y)) return false;
    return m_Own.PickUpItem(m_nBoxID, -1, false);
}

void COfferGrids::ReturnOwn(ICarryBox* bag, ISkillInventory* book) {
    ForEachOwn([&](int32_t n, const CItemCell& cell) {
        // Both pointers are read before PopItem empties the cell they come from.
        TItem* item = cell.m_pItem;
        TSkill* skill = cell.m_pSkill;
        m_Own.PopItem(n);
        if (item && bag) {
            // Lending handed this item to the bag as locked, so that entry is removed before the
            // item is inserted as an ordinary one.
            bag->RemoveItem(item);
            bag->InsertItem(item);
        } else if (skill && book) {
            book->RemoveSkill(*skill);
            book->PushSkill(skill);
        }
    });
}

// Replaces what the other grid showed. A record that finds no place is skipped, and its copy is
// dropped with it.
void COfferGrids::ShowOther(const std::vector<TItem>& items, const std::vector<TSkill>& skills,
                            int16_t itemUUIDOffset) {
    ClearOther();
    for (const TItem& item : items) {
        ItemRecordPtr copy = NewItemRecord(item);
        // With an offset of 100, an item whose temp UUID is 5 is shown as 105; the caller's record
        // keeps 5.
        if (itemUUIDOffset != 0) copy->SetTempUUID(static_cast<int16_t>(item.GetTempUUID() + itemUUIDOffset));
        const int32_t id = copy->GetItemID();
        const int32_t cell = m_Other.FindEmptySpace(id);
        if (cell < 0 || !m_Other.PushItem(static_cast<int16_t>(cell), id, copy.get(), nullptr, -1, 0))
            continue;
        // The grid holds only a raw pointer, so the copy must be kept for as long as its cell is
        // filled.
        m_OtherItems.push_back(std::move(copy));
    }
    for (const TSkill& skill : skills) {
        SkillRecordPtr copy = NewSkillRecord(skill);
        const int32_t id = copy->GetSkillID();
        const int32_t cell = m_Other.FindEmptySpace(id);
        if (cell < 0 || !m_Other.PushItem(static_cast<int16_t>(cell), id, nullptr, copy.get(), -1, 0))
            continue;
        m_OtherSkills.push_back(std::move(copy));
    }
}

void COfferGrids::ClearOther() {
    m_Other.ClearAll();
    m_OtherItems.clear();
    m_OtherSkills.clear();
}

// Nothing is reported while an item is held; if both flags are set, the own grid wins.
void COfferGrids::ReportHover(bool onOwn, bool onOther, int32_t mouseX, int32_t mouseY) {
    if (m_Cursor.IsHolding()) return;
    CItemBox* grid = onOwn ? &m_Own : onOther ? &m_Other : nullptr;
    if (!grid) return;
    const CItemCell* cell = grid->Cell(grid->GetItemIndexAt(mouseX, mouseY));
    if (cell && cell->m_nID > 0) m_Cursor.SetReportID(cell->m_nID, m_nBoxID, cell->m_pItem, cell->m_pSkill);
}

void COfferGrids::Draw(IItemBoxDrawer& drawer, bool onOwn, int32_t mouseX, int32_t mouseY, bool ownLocked,
                       bool otherLocked) {
    // Cell backs and the drop area are drawn before the item lists so that they lie under the
    // items.
    if (m_Cursor.IsHolding()) {
        m_Own.DrawCellBack(drawer);
        if (onOwn) m_Own.DrawDropArea(drawer, mouseX, mouseY);
    }
    m_Own.DrawItemList(drawer, ownLocked);
    m_Other.DrawItemList(drawer, otherLocked);
}
