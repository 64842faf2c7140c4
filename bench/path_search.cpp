// 1,000 walk searches on a 256 x 256-tile map with walls: the mean time of one search, and the heap
// allocations made by all of them (the node array belongs to the map, so there must be none). Every path
// found is walked again untimed: it starts at its start, ends at its goal, steps to a neighbour each time
// over free tiles only and visits no tile twice; and every run plans the very same paths (their digest). A
// wrong path, a changed one or an allocation fails the program.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/bench_ratio.h"
#include "client/engine/terrain.h"
#include "client/world/astar.h"

namespace {

constexpr int32_t kTiles = 256;
constexpr int kSearches = 1000;

/// Walls every 32 columns and every 48 rows, each with a gap, so most searches slide along one.
engine::CTerrain& BigMap() {
    static engine::CTerrain map;
    static const bool built = [] {
        map.m_nTilesPerRow = kTiles;
        map.m_nCellSize = 100;
        map.m_Tiles.resize(static_cast<size_t>(kTiles) * kTiles);
        map.m_PathRecords.assign(static_cast<size_t>(kTiles) * kTiles, engine::PathRecord{});
        for (int32_t r = 0; r < kTiles; ++r)
            for (int32_t c = 0; c < kTiles; ++c) {
                const bool wall = (c % 32 == 16 && r % 64 != 40) || (r % 48 == 24 && c % 50 != 7);
                if (wall) map.m_Tiles[static_cast<size_t>(r * kTiles + c)].m_nFlags = CAstar::kTileBlocked;
            }
        return true;
    }();
    (void)built;
    return map;
}

/// Start and goal pairs on free tiles within the planner's forward reach, the same on every run.
const std::vector<std::pair<int32_t, int32_t>>& Pairs() {
    static const std::vector<std::pair<int32_t, int32_t>> pairs = [] {
        std::vector<std::pair<int32_t, int32_t>> out;
        uint32_t state = 12345;
        auto next = [&] {
            state = state * 214013u + 2531011u;
            return static_cast<int32_t>((state >> 16) & 0x7fff);
        };
        const engine::CTerrain& map = BigMap();
        while (static_cast<int>(out.size()) < kSearches) {
            const int32_t start = (next() * 7) % (kTiles * kTiles);
            const int32_t goal = start + (next() % 6000) - 2500;
            if (goal < 0 || goal >= kTiles * kTiles || goal == start) continue;
            if (map.m_Tiles[static_cast<size_t>(start)].m_nFlags ||
                map.m_Tiles[static_cast<size_t>(goal)].m_nFlags)
                continue;
            out.emplace_back(start, goal);
        }
        return out;
    }();
    return pairs;
}

/// What is wrong with the path the planner left in the node array for this search; empty when it is a walk
/// from start to goal over free neighbouring tiles that visits no tile twice. Its tiles go into the digest.
std::string WrongPath(const CAstar& astar, const engine::CTerrain& map, int32_t start, int32_t goal,
                      uint64_t& digest, std::vector<uint8_t>& seen) {
    // Slots 0 to m_nSteps hold the path, both ends included.
    const int32_t steps = astar.m_nSteps;
    if (steps < 1 || steps > CAstar::kMaxSteps) return "a path of " + std::to_string(steps) + " steps";
    std::string wrong;
    int32_t previous = -1;
    for (int32_t i = 0; i <= steps && wrong.empty(); ++i) {
        const int32_t tile = astar.GetPathTile(i);
        digest = benchratio::Digest(&tile, sizeof tile, digest);
        if (tile < 0 || tile >= kTiles * kTiles) {
            wrong = "tile " + std::to_string(tile) + " is off the map";
        } else if (map.m_Tiles[static_cast<size_t>(tile)].m_nFlags & CAstar::kTileBlocked) {
            wrong = "it walks through the wall at tile " + std::to_string(tile);
        } else if (seen[static_cast<size_t>(tile)]) {
            wrong = "it visits tile " + std::to_string(tile) + " twice";
        } else if (previous >= 0 && (std::abs(tile % kTiles - previous % kTiles) > 1 ||
                                     std::abs(tile / kTiles - previous / kTiles) > 1)) {
            wrong = "it jumps from tile " + std::to_string(previous) + " to " + std::to_string(tile);
        }
        if (tile >= 0 && tile < kTiles * kTiles) seen[static_cast<size_t>(tile)] = 1;
        previous = tile;
    }
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t tile = astar.GetPathTile(i);
        if (tile >= 0 && tile < kTiles * kTiles) seen[static_cast<size_t>(tile)] = 0;
    }
    if (!wrong.empty()) return wrong;
    if (astar.GetPathTile(0) != start) return "it does not start at its start";
    if (previous != goal) return "it ends at tile " + std::to_string(previous) + ", not at its goal";
    return {};
}

void BM_PathSearches(benchmark::State& state) {
    engine::CTerrain& map = BigMap();
    CAstar astar(&map);
    const auto& pairs = Pairs();
    std::vector<uint8_t> seen(static_cast<size_t>(kTiles) * kTiles, 0);
    long found = -1;
    uint64_t paths = 0;
    long allocations = 0;
    std::vector<double> perSearch;
    std::vector<uint8_t> hit(pairs.size());
    for (auto _ : state) {
        long hits = 0;
        std::chrono::steady_clock::time_point begin, end;
        {
            const benchalloc::Counting counting;
            begin = std::chrono::steady_clock::now();
            for (size_t i = 0; i < pairs.size(); ++i) {
                hit[i] = astar.FindPath(pairs[i].first, pairs[i].second, false) ? 1 : 0;
                hits += hit[i];
            }
            end = std::chrono::steady_clock::now();
            allocations += counting.Allocations();
        }
        perSearch.push_back(std::chrono::duration<double, std::micro>(end - begin).count() / kSearches);
        // Untimed: every path found, searched once more and walked.
        state.PauseTiming();
        uint64_t digest = benchratio::Digest("paths");
        std::string wrong;
        for (size_t i = 0; i < pairs.size() && wrong.empty(); ++i) {
            digest = benchratio::Digest(&hit[i], 1, digest);
            if (!hit[i] || !astar.FindPath(pairs[i].first, pairs[i].second, false)) continue;
            wrong = WrongPath(astar, map, pairs[i].first, pairs[i].second, digest, seen);
            if (!wrong.empty())
                wrong = "the path from " + std::to_string(pairs[i].first) + " to " +
                        std::to_string(pairs[i].second) + " is wrong: " + wrong;
        }
        state.ResumeTiming();
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            break;
        }
        // Every run plans the same paths.
        if (found >= 0 && (hits != found || digest != paths)) {
            state.SkipWithError("the runs found different paths");
            break;
        }
        found = hits, paths = digest;
    }
    state.counters["us_per_search"] = benchratio::Median(perSearch);
    state.counters["found"] = static_cast<double>(found);
    state.counters["allocations"] = static_cast<double>(allocations);
    // Most searches reach their goal along the walls' gaps; a planner that finds few is broken.
    if (found >= 0 && found < kSearches / 2)
        state.SkipWithError("fewer than half of the searches found a path");
    if (!benchalloc::Counted())
        std::printf("allocations are not counted in a sanitizer build\n");
    else if (allocations != 0)
        state.SkipWithError("a search allocated memory");
}
BENCHMARK(BM_PathSearches)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchratio::RunBenchmarks(argc, argv);
    return benchratio::ExitCode();
}
