/*
 * Runs the player's own vending stand. m_Data owns the goods, and the two grids and the cursor
 * point at the item and skill views in its entities, so a reload can rebuild the cells from it at
 * any time. To sell, a held item is dropped on a cell, ChooseSaleCell remembers both, the price
 * box asks, ConfirmPrice sends the request, and OnGoodsPlaced moves the item out of the bag.
 * Taking goods back also waits for its answer, while moving them within the stand is applied at
 * once. m_bPending is set during the waits and blocks clicks on the goods.
 */
#include "client/windows/items/private_store.h"

#include <utility>

#include "client/base/chat_type.h"
#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// May be null, which is why callers test it before use.
CConsoleInput* Line() {
    return GetGUIHost().GetConsoleInput();
}

}  // namespace

CPrivateStore::CPrivateStore(GUI_MainGame& main) : CStandWindow(main, WINDOW_PRIVATESTORE, kBoxID) {}

CPrivateStore::~CPrivateStore() = default;

CAvatarEntity* CPrivateStore::Me() {
    return GetGameClient().GetMyAvatarEntity();
}

// Four percent of the price, rounded down, but at least 1: 1000 gives 40, 30 gives 1, and 20 gives
// 0, which becomes 1. The product saturates instead of wrapping. The test reads the low 32 bits of
// the fee as a signed number, so a fee of 2147483648 counts as negative and also becomes 1.
uint64_t CPrivateStore::ListingFee(uint64_t price) {
    const uint64_t fee = SaturatingMul<uint64_t>(price, 4) / 100;
    // What the server charges at the least.
    return static_cast<int32_t>(static_cast<uint32_t>(fee)) <= 0 ? 1 : fee;
}

// Window and layout.

void CPrivateStore::Create() {
    CreateFrame();
    m_NameButton.SetTexID("private_store1.shd");
    m_NameButton.SetButtonRect(716, 144, 0, 1072, 0, 1152, 132, 80);
    m_NameButton.SetOwnerID(WINDOW_PRIVATESTORE);
    SetNameButtonLabel("");
    m_ShopNameBox = GUIEditBox(kMaxShopName);
    m_ShopNameBox.SetFocus(false, 101);
    m_PriceBox.Create(m_nX, m_nY + ScaleY(kHeight));
    // A stand set up anew asks no price: no cell is chosen and nothing waits for its price or an answer.
    m_nChosenCell = -1;
    ForgetSale();
    m_bPending = 0;
    Layout(true);
    // The goods live in m_Data, not in the grids, so they have to be put into cells again here.
    ReloadGoodsList();
}

void CPrivateStore::PlaceNameRow() {
    PlaceAt(m_TitleText, m_nX + ScaleX(15), m_nY + ScaleY(4), ScaleX(191), ScaleY(18));
    PlaceAt(m_NameButton, m_nX + ScaleX(179), m_nY + ScaleY(36), ScaleX(33), ScaleY(20));
    PlaceAt(m_NameButton.m_Label, m_nX + ScaleX(179), m_nY + ScaleY(36), ScaleX(33), ScaleY(20));
    PlaceAt(m_ShopNameText, m_nX + ScaleX(16), m_nY + ScaleY(38), ScaleX(160), ScaleY(18));
    PlaceAt(m_ShopNameBox, m_nX + ScaleX(16), m_nY + ScaleY(44), ScaleX(150), ScaleY(18));
}

bool CPrivateStore::HitTest(int32_t x, int32_t y) {
    // The price box hangs outside the frame but belongs to the window; without it in the test, a
    // click on the box would count as a miss.
    return m_bShow && (m_Frame2.HitTest(x, y) || m_PriceBox.HitTest(x, y));
}

void CPrivateStore::SetNameButtonLabel(const std::string& name) {
    // The label tells what the button will do: OK while there is no name, Change once there is
    // one.
    m_NameButton.m_Label.SetText(LoadTextStringCopy(name.empty() ? kTextOK : kTextChange));
}

// Opening and closing.

