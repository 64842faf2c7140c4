#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_record.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"

class GUI_MainGame;
class CCarryBox;
class CNpcTemplate;
struct CTreasureTemplate;
class TItem;

/// The "Door of the Treasure" (22): an NPC's exchanges of one item for materials and Dien. The view pages
/// show what the exchange asks for (a hidden material as a question mark), the offer pages what the player
/// laid over them; the items stay locked in their bag cells under box 16 until they are traded or go back.
class CTreasure : public CGameWindow, public IReturnCheck, public IHeldItemReturn, public IBagQuickMove {
public:
    static constexpr int32_t kBoxID = 16;
    static constexpr int32_t kRefusedClickText = 365;
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_TREASURE,
        .passes = gui_passes::All.HitTestBeforeClick(),
        .heldItemSource = kBoxID,
        .worldClick = {.holdsItems = true, .refusedText = kRefusedClickText}};
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 507;
    static constexpr int32_t kPages = 3;
    static constexpr int32_t kCellsPerPage = 24;
    static constexpr int16_t kHiddenTag = 200;
    static constexpr int16_t kShownTag = 100;

    explicit CTreasure(GUI_MainGame& main);
    ~CTreasure() override;

    /// The exchange's material counts and hidden flags, in the order the file keeps its shorts.
    static int16_t MaterialCount(const CTreasureTemplate& t, int32_t n);
    static int16_t MaterialHidden(const CTreasureTemplate& t, int32_t n);

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    bool IsShow() override { return m_bShow != 0; }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IReturnCheck: the placed items go back to their own locked cells.
    bool CanReturnItems() override { return true; }
    // IHeldItemReturn: a cancelled drag of box 16 goes back into the offer pages.
    void ReturnHeldItem(int32_t, TItem*, TSkill*) override { OfferHeldItem(-1, -1); }
    // IBagQuickMove: a Ctrl-click in the bag offers the item.
    void TakeQuickMovedItem() override { PutHeldItemAt(-1, -1); }

    bool Layout(bool reset);
    void SetActiveNpcID(int16_t npcID);
    int16_t NpcID() const { return m_nNpcID; }
    void Show();
    int32_t LButtonUp(int32_t x, int32_t y);
    bool PutHeldItemAt(int32_t x, int32_t y);
    bool OfferHeldItem(int32_t x, int32_t y);
    void UpdateOfferState(bool show) { m_bComplete = IsOfferComplete(show) ? 1 : 0; }
    bool CheckRoom();
    void RequestExchange();

    CItemBox& Offer(int32_t page) { return *m_Offers[static_cast<size_t>(page)]; }
    CItemBox& View(int32_t page) { return *m_Views[static_cast<size_t>(page)]; }
    CItemBox& ResultBox() { return *m_pResult; }
    bool IsComplete() const { return m_bComplete != 0; }
    int32_t RecipeIndex() const { return m_nRecipeIndex; }
    int32_t GetPage() const { return m_nPage; }
    int32_t ViewPageCount() const { return m_nViewPages; }
    std::string PageText() const { return m_strPage; }
    std::string CostText() const { return m_strCost; }
    std::string ResultName() const { return m_strResultName; }
    std::string PictureName() const { return m_strPicture; }
    CLogInButton& TradeButton() { return m_Trade; }
    CLogInButton& RetryButton() { return m_Retry; }
    CLogInButton& NextRecipeButton() { return m_NextRecipe; }
    CLogInButton& NextPageButton() { return m_NextPage; }
    bool IsOnOfferArea(int32_t x, int32_t y) const;
    bool IsOnPictureArea(int32_t x, int32_t y) const;
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }
    /// The view cells drawn with the hidden mark in the last draw.
    const std::vector<int32_t>& HiddenMarks() const { return m_HiddenMarks; }

private:
    const CTreasureTemplate* CurrentRecord() const;
    void RefreshView();
    bool SetViewList(int32_t id, int32_t count, int16_t hidden);
    void AddViewItem(int32_t id, int16_t hidden);
    bool IsOfferComplete(bool show);
    bool FitsBack();
    void OnDropHeldItem(int32_t x, int32_t y);
    void ReturnOfferedItems();
    void RemoveOfferedItems();
    void ClearGrids();
    void ResetWindow();
    void MoveRecipe(int32_t step);
    void SetPage(int32_t page);
    void LayoutParts();

    CCarryBox* Bag();
    GUIItem& Cursor();

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    uint8_t m_bShow = 0;
    int16_t m_nNpcID = 0;
    const CNpcTemplate* m_pNpc = nullptr;
    int32_t m_nRecipeIndex = 0;
    int32_t m_nPage = 0;
    int32_t m_nViewPages = 0;
    uint8_t m_bComplete = 0;
    std::vector<TItem*> m_Sent;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = kWidth;
    int32_t m_nHeight = kHeight;
    float m_fAlpha = 0.7f;
    std::unique_ptr<CItemBox> m_pResult;
    std::array<std::unique_ptr<CItemBox>, kPages> m_Offers;
    std::array<std::unique_ptr<CItemBox>, kPages> m_Views;
    CGUIWindow m_BackFrame;
    CGUIWindow m_Frame;
    CGUIWindow m_Picture;
    CGUIWindow m_HiddenMark;
    CStaticText m_Title;
    CStaticText m_ResultLabel;
    CStaticText m_PageLabel;
    CStaticText m_CostLabel;
    std::string m_strPage;
    std::string m_strCost;
    std::string m_strResultName;
    std::string m_strPicture;
    CLogInButton m_Close;
    CLogInButton m_Trade;
    CLogInButton m_Retry;
    CLogInButton m_PrevRecipe;
    CLogInButton m_NextRecipe;
    CLogInButton m_PrevPage;
    CLogInButton m_NextPage;
    GUI_MoveWindow m_Move;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
    std::vector<int32_t> m_HiddenMarks;
};
