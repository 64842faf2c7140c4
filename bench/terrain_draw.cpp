// Terrain drawing against its floor: culling and drawing the 45 x 45-tile view window of a 128 x 128-tile map
// under a perspective camera (CullTiles with the camera's frustum, then RenderTiles), against the same quads
// with the same texture drawn from one vertex array with glDrawArrays, in one run. The floor's tiles, their
// corners, colours and texture quarters are worked out here from the map written and the camera's own
// frustum, so the tiles the renderer culled in are checked against them after every run and both pictures
// must be the same. Needs a display (Xvfb); each frame ends with glFinish so the driver's work is counted.
// Prints the ratio of the two sides timed in turns; the limit is 2.
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_quads.h"
#include "bench/gl_window.h"
#include "bench/terrain_reference.h"
#include "client/engine/frustum.h"
#include "client/engine/texture.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"
#include "platform/builtins.h"
#include "platform/paths.h"
#include "tests/support/neutral_hosts.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/shd_writer.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr int kTiles = 128;
constexpr int kCell = 100;
// The avatar stands where the view window is centred on the map's middle (the window sits 500 units
// east and south of the avatar at the default camera distance).
constexpr float kViewOffset = 500.0f;
constexpr float kAvatarX = kTiles / 2 * kCell - kViewOffset;
constexpr float kAvatarZ = -kAvatarX;

struct Context {
    std::unique_ptr<benchratio::TempDir> dir;
    std::filesystem::path root;
    std::unique_ptr<bench::GLWindow> window;
    std::unique_ptr<CMapTileProp> map;
    CFrustum frustum;
    fixtures::MapSpec spec;
};

fixtures::MapSpec HillyMap() {
    fixtures::MapSpec s;
    s.n = s.m = kTiles;
    s.cell = kCell;
    s.heightScale = 4.0f;
    s.heights.resize(static_cast<size_t>((kTiles + 1) * (kTiles + 1)));
    for (int i = 0; i <= kTiles; ++i)
        for (int j = 0; j <= kTiles; ++j)
            s.heights[static_cast<size_t>(j + i * (kTiles + 1))] =
                static_cast<uint8_t>(128 + (i * 7 + j * 13) % 40 - 20);
    s.tiles.resize(static_cast<size_t>(kTiles * kTiles));
    for (size_t t = 0; t < s.tiles.size(); ++t)
        s.tiles[t].colour = {0.5f + static_cast<float>(t % 5) * 0.1f, 0.6f,
                             0.5f + static_cast<float>(t % 3) * 0.1f};
    return s;
}

/// A camera high above the window's middle, looking down at it slightly from the south: the whole window
/// is in view, as the scene engine sees it from its farthest camera distance.
void SetCamera() {
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, static_cast<double>(kW) / kH, 10.0, 20000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double cx = kTiles / 2 * kCell, cz = -cx;
    gluLookAt(cx, 4400.0, cz + 600.0, cx, 0.0, cz, 0.0, 1.0, 0.0);
}

/// The state the application's GL set-up leaves for the world pass.
void SetWorldState() {
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
}

Context* GetContext() {
    static Context* context = [] {
        auto* c = new Context;
        c->spec = HillyMap();
        c->window = bench::MakeGLWindow("terrain bench", kW, kH);
        if (!c->window) return c;
        c->dir = std::make_unique<benchratio::TempDir>("orvik-bench-terrain");
        c->root = c->dir->Path();
        std::filesystem::create_directories(c->root / "MapTile");
        platform::paths::SetDataRoot(c->root);
        const auto image = fixtures::RawImage::Pattern(64, 64, 3, 7);
        fixtures::ByteWriter shd;
        shd.Bytes(fixtures::WriteShd("SHD01", {fixtures::EncodePng(image)}));
        shd.WriteToFile(c->root / "MapTile" / "grass.shd");
        fixtures::WriteTileTemplates({{0, "grass.bmp"}}).WriteToFile(c->root / "MapTile" / "tiles.MTL");
        platform::paths::InvalidateListings();

        c->map = std::make_unique<CMapTileProp>();
        if (!c->map->LoadMapBytes(fixtures::WriteMap(c->spec).Data()) ||
            !c->map->LoadTileTemplate("MapTile/tiles.MTL")) {
            c->map.reset();
            return c;
        }
        c->map->LoadTextureFolder("MapTile/");
        c->map->BuildTerrain();
        SetCamera();
        SetWorldState();
        return c;
    }();
    return context;
}

bool Ready(Context* c) {
    if (c->map && c->map->GetTextureById(0)) return true;
    std::fprintf(stderr, "%s\n", c->window ? "map did not load" : "no display");
    return false;
}

void TilesFrame(Context* c) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    c->frustum.Update(0, 0, kW, kH, 10000.0f);
    c->map->CullTiles(kAvatarX, kAvatarZ, c->frustum);
    c->map->RenderTiles();
    glFinish();
}

/// The quads RenderTiles is to draw, worked out from the map and the camera (the tiles of the view window
/// the frustum reaches, their corners, colours and texture quarters), in one vertex array with the tiles'
/// texture bound.
class ArrayQuads {
public:
    explicit ArrayQuads(Context* c) : m_Ground(c->spec) {
        m_Tiles = m_Ground.Visible(kAvatarX, kAvatarZ, kViewOffset, -kViewOffset, bench::Camera::Current());
        m_Ground.AddQuads(m_Tiles, m_Quads);
        m_nTexture = c->map->GetTextureById(0)->GetTexID(0);
    }
    void Frame() const {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_Quads.Draw(m_nTexture);
        glFinish();
    }
    int Quads() const { return m_Quads.Quads(); }
    /// What is wrong with the tiles the map culled in last.
    std::string WrongTiles(const CMapTileProp& map) const {
        const auto count = static_cast<size_t>(std::max(map.m_nVisibleCount, 0));
        if (count > map.m_VisibleTiles.size()) return "the visible count is beyond the list";
        return bench::CompareVisible(m_Ground, m_Tiles,
                                     {map.m_VisibleTiles.begin(), map.m_VisibleTiles.begin() + count});
    }

private:
    bench::GroundReference m_Ground;
    std::vector<bench::GroundReference::Tile> m_Tiles;
    bench::QuadArray m_Quads;
    uint32_t m_nTexture = 0;
};

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    // The map asks its services while it reads; these answer as a client without a session would.
    testsupport::NeutralMapServices mapServices;
    CScopedInstall<CMapServices> installMapServices{mapServices};
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_terrain_draw needs an X display\n");
        return 1;
    }
    Context* c = GetContext();
    if (!Ready(c)) return 1;
    const ArrayQuads quads(c);
    benchratio::Options options;
    options.what = "terrain window";
    options.limit = 2.0;
    // Each side's picture is read back after its own frame; a single differing pixel fails the run, and so
    // does a tile culled in or left out against the view.
    const auto r = benchratio::InTurns<std::vector<uint8_t>>(
        options,
        {"cull + RenderTiles", [&] { TilesFrame(c); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame,
         [&](const std::vector<uint8_t>& p) {
             const std::string tiles = quads.WrongTiles(*c->map);
             return tiles.empty() ? bench::Blank(p) : tiles;
         }},
        {"one vertex array", [&] { quads.Frame(); }, [] { return bench::ReadBackFrame(kW, kH); },
         bench::PoisonFrame});
    std::printf("%d quads a frame\n", quads.Quads());
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
