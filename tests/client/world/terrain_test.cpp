/*
 * Checks the terrain map from loaded bytes to culled tiles, and the conversions from world
 * positions to cells. The map tests turn a spec into bytes with the fixture writer, load them,
 * build the terrain and then read the map's members directly; loading has to come before building,
 * and building before culling. World x grows with the column and z falls with the row, so
 * positions on the map have a negative z. The last tests pass in positions that are not finite or
 * far too large, and expect an empty result or a clamped one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/engine/frustum.h"
#include "client/world/map_tile_prop.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/map_writer.h"

namespace {

// A square map of n by n tiles with 100-unit cells. Tiles have corners on both sides, so there are
// (n + 1) squared heights: 25 for n = 4.
fixtures::MapSpec Grid(int32_t n) {
    fixtures::MapSpec s;
    s.n = s.m = n;
    s.cell = 100;
    s.heights.resize(static_cast<size_t>((n + 1) * (n + 1)));
    // Heights repeat from 100 to 149, which fits a byte and makes neighbours differ, so a vertex
    // that takes the wrong height is noticed.
    for (size_t i = 0; i < s.heights.size(); ++i) s.heights[i] = static_cast<uint8_t>(100 + i % 50);
    s.tiles.resize(static_cast<size_t>(n * n));
    return s;
}

// A frustum whose planes all face inward with a huge offset: every box is inside.
CFrustum Everything() {
    CFrustum f;
    // With this normal and offset a plane gives y + 1e9 for a point, positive for any terrain
    // height here, so the tile counts in the tests depend on the cull window alone.
    for (auto& p : f.m_Planes) p = {0, 1, 0, 1e9f};
    return f;
}

// Map loads report their bytes and trace lines to the engine host.
class Terrain : public ::testing::Test {
protected:
    // The fixture is built anew for each test and outlives the locals of the test body, so a host
    // is present for as long as a map exists.
    testsupport::ScopedRecordingEngineHost engineHost;
};

TEST_F(Terrain, BuildsEveryVertexWithItsHeightAndColour) {
    auto s = Grid(4);
    s.heightScale = 2.0f;
    // Tile 3 is the last of the first row. Its colour has one part above the range, one below and
    // one inside it.
    s.tiles[3].colour = {2.0f, -1.0f, 0.5f};
    CMapTileProp map;
    ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(s).Data()));
    map.BuildTerrain();
    ASSERT_EQ(map.m_nVertexCount, 25);
    // Two triangles for each of the 16 tiles.
    EXPECT_EQ(map.m_nTriangleCount, 32);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            // Vertices are stored row by row, five to a row. Row 1, column 2 is index 7 at x 200
            // and z -100; its stored height 107 gives (107 - 128) * 2 = -42, as 128 is the zero
            // level.
            const auto& v = map.m_Vertices[static_cast<size_t>(j + i * 5)];
            EXPECT_EQ(v.x, 100.0f * j);
            EXPECT_EQ(v.z, -100.0f * i);
            EXPECT_EQ(v.y, (s.heights[static_cast<size_t>(j + i * 5)] - 128) * 2.0f) << i << "," << j;
        }
    const auto& v3 = map.m_Vertices[3];
    EXPECT_EQ(v3.r, 1.0f);  // clamped
    EXPECT_EQ(v3.g, 0.0f);
    EXPECT_EQ(v3.b, 0.5f);
    EXPECT_EQ(map.m_Vertices[4].r, 1.0f);  // the far column takes the colour of the tile it closes
    // Tile 15 is row 3, column 3. Its first corner is vertex 3 + 3 * 5 = 18, and corner 2,
    // diagonally opposite, is 4 + 4 * 5 = 24.
    const auto& last = map.m_TileShapes[15];
    EXPECT_EQ(last.m_nCorner[0], 18);
    EXPECT_EQ(last.m_nCorner[2], 24);
    EXPECT_EQ(last.m_vCenter.x, 350.0f);
    EXPECT_EQ(last.m_vCenter.z, -350.0f);
    // The box is relative to the tile's centre, not the map.
    EXPECT_EQ(last.m_vBoxLow.x, -50.0f);
    EXPECT_EQ(last.m_vBoxHigh.x, 50.0f);
    // Low z is the larger number because z falls with the row: the first corner lies at -300,
    // which is 50 above the centre at -350.
    EXPECT_EQ(last.m_vBoxLow.z, 50.0f);
    EXPECT_EQ(last.m_vBoxHigh.z, -50.0f);
    EXPECT_EQ(map.m_PathRecords.size(), 16u);
}

TEST_F(Terrain, CornerTextureCoordinatesByParity) {
    CMapTileProp map;
    ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(Grid(2)).Data()));
    map.BuildTerrain();
    // Two by two tiles share one picture. An even column or row takes the half from 0.02 to 0.5
    // and an odd one the half from 0.5 to 0.98, so the picture's outer edge is inset by 0.02. Tile
    // 3 is odd in both.
    struct Case {
        int tile;
        float u0, v0, u2, v2;
    } cases[] = {{0, 0.02f, 0.02f, 0.5f, 0.5f},
                 {1, 0.5f, 0.02f, 0.98f, 0.5f},
                 {3, 0.5f, 0.5f, 0.98f, 0.98f},
                 {2, 0.02f, 0.5f, 0.5f, 0.98f}};
    for (const Case& c : cases) {
        const auto& t = map.m_TileShapes[static_cast<size_t>(c.tile)];
        EXPECT_EQ(t.m_fCornerUV[0][0], c.u0) << c.tile;
        EXPECT_EQ(t.m_fCornerUV[0][1], c.v0) << c.tile;
        EXPECT_EQ(t.m_fCornerUV[2][0], c.u2) << c.tile;
        EXPECT_EQ(t.m_fCornerUV[2][1], c.v2) << c.tile;
    }
}

TEST_F(Terrain, BlendCornerAlphas) {
    auto s = Grid(2);
    // All four tiles ask for a blend shape, but the last has -1 for its blend texture, so its
    // shape must have no effect.
    s.tiles[0] = {.blendShape = 2, .blendTexID = 1};
    s.tiles[1] = {.blendShape = 13, .blendTexID = 1};
    s.tiles[2] = {.blendShape = 15, .blendTexID = 1};
    s.tiles[3] = {.blendShape = 5, .blendTexID = -1};
    CMapTileProp map;
    ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(s).Data()));
    map.BuildTerrain();
    // A reference to the whole array keeps its length of four in the type.
    const float(&a0)[4] = map.m_TileShapes[0].m_fCornerAlpha;
    EXPECT_EQ(a0[2], 0.2f);  // 0.2, not 0.25
    EXPECT_EQ(a0[0], 0.0f);
    const float(&a1)[4] = map.m_TileShapes[1].m_fCornerAlpha;  // column odd, row even
    EXPECT_EQ(a1[2], 0.5f);
    EXPECT_EQ(a1[3], 1.0f);
    for (float a : map.m_TileShapes[2].m_fCornerAlpha) EXPECT_EQ(a, 0.0f);  // shape 15: transparent
    for (float a : map.m_TileShapes[3].m_fCornerAlpha) EXPECT_EQ(a, 0.0f);  // no blend layer: untouched
}

TEST_F(Terrain, CullWindowClampsAndReachesTheLastRowAndColumn) {
    auto s = Grid(60);
    CMapTileProp map(960.0f);
    ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(s).Data()));
    map.BuildTerrain();
    const CFrustum all = Everything();
    // Near the corner (0, 0): the window starts at 0.
    ASSERT_TRUE(map.CullTiles(-500, 500, all));
    EXPECT_EQ(map.m_nViewFirstCol, 0);
    EXPECT_EQ(map.m_nViewFirstRow, 0);
    // The window starts at 0 and its ends are exclusive, so the product of the ends is the number
    // of tiles in it, and the frustum rejects none of them.
    EXPECT_EQ(map.m_nVisibleCount, map.m_nViewEndCol * map.m_nViewEndRow);
    // At the far corner the last column and row are in the window.
    ASSERT_TRUE(map.CullTiles(5950, -5950, all));
    EXPECT_EQ(map.m_nViewEndCol, 60);
    EXPECT_EQ(map.m_nViewEndRow, 60);
    // Tile 3599 is the last of the 60 by 60 and also the last in the list. The position lies
    // inside that tile, at column 59, row 59.
    EXPECT_EQ(map.m_VisibleTiles[static_cast<size_t>(map.m_nVisibleCount - 1)], 60 * 60 - 1);
    EXPECT_NE(map.m_Tiles[60 * 60 - 1].m_nVisible, 0);
    // A full window in the middle: at most 44 x 44 tiles.
    ASSERT_TRUE(map.CullTiles(2500, -2500, all));
    // Tile 25, 25 is far enough from every edge for the window to stay uncut. The count stands for
    // this call alone, with nothing left over from the two before.
    EXPECT_EQ(map.m_nVisibleCount, 44 * 44);
}

}  // namespace

namespace {

// Positions a server can put in a record: none of them may reach an integer conversion unchecked.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Converting a float to an integer it doesn't fit is undefined in C++. NaN fails every comparison,
// so a check that only looks for values too low or too high would let it through. The last pair
// lies close to the largest float.
constexpr float kHostile[] = {kNaN, -kNaN, kInf, -kInf, 1e30f, -1e30f, 3.4e38f, -3.4e38f};

TEST(CellAtPosition, GivesTheTruncatedCellWithinReachAndNothingElse) {
    // The column is x / 100 and the row -z / 100, both truncated toward zero, and both must lie
    // from -reach to cells + reach. With 4 cells and reach 1, 599.9 gives 5 and passes, while 600
    // gives 6 and fails. Column and row count only where a cell is expected.
    struct Case {
        float x, z;
        int32_t cells, reach;
        bool some;
        int32_t column, row;
    };
    const Case cases[] = {
        {0, 0, 4, 0, true, 0, 0},
        {150, -250, 4, 0, true, 1, 2},
        {400, -400, 4, 0, true, 4, 4},  // the far edges
        {-50, 50, 4, 0, true, 0, 0},    // within the first cell's truncation
        {-100, 0, 4, 0, false, 0, 0},
        {500, 0, 4, 0, false, 0, 0},
        {-100, 0, 4, 1, true, -1, 0},
        {599.9f, -599.9f, 4, 1, true, 5, 5},
        {600, 0, 4, 1, false, 0, 0},
        {1e9f, -1e9f, 4, 0, false, 0, 0},
        {1e9f, -1e9f, 4, 20000000, true, 10000000, 10000000},
    };
    for (const Case& c : cases) {
        const auto at = engine::CellAtPosition(c.x, c.z, 100, c.cells, c.reach);
        ASSERT_EQ(at.has_value(), c.some) << c.x << "," << c.z << " reach " << c.reach;
        // Nothing to compare when no cell was expected, and reading an empty optional would be
        // undefined.
        if (!at) continue;
        EXPECT_EQ(at->column, c.column) << c.x << "," << c.z;
        EXPECT_EQ(at->row, c.row) << c.x << "," << c.z;
    }
    for (float v : kHostile) {
        // The reach is about a billion cells, so these values must be refused even with the widest
        // range, and half the maximum leaves room to add the cell count without overflow. The
        // other coordinate is a good one, so each is tested by itself.
        EXPECT_FALSE(engine::CellAtPosition(v, -50, 100, 4, INT32_MAX / 2)) << v;
        EXPECT_FALSE(engine::CellAtPosition(50, v, 100, 4, INT32_MAX / 2)) << v;
    }
    EXPECT_FALSE(engine::CellAtPosition(50, -50, 0, 4)) << "a grid without a cell size has no cells";
    // Whole units, as sounds are placed: truncated toward zero, nothing past 2^30 or not finite.
    struct Units {
        float v;
        bool some;
        int32_t units;
    };
    // 2e9 would still fit an int32 but is above 2^30, 1073741824, so it shows that the limit is
    // the lower one.
    const Units units[] = {{0.0f, true, 0},          {12.9f, true, 12},          {-12.9f, true, -12},
                           {1e9f, true, 1000000000}, {-1e9f, true, -1000000000}, {2e9f, false, 0}};
    for (const Units& u : units) {
        const auto whole = engine::WholeUnits(u.v);
        ASSERT_EQ(whole.has_value(), u.some) << u.v;
        if (whole) {
            EXPECT_EQ(*whole, u.units) << u.v;
        }
    }
    for (float v : kHostile) EXPECT_FALSE(engine::WholeUnits(v)) << v;
}

TEST_F(Terrain, HostilePositionsFindNoTileAndDrawNoGround) {
    auto s = Grid(60);
    CMapTileProp map(960.0f);
    ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(s).Data()));
    map.BuildTerrain();
    // The engine functions below take no map and work on the current one. Both scopes are declared
    // after the objects they install, so they end before those are destroyed.
    CScopedCurrentMap current(map);
    engine::CCollision collision;
    CScopedInstall<engine::CCollision> collisionScope(collision);
    const CFrustum all = Everything();
    for (float v : kHostile) {
        // The bad value goes into x alone, z alone and both. The good partner, 2500 and -2500, is
        // the middle of the map, so only the bad coordinate can cause the result.
        for (auto [x, z] : {std::pair{v, -2500.0f}, std::pair{2500.0f, v}, std::pair{v, v}}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(z));
            EXPECT_EQ(map.GetTileIndex(x, z), -1);
            // The -1 from the lookup can be passed straight on and gives no tile.
            EXPECT_EQ(map.GetTile(map.GetTileIndex(x, z)), nullptr);
            // Clamped, only NaN stays off the map.
            const int32_t clamped = engine::GetTileIndexAt(x, z);
            if (std::isnan(x) || std::isnan(z))
                EXPECT_EQ(clamped, -1);
            else
                EXPECT_GE(clamped, 0);
            const auto coords = engine::GetTileCoordsAt(1.0f, -1.0f, x, z);
            // A comparison with NaN is false, so these two also fail if a NaN comes through.
            EXPECT_GE(coords.first, 0);
            EXPECT_LE(coords.second, 0);
            // A start value that must still be there afterwards: where there is no ground, the
            // height is left unwritten.
            float height = 7.0f;
            engine::GetCollision().GetHeight(x, &height, z);
            EXPECT_EQ(height, 7.0f);
            // The ground around a player nowhere is not drawn, and no tile keeps a flag from before.
            ASSERT_TRUE(map.CullTiles(2500, -2500, all));
            // Makes sure tiles were marked visible by the good position first; otherwise the zeros
            // checked below would prove nothing.
            ASSERT_GT(map.m_nVisibleCount, 0);
            // Culling still reports success here; the empty result shows in the count and the
            // cleared flags.
            ASSERT_TRUE(map.CullTiles(x, z, all));
            EXPECT_EQ(map.m_nVisibleCount, 0);
            EXPECT_EQ(map.IsTileVisibleAt(2500, -2500), 0);
        }
    }
}

}  // namespace
