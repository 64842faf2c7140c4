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
constexpr Rgba kMatchUp{45, 51, 109, 91};
constexpr Rgba kMismatchUp{109, 45, 51, 91};

}  // namespace

void CItemUpgrade::Create() {
    m_BackFrame.SetTexID("itemupgrade01.shd");
    m_Frame.SetTexID("itemupgrade02.shd");
    m_PlainBackFrame.SetTexID("itemupgrade01_a.shd");
    m_PlainFrame.SetTexID("itemupgrade02_a.shd");
    for (CGUIWindow* back : {&m_BackFrame, &m_PlainBackFrame}) {
        back->EnableAlpha();
        back->SetAlpha(m_fAlpha);
    }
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
        b->SetOwnerID(WINDOW_ITEMUPGRADE);
    m_Gold.SetNumberFormat(true);
    m_Gold.SetColor(255, 255, 255);
    m_TargetName.SetColor(255, 248, 103);
    m_ResultName.SetColor(255, 248, 103);
    m_RingHint.SetTextID(551, true);
    m_strChance = "0%";
    SetMessage(LoadTextStringCopy(269), {255, 255, 255, 255});
    FillRingChances();
    const GUIState& state = GetGUIHost().State();
    m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
    m_nY = 64;
    Target().Create(33, 2, 3, kCellUp, kCellUp, 0, 0, 0, kBoxID);
    Result().Create(33, 2, 3, kCellUp, kCellUp, 0, 0, 0, kBoxID);
    Ring().Create(33, 1, 1, kCellUp, kCellUp, 0, 0, 0, kBoxID);
    for (int32_t page = 0; page < 2; ++page) {
        const int16_t first = static_cast<int16_t>(page * kMaterialCells);
        Materials(page).Create(33, 6, 4, kCellUp, kCellUp, 0, 0, first, kBoxID);
        Views(page).Create(33, 6, 4, kCellUp, kCellUp, 0, 0, first, kBoxID);
    }
    LayoutParts(true);
}

bool CItemUpgrade::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
        m_nY = 64;
    } else if (!m_Move.DragWindow(m_nX, m_nY)) {
        return false;
    }
    LayoutParts(false);
    return true;
}

void CItemUpgrade::LayoutParts(bool building) {
    m_nWidth = ScaleX(kWidth);
    m_nHeight = ScaleY(kHeight);
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame, &m_PlainFrame, &m_PlainBackFrame}) {
        frame->SetTexRect(0, 0, 1016, 1940);
        PlaceAt(*frame, x, y, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, x, y, m_nWidth, ScaleY(22));
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_Close, x + closeX, y + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceAt(m_NpcName, x + ScaleX(19), y + ScaleY(40), ScaleX(222), ScaleY(12));
    PlaceAt(m_Portrait, x + ScaleX(19), y + ScaleY(66), ScaleX(69), ScaleY(72));
    PlaceAt(m_Message, x + ScaleX(94), y + ScaleY(65), ScaleX(136), ScaleY(72));
    PlaceAt(m_TargetName, x + ScaleX(12), y + ScaleY(153), ScaleX(100), ScaleY(15));
    PlaceAt(m_ResultName, x + ScaleX(144), y + ScaleY(153), ScaleX(100), ScaleY(15));
    Target().SetPos(x + ScaleX(29), y + ScaleY(175));
    Result().SetPos(x + ScaleX(161), y + ScaleY(175));
    // The recipe arrows and the cost stand a little off until the first re-layout.
    PlaceAt(m_PrevRecipe, x + ScaleX(building ? 145 : 140), y + ScaleY(building ? 174 : 176), ScaleX(8),
            ScaleY(13));
    PlaceAt(m_NextRecipe, x + ScaleX(building ? 233 : 238), y + ScaleY(building ? 174 : 176), ScaleX(8),
            ScaleY(13));
    PlaceAt(m_Chance, x + ScaleX(110), y + ScaleY(176), ScaleX(37), ScaleY(15));
    Ring().SetPos(x + ScaleX(111), y + ScaleY(193));
    m_RingHint.SetHotRect(x + ScaleX(111), y + ScaleY(193), ScaleX(33), ScaleY(33));
    for (int32_t page = 0; page < 2; ++page) {
        Materials(page).SetPos(x + ScaleX(29), y + ScaleY(291));
        Views(page).SetPos(x + ScaleX(29), y + ScaleY(291));
    }
    for (CItemBox* grid : {&Target(), &Result(), &Ring(), &Materials(0), &Materials(1), &Views(0), &Views(1)})
        grid->SetCellSize(33, kCellUp, kCellUp);
    PlaceAt(m_PrevPage, x + ScaleX(11), y + ScaleY(354), ScaleX(8), ScaleY(13));
    PlaceAt(m_NextPage, x + ScaleX(236), y + ScaleY(354), ScaleX(8), ScaleY(13));
    PlaceAt(m_Gold, x + ScaleX(103), y + ScaleY(building ? 438 : 436), ScaleX(125), ScaleY(13));
    PlaceAt(m_Refine, x + ScaleX(26), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Refine.m_Label, x + ScaleX(26), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry, x + ScaleX(154), y + ScaleY(458), ScaleX(77), ScaleY(20));
    PlaceAt(m_Retry.m_Label, x + ScaleX(154), y + ScaleY(458), ScaleX(77), ScaleY(20));
    m_Move.SetMoveRect(m_nWidth, m_nHeight, closeX, ScaleY(22));
    m_TargetArea = {ScaleX(30), ScaleY(167), ScaleX(92), ScaleY(262)};
    m_MaterialArea = {ScaleX(30), ScaleY(284), ScaleX(224), ScaleY(412)};
    m_RingArea = {ScaleX(112), ScaleY(185), ScaleX(145), ScaleY(218)};
}

