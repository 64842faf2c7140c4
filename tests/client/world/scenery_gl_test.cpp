// Terrain layers, water and scenery meshes drawn by the engine into a window and read back. The camera looks
// straight down on the map with one pixel per world unit (pixel x = world x, pixel y = -world z), and every
// texture is a single colour, so the colour of each tile and mesh follows from its layers alone.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "client/engine/fix_obj.h"
#include "client/engine/frustum.h"
#include "client/engine/morph_obj.h"
#include "client/engine/texture_bank.h"
#include "client/world/map_object_draw.h"
#include "client/world/map_tile_prop.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/neutral_hosts.h"
#include "tools/fixtures/fix_writer.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/shd_writer.h"

namespace {

using Rgb = std::array<float, 3>;  // 0..255

constexpr int kSize = 400;
constexpr Rgb kBackground{64, 0, 64};
constexpr Rgb kGrass{200, 120, 40};  // template 0
constexpr Rgb kSand{40, 200, 160};   // template 1
constexpr Rgb kFlower{20, 60, 240};  // template 2, the blend layer
constexpr Rgb kWater{0, 250, 250};   // template 3, drawn with the alpha below
constexpr float kWaterAlpha = 128.0f / 255.0f;
constexpr Rgb kCrate{250, 200, 100};  // the static mesh
constexpr Rgb kLeaf{30, 220, 90};     // the morph mesh

Rgb Times(const Rgb& c, const Rgb& f) {
    return {c[0] * f[0], c[1] * f[1], c[2] * f[2]};
}
Rgb Times(const Rgb& c, float f) {
    return Times(c, {f, f, f});
}
Rgb Mix(const Rgb& top, const Rgb& below, float alpha) {
    Rgb out;
    for (int i = 0; i < 3; ++i) out[i] = top[i] * alpha + below[i] * (1.0f - alpha);
    return out;
}
Rgb Add(const Rgb& a, const Rgb& b) {
    return {std::min(a[0] + b[0], 255.0f), std::min(a[1] + b[1], 255.0f), std::min(a[2] + b[2], 255.0f)};
}

std::string SolidShd(const Rgb& rgb, int alpha = 255) {
    const uint8_t px[4] = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                           static_cast<uint8_t>(rgb[2]), static_cast<uint8_t>(alpha)};
    const int channels = alpha == 255 ? 3 : 4;
    return fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(8, 8, channels, px))});
}

class SceneServices : public testsupport::NeutralMapServices {
public:
    bool HasClientSession() override { return session; }
    float GetFrameStep() override { return step; }
    int GetLightSetting() override { return light; }
    void GetCamera(float e[3], float l[3]) override {
        std::copy_n(eye, 3, e);
        std::copy_n(lookAt, 3, l);
    }
    bool session = true;
    float step = 0.0f;
    int light = 3;
    float eye[3] = {}, lookAt[3] = {};
};

