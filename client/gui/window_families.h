#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/gui/character_windows.h"
#include "client/gui/community_windows.h"
#include "client/gui/item_windows.h"

class CStandInFamilies;
using StandInLog = std::vector<std::string>;

/// The game windows of the item, character and community families by their typed operations. Each slot
/// starts at its recording stand-in; the windows layer installs its own class as it is built (null puts
/// the stand-in back).
class CWindowFamilies {
public:
    // The keyword explicit keeps a plain vector of strings from turning into a set of windows by
    // implicit conversion.
    explicit CWindowFamilies(StandInLog& log);
    // Defined in the source file: an inline destructor would need the complete CStandInFamilies to
    // destroy the unique_ptr.
    ~CWindowFamilies();
    CWindowFamilies(const CWindowFamilies&) = delete;
    CWindowFamilies& operator=(const CWindowFamilies&) = delete;

    // Items and trade.
    ICarryBox& CarryBox() { return *m_pCarryBox; }
    // An accessor's reference names the window installed at that moment. Code that keeps it across
    // a setter call goes on using the old window, so ask again instead.
    void SetCarryBox(ICarryBox* w);
    IInventoryWindow& Inventory() { return *m_pInventory; }
    void SetInventory(IInventoryWindow* w);
    IBankData& BankData() { return *m_pBankData; }
    void SetBankData(IBankData* w);
    IWareHouse& WareHouse() { return *m_pWareHouse; }
    void SetWareHouse(IWareHouse* w);
    IBarter& Barter() { return *m_pBarter; }
    void SetBarter(IBarter* w);
    ITrade& Trade() { return *m_pTrade; }
    void SetTrade(ITrade* w);
    IPrivateStore& PrivateStore() { return *m_pPrivateStore; }
    void SetPrivateStore(IPrivateStore* w);
    IOtherPrivateStore& OtherPrivateStore() { return *m_pOtherPrivateStore; }
    void SetOtherPrivateStore(IOtherPrivateStore* w);
    IPrivateStoreData& PrivateStoreData() { return *m_pPrivateStoreData; }
    void SetPrivateStoreData(IPrivateStoreData* w);

    // Character, skills and combat.
    ISkillInventory& SkillInventory() { return *m_pSkillInventory; }
    void SetSkillInventory(ISkillInventory* w);
    ISkillPopList& SkillPopList() { return *m_pSkillPopList; }
    void SetSkillPopList(ISkillPopList* w);
    IWeponPopList& WeponPopList() { return *m_pWeponPopList; }
    void SetWeponPopList(IWeponPopList* w);
    IQuickSlot& QuickSlot() { return *m_pQuickSlot; }
    void SetQuickSlot(IQuickSlot* w);
    IAvatarInfoWnd& AvatarInfo() { return *m_pAvatarInfo; }
    void SetAvatarInfo(IAvatarInfoWnd* w);
    IKiSystem& KiSystem() { return *m_pKiSystem; }
    void SetKiSystem(IKiSystem* w);
    IItemBuffWnd& ItemBuff() { return *m_pItemBuff; }
    void SetItemBuff(IItemBuffWnd* w);
    IMapInfoWnd& MapInfo() { return *m_pMapInfo; }
    void SetMapInfo(IMapInfoWnd* w);
    IDPSMeterWnd& DPSMeter() { return *m_pDPSMeter; }
    void SetDPSMeter(IDPSMeterWnd* w);
    ICashPortal& CashPortal() { return *m_pCashPortal; }
    void SetCashPortal(ICashPortal* w);
    IPlayerKill& PlayerKill() { return *m_pPlayerKill; }
    void SetPlayerKill(IPlayerKill* w);
    IPkInterface& PkInterface() { return *m_pPkInterface; }
    void SetPkInterface(IPkInterface* w);

    // Community.
    IParty& Party() { return *m_pParty; }
    void SetParty(IParty* w);
    IGuild& Guild() { return *m_pGuild; }
    void SetGuild(IGuild* w);
    IFriendList& FriendList() { return *m_pFriendList; }
    void SetFriendList(IFriendList* w);
    IAvatarRelaction& AvatarRelaction() { return *m_pAvatarRelaction; }
    void SetAvatarRelaction(IAvatarRelaction* w);
    INpcInterface& NpcInterface() { return *m_pNpcInterface; }
    void SetNpcInterface(INpcInterface* w);
    IQuiz& Quiz() { return *m_pQuiz; }
    void SetQuiz(IQuiz* w);

    /// The recording stand-ins, for tests that set what they answer.
    CStandInFamilies& StandIns() { return *m_pStandIns; }

private:
    // Must stay ahead of the slots, which are initialised from it.
    std::unique_ptr<CStandInFamilies> m_pStandIns;
    ICarryBox* m_pCarryBox;
    IInventoryWindow* m_pInventory;
    IBankData* m_pBankData;
    IWareHouse* m_pWareHouse;
    IBarter* m_pBarter;
    ITrade* m_pTrade;
    IPrivateStore* m_pPrivateStore;
    IOtherPrivateStore* m_pOtherPrivateStore;
    IPrivateStoreData* m_pPrivateStoreData;
    ISkillInventory* m_pSkillInventory;
    ISkillPopList* m_pSkillPopList;
    IWeponPopList* m_pWeponPopList;
    IQuickSlot* m_pQuickSlot;
    IAvatarInfoWnd* m_pAvatarInfo;
    IKiSystem* m_pKiSystem;
    IItemBuffWnd* m_pItemBuff;
    IMapInfoWnd* m_pMapInfo;
    IDPSMeterWnd* m_pDPSMeter;
    ICashPortal* m_pCashPortal;
    IPlayerKill* m_pPlayerKill;
    IPkInterface* m_pPkInterface;
    IParty* m_pParty;
    IGuild* m_pGuild;
    IFriendList* m_pFriendList;
    IAvatarRelaction* m_pAvatarRelaction;
    INpcInterface* m_pNpcInterface;
    IQuiz* m_pQuiz;
};
