/*
 * Shows another avatar's vending stand and buys from it. A catalogue answer is turned into records
 * held in m_Items and m_Skills, and the cells of the two grids, the cursor and the pending
 * references point at those records without owning them. So whatever shows a record has to let go
 * before FreeRecord or ClearGoods destroys it. Goods travel from a cell to the cursor, and from
 * there back to their cell or, through BuyHeld, into the pending references. m_bBuying blocks
 * further clicks on the goods and further purchases until an answer, a refusal or a reset ends the
 * wait.
 */
#include "client/windows/items/other_private_store.h"

#include <algorithm>
#include <utility>

#include "client/base/chat_type.h"
#include "client/base/client_log.h"
#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/private_store_data.h"
#include "client/world/avatar_entity.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// Results of the two purchase answers: 3 when the goods could not be stored or the seller is out
// of view, 23 when there is no client session.
constexpr GS_RESULT kResultFailureOp = 3;
constexpr GS_RESULT kResultNoSessionOp = 23;

// Gives an empty text for a null avatar or one without a record, so callers can format a line
// without checking first.
std::string NicknameOp(const CAvatarEntity* avatar) {
    const TAvatar* record = avatar ? avatar->GetTAvatar() : nullptr;
    return record ? std::string(static_cast<const char*>(record->GetNickname())) : std::string();
}

}  // namespace

COtherPrivateStore::COtherPrivateStore(GUI_MainGame& main)
    : CStandWindow(main, WINDOW_OTHERPRIVATESTORE, kBoxID) {}

COtherPrivateStore::~COtherPrivateStore() = default;

// Window and layout.

void COtherPrivateStore::Create() {
    CreateFrame();
    m_NamePlate.SetTexID("private_store1.shd");
    // Cleared before the layout because PlaceNameRow reads this flag to place the title and sets
    // it afterwards.
    m_bLaidOut = false;
    Layout(true);
}

void COtherPrivateStore::PlaceNameRow() {
    m_NamePlate.SetTexRect(76, 876, 796, 84);
    PlaceAt(m_NamePlate, m_nX + ScaleX(13), m_nY + ScaleY(36), ScaleX(199), ScaleY(21));
    // The title stands one step further right from the second layout on.
    PlaceAt(m_TitleText, m_nX + ScaleX(m_bLaidOut ? 6 : 5), m_nY + ScaleY(4), ScaleX(191), ScaleY(18));
    PlaceAt(m_ShopNameText, m_nX + ScaleX(13), m_nY + ScaleY(38), ScaleX(153), ScaleY(18));
    // Set after the title was placed, so the first pass uses offset 5 and later passes use 6.
    m_bLaidOut = true;
}

bool COtherPrivateStore::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Frame1.HitTest(x, y);
}

// Opening and closing.

void COtherPrivateStore::RequestCatalogue(int32_t avatarID) {
    // The old goods go at once, so the stand stays empty until OnGetCatalogue fills it. The new
    // owner's id is taken from that answer, not from this call.
    ClearGoods();
    GetGameClient().CS_Get_Catalogue(static_cast<uint32_t>(avatarID));
}

void COtherPrivateStore::Show() {
    // A held item would block Close later, so the stand does not open over one.
    if (Cursor().IsHolding() || m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_OTHERPRIVATESTORE);
    if (GetGameClient().GetMyAvatarEntity())
        m_TitleText.SetText(platform::FormatText(LoadTextStringCopy(kTextVendingStand),
                                                 NicknameOp(GetGameClient().GetMyAvatarEntity())));
    m_bShow = 1;
    m_bBuying = 0;
    // The bag and the skill book open with the stand because BuyHeld looks for the target place in
    // them.
    m_Main.Families().Inventory().Show();
    m_Main.Families().SkillInventory().Show(false);
    GetGUIHost().SetMouseMessage(7);
}

void COtherPrivateStore::StartFromAvatar() {
    Close(false);
}

