/*
 * Keeps items and skills on a grid where one thing may cover several cells. The top left cell is
 * the anchor and holds the positive id; the other covered cells hold the negated id, and all of
 * them hold the anchor's index, so any cell leads to the whole item. PushItem checks and places,
 * PopItem and its relatives clear, and SelectItem followed by PickUpItem moves an item to the
 * shared cursor. Cells only point at records: when a record is freed, Forget must empty its cells.
 * Only DeleteAllItems frees records here.
 */
#include "client/windows/items/item_box.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "client/gui/gui_item.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/saturating.h"

namespace {

// Boxes that show copies or goods: their placements never take the player's entities over.
bool KeepsEntitiesAlone(int32_t box) {
    return box == 8 || box == 15 || box == 18 || box == 19 || box == 20;
}

}  // namespace

// The anchor and the tag go back to -1 because 0 is a real cell index. A reservation on the cell
// is dropped as well.
void CItemCell::Clear() {
    m_nID = 0;
    m_pItem = nullptr;
    m_pSkill = nullptr;
    m_pItemEntity = nullptr;
    m_pSkillEntity = nullptr;
    m_bLocked = m_bReserved = m_bOccupied = 0;
    m_nAnchor = -1;
    m_nTag = -1;
}

CItemBox::CItemBox(IItemBoxWorld& world, GUIItem& cursor) : m_World(world), m_Cursor(cursor) {
    SetAuthoredLayout();
}

CItemBox::~CItemBox() {
    DestroyCells();
}

// Starts over with empty cells; records shown before are let go of, not freed. Negative columns or
// rows count as 0.
void CItemBox::Create(int32_t cellPixels, int32_t columns, int32_t rows, float cellW, float cellH,
                      int32_t left, int32_t top, int16_t baseIndex, int32_t boxID) {
    DestroyCells();
    m_nCellPixels = cellPixels;
    m_nColumns = columns > 0 ? columns : 0;
    m_nRows = rows > 0 ? rows : 0;
    m_fCellW = cellW;
    m_fCellH = cellH;
    m_nLeft = left;
    m_nTop = top;
    m_nBaseIndex = baseIndex;
    m_nBoxID = boxID;
    // One cell more than the grid has. A box of 10 by 6 gets 61 cells, and index 60 passes
    // IsValidIndex while Inside refuses it, as it would lie in a seventh row.
    m_nCount = m_nColumns * m_nRows + 1;
    m_Cells.assign(static_cast<size_t>(m_nCount), CItemCell{});
    m_Icons.assign(static_cast<size_t>(m_nCount), CGUIWindow{});
    ScaleLayout();
}

void CItemBox::SetPos(int32_t left, int32_t top) {
    m_nLeft = left;
    m_nTop = top;
    ScaleLayout();
}

// Changes the measures alone; ScaleLayout is not run here, as it is in Create and SetPos.
void CItemBox::SetCellSize(int32_t cellPixels, float cellW, float cellH) {
    m_nCellPixels = cellPixels;
    m_fCellW = cellW;
    m_fCellH = cellH;
}

// Setting the count to 0 makes IsValidIndex refuse each index until Create runs again.
void CItemBox::DestroyCells() {
    m_Cells.clear();
    m_Icons.clear();
    m_nSelected = -1;
    m_bLostRecords = false;
    m_nCount = 0;
}

bool CItemBox::IsValidIndex(int32_t n) const {
    return n >= 0 && n < m_nCount && !m_Cells.empty();
}

// Stricter than IsValidIndex: the column is checked too, so an area cannot run over the right edge
// into the next row.
bool CItemBox::Inside(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < m_nColumns && row < m_nRows &&
           column + row * m_nColumns < m_nCount;
}

// True when the whole area lies on the grid and no cell in it is taken by the caller's test. An
// area of width or height 0 visits no cell and passes wherever it lies, which is why MarkArea
// tests its anchor on its own.
template <typename Taken>
bool CItemBox::AreaPasses(int32_t column, int32_t row, int32_t w, int32_t h, Taken taken) const {
    for (int32_t r = row; r < row + h; ++r) {
        for (int32_t c = column; c < column + w; ++c) {
            if (!Inside(c, r)) return false;
            if (taken(m_Cells[static_cast<size_t>(c + r * m_nColumns)])) return false;
        }
    }
    return true;
}

