/*
 * Fills and reads the one index entry that holds an item id's template, mesh and two material
 * textures. Template and links may arrive in any order, since each adder creates the entry when it
 * is absent and sets its own field only while that still has its default. Input is checked before
 * the index is touched, so a failed mesh or texture lookup leaves no empty entry behind. The
 * getters answer null or -1 both for an unknown id and for a field never set.
 */
#include "client/world/item_prop.h"

#include <array>
#include <string_view>
#include <utility>

#include "client/world/template_links.h"

namespace {

bool IsNone(std::string_view name) {
    return name.empty() || name == "NULL";
}

}  // namespace

// Keywords match by exact case: "RED" gives -2, while "red" is looked up as a texture name. The
// negative codes cannot collide with GL texture names, which are positive.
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
    const ItemEntry* entry = m_Items.Find(itemID);
    return entry ? entry->mesh : nullptr;
}

int32_t CItemProp::GetMatID1(int32_t itemID) const {
    const ItemEntry* entry = m_Items.Find(itemID);
    return entry ? entry->mat1 : -1;
}
int32_t CItemProp::GetMatID2(int32_t itemID) const {
    const ItemEntry* entry = m_Items.Find(itemID);
    return entry ? entry->mat2 : -1;
}

bool CItemProp::AddItemTemplate(int32_t itemID, std::unique_ptr<CItemTemplate> record) {
    if (!record) return false;
    ItemEntry& entry = m_Items[itemID];
    // The entry may exist already because a mesh or material came first, so the record pointer,
    // not the entry, tells a repeated key.
    if (entry.record) return false;
    entry.record = record.get();
    ++m_nItemCount;
    m_HandedItems.push_back(std::move(record));
    return true;
}

void CItemProp::RegisterItemMesh(int32_t itemID, std::string_view meshName, int32_t tribe,
                                 CTemplateLinks& links) {
    int table = 0;
    if (tribe == 0 || tribe == 1) table = 1;
    if (tribe == 2) table = 2;
    if (tribe == 3) table = 3;
    if (table == 0) return;
    if (CMshMesh* mesh = links.FindAvatarMesh(table, meshName)) {
        ItemEntry& entry = m_Items[itemID];
        if (!entry.mesh) entry.mesh = mesh;
    }
}

void CItemProp::SetMaterial(CFlatTable<int32_t, ItemEntry>& table, int32_t ItemEntry::*field, int32_t itemID,
                            std::string_view textureName, CTemplateLinks& links) {
    if (IsNone(textureName)) return;
    const int32_t texID = links.GetTexID(textureName);
    if (texID == -1) return;
    // An unloaded texture has returned by now, so it does not block a later one. Textures 12 and
    // then 15 for the same field leave 12.
    int32_t& kept = table[itemID].*field;
    if (kept == -1) kept = texID;
}

void CItemProp::SetMatID1(int32_t itemID, std::string_view textureName, CTemplateLinks& links) {
    SetMaterial(m_Items, &ItemEntry::mat1, itemID, textureName, links);
}

void CItemProp::SetMatID2(int32_t itemID, std::string_view textureName, CTemplateLinks& links) {
    SetMaterial(m_Items, &ItemEntry::mat2, itemID, textureName, links);
}
