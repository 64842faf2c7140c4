#include "tests/support/client/session/stand_in_families.h"

#include <algorithm>
#include <cstdio>

#include "client/session/game_client.h"
#include "client/world/item_entity.h"

std::string StandInText(int64_t v) {
    return std::to_string(v);
}

std::string StandInText(uint64_t v) {
    return std::to_string(v);
}

std::string StandInText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

std::string StandInText(const std::string& v) {
    return v;
}

std::string StandInText(const CString& v) {
    return std::string(static_cast<const char*>(v));
}

std::string StandInText(const CNTVector& v) {
    return StandInText(v.x) + "," + StandInText(v.z);
}

std::string StandInText(const TItem& v) {
    return "item:" + StandInText(v.GetItemID()) + "/" + StandInText(v.GetTempUUID());
}

std::string StandInText(const TSkill& v) {
    return "skill:" + StandInText(v.GetSkillID()) + "/" + StandInText(v.GetTempUUID());
}

std::string StandInText(const TGoods& v) {
    return "goods:" + StandInText(v.GetGoodsID()) + "/" + StandInText(v.GetTempUUID());
}

std::string StandInText(const CPartyMember& v) {
    return "member:" + StandInText(v.m_nID) + "/" + StandInText(v.m_strName);
}

std::string StandInText(const CPartyMemberData& v) {
    return "gauge:" + StandInText(v.m_nID) + "/" + StandInText(v.m_fHP) + "/" + StandInText(v.m_fMP);
}

std::string StandInText(const CPKMember& v) {
    return "fighter:" + StandInText(v.m_nID) + "/" + StandInText(v.m_strName);
}

std::string StandInText(const CPKMemberData& v) {
    return "fighter:" + StandInText(v.m_nID) + "/" + StandInText(v.m_fHP) + "/" + StandInText(v.m_fMaxHP);
}

std::string StandInText(const struct_Guild_Member& v) {
    return "guildsman:" + StandInText(v.m_strName) + "/" + StandInText(v.m_nOnline);
}

std::string StandInText(const struct_Guild_Info& v) {
    return "guild:" + StandInText(v.m_nGuildID) + "/" + StandInText(v.m_strGuildName);
}

std::string StandInText(const struct_Friend_List& v) {
    return "friend:" + StandInText(v.m_nID) + "/" + StandInText(v.m_strName);
}

std::string StandInText(const stQuestData& v) {
    return "quest:" + StandInText(v.m_strName);
}

void CStandInCarryBox::InsertItem(TItem* item) {
    if (item)
        Rec("InsertItem", *item);
    else
        Rec("InsertItem", std::string("none"));
}

void CStandInCarryBox::AddItem(int32_t itemID, TItem* item, int32_t x, int32_t y) {
    Rec("AddItem", itemID, item ? StandInText(*item) : std::string("none"), x, y);
}

int32_t CStandInCarryBox::FindEmptySpace(int32_t itemID) {
    Rec("FindEmptySpace", itemID);
    return m_nEmptySpace;
}

int32_t CStandInCarryBox::CanStackItem(int32_t itemID) {
    Rec("CanStackItem", itemID);
    return m_nCanStack;
}

void CStandInCarryBox::OnUseItem(CItemEntity* entity) {
    if (entity && entity->GetItem())
        Rec("OnUseItem", *entity->GetItem());
    else
        Rec("OnUseItem", std::string("none"));
}

bool CStandInCarryBox::PutItem(int32_t itemID, TItem* item, int32_t x, int32_t y) {
    Rec("PutItem", itemID, item ? *item : TItem{}, x, y);
    return true;
}

bool CStandInCarryBox::InsertItemAnyPage(TItem* item) {
    Rec("InsertItemAnyPage", item ? *item : TItem{});
    return false;
}

bool CStandInCarryBox::InsertItemChecked(TItem* item) {
    Rec("InsertItemChecked", item ? *item : TItem{});
    return false;
}

bool CStandInCarryBox::PushItemLocked(TItem* item, int32_t owner) {
    Rec("PushItemLocked", item ? *item : TItem{}, owner);
    return false;
}

bool CStandInCarryBox::RemoveItem(TItem* item) {
    Rec("RemoveItem", item ? *item : TItem{});
    return false;
}

void CStandInCarryBox::SetDropPending(bool pending) {
    m_bDropPending = pending;
    Rec("SetDropPending", pending);
}

void CStandInInventory::SetWeaponKind(int32_t kind) {
    m_nWeaponKind = kind;
    Rec("SetWeaponKind", kind);
}

