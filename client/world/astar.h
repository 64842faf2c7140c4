#pragma once

#include <cstdint>

namespace engine {
class CTerrain;
}

/// The goal of the most recent search request, of any caller; -1 before the first. Global on purpose: it
/// is the process's, not one map's planner's, so it outlives a world switch.
extern int32_t g_nLastPathGoal;

/// The own avatar's walk planner over the tiles of a map: a greedy best-first walk that moves to the lowest
/// rated free neighbour, never revisits a tile and gives up when stuck or after a fixed number of steps. The
/// path is left in the map's node array (slot i holds the tile at path position i); a search allocates
/// nothing.
class CAstar {
public:
    static constexpr double kNoCost = 10000000.0;
    static constexpr int32_t kMaxSteps = 5000;
    static constexpr int32_t kMaxForwardDiff = 3500;
    /// Tile flags: cannot be the goal or entered (2); taken by an obstacle (8).
    static constexpr int32_t kTileBlocked = 2;
    static constexpr int32_t kTileTaken = 8;

    explicit CAstar(engine::CTerrain* map = nullptr) : m_pMap(map) {}
    virtual ~CAstar() = default;

    void SetMap(engine::CTerrain* map) { m_pMap = map; }
    /// True when the goal was reached; slots 0..m_nSteps then hold the path from start to goal. With the
    /// repeat test a goal equal to the last found one is refused.
    bool FindPath(int32_t start, int32_t goal, bool repeatTest);
    /// Rates one candidate against the goal and the start point (sx, sz); true when it became the best.
    bool RateNeighbours(int32_t tile, float sx, float sz);

    void SetSourceTile(int32_t tile) { m_nSourceTile = tile; }
    void SetDestTile(int32_t tile) { m_nDestTile = tile; }
    int32_t GetSourceTile() const { return m_nSourceTile; }
    int32_t GetDestTile() const { return m_nDestTile; }
    /// The tile at a path position, -1 when empty or outside the node array.
    int32_t GetPathTile(int32_t position) const;
    /// The ground-plane centre of a tile: the midpoint of its corners A and C.
    bool GetTileCentre(int32_t tile, float& x, float& z) const;

    int32_t m_bBlockedSeen = 0;
    int32_t m_nTop = -1;
    int32_t m_nSteps = 0;
    int32_t m_nSourceTile = -1;
    int32_t m_nDestTile = -1;
    double m_dBestCost = kNoCost;
    int32_t m_nBestTile = -1;
    float m_fGoalX = 0.0f;
    float m_fGoalZ = 0.0f;

private:
    int32_t TileCount() const;
    /// Frees the tiles named in slots 0..last and empties those slots.
    void CleanSlots(int32_t last);

    engine::CTerrain* m_pMap = nullptr;
};
