#include "client/world/item_prop.h"

#include <array>
#include <string_view>
#include <utility>

#include "client/world/template_links.h"

namespace {

template <class Map, class Key, class Record>
bool AddFirst(Map& map, Key key, std::unique_ptr<Record> record) {
    if (!record) return false;
    // Files list their records by ascending key, so the end is almost always the place.
    const Record* raw = record.get();
    return map.try_emplace(map.end(), key, std::move(record))->second.get() == raw;
}

int32_t FindOr(const std::map<int32_t, int32_t>& table, int32_t key, int32_t missing) {
    const auto it = table.find(key);
    return it == table.end() ? missing : it->second;
}

bool IsNone(std::string_view name) {
    return name.empty() || name == "NULL";
}

}  // namespace

void ItemCellsOfSize(int32_t sizeCode, int32_t& width, int32_t& height) {
    static constexpr std::array<std::pair<int32_t, int32_t>, 6> kCells{
        {{1, 1}, {1, 2}, {2, 1}, {1, 3}, {2, 2}, {2, 3}}};
    if (sizeCode < 1 || sizeCode > 6) {
        width = height = 1;
        return;
    }
    width = kCells[static_cast<size_t>(sizeCode - 1)].first;
    height = kCells[static_cast<size_t>(sizeCode - 1)].second;
}

int32_t ItemColorValue(std::string_view text, CTemplateLinks& links) {
    static constexpr std::array<std::pair<std::string_view, int32_t>, 9> kColours{{{"NULL", -1},
                                                                                   {"RED", -2},
                                                                                   {"GREEN", -3},
                                                                                   {"BLUE", -4},
                                                                                   {"YELLOW", -5},
                                                                                   {"PURPLE", -6},
                                                                                   {"TEAL", -7},
                                                                                   {"BLACK", -8},
                                                                                   {"QOLT", -9}}};
    for (const auto& [keyword, value] : kColours)
        if (text == keyword) return value;
    return links.GetTexID(text);
}

CMshMesh* CItemProp::GetItemMesh(int32_t itemID) const {
    const auto it = m_ItemMeshes.find(itemID);
    return it == m_ItemMeshes.end() ? nullptr : it->second;
}

int32_t CItemProp::GetMatID1(int32_t itemID) const {
    return FindOr(m_MatID1, itemID, -1);
}
int32_t CItemProp::GetMatID2(int32_t itemID) const {
    return FindOr(m_MatID2, itemID, -1);
}

bool CItemProp::AddItemTemplate(int32_t itemID, std::unique_ptr<CItemTemplate> record) {
    if (!record) return false;
    if (!m_Items.try_emplace(itemID, record.get()).second) return false;
    m_HandedItems.push_back(std::move(record));
    return true;
}

bool CItemProp::KeepItemTemplate() {
    CItemTemplate* record = m_ItemRecords.Pending();
    if (!record || m_Items.try_emplace(m_Items.end(), record->m_nItemID, record)->second != record)
        return false;
    m_ItemRecords.Keep();
    return true;
}

bool CItemProp::AddItemOptionTemplate(int32_t optionID, std::unique_ptr<CItemOptionTemplate> record) {
    return AddFirst(m_Options, optionID, std::move(record));
}
bool CItemProp::AddCostumeTemplate(int32_t itemID, std::unique_ptr<CCostumeTemplate> record) {
    return AddFirst(m_Costumes, itemID, std::move(record));
}
bool CItemProp::AddScrollItemTemplate(int16_t scrollID, std::unique_ptr<CScrollItemTemplate> record) {
    return AddFirst(m_Scrolls, scrollID, std::move(record));
}

void CItemProp::RegisterItemMesh(int32_t itemID, std::string_view meshName, int32_t tribe,
                                 CTemplateLinks& links) {
    int table = 0;
    if (tribe == 0 || tribe == 1) table = 1;
    if (tribe == 2) table = 2;
    if (tribe == 3) table = 3;
    if (table == 0) return;
    if (CMshMesh* mesh = links.FindAvatarMesh(table, meshName)) m_ItemMeshes.try_emplace(itemID, mesh);
}

void CItemProp::SetMaterial(std::map<int32_t, int32_t>& table, int32_t itemID, std::string_view textureName,
                            CTemplateLinks& links) {
    if (IsNone(textureName)) return;
    const int32_t texID = links.GetTexID(textureName);
    if (texID == -1) return;
    table.try_emplace(itemID, texID);
}

void CItemProp::SetMatID1(int32_t itemID, std::string_view textureName, CTemplateLinks& links) {
    SetMaterial(m_MatID1, itemID, textureName, links);
}

void CItemProp::SetMatID2(int32_t itemID, std::string_view textureName, CTemplateLinks& links) {
    SetMaterial(m_MatID2, itemID, textureName, links);
}