TItem* CStandInInventory::GetEquipItem(int32_t cell) {
    const auto it = m_Equipment.find(cell);
    return it == m_Equipment.end() ? nullptr : &it->second;
}

bool CStandInInventory::ClearEquipCell(int32_t cell) {
    Rec("ClearEquipCell", cell);
    return m_Equipment.erase(cell) != 0;
}

void CStandInBankData::Clear() {
    m_Items.clear();
    Rec("Clear");
}

void CStandInBankData::AddItem(const TItem& item) {
    m_Items.push_back(item);
    Rec("AddItem", item);
}

bool CStandInBankData::HoldsItem(int16_t tempUUID) {
    return std::any_of(m_Items.begin(), m_Items.end(),
                       [tempUUID](const TItem& item) { return item.GetTempUUID() == tempUUID; });
}

void CStandInBankData::SetGold(uint64_t gold) {
    m_nGold = gold;
    Rec("SetGold", gold);
}

void CStandInBankData::SetLune(int32_t lune) {
    m_nLune = lune;
    Rec("SetLune", lune);
}

void CStandInWareHouse::OnDepositItem(struct_SC_DepositItemParam& p) {
    Rec("OnDepositItem", p.m_Item, p.m_nTempUUID, p.m_nGold, p.m_nCharge);
}

void CStandInWareHouse::OnDepositGold(struct_SC_DepositBankParam& p) {
    Rec("OnDepositGold", p.m_nBankGold, p.m_nGold, p.m_nCharge);
}

void CStandInBarter::OnEndBarter(int32_t partnerID, std::vector<TItem> items, std::vector<TSkill> skills,
                                 uint64_t gold) {
    Rec("OnEndBarter", partnerID, items, skills, gold);
}

void CStandInBarter::OnDealing(int32_t partnerID, std::vector<TItem>& items, std::vector<TSkill>& skills,
                               uint64_t gold, int32_t lune) {
    Rec("OnDealing", partnerID, items, skills, gold, lune);
}

void CStandInBarter::Close() {
    m_bShow = false;
    Rec("Close");
}

GS_RESULT CStandInTrade::OnBuyItem(int32_t itemID, int16_t value1, int16_t value2, uint64_t gold) {
    Rec("OnBuyItem", itemID, value1, value2, gold);
    return m_nResult;
}

GS_RESULT CStandInTrade::OnSellItem(int16_t tempUUID, uint64_t gold) {
    Rec("OnSellItem", tempUUID, gold);
    return m_nResult;
}

GS_RESULT CStandInTrade::OnBuySkill(TSkill& skill, uint64_t gold) {
    Rec("OnBuySkill", skill, gold);
    return m_nResult;
}

GS_RESULT CStandInTrade::OnSellSkill(int16_t tempUUID, uint64_t gold) {
    Rec("OnSellSkill", tempUUID, gold);
    return m_nResult;
}

void CStandInPrivateStore::OnItemToGoods(struct_SC_Goods& g) {
    Rec("OnItemToGoods", g.m_Goods, g.m_nTempUUID, g.m_nGold, g.m_nCharge);
}

void CStandInPrivateStore::OnSkillToGoods(struct_SC_Goods& g) {
    Rec("OnSkillToGoods", g.m_Goods, g.m_nTempUUID, g.m_nGold, g.m_nCharge);
}

void CStandInPrivateStore::OnSellOutGoods(struct_SC_SellOut_Goods& p) {
    Rec("OnSellOutGoods", p.m_nTempUUID, p.m_nGold, p.m_nValue);
}

void CStandInPrivateStore::OnOtherAvatarShopName(int32_t avatarID, CString& name) {
    Rec("OnOtherAvatarShopName", avatarID, name);
}

void CStandInPrivateStore::OnOtherAvatarShopState(struct_OtherAvatar_ShopState& s) {
    Rec("OnOtherAvatarShopState", s.m_nAvatarID, s.m_nOpen);
}

bool CStandInOtherPrivateStore::Close(bool keep) {
    m_bShow = false;
    Rec("Close", keep);
    return true;
}

void CStandInOtherPrivateStore::Show() {
    m_bShow = true;
    Rec("Show");
}

void CStandInOtherPrivateStore::OnGetCatalogue(int32_t ownerID, std::vector<TGoods>& goods) {
    Rec("OnGetCatalogue", ownerID, goods);
}

GS_RESULT CStandInOtherPrivateStore::OnBuyGoodsItem(struct_SC_Buy_GoodsItem& p) {
    Rec("OnBuyGoodsItem", p.m_nAvatarID, p.m_nTempUUID, p.m_Item, p.m_nGold, p.m_nPrice);
    return 0;
}

