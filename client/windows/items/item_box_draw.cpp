/*
 * Lays out and paints the cells of an item box through the IItemBoxDrawer interface, whose GL
 * version closes the code. The whole-box loops walk m_Cells and hand each occupied cell to a
 * per-cell method, which takes its place from GetCellPos and its icon from the same index of
 * m_Icons. SetAuthoredLayout or ScaleLayout must have filled the layout members before labels are
 * placed or equipment slots looked up. Drop tints, low-count tints and cell backs are separate
 * passes over the same cells, so the caller decides how they stack with the icons.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/windows/items/item_box.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/saturating.h"

namespace {

using SlotTable = std::array<CItemBox::SlotRect, CItemBox::kSlotTypes>;

// The equipment slots of the 1360 x 768 layout, by slot type 1 to 22; the tribes differ only in the four
// weapon slots 11 to 14.
constexpr SlotTable MakeSlots(CItemBox::SlotRect s11, CItemBox::SlotRect s12, CItemBox::SlotRect s13,
                              CItemBox::SlotRect s14) {
    // The index is the slot type minus one, so s11 lands at index 10, where GetEquipSlotRect also
    // looks for it.
    return {{{111, 40, 31, 32},
             {112, 75, 32, 32},
             {112, 75, 32, 32},
             {95, 111, 64, 65},
             {20, 64, 64, 65},
             {95, 179, 64, 65},
             {167, 144, 32, 63},
             {124, 250, 31, 65},
             {167, 64, 65, 65},
             {168, 219, 68, 68},
             s11,
             s12,
             s13,
             s14,
             {16, 254, 32, 32},
             {49, 254, 32, 32},
             {82, 254, 32, 32},
             {16, 287, 32, 32},
             {49, 287, 32, 32},
             {82, 287, 32, 32},
             {206, 142, 32, 32},
             {206, 178, 32, 32}}};
}

// One row per tribe, read as tribe minus one. In the third row all four weapon slots share one
// rectangle.
constexpr std::array<SlotTable, 3> kAuthoredSlots{
    MakeSlots({20, 135, 65, 96}, {53, 135, 32, 64}, {53, 135, 32, 32}, {85, 135, 32, 32}),
    MakeSlots({37, 135, 32, 96}, {29, 135, 48, 64}, {37, 135, 32, 96}, {85, 135, 64, 96}),
    MakeSlots({20, 135, 65, 96}, {20, 135, 65, 96}, {20, 135, 65, 96}, {20, 135, 65, 96}),
};

// Indexed by a template's size code. Code 0 leaves the label at the icon's corner.
constexpr std::array<GUIPoint, 7> kLabelOffsets{
    {{0, 0}, {16, 27}, {16, 60}, {48, 15}, {15, 92}, {49, 59}, {49, 92}}};

constexpr Rgba kCellBack = Rgba::kNavyVeil;
// The drop tints use an alpha of 90 out of 255, so whatever lies under them stays visible.
constexpr Rgba kTaken{125, 0, 0, 90};
constexpr Rgba kFree{0, 125, 0, 90};
constexpr Rgba kLowest = Rgba::kRedVeil;
constexpr Rgba kLow = Rgba::kCyanVeil;
constexpr Rgba kExpLine{255, 140, 0, 255};

CItemBox::SlotRect Scaled(const CItemBox::SlotRect& r) {
    return {ScaleX(static_cast<float>(r.x)), ScaleY(static_cast<float>(r.y)), ScaleX(static_cast<float>(r.w)),
            ScaleY(static_cast<float>(r.h))};
}

}  // namespace

// Both ends belong to the range. DrawItem prints a count on these ids besides those from 310000 to
// 319999.
bool CItemBox::IsStackableID(int32_t id) {
    return id >= 320208 && id <= 320211;
}

void CItemBox::SetAuthoredLayout() {
    m_WeaponAnchor = {20, 135};
    m_WeaponCell = {32, 32};
    m_SharedWeapon = {20, 135, 65, 96};
    m_Slots = kAuthoredSlots;
    m_LabelOffsets = kLabelOffsets;
}

// Every value is scaled from the authored constants, not from the members, so a second call after
// a resize does not compound the first. The two layout methods fill the same members, and a new
// layout member has to be set in both.
void CItemBox::ScaleLayout() {
    m_WeaponAnchor = {ScaleX(20), ScaleY(135)};
    m_WeaponCell = {ScaleX(32), ScaleY(32)};
    m_SharedWeapon = Scaled({20, 135, 65, 96});
    for (size_t t = 0; t < kAuthoredSlots.size(); ++t)
        for (size_t s = 0; s < kSlotTypes; ++s) m_Slots[t][s] = Scaled(kAuthoredSlots[t][s]);
    m_LabelOffsets[0] = {0, 0};
    for (size_t code = 1; code < kLabelOffsets.size(); ++code)
        m_LabelOffsets[code] = {FloorScaleX(static_cast<float>(kLabelOffsets[code].x)),
                                FloorScaleY(static_cast<float>(kLabelOffsets[code].y))};
}

// A size code outside the table gives no offset rather than an out-of-range read.
GUIPoint CItemBox::LabelOffset(int32_t sizeCode) const {
    return sizeCode >= 0 && sizeCode < static_cast<int32_t>(m_LabelOffsets.size())
               ? m_LabelOffsets[static_cast<size_t>(sizeCode)]
               : GUIPoint{0, 0};
}

// Tints the whole footprint of the item at cell n, not just that one cell. An empty cell, an id of
// 0 or below, or an item without a size draws nothing.
void CItemBox::FillCell(IItemBoxDrawer& drawer, int32_t n, const Rgba& rgba) {
    const CItemCell* cell = Cell(n);
    if (!cell || cell->m_nID <= 0) return;
    const CellSize size = GetItemSize(cell->m_nID);
    if (size.w < 1 || size.h < 1) return;
    const GUIPoint at = GetCellPos(n);
    // The cell count is multiplied before the fraction is cut: 3 cells of 32.5 pixels give 97,
    // where cutting first would give 96. DrawItem sizes its icon the same way, so the two agree
    // but for the extra pixel row added here.
    drawer.FillRect(at.x, at.y, at.x + static_cast<int32_t>(static_cast<float>(size.w) * m_fCellW),
                    at.y + static_cast<int32_t>(static_cast<float>(size.h) * m_fCellH) + 1, rgba);
}

// Tints a single cell whatever it holds, unlike FillCell. A negative x from GetCellPos is taken as
// no drawable cell.
void CItemBox::FillCellAt(IItemBoxDrawer& drawer, int32_t column, int32_t row, const Rgba& rgba) {
    const GUIPoint at = GetCellPos(column + row * m_nColumns);
    if (at.x < 0) return;
    drawer.FillRect(at.x, at.y, at.x + static_cast<int32_t>(m_fCellW), at.y + static_cast<int32_t>(m_fCellH),
                    rgba);
}

void CItemBox::DrawCellBack(IItemBoxDrawer& drawer) {
    for (int32_t n = 0; n < static_cast<int32_t>(m_Cells.size()); ++n)
        if (m_Cells[static_cast<size_t>(n)].m_bOccupied) FillCell(drawer, n, kCellBack);
}

// Treats each occupied cell as an item and draws locked ones blended.
void CItemBox::DrawItemList(IItemBoxDrawer& drawer, bool ghost) {
    for (int32_t n = 0; n < static_cast<int32_t>(m_Cells.size()); ++n) {
        const CItemCell& cell = m_Cells[static_cast<size_t>(n)];
        if (cell.m_bOccupied) DrawItem(drawer, n, ghost || cell.m_bLocked);
    }
}

// Draws a box that mixes items and skills, choosing by id. Here a lock blends a skill but not an
// item, which differs from DrawItemList.
void CItemBox::OnDraw(IItemBoxDrawer& drawer, bool ghost) {
    for (int32_t n = 0; n < static_cast<int32_t>(m_Cells.size()); ++n) {
        const CItemCell& cell = m_Cells[static_cast<size_t>(n)];
        if (!cell.m_bOccupied) continue;
        if (GUIItem::IsItemID(cell.m_nID))
            DrawItem(drawer, n, ghost);
        else
            DrawSkill(drawer, n, ghost || cell.m_bLocked);
    }
}

// Draws in layers: the icon, the cooldown mask over it, then the count and the short name, so the
// mask does not darken the text.
void CItemBox::DrawItem(IItemBoxDrawer& drawer, int32_t n, bool ghost) {
    const CItemCell* cell = Cell(n);
    if (!cell || cell->m_nID <= 0) return;
    const CellSize size = GetItemSize(cell->m_nID);
    if (size.w < 1 || size.h < 1) return;
    const GUIPoint at = GetCellPos(n);
    const int32_t w = static_cast<int32_t>(static_cast<float>(size.w) * m_fCellW);
    const int32_t h = static_cast<int32_t>(static_cast<float>(size.h) * m_fCellH);
    // m_Icons runs parallel to m_Cells and must be at least as long. The icon is placed anew on
    // each draw, so it follows a moved or rescaled box.
    CGUIWindow& icon = m_Icons[static_cast<size_t>(n)];
    icon.SetPos(at.x, at.y);
    icon.SetSize(w, h);
    // An entity whose own position names another box is just shown here, so its icon is blended.
    // The skill test below does the same with m_nKind.
    if (cell->m_pItemEntity && cell->m_pItemEntity->GetSlotPos() != m_nBoxID) ghost = true;
    const bool lentSkill = cell->m_pSkillEntity && cell->m_pSkillEntity->m_nKind != m_nBoxID;
    drawer.DrawIcon(icon, ghost || lentSkill);

    const CItemTemplate* t = m_World.FindItemTemplate(cell->m_nID);
    // The fraction is the item's count over m_nValue29: a count of 15 with a value of 60 masks
    // 0.25. The test for a value above 0 also guards the division.
    if (cell->m_pItemEntity && t && t->m_nValue29 > 0 && cell->m_pItem && cell->m_pItem->GetItemCount() >= 0)
        drawer.CooldownMask(
            at.x, at.y, w, h,
            static_cast<float>(cell->m_pItem->GetItemCount()) / static_cast<float>(t->m_nValue29),
            Rgba::kSmoke.data());

    if (cell->m_nID / 10000 == 31 || IsStackableID(cell->m_nID)) {
        // The item's own count wins, and the template's m_nMaxDurability stands in when the cell
        // has no item. With neither, -1 stays below the limit of 2 and no number is drawn.
        int32_t count = -1;
        if (cell->m_pItem)
            count = cell->m_pItem->GetItemCount();
        else if (t)
            count = t->m_nMaxDurability;
        if (count >= 2) {
            // Shifts the text box down by the digit height plus 2 and keeps its height, so with
            // digits 12 high it starts 14 pixels below the icon's top.
            const int32_t down = drawer.DigitHeight() + 2;
            drawer.DrawSmallText(std::to_string(count), at.x, at.y + down, at.x + w, at.y + h + down,
                                 Rgba::kWhite);
        }
    }

    if (t && !t->m_strName2.empty()) {
        const GUIPoint offset = LabelOffset(t->m_nSize);
        int32_t x = at.x + offset.x;
        // Longer names start further left to stay near the same spot. With size code 1 in the
        // authored layout, a name of four bytes starts at 16 - 14 = 2 pixels from the icon's left
        // edge. These shifts are fixed pixels and do not follow the scale.
        if (t->m_strName2.size() > 3)
            x -= 14;
        else if (t->m_strName2.size() == 3)
            x -= 6;
        const int32_t y = at.y + offset.y;
        drawer.DrawSmallText(t->m_strName2, x, y, x + 45, y + 25, Rgba::kWhite);
    }
}

// A skill fills exactly one cell, so no size is looked up. The blend rules match DrawItem.
void CItemBox::DrawSkill(IItemBoxDrawer& drawer, int32_t n, bool ghost) {
    const CItemCell* cell = Cell(n);
    if (!cell || cell->m_nID <= 0) return;
    const GUIPoint at = GetCellPos(n);
    CGUIWindow& icon = m_Icons[static_cast<size_t>(n)];
    icon.SetPos(at.x, at.y);
    icon.SetSize(static_cast<int32_t>(m_fCellW), static_cast<int32_t>(m_fCellH));
    if (cell->m_pItemEntity && cell->m_pItemEntity->GetSlotPos() != m_nBoxID) ghost = true;
    const bool lentSkill = cell->m_pSkillEntity && cell->m_pSkillEntity->m_nKind != m_nBoxID;
    drawer.DrawIcon(icon, ghost || lentSkill);
    if (cell->m_pSkillEntity) {
        const CSkillTemplate* t = m_World.FindSkillTemplate(cell->m_nID);
        // The mask covers the part of the turn still to run: the charge time over the cooldown.
        if (t && t->m_fSkill_Time > 0.0f)
            drawer.CooldownMask(at.x, at.y, 30, 30, cell->m_pSkillEntity->m_fSkillCharge / t->m_fSkill_Time,
                                nullptr);
    }
    // Drawn last so the mask does not cover it, and outside the entity test because the gauge
    // depends on m_pSkill instead.
    DrawSkillExpGauge(drawer, n, at.x, at.y);
}

// Draws experience as a line one pixel high and up to 24 long: 500 of a goal of 2000 gives 6
// pixels. A missing template, no experience or no goal leaves the length at 0, and the GL drawer
// skips such an empty rectangle.
void CItemBox::DrawSkillExpGauge(IItemBoxDrawer& drawer, int32_t n, int32_t x, int32_t y) {
    const CItemCell* cell = Cell(n);
    if (!cell || !cell->m_pSkill) return;
    int32_t length = 0;
    const CSkillTemplate* t = m_World.FindSkillTemplate(std::abs(cell->m_nID));
    // The division is done in double so that a fraction survives. The saturating cast keeps a huge
    // quotient within int32_t before std::min caps it at 24.
    if (t && cell->m_pSkill->GetSkillExp() != 0 && t->m_nExpGoal > 0)
        length = std::min(24, SaturatingCast<int32_t>(static_cast<double>(cell->m_pSkill->GetSkillExp()) /
                                                      static_cast<double>(t->m_nExpGoal) * 24.0));
    drawer.FillRect(x + 5, y + 29, x + 5 + length, y + 30, kExpLine);
}

void CItemBox::DrawDropArea(IItemBoxDrawer& drawer, int32_t mouseX, int32_t mouseY) {
    if (!m_Cursor.IsHolding()) return;
    const CellSize size = GetItemSize(m_Cursor.GetHoldID());
    TintDropArea(drawer, mouseX, mouseY, size.w, size.h);
}

// Shows where an item of w by h cells would land with its top left cell under the point.
void CItemBox::TintDropArea(IItemBoxDrawer& drawer, int32_t x, int32_t y, int32_t w, int32_t h) {
    // PointToCell takes the pixel position in these two variables and leaves the column and row in
    // them. A negative result means the point is on no cell.
    int32_t column = x, row = y;
    if (PointToCell(column, row) < 0) return;
    for (int32_t r = row; r < row + h; ++r) {
        for (int32_t c = column; c < column + w; ++c) {
            // The part that hangs over the edge is skipped: an item two cells wide held over the
            // last column tints one column.
            if (!Inside(c, r)) continue;
            // Cells are stored row by row. The test reads m_nID, not the m_bOccupied flag that the
            // drawing loops use.
            const bool taken = m_Cells[static_cast<size_t>(c + r * m_nColumns)].m_nID != 0;
            FillCellAt(drawer, c, r, taken ? kTaken : kFree);
        }
    }
}

void CItemBox::DrawLowCountWarnings(IItemBoxDrawer& drawer) {
    for (int32_t n = 0; n < static_cast<int32_t>(m_Cells.size()); ++n)
        if (m_Cells[static_cast<size_t>(n)].m_bOccupied) DrawLowCountWarning(drawer, n);
}

// Tints an item whose count is at or below a tenth of its maximum, in another colour at or below a
// twentieth. With a maximum of 50 the limits are cut to 2 and 5, so counts up to 2 get kLowest and
// 3 to 5 get kLow. The lower limit must be tested first, since such counts pass both tests.
void CItemBox::DrawLowCountWarning(IItemBoxDrawer& drawer, int32_t n) {
    const CItemCell* cell = Cell(n);
    if (!cell || !cell->m_bOccupied || cell->m_nID <= 0 || !cell->m_pItem) return;
    const CItemTemplate* t = m_World.FindItemTemplate(cell->m_nID);
    if (!t || t->m_nDurabilityFlag == 0) return;
    const int32_t m = t->m_nMaxDurability;
    const int32_t c = cell->m_pItem->GetItemCount();
    if (c <= static_cast<int32_t>(static_cast<float>(m) * 0.05f))
        FillCell(drawer, n, kLowest);
    else if (c <= static_cast<int32_t>(static_cast<float>(m) * 0.1f))
        FillCell(drawer, n, kLow);
}

// Finds an equipment slot's place relative to the window. With an itemID, slots 12 to 14 take the
// size of that item; otherwise the tribe's table answers. A false return leaves size and position
// untouched.
bool CItemBox::GetEquipSlotRect(int32_t slot, CellSize& size, GUIPoint& position, bool exact,
                                int32_t itemID) const {
    if (itemID != 0 && slot >= 12 && slot <= 14) {
        const CItemTemplate* t = m_World.FindItemTemplate(itemID);
        // An unknown item still counts as answered, with an empty rectangle, so the caller does
        // not fall back to the table.
        if (!t) {
            size = {0, 0};
            position = {0, 0};
            return true;
        }
        const CellSize cells = SizeFromCode(t->m_nSize);
        position = m_WeaponAnchor;
        // In the authored layout an item of 2 by 3 cells gets 64 by 96 pixels, starting at the
        // weapon anchor.
        size = {cells.w * m_WeaponCell.w, cells.h * m_WeaponCell.h};
        return true;
    }
    const int32_t tribe = m_World.OwnTribe();
    if (tribe < 1 || tribe > 3 || slot < 1 || slot > kSlotTypes) return false;
    const SlotTable& table = m_Slots[static_cast<size_t>(tribe - 1)];
    SlotRect r = table[static_cast<size_t>(slot - 1)];
    // Without exact, the weapon slots share one area so that a highlight covers the whole weapon
    // field. Tribe 2 needs its own rectangle because its slot 11 is narrower; for the others the
    // rectangle of slot 11 already is that area.
    if (!exact) {
        if (tribe == 2 && slot >= 11 && slot <= 14)
            r = m_SharedWeapon;
        else if (tribe != 2 && slot >= 12 && slot <= 14)
            r = table[10];
    }
    position = {r.x, r.y};
    size = {r.w, r.h};
    return true;
}

// Passes itemID 0 to get the slot's full area, not an item's size. The fill sits one pixel to the
// right of the slot.
void CItemBox::FillEquipSlot(IItemBoxDrawer& drawer, int32_t originX, int32_t originY, int32_t slot,
                             const Rgba& rgba) {
    CellSize size;
    GUIPoint at;
    if (!GetEquipSlotRect(slot, size, at, false, 0)) return;
    drawer.FillRect(originX + at.x + 1, originY + at.y, originX + at.x + 1 + size.w, originY + at.y + size.h,
                    rgba);
}

// The GL drawer.

void CGLItemBoxDrawer::DrawIcon(CGUIWindow& icon, bool blended) {
    if (blended)
        icon.DrawAlpha();
    else
        icon.Draw();
}

// Takes edges, while DrawSolidRect takes a width and height. Empty or reversed rectangles are
// dropped, which the experience gauge relies on at length 0.
void CGLItemBoxDrawer::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const Rgba& rgba) {
    if (right <= left || bottom <= top) return;
    DrawSolidRect(left, top, right - left, bottom - top, rgba[0], rgba[1], rgba[2], rgba[3], true);
}

void CGLItemBoxDrawer::CooldownMask(int32_t x, int32_t y, int32_t w, int32_t h, float fraction,
                                    const uint8_t* rgba) {
    DrawCooldownMask(x, y, w, h, fraction, rgba);
}

void CGLItemBoxDrawer::DrawSmallText(std::string_view text, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom, const Rgba& rgba) {
    gDrawText& draw = GetDrawText();
    // The font is shared state of the text drawer, so the normal one is selected again before
    // returning.
    draw.SelectAltFont();
    draw.DrawStringInRect(text, static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                          static_cast<float>(bottom), rgba.data(), nullptr, nullptr, 4);
    draw.SelectNormalFont();
}

// Measures in the font DrawSmallText uses, so the count's offset in DrawItem fits the digits
// drawn.
int32_t CGLItemBoxDrawer::DigitHeight() {
    gDrawText& draw = GetDrawText();
    draw.SelectAltFont();
    TextSize size;
    draw.GetTextSize("0", size);
    draw.SelectNormalFont();
    return size.cy;
}
