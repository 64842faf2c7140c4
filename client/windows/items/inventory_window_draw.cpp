/*
 * Builds, lays out and paints the equipment frame. Create sets up the textures and calls Layout,
 * which settles the window's position; PlaceParts then derives the rectangles of the buttons,
 * labels and cells from m_nX and m_nY. OnDraw lets Layout follow a drag before it paints from back
 * to front, so what is painted has already moved. m_Layout supplies slot geometry only, while the
 * worn items sit in m_Cells. Of the weapon cells only the one for m_nShownKind is drawn, warned
 * about or described by the tooltip.
 */
#include <string>

#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/world/avatar_entity.h"
#include "client/world/item_prop.h"
#include "netlib/priv_data.h"

namespace {

constexpr Rgba kInvDrawLowest = Rgba::kRedVeil;
constexpr Rgba kInvDrawLow = Rgba::kCyanVeil;
constexpr Rgba kInvDrawTarget{40, 122, 29, 91};

// The label offset group of a cell: 1, 3 and 15 to 22; 4, 5, 6, 9, 10; 7; 8; 11; 12 to 14. -1 none.
int32_t LabelGroupInv(int32_t n) {
    if (n == 1 || n == 3 || (n >= 15 && n <= 22)) return 0;
    if (n == 4 || n == 5 || n == 6 || n == 9 || n == 10) return 1;
    if (n == 7) return 2;
    if (n == 8) return 3;
    if (n == 11) return 4;
    if (n >= 12 && n <= 14) return 5;
    return -1;
}

}  // namespace

void CInventoryWindow::Create() {
    // A grid of one cell is enough, because this box is asked for slot rectangles and fills and
    // holds no worn item here. It must exist before Layout, since PlaceParts reads those
    // rectangles.
    m_Layout.Create(33, 1, 1, 33.0f, 33.0f, 0, 0, 0, kBoxID);
    m_Frame.SetTexID("inventorybackimg_cash1.shd");
    m_BackFrame.SetTexID("inventorybackimg_cash2.shd");
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) frame->SetUV(0.0f, 1.0f, 0.9921875f, 0.28125f);
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_Next.SetTexID("InventoryBackImg1.shd");
    m_Next.SetButtonRect(24, 368, 24, 368, 12, 368, 12, 12);
    m_Prev.SetTexID("inventorybackimg_cash1.shd");
    m_Prev.SetButtonRect(24, 368, 24, 368, 12, 368, 12, 12);
    m_BagTab.SetTexID("CarryBoxImg1.shd");
    m_BagTab.SetButtonRect(812, 0, 812, 0, 812, 0, 72, 1376);
    m_Warehouse.SetTexID("PrWarehouse.shd");
    m_Warehouse.SetButtonRect(0, 0, 0, 129, 0, 0, 128, 128);
    for (CLogInButton* b : {&m_Close, &m_Next, &m_Prev, &m_BagTab, &m_Warehouse})
        b->SetOwnerID(WINDOW_INVENTORY);
    m_Title.SetTextID(668);
    m_Warehouse.m_HelpMsg.SetText("Open Warehouse", true);
    m_Gold.SetNumberFormat(true);
    m_Lune.SetNumberFormat(true);
    // Cleared so that the first PlaceParts gives the help box its width of 80; later passes use
    // 85.
    m_bLaidOut = false;
    Layout(true, true);
    ReloadEquipList();
    m_nShownKind = m_nWornKind;
    ChangeWeaponPage(0);
    SetMoveRect();
    // Applied last, so a weapon kind stored in the own data wins over the page chosen above. Any
    // other index leaves that page alone.
    if (const TPrivData* own = OwnPrivData(); own && GUIItem::IsWeaponKind(own->GetUseWeaponIndex()))
        SetWeaponKind(own->GetUseWeaponIndex());
}

void CInventoryWindow::SetMoveRect() {
    // While the bag is open the area grows by the bag's 221 authored pixels. The result depends on
    // the scaled width and height, so it has to be set again after either changes. The 42 taken
    // off is the width of the close button.
    const int32_t bag = m_bCarryBoxOpen ? ScaleX(221) : 0;
    SetDragArea(m_nWidth + bag, m_nHeight, m_nWidth - FloorScaleX(42), ScaleY(22));
}

bool CInventoryWindow::Layout(bool reset, bool force) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nWidth = ScaleX(kWidth);
        // The window stands against the right edge with 221 authored pixels left free for the bag.
        // The width is worked out before PlaceParts because x is measured from it.
        m_nX = state.width - m_nWidth - ScaleX(221);
        m_nY = ScaleY(64);
    } else if (!force && !FollowDrag()) {
        return false;
    }
    PlaceParts();
    return true;
}