void CPrivateStore::Show() {
    if (Cursor().IsHolding() || m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_PRIVATESTORE);
    if (CAvatarEntity* me = Me(); me && me->GetTAvatar()) {
        const std::string nickname = static_cast<const char*>(me->GetTAvatar()->GetNickname());
        const std::string shopName = static_cast<const char*>(me->GetTAvatar()->GetShopName());
        m_TitleText.SetText(platform::FormatText(LoadTextStringCopy(kTextVendingStand), nickname));
        SetNameButtonLabel(shopName);
        m_ShopNameText.SetText(shopName);
    }
    m_bPending = 0;
    m_bShow = 1;
    // The console line is shared with other inputs, so leftover text goes and the length limit for
    // a shop name is set.
    if (CConsoleInput* line = Line()) {
        line->ClearText();
        line->SetInputLimit(kMaxShopName, true);
    }
    m_ShopNameBox.SetText("");
    m_ShopNameBox.SetFocus(false, 101);
    // Brings back goods that were lifted and never put down, since m_Data still lists them at
    // their last position.
    ReloadGoodsList();
    m_Main.Families().Inventory().Show();
    m_Main.Families().SkillInventory().Show(false);
    GetGUIHost().SetMouseMessage(7);
}

// The argument is not used: whether the bag stays open depends on the other windows. Returns
// false, with nothing changed, while the cursor holds something.
bool CPrivateStore::Close(bool /*keep*/) {
    // A price being asked keeps the item on the cursor: the price box answers first.
    if (Cursor().IsHolding()) return false;
    m_Main.MenuProc().RemoveMenu(WINDOW_PRIVATESTORE);
    m_bShow = 0;
    m_bPending = 0;
    // The shared line is cleared only when the shop name or the price was being typed into it, so
    // text meant for another input survives.
    if (m_ShopNameBox.HasFocus() || m_PriceBox.IsShow())
        if (CConsoleInput* line = Line()) line->ClearText();
    m_ShopNameBox.SetText("");
    m_ShopNameBox.SetFocus(false, 101);
    if (m_PriceBox.IsShow()) m_PriceBox.Close();
    // The visited stand, the store and the warehouse work with the bag too, so it stays open while
    // one of them is shown. The skill book closes regardless.
    const bool keepBag = m_Main.IsShown(WINDOW_OTHERPRIVATESTORE) || m_Main.IsShown(WINDOW_STORE) ||
                         m_Main.IsShown(WINDOW_WAREHOUSE);
    if (!keepBag) m_Main.CloseShown(WINDOW_INVENTORY, false);
    m_Main.CloseShown(WINDOW_SKILLINVENTORY, false);
    GetGUIHost().SetMouseMessage(7);
    return true;
}

// The goods.

void CPrivateStore::Clear() {
    // The cells and the cursor let go first and m_Data is cleared last, because it owns the views
    // they point at.
    m_pStandBox->UnSelect();
    m_pStandBox->ClearAll();
    m_pOverflowBox->UnSelect();
    m_pOverflowBox->ClearAll();
    // Goods of the stand on the cursor point at the views that go now.
    Cursor().ResetItemFrom(kBoxID);
    m_Data.Clear();
}

void CPrivateStore::StartFromAvatar() {
    if (m_bShow) Close(false);
    // Needed for a hidden stand as well: closing keeps the goods in m_Data, and the next avatar
    // must not find them.
    Clear();
    m_TitleText.SetText("");
    m_ShopNameText.SetText("");
    SetNameButtonLabel("");
}