// Refuses with false while anything is on the cursor, so code that has to close the stand empties
// the cursor first. With keep set the bag and the skill book stay open.
bool COtherPrivateStore::Close(bool keep) {
    if (Cursor().IsHolding()) return false;
    m_Main.MenuProc().RemoveMenu(WINDOW_OTHERPRIVATESTORE);
    m_bShow = 0;
    m_bBuying = 0;
    if (!keep) {
        for (int32_t id : {WINDOW_INVENTORY, WINDOW_SKILLINVENTORY}) m_Main.CloseShown(id, false);
    }
    // -1 stands for no owner: OnOwnerShopName and CloseIfOwnerGone then do nothing.
    m_nOwnerID = -1;
    // This also forgets a purchase still waiting for its answer, so a refusal that comes later
    // finds no goods to put back.
    ClearGoods();
    GetGUIHost().SetMouseMessage(7);
    return true;
}

void COtherPrivateStore::DropHeldAndClose() {
    // The stand's goods leave the cursor first, because Close refuses while something is held.
    Cursor().ResetItemFrom(kBoxID);
    Close(false);
}

// Goods.

void COtherPrivateStore::ClearGoods() {
    // Goods of this stand on the cursor go with the records they point at.
    Cursor().ResetItemFrom(kBoxID);
    // The cells are emptied before the vectors below, since they point at the records the vectors
    // own.
    for (CItemBox* grid : {m_pStandBox.get(), m_pOverflowBox.get()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    m_Items.clear();
    m_Skills.clear();
    // The pending goods were owned by the vectors just cleared, so the references must not outlive
    // them.
    m_pPendingItem = nullptr;
    m_pPendingSkill = nullptr;
}

// Finds the owner by address and erases it, which destroys the record. Cells and cursor must have
// let go before the call, and the pointer passed in must not be used after it. A null argument is
// skipped.
void COtherPrivateStore::FreeRecord(const TItem* item, const TSkill* skill) {
    if (item) std::erase_if(m_Items, [item](const ItemRecordPtr& p) { return p.get() == item; });
    if (skill) std::erase_if(m_Skills, [skill](const SkillRecordPtr& p) { return p.get() == skill; });
}

// Does nothing when no purchase waits, so the answers can call it without asking.
void COtherPrivateStore::FreePending() {
    FreeRecord(m_pPendingItem, m_pPendingSkill);
    m_pPendingItem = nullptr;
    m_pPendingSkill = nullptr;
}

void COtherPrivateStore::OnGetCatalogue(int32_t ownerID, std::vector<TGoods>& goods) {
    // The owner is taken even when its avatar is not in view; the two texts then stay as they
    // were.
    m_nOwnerID = ownerID;
    const CClientSession* session = GetGameClient().GetClientSession();
    if (CAvatarEntity* owner = session ? session->FindAvatarEntity(static_cast<uint32_t>(ownerID)) : nullptr;
        owner && owner->GetTAvatar()) {
        m_TitleText.SetText(NicknameOp(owner));
        m_ShopNameText.SetText(static_cast<const char*>(owner->GetTAvatar()->GetShopName()));
    }
    // A second catalogue replaces the first instead of adding to it. Goods on the cursor or
    // waiting for an answer go too.
    ClearGoods();
    for (const TGoods& g : goods) PlaceGoods(g);
}

// The test for -1 keeps an avatar id of -1 from matching a stand that has no owner.
bool COtherPrivateStore::OnOwnerShopName(int32_t avatarID, const std::string& name) {
    if (!m_bShow || m_nOwnerID == -1 || m_nOwnerID != avatarID) return false;
    m_TitleText.SetText(name);
    return true;
}

// Tries the goods as an item and then as a skill; goods that yield neither view are skipped. The
// catalogue gives a stand position, so 5007 becomes cell 7, while a plain 7 stays 7.
void COtherPrivateStore::PlaceGoods(const TGoods& goods) {
    const int32_t id = goods.GetGoodsID();
    const auto cell = static_cast<int16_t>(ToCellIndex(goods.GetGoodsIndex()));
    if (ItemRecordPtr item = CGoodsEntity::MakeItemView(goods)) {
        // The overflow grid is tried only after the first grid refused the cell.
        if (!m_pStandBox->PushItem(cell, id, item.get(), nullptr, -1, 0) &&
            !m_pOverflowBox->PushItem(cell, id, item.get(), nullptr, -1, 0))
            return;  // fits neither grid: the record goes
        // The record keeps its address when its owner moves into the vector, so the pointer the
        // cell just received stays good.
        m_Items.push_back(std::move(item));
    } else if (SkillRecordPtr skill = CGoodsEntity::MakeSkillView(goods)) {
        if (!m_pStandBox->PushItem(cell, id, nullptr, skill.get(), -1, 0) &&
            !m_pOverflowBox->PushItem(cell, id, nullptr, skill.get(), -1, 0))
            return;
        m_Skills.push_back(std::move(skill));
    }
}

// Goods of the visited stand were sold and leave it. News about another avatar's stand is ignored,
// and so is a temp id that no cell of the first grid holds.
void COtherPrivateStore::OnSellGoods(struct_Sell_Goods& param) {
    if (param.m_nAvatarID != m_nOwnerID) return;
    const int32_t n = m_pStandBox->FindIndexByTempUUID(param.m_nTempUUID);
    if (n < 0) return;
    // The record pointers are read while the cell still exists, as the cell is the way from the
    // temp id to the record. The record is freed only after PopItem has let go of it.
    TItem* item = m_pStandBox->GetItem(n);
    TSkill* skill = m_pStandBox->GetSkill(n);
    m_pStandBox->UnSelect();
    m_pStandBox->PopItem(n);
    FreeRecord(item, skill);
}

// Mouse.

bool COtherPrivateStore::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    GUIItem& cursor = Cursor();
    // The close button works with an empty hand only, in line with Close, which refuses while
    // something is held.
    if (!cursor.IsHolding() && m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    if (IsOnGoodsArea(x, y) && !m_bBuying) {
        if (cursor.IsHolding())
            OnDropOnGoods();
        else
            PickGoodsAt(x, y);
    }
    return false;
}

// Only goods lifted from this stand may be put down here. Anything else stays on the cursor and
// the error sound plays.
void COtherPrivateStore::OnDropOnGoods() {
    if (Cursor().IsHoldFrom(kBoxID))
        DropHeldGoods();
    else
        GetSessionHost().PlayEffectSound("error.wav");
}

// Lifts goods from the first grid alone; those greyed in the overflow grid cannot be picked up or
// bought.
void COtherPrivateStore::PickGoodsAt(int32_t x, int32_t y) {
    if (!m_pStandBox->SelectItemAt(x, y)) return;
    const int32_t id = m_pStandBox->GetSelectedID();
    // PickUpItem works on the selected cell, so the selection comes first and is taken back when
    // the lift fails.
    if (!m_pStandBox->PickUpItem(kBoxID, -1, false)) {
        m_pStandBox->UnSelect();
        return;
    }
    Cursor().PlayItemSound(id);
}

// Puts held goods back into the cell their record names, wherever the mouse is. Returns false when
// nothing of this stand is held or the cell no longer takes them.
bool COtherPrivateStore::DropHeldGoods() {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(kBoxID)) return false;
    TItem* item = cursor.GetHoldItem();
    TSkill* skill = cursor.GetHoldSkill();
    const int32_t index = item ? item->GetItemIndex() : skill ? skill->GetSkillIndex() : -1;
    const int32_t id = cursor.GetHoldID();
    if (index < 0 ||
        !m_pStandBox->PushItem(static_cast<int16_t>(ToCellIndex(index)), id, item, skill, -1, 0)) {
        // Its cell went meanwhile: the goods leave the window with their record.
        cursor.ResetItem();
        // The cursor was emptied one step earlier, because it pointed at the record that is
        // destroyed here.
        FreeRecord(item, skill);
        return false;
    }
    m_pStandBox->UnSelect();
    cursor.ResetItem();
    cursor.PlayItemSound(id);
    return true;
}

// Checks room, class and money before anything is sent; each refusal leaves the goods on the
// cursor for another try. Once the request is out, the goods move from the cursor to the pending
// references.
bool COtherPrivateStore::BuyHeld(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(kBoxID) || m_bBuying) return false;
    TItem* item = cursor.GetHoldItem();
    TSkill* skill = cursor.GetHoldSkill();
    const int32_t id = cursor.GetHoldID();
    int32_t index = -1;
    int32_t price = 0;
    int16_t tempUUID = 0;
    if (item && GUIItem::IsItemID(id)) {
        index = m_Main.Families().CarryBox().FindSpaceAt(x, y, id);
        if (index < 0) return m_Main.ErrorBox().Show(kTextNoInventoryRoom, 1), false;
        // The record made from the catalogue carries the stand's price in its user index.
        price = item->GetUserIndex();
        tempUUID = item->GetTempUUID();
    } else if (skill && GUIItem::IsSkillID(id)) {
        ISkillInventory& book = m_Main.Families().SkillInventory();
        // A skill no page of the own class takes has no room either: the class is the reason to give.
        const bool noClass = book.GetSkillPage(id) < 0;
        index = noClass ? -1 : book.GetEmptySkillIndex(x, y, id);
        if (noClass) return m_Main.ErrorBox().Show(kTextWrongRace, 1), false;
        if (index < 0) return m_Main.ErrorBox().Show(kTextNoSkillWindowRoom, 1), false;
        price = skill->GetUserIndex();
        tempUUID = skill->GetTempUUID();
    } else {
        return false;
    }
    if (CAvatarEntity* me = GetGameClient().GetMyAvatarEntity()) {
        // Without an own avatar or its private data the balance is not checked and the request
        // still goes out. A price of -1 widens to 18446744073709551615, which a smaller balance
        // does not cover.
        const TPrivData* own = GetSessionHost().GetAvatarPrivData(me);
        // A negative price widens to a huge one, as the server would read it.
        if (own && own->GetGold() < static_cast<uint64_t>(static_cast<int64_t>(price)))
            return m_Main.ErrorBox().Show(kTextDontHaveEnoughDien, 1), false;
    }
    struct_Buy_Goods request{m_nOwnerID, tempUUID, static_cast<int16_t>(index)};
    GetGameClient().CS_Avatar_Buy_Goods(request);
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    // The record stays in m_Items or m_Skills although neither a grid nor the cursor shows it now.
    // These references let the answer free it or put it back.
    m_pPendingItem = item;
    m_pPendingSkill = skill;
    m_bBuying = 1;
    return true;
}

