#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/gs_result.h"
#include "netlib/item_records.h"
#include "netlib/small_records.h"

class CItemEntity;
class GUIEditBox;
struct GUIPoint;

// The item and trade windows as the session's handlers and the layers below the windows see them. Each
// window class of the windows layer implements its interface. The operations take the decoded fields of a
// message in wire order.

/// The inventory's item grids (shares window id 8 with the equipment).
class ICarryBox {
public:
    /// The page (0 to 3) of a bag index; the index counts 1000 per page, from 1000.
    static int32_t PageOfIndex(int32_t index) { return index / 1000 - 1; }

    virtual ~ICarryBox() = default;
    /// Places an owned item into the grids.
    virtual void InsertItem(TItem* item) = 0;
    /// Places the item at a cell; (-1, -1) is the first free place.
    virtual void AddItem(int32_t itemID, TItem* item, int32_t x, int32_t y) = 0;
    /// Removes the own item and its entity; unless quiet, tells the player it was dropped.
    virtual void DeleteItem(int16_t tempUUID, bool quiet) = 0;
    virtual void DeleteItemByUUID(int16_t itemIndex, int16_t tempUUID) = 0;
    /// The absolute inventory index of the first free place for the item, or -1.
    virtual int32_t FindEmptySpace(int32_t itemID) = 0;
    /// 1 when a stack of that item with room for more exists, else -1.
    virtual int32_t CanStackItem(int32_t itemID) = 0;
    /// An item held on the cursor goes back into its inventory cell.
    virtual void ReturnHeldItem() = 0;
    /// One fewer of the item, or the last one removed.
    virtual void OnUseItem(CItemEntity* entity) = 0;
    /// The item taken out of the warehouse goes into the inventory.
    virtual void OnDrawBankItem(struct_SC_BankItemParam& param) = 0;
    /// Rebuilds the grids from the game client's item entities.
    virtual void ReloadItemList(int32_t value) = 0;
    virtual bool IsDropPending() = 0;
    virtual void SetDropPending(bool pending) = 0;
    /// Puts the item at the cell under the point; (-1, -1) is its own place or the first free one.
    virtual bool PutItem(int32_t itemID, TItem* item, int32_t x, int32_t y) = 0;
    /// A use of an item waits for the server.
    virtual bool IsUsePending() const = 0;
    /// The warehouse item held on the cursor is withdrawn into the cell under the point; (-1, -1) is the
    /// first free place.
    virtual int32_t WithdrawHeldBankItem(int32_t x, int32_t y) = 0;
    /// Counts the potions of the grids again.
    virtual void CountPotions() = 0;
    /// The absolute inventory index of the cell under the point where the item fits, or -1.
    virtual int32_t FindSpaceAt(int32_t x, int32_t y, int32_t itemID) = 0;
    /// The store goods held on the cursor are bought into the bag.
    virtual bool BuyHeldGoods() = 0;
    /// The page the held item was lifted from is no longer marked.
    virtual void UnSelectHeldPage() = 0;
    /// The HP potions in the usable pages; -1 while no page is usable.
    virtual int32_t GetHPPotionCount() = 0;
    virtual int32_t GetMPPotionCount() = 0;
    /// The first potion of a kind (1 HP, 2 MP) in the usable pages, or null.
    virtual TItem* FindPotion(int32_t kind) = 0;
    /// The window's top-left corner.
    virtual GUIPoint Origin() const = 0;
    /// Places the item in the cell of its inventory index, or greyed under it when the cell is taken;
    /// false when neither takes it.
    virtual bool InsertItemAnyPage(TItem* item) = 0;
    /// Into its own cell, locked, lent to the window whose box id is the owner.
    virtual bool PushItemLocked(TItem* item, int32_t owner) = 0;
    /// Empties the item's own cell when it shows that item (same TempUUID); true when it did.
    virtual bool RemoveItem(TItem* item) = 0;
    /// Every item lent to the box goes back to the bag.
    virtual void ReleaseItemsOfBox(int32_t boxID) = 0;
    /// Opens the bag beside the inventory window.
    virtual void Show() = 0;
    /// Places the bag with its top-left corner at the point.
    virtual void SetPos(int32_t x, int32_t y) = 0;
    /// Shows the page; only usable pages are selected.
    virtual void SetPage(int32_t page) = 0;
    /// The absolute inventory index of the first place where a window's result or prize fits: the cells of
    /// items lent to a window count as free (they come back after the result), reserved cells as taken;
    /// -1 for none.
    virtual int32_t FindFreeSpace(int32_t itemID) = 0;
    /// Places an owned item in the cell of its inventory index, else at the first free place; true when it
    /// is placed or rests on no bag page, false when no place takes it.
    virtual bool InsertItemChecked(TItem* item) = 0;
    /// The cells the item would take at the bag index count as taken for FindFreeSpace until cleared; false
    /// when they are not free.
    virtual bool ReserveSpace(int32_t bagIndex, int32_t itemID) = 0;
    virtual void ClearReservedSpace() = 0;
};

