#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/gui/edit_box.h"
#include "client/gui/gui_window.h"
#include "client/session/window_families.h"
#include "tests/support/client/session/stand_in_log.h"

// The recording stand-ins of the window families for tests: each writes one line per call into a log,
// "<class>::<operation> <arguments>", and answers its queries from plain fields a test sets. They hold no
// rules of the windows they stand for.

std::string StandInText(int64_t v);
std::string StandInText(uint64_t v);
inline std::string StandInText(int32_t v) {
    return StandInText(static_cast<int64_t>(v));
}
inline std::string StandInText(int16_t v) {
    return StandInText(static_cast<int64_t>(v));
}
inline std::string StandInText(uint32_t v) {
    return StandInText(static_cast<uint64_t>(v));
}
inline std::string StandInText(uint16_t v) {
    return StandInText(static_cast<uint64_t>(v));
}
inline std::string StandInText(uint8_t v) {
    return StandInText(static_cast<uint64_t>(v));
}
inline std::string StandInText(bool v) {
    return v ? "1" : "0";
}
std::string StandInText(float v);
std::string StandInText(const std::string& v);
std::string StandInText(const CString& v);
std::string StandInText(const CNTVector& v);
std::string StandInText(const TItem& v);
std::string StandInText(const TSkill& v);
std::string StandInText(const TGoods& v);
std::string StandInText(const CPartyMember& v);
std::string StandInText(const CPartyMemberData& v);
std::string StandInText(const CPKMember& v);
std::string StandInText(const CPKMemberData& v);
std::string StandInText(const struct_Guild_Member& v);
std::string StandInText(const struct_Guild_Info& v);
std::string StandInText(const struct_Friend_List& v);
std::string StandInText(const stQuestData& v);

template <class T>
std::string StandInText(const std::vector<T>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + StandInText(v[i]);
    return s + "]";
}

/// Writes the calls of one stand-in under the name of the class it stands for.
class CFamilyRecorder {
public:
    CFamilyRecorder(std::string prefix, StandInLog& log) : m_strPrefix(std::move(prefix)), m_Log(log) {}

protected:
    template <class... A>
    void Rec(const char* op, const A&... args) {
        std::string line = m_strPrefix + "::" + op;
        ((line += " " + StandInText(args)), ...);
        m_Log.push_back(std::move(line));
    }

private:
    std::string m_strPrefix;
    StandInLog& m_Log;
};

class CStandInCarryBox : public CFamilyRecorder, public ICarryBox {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void InsertItem(TItem* item) override;
    void AddItem(int32_t itemID, TItem* item, int32_t x, int32_t y) override;
    void DeleteItem(int16_t tempUUID, bool quiet) override { Rec("DeleteItem", tempUUID, quiet); }
    void DeleteItemByUUID(int16_t index, int16_t tempUUID) override {
        Rec("DeleteItemByUUID", index, tempUUID);
    }
    int32_t FindEmptySpace(int32_t itemID) override;
    int32_t CanStackItem(int32_t itemID) override;
    void ReturnHeldItem() override { Rec("ReturnHeldItem"); }
    void OnUseItem(CItemEntity* entity) override;
    void OnDrawBankItem(struct_SC_BankItemParam& p) override {
        Rec("OnDrawBankItem", p.m_Item, p.m_nTempUUID);
    }
    void ReloadItemList(int32_t value) override { Rec("ReloadItemList", value); }
    bool IsDropPending() override { return m_bDropPending; }
    void SetDropPending(bool pending) override;
    bool PutItem(int32_t itemID, TItem* item, int32_t x, int32_t y) override;
    bool IsUsePending() const override { return false; }
    int32_t WithdrawHeldBankItem(int32_t x, int32_t y) override {
        return Rec("WithdrawHeldBankItem", x, y), 0;
    }
    void CountPotions() override { Rec("CountPotions"); }
    // A bag without grids has no room under any point.
    int32_t FindSpaceAt(int32_t, int32_t, int32_t) override { return -1; }
    bool BuyHeldGoods() override { return Rec("BuyHeldGoods"), true; }
    void UnSelectHeldPage() override { Rec("UnSelectHeldPage"); }
    // Asked by the tool bar every frame: answered as grids without potions, not recorded.
    int32_t GetHPPotionCount() override { return 0; }
    int32_t GetMPPotionCount() override { return 0; }
    TItem* FindPotion(int32_t) override { return nullptr; }
    GUIPoint Origin() const override { return {}; }
    // A bag without grids takes nothing in and has nothing to give back.
    bool InsertItemAnyPage(TItem* item) override;
    bool PushItemLocked(TItem* item, int32_t owner) override;
    bool RemoveItem(TItem* item) override;
    void ReleaseItemsOfBox(int32_t boxID) override { Rec("ReleaseItemsOfBox", boxID); }
    void Show() override { Rec("Show"); }
    // Asked by the inventory window at each layout: a bag without grids has nothing to place.
    void SetPos(int32_t, int32_t) override {}
    void SetPage(int32_t page) override { Rec("SetPage", page); }
    // A bag without grids has no room for a window's result.
    int32_t FindFreeSpace(int32_t) override { return -1; }
    bool InsertItemChecked(TItem* item) override;
    // Asked around every search for a window's return room: a bag without grids has nothing to reserve.
    bool ReserveSpace(int32_t, int32_t) override { return false; }
    void ClearReservedSpace() override {}