class SceneryGL : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kSize, kSize, TextureCompression::Off);
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        m_oldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(m_dir.path());
        m_previousServices = &GetMapServices();
        SetMapServices(&m_services);
        m_dir.Write("MapTile/grass.shd", SolidShd(kGrass));
        m_dir.Write("MapTile/sand.shd", SolidShd(kSand));
        m_dir.Write("MapTile/flower.shd", SolidShd(kFlower));
        m_dir.Write("MapTile/water.shd", SolidShd(kWater, 128));
        // Template 7 names a file the folder does not hold.
        m_dir.Write(
            "MapTile/MapTileTemplate.MTL",
            fixtures::WriteTileTemplates(
                {{0, "grass.bmp"}, {1, "sand.bmp"}, {2, "flower.bmp"}, {3, "water.bmp"}, {7, "gone.bmp"}})
                .Str());
        m_dir.Write("Object/crate.shd", SolidShd(kCrate));
        m_dir.Write("Object/leaf.shd", SolidShd(kLeaf));
        platform::paths::InvalidateListings();
    }
    void TearDown() override {
        if (!m_window) return;
        SetMapServices(m_previousServices);
        platform::paths::SetDataRoot(m_oldRoot);
    }

    /// What the world loader does after the model store is filled: map file, templates, texture folder,
    /// build.
    void LoadWorld(CMapTileProp& map, const fixtures::MapSpec& spec) {
        ASSERT_TRUE(map.LoadMapBytes(fixtures::WriteMap(spec).Data()));
        map.ClearTileTemplates();
        ASSERT_TRUE(map.LoadTileTemplate("MapTile/MapTileTemplate.MTL"));
        map.LoadTextureFolder("MapTile/");
        map.BuildTerrain();
    }

    /// The state the application's GL set-up leaves, and a camera 500 units above (200, 0, -200).
    void BeginFrame() {
        glViewport(0, 0, kSize, kSize);
        glClearColor(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kSize / 2, kSize / 2, -kSize / 2, kSize / 2, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(90, 1, 0, 0);  // looking down -y, -z up the screen
        glTranslatef(-kSize / 2, -500, kSize / 2);

        if (m_services.light == 3)
            glDisable(GL_LIGHTING);
        else
            glEnable(GL_LIGHTING);
        // Ambient light only, so a lit mesh shows half its material colour whatever its normals.
        const float none[4] = {0, 0, 0, 1}, half[4] = {0.5f, 0.5f, 0.5f, 1}, white[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_AMBIENT, half);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, none);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        glMaterialfv(GL_FRONT, GL_AMBIENT, white);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT, GL_SPECULAR, white);
        glEnable(GL_TEXTURE_2D);
        glFrontFace(GL_CCW);
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.01f);
    }

    /// Culls with the frustum of the current camera around the map's middle and draws both tile layers.
    void DrawTiles(CMapTileProp& map) {
        CFrustum frustum;
        frustum.Update(0, 0, kSize, kSize, 1000.0f);
        ASSERT_TRUE(map.CullTiles(200, -200, frustum));
        map.RenderTiles();
    }

    /// The pixel over world point (x, z).
    Rgb Pixel(int x, int z) {
        glFinish();
        uint8_t px[4] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, -z, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {static_cast<float>(px[0]), static_cast<float>(px[1]), static_cast<float>(px[2])};
    }

    static ::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(actual[i] - expected[i]) > 3.0f) {
                char text[160];
                std::snprintf(text, sizeof text, "pixel (%.0f, %.0f, %.0f), expected (%.1f, %.1f, %.1f)",
                              actual[0], actual[1], actual[2], expected[0], expected[1], expected[2]);
                return ::testing::AssertionFailure() << text;
            }
        return ::testing::AssertionSuccess();
    }

    testsupport::TempDir m_dir;
    SceneServices m_services;
    CMapServices* m_previousServices = nullptr;
    texturetest::GLWindow m_window;
    std::filesystem::path m_oldRoot;
};

// A 4 x 4 map whose tiles share one colour: red 1.0 is sent as 1.5 and clamped, green and blue are
// scaled by 1.5 on the tile layers and left as they are on the water.
constexpr std::array<float, 3> kTileColour{1.0f, 0.6f, 0.5f};
constexpr Rgb kShade{1.0f, 0.9f, 0.75f};

fixtures::MapSpec LayerMap() {
    fixtures::MapSpec s;
    s.n = s.m = 4;
    s.cell = 100;
    s.tiles.resize(16, fixtures::MapTileSpec{.colour = kTileColour});
    auto tile = [&](int col, int row) -> fixtures::MapTileSpec& { return s.tiles[col + row * 4]; };
    tile(1, 0).baseTexID = 1;
    tile(2, 0).baseTexID = 7;
    tile(0, 1).baseTexID = 1;
    tile(0, 1).blendTexID = 2;
    tile(0, 1).blendShape = 11;  // column even, row odd: alpha 1 at every corner
    tile(1, 1).blendTexID = 2;
    tile(1, 1).blendShape = 3;  // column odd, row odd: 0.5 along row 1's edge, 1 along row 2's
    tile(2, 1).flags = 1;
    tile(2, 1).blendTexID = 2;
    tile(2, 1).blendShape = 11;
    tile(0, 2).waterTexID = 3;
    tile(0, 2).waterHeight = 1;
    tile(1, 2).flags = 1;
    tile(1, 2).waterTexID = 3;
    tile(1, 2).waterHeight = 1;
    tile(2, 2).baseTexID = 1;
    tile(2, 2).blendTexID = 2;
    tile(2, 2).blendShape = 0;
    return s;
}

