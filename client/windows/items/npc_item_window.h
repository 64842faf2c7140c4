#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/base/record_holder.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"
#include "client/windows/window_roles.h"
#include "client/world/game_rule_data.h"

class GUI_MainGame;
class ICarryBox;
class CNpcTemplate;
class TItem;
class TPrivData;

/// The pages of an exchange that asks for materials in exact cells: each page pairs the grid the player
/// fills with the grid that shows what the recipe asks for there, drawn ghosted under it.
class CRecipePages {
public:
    CRecipePages(CGameItemBoxWorld& world, GUIItem& cursor, int32_t pages);

    /// Page n's cells follow on from the pages before it.
    void Create(int32_t cellPixels, int32_t columns, int32_t rows, float cellW, float cellH, int32_t x,
                int32_t y, int32_t boxID);
    void SetPos(int32_t x, int32_t y);
    void SetCellSize(int32_t cellPixels, float cellW, float cellH);
    int32_t Count() const { return static_cast<int32_t>(m_Placed.size()); }
    CItemBox& Placed(int32_t page) { return *m_Placed[static_cast<size_t>(page)]; }
    CItemBox& View(int32_t page) { return *m_Views[static_cast<size_t>(page)]; }
    int32_t Page() const { return m_nPage; }
    void FirstPage() { m_nPage = 0; }
    int32_t ViewPages() const { return m_nViewPages; }
    const std::string& Text() const { return m_strText; }
    CStaticText& Label() { return m_Label; }
    CLogInButton& PrevRecipe() { return m_Arrows[0]; }
    CLogInButton& NextRecipe() { return m_Arrows[1]; }
    CLogInButton& PrevPage() { return m_Arrows[2]; }
    CLogInButton& NextPage() { return m_Arrows[3]; }
    /// The previous and next recipe arrows, then the previous and next page arrows.
    std::array<CLogInButton, 4>& Arrows() { return m_Arrows; }
    /// A click on the arrows: the page arrows turn the page, a recipe arrow gives its step (-1 or +1) for
    /// the owner to take. False for a click elsewhere.
    bool ClickArrows(int32_t x, int32_t y, int32_t& recipeStep);

    /// The recipe's view goes.
    void ClearView();
    /// The id at the first free place of the first view page with room; the cell, or -1 when none has
    /// room and the id is dropped.
    int32_t AddViewItem(int32_t id, int32_t& page);
    /// "page / pages" into the text and its label.
    void WriteText();
    /// The text goes, and the label shows none.
    void ForgetText() {
        m_strText.clear();
        m_Label.SetText("");
    }
    /// Moves to a page that shows materials; others are ignored.
    void SetPage(int32_t page);
    /// Moves the recipe index by a step within the NPC's list, back to the first page; no wrap, and a
    /// negative entry sends the index back to 0. True when the view is to be refreshed.
    bool StepRecipe(const CShortList* list, int32_t& index, int32_t step);
    /// Every placed cell holds the id the view shows there, and at least one item is placed.
    bool MatchesView();
    /// Every grid and selection emptied; the first page, no view pages.
    void Clear();
    /// The placed items in page order, their temp UUIDs and items; each UUID once when asked.
    void CollectSent(std::vector<int16_t>& uuids, std::vector<CItemRef>& sent, bool oncePerUUID);

private:
    std::vector<std::unique_ptr<CItemBox>> m_Placed;
    std::vector<std::unique_ptr<CItemBox>> m_Views;
    int32_t m_nPage = 0;
    int32_t m_nViewPages = 0;
    std::string m_strText;
    CStaticText m_Label;
    std::array<CLogInButton, 4> m_Arrows;
};