GS_RESULT CStandInOtherPrivateStore::OnBuyGoodsSkill(struct_SC_Buy_GoodsSkill& p) {
    Rec("OnBuyGoodsSkill", p.m_nAvatarID, p.m_nTempUUID, p.m_Skill, p.m_nGold, p.m_nPrice);
    return 0;
}

void CStandInPrivateStoreData::AddGoods(const TGoods& goods) {
    m_Goods[goods.GetTempUUID()] = goods;
    Rec("AddGoods", goods);
}

void CStandInPrivateStoreData::Clear() {
    m_Goods.clear();
    Rec("Clear");
}

int32_t CStandInSkillInventory::GetSkillPage(int32_t skillID) {
    const auto it = m_Pages.find(skillID);
    return it == m_Pages.end() ? 5 : it->second;
}

void CStandInSkillInventory::SetUseSkill(int16_t skillIndex) {
    m_nUseSkill = skillIndex;
    Rec("SetUseSkill", skillIndex);
}

bool CStandInSkillInventory::PushSkill(TSkill* skill) {
    Rec("PushSkill", skill ? *skill : TSkill{});
    return false;
}

bool CStandInSkillInventory::RePushSkill(TSkill* skill) {
    Rec("RePushSkill", skill ? *skill : TSkill{});
    return false;
}

bool CStandInSkillInventory::PushSkillLocked(TSkill* skill, int32_t boxID) {
    Rec("PushSkillLocked", skill ? *skill : TSkill{}, boxID);
    return false;
}

void CStandInQuickSlot::OnUseQuickSlot(struct_QuickItemParam& p) {
    Rec("OnUseQuickSlot", p.m_nTempUUID, p.m_nZoneID, p.m_vPos);
}

void CStandInItemBuff::Clear() {
    m_Entries.clear();
    Rec("Clear");
}

void CStandInItemBuff::SetBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, const TItem& item) {
    m_Entries[slot] = {tempUUID, item};
    Rec("SetBuffItem", tempUUID, slot, itemID, item);
}

void CStandInItemBuff::LinkBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, TItem* item) {
    m_Entries[slot] = {tempUUID, item ? *item : TItem{}};
    Rec("LinkBuffItem", tempUUID, slot, itemID);
}

TItem* CStandInItemBuff::FindBuffItem(int16_t tempUUID) {
    for (auto& [slot, entry] : m_Entries)
        if (entry.first == tempUUID) return &entry.second;
    return nullptr;
}

TItem* CStandInItemBuff::GetBuffItem(int32_t slot) {
    auto it = m_Entries.find(slot);
    return it == m_Entries.end() ? nullptr : &it->second.second;
}

void CStandInItemBuff::ClearBuffItem(int32_t slot) {
    m_Entries.erase(slot);
    Rec("ClearBuffItem", slot);
}

void CStandInItemBuff::RemoveBuffItem(int32_t slot, int16_t tempUUID) {
    Rec("RemoveBuffItem", slot, tempUUID);
    if (slot >= 23 && slot <= 32) {
        m_Entries.erase(slot);
        return;
    }
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->second.first == tempUUID) {
            m_Entries.erase(it);
            return;
        }
}

void CStandInDPSMeter::Show() {
    m_bShow = true;
    Rec("Show");
}

bool CStandInPkInterface::IsOpponent(int32_t avatarID) {
    return std::find(m_Opponents.begin(), m_Opponents.end(), avatarID) != m_Opponents.end();
}

void CStandInParty::ClearParty() {
    m_Members.clear();
    Rec("ClearParty");
}

bool CStandInParty::IsMemberName(const CString& name) {
    for (const auto& [id, member] : m_Members)
        if (StandInText(member) == StandInText(name)) return true;
    return false;
}

CString CStandInParty::GetMemberName(int32_t avatarID) {
    const auto it = m_Members.find(avatarID);
    return it == m_Members.end() ? CString("NULL") : it->second;
}

bool CStandInParty::RequestMakeParty(int32_t avatarID) {
    Rec("RequestMakeParty", avatarID);
    return true;
}

void CStandInParty::UpdateMemberHP(int32_t avatarID, int32_t monsterID, int32_t damage, float hp) {
    Rec("UpdateMemberHP", avatarID, monsterID, damage, hp);
}

void CStandInGuild::SetGuildInfo(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) {
    Rec("SetGuildInfo", members, info);
}

void CStandInGuild::OnInvite(const CString& inviter, const CString& guildName, int32_t guildID) {
    Rec("OnInvite", inviter, guildName, guildID);
}

void CStandInGuild::SetNoticeText(const CString& text) {
    m_strNotice = text;
    Rec("SetNoticeText", text);
}

