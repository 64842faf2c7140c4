#include "client/world/item_entity.h"

#include <algorithm>
#include <cstdint>

#include "client/world/item_prop.h"
#include "netlib/item_records.h"

CItemEntity::CItemEntity() = default;
CItemEntity::~CItemEntity() = default;

void CItemEntity::SetItem(TItem* item, const CItemTemplate* itemTemplate) {
    m_pItem.reset(item);
    m_pTemplate = itemTemplate;
}

int32_t CItemEntity::GetRepairCost() const {
    if (!m_pItem || !m_pTemplate || m_pTemplate->m_nDurabilityFlag == 0) return 0;
    const int32_t maxDurability = m_pTemplate->m_nMaxDurability;
    // A template without a positive maximum has nothing to repair toward (and nothing to divide by).
    if (maxDurability <= 0) return 0;
    // A count above the maximum is corrected in the record itself, so the item shows what it is repaired to.
    if (m_pItem->GetItemCount() > maxDurability) m_pItem->SetItemCount(maxDurability);
    const int32_t count = m_pItem->GetItemCount();
    if (count >= maxDurability) return 0;
    // The count is the server's: from the bottom of its range the wear is wider than an int.
    const float share = static_cast<float>(static_cast<int64_t>(maxDurability) - count) *
                        static_cast<float>(m_pTemplate->m_nPrice) / static_cast<float>(maxDurability);
    // The product can pass the int range for hostile templates; clamp before the conversion.
    int64_t k = share >= 2147483647.0f ? INT32_MAX : static_cast<int64_t>(share);
    if (k < 1) k = 1;
    return static_cast<int32_t>(static_cast<double>(k) * 0.1);
}
