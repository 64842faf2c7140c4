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

constexpr float kCellSu = 33.0f;
constexpr float kSkillCellSu = 60.0f;
constexpr Rgba kMismatchSu{109, 45, 51, 91};

}  // namespace

void CSkillUpgrade::Create() {
    m_BackFrame.SetTexID("skillupgrade01.shd");
    m_Frame.SetTexID("skillupgrade02.shd");
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Portrait.SetTexID("npc1000.shd");
    m_Title.SetTextID(494);
    m_NpcName.SetText("NPC");
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_PrevRecipe.SetTexID("itemupgrade01.shd");
    m_PrevRecipe.SetButtonRect(0, 1988, 0, 1988, 72, 1988, 32, 52);
    m_NextRecipe.SetTexID("itemupgrade01.shd");
    m_NextRecipe.SetButtonRect(36, 1988, 36, 1988, 108, 1988, 32, 52);
    m_PrevPage.SetTexID("itemupgrade01.shd");
    m_PrevPage.SetButtonRect(0, 1992, 0, 1992, 72, 1992, 33, 53);
    m_NextPage.SetTexID("itemupgrade01.shd");
    m_NextPage.SetButtonRect(37, 1991, 37, 1991, 109, 1991, 33, 53);
    for (CLogInButton* b : {&m_Refine, &m_Retry}) {
        b->SetTexID("public_message.shd");
        b->SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
    }
    m_Refine.m_Label.SetTextID(479);
    m_Retry.m_Label.SetTextID(480);
    for (CLogInButton* b :
         {&m_Refine, &m_Retry, &m_Close, &m_NextRecipe, &m_PrevRecipe, &m_NextPage, &m_PrevPage})
        b->SetOwnerID(WINDOW_SKILLUPGRADE);
    m_Cost.SetNumberFormat(true);
    m_Cost.SetColor(255, 255, 255);
    m_SkillName.SetColor(255, 248, 103);
    m_ResultName.SetColor(255, 248, 103);
    m_RingHint.SetTextID(551, true);
    m_strChance = "0%";
    SetMessage(LoadTextStringCopy(269), {255, 255, 255, 255});
    FillRingChances();
    SkillSlot().Create(60, 1, 1, kSkillCellSu, kSkillCellSu, 0, 0, 0, kBoxID);
    Result().Create(60, 1, 1, kSkillCellSu, kSkillCellSu, 0, 0, 0, kBoxID);
    Ring().Create(33, 1, 1, kCellSu, kCellSu, 0, 0, 0, kBoxID);
    for (int32_t page = 0; page < 2; ++page) {
        const int16_t first = static_cast<int16_t>(page * kMaterialCells);
        Materials(page).Create(33, 6, 4, kCellSu, kCellSu, 0, 0, first, kBoxID);
        Views(page).Create(33, 6, 4, kCellSu, kCellSu, 0, 0, first, kBoxID);
    }
    Layout(true);
}

bool CSkillUpgrade::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
        m_nY = ScaleY(64);
    } else if (!m_Move.DragWindow(m_nX, m_nY)) {
        return false;
    }
    LayoutParts();
    return true;
}

void CSkillUpgrade::LayoutParts() {
    m_nWidth = ScaleX(kWidth);
    m_nHeight = ScaleY(kHeight);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) {
        frame->SetTexRect(0, 0, 1016, 1940);
        PlaceAt(*frame, x, y, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, x, y, m_nWidth, ScaleY(22));
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, x + closeX, y + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_NpcName, x + ScaleX(19), y + ScaleY(40), ScaleX(222), ScaleY(12));
    PlaceAt(m_Portrait, x + ScaleX(19), y + ScaleY(66), ScaleX(69), ScaleY(72));
    PlaceAt(m_Message, x + ScaleX(94), y + ScaleY(65), ScaleX(136), ScaleY(72));
    PlaceAt(m_SkillName, x + ScaleX(12), y + ScaleY(153), ScaleX(100), ScaleY(15));
    PlaceAt(m_ResultName, x + ScaleX(144), y + ScaleY(153), ScaleX(100), ScaleY(15));
    SkillSlot().SetPos(x + ScaleX(33), y + ScaleY(189));
    Result().SetPos(x + ScaleX(161), y + ScaleY(189));
    PlaceAt(m_SkillPicture, x + ScaleX(33), y + ScaleY(189), ScaleX(60), ScaleY(60));
    PlaceAt(m_ResultPicture, x + ScaleX(161), y + ScaleY(189), ScaleX(60), ScaleY(60));
    PlaceAt(m_PrevRecipe, x + ScaleX(140), y + ScaleY(176), ScaleX(8), ScaleY(13));
    PlaceAt(m_NextRecipe, x + ScaleX(238), y + ScaleY(176), ScaleX(8), ScaleY(13));
    PlaceAt(m_Chance, x + ScaleX(104), y + ScaleY(176), ScaleX(46), ScaleY(15));
    Ring().SetPos(x + ScaleX(111), y + ScaleY(193));
    m_RingHint.SetHotRect(x + ScaleX(112), y + ScaleY(195), ScaleX(30), ScaleY(20));
    for (int32_t page = 0; page < 2; ++page) {
        Materials(page).SetPos(x + ScaleX(29), y + ScaleY(291));
        Views(page).SetPos(x + ScaleX(29), y + ScaleY(291));
    }
    SkillSlot().SetCellSize(60, kSkillCellSu, kSkillCellSu);
    Result().SetCellSize(60, kSkillCellSu, kSkillCellSu);
    for (CItemBox* grid : {&Ring(), &Materials(0), &Materials(1), &Views(0), &Views(1)})
        grid->SetCellSize(33, kCellSu, kCellSu);
    PlaceAt(m_PrevPage, x + ScaleX(11), y + ScaleY(354), ScaleX(8), ScaleY(13));
    PlaceAt(m_NextPage, x + ScaleX(236), y + ScaleY(354), ScaleX(8), ScaleY(13));
    PlaceAt(m_Cost, x + ScaleX(103), y + ScaleY(436), ScaleX(125), ScaleY(13));
    PlaceAt(m_Refine, x + ScaleX(26), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Refine.m_Label, x + ScaleX(26), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry, x + ScaleX(154), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry.m_Label, x + ScaleX(154), y + ScaleY(458), ScaleX(77), ScaleY(20));
    m_Move.SetMoveRect(m_nWidth, m_nHeight, closeX, ScaleY(22));
    m_SkillArea = {ScaleX(33), ScaleY(189), ScaleX(93), ScaleY(249)};
    m_MaterialArea = {ScaleX(30), ScaleY(294), ScaleX(225), ScaleY(423)};
    m_RingArea = {ScaleX(112), ScaleY(195), ScaleX(142), ScaleY(215)};
}

