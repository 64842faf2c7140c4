// Avatars of each race built from the demo data set's models, dressed and skinned by their animation step
// and drawn into a window, read back: an orthographic camera looking down -z, one pixel per world unit.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/single_object.h"
#include "client/engine/bone.h"
#include "client/engine/draw_text.h"
#include "client/engine/draw_tool.h"
#include "client/engine/frame.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/msh_mesh.h"
#include "client/engine/texture_bank.h"
#include "client/fx/effect_template.h"
#include "client/world/avatar_template.h"
#include "client/world/game_data.h"
#include "platform/paths.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/world/avatar_test_support.h"
#include "tests/client/world/world_test_support.h"
#include "tests/support/demo_data.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/fix_writer.h"
#include "tools/fixtures/shd_writer.h"

using avatartest::AvatarWorld;
using avatartest::RecordingAvatarHost;

namespace {

constexpr int kWide = 160;
constexpr int kHigh = 240;
// The window shows x -80..80 and y -20..220 of the world.
constexpr int kBottom = -20;

struct Race {
    const char* folder;
    const char* skeleton;
    int16_t templateID;
    float height;
};
constexpr Race kRaces[] = {{"AVATAR/XENA/", "xena.bon", 1, 180.0f},
                           {"AVATAR/AERICAN/", "aerican.bon", 2, 190.0f},
                           {"AVATAR/RIRISHA/", "ririsha.bon", 3, 160.0f}};

GLuint SolidTexture(uint8_t r, uint8_t g, uint8_t b) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    std::array<uint8_t, 4 * 4 * 4> px{};
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return name;
}

}  // namespace

class AvatarDrawGL : public ::testing::Test {
protected:
    void SetUp() override {
        m_Window = texturetest::MakeGLWindow(kWide, kHigh);
        if (!m_Window) GTEST_SKIP() << "no display for a GL context";
        for (const auto& [name, bytes] : testsupport::DemoDataSet())
            if (name.starts_with("AVATAR/")) m_Dir.Write(name, bytes);
        platform::paths::SetDataRoot(m_Dir.path());
        m_Host.light = 3;
        m_Cloth = SolidTexture(0, 255, 0);
        m_Skin = SolidTexture(255, 255, 0);
        m_Metal = SolidTexture(255, 0, 0);
        m_Links.textures = {{"cloth.shd", static_cast<int32_t>(m_Cloth)},
                            {"skin.shd", static_cast<int32_t>(m_Skin)},
                            {"metal.shd", static_cast<int32_t>(m_Metal)}};
    }
    void TearDown() override { platform::paths::SetDataRoot({}); }

