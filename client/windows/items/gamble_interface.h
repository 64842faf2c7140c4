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
struct CGambleTemplate;
class TItem;

/// The prize kind a claim asks for.
enum GambleChoice : int16_t { GAMBLE_ITEM = 1, GAMBLE_DIEN = 2, GAMBLE_EXP = 3, GAMBLE_COUPON = 4 };

/// The named fields of a gamble record, read where the file keeps them.
struct GambleRecordView {
    static int32_t OfferItemID(const CGambleTemplate& t);
    static int32_t Cost(const CGambleTemplate& t);
    static int32_t MaterialID(const CGambleTemplate& t, int32_t n);
    static int16_t MaterialCnt(const CGambleTemplate& t, int32_t n);
    static int32_t ItemPrize(const CGambleTemplate& t);
    static int32_t DienPrize(const CGambleTemplate& t);
    static int32_t ExpPrize(const CGambleTemplate& t);
    static int32_t CouponItemID(const CGambleTemplate& t);
    /// The NPC's recipe at a list index; 0 without a list or outside it.
    static int16_t GetListEntry(int16_t npcID, int32_t index);
};

/// The lottery (30): the player hands over a sack and the materials an NPC's recipe asks for, picks a kind
/// of prize and claims it. The items stay locked in their bag cells under box 21 until they are consumed or
/// go back. Laid out in plain pixels.
class CGambleInterface : public CGameWindow, public IHeldItemReturn, public IBagQuickMove {
public:
    static constexpr int32_t kBoxID = 21;
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_GAMBLE, .passes = gui_passes::All, .heldItemSource = kBoxID};
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 492;
    static constexpr int32_t kPages = 2;
    static constexpr int32_t kChoices = 4;
    static constexpr int32_t kOfferGrid = 1;
    static constexpr int32_t kMaterialGrid = 2;

    explicit CGambleInterface(GUI_MainGame& main);
    ~CGambleInterface() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    bool IsShow() override { return m_bShow != 0; }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IHeldItemReturn: a cancelled drag goes back into the grid it was lifted from.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    // IBagQuickMove: a Ctrl-click in the bag puts the item among the materials.
    void TakeQuickMovedItem() override { PutInventoryItem(-1, -1); }

    bool Layout(bool reset);
    void SetActiveNpcID(int16_t npcID);
    void Show();
    int32_t LButtonUp(int32_t x, int32_t y);
    bool PutInventoryItem(int32_t x, int32_t y);
    void RequestGamble();

    CItemBox& OfferBox() { return *m_pOffer; }
    CItemBox& RequiredView() { return *m_pRequired; }
    CItemBox& Material(int32_t page) { return *m_Materials[static_cast<size_t>(page)]; }
    CItemBox& View(int32_t page) { return *m_Views[static_cast<size_t>(page)]; }
    bool IsComplete() const { return m_bComplete != 0; }
    int32_t RecipeIndex() const { return m_nRecipeIndex; }
    int32_t GetPage() const { return m_nPage; }
    int32_t ViewPageCount() const { return m_nViewPages; }
    int32_t ChosenChoice() const { return m_nChosen; }
    /// The prize kinds of the shown choice buttons, in their order.
    std::vector<int16_t> ShownChoices() const;
    CLogInButton& ChoiceButton(int32_t n) { return m_Choices[static_cast<size_t>(n)]; }
    std::string ChoiceLabel(int32_t n) const { return m_ChoiceLabels[static_cast<size_t>(n)]; }
    std::string PageText() const { return m_strPage; }
    std::string CostText() const { return m_strCost; }
    bool HasCost() const { return m_bCost != 0; }
    std::string SpeechText() const { return m_strSpeech; }
    std::array<uint8_t, 3> SpeechColor() const { return m_SpeechColor; }
    CLogInButton& ClaimButton() { return m_Claim; }
    CLogInButton& RetryButton() { return m_Retry; }
    CLogInButton& CloseButton() { return m_Close; }
    CLogInButton& NextRecipeButton() { return m_NextRecipe; }
    CLogInButton& PrevRecipeButton() { return m_PrevRecipe; }
    CLogInButton& NextPageButton() { return m_NextPage; }
    bool IsOnOfferArea(int32_t x, int32_t y) const;
    bool IsOnMaterialArea(int32_t x, int32_t y) const;
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    const CGambleTemplate* CurrentRecord() const;
    void RefreshView();
    bool SetViewList(int32_t id, int32_t count);
    void AddViewItem(int32_t id);
    void BuildChoices(const CGambleTemplate& record);
    bool IsOfferComplete(bool showWrongItem);
    void UpdateOfferState(bool show) { m_bComplete = IsOfferComplete(show) ? 1 : 0; }
    void OnDropHeldItem(int32_t x, int32_t y);
    bool OfferInventoryItem(int32_t x, int32_t y);
    bool PlaceOwnItem(CItemBox& grid, int32_t cell);
    void ReturnOfferedItems();
    void RemoveOfferedItems();
    void ClearGrids();
    void ResetWindow();
    void MoveRecipe(int32_t step);
    void SetPage(int32_t page);
    void SetSpeech(const std::string& text, std::array<uint8_t, 3> color);
    void Announce(const std::string& text);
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
    int32_t m_nChosen = -1;
    uint8_t m_bCost = 0;
    std::vector<TItem*> m_Sent;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    float m_fAlpha = 0.7f;
    std::unique_ptr<CItemBox> m_pOffer;
    std::unique_ptr<CItemBox> m_pRequired;
    std::array<std::unique_ptr<CItemBox>, kPages> m_Materials;
    std::array<std::unique_ptr<CItemBox>, kPages> m_Views;
    CGUIWindow m_BackFrame;
    CGUIWindow m_Frame;
    CGUIWindow m_CostBar;
    CGUIWindow m_Portrait;
    CStaticText m_Title;
    CStaticText m_Name;
    CStaticText m_Speech;
    CStaticText m_PageLabel;
    CStaticText m_CostLabel;
    std::string m_strSpeech;
    std::array<uint8_t, 3> m_SpeechColor{255, 255, 255};
    std::string m_strPage;
    std::string m_strCost;
    CLogInButton m_Close;
    CLogInButton m_Claim;
    CLogInButton m_Retry;
    CLogInButton m_PrevRecipe;
    CLogInButton m_NextRecipe;
    CLogInButton m_PrevPage;
    CLogInButton m_NextPage;
    std::array<CLogInButton, kChoices> m_Choices;
    std::array<int16_t, kChoices> m_ChoiceKinds{};
    std::array<std::string, kChoices> m_ChoiceLabels;
    int32_t m_nShownChoices = 0;
    GUI_MoveWindow m_Move;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