/// The equipment of the inventory window.
class IInventoryWindow {
public:
    static constexpr int32_t kFirstWeapon = 11;
    /// The window's authored width: the bag opens beside it.
    static constexpr int32_t kWidth = 253;
    /// The window's authored height: the skill book opens below it.
    static constexpr int32_t kHeight = 368;
    /// The ring cells, whose items the buff strip shows.
    static bool IsRingSlot(int32_t n) { return n == 21 || n == 22; }

    virtual ~IInventoryWindow() = default;
    virtual int32_t GetActiveWeaponItemID() = 0;
    /// 11 to 14.
    virtual int32_t GetActiveWeaponKind() = 0;
    virtual void SetWeaponKind(int32_t kind) = 0;
    /// The item in an equipment cell, or null.
    virtual TItem* GetEquipItem(int32_t cell) = 0;
    /// Empties the cell; true when it held something.
    virtual bool ClearEquipCell(int32_t cell) = 0;
    virtual void UpdateRingParam() = 0;
    virtual void ReloadEquipList() = 0;
    /// The active weapon loses durability from a hit it dealt.
    virtual void DecWeaponDurability() = 0;
    /// The notice of items the inventory could not show comes at the next frame.
    virtual void PostHiddenItemErrors() = 0;
    /// The item ids in the window's group of six further cells and its group of two (0 empty).
    virtual void GetBonusCellItems(int32_t six[6], int32_t two[2]) = 0;
    /// 1 when an equipment cell holds an item, 0 when it is empty, -1 for no such cell.
    virtual int32_t IsEquipped(int32_t n) const = 0;
    virtual void Show() = 0;
    /// The window's top-left corner.
    virtual GUIPoint Origin() const = 0;
    virtual bool IsShow() = 0;
    /// The equipment cell under the point, or -1.
    virtual int32_t GetEquipIndexAt(int32_t x, int32_t y) = 0;
    /// The bag beside the window is unfolded.
    virtual bool IsCarryBoxOpen() const = 0;
    /// Folds or unfolds the bag.
    virtual void ToggleExpand() = 0;
    /// Works out the worn jewellery's collection bonus again; true when one applies.
    virtual bool UpdateJewelryCollection(bool announce, bool send) = 0;
    /// The game client's active weapon becomes the worn one of the active kind.
    virtual void SetClientDefaultWeapon() = 0;
};

/// The warehouse's stored items, its gold, and the own Lune amount kept beside them.
class IBankData {
public:
    virtual ~IBankData() = default;
    /// Deletes every stored item.
    virtual void Clear() = 0;
    /// Wraps a copy of the record in an item entity and stores it.
    virtual void AddItem(const TItem& item) = 0;
    /// A stored item has the TempUUID.
    virtual bool HoldsItem(int16_t tempUUID) = 0;
    /// The stored gold, as the server's 64-bit amount.
    virtual void SetGold(uint64_t gold) = 0;
    virtual int32_t GetLune() = 0;
    virtual void SetLune(int32_t lune) = 0;
};

