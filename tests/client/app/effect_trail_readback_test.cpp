// Effect trails read back from the window, loaded the way the world entry loads them: the effector files
// find their pictures in the effect folder (a picture only among the world textures gives no trail), and
// the own avatar's state event starts its group on the avatar so that the trail shows at its effect point.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/engine/texture.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/session/game_client.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/paths.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/gl_readback.h"
#include "tools/fixtures/effector_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/fixtures/state_editor_writer.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace effecttrailreadback {

using namespace clienttest;

constexpr float kX = 1000.0f, kZ = -1000.0f;
constexpr float kRise = 30.0f;  // the effects' start height above their owner or position
constexpr int32_t kEffectFolderGroup = 1, kTextureFolderGroup = 2;
constexpr uint16_t kOwnID = 7;
constexpr int32_t kWeaponKind = 11, kIdle = 1001;
const std::array<int, 3> kBackground{0, 0, 255};

bool IsRed(const std::array<int, 3>& px) {
    return px[0] > 200 && px[1] < 60 && px[2] < 60;
}

bool IsWhite(const std::array<int, 3>& px) {
    return px[0] > 200 && px[1] > 200 && px[2] > 200;
}

/// One effect that keeps a single red quad, 24 units across, standing at its emitter for the whole test.
fx::CEffectInfo StandingSpark(const std::string& texture) {
    fx::CEffectInfo e;
    e.m_nLinkID = 1;
    e.m_nDrawMode = 0;
    e.m_nBlendMode = 0;
    e.m_strTexture = texture;
    e.m_SizeScale = {1, 1};
    e.m_fBaseWidth = e.m_fBaseHeight = 12;
    e.m_nMinCount = e.m_nMaxCount = 1;
    e.m_nTrailLength = 1;
    e.m_LifeTime = {100, 100};
    e.m_EmitInterval = {100, 100};  // one particle, at the first update
    e.m_Duration = {100, 100};
    e.m_fStartHeight = kRise;
    return e;
}

class EffectTrailReadbackTest : public AppTest {
protected:
    void Write(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = m_folders->WorkDir() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    /// The data of the world entry: both effector files, one group's picture in the effect folder and the
    /// other's only among the world textures, and the avatars' state events.
    void WriteGameData(const fixtures::StateEditorSpec& states) {
        const uint8_t red[3] = {255, 0, 0};
        const std::string shd =
            fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(4, 4, 3, red))});
        Write("EffectTex/spark.shd", shd);
        Write("Texture/banked.shd", shd);
        fixtures::EffectorSpec first;
        first.groups = {{kEffectFolderGroup, "spark", {{StandingSpark("spark.shd"), {}}}, {1}}};
        fixtures::EffectorSpec second;
        second.groups = {{kTextureFolderGroup, "banked", {{StandingSpark("banked.shd"), {}}}, {1}}};
        Write("ParticleEffector.3PE", fixtures::WriteEffectorFile(first));
        Write("ParticleEffector2.3PE", fixtures::WriteEffectorFile(second));
        Write("StateEditor.SEF", fixtures::WriteStateEditor(states).Data());
        // The folders were listed before they were written.
        platform::paths::InvalidateListings();
    }
    /// The world entry's texture and data steps, as the application runs them.
    void LoadWorldEntryData() {
        GetGameData().LoadWorldTextures();
        GetGameData().LoadEtcData();
    }
    /// Looks down on (kX, kRise, kZ) from above and behind, over a blue screen.
    void LookAtTheSpot() {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, static_cast<double>(viewport[2]) / viewport[3], 10.0, 5000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(kX, 300.0, kZ + 500.0, kX, kRise, kZ, 0.0, 1.0, 0.0);
        glDisable(GL_DEPTH_TEST);
    }
    /// One frame of the effect system as the scene engine runs it, drawn over a blue screen. A particle
    /// whose picture has no frames binds none and draws with what is bound: nothing is, so that only an
    /// effect's own picture can show red.
    void DrawEffects(float step) {
        fx::CEffectSystem& effects = fx::GetEffectSystem();
        effects.Update(step);
        LookAtTheSpot();
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindTexture(GL_TEXTURE_2D, 0);
        while (glGetError() != GL_NO_ERROR) {
        }
        effects.Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static std::array<int, 3> PixelAt(float x, float y, float z) {
        int wx = 0, wy = 0;
        EXPECT_TRUE(glreadback::Project(x, y, z, wx, wy));
        return glreadback::Pixel(wx, wy);
    }
};