// Places the parts from the current origin and scale, keeping nothing relative, so it has to run
// after each move or change of scale.
void CInventoryWindow::PlaceParts() {
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    PlaceAt(m_Title, m_nX, m_nY + ScaleY(1), m_nWidth, ScaleY(22));
    PlaceAt(m_Close, m_nX + m_nWidth - FloorScaleX(42), m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_Next, m_nX + ScaleX(20), m_nY + ScaleY(233), ScaleX(12), ScaleY(12));
    PlaceAt(m_Prev, m_nX + ScaleX(75), m_nY + ScaleY(233), ScaleX(12), ScaleY(12));
    PlaceAt(m_WeaponLabel, m_nX + ScaleX(23), m_nY + ScaleY(231), ScaleX(58), ScaleY(18));
    PlaceAt(m_BagTab, m_nX + m_nWidth, m_nY + ScaleY(23), ScaleX(18), ScaleY(344));
    PlaceAt(m_Warehouse, m_nX + ScaleX(189), m_nY + ScaleY(300), ScaleX(20), ScaleY(20));
    // The help box stands centred above the button.
    HelpMsg& tip = m_Warehouse.m_HelpMsg;
    // Sized before it is placed, because the position reads the box's width and height. The 199 is
    // the button's left edge, 189, plus half its width of 20, and the box ends 3 pixels above the
    // button.
    tip.SetSize(ScaleX(m_bLaidOut ? 85 : 80), ScaleY(8));
    tip.SetPos(m_nX + ScaleX(199) - tip.m_nBoxW / 2, m_nY + ScaleY(300) - FloorScaleY(3) - tip.m_nBoxH);
    PlaceAt(m_Lune, m_nX - FloorScaleX(20), m_nY + ScaleY(340), ScaleX(143), ScaleY(12));
    PlaceAt(m_Gold, m_nX + ScaleX(97), m_nY + ScaleY(340), ScaleX(143), ScaleY(12));
    m_Layout.ScaleLayout();
    for (int32_t n = 0; n < kCells; ++n) {
        CellSize size;
        GUIPoint at;
        CLogInButton& button = m_CellButtons[static_cast<size_t>(n)];
        // Cell 2 and the cells without a rectangle are never hit.
        if (n == 0 || n == 2 || !m_Layout.GetEquipSlotRect(n, size, at, false, 0)) {
            PlaceAt(button, -10000, -10000, 0, 0);
            continue;
        }
        PlaceAt(button, m_nX + at.x, m_nY + at.y, size.w, size.h);
    }
    // One x and y pair for each group of LabelGroupInv, stored flat: group g has its x at 2g and
    // its y at 2g + 1, so group 4 (70, 90) lands in entries 8 and 9.
    static constexpr int32_t kOffsets[6][2] = {{15, 27}, {48, 60}, {15, 58}, {15, 60}, {70, 90}, {49, 90}};
    for (size_t g = 0; g < 6; ++g) {
        m_LabelOffsets[2 * g] = ScaleX(static_cast<float>(kOffsets[g][0]));
        m_LabelOffsets[2 * g + 1] = ScaleY(static_cast<float>(kOffsets[g][1]));
    }
    // The bag is carried along at the right edge, so dragging this window moves both.
    Bag().SetPos(m_nX + m_nWidth, m_nY);
    SetMoveRect();
    m_bLaidOut = true;
}

void CInventoryWindow::OnDraw() {
    if (!m_bShow) return;
    Layout(false, false);
    if (GetConfigSettings().m_bInterfaceBlend) {
        DrawAlphaLayers(m_BackFrame, m_Frame);
    } else {
        m_BackFrame.Draw();
    }
    // The repair tool swaps the two tints: without it the slot for the held item is marked under
    // the icons, with it the worn-out items are marked over them.
    const bool repairing = m_Main.RepairTool().IsRepairing();
    if (!repairing) DrawEquipTarget();
    const GUIState& state = GetGUIHost().State();
    m_Next.Update(state.mouseX, state.mouseY);
    m_Prev.Update(state.mouseX, state.mouseY);
    DrawEquipList();
    // The icons are drawn opaque: a warning tinted under them would never be seen.
    if (repairing) DrawDurabilityWarning();
    m_Close.Update(state.mouseX, state.mouseY);
    if (!m_bCarryBoxOpen) m_BagTab.Update(state.mouseX, state.mouseY);
    m_Warehouse.Update(state.mouseX, state.mouseY);
    if (m_Warehouse.HitTest(state.mouseX, state.mouseY)) m_Warehouse.m_HelpMsg.Draw(1, nullptr);
    m_WeaponLabel.DrawText(1);
    m_Title.DrawText(1);
    DrawGold();
    UpdateTooltip();
}

void CInventoryWindow::DrawEquipList() {
    for (int32_t n = 1; n < kCells; ++n) {
        if (!m_Cells[static_cast<size_t>(n)].m_bOccupied) continue;
        // Several weapon kinds can be occupied at once; only the shown one is painted.
        if (GUIItem::IsWeaponKind(n) && n != m_nShownKind) continue;
        DrawEquipCell(n);
    }
}