// Rebuilds both grids from m_Data, which stays unchanged. It can be called at any time, also while
// goods of the stand are on the cursor.
void CPrivateStore::ReloadGoodsList() {
    for (CItemBox* grid : {m_pStandBox.get(), m_pOverflowBox.get()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    for (const auto& [tempID, entity] : m_Data.Goods()) {
        const TGoods* goods = entity->GetGoods();
        // Id 0 or position 0 marks goods that have no place on the stand.
        if (!goods || goods->GetGoodsID() == 0 || goods->GetGoodsIndex() == 0) continue;
        const int32_t id = goods->GetGoodsID();
        if (!GUIItem::IsItemID(id) && !GUIItem::IsSkillID(id)) continue;
        // Goods lifted onto the cursor stay there, not in a cell.
        if (Cursor().IsHoldFrom(kBoxID) &&
            ((entity->GetItem() && Cursor().GetHoldItem() == entity->GetItem()) ||
             (entity->GetSkill() && Cursor().GetHoldSkill() == entity->GetSkill())))
            continue;
        const int16_t cell = ToCellIndex(goods->GetGoodsIndex());
        // The stand is tried first and the overflow grid second. Goods that fit neither are
        // reported in the chat but remain in m_Data, so a later reload tries them again.
        if (m_pStandBox->PushItem(cell, id, entity->GetItem(), entity->GetSkill(), -1, 0) ||
            m_pOverflowBox->PushItem(cell, id, entity->GetItem(), entity->GetSkill(), -1, 0))
            continue;
        GetSessionHost().AddChatLine(ChatType::kSystem, LoadTextStringCopy(kTextItemOnFilledStand),
                                     Rgba::kRed, "");
        GetSessionHost().PlayEffectSound("error.wav");
    }
}

// The shop counts as open when the first grid holds something; goods that sit only in the overflow
// grid do not open it. The avatar's record and the return value get the same answer.
bool CPrivateStore::ApplyShopState() {
    const bool open = m_pStandBox->GetItemCount() > 0;
    if (CAvatarEntity* me = Me(); me && me->GetTAvatar()) me->GetTAvatar()->SetShopState(open);
    return open;
}

// The shop name.

void CPrivateStore::FocusShopNameInput() {
    // Chat and shop name read the same console line, so the chat gives it up before the name box
    // takes the focus.
    m_Main.ChatActions().SetChatInput(false);
    if (CConsoleInput* line = Line()) {
        line->ClearText();
        line->SetInputLimit(kMaxShopName, false);
    }
    // Typing starts from an empty box; the current name is not offered for editing.
    m_ShopNameBox.SetText("");
    m_ShopNameBox.SetFocus(true, 101);
}

void CPrivateStore::ReleaseShopNameBox() {
    m_ShopNameBox.SetFocus(false, 101);
}

// Sends the name only when it differs from the one shown, and updates the text, the avatar's
// record and the button at once without waiting for an answer. An empty name is a valid change and
// removes the old one. The typed line and the box are cleared in either case.
void CPrivateStore::ApplyShopName() {
    const std::string typed = m_ShopNameBox.GetText();
    if (typed != m_ShopNameText.GetText()) {
        m_ShopNameText.SetText(typed);
        CQuvCharString<50> name(typed.c_str());
        GetGameClient().CS_Avatar_Set_ShopName(name);
        if (CAvatarEntity* me = Me(); me && me->GetTAvatar())
            me->GetTAvatar()->SetShopName(CString(typed.c_str()));
        SetNameButtonLabel(typed);
    }
    if (CConsoleInput* line = Line()) line->ClearText();
    m_ShopNameBox.SetText("");
    ReleaseShopNameBox();
}

// Returns false when no shop name is being typed, so the caller can offer the line to another
// input. A line longer than the limit is not copied, and the text already in the box is applied
// instead.
bool CPrivateStore::ApplyTypedShopName() {
    if (!IsShopNameTyping()) return false;
    // The line may not have been copied into the box yet this frame.
    if (CConsoleInput* line = Line(); line && line->GetLength() <= kMaxShopName)
        m_ShopNameBox.SetText(line->GetLine());
    ApplyShopName();
    return true;
}

// Offers a finished line to the shop name first and to the price box second. False means that
// neither was waiting for it.
bool CPrivateStore::TakeTypedLine() {
    if (ApplyTypedShopName()) return true;
    if (!m_PriceBox.IsShow()) return false;
    // The price box reports through m_nInputMode and m_nPrice, which OpenPriceInput bound to it,
    // so OnPriceInput has to run after OnOK to act on the answer.
    m_PriceBox.OnOK();
    OnPriceInput();
    return true;
}

// The passed text is not needed, as the boxes work from the console input themselves.
bool CPrivateStore::TakeLine(const std::string& /*line*/) {
    return TakeTypedLine();
}

// Mouse.

bool CPrivateStore::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // While the price box is open it takes the clicks alone: a click it does not use returns here,
    // so neither the goods nor the close button react.
    if (m_PriceBox.IsShow()) {
        if (!m_PriceBox.OnLButtonUp(x, y)) return false;
        OnPriceInput();
        return true;
    }
    GUIItem& cursor = Cursor();
    if (!cursor.IsHolding() && m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    if (m_NameButton.HitTest(x, y)) {
        // With the focus, the line typed so far is copied first. Without it, the box is applied as
        // it stands: text left by typing that a click elsewhere broke off, or nothing, which
        // removes the name.
        if (m_ShopNameBox.HasFocus())
            ApplyTypedShopName();
        else
            ApplyShopName();
        return true;
    }
    if (m_ShopNameBox.HitTest(x, y)) {
        FocusShopNameInput();
        return true;
    }
    // A click past the name controls ends the typing without applying the name.
    ReleaseShopNameBox();
    // While a sale or a return is unanswered the goods stay as they are, since the answer relies
    // on the item and cell remembered for it.
    if (!IsOnGoodsArea(x, y) || m_bPending) return false;
    // The stand cannot be rearranged while the avatar sits vending: goods are neither lifted nor
    // put down, and the click counts as used.
    if (m_Main.Keyboard().IsVendingPosture()) {
        m_Main.ErrorBox().Show(kTextNoChangeWhileVending, 1);
        return true;
    }
    if (cursor.IsHolding())
        OnDropHeldItem(x, y);
    else
        PickUpGoodsAt(x, y);
    return true;
}

// Where the held item came from decides what the drop means: bag items and skills are offered for
// sale, the stand's own goods are moved, and anything else is refused. A refusal leaves the item
// on the cursor.
void CPrivateStore::OnDropHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    switch (cursor.GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipable, 1);
            return;
        case GUIItem::kFromCarryBox:
            if (!CItemWindowProc(m_Main).IsTradableItem(id)) {
                m_Main.ErrorBox().Show(kTextCannotDropOrTrade, 1);
                return;
            }
            // A tradable bag item goes on exactly like a skill: choose the cell, then ask the
            // price.
            [[fallthrough]];
        case GUIItem::kFromSkillBook:
            if (ChooseSaleCell(x, y)) OpenPriceInput();
            return;
        case kBoxID:
            MoveHeldGoods(x, y);
            return;
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            return;
    }
}