// Takes a point on the screen in x and y and, on success only, replaces them with column and row.
// With the left edge at 100 and cells 33 wide, x = 170 gives 70 / 33, so column 2.
int32_t CItemBox::PointToCell(int32_t& x, int32_t& y) const {
    if (m_nColumns <= 0 || m_nRows <= 0 || m_fCellW <= 0.0f || m_fCellH <= 0.0f) return -1;
    // Must come before the division: the cast cuts toward zero, so a point 2 pixels left of the
    // grid would otherwise land in column 0.
    if (x < m_nLeft || y < m_nTop) return -1;
    const auto column = static_cast<int32_t>(static_cast<float>(x - m_nLeft) / m_fCellW);
    const auto row = static_cast<int32_t>(static_cast<float>(y - m_nTop) / m_fCellH);
    if (column >= m_nColumns || row >= m_nRows) return -1;
    x = column;
    y = row;
    return column + row * m_nColumns;
}

int32_t CItemBox::GetIndexFromPos(int32_t x, int32_t y) const {
    // x and y are copies here, so the caller's point survives the rewriting in PointToCell.
    return PointToCell(x, y);
}

// The reverse of PointToCell: the top left corner of a cell on the screen.
GUIPoint CItemBox::GetCellPos(int32_t n) const {
    if (!IsValidIndex(n) || m_nColumns <= 0) return {-1, -1};
    const int32_t column = n % m_nColumns, row = n / m_nColumns;
    return {static_cast<int32_t>(static_cast<float>(m_nLeft) + static_cast<float>(column) * m_fCellW),
            static_cast<int32_t>(static_cast<float>(m_nTop) + static_cast<float>(row) * m_fCellH)};
}

// Sizes are width, then height: code 2 is one wide and two high, code 3 two wide and one high. An
// unknown code gives 0 by 0.
CellSize CItemBox::SizeFromCode(int32_t code) {
    switch (code) {
        case 1:
            return {1, 1};
        case 2:
            return {1, 2};
        case 3:
            return {2, 1};
        case 4:
            return {1, 3};
        case 5:
            return {2, 2};
        case 6:
            return {2, 3};
        default:
            return {0, 0};
    }
}

// A skill takes one cell. An id without a template, or one that is neither item nor skill, gives 0
// by 0, which callers must expect.
CellSize CItemBox::GetItemSize(int32_t id) const {
    if (GUIItem::IsSkillID(id)) return m_World.FindSkillTemplate(id) ? CellSize{1, 1} : CellSize{};
    if (GUIItem::IsItemID(id)) {
        const CItemTemplate* t = m_World.FindItemTemplate(id);
        return t ? SizeFromCode(t->m_nSize) : CellSize{};
    }
    return {};
}

// The id comes back with its sign: item 500 on two cells reads 500 at its anchor and -500 beside
// it. GetIdAtPoint drops the sign.
int32_t CItemBox::GetCellID(int32_t n) const {
    return IsValidIndex(n) ? m_Cells[static_cast<size_t>(n)].m_nID : -1;
}

TItem* CItemBox::GetItem(int32_t n) const {
    return IsValidIndex(n) ? m_Cells[static_cast<size_t>(n)].m_pItem : nullptr;
}

TSkill* CItemBox::GetSkill(int32_t n) const {
    return IsValidIndex(n) ? m_Cells[static_cast<size_t>(n)].m_pSkill : nullptr;
}

int32_t CItemBox::GetTempUUIDAt(int32_t n) const {
    const CItemCell* cell = Cell(n);
    if (!cell || !cell->m_bOccupied || !cell->m_pItem) return -1;
    return cell->m_pItem->GetTempUUID();
}

int32_t CItemBox::GetAnchorIndex(int32_t n) const {
    const CItemCell* cell = Cell(n);
    return cell && cell->m_bOccupied ? cell->m_nAnchor : -1;
}

// Gives the anchor of the item under the point, where GetOccupiedIndexAt gives the very cell that
// was hit.
int32_t CItemBox::GetItemIndexAt(int32_t x, int32_t y) const {
    return GetAnchorIndex(GetIndexFromPos(x, y));
}

int32_t CItemBox::GetOccupiedIndexAt(int32_t x, int32_t y) const {
    const int32_t n = GetIndexFromPos(x, y);
    const CItemCell* cell = Cell(n);
    return cell && cell->m_bOccupied ? n : -1;
}

int32_t CItemBox::GetIdAtPoint(int32_t x, int32_t y) const {
    const CItemCell* cell = Cell(GetOccupiedIndexAt(x, y));
    return cell ? std::abs(cell->m_nID) : -1;
}

bool CItemBox::HasItem(int32_t n) const {
    const CItemCell* cell = Cell(n);
    return cell && cell->m_bOccupied && cell->m_nID != 0;
}

