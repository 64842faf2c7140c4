/*
 * Draws and places what two vending stand windows share, while each derived stand supplies its
 * name row through PlaceNameRow. CreateFrame loads the pictures and creates the grids, Layout then
 * gives every part its screen place from one origin, and DrawFrame and DrawGoods paint the result.
 * The two grids lie exactly on top of each other, so drawing order decides which goods are seen.
 * The cursor item of the main window is shared state: whether it holds something switches between
 * drop marks and tooltips.
 */
#include "client/windows/items/stand_window.h"

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"

CStandWindow::CStandWindow(GUI_MainGame& main, int32_t windowID, int32_t boxID)
    : CGameWindowBase({.width = kWidth, .height = kHeight}),
      m_Main(main),
      m_World(main),
      m_pStandBox(std::make_unique<CItemBox>(m_World, main.Item())),
      m_pOverflowBox(std::make_unique<CItemBox>(m_World, main.Item())),
      m_nWindowID(windowID),
      m_nBoxID(boxID) {}

CStandWindow::~CStandWindow() {
    // The grids point at records the stand's goods own: they go first.
    m_pStandBox->ClearAll();
    m_pOverflowBox->ClearAll();
}

GUIItem& CStandWindow::Cursor() {
    return m_Main.Item();
}

void CStandWindow::CreateFrame() {
    m_Frame1.SetTexID("private_store1.shd");
    m_Frame2.SetTexID("private_store2.shd");
    m_Frame1.EnableAlpha();
    m_Frame1.SetAlpha(m_fAlpha);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(m_nWindowID);
    for (CItemBox* grid : {m_pStandBox.get(), m_pOverflowBox.get()})
        grid->Create(33, kColumns, kRows, static_cast<float>(ScaleX(33)), static_cast<float>(ScaleY(33)),
                     m_nX + ScaleX(14), m_nY + ScaleY(69), 0, m_nBoxID);
}

bool CStandWindow::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - ScaleX(kWidth);
        m_nY = ScaleY(64);
    } else if (!FollowDrag()) {
        // Without a drag nothing has moved, so all parts keep their places.
        return false;
    }
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Frame1, &m_Frame2}) {
        frame->SetTexRect(0, 0, 900, 860);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    // Both the button's offset and the width of the drag strip: at scale 1 it is 225 - 42 = 183,
    // so the strip ends where the close button begins and a press on the button starts no drag.
    const int32_t closeX = m_nWidth - FloorScaleX(42);
    PlaceAt(m_CloseButton, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    PlaceNameRow();
    for (CItemBox* grid : {m_pStandBox.get(), m_pOverflowBox.get()}) {
        grid->SetPos(m_nX + ScaleX(14), m_nY + ScaleY(69));
        grid->SetCellSize(33, static_cast<float>(ScaleX(33)), static_cast<float>(ScaleY(33)));
    }
    SetDragArea(closeX, ScaleY(22));
    return true;
}

// Slightly smaller than the grid, edges included. At scale 1 the area spans x 15 to 209 and y 70
// to 198, while the 6 x 4 cells of 33 span 14 to 212 and 69 to 201, so the outermost pixels take
// no drop.
bool CStandWindow::IsOnGoodsArea(int32_t x, int32_t y) const {
    return x >= m_nX + ScaleX(15) && y >= m_nY + ScaleY(70) && x <= m_nX + ScaleX(209) &&
           y <= m_nY + ScaleY(198);
}

void CStandWindow::DrawFrame() {
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_Frame1.DrawAlpha();
        m_Frame2.DrawAlpha();
    } else {
        m_Frame1.Draw();
    }
    const GUIState& state = GetGUIHost().State();
    m_TitleText.DrawText(1);
    m_CloseButton.Update(state.mouseX, state.mouseY);
}

void CStandWindow::DrawGoods() {
    const GUIState& state = GetGUIHost().State();
    if (Cursor().IsHolding()) {
        m_pStandBox->DrawCellBack(*m_pDrawer);
        if (IsOnGoodsArea(state.mouseX, state.mouseY))
            m_pStandBox->DrawDropArea(*m_pDrawer, state.mouseX, state.mouseY);
    }
    // The overflow goods go first, so that the stand's own goods cover them where both fill the
    // same cell.
    m_pOverflowBox->DrawItemList(*m_pDrawer, true);
    m_pStandBox->DrawItemList(*m_pDrawer, false);
    UpdateTooltip(state.mouseX, state.mouseY);
}

void CStandWindow::UpdateTooltip(int32_t x, int32_t y) {
    if (Cursor().IsHolding() || !IsOnGoodsArea(x, y)) return;
    // Only the stand grid is asked, so overflow goods report no tooltip. A point without a cell,
    // or a cell with id 0, reports nothing.
    const CItemCell* cell = m_pStandBox->Cell(m_pStandBox->GetItemIndexAt(x, y));
    if (cell && cell->m_nID > 0) Cursor().SetReportID(cell->m_nID, m_nBoxID, cell->m_pItem, cell->m_pSkill);
}