/// The warehouse window (19).
class IWareHouse {
public:
    virtual ~IWareHouse() = default;
    virtual void OnDepositItem(struct_SC_DepositItemParam& param) = 0;
    virtual void OnDepositGold(struct_SC_DepositBankParam& param) = 0;
    virtual void OnDrawBankGold(struct_SC_BankParam& param) = 0;
    /// Rebuilds the stored items' grids from the bank data.
    virtual void ReloadList() = 0;
    /// The NPC the warehouse was opened at; 0 when it was opened without one.
    virtual int32_t GetNpcID() = 0;
    /// A withdrawal waits for the server.
    virtual bool IsDrawPending() = 0;
    virtual void SetDrawPending(bool pending) = 0;
    /// The item held on the cursor goes back into its warehouse cell; the cursor keeps it.
    virtual void PutBackHeldItem() = 0;
    /// The stored item the server handed out leaves the grids.
    virtual void OnItemWithdrawn(int16_t uuid) = 0;
    virtual bool IsShow() = 0;
    /// 1 keeps the inventory open.
    virtual bool Close(bool keepInventory) = 0;
    /// Opens the warehouse with the inventory beside it.
    virtual void Show() = 0;
    /// The NPC the warehouse is opened at; 0 for none.
    virtual void SetNpcID(int16_t npc) = 0;
    /// The password the avatar screen read with the bank balance; kept only in memory.
    virtual void SetPassword(const std::string& password) = 0;
    /// The stored items the warehouse could not show, as the bank balance counted them.
    virtual void SetHiddenItemCount(int32_t count) = 0;
};

/// The barter window (6).
class IBarter {
public:
    virtual ~IBarter() = default;
    /// The barter completed: the partner's items, skills and gold come over.
    virtual void OnEndBarter(int32_t partnerID, std::vector<TItem> items, std::vector<TSkill> skills,
                             uint64_t gold) = 0;
    /// The barter was cancelled or refused.
    virtual void ShowBarterResult(int32_t value, int16_t code) = 0;
    virtual void OnRequestBarter(int32_t avatarID) = 0;
    virtual void OnResponseBarter(int32_t avatarID, int16_t answer) = 0;
    /// The partner changed the offer.
    virtual void OnDealing(int32_t partnerID, std::vector<TItem>& items, std::vector<TSkill>& skills,
                           uint64_t gold, int32_t lune) = 0;
    virtual bool IsShow() = 0;
    virtual void Close() = 0;
    /// Asks the avatar for a barter and makes it the partner; false for id 0.
    virtual bool RequestBarter(uint32_t avatarID) = 0;
    /// Answers an incoming barter request (accept or refuse).
    virtual void ResponseBarter(bool accept) = 0;
    /// Withdraws the own barter request.
    virtual void CancelBarter() = 0;
    /// The barter-active flag: a barter runs (both sides agreed), not only requested or shown.
    virtual bool IsBarterActive() = 0;
    /// The own offer was accepted: the own items stay where they are until the barter ends.
    virtual bool IsOfferAccepted() = 0;
    virtual GUIEditBox& GoldBox() = 0;
    virtual GUIEditBox& LuneBox() = 0;
    /// The window's top-left corner: the skill book opens beside it.
    virtual GUIPoint Origin() const = 0;
};

/// The NPC store (18). Each result is the operation's own.
class ITrade {
public:
    virtual ~ITrade() = default;
    virtual GS_RESULT OnBuyItem(int32_t itemID, int16_t value1, int16_t value2, uint64_t gold) = 0;
    virtual GS_RESULT OnSellItem(int16_t tempUUID, uint64_t gold) = 0;
    virtual GS_RESULT OnBuySkill(TSkill& skill, uint64_t gold) = 0;
    virtual GS_RESULT OnSellSkill(int16_t tempUUID, uint64_t gold) = 0;
    /// Fills the store's item and skill views from the client's lists.
    virtual void ReloadList() = 0;
    /// Both request-pending flags are cleared.
    virtual void ClearRequests() = 0;
    /// A buy or a sell waits for the server.
    virtual bool IsRequestPending() = 0;
    /// Asks the server for the item picked in the store.
    virtual void BuyItem(int32_t itemID) = 0;
    /// The store forgets the goods it put on the cursor.
    virtual void ClearPickedGoods() = 0;
    /// Asks the server for the skill picked in the store.
    virtual bool BuySkill(int32_t skillID) = 0;
    /// A purchase dropped elsewhere and still unanswered is forgotten.
    virtual void ClearBuyRequest() = 0;
    /// Sells the skill held on the cursor; false when it cannot be sold.
    virtual bool SellHeldSkill() = 0;
    /// The store of the NPC opens; false when it did not (an item held, or the NPC keeps no store).
    virtual bool OpenStoreOf(int16_t npcID) = 0;
    /// The window's authored height: the skill book opens below it.
    static constexpr int32_t kHeight = 356;
    /// The window's top-left corner.
    virtual GUIPoint Origin() const = 0;
};