bool CItemBox::HasId(int32_t n) const {
    const CItemCell* cell = Cell(n);
    return cell && cell->m_nID != 0;
}

bool CItemBox::HasItemAt(int32_t column, int32_t row) const {
    return HasId(column + row * m_nColumns);
}

// Only anchors have a positive id, so an item covering four cells counts once.
int32_t CItemBox::GetItemCount() const {
    int32_t count = 0;
    for (const CItemCell& cell : m_Cells)
        if (cell.m_bOccupied && cell.m_nID > 0) ++count;
    return count;
}

int32_t CItemBox::GetSingleItemID() const {
    if (GetItemCount() != 1) return -1;
    // The scan runs from the lowest index, and the anchor is the lowest cell of its item, so the
    // first occupied cell has the positive id.
    for (const CItemCell& cell : m_Cells)
        if (cell.m_bOccupied) return cell.m_nID;
    return -1;
}

int32_t CItemBox::GetSingleItemIndex() const {
    if (GetItemCount() != 1) return -1;
    for (int32_t n = 0; n < m_nCount; ++n)
        if (m_Cells[static_cast<size_t>(n)].m_bOccupied) return n;
    return -1;
}

int32_t CItemBox::FindIndexByTempUUID(int16_t tempUUID) const {
    for (int32_t n = 0; n < static_cast<int32_t>(m_Cells.size()); ++n) {
        const CItemCell& cell = m_Cells[static_cast<size_t>(n)];
        if (!cell.m_bOccupied) continue;
        // A cell with an item is compared by the item's number alone; the skill is asked only when
        // there is no item. The first match is returned, which for an item of several cells is its
        // anchor.
        if (cell.m_pItem ? cell.m_pItem->GetTempUUID() == tempUUID
                         : cell.m_pSkill && cell.m_pSkill->GetTempUUID() == tempUUID)
            return n;
    }
    return -1;
}

void CItemBox::SetCellTag(int32_t n, int16_t tag) {
    if (CItemCell* cell = At(n)) cell->m_nTag = tag;
}

int16_t CItemBox::GetCellTag(int32_t n) const {
    const CItemCell* cell = Cell(n);
    return cell ? cell->m_nTag : -1;
}

// Free space.

bool CItemBox::IsEmptySpace(int32_t n, int32_t id) const {
    if (!IsValidIndex(n) || m_nColumns <= 0) return false;
    const CellSize size = GetItemSize(id);
    // Looks at occupied cells only; a reserved cell still counts as empty, unlike in IsAreaFree.
    return AreaPasses(n % m_nColumns, n / m_nColumns, size.w, size.h,
                      [](const CItemCell& c) { return c.m_bOccupied != 0; });
}

int32_t CItemBox::GetFreeIndexAt(int32_t x, int32_t y, int32_t w, int32_t h) const {
    // x and y are pixels while w and h are cells. PointToCell turns these two copies into the
    // column and row that the area test needs.
    int32_t column = x, row = y;
    const int32_t n = PointToCell(column, row);
    if (n < 0) return -1;
    return AreaPasses(column, row, w, h, [](const CItemCell& c) { return c.m_bOccupied != 0; }) ? n : -1;
}

bool CItemBox::IsAreaFree(int32_t column, int32_t row, int32_t w, int32_t h) const {
    return AreaPasses(column, row, w, h, [](const CItemCell& c) { return c.m_bOccupied || c.m_bReserved; });
}

bool CItemBox::IsAreaFreeForResult(int32_t column, int32_t row, int32_t w, int32_t h) const {
    // A lent (locked) item comes back to its cells only after the result, so its cells count as free.
    return AreaPasses(column, row, w, h,
                      [](const CItemCell& c) { return (c.m_bOccupied && !c.m_bLocked) || c.m_bReserved; });
}

// Tries the places row by row from the top left and returns the first that passes, so new items
// fill the upper rows first.
template <typename Test>
int32_t CItemBox::FirstFreePlace(int32_t w, int32_t h, Test test) const {
    for (int32_t row = 0; row < m_nRows; ++row) {
        for (int32_t column = 0; column < m_nColumns; ++column) {
            if (column + row * m_nColumns >= m_nCount) return -1;
            if (test(column, row, w, h)) return column + row * m_nColumns;
        }
    }
    return -1;
}

int32_t CItemBox::FindEmptySpace(int32_t id) const {
    const CellSize size = GetItemSize(id);
    return FindEmptySpaceBySize(size.w, size.h);
}