void CInventoryWindow::DrawEquipCell(int32_t n) {
    if (n < 0 || n >= kCells) return;
    const CItemCell& cell = m_Cells[static_cast<size_t>(n)];
    CellSize size;
    GUIPoint at;
    if (!m_Layout.GetEquipSlotRect(n, size, at, true, cell.m_nID)) return;
    const int32_t x = m_nX + at.x;
    const int32_t y = m_nY + at.y;
    CGUIWindow& icon = m_Icons[static_cast<size_t>(n)];
    icon.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(size.w),
                 static_cast<float>(size.h));
    icon.SetPos(x, y);
    icon.SetSize(size.w, size.h);
    m_pDrawer->DrawIcon(icon, false);
    const CItemTemplate* t = Template(cell.m_nID);
    // The icon is already drawn by now; an item without a template just goes without mask and
    // label.
    if (!t) return;
    // The mask gets the item's count as a share of the usage time, so 30 of 120 gives 0.25. The
    // test for a positive usage time also prevents a division by zero.
    if (t->m_nUsageTime > 0 && cell.m_pItem && cell.m_pItem->GetItemCount() >= 0)
        m_pDrawer->CooldownMask(
            x, y, size.w, size.h,
            static_cast<float>(cell.m_pItem->GetItemCount()) / static_cast<float>(t->m_nUsageTime),
            Rgba::kSmoke.data());
    const int32_t group = LabelGroupInv(n);
    if (t->m_strName2.empty() || group < 0) return;
    int32_t lx = x + m_LabelOffsets[static_cast<size_t>(2 * group)];
    const int32_t ly = y + m_LabelOffsets[static_cast<size_t>(2 * group + 1)];
    // The weapon label stands at a fixed place of the window, whatever the weapon's size.
    if (n == kFirstWeapon) lx = m_nX + m_LabelOffsets[8];
    // Longer names start further left: 3 bytes shift the text by 4 pixels and 4 or more by 8,
    // whatever the scale. Shorter names stay put.
    if (t->m_strName2.size() > 3)
        lx -= 8;
    else if (t->m_strName2.size() == 3)
        lx -= 4;
    m_pDrawer->DrawSmallText(t->m_strName2, lx, ly, lx + 45, ly + 25, Rgba::kWhite);
}

void CInventoryWindow::DrawDurabilityWarning() {
    for (int32_t n = 1; n < kCells; ++n) {
        const CItemCell& cell = m_Cells[static_cast<size_t>(n)];
        if (!cell.m_bOccupied || !cell.m_pItem) continue;
        const CItemTemplate* t = Template(cell.m_nID);
        if (!t || !t->m_nDurabilityFlag) continue;
        const int32_t kind = t->m_nKind;
        // Only kinds 1 to 10 and the shown weapon kind are checked, and only in the cell whose
        // number equals the item's kind.
        if (!((kind >= 1 && kind <= 10) || kind == m_nShownKind) || n != kind) continue;
        const int32_t count = cell.m_pItem->GetItemCount();
        const auto max = static_cast<float>(t->m_nMaxDurability);
        // The limits are cut to whole numbers. With a maximum of 50 they are 2 and 5, so a count
        // of 2 gets the lowest tint, 3 to 5 the low one, and 6 none.
        if (count <= static_cast<int32_t>(max * 0.05f))
            m_Layout.FillEquipSlot(*m_pDrawer, m_nX, m_nY, kind, kInvDrawLowest);
        else if (count <= static_cast<int32_t>(max * 0.1f))
            m_Layout.FillEquipSlot(*m_pDrawer, m_nX, m_nY, kind, kInvDrawLow);
    }
}

void CInventoryWindow::DrawEquipTarget() {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHolding() || cursor.IsHoldFrom(GUIItem::kFromStore) ||
        !GUIItem::IsItemID(cursor.GetHoldID()))
        return;
    const CItemTemplate* t = Template(cursor.GetHoldID());
    if (!t) return;
    const int32_t kind = t->m_nKind;
    // Kinds 1 to 20 have a slot to mark; others, and skills or goods held from the store, mark
    // nothing.
    if ((kind >= 1 && kind <= 14) || IsJewelrySlot(kind))
        m_Layout.FillEquipSlot(*m_pDrawer, m_nX, m_nY, kind, kInvDrawTarget);
}

void CInventoryWindow::DrawGold() {
    const TPrivData* own = OwnPrivData();
    // The texts are set again on each draw, so a changed amount shows without any notice to the
    // window. Without own data the gold reads 0.
    m_Gold.SetText(std::to_string(own ? own->GetGold() : 0));
    m_Lune.SetText(std::to_string(m_Main.Families().BankData().GetLune()));
    m_Gold.DrawText(2);
    m_Lune.DrawText(2);
}

void CInventoryWindow::UpdateTooltip() {
    if (Cursor().IsHolding()) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t n = GetEquipIndexAt(state.mouseX, state.mouseY);
    if (n < 0) return;
    // A hit on a weapon cell is turned into the shown kind's cell, so the tooltip describes the
    // weapon that is painted.
    const CItemCell& cell = m_Cells[static_cast<size_t>(ShownCell(n))];
    if (cell.m_nID > 0 && cell.m_pItem) Cursor().SetReportID(cell.m_nID, kBoxID, cell.m_pItem, nullptr);
}
