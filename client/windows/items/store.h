#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/item_windows.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/item_box.h"
#include "client/windows/items/trade.h"

class GUI_MainGame;
class CNpcTemplate;

/// The NPC store (18): the goods an NPC sells or teaches, sorted into up to six tabs (Skills, Armor,
/// Weapon, Potions, Scrolls, Others) of six pages of 6 x 8 cells. Goods are picked onto the cursor and
/// bought where they are dropped, or at once with Ctrl; items and skills dropped on the goods are sold.
/// It keeps the shop transactions (CTrade), the family the session's shop answers reach.
class CStore : public CGameWindowBase,
               public ITrade,
               public IPendingRequests,
               public IHeldItemReturn,
               public IBagQuickMove,
               public IAvatarStart {
public:
    static constexpr int32_t kBoxID = GUIItem::kFromStore;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_STORE,
                                                .passes = gui_passes::All.RightHandlerFirst(),
                                                .family = WindowFamily::Trade,
                                                .pending = PendingStep::Store,
                                                .heldItemSource = kBoxID,
                                                .avatarStart = true};
    static constexpr int32_t kTabs = 6;
    static constexpr int32_t kPages = 6;
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 8;
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kSkillTab = 0;
    /// The store's NPC is farther than this on the ground: the store closes.
    static constexpr float kReach = 500.0f;

    explicit CStore(GUI_MainGame& main);
    ~CStore() override;

    // IAvatarStart: the NPC store of the previous avatar closes.
    void StartFromAvatar() override;
    /// The tab the goods belong in (0 Skills to 5 Others), -1 when the NPC does not offer that kind.
    int32_t GetTabOfGoods(int32_t id);
    int32_t GetTabOfItem(int32_t id);

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    void Open() override { Show(); }
    /// The store closes whatever is held; its own goods on the cursor are dropped.
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    bool OnLButtonDown(int32_t x, int32_t y) override { return LButtonDown(x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }
    void OnRButtonUp(int32_t x, int32_t y) override { RButtonUp(x, y); }

    bool Layout(bool reset);
    void SetActiveNpc(const CNpcTemplate* npc) { m_pNpcTemplate = npc; }
    void SetActiveNpcID(int16_t npc) { m_nNpcID = npc; }
    int16_t GetActiveNpcID() const { return m_nNpcID; }
    /// Sorts the NPC's goods into the tabs and makes the tab buttons; false (string 306) when the NPC
    /// neither sells nor teaches.
    bool OpenForNpc();
    /// What the NPC service window does for its store entry: the NPC for the trade and the store, the goods
    /// sorted, and the store shown when there are any.
    bool OpenStoreOf(int16_t npcID) override;
    GUIPoint Origin() const override { return CGameWindowBase::Origin(); }
    void Show();
    void CloseStore();
    void CloseSideWindows();
    bool LButtonDown(int32_t x, int32_t y);
    /// True when the click was used.
    bool LButtonUp(int32_t x, int32_t y);
    bool RButtonUp(int32_t x, int32_t y);
    void SetTab(int32_t tab);
    void NextPage();
    void PrevPage();
    bool IsOnGoodsArea(int32_t x, int32_t y) const;
    /// The goods id covering the point on the shown page, -1 for none.
    int32_t GetGoodsIndexAt(int32_t x, int32_t y);
    void OnClickGoodsArea(int32_t x, int32_t y);
    void PickGoods(int32_t x, int32_t y);
    void QuickBuy();
    /// Sells the inventory item held on the cursor; the cursor keeps it when the sale is refused.
    bool SellHeldItem();
    bool SellHeldSkill() override;
    void DropPickedGoods();
    /// More than the reach between the own avatar and the NPC: the store closes with its side windows.
    bool CloseIfNpcFar();

    // ITrade.
    GS_RESULT OnBuyItem(int32_t itemID, int16_t tempUUID, int16_t itemIndex, uint64_t gold) override {
        return m_Trade.OnBuyItem(itemID, tempUUID, itemIndex, gold);
    }
    GS_RESULT OnSellItem(int16_t tempUUID, uint64_t gold) override {
        return m_Trade.OnSellItem(tempUUID, gold);
    }
    GS_RESULT OnBuySkill(TSkill& skill, uint64_t gold) override { return m_Trade.OnBuySkill(skill, gold); }
    GS_RESULT OnSellSkill(int16_t tempUUID, uint64_t gold) override {
        return m_Trade.OnSellSkill(tempUUID, gold);
    }
    /// The grids hold goods ids of the NPC's template only: nothing of the client's lists to reload.
    void ReloadList() override {}
    void ClearRequests() override { m_Trade.ClearRequestFlag(); }
    bool IsRequestPending() override { return m_Trade.IsBuyRequest() || m_Trade.IsSellRequest(); }
    void BuyItem(int32_t itemID) override { m_Trade.BuyItem(itemID); }
    void ClearPickedGoods() override { m_nPickedID = -1; }
    bool BuySkill(int32_t skillID) override { return m_Trade.BuySkill(skillID); }
    void ClearBuyRequest() override { m_Trade.ClearBuyRequest(); }

    // The roles.
    void ClearPendingRequests() override { m_Trade.ClearRequestFlag(); }
    /// Goods of the store dropped elsewhere: nothing to put back, the pick is forgotten.
    void ReturnHeldItem(int32_t id, TItem* item, TSkill* skill) override;
    /// An item lifted from the bag with Ctrl held is sold.
    void TakeQuickMovedItem() override { SellHeldItem(); }

    CTrade& Trade() { return m_Trade; }
    CItemBox& Grid(int32_t tab, int32_t page) {
        return *m_GoodsBox[static_cast<size_t>(tab * kPages + page)];
    }
    int32_t GetTab() const { return m_nCurTab; }
    int32_t GetPage() const { return m_nCurPage; }
    int32_t GetPickedID() const { return m_nPickedID; }
    int32_t GetTabCount() const { return m_nTabCount; }
    bool IsTabUsed(int32_t tab) const { return m_bTabUsed[static_cast<size_t>(tab)] != 0; }
    /// The tab button of a tab; null when the tab shows none.
    CLogInButton* TabButton(int32_t tab);
    CLogInButton& CloseButton() { return m_CloseButton; }
    CLogInButton& PrevPageButton() { return m_PrevPageButton; }
    CLogInButton& NextPageButton() { return m_NextPageButton; }
    void SetDrawer(IItemBoxDrawer* drawer) { m_pDrawer = drawer ? drawer : &m_GLDrawer; }

private:
    struct StagedGoods {
        int32_t id = 0;
        int16_t tab = 0;
    };
    struct TabEntry {
        std::unique_ptr<CLogInButton> button;
        CStaticText label;
    };

    GUIItem& Cursor();
    bool IsSkillStore();
    bool IsItemStore();
    void GetItemList();
    void PlaceGoods();
    int32_t AddGoods(const StagedGoods& goods);
    void ClearGoods();
    void UpdateTabLayout();
    bool IsBarterShown();
    void UpdateTooltip(int32_t x, int32_t y);

    GUI_MainGame& m_Main;
    CGameItemBoxWorld m_World;
    CTrade m_Trade;
    std::vector<StagedGoods> m_GoodsList;
    int16_t m_nNpcID = -1;
    CLogInButton m_CloseButton;
    CStaticText m_TitleText;
    CLogInButton m_PrevPageButton;
    CLogInButton m_NextPageButton;
    CGUIWindow m_Frame1;
    CGUIWindow m_Frame2;
    int32_t m_nCurTab = 0;
    int32_t m_nCurPage = 0;
    int32_t m_nPickedID = -1;
    float m_fAlpha = 0.7f;
    int16_t m_nTabCount = 0;
    const CNpcTemplate* m_pNpcTemplate = nullptr;
    std::array<uint8_t, kTabs> m_bTabUsed{};
    std::map<int32_t, TabEntry> m_TabButtons;
    std::array<std::unique_ptr<CItemBox>, kTabs * kPages> m_GoodsBox;
    bool m_bLaidOut = false;
    CGLItemBoxDrawer m_GLDrawer;
    IItemBoxDrawer* m_pDrawer = &m_GLDrawer;
};