int32_t CItemBox::FindEmptySpaceBySize(int32_t w, int32_t h) const {
    return FirstFreePlace(
        w, h, [this](int32_t c, int32_t r, int32_t cw, int32_t ch) { return IsAreaFree(c, r, cw, ch); });
}

int32_t CItemBox::FindFreeSpaceForResult(int32_t id) const {
    const CellSize size = GetItemSize(id);
    return FirstFreePlace(size.w, size.h, [this](int32_t c, int32_t r, int32_t cw, int32_t ch) {
        return IsAreaFreeForResult(c, r, cw, ch);
    });
}

int32_t CItemBox::GetDropIndex(int32_t x, int32_t y, int32_t id) const {
    const CellSize size = GetItemSize(id);
    const int32_t at = GetFreeIndexAt(x, y, size.w, size.h);
    // The place under the mouse is preferred; if the item does not fit there, the first free place
    // in the box is taken. -1 means that neither exists.
    return at >= 0 ? at : FindEmptySpaceBySize(size.w, size.h);
}

// Finds the one item that an incoming id would cover at n. The first occupied cell fixes the id to
// compare with; another id, an area running off the grid or an area without items gives -1.
int32_t CItemBox::GetOverlapItemIndex(int32_t n, int32_t id) const {
    if (!IsValidIndex(n) || m_nColumns <= 0) return -1;
    const CellSize size = GetItemSize(id);
    const int32_t column = n % m_nColumns, row = n / m_nColumns;
    int32_t fixedID = 0, fixedCell = -1;
    for (int32_t r = row; r < row + size.h; ++r) {
        for (int32_t c = column; c < column + size.w; ++c) {
            if (!Inside(c, r)) return -1;
            const int32_t at = c + r * m_nColumns;
            const CItemCell& cell = m_Cells[static_cast<size_t>(at)];
            if (!cell.m_bOccupied) continue;
            if (fixedCell < 0) {
                fixedID = std::abs(cell.m_nID);
                fixedCell = at;
            } else if (std::abs(cell.m_nID) != fixedID) {
                return -1;
            }
        }
    }
    return fixedCell < 0 ? -1 : m_Cells[static_cast<size_t>(fixedCell)].m_nAnchor;
}

namespace {

// The scratch copy of the occupied flags the swap and change checks work on.
class OccupiedCopy {
public:
    OccupiedCopy(const std::vector<CItemCell>& cells, int32_t columns, int32_t rows)
        : m_nColumns(columns), m_nRows(rows), m_Flags(static_cast<size_t>(columns * rows), 0) {
        // The flags cover columns times rows, so the extra last cell of the box is left out.
        for (size_t i = 0; i < m_Flags.size() && i < cells.size(); ++i) m_Flags[i] = cells[i].m_bOccupied;
    }
    bool Inside(int32_t c, int32_t r) const { return c >= 0 && r >= 0 && c < m_nColumns && r < m_nRows; }
    // Clears the part of the area that lies on the grid.
    void Clear(int32_t anchor, int32_t w, int32_t h) { Set(anchor, w, h, 0); }
    void Mark(int32_t anchor, int32_t w, int32_t h) { Set(anchor, w, h, 1); }
    bool Fits(int32_t anchor, int32_t w, int32_t h) const {
        if (anchor < 0 || m_nColumns <= 0) return false;
        const int32_t column = anchor % m_nColumns, row = anchor / m_nColumns;
        // Off-grid cells make the item not fit, whereas Set just passes over them.
        for (int32_t r = row; r < row + h; ++r)
            for (int32_t c = column; c < column + w; ++c)
                if (!Inside(c, r) || m_Flags[static_cast<size_t>(c + r * m_nColumns)]) return false;
        return true;
    }

private:
    void Set(int32_t anchor, int32_t w, int32_t h, uint8_t value) {
        if (anchor < 0 || m_nColumns <= 0) return;
        const int32_t column = anchor % m_nColumns, row = anchor / m_nColumns;
        for (int32_t r = row; r < row + h; ++r)
            for (int32_t c = column; c < column + w; ++c)
                if (Inside(c, r)) m_Flags[static_cast<size_t>(c + r * m_nColumns)] = value;
    }

    int32_t m_nColumns;
    int32_t m_nRows;
    std::vector<uint8_t> m_Flags;
};

}  // namespace

// Both items are lifted, the first is laid at b, then the second is tried at a. Marking the first
// matters: a single cell at 0 and an item two wide at 1 cannot swap, because the wide one would
// need cells 0 and 1 and cell 1 is taken by then.
bool CItemBox::CheckSpace_Swap(int32_t a, int32_t b, int32_t wa, int32_t ha, int32_t wb, int32_t hb) const {
    OccupiedCopy copy(m_Cells, m_nColumns, m_nRows);
    copy.Clear(a, wa, ha);
    copy.Clear(b, wb, hb);
    if (!copy.Fits(b, wa, ha)) return false;
    copy.Mark(b, wa, ha);
    return copy.Fits(a, wb, hb);
}

