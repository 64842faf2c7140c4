/*
 * Gathers the distinct preload values of one world and looks worlds and their names up by id. The
 * Add methods of a world go through two helpers, one for numbers and one for text that must be
 * copied first. The lookups return pointers or references into the maps, with null or a static
 * string for an unknown id.
 */
#include "client/world/world_data.h"

#include <algorithm>

namespace {

template <class T>
void AddDistinct(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

// Compares by content and copies only a new name, so the list never views the caller's buffer and
// a duplicate takes no text space.
void CWorldData::AddDistinctText(std::vector<std::string_view>& list, std::string_view name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(KeepText(name));
}

void CWorldData::AddMonsterID(int32_t id) {
    AddDistinct(m_MonsterIDs, id);
}
void CWorldData::AddFixName(std::string_view name) {
    AddDistinctText(m_FixNames, name);
}
void CWorldData::AddList3Name(std::string_view name) {
    AddDistinctText(m_List3Names, name);
}
void CWorldData::AddList4Value(int32_t value) {
    AddDistinct(m_List4Values, value);
}
void CWorldData::AddTextureName(std::string_view name) {
    AddDistinctText(m_TextureNames, name);
}
void CWorldData::AddMorName(std::string_view name) {
    AddDistinctText(m_MorNames, name);
}
void CWorldData::AddList7Name(std::string_view name) {
    AddDistinctText(m_List7Names, name);
}

const CWorldData* CWorldLists::GetWorldData(int32_t worldID) const {
    const auto it = m_Worlds.find(worldID);
    return it == m_Worlds.end() ? nullptr : it->second.get();
}

CWorldData* CWorldLists::GetWorldData(int32_t worldID) {
    const auto it = m_Worlds.find(worldID);
    return it == m_Worlds.end() ? nullptr : it->second.get();
}

const std::string& CWorldLists::GetWeatherTexture(int32_t worldID) const {
    // Static because a reference to it is returned. A world that exists with an empty texture name
    // yields that empty name, not this one.
    static const std::string fallback = kDefaultWeatherTexture;
    const CWorldData* world = GetWorldData(worldID);
    return world ? world->m_strWeatherTexture : fallback;
}

bool CWorldLists::AddWorldData(std::unique_ptr<CWorldData> record) {
    if (!record) return false;
    const int32_t id = record->m_nWorldID;
    // For an id already present try_emplace stores nothing, and the refused record is destroyed
    // here.
    return m_Worlds.try_emplace(id, std::move(record)).second;
}

const std::string& CWorldLists::Find(const std::map<int32_t, std::string>& table, int32_t worldID) {
    static const std::string empty;
    const auto it = table.find(worldID);
    return it == table.end() ? empty : it->second;
}