    /// Room by default: until the grids exist the server refuses a pick-up that does not fit.
    int32_t m_nEmptySpace = 0;
    int32_t m_nCanStack = -1;
    bool m_bDropPending = false;
};

class CStandInInventory : public CFamilyRecorder, public IInventoryWindow {
public:
    using CFamilyRecorder::CFamilyRecorder;
    int32_t GetActiveWeaponItemID() override { return m_nWeaponItemID; }
    int32_t GetActiveWeaponKind() override { return m_nWeaponKind; }
    void SetWeaponKind(int32_t kind) override;
    TItem* GetEquipItem(int32_t cell) override;
    bool ClearEquipCell(int32_t cell) override;
    void UpdateRingParam() override { Rec("UpdateRingParam"); }
    void ReloadEquipList() override { Rec("ReloadEquipList"); }
    void DecWeaponDurability() override { Rec("DecWeaponDurability"); }
    void PostHiddenItemErrors() override { Rec("PostHiddenItemErrors"); }
    // Asked by every name plate every frame: answered as empty cells, not recorded.
    void GetBonusCellItems(int32_t six[6], int32_t two[2]) override {
        for (int i = 0; i < 6; ++i) six[i] = 0;
        two[0] = two[1] = 0;
    }
    int32_t IsEquipped(int32_t n) const override { return m_Equipment.count(n) ? 1 : 0; }
    void Show() override { Rec("Show"); }
    bool IsShow() override { return false; }
    int32_t GetEquipIndexAt(int32_t, int32_t) override { return -1; }
    GUIPoint Origin() const override { return {}; }
    /// Open: a bag without an inventory window beside it is never folded away.
    bool IsCarryBoxOpen() const override { return true; }
    void ToggleExpand() override { Rec("ToggleExpand"); }
    bool UpdateJewelryCollection(bool announce, bool send) override {
        return Rec("UpdateJewelryCollection", announce, send), false;
    }
    void SetClientDefaultWeapon() override { Rec("SetClientDefaultWeapon"); }

    int32_t m_nWeaponItemID = 0;
    int32_t m_nWeaponKind = 11;
    std::map<int32_t, TItem> m_Equipment;
};

class CStandInBankData : public CFamilyRecorder, public IBankData {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void Clear() override;
    void AddItem(const TItem& item) override;
    bool HoldsItem(int16_t tempUUID) override;
    void SetGold(uint64_t gold) override;
    int32_t GetLune() override { return m_nLune; }
    void SetLune(int32_t lune) override;

    std::vector<TItem> m_Items;
    uint64_t m_nGold = 0;
    int32_t m_nLune = 0;
};

class CStandInWareHouse : public CFamilyRecorder, public IWareHouse {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void OnDepositItem(struct_SC_DepositItemParam& p) override;
    void OnDepositGold(struct_SC_DepositBankParam& p) override;
    void OnDrawBankGold(struct_SC_BankParam& p) override { Rec("OnDrawBankGold", p.m_nBankGold, p.m_nGold); }
    void ReloadList() override { Rec("ReloadList"); }
    int32_t GetNpcID() override { return m_nNpcID; }
    bool IsDrawPending() override { return m_bDrawPending; }
    void SetDrawPending(bool pending) override { m_bDrawPending = pending; }
    void PutBackHeldItem() override { Rec("PutBackHeldItem"); }
    void OnItemWithdrawn(int16_t uuid) override { Rec("OnItemWithdrawn", uuid); }
    bool IsShow() override { return m_bShow; }
    bool Close(bool keep) override { return Rec("Close", keep), true; }
    void Show() override { Rec("Show"); }
    void SetNpcID(int16_t npc) override { m_nNpcID = npc; }
    // A secret: recorded without its text.
    void SetPassword(const std::string&) override { Rec("SetPassword"); }
    void SetHiddenItemCount(int32_t count) override { Rec("SetHiddenItemCount", count); }