bool CItemBox::CheckSpace_Change(int32_t destination, int32_t w, int32_t h, int32_t replaced, int32_t rw,
                                 int32_t rh) const {
    OccupiedCopy copy(m_Cells, m_nColumns, m_nRows);
    // The replaced item's own cells count as free, so the new one may overlap them.
    copy.Clear(replaced, rw, rh);
    return copy.Fits(destination, w, h);
}

// An item is lent when its entity names another box than this one, though a cell here still shows
// it. A cell without an entity is never lent.
bool CItemBox::IsLent(const CItemCell& anchor) const {
    return (anchor.m_pItemEntity && anchor.m_pItemEntity->GetSlotPos() != m_nBoxID) ||
           (anchor.m_pSkillEntity && anchor.m_pSkillEntity->m_nKind != m_nBoxID);
}

bool CItemBox::CanChangeItem(int32_t destination, int32_t cell, int32_t incomingID) const {
    const CItemCell* at = Cell(cell);
    if (!at || !at->m_bOccupied) return false;
    // The cell asked about may be any one of the item's; the entity that tells a lent item is
    // bound to the anchor only.
    const CItemCell* anchor = Cell(at->m_nAnchor);
    if (!anchor) return false;
    if (IsLent(*anchor)) return false;
    const CellSize incoming = GetItemSize(incomingID);
    const CellSize replaced = GetItemSize(std::abs(anchor->m_nID));
    return CheckSpace_Change(destination, incoming.w, incoming.h, at->m_nAnchor, replaced.w, replaced.h);
}

bool CItemBox::ReserveArea(int32_t anchor, int32_t id) {
    if (!IsValidIndex(anchor) || m_nColumns <= 0) return false;
    const CellSize size = GetItemSize(id);
    const int32_t column = anchor % m_nColumns, row = anchor / m_nColumns;
    for (int32_t r = row; r < row + size.h; ++r) {
        for (int32_t c = column; c < column + size.w; ++c) {
            if (!Inside(c, r)) return false;
            CItemCell& cell = m_Cells[static_cast<size_t>(c + r * m_nColumns)];
            // Stricter than a look at the occupied flag: any id, even on a locked cell, refuses
            // the reservation. ClearReservations also drops marks made before a refusal.
            if (cell.m_nID != 0 || cell.m_bReserved) return false;
            cell.m_bReserved = 1;
        }
    }
    return true;
}

void CItemBox::ClearReservations() {
    for (CItemCell& cell : m_Cells) cell.m_bReserved = 0;
}

// Placement.

bool CItemBox::MarkArea(int32_t anchor, int32_t id, TItem* item, TSkill* skill, uint8_t locked) {
    if (!IsValidIndex(anchor) || m_nColumns <= 0) return false;
    const int32_t column = anchor % m_nColumns, row = anchor / m_nColumns;
    // The anchor itself must lie on the grid: the extra cell past the last row takes nothing.
    if (!Inside(column, row)) return false;
    const CellSize size = GetItemSize(id);
    // The whole area is tested before the first write, so a refusal leaves the cells as they were.
    if (!AreaPasses(column, row, size.w, size.h, [](const CItemCell& c) { return c.m_nID != 0; }))
        return false;
    for (int32_t r = row; r < row + size.h; ++r) {
        for (int32_t c = column; c < column + size.w; ++c) {
            CItemCell& cell = m_Cells[static_cast<size_t>(c + r * m_nColumns)];
            // Each cell gets the negated id first and the anchor is corrected below. Id 500 sized
            // 2 by 2 at cell 3 of 10 columns puts -500 in 3, 4, 13 and 14, then 500 in 3.
            cell.m_nID = -id;
            cell.m_bOccupied = 1;
            cell.m_pItem = item;
            cell.m_pSkill = skill;
            cell.m_nAnchor = static_cast<int16_t>(anchor);
            cell.m_bLocked = locked;
        }
    }
    // Written in full again because an id of size 0 by 0 skips the loop and still takes its
    // anchor.
    CItemCell& cell = m_Cells[static_cast<size_t>(anchor)];
    cell.m_nID = id;
    cell.m_bOccupied = 1;
    cell.m_pItem = item;
    cell.m_pSkill = skill;
    cell.m_nAnchor = static_cast<int16_t>(anchor);
    cell.m_bLocked = locked;
    return true;
}