    /// Draws an avatar's vending sign alone over blue, seen from the side with its feet near the bottom.
    void RenderVendingSignOnBlue(CAvatarEntity& avatar) {
        glViewport(0, 0, kWide, kHigh);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kWide / 2, kWide / 2, kBottom, kBottom + kHigh, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        avatar.RenderVendingSign();
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    /// Clears the window to blue and looks at the scene in the world's perspective; the answer is the window
    /// point 210 over the avatar's feet, over its head where its plate stands, none when out of sight.
    static std::optional<std::array<GLdouble, 2>> LookOverHead(CAvatarEntity& avatar) {
        glViewport(0, 0, kWide, kHigh);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(30.0, static_cast<double>(kWide) / kHigh, 10.0, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 200, 900, 0, 150, 0, 0, 1, 0);
        GLdouble model[16], proj[16], x = 0, y = 0, z = 0;
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const CNTVector p = avatar.GetAvtPos();
        if (gluProject(p.x, p.y + 210.0, p.z, model, proj, viewport, &x, &y, &z) != GL_TRUE)
            return std::nullopt;
        return std::array<GLdouble, 2>{x, y};
    }

    /// Loads a race's folder with its idle animation (kind 1, the sword's) and binds its meshes; registers
    /// its body (item 20000 + race) and sword (item 10000 + race) meshes and textures.
    CBone* LoadRace(const Race& race) {
        CGameData& data = m_World.Data();
        auto stand = std::make_unique<CCharAniTemplate>();
        const int32_t key = MakeAniKey(1, race.templateID, 1001);
        stand->m_nID = key;
        stand->m_strName = "stand.ani";
        data.m_AvatarResource.AddAniTemplate(key, std::move(stand));
        data.m_AvatarResource.LoadFolder(race.folder);
        CBone* bone = data.m_AvatarResource.GetAvatarBone(race.skeleton);
        if (!bone) return nullptr;
        const int table = race.templateID;
        for (const char* mesh : {"body.msh", "sword.msh"}) {
            CMshMesh* m = table == 1   ? data.m_AvatarResource.FindXenaMesh(mesh)
                          : table == 2 ? data.m_AvatarResource.FindAericanMesh(mesh)
                                       : data.m_AvatarResource.FindRirishaMesh(mesh);
            if (!m) return nullptr;
            if (!m->m_bBound) BindMeshToBone(*m, *bone);
            m_Links.meshes[{table, mesh}] = m;
        }
        CItemProp& items = data.m_ItemProp;
        auto body = std::make_unique<CItemTemplate>();
        body->m_nItemID = 20000 + race.templateID;
        body->m_nKind = 3;
        items.AddItemTemplate(20000 + race.templateID, std::move(body));
        items.RegisterItemMesh(20000 + race.templateID, "body.msh", table, m_Links);
        items.SetMatID1(20000 + race.templateID, "cloth.shd", m_Links);
        items.SetMatID2(20000 + race.templateID, "skin.shd", m_Links);
        auto sword = std::make_unique<CItemTemplate>();
        sword->m_nItemID = 10000 + race.templateID;
        sword->m_nKind = 1;
        items.AddItemTemplate(10000 + race.templateID, std::move(sword));
        items.RegisterItemMesh(10000 + race.templateID, "sword.msh", table, m_Links);
        items.SetMatID1(10000 + race.templateID, "metal.shd", m_Links);
        return bone;
    }

    void Draw(CAvatarEntity& avatar) {
        glViewport(0, 0, kWide, kHigh);
        glClearColor(0, 0, 1, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kWide / 2, kWide / 2, kBottom, kBottom + kHigh, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const CNTVector p = avatar.GetAvtPos();
        glTranslatef(p.x, p.y, p.z);
        avatar.RenderBody();
        glFinish();
    }

    static std::array<int, 3> Pixel(float x, float y) {
        uint8_t px[4] = {};
        glReadPixels(static_cast<int>(x) + kWide / 2, static_cast<int>(y) - kBottom, 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }

    RecordingAvatarHost m_Host;
    texturetest::GLWindow m_Window;
    testsupport::TempDir m_Dir;
    AvatarWorld m_World;
    worldtest::FakeLinks m_Links;
    GLuint m_Cloth = 0, m_Skin = 0, m_Metal = 0;
};

TEST_F(AvatarDrawGL, EachRaceIsDrawnWithItsEquipmentWhereItsSkeletonPutsIt) {
    for (const Race& race : kRaces) {
        SCOPED_TRACE(race.folder);
        CBone* bone = LoadRace(race);
        ASSERT_NE(bone, nullptr);
        auto avatar = m_World.MakeAvatar(500 + static_cast<uint32_t>(race.templateID), 1);
        TAvatar& record = *avatar->GetTAvatar();
        record.SetAvatarTemplateID(race.templateID);
        record.SetAppearanceElement(3, 20000 + race.templateID);   // slot 2: the body
        record.SetAppearanceElement(11, 10000 + race.templateID);  // slot 10: the sword
        record.GetDRVector()->SetAY(180.0f);                       // facing the camera's way: no turn
        avatar->SetBone(bone);
        avatar->UpdateMotion();
        ASSERT_EQ(avatar->GetPoses().size(), bone->m_Bones.size());
        ASSERT_GT(avatar->GetTriangleCount(), 0);
        Draw(*avatar);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        const float s = race.height / 180.0f;
        struct Spot {
            const char* what;
            float x, y;
            std::array<int, 3> colour;
        };
        // Lit by the tile basis only: 0.5 + 0.4 x 1 of the texture's colour.
        const std::vector<Spot> spots = {
            {"chest (cloth)", 0, 130 * s, {0, 229, 0}},
            {"head (skin)", 0, 172 * s, {229, 229, 0}},
            {"leg (cloth)", -12 * s, 45 * s, {0, 229, 0}},
            {"sword in front of the right arm", 30 * s, 100 * s, {229, 0, 0}},
            {"above the head", 0, 190 * s, {0, 0, 255}},
            {"between the legs", 0, 20 * s, {0, 0, 255}},
            {"beside the body", 60 * s, 130 * s, {0, 0, 255}},
        };
        for (const Spot& spot : spots) {
            const auto got = Pixel(spot.x, spot.y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], spot.colour[c], 3) << spot.what << " channel " << c;
        }
    }
}

TEST_F(AvatarDrawGL, TheBodyIsNotDrawnBeyondItsTriangleCapacity) {
    CBone* bone = LoadRace(kRaces[0]);
    ASSERT_NE(bone, nullptr);
    auto avatar = m_World.MakeAvatar(501, 1);
    avatar->GetTAvatar()->SetAppearanceElement(3, 20001);
    avatar->GetTAvatar()->GetDRVector()->SetAY(180.0f);
    avatar->SetBone(bone);
    avatar->UpdateMotion();
    avatar->m_nTriCount = CAvatarEntity::kMaxTriangles + 1;
    Draw(*avatar);
    EXPECT_EQ(Pixel(0, 130), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AvatarDrawGL, TheWholeDrawingPassLeavesNoGLErrorAndTheStateAsItFoundIt) {
    CBone* bone = LoadRace(kRaces[1]);
    ASSERT_NE(bone, nullptr);
    auto glow = std::make_unique<CEff3DScript>();
    glow->m_nID = 77;
    glow->m_nBodyValue = 1;  // an aura
    glow->m_nValues7[0] = 2;
    m_World.Data().m_Eff3DScriptProp.AddScript(std::move(glow));
    const_cast<CItemTemplate*>(m_World.Data().m_ItemProp.GetItemTemplate(20002))->m_nGlowEffectID = 77;
    auto avatar = m_World.MakeAvatar(502, 1);
    TAvatar& record = *avatar->GetTAvatar();
    record.SetAvatarTemplateID(2);
    record.SetAppearanceElement(3, 20002);
    record.SetAppearanceElement(11, 10002);
    record.SetShopState(true);
    record.GetDRVector()->SetAY(180.0f);
    avatar->GetActionState().m_nState = 113001;  // seated at an open stand: the sign turns above
    avatar->SetBone(bone);
    avatar->UpdateMotion();
    EXPECT_NE(avatar->GetGlowRecord(2), nullptr);
    for (const int shadow : {1, 2, 3, 4}) {
        SCOPED_TRACE(shadow);
        m_Host.shadow = shadow;
        Draw(*avatar);
        avatar->RenderShadow();
        avatar->RenderEquipmentEffects();
        avatar->RenderVendingSign();
        avatar->DrawNamePlate();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
        GLint depthWrites = 0;
        glGetIntegerv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites, GL_TRUE);
    }
    // The body is still where it stands after the aura and the sign were drawn over it.
    const auto chest = Pixel(0, 130 * 190.0f / 180.0f);
    EXPECT_GT(chest[1], 150);
}

// An equipment glow of kind 2 or 4 lays its animated picture over the body's own texture on the second
// texture unit; an aura (kind 1) leaves the body as it is and draws apart.
TEST_F(AvatarDrawGL, AGlowOfTheBodyKindsCoversTheItemsTrianglesWithItsPicture) {
    CBone* bone = LoadRace(kRaces[0]);
    ASSERT_NE(bone, nullptr);
    auto picture = texturetest::MakeSolidTexture4x4(255, 0, 255);
    auto glow = std::make_unique<CEff3DScript>();
    glow->m_nID = 78;
    glow->m_pTexture = picture.get();
    m_World.Data().m_Eff3DScriptProp.AddScript(std::move(glow));
    CEff3DScript* stored = const_cast<CEff3DScript*>(m_World.Data().m_Eff3DScriptProp.GetScript(78));
    ASSERT_NE(stored, nullptr);
    const_cast<CItemTemplate*>(m_World.Data().m_ItemProp.GetItemTemplate(20001))->m_nGlowEffectID = 78;
    m_Host.frameTime = 0.0f;
    struct Case {
        int16_t kind;
        std::array<int, 3> chest;
    };
    const Case cases[] = {{2, {255, 0, 255}}, {4, {255, 0, 255}}, {1, {0, 229, 0}}, {3, {0, 229, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        stored->m_nBodyValue = c.kind;
        auto avatar = m_World.MakeAvatar(503, 1);
        avatar->GetTAvatar()->SetAppearanceElement(3, 20001);
        avatar->GetTAvatar()->GetDRVector()->SetAY(180.0f);
        avatar->SetBone(bone);
        avatar->UpdateMotion();
        ASSERT_EQ(avatar->GetGlowRecord(2), stored);
        Draw(*avatar);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const auto chest = Pixel(0, 130);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(chest[i], c.chest[i], 3) << i;
        // The second unit is left off for whatever draws next.
        glActiveTexture(GL_TEXTURE1);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
        glActiveTexture(GL_TEXTURE0);
    }
}

// An open stall shows the board mesh above the avatar and its shine around it; a closed one shows neither.
TEST_F(AvatarDrawGL, AnOpenStallShowsItsBoardAndShineMeshesAboveTheAvatar) {
    m_Dir.Write("EFFECT/per_market_001.fix", fixtures::WriteFix(fixtures::CubeFix(60, "none")).Str());
    m_Dir.Write("EFFECT/effect_marketshine_001.fix", fixtures::WriteFix(fixtures::CubeFix(60, "none")).Str());
    platform::paths::InvalidateListings();
    m_World.Data().m_EffectMeshes.SetFolder("EFFECT/");
    m_Host.frameTime = 0.0f;
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        auto avatar = m_World.MakeAvatar(504, 1);
        avatar->GetTAvatar()->SetShopState(open);
        avatar->GetActionState().m_nState = 113001;
        RenderVendingSignOnBlue(*avatar);
        const std::array<int, 3> blue{0, 0, 255};
        // The board: a cube of 60 around (0, 150); the shine twice its size, faint over the ground.
        const auto board = Pixel(25, 150), shine = Pixel(45, 150), beyond = Pixel(70, 150);
        if (open) {
            EXPECT_GT(board[0], 200) << board[0] << "," << board[1] << "," << board[2];
            EXPECT_GT(shine[0], 5);
            EXPECT_LT(shine[0], 60);
        } else {
            EXPECT_EQ(board, blue);
            EXPECT_EQ(shine, blue);
        }
        EXPECT_EQ(beyond, blue);
    }
}

// The stall's board wears its picture: the effect meshes find their textures in the game data's texture
// bank, as every other mesh does (without it the board is drawn white).
TEST_F(AvatarDrawGL, AnOpenStallsBoardWearsItsPictureFromTheGameDatasTextureBank) {
    const uint8_t green[4] = {0, 255, 0, 255};
    m_Dir.Write(
        "Texture/board.shd",
        fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(8, 8, 4, green))}));
    m_Dir.Write("EFFECT/per_market_001.fix", fixtures::WriteFix(fixtures::CubeFix(60, "board")).Str());
    platform::paths::InvalidateListings();
    CGameData& data = m_World.Data();
    data.GetTextureBank().LoadFolder("Texture/");
    ASSERT_NE(nullptr, data.GetTextureBank().Find("board.shd"));
    data.m_EffectMeshes.SetFolder("EFFECT/");
    m_Host.frameTime = 0.0f;
    auto avatar = m_World.MakeAvatar(505, 1);
    avatar->GetTAvatar()->SetShopState(true);
    avatar->GetActionState().m_nState = 113001;
    RenderVendingSignOnBlue(*avatar);
    const auto board = Pixel(25, 150);
    EXPECT_LT(board[0], 40) << board[0] << "," << board[1] << "," << board[2];
    EXPECT_GT(board[1], 200) << board[0] << "," << board[1] << "," << board[2];
    EXPECT_LT(board[2], 40) << board[0] << "," << board[1] << "," << board[2];
}