TEST_F(SceneryGL, EveryTileShowsItsLayers) {
    CMapTileProp map;
    LoadWorld(map, LayerMap());
    BeginFrame();
    DrawTiles(map);
    map.RenderEtcTiles();

    const Rgb grass = Times(kGrass, kShade), sand = Times(kSand, kShade), flower = Times(kFlower, kShade);
    const Rgb water = Times(kWater, Rgb{kTileColour[0], kTileColour[1], kTileColour[2]});
    // Blend alpha across tile (1, 1): 0.5 on its first row edge (z = -100), 1 on its second (z = -200).
    auto rampAlpha = [](float z) { return 0.5f + 0.5f * (-z - 100.0f) / 100.0f; };
    struct Case {
        const char* what;
        int x, z;
        Rgb expected;
    } cases[] = {
        {"base texture", 50, -50, grass},
        {"base texture of another template", 150, -50, sand},
        {"a template without a texture falls back to template 0", 250, -50, grass},
        {"blend layer with alpha 1 at every corner", 50, -150, flower},
        {"blend alpha near 0.5", 150, -110, Mix(flower, grass, rampAlpha(-110.5f))},
        {"blend alpha halfway", 150, -150, Mix(flower, grass, rampAlpha(-150.5f))},
        {"blend alpha near 1", 150, -190, Mix(flower, grass, rampAlpha(-190.5f))},
        {"tile not drawn: neither layer", 250, -150, kBackground},
        {"water over the base layer, fan centre", 50, -250, Mix(water, grass, kWaterAlpha)},
        {"water over the base layer, near a corner", 10, -208, Mix(water, grass, kWaterAlpha)},
        {"water over a tile that is not drawn", 150, -250, Mix(water, kBackground, kWaterAlpha)},
        {"water over a tile that is not drawn, near a corner", 190, -292,
         Mix(water, kBackground, kWaterAlpha)},
        {"blend shape 0: the blend layer is transparent", 250, -250, sand},
        {"last column: drawn like the others", 350, -150, grass},
        {"last row: drawn like the others", 150, -350, grass},
        {"last tile, by its far corner", 395, -395, grass},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.z), c.expected)) << c.what;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneryGL, NoTileLayersWithoutAClientSession) {
    CMapTileProp map;
    LoadWorld(map, LayerMap());
    m_services.session = false;
    BeginFrame();
    DrawTiles(map);
    EXPECT_TRUE(Near(Pixel(50, -50), kBackground));
    EXPECT_TRUE(Near(Pixel(150, -150), kBackground));
}

// A crate of edge 60 standing 40 units up on tile (1, 1), drawn between the tile layers and the water.
class StaticMeshGL : public SceneryGL {
protected:
    struct Drawn {
        Rgb centre, ground;
    };
    Drawn Draw(float brightness, const std::array<float, 3>& colour, int16_t blendMode) {
        CMapTileProp map;
        CScopedCurrentMap current(map);
        CTextureBank bank;
        EXPECT_TRUE(bank.LoadShdFile({"Object/", "crate.shd"}));
        map.m_ObjectProp.SetTextureBank(&bank);
        m_dir.Write("Object/crate.fix", fixtures::WriteFix(fixtures::CubeFix(60, "crate")).Str());
        platform::paths::InvalidateListings();
        auto mesh = std::make_unique<engine::CFixObj>();
        EXPECT_TRUE(mesh->LoadWorldObj("Object/crate.fix", map.m_ObjectProp.GetTextureBank()));
        map.m_ObjectProp.AddFixObj("crate.fix", std::move(mesh));

        fixtures::MapSpec s;
        s.brightness = brightness;
        s.tiles.resize(16, fixtures::MapTileSpec{.colour = colour});
        s.objects.push_back(
            {.kind = 1, .x = 150, .y = 40, .z = -150, .blendMode = blendMode, .name = "crate.fix"});
        LoadWorld(map, s);
        Drawn out;
        if (map.m_Objects.empty() || !map.m_Objects[0]->GetFixObj()) {
            ADD_FAILURE() << "the map object has no mesh";
            return out;
        }
        BeginFrame();
        DrawTiles(map);
        DrawMapObject(*map.m_Objects[0]->GetFixObj(), *map.m_Objects[0]);
        map.RenderEtcTiles();
        out.centre = Pixel(150, -150);
        out.ground = Pixel(150, -100);
        return out;
    }
};

