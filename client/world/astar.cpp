/*
 * Plans a walk one tile at a time: FindPath rates the eight neighbours of the newest path tile
 * through RateNeighbours, appends the best one and repeats until it stands on the goal or gives
 * up. The map's node array does two jobs. Indexed by tile, m_nState is 1 for a tile the search may
 * enter and 0 for one on the path; indexed by path position, m_nLink names the tile there. Those
 * marks outlast a call, so each search that gets as far as planning first clears the slots of the
 * one before.
 */
#include "client/world/astar.h"

#include <cmath>

#include "client/engine/terrain.h"

int32_t g_nLastPathGoal = -1;

namespace {

/// The eight neighbours in their rating order, as (column, row) steps.
constexpr int32_t kNeighbourSteps[8][2] = {{1, 0},  {-1, 0},  {0, -1}, {0, 1},
                                           {1, -1}, {-1, -1}, {1, 1},  {-1, 1}};

}  // namespace

// Gives 0 unless both tables cover the whole square, so a caller that checks a tile against this
// count may index either table with it.
int32_t CAstar::TileCount() const {
    if (!m_pMap || m_pMap->m_nTilesPerRow <= 0) return 0;
    const int64_t n = m_pMap->m_nTilesPerRow;
    const int64_t count = n * n;
    // The node array and the tile table must both cover every tile a search may name.
    if (static_cast<int64_t>(m_pMap->m_PathRecords.size()) < count ||
        static_cast<int64_t>(m_pMap->m_Tiles.size()) < count)
        return 0;
    return static_cast<int32_t>(count);
}

bool CAstar::GetTileCentre(int32_t tile, float& x, float& z) const {
    if (tile < 0 || tile >= TileCount()) return false;
    const int32_t n = m_pMap->m_nTilesPerRow;
    const engine::MapTileShape* shape = m_pMap->GetTileShape(tile);
    if (shape && static_cast<size_t>(shape->m_nCorner[2]) < m_pMap->m_Vertices.size() &&
        shape->m_nCorner[0] != shape->m_nCorner[2]) {
        const engine::TerrainVertex& a = m_pMap->m_Vertices[static_cast<size_t>(shape->m_nCorner[0])];
        const engine::TerrainVertex& c = m_pMap->m_Vertices[static_cast<size_t>(shape->m_nCorner[2])];
        x = (a.x + c.x) / 2.0f;
        z = (a.z + c.z) / 2.0f;
        return true;
    }
    // Before the terrain is built the corners lie on the grid.
    const float cell = static_cast<float>(m_pMap->m_nCellSize);
    // Rows run towards negative z. With 5 tiles per row and cells of 100, tile 7 is column 2, row
    // 1, and its centre is (250, -150).
    x = (static_cast<float>(tile % n) + 0.5f) * cell;
    z = -(static_cast<float>(tile / n) + 0.5f) * cell;
    return true;
}

int32_t CAstar::GetPathTile(int32_t position) const {
    if (!m_pMap || position < 0 || static_cast<size_t>(position) >= m_pMap->m_PathRecords.size()) return -1;
    return m_pMap->m_PathRecords[static_cast<size_t>(position)].m_nLink;
}

// The link has to be read before it is emptied, as it is the only record of which tile to free.
void CAstar::CleanSlots(int32_t last) {
    std::vector<engine::PathRecord>& nodes = m_pMap->m_PathRecords;
    const int32_t count = TileCount();
    for (int32_t i = 0; i <= last && static_cast<size_t>(i) < nodes.size(); ++i) {
        const int32_t t = nodes[static_cast<size_t>(i)].m_nLink;
        if (t >= 0 && t < count) nodes[static_cast<size_t>(t)].m_nState = 1;
        nodes[static_cast<size_t>(i)].m_nLink = -1;
    }
}