// Server answers.

GS_RESULT COtherPrivateStore::SellerLine(int32_t sellerID, const std::string& goodsName, int32_t price) {
    // The session is used unchecked here: both callers return before this point when there is
    // none.
    const CAvatarEntity* seller =
        GetGameClient().GetClientSession()->FindAvatarEntity(static_cast<uint32_t>(sellerID));
    // The goods are the player's already; only the line naming the seller needs the seller in view.
    if (!seller) return kResultFailureOp;
    // An empty name comes from an item or skill without a template. The purchase still counts as
    // done, just without a chat line.
    if (goodsName.empty()) return 0;
    const std::string text = platform::FormatText(LoadTextStringCopy(kTextSellsYou), NicknameOp(seller),
                                                  goodsName, platform::FormatText("%d", price));
    GetSessionHost().AddChatLine(ChatType::kSystem, text, Rgba::kLilac, "");
    return 0;
}

GS_RESULT COtherPrivateStore::OnBuyGoodsItem(struct_SC_Buy_GoodsItem& param) {
    m_bBuying = 0;
    // The stand's own view of the goods is freed; what the player receives is a separate record
    // made from the answer.
    FreePending();
    CGameClient& client = GetGameClient();
    // A temp id the bag or the warehouse holds already would put one id into two places.
    TItem* bought = client.AddOwnItem(param.m_Item, "SC_Buy_GoodsItem");
    ICarryBox& bag = m_Main.Families().CarryBox();
    if (!bought || !bag.InsertItemAnyPage(bought)) return kResultFailureOp;
    // m_nGold is the new balance, not the price, so it replaces the old amount.
    if (CAvatarEntity* me = client.GetMyAvatarEntity())
        if (TPrivData* own = GetSessionHost().GetAvatarPrivData(me)) own->SetGold(param.m_nGold);
    bag.CountPotions();
    // Checked here because SellerLine needs the session to find the seller.
    if (!client.GetClientSession()) return kResultNoSessionOp;
    const CItemTemplate* t = m_World.FindItemTemplate(param.m_Item.GetItemID());
    return SellerLine(param.m_nAvatarID, t ? std::string(t->m_strName) : std::string(), param.m_nPrice);
}

