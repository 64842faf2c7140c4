#include "client/world/world_data.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T>
void AddDistinct(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

}  // namespace

void CWorldData::AddMonsterID(int32_t id) {
    AddDistinct(m_MonsterIDs, id);
}
void CWorldData::AddFixName(std::string_view name) {
    if (std::find(m_FixNames.begin(), m_FixNames.end(), name) == m_FixNames.end())
        m_FixNames.push_back(KeepText(name));
}
void CWorldData::AddList3Name(std::string_view name) {
    if (std::find(m_List3Names.begin(), m_List3Names.end(), name) == m_List3Names.end())
        m_List3Names.push_back(KeepText(name));
}
void CWorldData::AddList4Value(int32_t value) {
    AddDistinct(m_List4Values, value);
}
void CWorldData::AddTextureName(std::string_view name) {
    if (std::find(m_TextureNames.begin(), m_TextureNames.end(), name) == m_TextureNames.end())
        m_TextureNames.push_back(KeepText(name));
}
void CWorldData::AddMorName(std::string_view name) {
    if (std::find(m_MorNames.begin(), m_MorNames.end(), name) == m_MorNames.end())
        m_MorNames.push_back(KeepText(name));
}
void CWorldData::AddList7Name(std::string_view name) {
    if (std::find(m_List7Names.begin(), m_List7Names.end(), name) == m_List7Names.end())
        m_List7Names.push_back(KeepText(name));
}

void CWorldData::ReserveText(size_t bytes) {
    if (bytes == 0) return;
    if (!m_TextBlocks.empty() && m_TextBlocks.back().size - m_TextBlocks.back().used >= bytes) return;
    // Kept texts never move: a new block is added, the full ones stay.
    m_TextBlocks.push_back({std::make_unique_for_overwrite<char[]>(bytes), bytes, 0});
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
    static const std::string fallback = kDefaultWeatherTexture;
    const CWorldData* world = GetWorldData(worldID);
    return world ? world->m_strWeatherTexture : fallback;
}

bool CWorldLists::AddWorldData(std::unique_ptr<CWorldData> record) {
    if (!record) return false;
    const int32_t id = record->m_nWorldID;
    return m_Worlds.try_emplace(id, std::move(record)).second;
}

const std::string& CWorldLists::Find(const std::map<int32_t, std::string>& table, int32_t worldID) {
    static const std::string empty;
    const auto it = table.find(worldID);
    return it == table.end() ? empty : it->second;
}
