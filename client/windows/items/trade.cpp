/*
 * Buys and sells items and skills at an NPC store by sending requests to the game server and
 * applying its answers. A request method makes its local checks, sends, and starts the wait flag
 * for its kind; while that flag waits, another request of that kind is refused. The answer
 * handlers end the flag, add or remove the item or skill found by its TempUUID, and refresh the
 * bag or the skill book. Gold is overwritten with the total the server sends, so no price is
 * subtracted on the client. Handlers return 23 without a client session and 3 when the record they
 * need cannot be used.
 */
#include "client/windows/items/trade.h"

#include <memory>

#include "client/base/client_log.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/session/character_windows.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/skill_entity.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// The four answer handlers ask this first and return 23 when it is false, before any wait flag,
// gold or item is touched.
bool InSession() {
    return GetGameClient().GetClientSession() != nullptr;
}

}  // namespace

CTrade::CTrade(GUI_MainGame& main) : m_Main(main) {}

CTrade::~CTrade() = default;

// Looked up again on each call and not kept, because the avatar can be missing. Callers test the
// result for null.
TPrivData* CTrade::OwnPrivData() {
    CAvatarEntity* avatar = GetGameClient().GetMyAvatarEntity();
    return avatar ? GetSessionHost().GetAvatarPrivData(avatar) : nullptr;
}

// Takes the new total, not a difference. Without private data the value is dropped silently.
void CTrade::SetOwnGold(uint64_t gold) {
    if (TPrivData* priv = OwnPrivData()) priv->SetGold(gold);
}

uint64_t CTrade::GetGold() {
    const TPrivData* priv = OwnPrivData();
    return priv ? priv->GetGold() : 0;
}

// Lune is read from the bank data of the window families, while gold comes from the avatar's
// private data. The two can therefore be present independently.
int32_t CTrade::GetLune() {
    return m_Main.Families().BankData().GetLune();
}

bool CTrade::HasGold(int32_t price) {
    // Price -1 becomes 18446744073709551615 after the two casts, so it fails against any smaller
    // total. Price 0 passes even without an avatar, since GetGold then gives 0.
    return GetGold() >= static_cast<uint64_t>(static_cast<int64_t>(price));
}

bool CTrade::HasLune(int32_t price) {
    const int32_t lune = GetLune();
    // The first test matters when both values are negative: Lune -1 against price -5 would pass
    // the second test alone.
    return lune >= 0 && lune >= price;
}

// Used only for the message line; the gold itself comes from the server. The cast cuts the
// fraction off: a price of 99 gives 14.85 and shows 14, and a price of 6 shows 0.
int32_t CTrade::SaleAmount(const CItemTemplate& t) {
    if (t.m_nLunePrice > 0) return t.m_nLunePrice;
    return static_cast<int32_t>(static_cast<double>(t.m_nPrice) * 0.15);
}

void CTrade::InfoLine(int32_t textID, const Rgba& rgba, const std::string& arg1, const std::string& arg2) {
    const std::string text = LoadTextStringCopy(textID);
    std::string line = text;
    // A text without arguments goes out as loaded, unformatted. kTextSoldFor takes the
    // two-argument form whatever its arguments are, so a sale with an empty item name still has
    // its amount filled in.
    if (!arg2.empty() || textID == kTextSoldFor)
        line = platform::FormatText(text, arg1, arg2);
    else if (!arg1.empty())
        line = platform::FormatText(text, arg1);
    GetSessionHost().AddInfoLine(0, line, rgba);
}

void CTrade::NoRoom() {
    GetSessionHost().PlayEffectSound("error.wav");
    InfoLine(kTextInventoryFull, Rgba::kRed);
}

void CTrade::Profile(const std::string& line) {
    GetClientProfile().WriteLine(line.c_str());
}

// Purchases.

bool CTrade::BuyItem(int32_t itemID) {
    const GUIState& state = GetGUIHost().State();
    return BuyItemAt(itemID, state.mouseX, state.mouseY);
}