    bool m_bShow = false;
    int32_t m_nNpcID = 0;
    bool m_bDrawPending = false;
};

class CStandInBarter : public CFamilyRecorder, public IBarter {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void OnEndBarter(int32_t partnerID, std::vector<TItem> items, std::vector<TSkill> skills,
                     uint64_t gold) override;
    void ShowBarterResult(int32_t value, int16_t code) override { Rec("ShowBarterResult", value, code); }
    void OnRequestBarter(int32_t avatarID) override { Rec("OnRequestBarter", avatarID); }
    void OnResponseBarter(int32_t avatarID, int16_t answer) override {
        Rec("OnResponseBarter", avatarID, answer);
    }
    void OnDealing(int32_t partnerID, std::vector<TItem>& items, std::vector<TSkill>& skills, uint64_t gold,
                   int32_t lune) override;
    bool IsShow() override { return m_bShow; }
    void Close() override;
    bool RequestBarter(uint32_t avatarID) override { return Rec("RequestBarter", avatarID), avatarID != 0; }
    void ResponseBarter(bool accept) override { Rec("ResponseBarter", accept); }
    void CancelBarter() override { Rec("CancelBarter"); }
    bool IsBarterActive() override { return m_bBarterActive; }
    bool IsOfferAccepted() override { return m_bAccepted; }
    GUIEditBox& GoldBox() override { return m_Gold; }
    GUIEditBox& LuneBox() override { return m_Lune; }
    GUIPoint Origin() const override { return {}; }

    bool m_bShow = false;
    bool m_bBarterActive = false;
    bool m_bAccepted = false;
    GUIEditBox m_Gold;
    GUIEditBox m_Lune;
};

class CStandInTrade : public CFamilyRecorder, public ITrade {
public:
    using CFamilyRecorder::CFamilyRecorder;
    GS_RESULT OnBuyItem(int32_t itemID, int16_t value1, int16_t value2, uint64_t gold) override;
    GS_RESULT OnSellItem(int16_t tempUUID, uint64_t gold) override;
    GS_RESULT OnBuySkill(TSkill& skill, uint64_t gold) override;
    GS_RESULT OnSellSkill(int16_t tempUUID, uint64_t gold) override;
    void ReloadList() override { Rec("ReloadList"); }
    void ClearRequests() override { Rec("ClearRequests"); }
    bool IsRequestPending() override { return m_bRequestPending; }
    void BuyItem(int32_t itemID) override { Rec("BuyItem", itemID); }
    void ClearPickedGoods() override { Rec("ClearPickedGoods"); }
    bool BuySkill(int32_t skillID) override { return Rec("BuySkill", skillID), true; }
    void ClearBuyRequest() override { Rec("ClearBuyRequest"); }
    bool SellHeldSkill() override { return Rec("SellHeldSkill"), false; }
    bool OpenStoreOf(int16_t npcID) override { return Rec("OpenStoreOf", npcID), true; }
    GUIPoint Origin() const override { return {}; }

    /// What every operation answers.
    GS_RESULT m_nResult = 0;
    bool m_bRequestPending = false;
};

class CStandInPrivateStore : public CFamilyRecorder, public IPrivateStore {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void OnItemToGoods(struct_SC_Goods& g) override;
    void OnSkillToGoods(struct_SC_Goods& g) override;
    void OnGoodsToItem(struct_GoodsToItem& p) override { Rec("OnGoodsToItem", p.m_Item, p.m_nTempUUID); }
    void OnGoodsToSkill(struct_GoodsToSkill& p) override { Rec("OnGoodsToSkill", p.m_Skill, p.m_nTempUUID); }
    void OnSellOutGoods(struct_SC_SellOut_Goods& p) override;
    void OnOtherAvatarShopName(int32_t avatarID, CString& name) override;
    void OnOtherAvatarShopState(struct_OtherAvatar_ShopState& s) override;
    void UpdateShopState() override { Rec("UpdateShopState"); }
    void OnResultError(GS_RESULT code) override { Rec("OnResultError", code); }
    bool IsOpen() override { return m_bOpen; }
    void ReloadList() override { Rec("ReloadList"); }
    void GoodsToItem(int32_t x, int32_t y) override { Rec("GoodsToItem", x, y); }
    void GoodsToSkill(int32_t x, int32_t y) override { Rec("GoodsToSkill", x, y); }
    bool IsPriceInputOpen() override { return m_bPriceInput; }
    bool IsTyping() override { return false; }
    bool TakeTypedLine() override { return false; }
    bool IsPending() const override { return false; }
    bool IsShopNameTyping() const override { return false; }