/// What the NPC's exchange windows share (the lottery, the gift gamble and the treasure exchange): the NPC
/// they serve, items lent from the bag under the window's box id and locked there until they are consumed
/// or go back, the frames, the retry and close buttons, and opening and closing beside the inventory.
class CNpcItemWindow : public CGameWindowBase,
                       public IHeldItemReturn,
                       public INpcBoundWindow,
                       public IAvatarStart {
public:
    ~CNpcItemWindow() override;

    // IAvatarStart: the exchange of the previous avatar at its NPC closes, giving back what it was offered.
    void StartFromAvatar() override {
        if (m_bShow) CloseWindow();
    }

    // CGameWindow.
    void UpdateLayout(bool reset) override { Layout(reset); }
    void Open() override { Show(); }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    bool IsShow() override { return CGameWindowBase::IsShow(); }

    /// With reset the window goes back to its place left of the inventory and the carry box; else it
    /// follows a drag of its title and answers false when nothing moved.
    bool Layout(bool reset);
    /// Stores the NPC and looks its template up; without one the window closes.
    void SetActiveNpcID(int16_t npcID) override;
    /// Brings the window up with the inventory beside it and refreshes the view; nothing while the exit
    /// window is shown or the window is open.
    void Show();
    /// 1 when a button took the click, else 0.
    virtual int32_t LButtonUp(int32_t x, int32_t y) = 0;

    bool IsComplete() const { return m_bComplete != 0; }
    /// Recomputes the complete flag; with show, the failed check names itself where it may.
    void UpdateOfferState(bool show) override { m_bComplete = IsOfferComplete(show) ? 1 : 0; }
    int32_t RecipeIndex() const { return m_nRecipeIndex; }
    CLogInButton& RetryButton() { return m_Retry; }
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

protected:
    /// The outcome of putting a held item of the window's own back into a grid.
    enum class Placed { kNone, kPut, kExchanged, kNotExchanged };

    CNpcItemWindow(GUI_MainGame& main, int32_t windowID, int32_t boxID);

    /// The window's width on screen, for its default place.
    virtual int32_t PlacedWidth() const = 0;
    virtual void LayoutParts() = 0;
    virtual void RefreshView() = 0;
    virtual bool IsOfferComplete(bool show) = 0;
    /// The action button's work: the claim or the trade.
    virtual void Act() = 0;
    /// Whether the placed items may go back before the action, retry or close buttons act.
    virtual bool HasRoomBack() { return true; }
    /// The NPC went out of reach: the window closes as its close button would close it.
    virtual void CloseOutOfReach() { Close(false); }
    /// Every placed item back to its own bag cell.
    virtual void ReturnOfferedItems() = 0;
    virtual void ClearGrids() = 0;
    /// The NPC's template was found: what the window shows of it.
    virtual void ShowNpc(const CNpcTemplate&) {}
    /// What the window forgets on closing, after its grids were cleared.
    virtual void ForgetOnClose() {}
    /// A drop of an item held from the bag, and of one held from this window.
    virtual void DropFromBag(int32_t x, int32_t y) = 0;
    virtual void DropOwnItem(int32_t x, int32_t y) = 0;

    ICarryBox& Bag();
    GUIItem& Cursor();
    /// The close button's looks, and the action and retry buttons' looks with their labels.
    void CreateButtons(CLogInButton& action, int32_t actionText);
    /// The default place: left of the inventory and the carry box, 64 pixels down.
    void PlaceAtDefault();
    /// The items return and the grids are cleared; the window leaves the z-order, the inventory closes and
    /// the bag unlocks what it lent under the box id.
    void CloseWindow();
    /// The items return, the grids are cleared and the view refreshed.
    virtual void ResetWindow();
    /// With an empty cursor: the action button (when it may be pressed), the retry and the close button.
    /// True when one of them took the click.
    bool ClickButtons(int32_t x, int32_t y, CLogInButton& action, bool withAction);
    /// The sent items leave the bag and the client, then the grids are cleared.
    void RemoveOfferedItems();
    /// Each placed item of the grids back to its own bag cell.
    void ReturnItems(std::span<CItemBox* const> grids);
    /// An item held from the equipment is refused with its text, one from the bag or this window goes to
    /// the window, any other plays the error sound.
    void OnDropHeldItem(int32_t x, int32_t y);
    /// The held bag item into the grid's cell, its bag cell locked under the box id; false when it does
    /// not go there.
    bool LendHeldItem(CItemBox& grid, int32_t cell);
    /// The held bag item into the grid at the point (the first free place without one), with its sound;
    /// the complete flag is recomputed, naming a failed check.
    bool LendAt(CItemBox& grid, int32_t x, int32_t y);
    /// The held item of the window's own into the grid's cell, or exchanged with the one item there (an
    /// exchange the grid refuses after all is still an attempt).
    Placed PlaceOwnItem(CItemBox& grid, int32_t cell);
    /// Per drawn frame: false when hidden or when the NPC went out of reach (the window closes); else the
    /// window follows a drag and its frames are drawn.
    bool BeginDraw(bool blendFrame);
    /// The action button and its label when it may be pressed, the retry button and its label, the close
    /// button.
    void DrawButtons(CLogInButton& action, bool withAction, int32_t mx, int32_t my);
    /// The grid's anchor cells with an id, ghosted.
    void DrawGhosts(CItemBox& grid);
    /// Points the tooltip at a grid cell; false for an empty one.
    bool ReportCell(CItemBox& grid, int32_t n, bool withItem, int32_t source);
    static TPrivData* OwnPriv();
    static bool HasGold(const TPrivData* own, int32_t cost);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    const int32_t m_nWindowID;
    const int32_t m_nLendBoxID;
    int16_t m_nNpcID = 0;
    const CNpcTemplate* m_pNpc = nullptr;
    int32_t m_nRecipeIndex = 0;
    uint8_t m_bComplete = 0;
    std::vector<CItemRef> m_Sent;
    float m_fAlpha = 0.7f;
    CGUIWindow m_BackFrame;
    CGUIWindow m_Frame;
    CLogInButton m_Close;
    CLogInButton m_Retry;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