// Fixes what is sold and where before the price is asked, because the mouse will be elsewhere by
// the time the answer comes. m_bPending is set from here on, so no second sale can start
// meanwhile.
bool CPrivateStore::ChooseSaleCell(int32_t x, int32_t y) {
    if (m_bPending) return false;
    ForgetSale();
    GUIItem& cursor = Cursor();
    const int32_t cell = m_pStandBox->GetDropIndex(x, y, cursor.GetHoldID());
    if (cell < 0) {
        m_Main.ErrorBox().Show(kTextNoTradeWindowRoom, 1);
        return false;
    }
    m_pSaleItem = cursor.GetHoldItem();
    // At most one of the two is set, and the later steps tell an item from a skill by that.
    m_pSaleSkill = m_pSaleItem ? nullptr : cursor.GetHoldSkill();
    m_nChosenCell = cell;
    m_bPending = 1;
    return true;
}

void CPrivateStore::OpenPriceInput() {
    if (m_PriceBox.IsShow()) return;
    // The box hangs below the stand, over the skill book: the stand comes to the front with it.
    m_Main.MenuProc().PushMenu(WINDOW_PRIVATESTORE);
    // Cleared so that the answer of an earlier opening is not taken for this one.
    m_nInputMode = 0;
    m_PriceBox.SetChat(&m_Main.ChatActions());
    m_PriceBox.Bind(&m_nInputMode, &m_nPrice);
    m_PriceBox.SetTexts(LoadTextStringCopy(kTextAskPrice), LoadTextStringCopy(kTextOK),
                        LoadTextStringCopy(kTextCancel));
    // The box goes below the stand, or above it when it would pass the bottom of the screen. With
    // the stand at 300, 400 high, a scaled box height of 100 and a screen of 768, it would end at
    // 800, so it opens at 200. Neither coordinate goes below 1.
    int32_t y = m_nY + m_nHeight;
    if (y + ScaleY(CInputDienBox::kHeight) > GetGUIHost().State().height)
        y = m_nY - ScaleY(CInputDienBox::kHeight);
    m_PriceBox.UpdateLayout(m_nX < 1 ? 1 : m_nX, y < 1 ? 1 : y);
    m_PriceBox.Open();
    m_PriceBox.SetInputAmount(m_nPrice);
}

// Acts on the mode the price box left behind: the first button confirms, while the second button
// and closing the box both cancel. Any other value means there is no answer yet, and nothing
// changes.
void CPrivateStore::OnPriceInput() {
    switch (m_nInputMode) {
        case CInputDienBox::kFirst:
            ConfirmPrice();
            break;
        case CInputDienBox::kClosed:
        case CInputDienBox::kSecond:
            CancelPrice();
            break;
        default:
            break;
    }
}

