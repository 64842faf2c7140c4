#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/base/record_holder.h"
#include "client/gui/button.h"
#include "client/gui/edit_box.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/item_windows.h"
#include "client/windows/items/game_item_box_world.h"
#include "client/windows/items/input_dien_box.h"
#include "client/windows/items/item_box.h"
#include "client/windows/items/private_store_data.h"
#include "client/windows/items/stand_window.h"
#include "client/windows/window_roles.h"
#include "netlib/gs_result.h"

class GUI_MainGame;
class CAvatarEntity;

/// The own vending stand (25): the player names it, puts bag items and book skills up at a price, moves
/// them between cells and takes them back. Every change is a request; the goods live in the stand's data
/// (also while the window is closed) and the grids show the views the goods entities own.
class CPrivateStore : public CStandWindow,
                      public IPrivateStore,
                      public IPrivateStoreData,
                      public IEnterConsumer,
                      public IPendingRequests,
                      public IHeldItemReturn,
                      public ITextFieldOwner,
                      public IAvatarStart {
public:
    static constexpr int32_t kBoxID = 18;
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PRIVATESTORE,
                                                .passes = gui_passes::All.HitTestBeforeClick(),
                                                .family = WindowFamily::PrivateStore,
                                                .dataFamily = WindowFamily::PrivateStoreData,
                                                .enter = EnterStep::PrivateStore,
                                                .pending = PendingStep::PrivateStore,
                                                .heldItemSource = kBoxID,
                                                .avatarStart = true};
    static constexpr int32_t kMaxShopName = 24;

    explicit CPrivateStore(GUI_MainGame& main);
    ~CPrivateStore() override;

    /// A cell (up to 30) as its stand position; larger values are positions already.
    static int16_t ToStandPosition(int32_t cell) {
        return static_cast<int16_t>(cell <= 30 ? cell + 5000 : cell);
    }
    /// A stand position as its cell; smaller values are cells already.
    static int16_t ToCellIndex(int32_t position) {
        return static_cast<int16_t>(position >= 5000 ? position - 5000 : position);
    }
    /// The listing fee of a price: 4 %, at least 1.
    static uint64_t ListingFee(uint64_t price);

    // CGameWindow.
    void Create() override;
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IPrivateStore.
    void OnItemToGoods(struct_SC_Goods& goods) override { OnGoodsPlaced(goods, false); }
    void OnSkillToGoods(struct_SC_Goods& goods) override { OnGoodsPlaced(goods, true); }
    void OnGoodsToItem(struct_GoodsToItem& param) override;
    void OnGoodsToSkill(struct_GoodsToSkill& param) override;
    void OnSellOutGoods(struct_SC_SellOut_Goods& param) override;
    void OnOtherAvatarShopName(int32_t avatarID, CString& shopName) override;
    void OnOtherAvatarShopState(struct_OtherAvatar_ShopState& state) override;
    void UpdateShopState() override { ApplyShopState(); }
    void OnResultError(GS_RESULT code) override;
    bool IsOpen() override { return m_bShow != 0; }
    void ReloadList() override { ReloadGoodsList(); }
    void GoodsToItem(int32_t x, int32_t y) override { TakeBackItem(x, y); }
    void GoodsToSkill(int32_t x, int32_t y) override { TakeBackSkill(x, y); }
    bool IsPriceInputOpen() override { return m_PriceBox.IsShow(); }
    bool TakeTypedLine() override;
    bool IsTyping() override {
        return IsShopNameTyping() || (IsPriceInputOpen() && m_PriceBox.EditBox().HasFocus());
    }

    // IAvatarStart: the stand, its goods and its title were the previous avatar's.
    void StartFromAvatar() override;

    // IPrivateStoreData: the goods of the stand.
    void AddGoods(const TGoods& goods) override { m_Data.AddGoods(goods); }
    void Clear() override;

    // The roles.
    bool WaitsForLine() override { return m_bShow && (m_PriceBox.IsShow() || m_ShopNameBox.HasFocus()); }
    /// Enter names the stand while its name box types, else confirms the open price box.
    bool TakeLine(const std::string& line) override;
    void ClearPendingRequests() override { m_bPending = 0; }
    /// A cancelled drag of the stand's goods goes back to the stand.
    void ReturnHeldItem(int32_t, TItem*, TSkill*) override { MoveHeldGoods(-1, -1); }
    // ITextFieldOwner: the price box, which the item windows make give the keyboard up; the shop-name box
    // is asked through IsShopNameTyping.
    bool HasKeyboard() override { return IsShow() && m_PriceBox.IsShow() && m_PriceBox.EditBox().HasFocus(); }
    GUIEditBox* KeyboardBox() override { return &m_PriceBox.EditBox(); }

    void Show();
    /// True when the click was used.
    bool LButtonUp(int32_t x, int32_t y);
    bool IsShopNameTyping() const override { return m_bShow && m_ShopNameBox.HasFocus(); }
    void ReloadGoodsList();
    /// The own shop state follows whether the stand shows goods; returns it.
    bool ApplyShopState();
    void FocusShopNameInput();
    void ApplyShopName();
    void OnPriceInput();
    bool TakeBackItem(int32_t x, int32_t y);
    bool TakeBackSkill(int32_t x, int32_t y);
    bool MoveHeldGoods(int32_t x, int32_t y);

    bool IsPending() const override { return m_bPending != 0; }
    /// The bag item whose price is being asked; null when none is.
    const TItem* SaleItem() const { return m_pSaleItem; }
    /// The book skill whose price is being asked; null when none is.
    const TSkill* SaleSkill() const { return m_pSaleSkill; }
    int32_t ChosenCell() const { return m_nChosenCell; }
    PrivateStoreData& Data() { return m_Data; }
    CInputDienBox& PriceBox() { return m_PriceBox; }
    GUIEditBox& ShopNameBox() { return m_ShopNameBox; }
    CLogInButton& NameButton() { return m_NameButton; }
    std::string ShopNameText() const { return m_ShopNameText.ShownText(); }
    std::string NameButtonText() const { return m_NameButton.m_Label.ShownText(); }

private:
    void PlaceNameRow() override;
    CAvatarEntity* Me();
    void ReleaseShopNameBox();
    /// While the shop-name box has the keyboard, the typed line becomes the shop name: true when it did.
    bool ApplyTypedShopName();
    void SetNameButtonLabel(const std::string& name);
    void OnDropHeldItem(int32_t x, int32_t y);
    bool ChooseSaleCell(int32_t x, int32_t y);
    void OpenPriceInput();
    void ConfirmPrice();
    void CancelPrice();
    void PickUpGoodsAt(int32_t x, int32_t y);
    void SetGoodsPosition(CGoodsEntity& entity, int16_t position);
    void OnGoodsPlaced(struct_SC_Goods& goods, bool skill);
    void ForgetSale();

    PrivateStoreData m_Data;
    CStaticText m_ShopNameText;
    GUIEditBox m_ShopNameBox{kMaxShopName};
    CLogInButton m_NameButton;
    CInputDienBox m_PriceBox;
    int32_t m_nChosenCell = -1;
    uint8_t m_bPending = 0;
    int16_t m_nInputMode = 0;
    uint64_t m_nPrice = 0;
    /// The bag item or book skill waiting for its price and the server's answer; the entities own them.
    CItemRef m_pSaleItem;
    CSkillRef m_pSaleSkill;
};
