#pragma once

#include <cstdint>

#include "client/base/record_holder.h"
#include "client/world/entity_base.h"

class TItem;
class CItemTemplate;

/// An item the player owns: its record (owned) and its template (the store's). It is never placed in the
/// world, so it sets no entity kind. Its record's holders let go of it before the entity frees it.
class CItemEntity : public CEntityBase {
public:
    CItemEntity();
    ~CItemEntity() override;

    /// Takes ownership of the record (a record it had before is freed); the template stays the store's.
    void SetItem(TItem* item, const CItemTemplate* itemTemplate);
    TItem* GetItem() const { return m_pItem.get(); }
    const CItemTemplate* GetItemTemplate() const { return m_pTemplate; }
    int32_t GetSlotPos() const { return m_nSlotPos; }
    void SetSlotPos(int32_t pos) { m_nSlotPos = pos; }
    /// The repair price: 0 for an item without durability or at full durability. Reads the record only
    /// (tooltips call it): a count above the maximum counts as the maximum.
    int32_t GetRepairCost() const;

private:
    int32_t m_nSlotPos = -1;
    ItemRecordPtr m_pItem;
    const CItemTemplate* m_pTemplate = nullptr;
};
