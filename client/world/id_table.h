#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

/// Values looked up by an int32 id, in one flat block (open addressing, linear probing): a store of
/// thousands of records indexes them without a heap node per record, and a lookup touches one or two
/// neighbouring slots. Ids are only added, never removed; values stay where they are until the table grows
/// (Reserve() first when the count is known), so callers keep ids, not references, across insertions.
template <class V>
class CIdTable {
public:
    CIdTable() = default;
    CIdTable(const CIdTable&) = delete;
    CIdTable& operator=(const CIdTable&) = delete;

    size_t Size() const { return m_nUsed; }

    /// The value of id; null when id was never added.
    V* Find(int32_t id) {
        if (m_nUsed == 0) return nullptr;
        for (size_t i = Home(id);; i = (i + 1) & m_nMask) {
            Slot& slot = m_pSlots[i];
            if (!slot.used) return nullptr;
            if (slot.id == id) return &slot.value;
        }
    }
    const V* Find(int32_t id) const { return const_cast<CIdTable*>(this)->Find(id); }

    /// The value of id, added as V{} when absent.
    V& operator[](int32_t id) {
        if (m_nUsed + 1 > m_nLimit) Grow(m_nUsed + 1);
        for (size_t i = Home(id);; i = (i + 1) & m_nMask) {
            Slot& slot = m_pSlots[i];
            if (!slot.used) {
                slot.used = true;
                slot.id = id;
                ++m_nUsed;
                return slot.value;
            }
            if (slot.id == id) return slot.value;
        }
    }

    /// Room for this many ids in all without growing.
    void Reserve(size_t ids) {
        if (ids > m_nLimit) Grow(ids);
    }

private:
    struct Slot {
        int32_t id = 0;
        bool used = false;
        V value{};
    };

    // Fibonacci hashing: consecutive ids, the common case in data files, land in evenly spread slots.
    size_t Home(int32_t id) const {
        return static_cast<size_t>((static_cast<uint32_t>(id) * 0x9E3779B9u) >> m_nShift) & m_nMask;
    }

    void Grow(size_t ids) {
        // At most three quarters full keeps the probe runs short.
        size_t capacity = 16;
        while (capacity - capacity / 4 < ids) capacity *= 2;
        auto old = std::move(m_pSlots);
        const size_t oldCapacity = m_nMask ? m_nMask + 1 : 0;
        m_pSlots = std::make_unique<Slot[]>(capacity);
        m_nMask = capacity - 1;
        m_nShift = 32 - std::countr_zero(capacity);
        m_nLimit = capacity - capacity / 4;
        m_nUsed = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].used) (*this)[old[i].id] = std::move(old[i].value);
    }

    std::unique_ptr<Slot[]> m_pSlots;
    size_t m_nMask = 0;
    int m_nShift = 32;
    size_t m_nUsed = 0;
    size_t m_nLimit = 0;
};
