#pragma once

#include <cstdint>
#include <memory>

#include "client/gui/button.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;

/// What the own and the visited vending stand look alike in: the frame left of the inventory, its title
/// and close button, the 6 x 4 goods grid with the greyed overflow grid under it, the goods area that
/// takes drops and shows tooltips, and their drawing. Each stand adds its own name row and its rules.
class CStandWindow : public CGameWindowBase {
public:
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 4;
    static constexpr int32_t kWidth = 225;
    static constexpr int32_t kHeight = 215;

    ~CStandWindow() override;

    void UpdateLayout(bool reset) override { Layout(reset); }
    /// reset stands the window left of the inventory and the gap the bag keeps; otherwise it follows a drag
    /// (false without one).
    bool Layout(bool reset);
    bool IsOnGoodsArea(int32_t x, int32_t y) const;

    CItemBox& StandBox() { return *m_pStandBox; }
    CItemBox& OverflowBox() { return *m_pOverflowBox; }
    CLogInButton& CloseButton() { return m_CloseButton; }
    std::string TitleText() const { return m_TitleText.ShownText(); }
    const RectF& TitleRect() const { return m_TitleText.m_Rect; }
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

protected:
    /// windowID owns the close button; boxID is the stand as the source of a held item.
    CStandWindow(GUI_MainGame& main, int32_t windowID, int32_t boxID);

    /// The frame's pictures, the close button and both grids.
    void CreateFrame();
    /// The stand's own title place and name row, placed after the frame and the close button.
    virtual void PlaceNameRow() = 0;
    /// The frames (see-through with the interface blend), the title and the close button.
    void DrawFrame();
    /// The grids (with the cells and drop area while something is held) and the tooltip under the mouse.
    void DrawGoods();
    GUIItem& Cursor();

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    CGUIWindow m_Frame2;
    CGUIWindow m_Frame1;
    CStaticText m_TitleText;
    CLogInButton m_CloseButton;
    std::unique_ptr<CItemBox> m_pStandBox;
    std::unique_ptr<CItemBox> m_pOverflowBox;

private:
    void UpdateTooltip(int32_t x, int32_t y);

    int32_t m_nWindowID;
    int32_t m_nBoxID;
    float m_fAlpha = 0.7f;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