    bool m_bOpen = false;
    bool m_bPriceInput = false;
};

class CStandInOtherPrivateStore : public CFamilyRecorder, public IOtherPrivateStore {
public:
    using CFamilyRecorder::CFamilyRecorder;
    bool Close(bool keep) override;
    void RequestCatalogue(int32_t avatarID) override { Rec("RequestCatalogue", avatarID); }
    void ClearPurchasePending() override { Rec("ClearPurchasePending"); }
    void Show() override;
    bool IsShow() override { return m_bShow; }
    void OnGetCatalogue(int32_t ownerID, std::vector<TGoods>& goods) override;
    GS_RESULT OnBuyGoodsItem(struct_SC_Buy_GoodsItem& p) override;
    GS_RESULT OnBuyGoodsSkill(struct_SC_Buy_GoodsSkill& p) override;
    void OnSellGoods(struct_Sell_Goods& p) override { Rec("OnSellGoods", p.m_nAvatarID, p.m_nTempUUID); }
    void OnResultError(GS_RESULT code) override { Rec("OnResultError", code); }
    void BuyHeldGoods(int32_t x, int32_t y) override { Rec("BuyHeldGoods", x, y); }
    bool IsBuying() const override { return false; }
    int32_t GetOwnerID() const override { return m_nOwnerID; }
    bool OnOwnerShopName(int32_t avatarID, const std::string& name) override {
        return Rec("OnOwnerShopName", avatarID, name), false;
    }

    bool m_bShow = false;
    int32_t m_nOwnerID = -1;
};

class CStandInPrivateStoreData : public CFamilyRecorder, public IPrivateStoreData {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void AddGoods(const TGoods& goods) override;
    void Clear() override;

    std::map<int16_t, TGoods> m_Goods;
};

class CStandInSkillInventory : public CFamilyRecorder, public ISkillInventory {
public:
    using CFamilyRecorder::CFamilyRecorder;
    int32_t GetSkillPage(int32_t skillID) override;
    int32_t PageToSelectIndex(int32_t page) override { return page + 1; }
    void SetUseSkill(int16_t skillIndex) override;
    int32_t GetUseSkillID() override { return m_nUseSkillID; }
    CSkillEntity* GetUseSkillEntity() override { return nullptr; }
    bool CheckUseSkillMP() override { return m_bEnoughMP; }
    void OnSkillExp(int16_t skillIndex, int32_t exp) override { Rec("OnSkillExp", skillIndex, exp); }
    void OnDropSkill(int16_t tempUUID) override { Rec("OnDropSkill", tempUUID); }
    bool PushTSkill(const TSkill& skill) override {
        Rec("PushTSkill", skill);
        return true;
    }
    void ResetItemList() override { Rec("ResetItemList"); }
    void CancelHeldSkill() override { Rec("CancelHeldSkill"); }
    void RefreshSelectSkills() override { Rec("RefreshSelectSkills"); }
    void ClearDropPending() override { Rec("ClearDropPending"); }
    void SetHiddenSkills(int32_t count) override { Rec("SetHiddenSkills", count); }
    /// Every frame: not recorded.
    void UpdateSkillCharge(float) override {}
    TSkill* GetUseSkill() override { return nullptr; }
    int32_t GetSkillIDAt(int32_t) override { return -1; }
    void UpdateUseSkillTip() override {}
    int16_t GetUseSkillIndex() const override { return m_nUseSkill; }
    void Show(bool nearStore) override { Rec("Show", nearStore); }
    void ReloadSkillList() override { Rec("ReloadSkillList"); }
    bool RemoveSkillAt(int32_t index, int32_t skillID) override {
        return Rec("RemoveSkillAt", index, skillID), false;
    }
    bool Close(bool keep) override { return Rec("Close", keep), true; }
    // A book without pages takes nothing in and has no room.
    bool PushSkill(TSkill* skill) override;
    bool RePushSkill(TSkill* skill) override;
    bool PushSkillLocked(TSkill* skill, int32_t boxID) override;
    bool RemoveSkill(const TSkill& skill) override { return Rec("RemoveSkill", skill), false; }
    bool RemoveSkillByUUID(int32_t index, int16_t tempUUID) override {
        return Rec("RemoveSkillByUUID", index, tempUUID), false;
    }
    bool IsShow() override { return false; }
    void CheckUseSkillRemoved(int32_t index) override { Rec("CheckUseSkillRemoved", index); }
    int32_t GetEmptySkillIndex(int32_t, int32_t, int32_t) override { return -1; }
    int32_t GetBuySkillIndex(int32_t, int32_t, int32_t) override { return -1; }

