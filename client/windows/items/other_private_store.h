#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/base/record_holder.h"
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
#include "client/windows/items/stand_window.h"
#include "netlib/gs_result.h"

class GUI_MainGame;
class TPrivData;

/// Another avatar's vending stand (26): the goods of its catalogue in a 6 x 4 grid, the stand's prices in
/// their tooltips. Goods are lifted onto the cursor and bought where they are dropped on the bag or the
/// skill book. Goods whose cell is taken sit greyed in an overflow grid under the first. The window owns
/// the records it makes from the catalogue, also while they ride on the cursor or wait for a purchase.
class COtherPrivateStore : public CStandWindow,
                           public IOtherPrivateStore,
                           public IPendingRequests,
                           public IHeldItemReturn,
                           public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_OTHERPRIVATESTORE,
                                                .passes = gui_passes::All.NoPress().HitTestBeforeClick(),
                                                .family = WindowFamily::OtherPrivateStore,
                                                .pending = PendingStep::OtherPrivateStore,
                                                .heldItemSource = kBoxID,
                                                .avatarStart = true};

    explicit COtherPrivateStore(GUI_MainGame& main);
    ~COtherPrivateStore() override;

    // IAvatarStart: a stand visited in the previous avatar's session is closed.
    void StartFromAvatar() override;

    /// A stand position (5000 + cell) as its cell; smaller values are cells already.
    static int32_t ToCellIndex(int32_t index) { return index >= 5000 ? index - 5000 : index; }

    // CGameWindow and the family.
    void Create() override;
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    void RequestCatalogue(int32_t avatarID) override;
    void Show() override;
    bool IsShow() override { return CGameWindowBase::IsShow(); }
    void ClearPurchasePending() override { m_bBuying = 0; }
    void OnGetCatalogue(int32_t ownerID, std::vector<TGoods>& goods) override;
    GS_RESULT OnBuyGoodsItem(struct_SC_Buy_GoodsItem& param) override;
    GS_RESULT OnBuyGoodsSkill(struct_SC_Buy_GoodsSkill& param) override;
    void OnSellGoods(struct_Sell_Goods& param) override;
    void OnResultError(GS_RESULT code) override;
    void BuyHeldGoods(int32_t x, int32_t y) override { BuyHeld(x, y); }

    // The roles.
    void ClearPendingRequests() override { m_bBuying = 0; }
    /// A cancelled drag of the stand's goods puts them back into their cell.
    void ReturnHeldItem(int32_t, TItem*, TSkill*) override { DropHeldGoods(); }

    bool HasOwner() const { return m_nOwnerID != -1; }
    int32_t GetOwnerID() const override { return m_nOwnerID; }
    bool IsBuying() const override { return m_bBuying != 0; }
    /// True when the purchase request went out; a refusal leaves the goods on the cursor.
    bool BuyHeld(int32_t x, int32_t y);
    bool DropHeldGoods();
    /// True when the click was used.
    bool LButtonUp(int32_t x, int32_t y);
    bool OnOwnerShopName(int32_t avatarID, const std::string& name) override;
    /// The owner left the view or stopped vending: the window closes with text 360. True when it closed.
    bool CloseIfOwnerGone();
    /// The records the window owns: on the grids, on the cursor or waiting for a purchase answer.
    size_t OwnedRecordCount() const { return m_Items.size() + m_Skills.size(); }

    std::string ShopNameText() const { return m_ShopNameText.ShownText(); }
    std::string TitleText() const { return m_TitleText.ShownText(); }

private:
    void PlaceNameRow() override;
    bool IsOwnerVending();
    void ClearGoods();
    void PlaceGoods(const TGoods& goods);
    void PickGoodsAt(int32_t x, int32_t y);
    void OnDropOnGoods();
    void DropHeldAndClose();
    /// The purchase answered: the record that waited for it is freed.
    void FreePending();
    void FreeRecord(const TItem* item, const TSkill* skill);
    /// The chat line naming the seller; 3 when the seller is out of view, else 0.
    GS_RESULT SellerLine(int32_t sellerID, const std::string& goodsName, int32_t price);

    CGUIWindow m_NamePlate;
    CStaticText m_ShopNameText;
    uint8_t m_bBuying = 0;
    int32_t m_nOwnerID = -1;
    bool m_bLaidOut = false;
    std::vector<ItemRecordPtr> m_Items;
    std::vector<SkillRecordPtr> m_Skills;
    /// The goods whose purchase request is out; still owned, no longer on a grid or the cursor.
    CConstItemRef m_pPendingItem;
    CConstSkillRef m_pPendingSkill;
};