// Checks the price, the fee and the item before sending. Each refusal goes through CancelPrice,
// which ends the wait; without that the stand would stay blocked.
void CPrivateStore::ConfirmPrice() {
    if (m_nPrice == 0) {
        CancelPrice();
        m_Main.ErrorBox().Show(kTextAtLeastOneDien, 1);
        return;
    }
    const uint64_t fee = ListingFee(m_nPrice);
    if (CAvatarEntity* me = Me()) {
        // The fee is compared, not the price: offering goods for 1000 takes a balance of 40. When
        // the private data is missing, the check is left out.
        const TPrivData* own = GetSessionHost().GetAvatarPrivData(me);
        if (own && own->GetGold() < fee) {
            CancelPrice();
            m_Main.ErrorBox().Show(kTextDontHaveEnoughDien, 1);
            return;
        }
    }
    // The item or skill went while its price was asked (dropped, sold, lost): there is nothing to offer,
    // and no answer will come to end the wait.
    if (!m_pSaleItem && !m_pSaleSkill) return CancelPrice();
    const auto price = static_cast<int32_t>(static_cast<uint32_t>(m_nPrice));
    const int16_t position = ToStandPosition(m_nChosenCell);
    if (m_pSaleItem) {
        struct_CS_GoodsSet request{m_pSaleItem->GetTempUUID(), position, price};
        GetGameClient().CS_Item_To_Goods(request);
    } else if (m_pSaleSkill) {
        struct_CS_GoodsSet request{m_pSaleSkill->GetTempUUID(), position, price};
        GetGameClient().CS_Skill_To_Goods(request);
    }
    // Only the cursor lets go here. m_bPending and the sale references stay set until
    // OnGoodsPlaced or OnResultError, which need them to finish or undo the sale.
    Cursor().ResetItem();
}

// Puts the item or skill back on the cursor as if just lifted from its own bag or book place, so
// the player can drop it again. With no cell chosen the cursor is left alone. The wait ends in
// both cases.
void CPrivateStore::CancelPrice() {
    if (m_nChosenCell >= 0) {
        if (m_pSaleItem)
            Cursor().HoldItem(GUIItem::kFromCarryBox, m_pSaleItem->GetItemIndex(), m_pSaleItem->GetItemID(),
                              m_pSaleItem, nullptr);
        else if (m_pSaleSkill)
            Cursor().HoldItem(GUIItem::kFromSkillBook, m_pSaleSkill->GetSkillIndex(),
                              m_pSaleSkill->GetSkillID(), nullptr, m_pSaleSkill);
    }
    m_bPending = 0;
    m_nInputMode = 0;
}

void CPrivateStore::ForgetSale() {
    m_pSaleItem = nullptr;
    m_pSaleSkill = nullptr;
}

void CPrivateStore::PickUpGoodsAt(int32_t x, int32_t y) {
    if (!m_pStandBox->SelectItemAt(x, y)) return;
    const int32_t id = m_pStandBox->GetSelectedID();
    // The lift changes only the grid and the cursor: m_Data keeps the goods at their old position,
    // which MoveHeldGoods later reads as their own cell.
    if (!m_pStandBox->PickUpItem(kBoxID, -1, false)) {
        m_pStandBox->UnSelect();
        return;
    }
    Cursor().PlayItemSound(id);
}

// Puts held goods of the stand into a free cell, or swaps them with the goods they cover. A move
// to another cell is sent and recorded here at once, with no wait for an answer. False means that
// nothing was moved.
bool CPrivateStore::MoveHeldGoods(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(kBoxID)) return false;
    TItem* item = cursor.GetHoldItem();
    TSkill* skill = cursor.GetHoldSkill();
    const int32_t id = cursor.GetHoldID();
    const int16_t tempID = item ? item->GetTempUUID() : skill ? skill->GetTempUUID() : 0;
    CGoodsEntity* entity = m_Data.FindGoodsEntity(tempID);
    if (!entity || !entity->GetGoods()) return false;
    const int16_t ownCell = ToCellIndex(entity->GetGoods()->GetGoodsIndex());
    int32_t cell = -1;
    // A negative coordinate means no target: the own cell if it is free, else a free one. The own
    // cell can be taken: after goods from cell 3 were swapped with goods in cell 5, the goods now
    // in hand still name cell 5, where the others lie.
    if (x >= 0 && y >= 0)
        cell = m_pStandBox->GetIndexFromPos(x, y);
    else
        cell = m_pStandBox->IsEmptySpace(ownCell, id) ? ownCell : m_pStandBox->FindEmptySpace(id);
    if (cell < 0) return false;
    if (m_pStandBox->IsEmptySpace(cell, id)) {
        if (!m_pStandBox->PushItem(static_cast<int16_t>(cell), id, item, skill, -1, 0)) return false;
        m_pStandBox->UnSelect();
        cursor.ResetItem();
        // Onto its own cell: nothing changes on the server.
        if (cell == ownCell) return true;
        struct_CS_Goods request{tempID, ToStandPosition(cell)};
        GetGameClient().CS_Relocate_Goods(request);
        SetGoodsPosition(*entity, ToStandPosition(cell));
        cursor.PlayItemSound(id);
        return true;
    }
    const int32_t other = m_pStandBox->GetOverlapItemIndex(cell, id);
    // The swap needs goods under the drop and a grid that allows the exchange; otherwise
    // everything stays where it is.
    if (other < 0 || !m_pStandBox->CanChangeItem(cell, other, id)) return false;
    // After the exchange the covered goods are on the cursor. Their recorded position is unchanged
    // until they are put down themselves.
    if (!m_pStandBox->ExchangeItem(kBoxID, cell, other)) return false;
    if (cell != ownCell) {
        struct_CS_Goods request{tempID, ToStandPosition(cell)};
        GetGameClient().CS_Relocate_Goods(request);
        SetGoodsPosition(*entity, ToStandPosition(cell));
        cursor.PlayItemSound(id);
    }
    return true;
}

