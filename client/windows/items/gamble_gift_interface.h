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

/// The gift gamble (36): one event NPC's reduced lottery. The sack's item id picks the recipe, the claim
/// always asks for an item. The sack stays locked in its bag cell under box 21, which it shares with the
/// lottery. Laid out in plain pixels.
class CGambleGiftInterface : public CGameWindow, public IHeldItemReturn {
public:
    static constexpr int32_t kBoxID = 21;
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_GAMBLEGIFT, .passes = gui_passes::All, .heldItemSource = kBoxID};
    static constexpr int32_t kWidth = 253;
    static constexpr int32_t kHeight = 491;
    static constexpr int32_t kOfferGrid = 1;

    explicit CGambleGiftInterface(GUI_MainGame& main);
    ~CGambleGiftInterface() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    bool IsShow() override { return m_bShow != 0; }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IHeldItemReturn: a cancelled drag lifted from the offer box goes back into it.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;

    bool Layout(bool reset);
    void SetActiveNpcID(int16_t npcID);
    void Show();
    int32_t LButtonUp(int32_t x, int32_t y);
    void RequestGamble();

    CItemBox& OfferBox() { return *m_pOffer; }
    bool IsComplete() const { return m_bComplete != 0; }
    int32_t RecipeIndex() const { return m_nRecipeIndex; }
    std::string SpeechText() const { return m_strSpeech; }
    CLogInButton& ClaimButton() { return m_Claim; }
    CLogInButton& RetryButton() { return m_Retry; }
    CLogInButton& CloseButton() { return m_Close; }
    bool IsOnOfferArea(int32_t x, int32_t y) const;
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    const CGambleTemplate* CurrentRecord() const;
    void RefreshView();
    bool IsOfferComplete(bool showWrongItem);
    void OnDropHeldItem(int32_t x, int32_t y);
    bool OfferInventoryItem(int32_t x, int32_t y);
    bool OfferHeldItem(int32_t x, int32_t y);
    void ReturnOfferedItems();
    void RemoveOfferedItems();
    void ClearGrids();
    void ResetWindow();
    void SetSpeech(const std::string& text, std::array<uint8_t, 3> color);
    void LayoutParts();

    CCarryBox* Bag();
    GUIItem& Cursor();

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    uint8_t m_bShow = 0;
    int16_t m_nNpcID = 0;
    const CNpcTemplate* m_pNpc = nullptr;
    int32_t m_nRecipeIndex = 0;
    uint8_t m_bComplete = 0;
    std::vector<TItem*> m_Sent;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    float m_fAlpha = 0.7f;
    std::unique_ptr<CItemBox> m_pOffer;
    std::unique_ptr<CItemBox> m_pView;
    CGUIWindow m_BackFrame;
    CGUIWindow m_Frame;
    CGUIWindow m_Portrait;
    CStaticText m_Title;
    CStaticText m_Name;
    CStaticText m_Speech;
    std::string m_strSpeech;
    std::array<uint8_t, 3> m_SpeechColor{255, 255, 255};
    CLogInButton m_Close;
    CLogInButton m_Claim;
    CLogInButton m_Retry;
    GUI_MoveWindow m_Move;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
