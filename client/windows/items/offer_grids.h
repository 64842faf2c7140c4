#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/record_holder.h"
#include "client/windows/items/item_box.h"
#include "netlib/item_records.h"

class GUIItem;
class ICarryBox;
class ISkillInventory;

/// The digits of an amount box as an unsigned number; a text of anything else or too long for 64 bits
/// reads as the largest amount, which no balance reaches.
uint64_t OfferDigitsValue(const std::string& text);

/// Whether every object placed on the grids (each once, by its anchor cell) finds a place of its own in
/// the bag's usable pages: each place found is reserved while the rest look, and every reservation is
/// cleared again before the answer.
bool BagTakesEveryPlaced(ICarryBox& bag, const std::vector<CItemBox*>& grids);

/// The two grids of an exchange between two avatars (the barter, the duel's stake): the own offer, whose
/// cells point at the own records lent from the bag and the skill book while they are offered, and the
/// other side's offer, shown from copies these grids own. Lending, moving, picking up, returning, the
/// hover report and the drawing of both grids are the same in every exchange; each window keeps where its
/// grids stand, when they take clicks, and what its requests carry.
class COfferGrids {
public:
    /// boxID is the window's id as the source of a held item.
    COfferGrids(IItemBoxWorld& world, GUIItem& cursor, int32_t boxID);
    ~COfferGrids();
    COfferGrids(const COfferGrids&) = delete;
    COfferGrids& operator=(const COfferGrids&) = delete;

    CItemBox& Own() { return m_Own; }
    CItemBox& Other() { return m_Other; }
    size_t OtherCopies() const { return m_OtherItems.size() + m_OtherSkills.size(); }

    /// Each entry of the own offer once, at its anchor cell, in cell order.
    template <class Visit>
    void ForEachOwn(Visit&& visit) {
        for (int32_t n = 0; n < m_Own.GetCellCount(); ++n) {
            const CItemCell* cell = m_Own.Cell(n);
            if (cell && cell->m_bOccupied && cell->m_nAnchor == n && cell->m_nID > 0) visit(n, *cell);
        }
    }
    /// Copies of the own offer's records, as a request carries them.
    void CollectOwn(std::vector<TItem>& items, std::vector<TSkill>& skills);

    /// The held bag item or skill joins the own offer at the point (the first free place for a negative
    /// point) and is locked where it came from. What was lent, or nothing when there was no room.
    enum Lent { kNothing, kItemLent, kSkillLent };
    Lent LendHeld(int32_t x, int32_t y, ICarryBox* bag, ISkillInventory* book);
    /// The held entry of the own offer goes down at the point (the first free place for a negative point),
    /// or changes places with the one it covers.
    bool MoveHeld(int32_t x, int32_t y);
    bool PickUpAt(int32_t x, int32_t y);
    /// Every own entry leaves the grid and goes back to the bag or the skill book, in cell order.
    void ReturnOwn(ICarryBox* bag, ISkillInventory* book);

    /// The other side's offer, shown from fresh copies; an entry with no room left is left out. Item copies
    /// may take another temp id so they never match the own records.
    void ShowOther(const std::vector<TItem>& items, const std::vector<TSkill>& skills,
                   int16_t itemUUIDOffset = 0);
    /// The cells go before the copies they point at.
    void ClearOther();

    /// The report of the entry under the mouse on the grid it is on, while nothing is held.
    void ReportHover(bool onOwn, bool onOther, int32_t mouseX, int32_t mouseY);
    /// While something is held the own grid's cells and the drop area under the mouse show; then both
    /// offers, each greyed when locked.
    void Draw(IItemBoxDrawer& drawer, bool onOwn, int32_t mouseX, int32_t mouseY, bool ownLocked,
              bool otherLocked);

private:
    GUIItem& m_Cursor;
    int32_t m_nBoxID;
    CItemBox m_Own;
    CItemBox m_Other;
    std::vector<ItemRecordPtr> m_OtherItems;
    std::vector<SkillRecordPtr> m_OtherSkills;
};
