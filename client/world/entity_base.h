#pragma once

#include <cstdint>

/// The kinds of what can be seen and picked in the world.
enum EntityKind : int32_t {
    ENTITY_KIND_AVATAR = 0,
    ENTITY_KIND_MONSTER = 1,
    ENTITY_KIND_NPC = 2,
    ENTITY_KIND_OBJECT = 3,
    ENTITY_KIND_WORLD_ITEM = 4,
};

struct CPickVec {
    float x = 0, y = 0, z = 0;
};

/// The base of everything in the world that can be drawn or picked: its kind and its bounding volume in
/// its own frame (the world position is handed to the pick tests separately).
class CEntityBase {
public:
    /// Entities without bounds (radius below this) are never hit.
    static constexpr float kMinPickRadius = 1.0f;

    CEntityBase() = default;
    virtual ~CEntityBase() = default;

    int32_t GetEntityKind() const { return m_nEntityKind; }
    /// Stores the box and derives its centre and radius (half the diagonal).
    void SetBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
    /// 1 when the ray (origin, direction, length) hits the box, moved to the position when one is given and
    /// turned about the vertical axis through it by the heading in degrees; else 0.
    int PickTest(const CPickVec& origin, const CPickVec& dir, float length, const CPickVec* pos,
                 float headingDeg) const;
    /// 1 when the infinite line of the ray passes through the bounding sphere raised to the top of the box.
    int PickTestSphere(const CPickVec& origin, const CPickVec& dir, float length, const CPickVec* pos,
                       float unused) const;

    /// Places the bounding sphere by hand (a dropped item's, lifted above it before each hover test).
    void SetPickSphere(const CPickVec& centre, float radius) {
        m_vCenter = centre;
        m_fRadius = radius;
    }

    const CPickVec& GetBoxMin() const { return m_vMin; }
    const CPickVec& GetBoxMax() const { return m_vMax; }
    const CPickVec& GetCenter() const { return m_vCenter; }
    float GetRadius() const { return m_fRadius; }

protected:
    explicit CEntityBase(int32_t kind) : m_nEntityKind(kind) {}

    int32_t m_nEntityKind = -1;
    CPickVec m_vMin{1000000.0f, 1000000.0f, 1000000.0f};
    CPickVec m_vMax{-1000000.0f, -1000000.0f, -1000000.0f};
    CPickVec m_vCenter{};
    float m_fRadius = 0.0f;

private:
    /// True when the sphere around c with the entity's radius meets the ray's infinite line.
    bool LineNearSphere(const CPickVec& origin, const CPickVec& dir, float length, const CPickVec& c) const;
};
