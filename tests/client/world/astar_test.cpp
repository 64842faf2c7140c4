// The walk planner over small tile maps: open ground, walls, enclosed goals and the map's edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "client/engine/terrain.h"
#include "client/world/astar.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace pathtest {

/// A map of n x n tiles of 100 units; walls are given as rows of text, '#' blocked (2), 't' taken (8).
class PathMap {
public:
    explicit PathMap(int32_t n, const std::vector<std::string>& rows = {}) : m_n(n) {
        m_map.m_nTilesPerRow = n;
        m_map.m_nCellSize = 100;
        m_map.m_Tiles.resize(static_cast<size_t>(n) * n);
        m_map.m_PathRecords.assign(static_cast<size_t>(n) * n, engine::PathRecord{});
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                int32_t& flags = m_map.m_Tiles[r * static_cast<size_t>(n) + c].m_nFlags;
                if (rows[r][c] == '#') flags = CAstar::kTileBlocked;
                if (rows[r][c] == 't') flags = CAstar::kTileTaken;
            }
        m_astar.SetMap(&m_map);
    }
    int32_t Tile(int32_t row, int32_t column) const { return row * m_n + column; }
    std::vector<int32_t> Path() const {
        std::vector<int32_t> path;
        for (int32_t i = 0; i <= m_astar.m_nSteps; ++i) path.push_back(m_astar.GetPathTile(i));
        return path;
    }
    bool AllFree() const {
        for (const engine::PathRecord& r : m_map.m_PathRecords)
            if (r.m_nState != 1) return false;
        return true;
    }
    /// Every step goes to one of the eight neighbours on the map, onto a walkable tile, never twice.
    ::testing::AssertionResult IsWalk(const std::vector<int32_t>& path, int32_t start, int32_t goal) const {
        if (path.empty() || path.front() != start || path.back() != goal)
            return ::testing::AssertionFailure() << "does not run from start to goal";
        std::set<int32_t> seen;
        for (size_t i = 0; i < path.size(); ++i) {
            const int32_t t = path[i];
            if (!seen.insert(t).second) return ::testing::AssertionFailure() << "tile " << t << " twice";
            if (i > 0 && (m_map.m_Tiles[static_cast<size_t>(t)].m_nFlags & 10))
                return ::testing::AssertionFailure() << "steps onto blocked tile " << t;
            if (i == 0) continue;
            const int32_t p = path[i - 1];
            if (std::abs(t % m_n - p % m_n) > 1 || std::abs(t / m_n - p / m_n) > 1)
                return ::testing::AssertionFailure() << "jumps from " << p << " to " << t;
        }
        return ::testing::AssertionSuccess();
    }

    int32_t m_n;
    engine::CTerrain m_map;
    CAstar m_astar;
};

class AstarTest : public ::testing::Test {
protected:
    void SetUp() override { g_nLastPathGoal = -1; }
    void TearDown() override { g_nLastPathGoal = -1; }
};

struct WalkCase {
    const char* what;
    std::vector<std::string> rows;
    int32_t start[2], goal[2];
    bool found;
    std::vector<int32_t> exact;  // the whole path when it is known
    bool blockedSeen;
};

TEST_F(AstarTest, SearchesOverOpenGroundWallsAndTheMapEdges) {
    const WalkCase cases[] = {
        {"straight along a row", {}, {3, 1}, {3, 6}, true, {25, 26, 27, 28, 29, 30}, false},
        {"a diagonal staircase", {}, {1, 1}, {5, 5}, true, {9, 18, 27, 36, 45}, false},
        {"up a column", {}, {6, 2}, {1, 2}, true, {}, false},
        {"around a wall",
         {"........", "....#...", "....#...", "....#...", "....#...", "........", "........", "........"},
         {3, 1},
         {3, 6},
         true,
         {},
         true},
        {"around tiles taken by an obstacle",
         {"........", "...t....", "...t....", "...t....", "...t....", "...t....", "........", "........"},
         {3, 1},
         {3, 6},
         true,
         {},
         true},
        {"a goal behind a closed ring",
         {"........", "....###.", "....#.#.", "....###.", "........", "........", "........", "........"},
         {2, 1},
         {2, 5},
         false,
         {},
         true},
        {"a start closed in", {"###.....", "#.#.....", "###....."}, {1, 1}, {6, 6}, false, {}, true},
        {"a blocked goal is refused at once", {"........", "......#."}, {1, 1}, {1, 6}, false, {}, false},
        {"from the east edge to the next row's first tile", {}, {2, 7}, {3, 0}, true, {}, false},
        {"from the west edge to the row above's last tile", {}, {3, 0}, {2, 7}, true, {}, false},
        {"along the top row", {}, {0, 6}, {0, 0}, true, {6, 5, 4, 3, 2, 1, 0}, false},
        {"along the bottom row", {}, {7, 0}, {7, 7}, true, {56, 57, 58, 59, 60, 61, 62, 63}, false},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        PathMap map(8, c.rows);
        const int32_t start = map.Tile(c.start[0], c.start[1]);
        const int32_t goal = map.Tile(c.goal[0], c.goal[1]);
        ASSERT_EQ(map.m_astar.FindPath(start, goal, false), c.found);
        EXPECT_EQ(map.m_astar.m_bBlockedSeen != 0, c.blockedSeen);
        if (!c.found) continue;
        const std::vector<int32_t> path = map.Path();
        EXPECT_TRUE(map.IsWalk(path, start, goal));
        if (!c.exact.empty()) {
            EXPECT_EQ(path, c.exact);
        }
        // The path stays in the slots; every tile is free for the next search.
        EXPECT_TRUE(map.AllFree());
        EXPECT_EQ(map.m_astar.m_nTop, map.m_astar.m_nSteps - 1);
    }
}