bool CTrade::BuyItemAt(int32_t itemID, int32_t x, int32_t y) {
    // The wait flag starts only after the last check, so a refused purchase never blocks the next
    // one. The order of the checks also decides which single message appears when several would
    // fail.
    if (IsBuyRequest()) return false;
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(itemID);
    if (!t) {
        WriteTraceLine(platform::FormatText("Error!! pItemDB %d\n", itemID).c_str());
        return false;
    }
    // A Lune price does not replace the Dien test below; both must pass. With 5 Lune and 0 Dien,
    // the player needs 5 Lune and the Dien test passes by itself.
    if (t->m_nLunePrice > 0 && !HasLune(t->m_nLunePrice)) {
        InfoLine(kTextNotEnoughLune, Rgba::kWhite);
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    if (!HasGold(t->m_nPrice)) {
        InfoLine(kTextDoNotHaveEnoughDien, Rgba::kWhite);
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    if (!GUIItem::IsItemID(itemID)) {
        m_Main.ErrorBox().Show(kTextItemsOnly, 1);
        return false;
    }
    const int32_t index = m_Main.Families().CarryBox().FindSpaceAt(x, y, itemID);
    if (index < 0) {
        NoRoom();
        return false;
    }
    // Items and skills share this one flag: until it ends, BuyItemAt and BuySkillAt both refuse.
    m_BuyWait.Start();
    GetGameClient().CS_BuyItem(itemID, static_cast<int16_t>(index), m_ActiveNpcID);
    m_Main.Item().PlayItemSound(itemID);
    return true;
}

bool CTrade::BuySkill(int32_t skillID) {
    const GUIState& state = GetGUIHost().State();
    return BuySkillAt(skillID, state.mouseX, state.mouseY);
}

bool CTrade::BuySkillAt(int32_t skillID, int32_t x, int32_t y) {
    if (IsBuyRequest()) return false;
    const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(skillID);
    // Without a template there is no price to check: nothing is offered that way.
    if (!t) {
        WriteTraceLine(platform::FormatText("Error!! pSkillDB %d\n", skillID).c_str());
        return false;
    }
    // A skill is checked against Dien only, and the shortage is told in the error box instead of
    // the info line.
    if (!HasGold(t->m_nPrice)) {
        GetSessionHost().PlayEffectSound("error.wav");
        m_Main.ErrorBox().Show(kTextDontHaveEnoughDien, 1);
        return false;
    }
    if (!GUIItem::IsSkillID(skillID)) {
        m_Main.ErrorBox().Show(kTextSkillsOnly, 1);
        return false;
    }
    const int32_t place = m_Main.Families().SkillInventory().GetBuySkillIndex(x, y, skillID);
    if (place < 0) {
        NoRoom();
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    int32_t id = skillID;
    int16_t index = static_cast<int16_t>(place);
    int16_t npc = m_ActiveNpcID;
    m_BuyWait.Start();
    GetGameClient().CS_BuySkill(id, index, npc);
    m_Main.Item().PlayItemSound(skillID);
    Profile(platform::FormatText("pGC->CS_BuySkill(_ItemID,index,m_ActiveNpcID); %d %d", skillID,
                                 static_cast<int32_t>(index)));
    return true;
}

// Sales.

bool CTrade::SellItem(const CItemTemplate& itemTemplate) {
    if (IsSellRequest()) return false;
    // What is sold is the item on the cursor; the template passed in only chooses the sound. The
    // held record must also be known as an entity, or nothing is sent. The item stays where it is
    // until OnSellItem.
    const TItem* held = m_Main.Item().GetHoldItem();
    CItemEntity* entity = held ? GetGameClient().FindItemEntity(held->GetTempUUID()) : nullptr;
    if (!entity || !entity->GetItem()) return false;
    int16_t uuid = entity->GetItem()->GetTempUUID();
    GetGameClient().CS_SellItem(uuid);
    m_SellWait.Start();
    Profile(platform::FormatText("ItemSell 아이템 팔기 %d %d", static_cast<int32_t>(held->GetTempUUID()),
                                 static_cast<int32_t>(uuid)));
    m_Main.Item().PlayItemSound(itemTemplate.m_nItemID);
    return true;
}

bool CTrade::SellSkill(int32_t skillIndex) {
    if (IsSellRequest()) return false;
    // The request carries a TempUUID, so the index is first turned into its entity. The skill
    // stays in the book until OnSellSkill.
    CSkillEntity* entity = GetGameClient().FindSkillEntityByIndex(static_cast<int16_t>(skillIndex));
    if (!entity || !entity->GetSkill()) return false;
    int16_t uuid = entity->GetSkill()->GetTempUUID();
    GetGameClient().CS_SellSkill(uuid);
    m_SellWait.Start();
    return true;
}

// The server's answers.

GS_RESULT CTrade::OnBuyItem(int32_t itemID, int16_t tempUUID, int16_t itemIndex, uint64_t gold) {
    if (!InSession()) return 23;
    CGameClient& client = GetGameClient();
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(itemID);
    // The server has charged either way: the flag clears and its gold is kept.
    m_BuyWait.End();
    SetOwnGold(gold);
    if (!t) {
        WriteTraceLine(platform::FormatText("Error!! pItemDB NULL %d\n", itemID).c_str());
        return 0;
    }
    TItem bought;
    bought.SetItemIndex(itemIndex);
    bought.SetItemID(itemID);
    bought.SetTempUUID(tempUUID);
    // The count holds the usage time for timed items and the durability for the rest: usage 30
    // with durability 100 gives 30, usage 0 with durability 100 gives 100.
    bought.SetItemCount(t->m_nUsageTime > 0 ? t->m_nUsageTime : t->m_nMaxDurability);
    // A TempUUID the bag or the warehouse holds keeps its first item: the purchase places nothing.
    TItem* record = client.AddOwnItem(bought, "SC_BuyItem");
    if (!record) return 3;
    ICarryBox& carry = m_Main.Families().CarryBox();
    // The bag gets the record AddOwnItem returned, because the local item ends with this call.
    carry.PutItem(itemID, record, -1, -1);
    // The bag turns to the page of the new item only with an empty cursor, so the page does not
    // change under an item being dragged.
    if (!m_Main.Item().IsHolding()) carry.SetPage(ICarryBox::PageOfIndex(record->GetItemIndex()));
    InfoLine(kTextYouBuy, Rgba::kGreen, std::string(t->m_strName));
    return 0;
}

GS_RESULT CTrade::OnBuySkill(const TSkill& skill, uint64_t gold) {
    if (!InSession()) return 23;
    CGameClient& client = GetGameClient();
    const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(skill.GetSkillID());
    // Without its template the answer is not taken: the purchase still waits and the gold stays.
    if (!t) return 3;
    m_BuyWait.End();
    SetOwnGold(gold);
    // Gold and wait are already settled here, so a repeated TempUUID adds no second entity or book
    // entry.
    if (client.FindSkillEntity(skill.GetTempUUID())) return 3;
    client.AddSkillEntity(new TSkill(skill));
    InfoLine(kTextYouBuy, Rgba::kGreen, std::string(t->m_strName));
    ISkillInventory& book = m_Main.Families().SkillInventory();
    book.PushTSkill(skill);
    book.RefreshSelectSkills();
    return 0;
}

GS_RESULT CTrade::OnSellItem(int16_t tempUUID, uint64_t gold) {
    if (!InSession()) return 23;
    CGameClient& client = GetGameClient();
    CItemEntity* entity = client.FindItemEntity(tempUUID);
    const TItem* record = entity ? entity->GetItem() : nullptr;
    if (!record) {
        Profile("pGC->CS_SellItem(_ItemIndex); if(pItemEntity ==NULL ) ");
        return 3;
    }
    Profile(platform::FormatText("pGC->CS_SellItem(_ItemIndex); %d",
                                 static_cast<int32_t>(record->GetItemIndex())));
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(record->GetItemID());
    // Whatever depends on the record is read before DeleteItem removes it. An item without a
    // template is reported with an empty name and the amount 0.
    const std::string name = t ? std::string(t->m_strName) : std::string();
    const std::string amount = t ? std::to_string(SaleAmount(*t)) : std::string("0");
    GUIItem& cursor = m_Main.Item();
    // The record goes with its entity: nothing may keep pointing at it.
    if (cursor.GetHoldItem() == record) cursor.ResetItem();
    m_Main.Families().CarryBox().DeleteItem(tempUUID, true);
    SetOwnGold(gold);
    InfoLine(kTextSoldFor, Rgba::kGreen, name, amount);
    m_SellWait.End();
    // The sold record has already left the cursor above, so this cannot bring it back.
    cursor.RestoreItemOf(GUIItem::kFromCarryBox);
    return 0;
}

GS_RESULT CTrade::OnSellSkill(int16_t tempUUID, uint64_t gold) {
    if (!InSession()) return 23;
    // The entity now belongs to this function, and the skill pointer is valid only until the reset
    // below. Index and id are therefore read before it.
    std::unique_ptr<CSkillEntity> entity = GetGameClient().PopSkillEntity(tempUUID);
    const TSkill* skill = entity ? entity->GetSkill() : nullptr;
    if (!skill) return 3;
    SetOwnGold(gold);
    // A skill without a template still leaves; only its line is left out.
    if (const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(skill->GetSkillID()))
        InfoLine(kTextSoldFor, Rgba::kGreen, std::string(t->m_strName), std::to_string(t->m_nPrice));
    m_SellWait.End();
    ISkillInventory& book = m_Main.Families().SkillInventory();
    book.RemoveSkillAt(skill->GetSkillIndex(), skill->GetSkillID());
    // Whatever else shows the skill (the hand, an offer, the stand, a tooltip) lets go of it with the entity.
    entity.reset();
    // The selection is refreshed last, when neither the book nor the entity holds the skill.
    book.RefreshSelectSkills();
    return 0;
}
