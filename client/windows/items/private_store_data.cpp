/*
 * Keeps the goods of a stand in a map by temp id, each in an entity that joins the record with a
 * view built from it. A record arrives through AddGoodsRecord, gets its view in SetGoods and only
 * then enters the map. The entry and the running count change together, so the count matches the
 * map's size. An entity leaves either alone, handed to the caller, or with all the others in
 * Clear.
 */
#include "client/windows/items/private_store_data.h"

#include <utility>

#include "client/gui/gui_item.h"

void CGoodsEntity::SetGoods(std::unique_ptr<TGoods> goods) {
    m_pGoods = std::move(goods);
    RefreshView();
}

ItemRecordPtr CGoodsEntity::MakeItemView(const TGoods& goods) {
    if (!GUIItem::IsItemID(goods.GetGoodsID())) return nullptr;
    ItemRecordPtr item = NewItemRecord(TItem{});
    item->SetAvatarIndex(goods.GetAvatarIndex());
    item->SetTempUUID(goods.GetTempUUID());
    item->SetItemIndex(goods.GetGoodsIndex());
    item->SetItemID(goods.GetGoodsID());
    item->SetItemOptionID(goods.GetItemOptionID());
    item->SetItemCount(goods.GetItemCount());
    item->SetUserIndex(goods.GetPrice());
    return item;
}

// The item test comes first, as in RefreshView, so an id that passed both tests would count as an
// item and get no skill view.
SkillRecordPtr CGoodsEntity::MakeSkillView(const TGoods& goods) {
    if (GUIItem::IsItemID(goods.GetGoodsID()) || !GUIItem::IsSkillID(goods.GetGoodsID())) return nullptr;
    SkillRecordPtr skill = NewSkillRecord(TSkill{});
    skill->Init();
    skill->SetAvatarIndex(goods.GetAvatarIndex());
    skill->SetTempUUID(goods.GetTempUUID());
    skill->SetSkillIndex(goods.GetGoodsIndex());
    skill->SetSkillID(goods.GetGoodsID());
    skill->SetSkillExp(goods.GetSkillExp());
    skill->SetUserIndex(goods.GetPrice());
    return skill;
}

void CGoodsEntity::RefreshView() {
    if (!m_pGoods) return;
    if (GUIItem::IsItemID(m_pGoods->GetGoodsID()))
        m_pItem = MakeItemView(*m_pGoods);
    else if (GUIItem::IsSkillID(m_pGoods->GetGoodsID()))
        m_pSkill = MakeSkillView(*m_pGoods);
}

void CGoodsEntity::Release() {
    m_pGoods.reset();
    m_pItem.reset();
    m_pSkill.reset();
}

bool PrivateStoreData::AddGoodsRecord(std::unique_ptr<TGoods> goods) {
    if (!goods) return false;
    // Read before the move below, which leaves goods null.
    const int16_t tempID = goods->GetTempUUID();
    auto entity = std::make_unique<CGoodsEntity>();
    entity->SetGoods(std::move(goods));
    InsertGoodsIntoMap(std::move(entity), tempID);
    return true;
}

bool PrivateStoreData::InsertGoodsIntoMap(std::unique_ptr<CGoodsEntity> entity, int16_t tempID) {
    if (!entity) return false;
    // Checked before emplace, so a refused entity neither replaces the held one nor raises the
    // count.
    if (m_Goods.contains(tempID)) {
        Profile("InsertGoodsIntoMap 넣을 인벤토리 위치에 아이템이 있다 " + std::to_string(tempID));
        return false;
    }
    m_Goods.emplace(tempID, std::move(entity));
    ++m_nCount;
    return true;
}

// The map keeps ownership, so the pointer must not be used after Clear.
CGoodsEntity* PrivateStoreData::FindGoodsEntity(int16_t tempID) {
    const auto it = m_Goods.find(tempID);
    if (it == m_Goods.end()) {
        Profile("Bank FindGoodsEntity 아이템을 찾지 못했다 " + std::to_string(tempID));
        return nullptr;
    }
    return it->second.get();
}

std::unique_ptr<CGoodsEntity> PrivateStoreData::PopGoodsEntity(int16_t tempID) {
    const auto it = m_Goods.find(tempID);
    if (it == m_Goods.end()) {
        Profile("PopGoodsEntity 창고 위치의 아이템을 찾지 못했다 " + std::to_string(tempID));
        return nullptr;
    }
    // Taken out before erase, which would otherwise destroy the entity with its entry.
    std::unique_ptr<CGoodsEntity> entity = std::move(it->second);
    m_Goods.erase(it);
    --m_nCount;
    return entity;
}

void PrivateStoreData::Clear() {
    for (auto& [tempID, entity] : m_Goods)
        if (entity) entity->Release();
    m_Goods.clear();
    m_nCount = 0;
}