// A chat line shows over the speaker's head in the world's own perspective, where the text drawers need
// window pixels: the balloon is rendered when the line arrives and blitted over the projected head.
TEST_F(AvatarDrawGL, AChatBalloonShowsOverTheHeadInTheWorldsPerspective) {
    gDrawText text;
    text.Init(TextScale{});
    CScopedInstall<gDrawText> textScope(text);
    CFrame frame;
    CScopedInstall<CFrame> frameScope(frame);
    auto client = std::make_unique<CAvtClientTemplate>();
    client->m_nTemplateID = 1;
    client->m_fHeight = 180;
    m_World.Data().m_AvatarTemplates.AddAvatarClientTemplate(1, std::move(client));
    auto speaker = m_World.MakeAvatar(300);
    speaker->GetTAvatar()->SetAvatarTemplateID(1);
    speaker->GetTAvatar()->SetNickname("Rowan");
    // The balloon is 140 layout pixels wide, scaled up on a screen wider than the layout's 1360.
    const struct { int viewWidth, width; } widths[] = {{kWide, 140}, {1360, 140}, {1500, 155}, {2720, 280}};
    for (const auto& w : widths) {
        glViewport(0, 0, w.viewWidth, kHigh);
        speaker->SetChatBalloon("hello there", ChatType::kNormal);
        EXPECT_EQ(speaker->m_ChatText.GetWidth(), w.width) << w.viewWidth;
    }
    glViewport(0, 0, kWide, kHigh);
    speaker->SetChatBalloon("hello there", ChatType::kNormal);

    const auto overHead = LookOverHead(*speaker);
    ASSERT_TRUE(overHead);
    const auto [hx, hy] = *overHead;
    speaker->DrawNamePlate();
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The balloon's rows stand just above the head, nothing far below it.
    auto rowTouched = [](int y) {
        std::array<uint8_t, kWide * 4> row{};
        glReadPixels(0, y, kWide, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        for (int x = 0; x < kWide; ++x)
            if (row[x * 4] != 0 || row[x * 4 + 1] != 0 || row[x * 4 + 2] != 255) return true;
        return false;
    };
    const int head = static_cast<int>(hy);
    ASSERT_GT(head, 0);
    ASSERT_LT(head + 60, kHigh);
    bool above = false;
    for (int y = head; y < head + 60; ++y) above = above || rowTouched(y);
    EXPECT_TRUE(above) << "the balloon over the head at window row " << head;
    EXPECT_FALSE(rowTouched(std::max(head - 120, 0))) << "nothing drawn far below the head";
}

// The avatar screen names each of the account's avatars over its head: they carry the connection's machine
// id, so each is the own avatar, whose head text is overlay text outlined in black, green, where the head
// was projected; another avatar that is nothing to the player has none.
TEST_F(AvatarDrawGL, TheHeadTextNamesTheOwnAvatarInGreenOverItsHead) {
    gDrawText text;
    text.Init(TextScale{});
    CScopedInstall<gDrawText> textScope(text);
    COverlay2D overlay;
    CScopedInstall<COverlay2D> overlayScope(overlay);
    auto client = std::make_unique<CAvtClientTemplate>();
    client->m_nTemplateID = 1;
    client->m_fHeight = 100;
    m_World.Data().m_AvatarTemplates.AddAvatarClientTemplate(1, std::move(client));
    struct Case {
        uint32_t id;
        bool named;
    } cases[] = {{m_Host.machineID, true}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto avatar = m_World.MakeAvatar(c.id);
        avatar->GetTAvatar()->SetAvatarTemplateID(1);
        avatar->GetTAvatar()->SetNickname("Aldric");
        glViewport(0, 0, kWide, kHigh);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        // The scene culls back faces, as the avatars' own drawing leaves it.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kWide / 2, kWide / 2, kBottom, kBottom + kHigh, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        avatar->RenderHeadText();
        glDisable(GL_CULL_FACE);
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "the scene's lighting was switched";
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        // Green pixels from the head's height (130 over the feet) up, across the middle.
        int green = 0, below = 0;
        std::array<uint8_t, kWide * kHigh * 4> px{};
        glReadPixels(0, 0, kWide, kHigh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (int y = 0; y < kHigh; ++y)
            for (int x = 0; x < kWide; ++x) {
                const uint8_t* p = &px[static_cast<size_t>((y * kWide + x) * 4)];
                if (p[0] < 60 && p[1] > 200 && p[2] < 60) (y + kBottom >= 125 ? green : below) += 1;
            }
        if (c.named) {
            EXPECT_GT(green, 5) << "no green name over the head";
        } else {
            EXPECT_EQ(green, 0);
        }
        EXPECT_EQ(below, 0) << "text under the head";
    }
}

// The plate over another avatar names it in the colour of what it is to the player, and a party member's or
// a duel opponent's HP bar stands under the name, over the head, where the plate was projected.
TEST_F(AvatarDrawGL, APlateNamesTheAvatarInItsRelationsColourWithTheFightersBarOverTheHead) {
    gDrawText text;
    text.Init(TextScale{});
    CScopedInstall<gDrawText> textScope(text);
    auto client = std::make_unique<CAvtClientTemplate>();
    client->m_nTemplateID = 1;
    client->m_fHeight = 180;
    m_World.Data().m_AvatarTemplates.AddAvatarClientTemplate(1, std::move(client));
    // The bars as the party and the duel windows draw them: a 50 x 6 block from (-25, 5) of where they
    // are drawn.
    class FighterHost : public RecordingAvatarHost {
    public:
        bool IsPartyMember(uint32_t id) override { return party && id == 300; }
        bool IsDuelOpponent(uint32_t id) override { return !party && id == 300; }
        void DrawPartyHPBar(uint32_t) override { CDrawTool().FillRectPixels(-25, 5, 50, 6, 255, 0, 0, 255); }
        void DrawDuelHPBar(uint32_t) override { CDrawTool().FillRectPixels(-25, 5, 50, 6, 255, 0, 0, 255); }
        bool party = false;
    } host;
    const struct {
        const char* what;
        bool party;
        std::array<int, 3> colour;
    } cases[] = {{"a duel opponent", false, {255, 204, 102}}, {"a party member", true, {102, 204, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.party = c.party;
        auto other = m_World.MakeAvatar(300);
        other->GetTAvatar()->SetAvatarTemplateID(1);
        other->GetTAvatar()->SetNickname("Rowan");
        const auto overHead = LookOverHead(*other);
        ASSERT_TRUE(overHead);
        const auto [hx, hy] = *overHead;
        other->DrawNamePlate();
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        std::array<uint8_t, kWide * kHigh * 4> px{};
        glReadPixels(0, 0, kWide, kHigh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int named = 0, barNearHead = 0, barElsewhere = 0;
        for (int y = 0; y < kHigh; ++y)
            for (int x = 0; x < kWide; ++x) {
                const uint8_t* q = &px[static_cast<size_t>((y * kWide + x) * 4)];
                if (q[0] == c.colour[0] && q[1] == c.colour[1] && q[2] == c.colour[2] && y > hy) ++named;
                if (q[0] == 255 && q[1] == 0 && q[2] == 0) {
                    const bool nearHead =
                        std::abs(x - static_cast<int>(hx)) <= 26 && y >= hy - 8 && y <= hy + 4;
                    (nearHead ? barNearHead : barElsewhere) += 1;
                }
            }
        EXPECT_GT(named, 5) << "the name is not in its relation's colour";
        EXPECT_GE(barNearHead, 250) << "no bar over the head at window row " << hy;
        EXPECT_EQ(barElsewhere, 0);
    }
}
