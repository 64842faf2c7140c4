#pragma once

#include <cstdint>

namespace engine {

/// Ground height under a point of the current map.
class CCollision {
public:
    virtual ~CCollision() = default;
    /// Writes the terrain height at (x, z) into *height when the point lies on the current map; otherwise
    /// leaves it as the caller passed it.
    void GetHeight(float x, float* height, float z);
    int32_t GetLastTileIndex() const { return m_nTileIndex; }

private:
    int32_t m_nTileIndex = 0;
};

/// The ground-height object the client's globals built, or the one a test installed through
/// CScopedInstall<engine::CCollision>.
CCollision& GetCollision();

}  // namespace engine
