#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/world/item_entity.h"
#include "netlib/item_records.h"

/// The client's copy of the warehouse: the stored items, each an item entity owning its record, by
/// TempUUID; the stored gold as the server's 64-bit amount; and the own Lune balance kept beside them.
class CBankData {
public:
    using ProfileWriter = std::function<void(const std::string&)>;

    CBankData() = default;
    virtual ~CBankData() { Clear(); }
    CBankData(const CBankData&) = delete;
    CBankData& operator=(const CBankData&) = delete;

    /// Where misses of the map are written; none drops them.
    void SetProfileWriter(ProfileWriter writer) { m_Profile = std::move(writer); }

    /// Wraps a copy of the record in an entity with the record's template and stores it; false when the
    /// TempUUID is already stored.
    bool AddItem(const TItem& item);
    /// Takes the entity; null or a TempUUID already stored is refused (the entity is freed).
    bool InsertItemIntoMap(std::unique_ptr<CItemEntity> entity, int16_t uuid);
    CItemEntity* FindItemEntity(int16_t uuid);
    /// A stored item has the TempUUID; a miss writes nothing.
    bool Holds(int16_t uuid) const { return m_Items.count(uuid) != 0; }
    /// Out of the map and into the caller's hands; null when absent.
    std::unique_ptr<CItemEntity> PopItemEntity(int16_t uuid);
    void Clear();

    void SetGold(uint64_t gold) { m_nGold = gold; }
    uint64_t GetGold() const { return m_nGold; }
    void SetLune(int32_t lune) { m_nLune = lune; }
    int32_t GetLune() const { return m_nLune; }
    int32_t GetItemCount() const { return m_nCount; }
    const std::map<int16_t, std::unique_ptr<CItemEntity>>& Items() const { return m_Items; }

private:
    void Profile(const std::string& line) {
        if (m_Profile) m_Profile(line);
    }

    uint64_t m_nGold = 0;
    int32_t m_nLune = 0;
    int32_t m_nCount = 0;
    std::map<int16_t, std::unique_ptr<CItemEntity>> m_Items;
    ProfileWriter m_Profile;
};
