/*
 * Holds the stored items in a map by TempUUID, which owns each entity until PopItemEntity hands it
 * to the caller or Clear frees it. The item count is kept by hand beside the map, so inserting,
 * popping and clearing each have to adjust both.
 */
#include "client/windows/items/bank_data.h"

#include "client/world/game_data.h"
#include "client/world/item_prop.h"

bool CBankData::AddItem(const TItem& item) {
    auto entity = std::make_unique<CItemEntity>();
    entity->SetItem(new TItem(item), GetGameData().m_ItemProp.GetItemTemplate(item.GetItemID()));
    return InsertItemIntoMap(std::move(entity), item.GetTempUUID());
}

bool CBankData::InsertItemIntoMap(std::unique_ptr<CItemEntity> entity, int16_t uuid) {
    if (!entity) return false;
    // Tested before the emplace, which would keep the stored item anyway but let the count go up
    // for nothing.
    if (m_Items.count(uuid)) {
        Profile("InsertItemIntoMap 넣을 인벤토리 위치에 아이템이 있다 " + std::to_string(uuid));
        return false;
    }
    m_Items.emplace(uuid, std::move(entity));
    ++m_nCount;
    return true;
}

CItemEntity* CBankData::FindItemEntity(int16_t uuid) {
    const auto it = m_Items.find(uuid);
    if (it != m_Items.end()) return it->second.get();
    Profile("Bank FindItemEntity 아이템을 찾지 못했다 " + std::to_string(uuid));
    return nullptr;
}

std::unique_ptr<CItemEntity> CBankData::PopItemEntity(int16_t uuid) {
    const auto it = m_Items.find(uuid);
    if (it == m_Items.end()) {
        Profile("PopItemEntity 창고 위치의 아이템을 찾지 못했다 " + std::to_string(uuid));
        return nullptr;
    }
    // Moved out before the erase, which would otherwise destroy the entity together with its map
    // node.
    std::unique_ptr<CItemEntity> entity = std::move(it->second);
    m_Items.erase(it);
    --m_nCount;
    return entity;
}

void CBankData::Clear() {
    m_Items.clear();
    m_nCount = 0;
}