// The id must be the positive one, as the size to clear is looked up from it; callers holding a
// cell's id pass its absolute value.
bool CItemBox::ClearArea(int32_t anchor, int32_t id) {
    if (!IsValidIndex(anchor) || m_nColumns <= 0) return false;
    CellSize size = GetItemSize(id);
    // An id without a size still took its anchor cell.
    if (size.w < 1 || size.h < 1) size = {1, 1};
    const int32_t column = anchor % m_nColumns, row = anchor / m_nColumns;
    for (int32_t r = row; r < row + size.h; ++r) {
        for (int32_t c = column; c < column + size.w; ++c) {
            if (!Inside(c, r)) return false;
            m_Cells[static_cast<size_t>(c + r * m_nColumns)].Clear();
        }
    }
    return true;
}

bool CItemBox::BindIcon(int32_t n, int32_t id, TItem* item, TSkill* skill) {
    CGUIWindow& icon = m_Icons[static_cast<size_t>(n)];
    // A record decides the kind; the id is asked only when neither record is given. If it is
    // neither item nor skill, the icon stays as it is and the result is true.
    const bool asItem = item || (!skill && GUIItem::IsItemID(id));
    const bool asSkill = !asItem && (skill || GUIItem::IsSkillID(id));
    if (asItem) {
        const CItemTemplate* t = m_World.FindItemTemplate(id);
        if (!t) {
            m_World.ShowMessage("There is a problem with the item " + std::to_string(id) + " information");
            m_World.ProfileLine("There is a problem with the item information " + std::to_string(n) + " " +
                                std::to_string(id));
            return false;
        }
        // An item whose own icon cannot be set falls back to the quest item picture.
        if (!icon.SetTexID(std::string(t->m_strIcon))) icon.SetTexID("quest_item.shd");
    } else if (asSkill) {
        const CSkillTemplate* t = m_World.FindSkillTemplate(id);
        if (!t) {
            m_World.ShowMessage("There is a problem with the skill " + std::to_string(id) + " information.");
            m_World.ProfileLine("There is a problem with the item information " + std::to_string(n) + " " +
                                std::to_string(id));
            return false;
        }
        icon.SetTexID(std::string(t->m_strIcon));
    }
    return true;
}

// Writes the new owner into the entity and remembers the entity in the anchor. A box with another
// number that still shows the same entity then finds it lent through IsLent.
void CItemBox::BindOwner(CItemCell& anchor, TItem* item, TSkill* skill, int32_t owner) {
    if (KeepsEntitiesAlone(m_nBoxID)) return;
    if (item) {
        // Only the entity of this very record: the cell lets go of both when the record goes.
        CItemEntity* entity = m_World.FindItemEntity(item->GetTempUUID());
        if (entity && entity->GetItem() == item) {
            entity->SetSlotPos(owner);
            anchor.m_pItemEntity = entity;
        }
    } else if (skill) {
        CSkillEntity* entity = m_World.FindSkillEntity(skill->GetTempUUID());
        if (entity && entity->GetSkill() == skill) {
            entity->m_nKind = owner;
            anchor.m_pSkillEntity = entity;
        }
    }
}

// Refusals come first, then the cells are marked, the entity is bound and the icon is set. False
// means that no cell and no entity has changed.
bool CItemBox::PushItem(int16_t index, int32_t id, TItem* item, TSkill* skill, int32_t owner,
                        uint8_t locked) {
    CItemCell* cell = At(index);
    // A cell's sign tells its anchor from the cells it covers: no id at or below 0 can be placed.
    if (!cell || cell->m_bOccupied || id <= 0) return false;
    // The template is asked first so that a refused placement changes nothing, the entities included.
    const bool asItem = item || (!skill && GUIItem::IsItemID(id));
    const bool asSkill = !asItem && (skill || GUIItem::IsSkillID(id));
    if ((asItem && !m_World.FindItemTemplate(id)) || (asSkill && !m_World.FindSkillTemplate(id))) {
        // Called just for its messages: the template is known to be missing, so it reports the id
        // and sets no icon.
        BindIcon(index, id, item, skill);
        return false;
    }
    if (!MarkArea(index, id, item, skill, locked)) return false;
    // An owner of -1 stands for this box; any other number marks the item as lent from the start.
    BindOwner(*cell, item, skill, owner == -1 ? m_nBoxID : owner);
    BindIcon(index, id, item, skill);
    CGUIWindow& icon = m_Icons[static_cast<size_t>(index)];
    icon.EnableAlpha();
    icon.SetAlpha(m_fGhostAlpha);
    return true;
}