TEST_F(StaticMeshGL, MapObjectIsTintedByItsTileAndTheBrightness) {
    // A blocked camera line crosses the crate's side at x = 120; an open one has no length.
    const float eye[3] = {0, 50, -150}, lookAt[3] = {300, 50, -150};
    struct Case {
        const char* what;
        int light;
        float brightness;
        std::array<float, 3> colour;
        int16_t blendMode;
        bool blocked;
    } cases[] = {
        {"lighting off: tint times texture", 3, 0.5f, {0.2f, 0.6f, 1.0f}, 0, false},
        {"white tile, brightness 1: the texture itself", 3, 1.0f, {1, 1, 1}, 0, false},
        {"lighting on: the tint is the material, lit by half ambient", 2, 0.5f, {0.2f, 0.6f, 1.0f}, 0, false},
        {"camera line blocked: faded to half over the ground", 3, 0.5f, {0.2f, 0.6f, 1.0f}, 0, true},
        {"additive blend mode", 3, 0.2f, {0.2f, 0.6f, 1.0f}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_services.light = c.light;
        m_services.step = c.blocked ? 0.5f : 0.0f;
        std::copy_n(c.blocked ? eye : lookAt, 3, m_services.eye);
        std::copy_n(lookAt, 3, m_services.lookAt);
        const Drawn d = Draw(c.brightness, c.colour, c.blendMode);
        const float b = c.brightness * 0.7f;
        const Rgb tint{c.colour[0] * 0.3f + b, c.colour[1] * 0.3f + b, c.colour[2] * 0.3f + b};
        const Rgb crate = Times(Times(kCrate, tint), c.light == 3 ? 1.0f : 0.5f);
        const Rgb ground =
            Times(kGrass, Rgb{std::min(c.colour[0] * 1.5f, 1.0f), std::min(c.colour[1] * 1.5f, 1.0f),
                              std::min(c.colour[2] * 1.5f, 1.0f)});
        EXPECT_TRUE(Near(d.ground, ground)) << "ground beside the crate";
        // One frame step of 0.5 takes a blocked crate from alpha 1 to its floor of 0.5.
        const float alpha = c.blocked ? 0.5f : 1.0f;
        const Rgb expected = c.blendMode == 1 ? Add(Times(crate, alpha), ground) : Mix(crate, ground, alpha);
        EXPECT_TRUE(Near(d.centre, expected)) << "crate";
    }
}

// A morph mesh of two frames: a 40 x 40 square west of its origin in frame 0, east of it in frame 1.
TEST_F(SceneryGL, MorphObjectDrawsTheFrameOfItsClock) {
    CMapTileProp map;
    CScopedCurrentMap current(map);
    CTextureBank bank;
    ASSERT_TRUE(bank.LoadShdFile({"Object/", "leaf.shd"}));
    map.m_ObjectProp.SetTextureBank(&bank);
    fixtures::MorSpec spec;
    auto square = [](float x0) {
        // Counter-clockwise seen from above.
        return std::vector<std::array<float, 3>>{
            {x0, 5, 20}, {x0 + 40, 5, 20}, {x0 + 40, 5, -20}, {x0, 5, -20}};
    };
    spec.frames = {square(-80), square(40)};
    spec.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    spec.faces = {{0, {0, 1, 2}, {0, 1, 2}, {0, 1, 0}}, {0, {0, 2, 3}, {0, 2, 3}, {0, 1, 0}}};
    spec.materials = {{{1, 1, 1}, 0, "leaf"}};
    m_dir.Write("Object/sway.mor", fixtures::WriteMor(spec).Str());
    platform::paths::InvalidateListings();
    engine::CMorphObj mesh;
    ASSERT_TRUE(mesh.Load("Object/sway.mor", map.m_ObjectProp.GetTextureBank(), nullptr));
    CObject object;
    object.m_bMorph = true;
    object.m_pModel = &mesh;
    object.m_fX = 200;
    object.m_fZ = -200;

    m_services.step = 0.0f;
    BeginFrame();
    DrawMapObject(mesh, object);
    EXPECT_TRUE(Near(Pixel(140, -200), kLeaf)) << "frame 0";
    EXPECT_TRUE(Near(Pixel(260, -200), kBackground)) << "frame 0";

    m_services.step = 1.0f;
    BeginFrame();
    DrawMapObject(mesh, object);
    EXPECT_TRUE(Near(Pixel(140, -200), kBackground)) << "frame 1";
    EXPECT_TRUE(Near(Pixel(260, -200), kLeaf)) << "frame 1";
}

}  // namespace
