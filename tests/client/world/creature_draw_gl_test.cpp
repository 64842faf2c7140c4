// A monster and an NPC drawn into a window and read back: an orthographic camera looking straight down on
// the ground plane, one pixel per world unit, the window's centre at the world origin and north (-z) up.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <memory>

#include "client/engine/mesh_x.h"
#include "client/engine/texture_bank.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/world_data.h"
#include "netlib/world_records.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/world/creature_test_support.h"
#include "tests/client/world/world_test_support.h"
#include "tools/fixtures/fix_writer.h"
#include "tools/fixtures/model_writer.h"
#include "tools/fixtures/shd_writer.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace creaturedrawgl {

using creaturetest::Add;

// The view spans -100 to 100 on both ground axes, so world (x, z) lands on window pixel (x + 100,
// 100 - z). The wolf at (-50, 50) is thus at (50, 50) and the merchant at (50, -50) is at (150,
// 150).
constexpr int kWindow = 200;
using Rgb = std::array<int, 3>;
// The background matches the clear colour in BeginFrame and the shadow matches the solid texture
// made in SetUp. The pixel tests compare exactly, so these must change together.
constexpr Rgb kBackground{0, 0, 255}, kShadow{60, 60, 60}, kRedBody{255, 0, 0}, kGreenBody{0, 255, 0};
constexpr Rgb kBarFill{209, 34, 0}, kBarBack{255, 255, 255}, kBarFrame{31, 32, 45};

/// A flat square of one colour, 10 units across, 30 above the ground, every corner on bone 0.
std::unique_ptr<CMeshX> Square(float r, float g, float b) {
    auto mesh = std::make_unique<CMeshX>();
    mesh->m_bHasColours = 1;
    // Two triangles share the diagonal from (-5, -5) to (5, 5). The normals point up at the
    // camera, so the light meets the square head on and the colour comes back at full strength.
    const OPENGLVECTOR3 corners[2][3] = {{{-5, 30, -5}, {5, 30, -5}, {5, 30, 5}},
                                         {{-5, 30, -5}, {5, 30, 5}, {-5, 30, 5}}};
    for (const auto& tri : corners) {
        CTriangle t;
        for (int k = 0; k < 3; ++k) {
            t.m_vPos[k] = tri[k];
            t.m_vNormal[k] = {0, 1, 0};
            t.m_vColour[k] = {r, g, b};
        }
        mesh->m_Triangles.push_back(t);
    }
    mesh->m_nTriangleCount = 2;
    return mesh;
}

// Sets up a GL window, a wolf with a red body and a merchant with a green one. Tests create
// entities from these records, call BeginFrame, render, and then read single pixels and the texts
// or marks the host recorded.
class CreatureDrawGL : public creaturetest::CreatureWorld {
protected:
    void SetUp() override {
        m_window = texturetest::MakeGLWindow(kWindow, kWindow);
        // Without a display the test is skipped rather than failed. TearDown still runs after a
        // skip, and resetting an empty pointer there does nothing.
        if (!m_window) GTEST_SKIP() << "no display for a GL context";
        m_shadowTexture = texturetest::MakeSolidTexture4x4(60, 60, 60);
        m_host.shadow = m_shadowTexture.get();
        // This is the object id given to the wolf below, so its name plate and HP bar are drawn.
        // Tests that want no plate set -1.
        m_host.hovered = 5001;

        fx::CCharacter& wolf = WolfCharacter();
        // Only x and z are set. The box is 40 units across, which is also the side of the wolf's
        // shadow.
        for (int i : {0, 2}) {
            wolf.m_fBoxMin[i] = -20;
            wolf.m_fBoxMax[i] = 20;
        }
        // The part only borrows the mesh; the fixture member keeps it alive.
        AddItem(wolf, {"red"}).m_Parts[0]->m_pModel = m_redSquare.get();
        // Both creatures share this event for state 11, held so that they stay in one pose while
        // they are drawn.
        fx::CEventData idle = creaturetest::Event(11, Ani(8), 0, 1.0f);
        idle.m_nHold = 1;
        Add(wolf, idle);

        fx::CCharacter& merchant = MerchantCharacter();
        merchant.m_fSize = 0.0f;  // a shadow of side 100
        AddItem(merchant, {"green"}).m_Parts[0]->m_pModel = m_greenSquare.get();
        Add(merchant, idle);
    }
    // The texture is released while m_window, and with it the GL context, still exists.
    void TearDown() override { m_shadowTexture.reset(); }