    /// Skill id -> page; others on the active weapon's page (5).
    std::map<int32_t, int32_t> m_Pages;
    int16_t m_nUseSkill = 0;
    int32_t m_nUseSkillID = 0;
    bool m_bEnoughMP = true;
};

class CStandInSkillPopList : public CFamilyRecorder, public ISkillPopList {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void SetViewList() override { Rec("SetViewList"); }
    bool ProcessKey() override { return false; }
    int32_t EntryCount() const override { return 0; }
    TSkill* Entry(int32_t) override { return nullptr; }
    void SelectSkill(int32_t entry) override { Rec("SelectSkill", entry); }
};

class CStandInWeponPopList : public CFamilyRecorder, public IWeponPopList {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void SetViewList() override { Rec("SetViewList"); }
    void UpdateWeaponTip() override {}
};

class CStandInQuickSlot : public CFamilyRecorder, public IQuickSlot {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void OnUseQuickSlot(struct_QuickItemParam& p) override;
    bool CanUse() override { return m_bCanUse; }
    void UseHeldItem() override { Rec("UseHeldItem"); }
    void AutoPlaceItem() override { Rec("AutoPlaceItem"); }
    void SetDataList() override { Rec("SetDataList"); }
    bool ProcessKey() override { return false; }
    // Laid out and drawn with the tool bar: not recorded.
    void SetPosition(int32_t, int32_t) override {}
    void OnDraw() override {}
    void OnClickSlot(int32_t cell) override { Rec("OnClickSlot", cell); }
    void UseSlot(int32_t cell) override { Rec("UseSlot", cell); }
    int32_t GetItemID(int32_t) const override { return -1; }
    int32_t MoveItem(int32_t target) override { return Rec("MoveItem", target), 0; }

    bool m_bCanUse = true;
};

class CStandInAvatarInfo : public CFamilyRecorder, public IAvatarInfoWnd {
public:
    using CFamilyRecorder::CFamilyRecorder;
    float GetHP() override { return m_fHP; }
    float GetMP() override { return m_fMP; }
    float GetMaxHP() override { return m_fMaxHP; }
    float GetMaxMP() override { return m_fMaxMP; }
    float GetMaxSP() override { return m_fMaxSP; }
    float GetSP() override { return m_fSP; }
    uint64_t GetExp() override { return 0; }
    int16_t GetLevel() override { return 0; }

    float m_fHP = 100.0f;
    float m_fMP = 100.0f;
    float m_fMaxHP = 100.0f;
    float m_fMaxMP = 100.0f;
    float m_fMaxSP = 100.0f;
    float m_fSP = 100.0f;
};

class CStandInKiSystem : public CFamilyRecorder, public IKiSystem {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void LoadReDivision() override { Rec("LoadReDivision"); }
    void CalcGauge() override { Rec("CalcGauge"); }
    bool OnApplyClick(int32_t, int32_t) override { return false; }
};

class CStandInItemBuff : public CFamilyRecorder, public IItemBuffWnd {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void Clear() override;
    void SetBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, const TItem& item) override;
    TItem* FindBuffItem(int16_t tempUUID) override;
    TItem* GetBuffItem(int32_t slot) override;
    void ClearBuffItem(int32_t slot) override;
    void RemoveBuffItem(int32_t slot, int16_t tempUUID) override;
    void LinkBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, TItem* item) override;
    // Asked every frame the fading chat lines show: answered as a strip without icons, not recorded.
    int32_t IconsRightIn(int32_t, int32_t) override { return 0; }
    // Made, laid out and drawn with the tool bar: not recorded.
    void Init() override {}
    void Create() override {}
    void OnDraw() override {}

    /// Slot -> the entry's TempUUID and item.
    std::map<int32_t, std::pair<int16_t, TItem>> m_Entries;
};

