/*
 * Puts a template look back when an equipped item comes off. The cell index is first turned into
 * an appearance element, and the record changes only if that element still shows the item.
 */
#include "client/session/worn_looks.h"

#include <cstddef>

#include "client/world/avatar_entity.h"
#include "client/world/avatar_template.h"
#include "client/world/game_data.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

namespace {

constexpr std::int16_t kLastWornIndex = 10;
constexpr int kWeaponElement = 11;
constexpr std::int16_t kLastWeaponCell = 14;
constexpr std::int16_t kLastEquipCell = 22;

}  // namespace

bool TakeOffWornLook(CAvatarEntity& me, std::int16_t index, std::int32_t itemID) {
    if (index < 1 || index > kLastEquipCell) return false;
    TAvatar* record = me.GetTAvatar();
    const TPrivData* own = me.GetTPrivData();
    // 0 means no visible place: a weapon cell not in use, or a cell from 15 to 22, succeeds
    // without touching the looks.
    int element = 0;
    if (index <= kLastWornIndex)
        element = index;
    else if (index <= kLastWeaponCell && own && index == own->GetUseWeaponIndex())
        element = kWeaponElement;
    if (record && element != 0 && record->GetAppearanceElement(element) == itemID) {
        const CAvtTemplate* look = GetGameData().GetAvatarTemplate(record->GetAvatarTemplateID());
        const auto n = static_cast<std::size_t>(element);
        // Elements count from 1 and m_Looks from 0, so element 3 takes m_Looks[2]; past the end it
        // becomes 0.
        record->SetAppearanceElement(element, look && n <= look->m_Looks.size() ? look->m_Looks[n - 1] : 0);
        me.UpdateCostume();
    }
    return true;
}