// The position is kept twice, in the goods record and in the item or skill view, and both must
// agree: the reload reads the first, while code that holds just the view reads the second.
void CPrivateStore::SetGoodsPosition(CGoodsEntity& entity, int16_t position) {
    entity.GetGoods()->SetGoodsIndex(position);
    // The views keep their records, so the cells and the cursor that show them stay valid.
    if (TItem* item = entity.GetItem()) item->SetItemIndex(position);
    if (TSkill* skill = entity.GetSkill()) skill->SetSkillIndex(position);
}

// Asks the server to move held goods from the stand into the bag. Nothing enters the bag here;
// OnGoodsToItem does that when the answer comes.
bool CPrivateStore::TakeBackItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(kBoxID) || m_bPending || !GUIItem::IsItemID(cursor.GetHoldID()) ||
        m_PriceBox.IsShow() || !cursor.GetHoldItem())
        return false;
    const int32_t index = m_Main.Families().CarryBox().FindSpaceAt(x, y, cursor.GetHoldID());
    if (index < 0) {
        m_Main.ErrorBox().Show(kTextNoInventoryRoom, 1);
        return false;
    }
    struct_CS_Goods request{cursor.GetHoldItem()->GetTempUUID(), static_cast<int16_t>(index)};
    // A result other than 0 leaves the goods on the cursor and starts no wait.
    if (GetGameClient().CS_Goods_To_Item(request) != 0) return false;
    // The id is read from the cursor, so the sound has to come before the reset.
    cursor.PlayItemSound(cursor.GetHoldID());
    cursor.ResetItem();
    // The goods stay in m_Data without a cell until the answer removes them, and the stand takes
    // no other change meanwhile.
    m_bPending = 1;
    return true;
}

// The same steps for a skill, with the skill book choosing the place and OnGoodsToSkill finishing
// the move.
bool CPrivateStore::TakeBackSkill(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(kBoxID) || m_bPending || !GUIItem::IsSkillID(cursor.GetHoldID()) ||
        !cursor.GetHoldSkill())
        return false;
    const int32_t index = m_Main.Families().SkillInventory().GetEmptySkillIndex(x, y, cursor.GetHoldID());
    if (index < 0) {
        m_Main.ErrorBox().Show(kTextNoSkillWindowRoom, 1);
        return false;
    }
    struct_CS_Goods request{cursor.GetHoldSkill()->GetTempUUID(), static_cast<int16_t>(index)};
    if (GetGameClient().CS_Goods_To_Skill(request) != 0) return false;
    cursor.PlayItemSound(cursor.GetHoldID());
    cursor.ResetItem();
    m_bPending = 1;
    return true;
}

// Server answers.