bool CItemBox::PushHeldItem(int32_t n) {
    // The cursor goes on holding the item after a successful placement; emptying it is left to the
    // caller.
    if (!m_Cursor.IsHolding() || !IsValidIndex(n)) return false;
    return PushItem(static_cast<int16_t>(n), m_Cursor.GetHoldID(), m_Cursor.GetHoldItem(),
                    m_Cursor.GetHoldSkill());
}

bool CItemBox::PushBackHeldItem() {
    if (!m_Cursor.IsHolding()) return false;
    int32_t slot = 0;
    if (TItem* item = m_Cursor.GetHoldItem())
        slot = item->GetItemIndex();
    else if (TSkill* skill = m_Cursor.GetHoldSkill())
        slot = skill->GetSkillIndex();
    else
        return false;
    // Record slots count from the box's base index: with a base of 60, slot 63 is cell 3. A slot
    // below the base turns negative and is refused by PushHeldItem.
    return PushHeldItem(slot - m_nBaseIndex);
}

int32_t CItemBox::PopItem(int32_t n) {
    const CItemCell* cell = Cell(n);
    if (!cell || !cell->m_bOccupied) return -1;
    // Id and anchor are copied before ClearArea, which wipes the cell they are read from. Any cell
    // of the item will do as n.
    const int32_t id = std::abs(cell->m_nID);
    const int32_t anchor = cell->m_nAnchor;
    ClearArea(anchor, id);
    if (m_nSelected == anchor) m_nSelected = -1;
    return id;
}

bool CItemBox::PopItemByUUID(int16_t tempUUID) {
    for (const CItemCell& cell : m_Cells) {
        // One match is enough, since each covered cell knows the anchor from which the whole area
        // is cleared.
        if (cell.m_bOccupied && cell.m_pItem && cell.m_pItem->GetTempUUID() == tempUUID)
            return ClearArea(cell.m_nAnchor, std::abs(cell.m_nID));
    }
    return false;
}

bool CItemBox::PopSkillByUUID(int16_t tempUUID) {
    for (const CItemCell& cell : m_Cells) {
        if (cell.m_bOccupied && cell.m_pSkill && cell.m_pSkill->GetTempUUID() == tempUUID)
            return ClearArea(cell.m_nAnchor, std::abs(cell.m_nID));
    }
    return false;
}

// Matches by address and empties cell by cell, so it needs no template or size to find the item's
// area.
void CItemBox::Forget(const TItem& item) {
    // Every cell of the item's area holds its record: each is emptied, the anchor with the others.
    for (CItemCell& cell : m_Cells) {
        if (cell.m_pItem != &item) continue;
        // Compared before Clear, which resets the anchor to -1.
        if (m_nSelected >= 0 && m_nSelected == cell.m_nAnchor) m_nSelected = -1;
        cell.Clear();
        // Tells that cells were emptied because their record went; ClearAll and DestroyCells reset
        // it.
        m_bLostRecords = true;
    }
}

void CItemBox::Forget(const TSkill& skill) {
    for (CItemCell& cell : m_Cells) {
        if (cell.m_pSkill != &skill) continue;
        if (m_nSelected >= 0 && m_nSelected == cell.m_nAnchor) m_nSelected = -1;
        cell.Clear();
        m_bLostRecords = true;
    }
}

void CItemBox::ClearAll() {
    m_nSelected = -1;
    m_bLostRecords = false;
    for (CItemCell& cell : m_Cells) cell.Clear();
}

void CItemBox::DeleteAllItems() {
    // Sets, because every covered cell points at the same record: an item on four cells would
    // otherwise be freed four times.
    std::set<TItem*> items;
    std::set<TSkill*> skills;
    for (CItemCell& cell : m_Cells) {
        if (cell.m_pItem) items.insert(cell.m_pItem);
        if (cell.m_pSkill) skills.insert(cell.m_pSkill);
    }
    // The cells are emptied before the records go, so none points at freed memory meanwhile.
    ClearAll();
    // Freed as their owner would: whatever else shows one lets go of it first.
    for (TItem* item : items) ItemRecordPtr{item}.reset();
    for (TSkill* skill : skills) SkillRecordPtr{skill}.reset();
}

// Selection and the cursor.

bool CItemBox::SelectItem(int32_t n) {
    // One selection at a time: a second is refused until the first is picked up or dropped.
    if (m_nSelected >= 0) return false;
    const CItemCell* cell = Cell(n);
    if (!cell || !cell->m_bOccupied) return false;
    m_nSelected = cell->m_nAnchor;
    return true;
}