/// The own vending stand's window (25).
class IPrivateStore {
public:
    virtual ~IPrivateStore() = default;
    virtual void OnItemToGoods(struct_SC_Goods& goods) = 0;
    virtual void OnSkillToGoods(struct_SC_Goods& goods) = 0;
    virtual void OnGoodsToItem(struct_GoodsToItem& param) = 0;
    virtual void OnGoodsToSkill(struct_GoodsToSkill& param) = 0;
    virtual void OnSellOutGoods(struct_SC_SellOut_Goods& param) = 0;
    virtual void OnOtherAvatarShopName(int32_t avatarID, CString& shopName) = 0;
    virtual void OnOtherAvatarShopState(struct_OtherAvatar_ShopState& state) = 0;
    /// The own avatar's shop state becomes 1 while the stand holds goods, else 0.
    virtual void UpdateShopState() = 0;
    /// A failed request of the stand.
    virtual void OnResultError(GS_RESULT code) = 0;
    virtual bool IsOpen() = 0;
    /// Rebuilds the stand's goods from the stand's data.
    virtual void ReloadList() = 0;
    /// The goods held on the cursor, released on the bag at the point, go back into the bag.
    virtual void GoodsToItem(int32_t x, int32_t y) = 0;
    /// The goods skill held on the cursor, released on the skill book at the point, goes back into the book.
    virtual void GoodsToSkill(int32_t x, int32_t y) = 0;
    /// The stand's price box is open for the goods being put up.
    virtual bool IsPriceInputOpen() = 0;
    /// The shop-name box or the price box has the keyboard.
    virtual bool IsTyping() = 0;
    /// Enter: while the shop-name box has the keyboard its text becomes the shop name, else an open price box
    /// is confirmed as by its OK button; true when the stand took the line.
    virtual bool TakeTypedLine() = 0;
    /// A request of the stand waits for the server.
    virtual bool IsPending() const = 0;
    /// The stand is shown and its shop-name box has the keyboard.
    virtual bool IsShopNameTyping() const = 0;
};

/// Another avatar's vending stand, as the own avatar browses it (26).
class IOtherPrivateStore {
public:
    /// The window as the source of a held item.
    static constexpr int32_t kBoxID = 19;

    virtual ~IOtherPrivateStore() = default;
    /// 1 keeps the inventory open; false while something is held on the cursor.
    virtual bool Close(bool keep) = 0;
    /// Empties the window and asks the server for that avatar's goods.
    virtual void RequestCatalogue(int32_t avatarID) = 0;
    virtual void Show() = 0;
    virtual bool IsShow() = 0;
    /// The purchase-pending flag is cleared.
    virtual void ClearPurchasePending() = 0;
    virtual void OnGetCatalogue(int32_t ownerID, std::vector<TGoods>& goods) = 0;
    virtual GS_RESULT OnBuyGoodsItem(struct_SC_Buy_GoodsItem& param) = 0;
    virtual GS_RESULT OnBuyGoodsSkill(struct_SC_Buy_GoodsSkill& param) = 0;
    virtual void OnSellGoods(struct_Sell_Goods& param) = 0;
    virtual void OnResultError(GS_RESULT code) = 0;
    /// The goods item held on the cursor, released on the bag at the point, is bought.
    virtual void BuyHeldGoods(int32_t x, int32_t y) = 0;
    /// A purchase waits for the server.
    virtual bool IsBuying() const = 0;
    /// The avatar whose stand is shown; -1 for none.
    virtual int32_t GetOwnerID() const = 0;
    /// A stand's new name: the title takes it while this window shows that avatar's stand. True when the
    /// title changed.
    virtual bool OnOwnerShopName(int32_t avatarID, const std::string& name) = 0;
};

/// The own stand's goods, keyed by TempUUID.
class IPrivateStoreData {
public:
    virtual ~IPrivateStoreData() = default;
    virtual void AddGoods(const TGoods& goods) = 0;
    virtual void Clear() = 0;
};