void CPrivateStore::OnGoodsPlaced(struct_SC_Goods& goods, bool skill) {
    m_bPending = 0;
    CGameClient& client = GetGameClient();
    const int16_t uuid = goods.m_nTempUUID;
    if (skill) {
        // The entity is taken out of the client and destroyed at the end of this block, so the
        // skill book has to drop the record before that.
        std::unique_ptr<CSkillEntity> entity = client.PopSkillEntity(uuid);
        if (!entity) return CancelPrice();
        // The book's cell goes; the hand and the sale let go of the skill as the entity frees it.
        if (TSkill* record = entity->GetSkill()) m_Main.Families().SkillInventory().RemoveSkill(*record);
    } else {
        std::unique_ptr<CItemEntity> entity = client.PopItemEntity(uuid);
        // No such item in the client: nothing moves to the stand, and the wait still has to end.
        if (!entity) return CancelPrice();
        if (TItem* record = entity->GetItem()) m_Main.Families().CarryBox().RemoveItem(record);
    }
    m_nChosenCell = -1;
    // A temp id the stand holds already keeps its goods where they are.
    if (m_Data.AddGoodsRecord(std::make_unique<TGoods>(goods.m_Goods))) {
        if (CGoodsEntity* placed = m_Data.FindGoodsEntity(goods.m_Goods.GetTempUUID())) {
            const int32_t id = goods.m_Goods.GetGoodsID();
            const int16_t cell = ToCellIndex(goods.m_Goods.GetGoodsIndex());
            // A taken cell puts the goods greyed under it, as a reload would.
            if (!m_pStandBox->PushItem(cell, id, placed->GetItem(), placed->GetSkill(), -1, 0))
                m_pOverflowBox->PushItem(cell, id, placed->GetItem(), placed->GetSkill(), -1, 0);
            Cursor().PlayItemSound(id);
        }
    }
    // The item left the player and the fee was charged, whatever the stand shows.
    if (CAvatarEntity* me = client.GetMyAvatarEntity()) {
        // m_nGold is the balance after the fee; m_nCharge is the fee itself, for the line shown to
        // the player.
        if (TPrivData* own = GetSessionHost().GetAvatarPrivData(me)) own->SetGold(goods.m_nGold);
        GetSessionHost().AddInfoLine(0, platform::FormatText(LoadTextStringCopy(kTextTaxed), goods.m_nCharge),
                                     Rgba::kLilac);
    }
    ForgetSale();
    // Runs last, when the skill has already left the book.
    if (skill) m_Main.Families().SkillInventory().RefreshSelectSkills();
}

// Undoes a listing: cursor and cells let go, the stand's entity is destroyed, and a new item made
// from the answer goes into the bag.
void CPrivateStore::OnGoodsToItem(struct_GoodsToItem& param) {
    m_bPending = 0;
    Cursor().ResetItemFrom(kBoxID);
    for (CItemBox* grid : {m_pStandBox.get(), m_pOverflowBox.get()})
        if (const int32_t n = grid->FindIndexByTempUUID(param.m_nTempUUID); n >= 0) grid->PopItem(n);
    // The returned entity is not kept, so the views die on this line; the cursor and both grids
    // were cleared of them above.
    m_Data.PopGoodsEntity(param.m_nTempUUID);
    CGameClient& client = GetGameClient();
    // A temp id the bag or the warehouse holds already would put one id into two places.
    TItem* item = client.AddOwnItem(param.m_Item, "SC_Goods_To_Item");
    // When the client does not take the item there is nothing to put into the bag, but the stand
    // has already let go of the goods.
    if (!item) return;
    ICarryBox& bag = m_Main.Families().CarryBox();
    if (bag.InsertItemAnyPage(item)) bag.CountPotions();
}

// Follows OnGoodsToItem for a skill: first everything that shows the goods lets go, then the
// entity goes, then the skill is added and shown in the book.
void CPrivateStore::OnGoodsToSkill(struct_GoodsToSkill& param) {
    m_bPending = 0;
    Cursor().ResetItemFrom(kBoxID);
    for (CItemBox* grid : {m_pStandBox.get(), m_pOverflowBox.get()})
        if (const int32_t n = grid->FindIndexByTempUUID(param.m_nTempUUID); n >= 0) grid->PopItem(n);
    m_Data.PopGoodsEntity(param.m_nTempUUID);
    CGameClient& client = GetGameClient();
    const int16_t uuid = param.m_Skill.GetTempUUID();
    // A temp id the client knows already is refused, which keeps one id from naming two skills.
    if (client.FindSkillEntity(uuid) || !client.AddSkillEntity(new TSkill(param.m_Skill))) return;
    CSkillEntity* entity = client.FindSkillEntity(uuid);
    if (entity) m_Main.Families().SkillInventory().RePushSkill(entity->GetSkill());
}

