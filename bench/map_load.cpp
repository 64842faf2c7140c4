// Loading a 256 x 256-tile map with 2,000 objects, against reading the same bytes from disk, in turns; prints
// the median of the per-turn ratios. The load must keep every tile and object of the file, each object as
// the file placed it (kind, position, turn, model name), and the read must return the whole file. The map's
// folder is removed at the end. The step after the load (vertex grid, tile shapes, path records) is timed
// beside it, not part of the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_ratio.h"
#include "bench/quiet_engine_host.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"
#include "platform/bounded_reader.h"
#include "platform/builtins.h"
#include "platform/paths.h"
#include "tests/support/neutral_hosts.h"
#include "tools/fixtures/map_writer.h"

namespace {

constexpr int kTiles = 256;
constexpr int kObjects = 2000;

// A tile record stands at every corner of the grid.
std::string Counts(size_t tiles, size_t objects) {
    return std::to_string(tiles) + " tile records, " + std::to_string(objects) + " objects";
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    // The map asks its services while it reads; these answer as a client without a session would.
    testsupport::NeutralMapServices mapServices;
    CScopedInstall<CMapServices> installMapServices{mapServices};
    benchratio::TempDir dir("orvik-bench-map");
    fixtures::MapSpec s;
    s.n = s.m = kTiles;
    for (int i = 0; i < kObjects; ++i) {
        fixtures::MapObjectSpec o;
        o.x = static_cast<float>((i * 37) % 25600);
        o.z = -static_cast<float>((i * 91) % 25600);
        o.name = (i % 2 ? "tree" : "mill") + std::to_string(i % 37) + (i % 2 ? ".fix" : ".mor");
        o.kind = i % 7, o.rotY = static_cast<float>(i % 360);
        s.objects.push_back(o);
    }
    fixtures::WriteMap(s).WriteToFile(dir / "big.map");
    platform::paths::SetDataRoot(dir.Path());
    const auto path = dir / "big.map";
    const size_t fileSize = std::filesystem::file_size(path);
    bench::QuietEngineHost host;

    std::string loaded, read;
    std::unique_ptr<CMapTileProp> kept;
    // The objects as the file placed them, and as the last load kept them.
    const auto placed = [](const auto& objects, auto field) {
        std::string out;
        for (const auto& o : objects) out += field(o) + ";";
        return out;
    };
    const std::string written = placed(s.objects, [](const fixtures::MapObjectSpec& o) {
        return std::to_string(o.kind) + " " + std::to_string(o.x) + " " + std::to_string(o.z) + " " +
               std::to_string(o.rotY) + " " + o.name;
    });
    benchratio::Options options;
    options.what = "256 x 256-tile map";
    options.turns = 15;
    options.clock = benchratio::Clock::ThreadCpu;
    benchratio::InTurns<std::string>(
        options,
        {"LoadMap",
         [&] {
             // The last load's map goes here, so that freeing a map stays part of the time as in a load of
             // the game; it was kept for the check after that load.
             kept = std::make_unique<CMapTileProp>();
             CMapTileProp& map = *kept;
             loaded = map.LoadMap("big.map") ? Counts(map.m_Tiles.size(), map.m_Objects.size()) : "failed";
         },
         [&] { return loaded; }, [&] { loaded.clear(); },
         [&](const std::string&) {
             const std::string objects = placed(kept->m_Objects, [](const std::unique_ptr<CObject>& o) {
                 return std::to_string(o->m_nKind) + " " + std::to_string(o->m_fX) + " " +
                        std::to_string(o->m_fZ) + " " + std::to_string(o->m_fRotY) + " " + o->m_strName;
             });
             return objects == written ? std::string()
                                       : std::string("the objects are not those the file placed");
         }},
        {"read",
         [&] {
             platform::FileBytes file;
             read = file.Load(path) && file.Bytes().size() == fileSize
                        ? Counts(static_cast<size_t>(kTiles + 1) * (kTiles + 1), kObjects)
                        : "short read";
         },
         [&] { return read; }, [&] { read.clear(); }});
    kept.reset();

    CMapTileProp map;
    if (map.LoadMap("big.map")) {
        std::vector<double> build;
        for (int i = 0; i < 5; ++i) {
            const auto start = std::chrono::steady_clock::now();
            map.BuildTerrain();
            build.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(map.m_Vertices.data());
        }
        std::printf("BuildTerrain after the load: %.2f ms (median of 5)\n", benchratio::Median(build));
    }
    platform::paths::SetDataRoot({});
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
