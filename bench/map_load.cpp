// Loading a 256 x 256-tile map with 2,000 objects, against reading the same bytes from disk in the same run;
// prints the ratio of the medians of the runs. The map's folder is removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "bench/bench_ratio.h"
#include "bench/quiet_engine_host.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"
#include "platform/bounded_reader.h"
#include "platform/paths.h"
#include "tests/support/neutral_hosts.h"
#include "tools/fixtures/map_writer.h"

namespace {

const std::filesystem::path& MapFolder() {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("orvik_bench_map_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        fixtures::MapSpec s;
        s.n = s.m = 256;
        for (int i = 0; i < 2000; ++i) {
            fixtures::MapObjectSpec o;
            o.x = static_cast<float>((i * 37) % 25600);
            o.z = -static_cast<float>((i * 91) % 25600);
            o.name = i % 2 ? "tree.fix" : "mill.mor";
            s.objects.push_back(o);
        }
        fixtures::WriteMap(s).WriteToFile(dir / "big.map");
        platform::paths::SetDataRoot(dir);
        return dir;
    }();
    return folder;
}

void BM_ReadBytes(benchmark::State& state) {
    const auto path = MapFolder() / "big.map";
    benchratio::RunTimer timer(state, "read");
    for (auto _ : state) {
        platform::FileBytes file;
        benchmark::DoNotOptimize(file.Load(path));
        benchmark::DoNotOptimize(file.Bytes().data());
    }
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
    MapFolder();
    bench::QuietEngineHost host;
    benchratio::RunTimer timer(state, "load");
    for (auto _ : state) {
        CMapTileProp map;
        if (!map.LoadMap("big.map")) state.SkipWithError("map did not load");
        benchmark::DoNotOptimize(map.m_Tiles.data());
    }
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

// The step after the load: vertex grid, tile shapes and path records of the same map (not part of the
// load ratio, shown beside it).
void BM_BuildTerrain(benchmark::State& state) {
    MapFolder();
    bench::QuietEngineHost host;
    CMapTileProp map;
    if (!map.LoadMap("big.map")) state.SkipWithError("map did not load");
    for (auto _ : state) {
        map.BuildTerrain();
        benchmark::DoNotOptimize(map.m_Vertices.data());
    }
}
BENCHMARK(BM_BuildTerrain)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The map asks its services while it reads; these answer as a client without a session would.
    testsupport::NeutralMapServices mapServices;
    CScopedInstall<CMapServices> installMapServices{mapServices};
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ratio = benchratio::Recorded().Ratio("load", "read");
    if (ratio > 0) std::printf("map load / read of the same bytes (medians): %.2f\n", ratio);
    std::error_code ec;
    std::filesystem::remove_all(
        std::filesystem::temp_directory_path() / ("orvik_bench_map_" + std::to_string(getpid())), ec);
    return 0;
}