void CPrivateStore::OnSellOutGoods(struct_SC_SellOut_Goods& param) {
    for (CItemBox* grid : {m_pStandBox.get(), m_pOverflowBox.get()})
        if (const int32_t n = grid->FindIndexByTempUUID(param.m_nTempUUID); n >= 0) grid->PopItem(n);
    int32_t goodsID = 0;
    // The entity is kept alive through this block so that the cursor can be compared with its
    // views. The cursor is emptied only if it holds these very goods, not others of the stand.
    if (std::unique_ptr<CGoodsEntity> sold = m_Data.PopGoodsEntity(param.m_nTempUUID)) {
        if (sold->GetGoods()) goodsID = sold->GetGoods()->GetGoodsID();
        GUIItem& cursor = Cursor();
        if (cursor.IsHoldFrom(kBoxID) && ((sold->GetItem() && cursor.GetHoldItem() == sold->GetItem()) ||
                                          (sold->GetSkill() && cursor.GetHoldSkill() == sold->GetSkill())))
            cursor.ResetItem();
    }
    // The chat line is for items with a template. The id stays 0 when the stand did not hold the
    // goods; for a skill the new balance is still taken, without a line.
    if (const CItemTemplate* t = GUIItem::IsItemID(goodsID) ? m_World.FindItemTemplate(goodsID) : nullptr)
        GetSessionHost().AddChatLine(
            ChatType::kSystem,
            platform::FormatText(LoadTextStringCopy(kTextYouHaveSold), std::string(t->m_strName)),
            Rgba::kLilac, "");
    if (CAvatarEntity* me = GetGameClient().GetMyAvatarEntity())
        if (TPrivData* own = GetSessionHost().GetAvatarPrivData(me)) own->SetGold(param.m_nGold);
}

void CPrivateStore::OnOtherAvatarShopName(int32_t avatarID, CString& shopName) {
    // The visited stand's title follows the name whether or not the avatar's record is at hand.
    m_Main.Families().OtherPrivateStore().OnOwnerShopName(avatarID, static_cast<const char*>(shopName));
    const CClientSession* session = GetGameClient().GetClientSession();
    CAvatarEntity* avatar = session ? session->FindAvatarEntity(static_cast<uint32_t>(avatarID)) : nullptr;
    if (!avatar || !avatar->GetTAvatar()) return;
    avatar->GetTAvatar()->SetShopName(shopName);
}

void CPrivateStore::OnOtherAvatarShopState(struct_OtherAvatar_ShopState& state) {
    const CClientSession* session = GetGameClient().GetClientSession();
    CAvatarEntity* avatar =
        session ? session->FindAvatarEntity(static_cast<uint32_t>(state.m_nAvatarID)) : nullptr;
    if (avatar && avatar->GetTAvatar()) avatar->GetTAvatar()->SetShopState(state.m_nOpen != 0);
    // The visited stand closes on its owner's word whether or not the owner is in view.
    IOtherPrivateStore& visited = m_Main.Families().OtherPrivateStore();
    if (state.m_nOpen == 0 && visited.IsShow() && visited.GetOwnerID() == state.m_nAvatarID) {
        // The visited stand refuses to close while something is held, so its goods leave the
        // cursor first.
        Cursor().ResetItemFrom(IOtherPrivateStore::kBoxID);
        visited.Close(false);
        m_Main.ErrorBox().Show(kTextStoreClosed, 1);
    }
}

void CPrivateStore::OnResultError(GS_RESULT code) {
    // Codes other than 33 and 80 to 84 are not answers to this stand's requests as far as it is
    // concerned, and change nothing here.
    if (code != 33 && (code < 80 || code > 84)) return;
    // A sale the server refused: the item goes back into the bag cell it came from.
    if (m_pSaleItem && !Cursor().IsHolding()) m_Main.Families().CarryBox().InsertItem(m_pSaleItem);
    if (m_pSaleSkill && !Cursor().IsHolding()) m_Main.Families().SkillInventory().RePushSkill(m_pSaleSkill);
    ForgetSale();
    m_nChosenCell = -1;
    m_bPending = 0;
    // Comes before Close, which would refuse while goods of the stand are held.
    Cursor().ResetItemFrom(kBoxID);
    if (m_bShow) Close(false);
    // Goods lifted and refused are back in their cells at the next opening.
}

// Drawing.

void CPrivateStore::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    DrawFrame();
    const GUIState& state = GetGUIHost().State();
    m_NameButton.Update(state.mouseX, state.mouseY);
    m_NameButton.m_Label.DrawText(1);
    if (m_ShopNameBox.HasFocus()) {
        // The typed line is copied into the box in each frame while it has the focus. A line over
        // the limit is not copied, so the box keeps the last text that fitted.
        if (CConsoleInput* line = Line(); line && line->GetLength() <= kMaxShopName)
            m_ShopNameBox.SetText(line->GetLine());
        m_ShopNameBox.Update(2, -1);
    } else {
        m_ShopNameText.DrawText(0);
    }
    DrawGoods();
    // Drawn last so that it lies over the stand.
    if (m_PriceBox.IsShow()) m_PriceBox.OnDraw();
}
