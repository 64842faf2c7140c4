/*
 * Finds the ground height under a point by picking its terrain tile, then the triangle of that
 * tile it falls in, and interpolating the three corner heights. The map runs from 0 towards
 * positive x and negative z, so rows grow as z falls. A point off the map changes neither the
 * caller's height nor the last tile index.
 */
#include "client/engine/collision.h"

#include "client/base/single_object.h"
#include "client/engine/terrain.h"

namespace engine {

CCollision& GetCollision() {
    return CSingleObject<CCollision>::Get();
}

void CCollision::GetHeight(float x, float* height, float z) {
    const CTerrain* map = GetCurrentTerrain();
    if (!map || !height || map->m_nCellSize <= 0 || map->m_Vertices.empty()) return;
    const int32_t n = map->m_nTilesPerRow;
    const float cellSize = static_cast<float>(map->m_nCellSize);
    const float size = cellSize * static_cast<float>(n);
    // The far edges belong to no tile: they count as off the map.
    if (z > 0.0f || z <= -size || x < 0.0f || x >= size) return;
    // NaN passes the tests above; the cell conversion refuses it.
    const std::optional<TileCell> cell = CellAtPosition(x, z, map->m_nCellSize, n);
    if (!cell) return;
    const int32_t col = cell->column, row = cell->row;
    if (col < 0 || col >= n || row < 0 || row >= n) return;
    m_nTileIndex = col + row * n;
    const int32_t perRow = map->m_nVertsPerRow;
    const auto& v = map->m_Vertices;
    const float y0 = v[static_cast<size_t>(col + row * perRow)].y;
    const float y1 = v[static_cast<size_t>(col + 1 + row * perRow)].y;
    const float y2 = v[static_cast<size_t>(col + 1 + (row + 1) * perRow)].y;
    const float y3 = v[static_cast<size_t>(col + (row + 1) * perRow)].y;
    const float fx = x - cellSize * static_cast<float>(col);
    const float fz = -z - cellSize * static_cast<float>(row);
    // The diagonal from y0 to y2 splits the tile. With cell size 10, fx 2, fz 6 and y0, y3, y2 of
    // 0, 10, 20, the first branch gives 10 + (4 * -10 + 2 * 10) / 10 = 8.
    if (fz > fx)
        *height = y3 + ((cellSize - fz) * (y0 - y3) + fx * (y2 - y3)) / cellSize;
    else
        *height = y1 + ((cellSize - fx) * (y0 - y1) + fz * (y2 - y1)) / cellSize;
}

}  // namespace engine
