/*
 * Lays out and draws the refine window and picks what its tooltip reports. The window has two
 * looks, with and without a ring slot, and m_bRingMode chooses between them on each draw. Create
 * sets textures and grids once, while LayoutParts derives the positions from m_nX and m_nY and so
 * has to run again after the window moves. Drop highlights and tooltips ask the same three areas
 * (target, material, ring), so a change to an area affects both.
 */
#include <cmath>
#include <string>

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_upgrade.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr float kCellUp = 33.0f;

}  // namespace

void CItemUpgrade::Create() {
    m_BackFrame.SetTexID("itemupgrade01.shd");
    m_Frame.SetTexID("itemupgrade02.shd");
    m_PlainBackFrame.SetTexID("itemupgrade01_a.shd");
    m_PlainFrame.SetTexID("itemupgrade02_a.shd");
    m_PlainBackFrame.EnableAlpha();
    m_PlainBackFrame.SetAlpha(m_fAlpha);
    CreateCommon();
    m_Portrait.SetUV(0.0f, 1.0f, 0.5390625f, 0.4375f);
    // The default position has to be set before LayoutParts, which reads m_nX and m_nY.
    PlaceAtDefault();
    // Both grids are 2 columns by 3 rows of 33-unit cells. They are created at 0, 0 and get their
    // real place from LayoutParts below.
    for (CItemBox* grid : {&Target(), &Result()})
        grid->Create(ScaleX(kCellUp), 2, 3, static_cast<float>(ScaleX(kCellUp)),
                     static_cast<float>(ScaleY(kCellUp)), 0, 0, 0, kBoxID);
    LayoutParts(true);
}

void CItemUpgrade::LayoutParts(bool building) {
    PlaceCommonParts(building ? 438 : 436);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    for (CGUIWindow* frame : {&m_PlainFrame, &m_PlainBackFrame}) {
        frame->SetTexRect(0, 0, 1016, 1940);
        PlaceAt(*frame, x, y, m_nWidth, m_nHeight);
    }
    Target().SetPos(x + ScaleX(29), y + ScaleY(175));
    Result().SetPos(x + ScaleX(161), y + ScaleY(175));
    // The recipe arrows and the cost stand a little off until the first re-layout.
    PlaceAt(m_PrevRecipe, x + ScaleX(building ? 145 : 140), y + ScaleY(building ? 174 : 176), ScaleX(8),
            ScaleY(13));
    PlaceAt(m_NextRecipe, x + ScaleX(building ? 233 : 238), y + ScaleY(building ? 174 : 176), ScaleX(8),
            ScaleY(13));
    PlaceAt(m_Chance, x + ScaleX(110), y + ScaleY(176), ScaleX(37), ScaleY(15));
    m_RingHint.SetHotRect(x + ScaleX(111), y + ScaleY(193), ScaleX(33), ScaleY(33));
    for (CItemBox* grid : {&Target(), &Result()})
        grid->SetCellSize(ScaleX(kCellUp), static_cast<float>(ScaleX(kCellUp)),
                          static_cast<float>(ScaleY(kCellUp)));
    // These areas leave out x and y, so they are relative to the window's corner, unlike the grids
    // above. They hold two corners, not a size: the ring area spans 145 - 112 = 33 by 218 - 185 =
    // 33, one cell.
    m_KeyArea = {ScaleX(30), ScaleY(167), ScaleX(92), ScaleY(262)};
    m_MaterialArea = {ScaleX(30), ScaleY(284), ScaleX(224), ScaleY(412)};
    m_RingArea = {ScaleX(112), ScaleY(185), ScaleX(145), ScaleY(218)};
}

// Either look's frame counts as a hit, whatever the mode is.
bool CItemUpgrade::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    return m_Frame.HitTest(x, y) || m_PlainFrame.HitTest(x, y);
}

void CItemUpgrade::DrawFrames() {
    CGUIWindow& back = m_bRingMode ? m_BackFrame : m_PlainBackFrame;
    CGUIWindow& front = m_bRingMode ? m_Frame : m_PlainFrame;
    // Rebuilt on each draw to name just the textures drawn. Without blending the front frame is
    // skipped, so one name is listed.
    m_DrawnFrames.clear();
    if (GetConfigSettings().m_bInterfaceBlend) {
        back.DrawAlpha();
        front.DrawAlpha();
        m_DrawnFrames = {m_bRingMode ? "itemupgrade01.shd" : "itemupgrade01_a.shd",
                         m_bRingMode ? "itemupgrade02.shd" : "itemupgrade02_a.shd"};
    } else {
        back.Draw();
        m_DrawnFrames = {m_bRingMode ? "itemupgrade01.shd" : "itemupgrade01_a.shd"};
    }
}

void CItemUpgrade::DrawGrids(int32_t mx, int32_t my) {
    CItemBox& page = Materials(m_nPage);
    if (Cursor().IsHolding()) {
        Target().DrawCellBack(*m_pDrawer);
        if (m_bRingMode) Ring().DrawCellBack(*m_pDrawer);
        // Set only while something is held, but lifted on every draw, before the material page is
        // drawn.
        TintPlaced(true);
        if (IsOnTargetArea(mx, my))
            Target().DrawDropArea(*m_pDrawer, mx, my);
        else if (IsOnMaterialArea(mx, my))
            page.DrawDropArea(*m_pDrawer, mx, my);
        else if (IsOnRingArea(mx, my))
            Ring().DrawDropArea(*m_pDrawer, mx, my);
    }
    Target().DrawItemList(*m_pDrawer, false);
    Result().DrawItemList(*m_pDrawer, true);
    if (m_bRingMode) Ring().DrawItemList(*m_pDrawer, false);
    TintPlaced(false);
    DrawChance();
    // The recipe's view goes first so that materials already placed are drawn over it.
    Views(m_nPage).DrawItemList(*m_pDrawer, true);
    page.DrawItemList(*m_pDrawer, false);
}

void CItemUpgrade::UpdateTooltip() {
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t x = state.mouseX;
    const int32_t y = state.mouseY;
    if (IsOnTargetArea(x, y)) {
        ReportAt(Target(), x, y, false);
    } else if (IsOnMaterialArea(x, y)) {
        // A placed material wins over the recipe's view in the same spot.
        if (!ReportAt(Materials(m_nPage), x, y, false)) ReportAt(Views(m_nPage), x, y, true);
    } else if (IsOnRingArea(x, y)) {
        // The whole ring area reports the one ring, without working out the cell under the mouse.
        const CItemCell* cell = Ring().Cell(Ring().GetSingleItemIndex());
        if (cell && cell->m_nID > 0 && cell->m_pItem)
            cursor.SetReportID(cell->m_nID, kBoxID, cell->m_pItem, nullptr);
    } else {
        ReportAt(Result(), x, y, true);
    }
}