bool CItemUpgrade::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    return m_Frame.HitTest(x, y) || m_PlainFrame.HitTest(x, y);
}

std::string CItemUpgrade::ChanceLabel() {
    if (!m_pRecipe) return m_strChance;
    const int32_t chance = m_pRecipe->m_nValue16;
    const CItemCell* ring = Ring().Cell(Ring().GetSingleItemIndex());
    if (ring && m_RingChances.contains(ring->m_nID))
        return platform::FormatText("%d%% (%d%%)", chance / 10, RingChance(ring->m_nID) / 10);
    return platform::FormatText("%d%%", chance / 10);
}

void CItemUpgrade::DrawFrames() {
    CGUIWindow& back = m_bRingMode ? m_BackFrame : m_PlainBackFrame;
    CGUIWindow& front = m_bRingMode ? m_Frame : m_PlainFrame;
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

void CItemUpgrade::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    if (IsServedNpcOutOfReach(m_nNpcID)) {
        Close(false);
        return;
    }
    DrawFrames();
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
    m_Gold.DrawText(2);
    m_TargetName.DrawText(1);
    m_ResultName.DrawText(1);
    CItemBox& page = Materials(m_nPage);
    CItemBox& view = Views(m_nPage);
    auto tintPlaced = [&](bool matchesToo) {
        for (int32_t n = 0; n < page.GetCellCount(); ++n) {
            if (!page.HasItem(n) || page.GetAnchorIndex(n) != n) continue;
            const bool same = page.GetCellID(n) == view.GetCellID(n);
            if (!same)
                page.FillCell(*m_pDrawer, n, kMismatchUp);
            else if (matchesToo)
                page.FillCell(*m_pDrawer, n, kMatchUp);
        }
    };
    if (Cursor().IsHolding()) {
        Target().DrawCellBack(*m_pDrawer);
        if (m_bRingMode) Ring().DrawCellBack(*m_pDrawer);
        tintPlaced(true);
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
    tintPlaced(false);
    if (m_pRecipe) {
        m_strChance = ChanceLabel();
        m_Chance.SetText(m_strChance);
        m_Chance.DrawText(1);
    }
    view.DrawItemList(*m_pDrawer, true);
    page.DrawItemList(*m_pDrawer, false);
    if (m_bRingMode && !Cursor().IsHolding() && Ring().GetSingleItemIndex() < 0 &&
        m_RingHint.IsInHotRect(mx, my)) {
        m_RingHint.SetPos(mx + 15, my - 7);
        static constexpr uint8_t kHintColour[4] = {255, 255, 255, 255};
        m_RingHint.Draw(0, kHintColour);
    }
    UpdateTooltip();
}

void CItemUpgrade::UpdateTooltip() {
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) return;
    const GUIState& state = GetGUIHost().State();
    const int32_t x = state.mouseX;
    const int32_t y = state.mouseY;
    auto report = [&](CItemBox& grid, bool byIdAlone) {
        const CItemCell* cell = grid.Cell(grid.GetItemIndexAt(x, y));
        if (!cell || cell->m_nID <= 0) return false;
        if (byIdAlone) {
            cursor.SetReportID(cell->m_nID, kBoxID, nullptr, nullptr);
        } else if (cell->m_pItem) {
            cursor.SetReportID(cell->m_nID, kBoxID, cell->m_pItem, nullptr);
        }
        return true;
    };
    if (IsOnTargetArea(x, y)) {
        report(Target(), false);
    } else if (IsOnMaterialArea(x, y)) {
        if (!report(Materials(m_nPage), false)) report(Views(m_nPage), true);
    } else if (IsOnRingArea(x, y)) {
        const CItemCell* cell = Ring().Cell(Ring().GetSingleItemIndex());
        if (cell && cell->m_nID > 0 && cell->m_pItem)
            cursor.SetReportID(cell->m_nID, kBoxID, cell->m_pItem, nullptr);
    } else {
        report(Result(), true);
    }
}
