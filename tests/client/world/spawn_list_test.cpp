#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/world/spawn_list.h"

namespace {

class FakeSpawnHost : public CSpawnListHost {
public:
    float GetHeight(float x, float, float z) override { return x + z * 0.5f; }
    void SpawnMarker(float x, float y, float z) override {
        markers.push_back({x, y, z});
        ++spawned;
    }
    void ClearParticles() override {
        markers.clear();
        ++clears;
    }
    void AddChatLine(const std::string& text) override { chat.push_back(text); }
    bool GetMonsterName(int32_t id, std::string& name) override {
        const auto it = names.find(id);
        if (it == names.end()) return false;
        name = it->second;
        return true;
    }
    struct Point {
        float x, y, z;
        bool operator==(const Point&) const = default;
    };
    std::vector<Point> markers;
    int spawned = 0;
    int clears = 0;
    std::vector<std::string> chat;
    std::map<int32_t, std::string> names{{101, "Wolf"}, {102, "Bear"}};
};

TEST(SpawnList, AddPutsEntriesOnTheGroundWithAMarkerAndRemovalRefreshesEveryMarker) {
    FakeSpawnHost host;
    CSpawnList list(host);
    EXPECT_FALSE(list.IsActive());
    list.Add(101, 1.5f, 100, 999, 200);
    list.Add(102, 2.0f, 100, 0, 200);  // same (x, z)
    list.Add(101, 3.0f, 300, 0, 400);
    EXPECT_TRUE(list.IsActive());
    ASSERT_EQ(list.GetEntries().size(), 3u);
    EXPECT_EQ(list.GetEntries()[0].m_fY, 200.0f);  // the ground, not the value sent
    EXPECT_EQ(host.markers,
              (std::vector<FakeSpawnHost::Point>{{100, 200, 200}, {100, 200, 200}, {300, 500, 400}}));

    // Both entries at one position go; the rest keep their order and get their markers again.
    list.RemoveAt(100, 200);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    EXPECT_EQ(list.GetEntries()[0].m_fZ, 400.0f);
    EXPECT_EQ(host.clears, 1);
    EXPECT_EQ(host.markers, (std::vector<FakeSpawnHost::Point>{{300, 500, 400}}));

    // Nothing there: the markers are refreshed all the same (every other world particle ends too).
    list.RemoveAt(1, 1);
    EXPECT_EQ(host.clears, 2);
    EXPECT_EQ(list.GetEntries().size(), 1u);
    // Exact comparison: a position a hair away is another position.
    list.RemoveAt(300.0001f, 400);
    EXPECT_EQ(list.GetEntries().size(), 1u);

    list.Clear();
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_EQ(host.clears, 4);
    EXPECT_TRUE(host.markers.empty());
    EXPECT_TRUE(list.IsActive());  // never cleared
}

TEST(SpawnList, PrintAtListsThePositionAndTheSpawnPointsOfThatTile) {
    FakeSpawnHost host;
    CSpawnList list(host);
    list.PrintAt(100, 0, 200);
    EXPECT_TRUE(host.chat.empty()) << "nothing before the first spawn point";
    list.Clear();  // an empty list clears the world particles all the same
    EXPECT_EQ(host.clears, 1);

    list.Add(101, 1.5f, 100, 0, 200);
    list.Add(999, 2.0f, 100, 0, 200);  // no template: prints nothing
    list.Add(102, 0.25f, 100, 0, 200);
    list.Add(101, 3.0f, 300, 0, 400);
    list.PrintAt(100, 7.25f, 200);
    EXPECT_EQ(host.chat,
              (std::vector<std::string>{"100.000000 7.250000 200.000000", "Wolf 1.50", "Bear 0.25"}));
}

}  // namespace