TEST_F(EffectTrailReadbackTest, EffectPicturesComeFromTheEffectFolderAlone) {
    ASSERT_NE(EnterPlayingWorld(1), nullptr);
    WriteGameData({});
    LoadWorldEntryData();
    fx::CEffectSystem& effects = fx::GetEffectSystem();
    const fx::CEffectInfoGroup* fromEffects = effects.FindEffectGroup(kEffectFolderGroup);
    const fx::CEffectInfoGroup* fromTextures = effects.FindEffectGroup(kTextureFolderGroup);
    ASSERT_NE(fromEffects, nullptr);
    ASSERT_NE(fromTextures, nullptr);
    ASSERT_NE(GetGameData().GetTextureBank().Find("banked.shd"), nullptr) << "a world texture all the same";

    ASSERT_FALSE(fromEffects->m_Effects.empty());
    ASSERT_FALSE(fromTextures->m_Effects.empty());
    EXPECT_GT(fromEffects->m_Effects.front()->m_pTexture->GetFrameCount(), 0);
    EXPECT_EQ(fromTextures->m_Effects.front()->m_pTexture->GetFrameCount(), 0)
        << "the world textures are not where effects look";

    // Each group at its own spot, 100 units apart on either side of the middle; the unpictured one first,
    // so that it draws before the other binds its picture.
    struct Case {
        const char* what;
        int32_t group;
        float x;
    } cases[] = {{"picture only in Texture", kTextureFolderGroup, kX + 100.0f},
                 {"picture in EffectTex", kEffectFolderGroup, kX - 100.0f}};
    for (const Case& c : cases) effects.AddEffectAtPos(c.group, c.x, 0.0f, kZ);
    ASSERT_EQ(effects.GetRunning().size(), 2u);
    for (int frame = 0; frame < 4; ++frame) DrawEffects(0.05f);
    ASSERT_EQ(effects.GetParticles().size(), 2u) << "both emitters emit, pictured or not";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto spot = PixelAt(c.x, kRise, kZ);
        if (c.group == kEffectFolderGroup) {
            EXPECT_TRUE(IsRed(spot)) << spot[0] << "," << spot[1] << "," << spot[2];
        } else {
            // Its quad is drawn without a picture, in the particle's plain white.
            EXPECT_TRUE(IsWhite(spot)) << spot[0] << "," << spot[1] << "," << spot[2];
        }
        EXPECT_EQ(PixelAt(c.x, kRise + 40.0f, kZ), kBackground) << "nothing beyond the quad";
    }
}

// The state event of the own avatar's idle motion: nothing before its event point, then its group runs on
// the avatar and the trail stands at the avatar's position raised by the effect's start height.
TEST_F(EffectTrailReadbackTest, AnAvatarsStateEventDrawsItsTrailAtTheAvatarsEffectPoint) {
    CAvatarEntity* me = EnterPlayingWorld(1);
    ASSERT_NE(me, nullptr);
    GetGameClient().SetMachineID(kOwnID);
    TAvatar& record = *me->GetTAvatar();
    record.SetID(kOwnID);
    record.SetAvatarTemplateID(1);
    record.SetAppearance(std::vector<int32_t>(13, 0));
    me->GetTPrivData()->SetUseWeaponIndex(kWeaponKind);
    me->SetAvtPos(kX, 0.0f, kZ);

    fx::CEventData idle;
    idle.m_nKey = (kWeaponKind - 10) * 100000 + kIdle;
    idle.m_fEffectTrigger = 0.5f;
    idle.m_SubEvents = {{0, kEffectFolderGroup}};
    fixtures::StateEditorSpec states;
    fixtures::SefCharacter avatar;
    avatar.id = 1;
    avatar.name = "avatar";
    avatar.states = {idle};
    states.lists = {{1, "avatars", {avatar}}};
    WriteGameData(states);
    LoadWorldEntryData();

    // The idle motion: ten frames of one still bone, played in a loop.
    const int32_t key = MakeAniKey(kWeaponKind, 1, 0) + kIdle;
    auto set = std::make_unique<CAni>();
    set->m_nTrackCount = 1;
    set->m_nFrameCount = 10;
    set->m_Tracks.resize(1);
    set->m_Tracks[0].m_Positions.resize(10);
    set->m_Tracks[0].m_Rotations.resize(10);
    for (auto& q : set->m_Tracks[0].m_Rotations) q.w = 1.0f;
    GetGameData().m_AvatarResource.m_Animations[key] = std::move(set);
    auto motion = std::make_unique<CAniTemplate>();
    motion->m_nID = key;
    motion->m_strName = "idle.ani";
    GetGameData().m_AniTemplates.Add(std::move(motion));

    fx::CEffectSystem& effects = fx::GetEffectSystem();
    me->SetAniState(kIdle);
    me->UpdateMotion();
    std::vector<size_t> running;
    for (int f = 0; f < 8; ++f) {
        me->AddAniTime(1.0f);
        me->UpdateMotion();
        running.push_back(effects.GetRunning().size());
    }
    // Frame 5 of 0..9 is the event point: nothing before it, and the group once after it.
    EXPECT_EQ(running[3], 0u);
    EXPECT_EQ(running[4], 1u);
    EXPECT_EQ(running.back(), 1u) << "once per motion";
    EXPECT_TRUE(me->m_bEventFired);
    ASSERT_EQ(effects.GetRunning().size(), 1u);
    EXPECT_EQ(effects.GetRunning().front()->m_nOwnerKind, fx::kEffectAvatar);
    EXPECT_EQ(effects.GetRunning().front()->m_nOwnerID, kOwnID);

    for (int frame = 0; frame < 4; ++frame) DrawEffects(0.05f);
    const auto point = PixelAt(kX, kRise, kZ);
    EXPECT_TRUE(IsRed(point)) << "the effect point: " << point[0] << "," << point[1] << "," << point[2];
    EXPECT_EQ(PixelAt(kX, kRise + 40.0f, kZ), kBackground);
    EXPECT_EQ(PixelAt(kX + 60.0f, kRise, kZ), kBackground);
}

}  // namespace effecttrailreadback
