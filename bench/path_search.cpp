// 1,000 walk searches on a 256 x 256-tile map with walls: the mean time of one search, and the memory
// allocations made by all of them (the node array belongs to the map, so there must be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "bench/bench_ratio.h"
#include "client/engine/terrain.h"
#include "client/world/astar.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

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

void BM_PathSearches(benchmark::State& state) {
    engine::CTerrain& map = BigMap();
    CAstar astar(&map);
    const auto& pairs = Pairs();
    long found = -1;
    long allocations = 0;
    std::vector<double> perSearch;
    for (auto _ : state) {
        long hits = 0;
        g_allocations = 0;
        g_counting = true;
        const auto begin = std::chrono::steady_clock::now();
        for (const auto& [start, goal] : pairs) hits += astar.FindPath(start, goal, false) ? 1 : 0;
        const auto end = std::chrono::steady_clock::now();
        g_counting = false;
        allocations += g_allocations;
        perSearch.push_back(std::chrono::duration<double, std::micro>(end - begin).count() / kSearches);
        // Every run plans the same paths.
        if (found >= 0 && hits != found) state.SkipWithError("the runs found different paths");
        found = hits;
    }
    state.counters["us_per_search"] = benchratio::Median(perSearch);
    state.counters["found"] = static_cast<double>(found);
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a search allocated memory");
}
BENCHMARK(BM_PathSearches)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The operator new above takes its memory from malloc, so free is its match; g++ 12 cannot see through
// the replacement and calls it a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

BENCHMARK_MAIN();