bool CAstar::FindPath(int32_t start, int32_t goal, bool repeatTest) {
    if (repeatTest && goal == g_nLastPathGoal) return false;
    // Every search is remembered, found or not: a walk order repeated to a tile it cannot reach is refused.
    g_nLastPathGoal = goal;
    // Only a goal numbered far above the start is refused; one with a lower number passes at any
    // distance. The subtraction is done in 64 bits so that it cannot overflow.
    if (static_cast<int64_t>(goal) - start > kMaxForwardDiff) return false;
    const int32_t count = TileCount();
    if (start < 0 || goal < 0 || count == 0 || start >= count || goal >= count) return false;
    m_bBlockedSeen = 0;
    if (m_pMap->m_Tiles[static_cast<size_t>(goal)].m_nFlags & kTileBlocked) return false;
    GetTileCentre(goal, m_fGoalX, m_fGoalZ);
    m_nBestTile = start;
    m_dBestCost = kNoCost;

    std::vector<engine::PathRecord>& nodes = m_pMap->m_PathRecords;
    if (m_nSteps < 0 || m_nSteps >= count) return false;
    // A search that got stuck leaves its tiles marked 0. m_nSteps grows at least as fast as
    // m_nTop, so clearing up to it reaches every slot that search filled.
    CleanSlots(m_nSteps);

    m_nTop = -1;
    m_nSteps = 1;
    nodes[0].m_nLink = start;
    nodes[static_cast<size_t>(start)].m_nState = 0;
    float sx = 0.0f, sz = 0.0f;
    GetTileCentre(start, sx, sz);

    const int32_t n = m_pMap->m_nTilesPerRow;
    m_nTop = 0;
    m_nSteps = 2;
    for (;;) {
        const int32_t cur = nodes[static_cast<size_t>(m_nTop)].m_nLink;
        // Rounds are counted, not tiles: one that adds nothing to the path counts too. Starting
        // from 2, at most 4998 rounds run.
        if (m_nSteps >= kMaxSteps) {
            CleanSlots(m_nTop + 1);
            m_nTop = -1;
            m_nSteps = 0;
            return false;
        }
        const int32_t row = cur / n, column = cur % n;
        bool accepted = false;
        for (const auto& step : kNeighbourSteps) {
            const int32_t c = column + step[0], r = row + step[1];
            // A neighbour past the end of a row is not the next row's first tile: the map does not wrap.
            if (c < 0 || c >= n || r < 0 || r >= n) continue;
            if (RateNeighbours(r * n + c, sx, sz)) accepted = true;
        }
        if (!accepted) {
            // The best cost carries over from step to step, so a round fails when no neighbour
            // beats the current tile. The cost is then reset and the same tile tried once more,
            // which lets the walk move away from the goal around an obstacle. Failing with the
            // cost already reset means no neighbour is free.
            if (m_dBestCost == kNoCost) return false;
            m_dBestCost = kNoCost;
        } else {
            nodes[static_cast<size_t>(m_nBestTile)].m_nState = 0;
            nodes[static_cast<size_t>(m_nTop + 1)].m_nLink = m_nBestTile;
            if (m_nBestTile == goal) {
                // The tiles are freed but the links stay, so GetPathTile can read the path until a
                // later search clears it.
                for (int32_t i = 0; i <= m_nTop + 1; ++i)
                    nodes[static_cast<size_t>(nodes[static_cast<size_t>(i)].m_nLink)].m_nState = 1;
                m_nSteps = m_nTop + 1;
                return true;
            }
            ++m_nTop;
        }
        ++m_nSteps;
        if (m_nTop + 1 >= count) return false;
    }
}

bool CAstar::RateNeighbours(int32_t tile, float sx, float sz) {
    const int32_t count = TileCount();
    if (tile < 0 || tile >= count) return false;
    if (m_pMap->m_Tiles[static_cast<size_t>(tile)].m_nFlags & (kTileBlocked | kTileTaken)) {
        m_bBlockedSeen = 1;
        return false;
    }
    if (m_pMap->m_PathRecords[static_cast<size_t>(tile)].m_nState != 1) return false;
    float cx = 0, cz = 0, bx = 0, bz = 0;
    GetTileCentre(tile, cx, cz);
    GetTileCentre(m_nBestTile, bx, bz);
    const float dx = std::fabs(cx - m_fGoalX);
    const float dz = std::fabs(cz - m_fGoalZ);
    float rating = dx + dz;
    // The offset along the longer axis weighs slightly more: distances of 300 and 100 rate 420,
    // while 200 and 200 rate 400.
    rating = static_cast<float>(static_cast<double>(rating) + 0.1 * static_cast<double>(std::fabs(dx - dz)));
    // A candidate nearer the start on an axis than the best tile so far pays 101 for that axis,
    // which discourages doubling back.
    if (std::fabs(bx - sx) > std::fabs(cx - sx))
        rating = static_cast<float>(static_cast<double>(rating) + 101.0);
    if (std::fabs(bz - sz) > std::fabs(cz - sz))
        rating = static_cast<float>(static_cast<double>(rating) + 101.0);
    // The comparison is strict, so of equal ratings the neighbour earlier in kNeighbourSteps wins.
    if (m_dBestCost > static_cast<double>(rating)) {
        m_nBestTile = tile;
        m_dBestCost = rating;
        return true;
    }
    return false;
}
