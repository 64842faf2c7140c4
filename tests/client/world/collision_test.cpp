/*
 * Checks the terrain height lookup on a small map whose heights are known at each grid point. The
 * fixture builds the map, makes it the current one and installs a collision object; the lookups
 * then go through the global accessor, which works on whichever map is current. Tests switch maps
 * by putting another scope on top of the fixture's.
 */
#include <gtest/gtest.h>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/world/map_tile_prop.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/map_writer.h"

namespace {

class CollisionTest : public ::testing::Test {
protected:
    testsupport::ScopedRecordingEngineHost engineHost;
    void SetUp() override {
        // Two by two tiles of 100 units need three by three grid points, hence nine heights. Rows
        // advance towards negative z.
        fixtures::MapSpec s;
        s.n = s.m = 2;
        s.cell = 100;
        s.heightScale = 1.0f;
        // Heights (minus 128) by grid point: row 0: 0 10 20; row 1: 30 40 50; row 2: 60 70 80.
        for (int i = 0; i < 9; ++i) s.heights.push_back(static_cast<uint8_t>(128 + 10 * i));
        ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(s).Data()));
        map.BuildTerrain();
    }

    float Height(float x, float z, float start = -999.0f) {
        // The start value shows whether the lookup wrote anything, since a point off the map
        // leaves it as it was.
        float h = start;
        engine::GetCollision().GetHeight(x, &h, z);
        return h;
    }

    CMapTileProp map;
    CScopedCurrentMap m_current{map};
    engine::CCollision collision;
    CScopedInstall<engine::CCollision> m_collisionScope{collision};
};

TEST_F(CollisionTest, HeightTable) {
    struct Case {
        float x, z, expected;
    } cases[] = {
        {0, 0, 0},        // grid vertex
        {100, -100, 40},  // grid vertex
        {50, -50, 20},    // diagonal: plane (c0, c1, c2)
        {75, -25, 15},    // triangle (c0, c1, c2): 10 + (25 * -10 + 25 * 30) / 100
        {25, -75, 25},    // triangle (c0, c2, c3): 30 + (25 * -30 + 25 * 10) / 100
        {150, -150, 60},  // last tile: its far corners are built
        {199.5f, -199.5f, 79.8f},
    };
    for (const Case& c : cases) EXPECT_NEAR(Height(c.x, c.z), c.expected, 1e-3f) << c.x << "," << c.z;
    // The last case lies in column 1 of row 1, so its tile is 1 * 2 + 1 = 3. Its height is 40 +
    // 0.995 * 40 = 79.8.
    EXPECT_EQ(engine::GetCollision().GetLastTileIndex(), 3);
}

TEST_F(CollisionTest, OffTheMapLeavesTheHeight) {
    for (auto [x, z] :
         {std::pair{-0.001f, -50.0f}, {50.0f, 0.001f}, {200.0f, -50.0f}, {50.0f, -200.0f}, {1e9f, -1e9f}})
        EXPECT_EQ(Height(x, z, 7.0f), 7.0f) << x << "," << z;
    // Without a world every point is off the map.
    CMapTileProp noWorld{CMapTileProp::NoWorld{}};
    CScopedCurrentMap current(noWorld);
    EXPECT_EQ(Height(50, -50, 7.0f), 7.0f);
}

TEST_F(CollisionTest, FlatCellIsZero) {
    // The spec is left at its defaults, with no heights given.
    fixtures::MapSpec s;
    CMapTileProp flat;
    ASSERT_TRUE(flat.LoadMapBytes(fixtures::WriteMap(s).Data()));
    flat.BuildTerrain();
    CScopedCurrentMap current(flat);
    EXPECT_EQ(Height(123, -321), 0.0f);
}

}  // namespace