TEST_F(AstarTest, AcrossARowEndThePathCrossesTheMapInsteadOfWrapping) {
    PathMap map(8);
    ASSERT_TRUE(map.m_astar.FindPath(map.Tile(2, 7), map.Tile(3, 0), false));
    // Seven columns to cross: at least seven steps, never the one-step jump.
    EXPECT_GE(map.m_astar.m_nSteps, 7);
}

TEST_F(AstarTest, OutOfRangeTilesAndFarForwardGoalsAreRefused) {
    PathMap map(64);
    EXPECT_FALSE(map.m_astar.FindPath(-1, 5, false));
    EXPECT_FALSE(map.m_astar.FindPath(5, 64 * 64, false));
    EXPECT_FALSE(map.m_astar.FindPath(5, -3, false));
    // More than 3500 index positions ahead is refused; as far behind is searched.
    EXPECT_FALSE(map.m_astar.FindPath(10, 3511, false));
    EXPECT_TRUE(map.m_astar.FindPath(10, 3510, false));
    EXPECT_TRUE(map.m_astar.FindPath(3600, 10, false));

    CAstar none;
    EXPECT_FALSE(none.FindPath(1, 2, false));
}

TEST_F(AstarTest, TheRepeatTestRefusesTheLastSearchedGoalFoundOrNot) {
    PathMap map(8, {"........", "......#."});
    const int32_t goal = map.Tile(3, 6);
    ASSERT_TRUE(map.m_astar.FindPath(map.Tile(3, 1), goal, true));
    EXPECT_EQ(g_nLastPathGoal, goal);
    EXPECT_FALSE(map.m_astar.FindPath(map.Tile(4, 1), goal, true));
    EXPECT_TRUE(map.m_astar.FindPath(map.Tile(4, 1), goal, false));

    // A goal that cannot be reached is remembered all the same: asked again with the test on, it is
    // refused before any search, even once it could be reached.
    const int32_t wall = map.Tile(1, 6);
    EXPECT_FALSE(map.m_astar.FindPath(map.Tile(1, 1), wall, true));
    EXPECT_EQ(g_nLastPathGoal, wall);
    map.m_map.m_Tiles[static_cast<size_t>(wall)].m_nFlags = 0;
    EXPECT_FALSE(map.m_astar.FindPath(map.Tile(1, 1), wall, true));
    EXPECT_TRUE(map.m_astar.FindPath(map.Tile(1, 1), wall, false));
    // A search that runs into the forward limit counts as asked too.
    EXPECT_FALSE(map.m_astar.FindPath(0, 3600 + 1, false));
    EXPECT_EQ(g_nLastPathGoal, 3601);
}

TEST_F(AstarTest, AFailedSearchLeavesItsTilesUsedUntilTheNextSearchFreesThemInTheSameNodeArray) {
    PathMap map(8, {"........", "....###.", "....#.#.", "....###."});
    const engine::PathRecord* nodes = map.m_map.m_PathRecords.data();
    ASSERT_FALSE(map.m_astar.FindPath(map.Tile(2, 1), map.Tile(2, 5), false));
    EXPECT_FALSE(map.AllFree());
    ASSERT_TRUE(map.m_astar.FindPath(map.Tile(6, 1), map.Tile(6, 6), false));
    EXPECT_TRUE(map.IsWalk(map.Path(), map.Tile(6, 1), map.Tile(6, 6)));
    EXPECT_TRUE(map.AllFree());
    EXPECT_EQ(map.m_map.m_PathRecords.data(), nodes);
    EXPECT_EQ(map.m_map.m_PathRecords.size(), 64u);
}

}  // namespace pathtest