class CStandInMapInfo : public CFamilyRecorder, public IMapInfoWnd {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void SetMap(int16_t worldID) override { Rec("SetMap", worldID); }
    // Asked for every sound every frame: answered as a map without a grid, not recorded.
    void LookupTileGrid(int& /*x*/, int& /*z*/) const override {}
    std::string CurrentMapName() override { return {}; }
};

class CStandInDPSMeter : public CFamilyRecorder, public IDPSMeterWnd {
public:
    using CFamilyRecorder::CFamilyRecorder;
    bool IsShow() override { return m_bShow; }
    void Show() override;
    void AddDamage(int32_t templateID, float damage) override { Rec("AddDamage", templateID, damage); }

    bool m_bShow = false;
};

class CStandInCashPortal : public CFamilyRecorder, public ICashPortal {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void ResetReturnPoint() override { Rec("ResetReturnPoint"); }
    // Made, laid out, drawn and hit-tested with the tool bar: not recorded.
    void Create() override {}
    void SetPosition(int32_t, int32_t) override {}
    void OnDraw() override {}
    bool HitTest(int32_t, int32_t) override { return false; }
    bool LButtonUp(int32_t x, int32_t y) override {
        Rec("LButtonUp", x, y);
        return true;
    }
};

class CStandInPlayerKill : public CFamilyRecorder, public IPlayerKill {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void ResetPPK() override { Rec("ResetPPK"); }
    void SetLastPvpTime() override { Rec("SetLastPvpTime"); }
    double GetLastPvpTime() override { return m_fLastPvpTime; }
    bool GetPPK() override { return m_bPPK; }
    void ChangePPK(bool on) override {
        Rec("ChangePPK", on);
        m_bPPK = on;
    }
    void TurnOffForDuel() override {
        Rec("TurnOffForDuel");
        m_bPPK = false;
    }

    bool m_bPPK = false;
    double m_fLastPvpTime = 0.0;
};

class CStandInPkInterface : public CFamilyRecorder, public IPkInterface {
public:
    using CFamilyRecorder::CFamilyRecorder;
    bool IsOpponent(int32_t avatarID) override;
    // Drawn every frame: draws nothing, not recorded.
    void DrawDuelHPBar(int32_t) override {}
    int16_t GetPkState() override { return m_nPkState; }
    bool IsBusy() override { return m_nPkState != 0; }
    /// Every frame: not recorded.
    void ProcessMemberRecovery(float) override {}
    void OnChallenge(int32_t id, int16_t level) override { Rec("OnChallenge", id, level); }
    void OnResponse(int32_t id, uint8_t accepted) override { Rec("OnResponse", id, accepted); }
    void OnPkMembers(struct_PK_Member& m) override { Rec("OnPkMembers", m.m_vecTeamA, m.m_vecTeamB); }
    void OnRequestError(int16_t reason) override { Rec("OnRequestError", reason); }
    void OnCancel(int32_t textID) override { Rec("OnCancel", textID); }
    void OnOtherBet(struct_PK_Betting& s) override {
        Rec("OnOtherBet", s.m_vecItem, s.m_vecSkill, s.m_nGold);
    }
    void OnAccept(int32_t id) override { Rec("OnAccept", id); }
    void SetDuration(int16_t option) override { Rec("SetDuration", option); }
    void OnMemberQuit(int32_t id) override { Rec("OnMemberQuit", id); }
    void OnDuelStart(std::vector<CPKMemberData>& fighters) override { Rec("OnDuelStart", fighters); }
    void OnResult(int16_t result) override { Rec("OnResult", result); }
    void SetMemberInfo(CPKMemberData& data) override { Rec("SetMemberInfo", data); }
    void SetMemberValue(int32_t id, int16_t value) override { Rec("SetMemberValue", id, value); }
    void SetMemberData(int32_t id, CNTVector& position) override { Rec("SetMemberData", id, position); }
    void OnMemberMove(int32_t id, int16_t zoneID) override { Rec("OnMemberMove", id, zoneID); }
    void SetMemberHP(int32_t id, float hp, float maxHP) override { Rec("SetMemberHP", id, hp, maxHP); }
    void OnMemberIgnored(int32_t, float, float) override {}
    void OnMemberLevel(int32_t id, int16_t level) override { Rec("OnMemberLevel", id, level); }
    bool IsAsking() override { return m_bAsking; }
    void AskChallenge(int32_t avatarID, const std::string& question) override;
    bool IsShow() override { return m_bShow; }
    GUIEditBox& GoldBox() override { return m_Gold; }
    void CancelDuel() override { Rec("CancelDuel"); }
    bool CloseWindow() override { return Rec("CloseWindow"), true; }
    // Drawn every frame: draws nothing, not recorded.
    void DrawMinimapMarks(IMinimapCanvas&) override {}

