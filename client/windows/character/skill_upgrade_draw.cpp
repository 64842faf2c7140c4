/*
 * Lays out and draws the skill harmony window and picks which cell reports under the mouse. Create
 * loads the frame textures and builds the boxes before the layout runs, because LayoutParts moves
 * and resizes boxes that must already exist. LayoutParts also sets the areas that DrawGrids and
 * UpdateTooltip test the mouse against, so a part that moves needs its area moved with it.
 */
#include <string>

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/windows/character/skill_upgrade.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/upgrade_list.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// Equals the 60 by 60 given to the two pictures in LayoutParts; change them together, or picture
// and cell no longer cover each other.
constexpr float kSkillCellSu = 60.0f;

}  // namespace

void CSkillUpgrade::Create() {
    m_BackFrame.SetTexID("skillupgrade01.shd");
    m_Frame.SetTexID("skillupgrade02.shd");
    CreateCommon();
    SkillSlot().Create(60, 1, 1, kSkillCellSu, kSkillCellSu, 0, 0, 0, kBoxID);
    Result().Create(60, 1, 1, kSkillCellSu, kSkillCellSu, 0, 0, 0, kBoxID);
    Layout(true);
}

int32_t CSkillUpgrade::DefaultTop() const {
    return ScaleY(64);
}

void CSkillUpgrade::LayoutParts(bool) {
    PlaceCommonParts(436);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    SkillSlot().SetPos(x + ScaleX(33), y + ScaleY(189));
    Result().SetPos(x + ScaleX(161), y + ScaleY(189));
    PlaceAt(m_SkillPicture, x + ScaleX(33), y + ScaleY(189), ScaleX(60), ScaleY(60));
    PlaceAt(m_ResultPicture, x + ScaleX(161), y + ScaleY(189), ScaleX(60), ScaleY(60));
    PlaceAt(m_PrevRecipe, x + ScaleX(140), y + ScaleY(176), ScaleX(8), ScaleY(13));
    PlaceAt(m_NextRecipe, x + ScaleX(238), y + ScaleY(176), ScaleX(8), ScaleY(13));
    PlaceAt(m_Chance, x + ScaleX(104), y + ScaleY(176), ScaleX(46), ScaleY(15));
    m_RingHint.SetHotRect(x + ScaleX(112), y + ScaleY(195), ScaleX(30), ScaleY(20));
    SkillSlot().SetCellSize(60, kSkillCellSu, kSkillCellSu);
    Result().SetCellSize(60, kSkillCellSu, kSkillCellSu);
    // Unlike the positions above, the areas leave out the window's corner and are stored as left,
    // top, right, bottom: the 60-wide cell at 33 ends at 93.
    m_KeyArea = {ScaleX(33), ScaleY(189), ScaleX(93), ScaleY(249)};
    m_MaterialArea = {ScaleX(30), ScaleY(294), ScaleX(225), ScaleY(423)};
    m_RingArea = {ScaleX(112), ScaleY(195), ScaleX(142), ScaleY(215)};
}

bool CSkillUpgrade::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // The right and bottom edges are exclusive: a window at 100 with width 50 takes x from 100 to
    // 149.
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

void CSkillUpgrade::DrawFrames() {
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.DrawAlpha();
        m_Frame.DrawAlpha();
    } else {
        m_BackFrame.Draw();
    }
}

void CSkillUpgrade::DrawGrids(int32_t mx, int32_t my) {
    DrawChance();
    if (SkillSlot().GetItemCount() > 0) m_SkillPicture.Draw();
    if (Result().GetItemCount() > 0) m_ResultPicture.Draw();
    CItemBox& page = Materials(m_nPage);
    if (Cursor().IsHolding()) {
        if (IsOnSkillArea(mx, my))
            SkillSlot().DrawDropArea(*m_pDrawer, mx, my);
        else if (IsOnMaterialArea(mx, my))
            page.DrawDropArea(*m_pDrawer, mx, my);
        else if (IsOnRingArea(mx, my))
            Ring().DrawDropArea(*m_pDrawer, mx, my);
    }
    Ring().DrawItemList(*m_pDrawer, false);
    // The recipe's views go down first, so a placed material on the same page covers the one it
    // stands for.
    Views(m_nPage).DrawItemList(*m_pDrawer, true);
    page.DrawItemList(*m_pDrawer, false);
    TintPlaced(false);
}

void CSkillUpgrade::UpdateTooltip() {
    if (Cursor().IsHolding()) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t x = state.mouseX;
    const int32_t y = state.mouseY;
    if (IsOnSkillArea(x, y)) {
        ReportAt(SkillSlot(), x, y, false);
    } else if (IsOnMaterialArea(x, y)) {
        // A placed material is reported first; the recipe's view below it gets its turn only when
        // that call returns false.
        if (!ReportAt(Materials(m_nPage), x, y, false)) ReportAt(Views(m_nPage), x, y, true);
    } else if (IsOnRingArea(x, y)) {
        ReportAt(Ring(), x, y, false);
    } else {
        ReportAt(Result(), x, y, true);
    }
}