CGuildMemberEntry* CStandInGuild::FindMember(const CString& name) {
    for (CGuildMemberEntry& entry : m_Members)
        if (StandInText(entry.m_strName) == StandInText(name)) return &entry;
    return nullptr;
}

bool CStandInGuild::Invite(const CString& name) {
    Rec("Invite", name);
    return true;
}

bool CStandInGuild::SetNoticeToSend(const std::string& text) {
    Rec("SetNoticeToSend", text);
    return true;
}

void CStandInGuild::RenameMember(const CString& oldName, const CString& newName) {
    Rec("RenameMember", oldName, newName);
}

void CStandInFriendList::ClearList() {
    m_Lists[0].clear();
    m_Lists[1].clear();
    Rec("ClearList");
}

bool CStandInFriendList::AddFriend(const struct_Friend_List& record, int16_t list) {
    Rec("AddFriend", record, list);
    if (list < 0 || list > 1) return false;
    CFriendEntry entry;
    entry.m_nID = record.m_nID;
    entry.m_nKey1 = record.m_nKey1;
    entry.m_nKey2 = record.m_nKey2;
    entry.m_strName = record.m_strName;
    m_Lists[list].push_back(entry);
    return true;
}

CFriendEntry* CStandInFriendList::FindFriend(const CString& name, int16_t list) {
    if (list < 0 || list > 1) return nullptr;
    for (CFriendEntry& entry : m_Lists[list])
        if (StandInText(entry.m_strName) == StandInText(name)) return &entry;
    return nullptr;
}

bool CStandInFriendList::RequestInsert(const CString& name, int16_t list) {
    Rec("RequestInsert", name, list);
    return false;
}

void CStandInFriendList::RenameFriend(int32_t key1, int32_t key2, const CString& name) {
    Rec("RenameFriend", key1, key2, name);
}

void CStandInAvatarRelaction::Open() {
    m_bShow = true;
    Rec("Open");
}

void CStandInPkInterface::AskChallenge(int32_t avatarID, const std::string& question) {
    m_bAsking = true;
    Rec("AskChallenge", avatarID, question);
}

void CStandInQuiz::OnQuizResult(struct_SC_Quiz_Quest& r) {
    Rec("OnQuizResult", r.m_nQuizQuest, r.m_nExp, r.m_nGold, r.m_nValue);
}

CStandInFamilies::CStandInFamilies(StandInLog& log)
    : m_CarryBox("CCarryBox", log),
      m_Inventory("CInventoryWindow", log),
      m_BankData("CBankData", log),
      m_WareHouse("CWareHouse", log),
      m_Barter("Cbater", log),
      m_Trade("CTrade", log),
      m_PrivateStore("CPrivateStore", log),
      m_OtherPrivateStore("COtherPrivateStore", log),
      m_PrivateStoreData("PrivateStoreData", log),
      m_SkillInventory("SkillInventory", log),
      m_SkillPopList("SkillPopList", log),
      m_WeponPopList("CWeponPopList", log),
      m_QuickSlot("CQuickSlot", log),
      m_AvatarInfo("CAvatarInfoWnd", log),
      m_KiSystem("CKiSystem", log),
      m_ItemBuff("CUIItemBuffWnd", log),
      m_MapInfo("CMapInfoWnd", log),
      m_DPSMeter("CDPSMeterWnd", log),
      m_CashPortal("CCashPortal", log),
      m_PlayerKill("CPlayerKill", log),
      m_PkInterface("CPkInterface", log),
      m_Party("CParty", log),
      m_Guild("CGuild", log),
      m_FriendList("CFriendlist", log),
      m_AvatarRelaction("CAvatarRelaction", log),
      m_NpcInterface("CNpcInterface", log),
      m_Quiz("CQuiz", log) {}

void CStandInFamilies::InstallAll(CWindowFamilies& families) {
#define WINDOW_FAMILY(name, iface) families.Install<WindowFamily::name>(&m_##name);
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
}

void CStandInFamilies::InstallMissing(CWindowFamilies& families) {
#define WINDOW_FAMILY(name, iface) \
    if (!families.IsInstalled(WindowFamily::name)) families.Install<WindowFamily::name>(&m_##name);
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
}

void CStandInFamilies::RemoveFrom(CWindowFamilies& families) {
#define WINDOW_FAMILY(name, iface)                                                 \
    if (families.IsInstalled(WindowFamily::name) && &families.name() == &m_##name) \
        families.Clear(WindowFamily::name);
#include "client/gui/window_families.def"
#undef WINDOW_FAMILY
}