    std::vector<int32_t> m_Opponents;
    int16_t m_nPkState = 0;
    bool m_bAsking = false;
    bool m_bShow = false;
    GUIEditBox m_Gold;
};

class CStandInParty : public CFamilyRecorder, public IParty {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void ClearParty() override;
    bool IfMyPartyMember(int32_t avatarID) override { return m_Members.count(avatarID) != 0; }
    // Drawn every frame: draws nothing, not recorded.
    void DrawMemberHPBar(int32_t /*avatarID*/) override {}
    /// Every frame: not recorded.
    void UpdateGauges(float) override {}
    bool IsMemberName(const CString& name) override;
    CString GetMemberName(int32_t avatarID) override;
    void UpdateMemberHP(int32_t avatarID, int32_t monsterID, int32_t damage, float hp) override;
    void UpdateMyLevel() override { Rec("UpdateMyLevel"); }
    void OnPartyResult(int32_t code) override { Rec("OnPartyResult", code); }
    void OnInvite(int32_t inviterID) override { Rec("OnInvite", inviterID); }
    void OnMemberLeave(int32_t memberID) override { Rec("OnMemberLeave", memberID); }
    void BreakParty() override { Rec("BreakParty"); }
    void SetMemberList(std::vector<CPartyMember>& members) override { Rec("SetMemberList", members); }
    void AddMember(CPartyMember& member) override { Rec("AddMember", member); }
    void OnMemberLevelup(int32_t id, int16_t level) override { Rec("OnMemberLevelup", id, level); }
    void SetMemberHP(int32_t id, float hp, float maxHP) override { Rec("SetMemberHP", id, hp, maxHP); }
    void SetMemberMP(int32_t id, float mp, float maxMP) override { Rec("SetMemberMP", id, mp, maxMP); }
    void SetMemberPos(int32_t id, CNTVector& position) override { Rec("SetMemberPos", id, position); }
    void SetMemberZone(int32_t id, int16_t zoneID) override { Rec("SetMemberZone", id, zoneID); }
    void SetMemberGuage(CPartyMemberData& data) override { Rec("SetMemberGuage", data); }
    bool IsInParty() override { return !m_Members.empty(); }
    int32_t GetMemberCount() override { return static_cast<int32_t>(m_Members.size()); }
    bool IsAsking(int16_t /*questionID*/) override { return false; }
    bool RequestMakeParty(int32_t avatarID) override;
    // Drawn every frame: draws nothing, not recorded.
    void DrawMiniMapMarks(IMinimapCanvas&) override {}

    /// Avatar id -> name of the six member slots.
    std::map<int32_t, CString> m_Members;
};

class CStandInGuild : public CFamilyRecorder, public IGuild {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void ClearGuild() override { Rec("ClearGuild"); }
    void SetGuildInfo(std::vector<struct_Guild_Member>& members, struct_Guild_Info& info) override;
    void OnInvite(const CString& inviter, const CString& guildName, int32_t guildID) override;
    void OnJoin(struct_Guild_Member& member) override { Rec("OnJoin", member); }
    void OnLeave(const CString& name) override { Rec("OnLeave", name); }
    void OnMemberPurge(const CString& name) override { Rec("OnMemberPurge", name); }
    void OnGuildError(int32_t code) override { Rec("OnGuildError", code); }
    void SetNoticeText(const CString& text) override;
    void SetMemberState(int16_t flag, const CString& name) override { Rec("SetMemberState", flag, name); }
    CGuildMemberEntry* FindMember(const CString& name) override;
    void RenameMember(const CString& oldName, const CString& newName) override;
    void RequestLeave() override { Rec("RequestLeave"); }
    void RequestNotice() override { Rec("RequestNotice"); }
    void AnswerInvite(bool accept) override { Rec("AnswerInvite", accept); }
    void RequestMemberPurge() override { Rec("RequestMemberPurge"); }
    bool IsKnown() override { return m_bKnown; }
    bool IsMaster() override { return m_bMaster; }
    CString GetMasterName() override { return m_strMaster; }
    bool Invite(const CString& name) override;
    void SetLastInvited(const CString& name) override { Rec("SetLastInvited", name); }
    void SetSelectedMember(const CString& name) override { Rec("SetSelectedMember", name); }
    bool SetNoticeToSend(const std::string& text) override;
    void AskGuildQuestion(int32_t purpose) override { Rec("AskGuildQuestion", purpose); }
    const struct_Guild_Info& Info() const override { return m_Info; }