bool CItemBox::SelectItemAt(int32_t x, int32_t y) {
    if (m_nSelected >= 0) return false;
    const CItemCell* anchor = Cell(GetItemIndexAt(x, y));
    // Unlike SelectItem, a click cannot choose a locked or lent item.
    if (!anchor || anchor->m_bLocked || IsLent(*anchor)) return false;
    m_nSelected = anchor->m_nAnchor;
    return true;
}

int32_t CItemBox::GetSelectedID() const {
    const CItemCell* cell = Cell(m_nSelected);
    return cell ? std::abs(cell->m_nID) : -1;
}

bool CItemBox::PickUpItem(int32_t sourceBox, int32_t sourceGrid, bool keep) {
    const CItemCell* cell = Cell(m_nSelected);
    if (!cell) return false;
    // The cursor gets the slot counted with the base index, the form PushBackHeldItem converts
    // back. If it refuses, the cell and the selection stay as they are.
    if (!m_Cursor.HoldItem(sourceBox, m_nSelected + m_nBaseIndex, std::abs(cell->m_nID), cell->m_pItem,
                           cell->m_pSkill))
        return false;
    if (sourceGrid >= 0) m_Cursor.SetSlot(sourceGrid);
    if (!keep) PopItem(m_nSelected);
    // PopItem has already dropped the selection; this is for the case where the item is kept in
    // the box.
    m_nSelected = -1;
    return true;
}

bool CItemBox::ExchangeItem(int32_t sourceBox, int32_t destination, int32_t sourceCell) {
    // The held item is copied out first, because the cursor is reset to take up the one being
    // replaced.
    const int32_t heldID = m_Cursor.GetHoldID();
    TItem* heldItem = m_Cursor.GetHoldItem();
    TSkill* heldSkill = m_Cursor.GetHoldSkill();
    m_Cursor.BackupItem();
    m_Cursor.ResetItem();
    if (!SelectItem(sourceCell)) {
        m_Cursor.RestoreBackup();
        return false;
    }
    const int32_t anchor = m_nSelected;
    // A copy, since picking the item up clears its cells and the values are needed to put it back.
    const CItemCell lifted = m_Cells[static_cast<size_t>(anchor)];
    if (!PickUpItem(sourceBox, -1, false)) {
        UnSelect();
        m_Cursor.RestoreBackup();
        return false;
    }
    if (PushItem(static_cast<int16_t>(destination), heldID, heldItem, heldSkill, -1, 0)) {
        // The old held item now lies in the box and the cursor carries the lifted one, so the
        // backup has no more use.
        m_Cursor.ClearBackup();
        return true;
    }
    // The held item did not fit: the lifted one returns to its anchor with its old lock, and the
    // cursor gets its former item back.
    PushItem(static_cast<int16_t>(anchor), std::abs(lifted.m_nID), lifted.m_pItem, lifted.m_pSkill, -1,
             lifted.m_bLocked);
    m_Cursor.ResetItem();
    m_Cursor.RestoreBackup();
    return false;
}

// Potions.

void CItemBox::CountPotions() {
    m_nHPPotions = m_nMPPotions = 0;
    for (const CItemCell& cell : m_Cells) {
        // Anchors only, so a stack covering several cells is added once; locked stacks are left
        // out.
        if (!cell.m_bOccupied || cell.m_nID <= 0 || cell.m_bLocked || !cell.m_pItem) continue;
        const int32_t kind = GetPotionKind(cell.m_nID);
        // The counts are the server's: stacks at the top of their range stop the total there.
        if (kind == 1) m_nHPPotions = SaturatingAdd<int32_t>(m_nHPPotions, cell.m_pItem->GetItemCount());
        if (kind == 2) m_nMPPotions = SaturatingAdd<int32_t>(m_nMPPotions, cell.m_pItem->GetItemCount());
    }
}

// The loop does not stop at a match, so the last fitting stack in cell order is the one returned,
// or null when there is none.
TItem* CItemBox::FindPotion(int32_t kind) const {
    TItem* found = nullptr;
    for (const CItemCell& cell : m_Cells) {
        if (cell.m_bOccupied && !cell.m_bLocked && cell.m_nID > 0 && GetPotionKind(cell.m_nID) == kind)
            found = cell.m_pItem;
    }
    return found;
}

void CItemBox::LogItemList(int32_t number) {
    m_World.ProfileTimeLine("**ItemList-start**");
    m_World.ProfileLine("**ItemList-call** " + std::to_string(number));
}
