#include "client/gui/window_families.h"

#include "client/gui/stand_in_families.h"

namespace {

// A slot given null goes back to its stand-in.
template <class I, class S>
void Install(I*& slot, I* window, S& standIn) {
    slot = window ? window : &standIn;
}

}  // namespace

// The slot initialisers read m_pStandIns, so that member has to be declared before the slots:
// members are initialised in declaration order, whatever the order of this list. A new family
// needs a line here, or its pointer starts out indeterminate.
CWindowFamilies::CWindowFamilies(StandInLog& log)
    : m_pStandIns(std::make_unique<CStandInFamilies>(log)),
      m_pCarryBox(&m_pStandIns->m_CarryBox),
      m_pInventory(&m_pStandIns->m_Inventory),
      m_pBankData(&m_pStandIns->m_BankData),
      m_pWareHouse(&m_pStandIns->m_WareHouse),
      m_pBarter(&m_pStandIns->m_Barter),
      m_pTrade(&m_pStandIns->m_Trade),
      m_pPrivateStore(&m_pStandIns->m_PrivateStore),
      m_pOtherPrivateStore(&m_pStandIns->m_OtherPrivateStore),
      m_pPrivateStoreData(&m_pStandIns->m_PrivateStoreData),
      m_pSkillInventory(&m_pStandIns->m_SkillInventory),
      m_pSkillPopList(&m_pStandIns->m_SkillPopList),
      m_pWeponPopList(&m_pStandIns->m_WeponPopList),
      m_pQuickSlot(&m_pStandIns->m_QuickSlot),
      m_pAvatarInfo(&m_pStandIns->m_AvatarInfo),
      m_pKiSystem(&m_pStandIns->m_KiSystem),
      m_pItemBuff(&m_pStandIns->m_ItemBuff),
      m_pMapInfo(&m_pStandIns->m_MapInfo),
      m_pDPSMeter(&m_pStandIns->m_DPSMeter),
      m_pCashPortal(&m_pStandIns->m_CashPortal),
      m_pPlayerKill(&m_pStandIns->m_PlayerKill),
      m_pPkInterface(&m_pStandIns->m_PkInterface),
      m_pParty(&m_pStandIns->m_Party),
      m_pGuild(&m_pStandIns->m_Guild),
      m_pFriendList(&m_pStandIns->m_FriendList),
      m_pAvatarRelaction(&m_pStandIns->m_AvatarRelaction),
      m_pNpcInterface(&m_pStandIns->m_NpcInterface),
      m_pQuiz(&m_pStandIns->m_Quiz) {}

// Defaulted here, where CStandInFamilies is a complete type, because the unique_ptr has to be able
// to delete it. Installed windows are left alone.
CWindowFamilies::~CWindowFamilies() = default;

// SetCarryBox(&box) makes CarryBox() return box, and SetCarryBox(nullptr) makes it return
// m_pStandIns->m_CarryBox again, the same object as before and not a fresh one.
void CWindowFamilies::SetCarryBox(ICarryBox* w) {
    Install(m_pCarryBox, w, m_pStandIns->m_CarryBox);
}
void CWindowFamilies::SetInventory(IInventoryWindow* w) {
    Install(m_pInventory, w, m_pStandIns->m_Inventory);
}
// The bank's data and the warehouse window have separate slots, so a class that serves as both has
// to be installed through both setters, and taken out of both.
void CWindowFamilies::SetBankData(IBankData* w) {
    Install(m_pBankData, w, m_pStandIns->m_BankData);
}
void CWindowFamilies::SetWareHouse(IWareHouse* w) {
    Install(m_pWareHouse, w, m_pStandIns->m_WareHouse);
}
void CWindowFamilies::SetBarter(IBarter* w) {
    Install(m_pBarter, w, m_pStandIns->m_Barter);
}
void CWindowFamilies::SetTrade(ITrade* w) {
    Install(m_pTrade, w, m_pStandIns->m_Trade);
}
void CWindowFamilies::SetPrivateStore(IPrivateStore* w) {
    Install(m_pPrivateStore, w, m_pStandIns->m_PrivateStore);
}
void CWindowFamilies::SetOtherPrivateStore(IOtherPrivateStore* w) {
    Install(m_pOtherPrivateStore, w, m_pStandIns->m_OtherPrivateStore);
}
void CWindowFamilies::SetPrivateStoreData(IPrivateStoreData* w) {
    Install(m_pPrivateStoreData, w, m_pStandIns->m_PrivateStoreData);
}
void CWindowFamilies::SetSkillInventory(ISkillInventory* w) {
    Install(m_pSkillInventory, w, m_pStandIns->m_SkillInventory);
}
void CWindowFamilies::SetSkillPopList(ISkillPopList* w) {
    Install(m_pSkillPopList, w, m_pStandIns->m_SkillPopList);
}
void CWindowFamilies::SetWeponPopList(IWeponPopList* w) {
    Install(m_pWeponPopList, w, m_pStandIns->m_WeponPopList);
}
void CWindowFamilies::SetQuickSlot(IQuickSlot* w) {
    Install(m_pQuickSlot, w, m_pStandIns->m_QuickSlot);
}
void CWindowFamilies::SetAvatarInfo(IAvatarInfoWnd* w) {
    Install(m_pAvatarInfo, w, m_pStandIns->m_AvatarInfo);
}
void CWindowFamilies::SetKiSystem(IKiSystem* w) {
    Install(m_pKiSystem, w, m_pStandIns->m_KiSystem);
}
void CWindowFamilies::SetItemBuff(IItemBuffWnd* w) {
    Install(m_pItemBuff, w, m_pStandIns->m_ItemBuff);
}
void CWindowFamilies::SetMapInfo(IMapInfoWnd* w) {
    Install(m_pMapInfo, w, m_pStandIns->m_MapInfo);
}
void CWindowFamilies::SetDPSMeter(IDPSMeterWnd* w) {
    Install(m_pDPSMeter, w, m_pStandIns->m_DPSMeter);
}
void CWindowFamilies::SetCashPortal(ICashPortal* w) {
    Install(m_pCashPortal, w, m_pStandIns->m_CashPortal);
}
void CWindowFamilies::SetPlayerKill(IPlayerKill* w) {
    Install(m_pPlayerKill, w, m_pStandIns->m_PlayerKill);
}
void CWindowFamilies::SetPkInterface(IPkInterface* w) {
    Install(m_pPkInterface, w, m_pStandIns->m_PkInterface);
}
void CWindowFamilies::SetParty(IParty* w) {
    Install(m_pParty, w, m_pStandIns->m_Party);
}
void CWindowFamilies::SetGuild(IGuild* w) {
    Install(m_pGuild, w, m_pStandIns->m_Guild);
}
void CWindowFamilies::SetFriendList(IFriendList* w) {
    Install(m_pFriendList, w, m_pStandIns->m_FriendList);
}
void CWindowFamilies::SetAvatarRelaction(IAvatarRelaction* w) {
    Install(m_pAvatarRelaction, w, m_pStandIns->m_AvatarRelaction);
}
void CWindowFamilies::SetNpcInterface(INpcInterface* w) {
    Install(m_pNpcInterface, w, m_pStandIns->m_NpcInterface);
}
void CWindowFamilies::SetQuiz(IQuiz* w) {
    Install(m_pQuiz, w, m_pStandIns->m_Quiz);
}