    bool m_bKnown = false;
    bool m_bMaster = false;
    CString m_strMaster;
    struct_Guild_Info m_Info;
    std::vector<CGuildMemberEntry> m_Members;
    CString m_strNotice;
};

class CStandInFriendList : public CFamilyRecorder, public IFriendList {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void ClearList() override;
    bool IsBlocked(const CString& name) override { return FindFriend(name, 1) != nullptr; }
    bool AddFriend(const struct_Friend_List& record, int16_t list) override;
    CFriendEntry* FindFriend(const CString& name, int16_t list) override;
    void RenameFriend(int32_t key1, int32_t key2, const CString& name) override;
    void RequestDelete() override { Rec("RequestDelete"); }
    bool RequestInsert(const CString& name, int16_t list) override;
    bool IsFull(int16_t list) override { return list >= 0 && list <= 1 && m_Lists[list].size() >= 70; }
    bool IsShow() override { return m_bShow; }
    bool Close(bool keep) override { return Rec("Close", keep), true; }
    const CString& SelectedName() const override { return m_strSelected; }

    /// List 0 friends, list 1 blocked names.
    std::vector<CFriendEntry> m_Lists[2];
    bool m_bShow = false;
    CString m_strSelected;
};

class CStandInAvatarRelaction : public CFamilyRecorder, public IAvatarRelaction {
public:
    using CFamilyRecorder::CFamilyRecorder;
    bool IsShow() override { return m_bShow; }
    void SetTargetAvatar(int32_t avatarID) override { Rec("SetTargetAvatar", avatarID); }
    void Open() override;
    void SetPosition(int32_t x, int32_t y) override { Rec("SetPosition", x, y); }
    void RelationAction(char key) override { Rec("RelationAction", std::string(1, key)); }

    bool m_bShow = false;
};

class CStandInNpcInterface : public CFamilyRecorder, public INpcInterface {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void Open(int32_t npcTemplateID) override { Rec("Open", npcTemplateID); }
    void SetEventTradeList(uint8_t value, std::vector<int32_t>& list) override {
        Rec("SetEventTradeList", value, list);
    }
    bool IsNpcOutOfRange(int16_t) override { return false; }
    bool IsShow() override { return false; }
};

class CStandInQuiz : public CFamilyRecorder, public IQuiz {
public:
    using CFamilyRecorder::CFamilyRecorder;
    void OnQuizResult(struct_SC_Quiz_Quest& r) override;
    void StartTalk(int16_t npcID, int16_t setID) override { Rec("StartTalk", npcID, setID); }
};

/// Every family's stand-in, each writing into one log.
class CStandInFamilies {
public:
    explicit CStandInFamilies(StandInLog& log);

    /// Puts each stand-in into its family's slot.
    void InstallAll(CWindowFamilies& families);
    /// Puts each stand-in into its family's slot where no window fills it.
    void InstallMissing(CWindowFamilies& families);
    /// Empties each slot that holds a stand-in of these.
    void RemoveFrom(CWindowFamilies& families);

    CStandInCarryBox m_CarryBox;
    CStandInInventory m_Inventory;
    CStandInBankData m_BankData;
    CStandInWareHouse m_WareHouse;
    CStandInBarter m_Barter;
    CStandInTrade m_Trade;
    CStandInPrivateStore m_PrivateStore;
    CStandInOtherPrivateStore m_OtherPrivateStore;
    CStandInPrivateStoreData m_PrivateStoreData;
    CStandInSkillInventory m_SkillInventory;
    CStandInSkillPopList m_SkillPopList;
    CStandInWeponPopList m_WeponPopList;
    CStandInQuickSlot m_QuickSlot;
    CStandInAvatarInfo m_AvatarInfo;
    CStandInKiSystem m_KiSystem;
    CStandInItemBuff m_ItemBuff;
    CStandInMapInfo m_MapInfo;
    CStandInDPSMeter m_DPSMeter;
    CStandInCashPortal m_CashPortal;
    CStandInPlayerKill m_PlayerKill;
    CStandInPkInterface m_PkInterface;
    CStandInParty m_Party;
    CStandInGuild m_Guild;
    CStandInFriendList m_FriendList;
    CStandInAvatarRelaction m_AvatarRelaction;
    CStandInNpcInterface m_NpcInterface;
    CStandInQuiz m_Quiz;
};