    // Builds a wolf with the hovered id 5001 at window (50, 50). The record is handed to the
    // entity as a raw pointer and is not deleted here.
    std::unique_ptr<CMonsterEntity> Wolf(float hp) {
        auto monster = std::make_unique<CMonsterEntity>();
        auto* record = new TMonster();
        record->SetID(5001);
        record->SetMonsterTemplateID(kWolf);
        record->SetMonHP(hp);
        record->GetDRVector()->SetPos(CNTVector(-50.0f, -10.0f, 50.0f));
        monster->SetTMonster(record);
        monster->SetModel(m_redSquare.get());
        return monster;
    }
    // Unlike the wolf, the merchant gets no model on the entity; its green body comes from the
    // item part set up for its character.
    std::unique_ptr<CNPCEntity> Merchant() {
        auto npc = std::make_unique<CNPCEntity>();
        auto* record = new TNPC();
        record->SetID(70);
        record->SetNpcTemplateID(kMerchant);
        record->GetDRVector()->SetPos(CNTVector(50.0f, -10.0f, -50.0f));
        npc->SetTNPC(record);
        return npc;
    }

    /// The scene as the scene engine leaves it: lit by one light from the camera, colours as materials.
    static void BeginFrame() {
        glViewport(0, 0, kWindow, kWindow);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // With the depth test off at the start of the frame, later drawing covers earlier drawing,
        // which lets a body cover its own shadow.
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit per pixel in both directions. The wide depth range keeps everything near the
        // ground unclipped at whatever height it is drawn.
        glOrtho(-kWindow / 2, kWindow / 2, -kWindow / 2, kWindow / 2, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // No position is set, so the light keeps GL's default direction, which shines from the
        // viewer into the scene.
        glEnable(GL_LIGHT0);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        // The quarter turn maps world (x, y, z) to eye (x, -z, y): height points at the camera and
        // north points up in the window.
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    }
    /// The pixel at window coordinates.
    static Rgb Pixel(int x, int y) {
        glFinish();
        uint8_t px[4] = {};
        // GL counts rows from the bottom, so a larger y lies further north.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }

    // Declared before the texture and the meshes, so the window is destroyed after them.
    texturetest::GLWindow m_window;
    std::unique_ptr<CTexture> m_shadowTexture;
    std::unique_ptr<CMeshX> m_redSquare = Square(1, 0, 0);
    std::unique_ptr<CMeshX> m_greenSquare = Square(0, 1, 0);
};

TEST_F(CreatureDrawGL, AMonsterWithItsShadowAndHPBarAndAnNpcStandWhereTheyAre) {
    auto wolf = Wolf(150.0f);
    auto merchant = Merchant();
    ASSERT_TRUE(wolf->UpdateMotion(0.05f));
    ASSERT_TRUE(merchant->UpdateMotion(0.05f));
    BeginFrame();
    merchant->Render();
    wolf->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The wolf stands at window (50, 50): its body, its 40-unit shadow, the ground beyond.
    EXPECT_EQ(Pixel(47, 47), kRedBody);
    // The shadow reaches 20 units either way from 50, so it covers 30 to 70: 35 and 67 are inside
    // it and 25 is outside. The body covers only 45 to 55.
    EXPECT_EQ(Pixel(35, 35), kShadow);
    EXPECT_EQ(Pixel(67, 40), kShadow);
    EXPECT_EQ(Pixel(25, 25), kBackground);
    // Its HP bar starts 2 pixels right of the plate's spot: 75 % filled, the rest white, a 2-pixel frame.
    EXPECT_EQ(Pixel(60, 56), kBarFill);
    // A health of 150 at 75 % means a maximum of 200. The filled part ends somewhere between x
    // 125, still coloured, and x 140, already white.
    EXPECT_EQ(Pixel(125, 56), kBarFill);
    EXPECT_EQ(Pixel(140, 56), kBarBack);
    EXPECT_EQ(Pixel(52, 50), kBarFrame);
    EXPECT_EQ(Pixel(151, 61), kBarFrame);
    EXPECT_EQ(Pixel(153, 56), kBackground);
    // The name comes first and the health number second. The assertion ends the test on any other
    // count, so the indexing below stays in range.
    ASSERT_EQ(m_host.texts.size(), 2u);
    EXPECT_EQ(m_host.texts[0].text, "Grey Wolf");
    EXPECT_EQ(m_host.texts[0].x, 50);
    EXPECT_EQ(m_host.texts[0].y, 50 + 19);
    EXPECT_EQ(m_host.texts[1].text, "150");
    EXPECT_EQ(m_host.texts[1].x, 56);
    EXPECT_EQ(m_host.texts[1].y, 54);

    // The merchant at window (150, 150) in its 100-unit shadow.
    EXPECT_EQ(Pixel(152, 152), kGreenBody);
    // The 100-unit shadow covers 100 to 200 on both axes, so 105 is inside it and 95 is outside.
    EXPECT_EQ(Pixel(180, 150), kShadow);
    EXPECT_EQ(Pixel(150, 105), kShadow);
    EXPECT_EQ(Pixel(150, 95), kBackground);
    // Drawing must not leave blending switched on for whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(CreatureDrawGL, TheBarIsFullAboveTheMaximumEmptyAtZeroAndGoneWithTheShadowOnceDead) {
    // The two bar samples sit either side of the 75 % mark from the test above, so a full bar
    // colours both of them and an empty one leaves both white.
    struct Case {
        const char* what;
        float hp;
        bool dead;
        Rgb at100, at140, shadow;
        const char* number;
    } const cases[] = {
        {"above the maximum", 400.0f, false, kBarFill, kBarFill, kShadow, "400"},
        {"at zero", 0.0f, false, kBarBack, kBarBack, kShadow, "0"},
        {"dead", 30.0f, true, kBackground, kBackground, kBackground, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host adds to its list with each draw, so the texts of the previous case have to go
        // first.
        m_host.texts.clear();
        auto wolf = Wolf(c.hp);
        // The dead flag is set by hand while 30 health is left. Together with the case at zero,
        // this shows that the flag hides the plate and the shadow, and not the health value.
        wolf->m_bDead = c.dead ? 1 : 0;
        BeginFrame();
        wolf->Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(Pixel(100, 56), c.at100);
        EXPECT_EQ(Pixel(140, 56), c.at140);
        EXPECT_EQ(Pixel(35, 35), c.shadow);
        // The body is drawn in all three cases, even for the dead wolf.
        EXPECT_EQ(Pixel(47, 47), kRedBody);
        if (c.number) {
            ASSERT_EQ(m_host.texts.size(), 2u);
            EXPECT_EQ(m_host.texts[1].text, c.number);
        } else {
            EXPECT_TRUE(m_host.texts.empty());
        }
    }
}

// The first four values of a model item's mesh are its additive flag and its lower and upper brightness
// with their pulse rate; the state's flags word picks the channels the brightness reaches.
TEST_F(CreatureDrawGL, ThePartValuesAndTheStatesFlagsWordShapeTheBodysColour) {
    // The part values are raw 32-bit words, so a float goes in by its bit pattern and not by
    // numeric conversion.
    const uint32_t kDark = std::bit_cast<uint32_t>(0.0f);
    struct Case {
        const char* what;
        uint32_t additive, low, high;
        int32_t flags;
        Rgb body;
    } const cases[] = {
        {"the defaults", 0, std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(1.0f), 0x1e, kRedBody},
        {"dark, faded in alpha", 0, kDark, kDark, creature::kFadeAlpha, kShadow},
        {"dark, but no channel faded", 0, kDark, kDark, 0, kRedBody},
        {"added to the shadow under it", 1, std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(1.0f), 0,
         Rgb{255, 60, 60}},
    };
    fx::CCharacter& wolf = *creature::FindCharacter(creature::kMonsterStyleList, kWolf);
    fx::CCharItemPart& part = *wolf.m_Links[0].m_pItem->m_Parts[0];
    // Nobody is hovered, so no plate is drawn and only the body and shadow matter here.
    m_host.hovered = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        part.m_nValues[0] = c.additive;
        // Low and high are equal in each case, so the pulse has no range to move in and the colour
        // does not depend on time.
        part.m_nValues[1] = c.low;
        part.m_nValues[2] = c.high;
        // The flags belong to the event of state 11, the idle state the wolf is drawn in.
        wolf.GetEventData(11)->m_nFlags = c.flags;
        auto monster = Wolf(150.0f);
        BeginFrame();
        monster->Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Fully dark alpha makes the body vanish, leaving the shadow's 60, 60, 60. Additive
        // drawing sums red and shadow: 255 + 60 is capped at 255, and the other two channels are 0
        // + 60.
        EXPECT_EQ(Pixel(47, 47), c.body);
    }
}

TEST_F(CreatureDrawGL, AMonsterNobodyHoversHasNoPlateAndPendingDamageShowsOnceAtItsHeight) {
    m_host.hovered = -1;
    auto wolf = Wolf(150.0f);
    // Two hits before one draw are pooled into a single mark: 30 + 12 is shown as -42.
    wolf->AddDamage(30.0f, 0);
    wolf->AddDamage(12.0f, 0);
    BeginFrame();
    wolf->Render();
    EXPECT_EQ(Pixel(100, 56), kBackground);
    EXPECT_TRUE(m_host.texts.empty());
    ASSERT_EQ(m_host.marks.size(), 1u);
    EXPECT_EQ(m_host.marks[0].amount, -42);
    EXPECT_EQ(m_host.marks[0].type, 1);
    EXPECT_FLOAT_EQ(m_host.marks[0].x, -50.0f);
    EXPECT_FLOAT_EQ(m_host.marks[0].y, -10.0f + 40.0f);
    // The draw that shows the damage also raises the hit flash, which the following draw clears
    // again.
    EXPECT_EQ(wolf->m_bHitFlash, 1);
    // The next draw blends from the hit pose; nothing more is shown.
    wolf->Render();
    EXPECT_EQ(wolf->m_bHitFlash, 0);
    EXPECT_EQ(wolf->m_nPrevAniState, 91);
    // The count is still one, so the first draw used up the pending damage.
    EXPECT_EQ(m_host.marks.size(), 1u);
}

TEST_F(CreatureDrawGL, AnNpcWithoutASkinnedBodyShowsOnlyItsShadowAndNothingWithoutTemplate) {
    // The merchant has an animation and a mesh but no morph body, so with model kind 1 there is
    // nothing to draw above the shadow.
    creature::FindCharacter(creature::kNpcStyleList, kMerchant)->m_nModelKind = 1;
    auto merchant = Merchant();
    BeginFrame();
    merchant->Render();
    EXPECT_EQ(Pixel(152, 152), kShadow);

    auto nobody = Merchant();
    // No character belongs to template 0, so neither a body nor a shadow appears, and no GL error
    // is raised.
    nobody->GetTNPC()->SetNpcTemplateID(0);
    BeginFrame();
    nobody->Render();
    EXPECT_EQ(Pixel(152, 152), kBackground);
    EXPECT_EQ(Pixel(180, 150), kBackground);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CreatureDrawGL, AMeshOfSharedVerticesFollowsItsBoneAndFrameWhereTheMonsterStands) {
    // A yellow plate 60 x 20 at height 30 in the vertex-frame layout, every vertex on bone 0.
    fixtures::Mx2Mesh spec;
    spec.frames = 1;
    spec.vertices = 4;
    spec.hasWeights = true;
    // In the window the plate covers x 20 to 80 and y 40 to 60. It is wider than the 40-unit
    // shadow but less deep, so some shadow shows above it.
    spec.positions = {{-30, 30, -10}, {30, 30, -10}, {30, 30, 10}, {-30, 30, 10}};
    spec.weights.assign(4, {{0, 1.0f}});
    spec.colours = {{1, 1, 0}};
    spec.uvs = {{0, 0}};
    for (const auto& tri : {std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{0, 2, 3}}) {
        fixtures::Mx2Face face;
        face.texture = "none.shd";
        face.vertex = tri;
        face.normal = {fixtures::V3{0, 1, 0}, fixtures::V3{0, 1, 0}, fixtures::V3{0, 1, 0}};
        spec.faces.push_back(face);
    }
    worldtest::DataFolder folder;
    // The file is written into the test's data folder first, because Load reads it back by the
    // same relative path.
    folder.Write("Monster/plate.mbx", fixtures::WriteMx2(spec));
    CMeshX plate;
    ASSERT_TRUE(plate.Load("Monster/plate.mbx"));
    fx::CCharacter& wolf = *creature::FindCharacter(creature::kMonsterStyleList, kWolf);
    wolf.m_nModelKind = 2;
    // Wolf() still gives the entity the red square, yet yellow is expected at the centre, so the
    // part's mesh is the one that counts.
    wolf.m_Links[0].m_pItem->m_Parts[0]->m_pModel = &plate;
    m_host.hovered = -1;

    auto monster = Wolf(150.0f);
    BeginFrame();
    monster->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    constexpr Rgb kYellow{255, 255, 0};
    EXPECT_EQ(Pixel(50, 50), kYellow);
    EXPECT_EQ(Pixel(22, 52), kYellow);
    EXPECT_EQ(Pixel(78, 48), kYellow);
    // Height 65 is past the plate's edge at 60 but within the shadow, which ends at 70; 75 is past
    // both.
    EXPECT_EQ(Pixel(50, 65), kShadow);
    EXPECT_EQ(Pixel(50, 75), kBackground);
}

// A monster of morph body (model kind 1): a 40-unit square whose material names the texture "hide". Two
// texture folders hold a "hide" of different colours, one loaded into the map's bank, one into the game's.
TEST_F(CreatureDrawGL, AMorphMonsterTakesItsMaterialTextureFromTheMapBankThenTheGameBank) {
    constexpr int16_t kBlob = 9;
    constexpr Rgb kMapHide{200, 120, 40}, kGameHide{40, 200, 160};
    worldtest::DataFolder folder;
    // Wraps a solid 8 x 8 picture of the given colour as a texture file. The two files share a
    // name and differ only in colour, so the colour on screen tells which bank was used.
    auto shd = [](const Rgb& rgb) {
        const uint8_t px[4] = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                               static_cast<uint8_t>(rgb[2]), 255};
        const std::string bytes =
            fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(8, 8, 3, px))});
        return fixtures::ByteWriter().Bytes(bytes.data(), bytes.size());
    };
    folder.Write("Object/hide.shd", shd(kMapHide));
    folder.Write("Texture/hide.shd", shd(kGameHide));
    fixtures::MorSpec spec;
    // A single frame at height 5, reaching 20 units each way, so the body covers window pixels 30
    // to 70.
    spec.frames = {{{-20, 5, 20}, {20, 5, 20}, {20, 5, -20}, {-20, 5, -20}}};
    spec.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    spec.faces = {{0, {0, 1, 2}, {0, 1, 2}, {0, 1, 0}}, {0, {0, 2, 3}, {0, 2, 3}, {0, 1, 0}}};
    spec.materials = {{{1, 1, 1}, 0, "hide"}};
    folder.Write("Monster/Blob.mor", fixtures::WriteMor(spec));

    auto world = std::make_unique<CWorldData>();
    world->m_nWorldID = 5;
    // The world has to list the template, since LoadWorld only collects models for the monsters it
    // finds there.
    world->AddMonsterID(kBlob);
    m_data.m_WorldLists.AddWorldData(std::move(world));
    fx::CCharacter& blob = AddCharacter(creature::kMonsterStyleList, kBlob);
    blob.m_nModelKind = 1;
    // The event has no animation pointer, only a file name. With model kind 1, LoadWorld loads
    // that file as a morph body.
    fx::CEventData idle = creaturetest::Event(11, nullptr, 0, 1.0f);
    idle.m_nHold = 1;
    idle.m_strAnimation = "Blob.mor";
    Add(blob, idle);

    // Declared outside the loop so that the banks outlive each store that is given pointers to
    // them.
    CTextureBank mapHide, gameHide, empty;
    ASSERT_TRUE(mapHide.LoadShdFile({"Object/", "hide.shd"}));
    ASSERT_TRUE(gameHide.LoadShdFile({"Texture/", "hide.shd"}));
    struct Case {
        const char* what;
        CTextureBank* map;
        CTextureBank* game;
        bool textured;
        Rgb body;
    };
    const Case cases[] = {
        {"the map's bank comes first", &mapHide, &gameHide, true, kMapHide},
        {"the game's bank when the map has none", &empty, &gameHide, true, kGameHide},
        {"untextured when neither has it", &empty, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store per case picks up that case's banks. It is declared before the monster, so
        // it is still there when the monster is destroyed.
        CMonsterProp prop;
        prop.LoadWorld(m_data, 5, m_events, "Monster/", nullptr, c.map, c.game);
        ASSERT_EQ(prop.GetMorphCount(), 1u);
        auto monster = std::make_unique<CMonsterEntity>();
        auto* record = new TMonster();
        // This differs from the hovered id 5001, so no plate covers the body.
        record->SetID(5002);
        record->SetMonsterTemplateID(kBlob);
        record->SetMonHP(10.0f);
        record->GetDRVector()->SetPos(CNTVector(-50.0f, -10.0f, 50.0f));
        monster->SetTMonster(record);
        monster->UpdateMotion(0.05f);
        BeginFrame();
        monster->Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const Rgb body = Pixel(50, 50);
        if (c.textured) {
            // The light adds a little ambient to the texture's colour.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(body[i], c.body[i], 12) << i;
        } else {
            // The untextured colour itself is not pinned down; the body only has to be visible and
            // carry neither texture's colour.
            EXPECT_NE(body, kMapHide);
            EXPECT_NE(body, kGameHide);
            EXPECT_NE(body, kBackground);
        }
        EXPECT_EQ(Pixel(25, 25), kBackground);
    }
}

}  // namespace creaturedrawgl
