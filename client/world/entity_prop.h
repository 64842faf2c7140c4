#pragma once

#include <cstddef>
#include <map>

class CEntityBase;

/// The entities to draw this frame, farthest from the camera first. Keys are minus the ground-plane
/// distance, so ascending order is back to front; equal keys keep the order of insertion (a multimap
/// inserts an equal key after those already there). Insertion is logarithmic, nothing is ever re-sorted.
/// The list owns none of its entities.
class CEntityProp {
public:
    using List = std::multimap<float, CEntityBase*>;

    CEntityProp() = default;
    virtual ~CEntityProp() = default;

    /// key = -distance from the camera in the ground plane.
    List::iterator Insert(float key, CEntityBase* entity) { return m_List.emplace(key, entity); }
    /// The key of an entity at (x, z) seen from a camera at (camX, camZ).
    static float KeyFor(float camX, float camZ, float x, float z);
    void Clear() { m_List.clear(); }
    bool IsEmpty() const { return m_List.empty(); }
    size_t Size() const { return m_List.size(); }

    List::const_iterator begin() const { return m_List.begin(); }
    List::const_iterator end() const { return m_List.end(); }

private:
    List m_List;
};