GS_RESULT COtherPrivateStore::OnBuyGoodsSkill(struct_SC_Buy_GoodsSkill& param) {
    m_bBuying = 0;
    FreePending();
    CGameClient& client = GetGameClient();
    const int16_t uuid = param.m_Skill.GetTempUUID();
    // A temp id that already has a skill entity is refused, so that one id never names two skills.
    if (client.FindSkillEntity(uuid) || !client.AddSkillEntity(new TSkill(param.m_Skill)))
        return kResultFailureOp;
    // The skill book must show the record the entity owns, so the entity is fetched again after it
    // was added.
    CSkillEntity* entity = client.FindSkillEntity(uuid);
    if (entity) m_Main.Families().SkillInventory().RePushSkill(entity->GetSkill());
    if (CAvatarEntity* me = client.GetMyAvatarEntity())
        if (TPrivData* own = GetSessionHost().GetAvatarPrivData(me)) own->SetGold(param.m_nGold);
    if (!client.GetClientSession()) return kResultNoSessionOp;
    const CSkillTemplate* t = m_World.FindSkillTemplate(param.m_Skill.GetSkillID());
    return SellerLine(param.m_nAvatarID, t ? std::string(t->m_strName) : std::string(), param.m_nPrice);
}

// Ends the wait whatever the code is. Codes 33 and 80 to 84, both ends included, close the stand;
// any other code, such as 79 or 85, puts the pending goods back.
void COtherPrivateStore::OnResultError(GS_RESULT code) {
    m_bBuying = 0;
    if (code == 33 || (code >= 80 && code <= 84)) {
        if (m_bShow) DropHeldAndClose();
        return;
    }
    // Any other refusal of the purchase: the goods are still on sale and go back to their cell.
    if (!m_pPendingItem && !m_pPendingSkill) return;
    // The pending references are looked up in the owning vectors, which gives pointers the grid
    // can take. Goods no longer owned leave both null, and the index then becomes -1.
    TItem* item = nullptr;
    TSkill* skill = nullptr;
    for (auto& p : m_Items)
        if (p.get() == m_pPendingItem) item = p.get();
    for (auto& p : m_Skills)
        if (p.get() == m_pPendingSkill) skill = p.get();
    const int32_t index = item ? item->GetItemIndex() : skill ? skill->GetSkillIndex() : -1;
    const int32_t id = item ? item->GetItemID() : skill ? skill->GetSkillID() : 0;
    // When the cell does not take the goods back, nothing would show their record any more, so it
    // is freed.
    if (index < 0 || !m_pStandBox->PushItem(static_cast<int16_t>(ToCellIndex(index)), id, item, skill, -1, 0))
        FreePending();
    m_pPendingItem = nullptr;
    m_pPendingSkill = nullptr;
}

// Drawing.

bool COtherPrivateStore::IsOwnerVending() {
    // A missing session or an owner out of view counts as not vending, the same as an owner who
    // stopped.
    const CClientSession* session = GetGameClient().GetClientSession();
    const CAvatarEntity* owner =
        session ? session->FindAvatarEntity(static_cast<uint32_t>(m_nOwnerID)) : nullptr;
    return owner && owner->IsVending();
}

bool COtherPrivateStore::CloseIfOwnerGone() {
    // Without an owner id the catalogue has not arrived yet, and a stand just opened must not
    // close for that.
    if (!m_bShow || m_nOwnerID == -1 || IsOwnerVending()) return false;
    DropHeldAndClose();
    // The visitor reads that the store closed, as when its owner closes it: "You have closed your shop." is
    // the owner's own text.
    m_Main.ErrorBox().Show(kTextStoreClosed, 1);
    return true;
}

void COtherPrivateStore::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    DrawFrame();
    m_NamePlate.Draw();
    m_ShopNameText.DrawText(1);
    DrawGoods();
    // Runs after the drawing because closing empties the grids that DrawGoods reads.
    CloseIfOwnerGone();
}