bool CSkillUpgrade::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

std::string CSkillUpgrade::ChanceLabel() {
    if (!m_pRecipe) return m_strChance;
    const int32_t chance = m_pRecipe->m_nValue16;
    const CItemCell* ring = Ring().Cell(Ring().GetSingleItemIndex());
    if (ring && m_RingChances.contains(ring->m_nID))
        return platform::FormatText("%d%% (%d%%)", chance / 10, RingChance(ring->m_nID) / 10);
    return platform::FormatText("%d%%", chance / 10);
}

void CSkillUpgrade::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    if (IsServedNpcOutOfReach(m_nGroup)) {
        Close(false);
        return;
    }
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.DrawAlpha();
        m_Frame.DrawAlpha();
    } else {
        m_BackFrame.Draw();
    }
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX;
    const int32_t my = state.mouseY;
    m_Title.DrawText(1);
    if (m_bReady) {
        m_Refine.Update(mx, my);
        m_Refine.m_Label.DrawText(1);
    }
    m_Retry.Update(mx, my);
    m_Retry.m_Label.DrawText(1);
    m_Close.Update(mx, my);
    if (m_pEntry && m_pEntry->nIDs.size() >= 2) {
        m_PrevRecipe.Update(mx, my);
        m_NextRecipe.Update(mx, my);
    }
    m_PrevPage.Update(mx, my);
    m_NextPage.Update(mx, my);
    m_Portrait.Draw();
    m_NpcName.DrawText(1);
    m_Message.DrawText(1);
    m_Cost.DrawText(2);
    m_SkillName.DrawText(1);
    m_ResultName.DrawText(1);
    if (m_pRecipe) {
        m_strChance = ChanceLabel();
        m_Chance.SetText(m_strChance);
        m_Chance.DrawText(1);
    }
    if (SkillSlot().GetItemCount() > 0) m_SkillPicture.Draw();
    if (Result().GetItemCount() > 0) m_ResultPicture.Draw();
    CItemBox& page = Materials(m_nPage);
    CItemBox& view = Views(m_nPage);
    if (Cursor().IsHolding()) {
        if (IsOnSkillArea(mx, my))
            SkillSlot().DrawDropArea(*m_pDrawer, mx, my);
        else if (IsOnMaterialArea(mx, my))
            page.DrawDropArea(*m_pDrawer, mx, my);
        else if (IsOnRingArea(mx, my))
            Ring().DrawDropArea(*m_pDrawer, mx, my);
    }
    Ring().DrawItemList(*m_pDrawer, false);
    view.DrawItemList(*m_pDrawer, true);
    page.DrawItemList(*m_pDrawer, false);
    for (int32_t n = 0; n < page.GetCellCount(); ++n) {
        if (!page.HasItem(n) || page.GetAnchorIndex(n) != n) continue;
        if (page.GetCellID(n) != view.GetCellID(n)) page.FillCell(*m_pDrawer, n, kMismatchSu);
    }
    if (!Cursor().IsHolding() && Ring().GetSingleItemIndex() < 0 && m_RingHint.IsInHotRect(mx, my)) {
        m_RingHint.SetPos(mx + 15, my - 7);
        static constexpr uint8_t kHintColour[4] = {255, 255, 255, 255};
        m_RingHint.Draw(0, kHintColour);
    }
    UpdateHover();
}

void CSkillUpgrade::UpdateHover() {
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t x = state.mouseX;
    const int32_t y = state.mouseY;
    auto report = [&](CItemBox& grid) {
        const CItemCell* cell = grid.Cell(grid.GetItemIndexAt(x, y));
        if (!cell || cell->m_nID <= 0) return false;
        cursor.SetReportID(cell->m_nID, kBoxID, cell->m_pItem, cell->m_pSkill);
        return true;
    };
    if (IsOnSkillArea(x, y)) {
        report(SkillSlot());
    } else if (IsOnMaterialArea(x, y)) {
        if (!report(Materials(m_nPage))) report(Views(m_nPage));
    } else if (IsOnRingArea(x, y)) {
        report(Ring());
    } else {
        report(Result());
    }
}
