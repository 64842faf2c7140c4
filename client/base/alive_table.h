#pragma once

#include <cstdint>
#include <vector>

/// A reference to a live object that can tell when the object is gone: an index into an alive table and
/// the generation the slot had when the reference was made. Copy it freely; it owns nothing.
struct CAliveHandle {
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t m_nIndex = kNone;
    uint32_t m_nGeneration = 0;

    bool IsNone() const { return m_nIndex == kNone; }
    friend bool operator==(const CAliveHandle&, const CAliveHandle&) = default;
};

/// The alive flags of a pool of objects whose slots are reused (particles, entities). The owner of a pool
/// acquires a slot for each object it starts and releases it when the object ends; a released slot gets
/// a new generation, so a handle kept by anybody else stops matching and answers "not alive". Killing
/// through a stale handle does nothing, so nobody can end an object that merely took over a slot.
class CAliveTable {
public:
    CAliveHandle Acquire() {
        uint32_t index;
        if (!m_Free.empty()) {
            index = m_Free.back();
            m_Free.pop_back();
        } else {
            index = static_cast<uint32_t>(m_Slots.size());
            m_Slots.push_back({});
        }
        m_Slots[index].m_bAlive = true;
        return {index, m_Slots[index].m_nGeneration};
    }
    /// Ends the slot's object and frees the slot for the next Acquire; stale handles are ignored.
    void Release(CAliveHandle handle) {
        if (!Matches(handle)) return;
        Slot& slot = m_Slots[handle.m_nIndex];
        slot.m_bAlive = false;
        ++slot.m_nGeneration;
        m_Free.push_back(handle.m_nIndex);
    }
    /// Marks the object as dead; its owner sees it at its next IsAlive and releases the slot.
    void Kill(CAliveHandle handle) {
        if (Matches(handle)) m_Slots[handle.m_nIndex].m_bAlive = false;
    }
    bool IsAlive(CAliveHandle handle) const { return Matches(handle) && m_Slots[handle.m_nIndex].m_bAlive; }
    size_t GetSlotCount() const { return m_Slots.size(); }

private:
    struct Slot {
        uint32_t m_nGeneration = 0;
        bool m_bAlive = false;
    };
    bool Matches(CAliveHandle handle) const {
        return handle.m_nIndex < m_Slots.size() &&
               m_Slots[handle.m_nIndex].m_nGeneration == handle.m_nGeneration;
    }

    std::vector<Slot> m_Slots;
    std::vector<uint32_t> m_Free;
};
