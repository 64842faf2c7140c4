/*
 * Turns tile records and height bytes into a mesh, picks the tiles around the viewer that pass the
 * frustum test, and draws them with immediate-mode OpenGL. BuildTerrain runs first, once sizes,
 * tiles and heights are set, because culling and drawing read the vertices and shapes it derives.
 * CullTiles then fills the list of visible tile indexes that both render methods walk, so it has
 * to run again when the view changes. Grid points are stored n + 1 to a row and tiles n to a row,
 * so an index into one array does not fit the other.
 */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "client/engine/frustum.h"
#include "client/engine/terrain.h"
#include "client/engine/texture.h"

namespace engine {

namespace {

// Blend-layer corner alphas by shape (1..14), parity case and corner.
constexpr float kBlendShapes[14][4][4] = {
    {{0, 0, 0, 0.5f}, {0, 0, 0, 0}, {0, 0, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
    {{0, 0, 0.2f, 0}, {0, 0, 0.5f, 0.2f}, {0.2f, 0.5f, 1, 0.5f}, {0, 0.2f, 0.5f, 0}},
    {{0, 0, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 1}, {0.5f, 0.5f, 1, 1}},
    {{0, 0.5f, 0, 0}, {0.5f, 1, 0.5f, 0}, {0, 0.5f, 0, 0}, {0, 0, 0, 0}},
    {{0, 0.5f, 0, 0.5f}, {0.5f, 1, 0.5f, 0}, {0, 0.5f, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
    {{0, 0.5f, 0.5f, 0}, {0.5f, 1, 1, 0.5f}, {0.5f, 1, 1, 0.5f}, {0, 0.5f, 0.5f, 0}},
    {{0, 0.5f, 1, 0.5f}, {0.5f, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 1, 1, 1}},
    {{1, 0.5f, 0.2f, 0.5f}, {0.5f, 0, 0, 0.2f}, {0.2f, 0, 0, 0}, {0.5f, 0.2f, 0, 0}},
    {{1, 0.5f, 0.5f, 1}, {0.5f, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f}, {1, 0.5f, 0.5f, 1}},
    {{1, 0.5f, 0, 0.5f}, {0.5f, 0, 0.5f, 0}, {0, 0.5f, 1, 0.5f}, {0.5f, 0, 0.5f, 0}},
    {{1, 0.5f, 1, 1}, {0.5f, 0, 0.5f, 1}, {1, 0.5f, 1, 1}, {1, 1, 1, 1}},
    {{1, 1, 0.5f, 0.5f}, {1, 1, 0.5f, 0.5f}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}},
    {{1, 1, 1, 1}, {1, 1, 0.5f, 1}, {1, 0.5f, 0, 0.5f}, {1, 1, 0.5f, 1}},
    {{1, 1, 1, 0.5f}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {0.5f, 1, 0.5f, 0}},
};

// Each tile shows one quarter of its texture, 0.02 in from the texture's edges.
constexpr float kCornerUV[4][4][2] = {
    {{0.02f, 0.02f}, {0.5f, 0.02f}, {0.5f, 0.5f}, {0.02f, 0.5f}},
    {{0.5f, 0.02f}, {0.98f, 0.02f}, {0.98f, 0.5f}, {0.5f, 0.5f}},
    {{0.5f, 0.5f}, {0.98f, 0.5f}, {0.98f, 0.98f}, {0.5f, 0.98f}},
    {{0.02f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.98f}, {0.02f, 0.98f}},
};

// Places a tile within a repeating 2 x 2 block, numbered round the block in the same order as a
// tile's corners: (even, even) is 0, (odd, even) 1, (odd, odd) 2 and (even, odd) 3. The four
// quarters in kCornerUV follow that order, so four neighbouring tiles with the same texture show
// it whole.
int ParityCase(int32_t column, int32_t row) {
    const bool oddCol = (column & 1) != 0;
    const bool oddRow = (row & 1) != 0;
    if (!oddRow) return oddCol ? 1 : 0;
    return oddCol ? 2 : 3;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Gives 0, GL's default texture, when there is no texture, no frame or a null frame, so callers
// can bind the result without testing it.
uint32_t GLNameOf(const CTexture* texture) {
    const TextureFrame* frame = texture && texture->GetFrameCount() > 0 ? texture->GetFrame(0) : nullptr;
    return frame ? frame->m_Texture.Name() : 0;
}

}  // namespace

const float (&CTerrain::BlendShapeTable())[14][4][4] {
    return kBlendShapes;
}

// Rebuilds everything derived from the tiles and heights, and empties the visible list, so nothing
// is drawn until the next CullTiles. Without a row length or cell size it returns early and leaves
// the earlier mesh as it was.
void CTerrain::BuildTerrain() {
    const int32_t n = m_nTilesPerRow;
    if (n <= 0 || m_nCellSize <= 0) return;
    const size_t perRow = static_cast<size_t>(n) + 1;
    m_nVertsPerRow = static_cast<int32_t>(perRow);
    m_nVertexCount = static_cast<int32_t>(perRow * perRow);
    m_nTriangleCount = 2 * n * n;
    m_Vertices.assign(perRow * perRow, TerrainVertex{});
    m_VisibleTiles.assign(static_cast<size_t>(m_nViewCols) * static_cast<size_t>(m_nViewRows), 0);
    m_nVisibleCount = 0;
    m_PathRecords.assign(static_cast<size_t>(n) * static_cast<size_t>(n), PathRecord{});
    // The array only grows, and the added records are defaults without blend or overlay texture.
    // Tiles are still addressed as column + row * n; the extra records lie after the n * n real
    // ones.
    if (m_Tiles.size() < perRow * perRow) m_Tiles.resize(perRow * perRow);
    // Sized before the loop below, since ComputeCornerAlpha writes into it and gives up on an
    // index past its end. The fresh shapes also reset the box limits and set each alpha to 0.
    m_TileShapes.assign(m_Tiles.size(), MapTileShape{});
    const float cell = static_cast<float>(m_nCellSize);

    // Every grid point is built, the far row and column too, so the last tiles have real corners; those
    // points take the colour of the tile they close.
    for (size_t i = 0; i < perRow; ++i) {
        for (size_t j = 0; j < perRow; ++j) {
            // Points of the far row and column start no tile, so they have no corner alphas to
            // compute.
            if (i < static_cast<size_t>(n) && j < static_cast<size_t>(n))
                for (int k = 0; k < 4; ++k)
                    ComputeCornerAlpha(k, static_cast<int32_t>(j), static_cast<int32_t>(i));
            TerrainVertex& v = m_Vertices[j + i * perRow];
            const size_t hi = j + i * perRow;
            // Heights use the grid point stride of n + 1. A missing height counts as 128, which is
            // ground level 0; a byte of 138 at scale 1 gives y = 10.
            const uint8_t h = hi < m_Heights.size() ? m_Heights[hi] : 128;
            v.x = cell * static_cast<float>(j);
            v.y = static_cast<float>(static_cast<int32_t>(h) - 128) * m_fHeightScale;
            v.z = -cell * static_cast<float>(i);
            v.w = 1.0f;
            // With n = 100, point 100 takes its colour from tile 99. Other points take the colour
            // of the tile they open, so GL blends the colours of neighbouring tiles across each
            // quad.
            const size_t tc = std::min(j, static_cast<size_t>(n) - 1);
            const size_t tr = std::min(i, static_cast<size_t>(n) - 1);
            const MapTile& tile = m_Tiles[tc + tr * static_cast<size_t>(n)];
            v.r = Clamp01(tile.m_fRed);
            v.g = Clamp01(tile.m_fGreen);
            v.b = Clamp01(tile.m_fBlue);
            v.a = 1.0f;
        }
    }

    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            MapTileShape& shape =
                m_TileShapes[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(n)];
            // Corners run round the tile: near left, near right, far right, far left, where far
            // means the next row, further along -z. The texture coordinates, blend alphas and
            // GL_QUADS all rely on this order.
            const int32_t row0 = r * m_nVertsPerRow, row1 = (r + 1) * m_nVertsPerRow;
            shape.m_nCorner[0] = c + row0;
            shape.m_nCorner[1] = c + 1 + row0;
            shape.m_nCorner[2] = c + 1 + row1;
            shape.m_nCorner[3] = c + row1;
            const int parity = ParityCase(c, r);
            OPENGLVECTOR3 centre;
            for (int k = 0; k < 4; ++k) {
                shape.m_fCornerUV[k][0] = kCornerUV[parity][k][0];
                shape.m_fCornerUV[k][1] = kCornerUV[parity][k][1];
                const TerrainVertex& v = m_Vertices[static_cast<size_t>(shape.m_nCorner[k])];
                centre.x += v.x;
                centre.y += v.y;
                centre.z += v.z;
            }
            centre.x /= 4.0f;
            centre.y /= 4.0f;
            centre.z /= 4.0f;
            shape.m_vCenter = centre;
            for (int k = 0; k < 4; ++k) {
                const TerrainVertex& v = m_Vertices[static_cast<size_t>(shape.m_nCorner[k])];
                // The box is kept relative to the centre. A flat tile with cell size 50 at column
                // 0, row 0 has its centre at (25, y, -25) and reaches 25 to either side in x and
                // z.
                const float dx = v.x - centre.x, dy = v.y - centre.y, dz = v.z - centre.z;
                shape.m_vBoxLow.x = std::min(shape.m_vBoxLow.x, dx);
                shape.m_vBoxHigh.x = std::max(shape.m_vBoxHigh.x, dx);
                shape.m_vBoxLow.y = std::min(shape.m_vBoxLow.y, dy);
                shape.m_vBoxHigh.y = std::max(shape.m_vBoxHigh.y, dy);
                // Low and high are swapped for z because rows advance along -z: low holds the
                // largest offset (25 in the example) and high the smallest (-25). The starting
                // limits in MapTileShape have matching signs, so changing one side alone would
                // leave a limit at its starting value.
                shape.m_vBoxLow.z = std::max(shape.m_vBoxLow.z, dz);
                shape.m_vBoxHigh.z = std::min(shape.m_vBoxHigh.z, dz);
            }
        }
    }
}

// Looks up one corner's blend alpha by shape, parity case and corner. Shape 3 at column 4, row 7
// is parity case 3, whose alphas are 0.5, 0.5, 1, 1, so corner 2 gets 1. Shapes outside 1 to 14
// give 0, which makes the blend layer transparent there. A tile without a blend texture is left
// untouched.
void CTerrain::ComputeCornerAlpha(int corner, int32_t column, int32_t row) {
    if (corner < 0 || corner > 3 || column < 0 || row < 0 || column >= m_nTilesPerRow || row >= m_nTileRows)
        return;
    const size_t index = static_cast<size_t>(column) + static_cast<size_t>(row) * m_nTilesPerRow;
    if (index >= m_TileShapes.size()) return;
    const MapTile& tile = m_Tiles[index];
    if (tile.m_nBlendTexID < 0) return;
    const int32_t shape = tile.m_nBlendShape;
    m_TileShapes[index].m_fCornerAlpha[corner] =
        shape >= 1 && shape <= 14 ? kBlendShapes[shape - 1][ParityCase(column, row)][corner] : 0.0f;
}

// Tests the tiles in a window around the offset view position and lists those the frustum accepts,
// row by row. Each path returns true, even when nothing is visible, so the result to read is
// m_nVisibleCount.
bool CTerrain::CullTiles(float x, float z, const CFrustum& frustum) {
    const int32_t n = m_nTilesPerRow, m = m_nTileRows;
    if (n <= 0 || m_nCellSize <= 0 || m_Vertices.empty()) {
        m_nVisibleCount = 0;
        return true;
    }
    // With the default 45 tiles this gives 22 to each side. The reach passed below is one more,
    // 23, so a viewer standing somewhat off the map still gets the tiles at its edge.
    const int32_t hc = (m_nViewCols - 1) / 2, hr = (m_nViewRows - 1) / 2;
    const float px = x + m_fViewOffsetX, pz = z + m_fViewOffsetZ;
    // A view window that cannot reach the map sees none of it; a position that is not finite is nowhere.
    const std::optional<TileCell> at =
        CellAtPosition(px, pz, m_nCellSize, std::max(n, m), std::max(std::max(hc, hr), 0) + 1);
    if (!at) {
        for (MapTile& tile : m_Tiles) tile.m_nVisible = 0;
        m_nVisibleCount = 0;
        return true;
    }
    const int32_t tc = at->column, tr = at->row;
    // The end values are exclusive: clamped to n and m so the last column and row are culled in too.
    m_nViewFirstCol = std::clamp(tc - hc, 0, n - 1);
    // The window runs from tc - 22 up to but not including tc + 22: on a map 100 wide, tc = 50
    // covers columns 28 to 71, and tc = 99 covers 77 to 99.
    m_nViewEndCol = std::clamp(tc + hc, 0, n);
    m_nViewFirstRow = std::clamp(tr - hr, 0, m - 1);
    m_nViewEndRow = std::clamp(tr + hr, 0, m);
    const size_t capacity = static_cast<size_t>(m_nViewCols) * static_cast<size_t>(m_nViewRows);
    // The view size may have grown since BuildTerrain sized the list, so it is checked again
    // before indexes are written.
    if (m_VisibleTiles.size() < capacity) m_VisibleTiles.resize(capacity);
    int32_t count = 0;
    for (int32_t row = m_nViewFirstRow; row < m_nViewEndRow; ++row) {
        for (int32_t col = m_nViewFirstCol; col < m_nViewEndCol; ++col) {
            const int32_t t = col + row * n;
            MapTile& tile = m_Tiles[static_cast<size_t>(t)];
            const MapTileShape& shape = m_TileShapes[static_cast<size_t>(t)];
            tile.m_nVisible = frustum.TestBox(shape.m_vCenter, shape.m_vBoxLow, shape.m_vBoxHigh);
            if (tile.m_nVisible && static_cast<size_t>(count) < capacity) m_VisibleTiles[count++] = t;
        }
    }
    m_nVisibleCount = count;
    return true;
}

// Draws the ground in two passes over the visible tiles: the base textures opaque, then the blend
// textures over them with the corner alphas. Both passes emit the same positions, so a depth test
// that rejects equal depth would lose the second; the depth function is left to the caller.
// Lighting stays off afterwards.
void CTerrain::RenderTiles() {
    if (m_Vertices.empty()) return;
    // An id without a texture falls back to the texture of id 0; if that is missing too, the tile
    // is skipped.
    auto textureFor = [this](int32_t id) {
        CTexture* texture = GetTextureById(id);
        return texture ? texture : GetTextureById(0);
    };
    auto emitLayer = [&](bool blend) {
        bool bound = false;
        uint32_t last = 0;
        glBegin(GL_QUADS);
        for (int32_t i = 0; i < m_nVisibleCount; ++i) {
            const size_t t = static_cast<size_t>(m_VisibleTiles[static_cast<size_t>(i)]);
            const MapTile& tile = m_Tiles[t];
            if (tile.m_nFlags & 1) continue;
            if (blend && tile.m_nBlendTexID < 0) continue;
            const CTexture* texture = textureFor(blend ? tile.m_nBlendTexID : tile.m_nBaseTexID);
            if (!texture) continue;
            const uint32_t name = GLNameOf(texture);
            // A texture cannot be bound between glBegin and glEnd, so the batch is closed, the
            // texture bound and a new batch opened. Neighbours in the list with the same texture
            // share a batch. The bound flag forces the first bind even if the name is 0, the
            // starting value of last.
            if (!bound || name != last) {
                glEnd();
                BindTexture(name);
                glBegin(GL_QUADS);
                bound = true;
                last = name;
            }
            const MapTileShape& shape = m_TileShapes[t];
            for (int k = 0; k < 4; ++k) {
                const TerrainVertex& v = m_Vertices[static_cast<size_t>(shape.m_nCorner[k])];
                glTexCoord2f(shape.m_fCornerUV[k][0], shape.m_fCornerUV[k][1]);
                // Stored colours lie in 0 to 1 and are brightened here: 0.5 becomes 0.75, and
                // anything above two thirds goes past 1.
                glColor4f(v.r * 1.5f, v.g * 1.5f, v.b * 1.5f, blend ? shape.m_fCornerAlpha[k] : 1.0f);
                glVertex3f(v.x, v.y, v.z);
            }
        }
        glEnd();
    };
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    emitLayer(false);
    glEnable(GL_BLEND);
    // This test has an effect only while GL_ALPHA_TEST is enabled, which is not switched here; it
    // then drops fully transparent fragments.
    glAlphaFunc(GL_GREATER, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emitLayer(true);
    glDisable(GL_BLEND);
}

// Draws the overlay as one triangle fan per tile. Flag bit 0 is not looked at, so a tile whose
// ground is not drawn can still show its overlay. The depth test is left enabled.
void CTerrain::RenderEtcTiles(float frameStep, int lightSetting) {
    if (m_Vertices.empty()) return;
    m_fWaterClock += frameStep;
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    bool bound = false;
    uint32_t last = 0;
    for (int32_t i = 0; i < m_nVisibleCount; ++i) {
        const size_t t = static_cast<size_t>(m_VisibleTiles[static_cast<size_t>(i)]);
        const MapTile& tile = m_Tiles[t];
        const MapTileShape& shape = m_TileShapes[t];
        if (tile.m_nEtcTexID < 0) continue;
        CTexture* texture = GetTextureById(tile.m_nEtcTexID);
        if (!texture) texture = GetTextureById(0);
        if (!texture) continue;
        const uint32_t name = GLNameOf(texture);
        if (!bound || name != last) {
            BindTexture(name);
            bound = true;
            last = name;
        }
        // Sway slides the texture along u for the whole tile, while the wave below lifts only the
        // centre point. The rim stays still, so neighbouring tiles of equal water height keep
        // meeting along their edges.
        const float du = std::sin(m_fWaterClock * tile.m_fSwaySpeed) * tile.m_fSwayAmplitude;
        const float dh = std::sin(m_fWaterClock * tile.m_fWaveSpeed) * tile.m_fWaveAmplitude;
        // Water height has no 128 offset, unlike the ground: 20 is level with a ground byte of
        // 148. With a wave amplitude of 2 and scale 1, the centre moves between 18 and 22.
        const float h = tile.m_fWaterHeight * m_fHeightScale;
        const TerrainVertex& c0 = m_Vertices[static_cast<size_t>(shape.m_nCorner[0])];
        const TerrainVertex& c2 = m_Vertices[static_cast<size_t>(shape.m_nCorner[2])];
        glBegin(GL_TRIANGLE_FAN);
        glTexCoord2f((shape.m_fCornerUV[0][0] + shape.m_fCornerUV[2][0]) / 2.0f + du,
                     (shape.m_fCornerUV[0][1] + shape.m_fCornerUV[2][1]) / 2.0f);
        glColor4f((c0.r + c2.r) / 2.0f, (c0.g + c2.g) / 2.0f, (c0.b + c2.b) / 2.0f, 1.0f);
        glVertex3f((c0.x + c2.x) / 2.0f, dh * m_fHeightScale + h, (c0.z + c2.z) / 2.0f);
        // Corner 0 comes twice to close the fan, giving four triangles around the centre.
        for (int k : {0, 1, 2, 3, 0}) {
            const TerrainVertex& v = m_Vertices[static_cast<size_t>(shape.m_nCorner[k])];
            glTexCoord2f(shape.m_fCornerUV[k][0] + du, shape.m_fCornerUV[k][1]);
            glColor4f(v.r, v.g, v.b, 1.0f);
            glVertex3f(v.x, h, v.z);
        }
        glEnd();
    }
    glDisable(GL_BLEND);
    if (lightSetting != 3) glEnable(GL_LIGHTING);
}

}  // namespace engine
