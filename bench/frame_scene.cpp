// A whole in-game frame of a demo scene against its floor, under the software renderer: 100 monsters and
// 50 other avatars around the own avatar on a 128 x 128-tile map culled to its 45 x 45-tile view window.
// The scene side is the engine's frame as the in-game state runs it (animation clocks, state machines, the
// world pass with culling, the draw list, creatures and avatars, effects and the 2D overlay, then the
// avatars' skinning); the floor draws the very triangles that frame produced (captured once through GL
// feedback: window coordinates, lit colours, texture coordinates), one vertex array per run of one drawing
// state, with the scene's own state (texture, blending, depth, stencil, masks; recorded during the capture
// by wrapping the GL state calls at link time) and its clears in their places. Both sides end with
// glFinish; their last pictures are compared. As that floor proves only that it drew what the scene drew,
// the scene's picture is also checked after every run against its inputs: the ground worked out from the
// map and drawn here, and each creature where it was put (SceneCheck). The CPU part (updates, culling,
// skinning, no drawing) is timed on its own. Prints the median ratio of the repetitions; the limit is 2.
#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_quads.h"
#include "bench/terrain_reference.h"
#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/app/simple_engine.h"
#include "client/base/config_settings.h"
#include "client/engine/frame.h"
#include "client/engine/texture.h"
#include "client/engine/texture_bank.h"
#include "client/fx/event_system.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/builtins.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/model_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/fixtures/state_editor_writer.h"

namespace {

using fixtures::V3;

constexpr int kTiles = 128;
constexpr int kCell = 100;
constexpr int kMonsters = 100;
constexpr int kAvatars = 50;
constexpr int16_t kWolf = 7;
constexpr int32_t kBody = 20001;
constexpr float kCentre = kTiles / 2 * kCell;
constexpr float kStep = 1.0f / 60.0f;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The twelve triangles of a box, corners as the writers take them.
template <typename Corner>
void AddBox(std::vector<std::array<Corner, 3>>& out, V3 c, V3 h, V3 colour, int32_t bone) {
    static constexpr int kFaces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 2, 6}, {0, 6, 4},
                                          {1, 5, 7}, {1, 7, 3}, {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}};
    static constexpr float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1},  {-1, 0, 0},
                                             {1, 0, 0},  {0, -1, 0}, {0, 1, 0}};
    static constexpr fixtures::UV2 kUV[3] = {{0, 0}, {1, 0}, {1, 1}};
    for (int f = 0; f < 12; ++f) {
        std::array<Corner, 3> t{};
        for (int k = 0; k < 3; ++k) {
            const int i = kFaces[f][k];
            Corner& corner = t[static_cast<size_t>(k)];
            corner.bone = bone;
            corner.uv = kUV[k];
            corner.colour = colour;
            corner.pos = {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                          c.z + ((i & 4) ? h.z : -h.z)};
            const float* n = kNormals[f / 2];
            corner.normal = {n[0], n[1], n[2]};
        }
        out.push_back(t);
    }
}

/// The demo scene's files: a wolf (body, head, four legs) with an eight-frame sway, an avatar race with
/// a six-part body on a seven-bone skeleton and its eight-frame stand, a white texture.
void WriteSceneFiles(const std::filesystem::path& game) {
    std::vector<std::array<fixtures::MshCorner, 3>> wolfParts;
    AddBox(wolfParts, {0, 40, 0}, {40, 18, 16}, {0.8f, 0.3f, 0.2f}, 0);
    AddBox(wolfParts, {48, 55, 0}, {12, 10, 10}, {0.8f, 0.3f, 0.2f}, 0);
    for (const float x : {-28.0f, 28.0f})
        for (const float z : {-10.0f, 10.0f})
            AddBox(wolfParts, {x, 11, z}, {4, 11, 4}, {0.6f, 0.2f, 0.1f}, 0);
    std::vector<fixtures::MxTriangle> wolf;
    for (const auto& t : wolfParts) wolf.push_back({"", t});
    WriteFile(game / "Monster/wolf.mbx", fixtures::WriteMx1(true, 0, true, wolf).Str());
    fixtures::AxAnimation sway;
    sway.frames = 8;
    sway.bones = 1;
    for (int f = 0; f < 8; ++f) {
        const float a = 0.1f * std::sin(6.2831853f * static_cast<float>(f) / 8.0f);
        fixtures::ModelKey key;
        key.rot = {0, std::sin(a / 2), 0, std::cos(a / 2)};
        sway.keys.push_back(key);
    }
    sway.parents = {-1};
    WriteFile(game / "Monster/wolf_stand.abx", fixtures::WriteAx(fixtures::AxKind::AX1, sway).Str());

    const std::vector<fixtures::BonBone> bones = {
        {"root", -1, {0, 95, 0}, {}},   {"spine", 0, {0, 30, 0}, {}},  {"head", 1, {0, 40, 0}, {}},
        {"arm_l", 1, {-25, 30, 0}, {}}, {"arm_r", 1, {25, 30, 0}, {}}, {"leg_l", 0, {-12, -10, 0}, {}},
        {"leg_r", 0, {12, -10, 0}, {}}};
    WriteFile(game / "AVATAR/XENA/xena.bon", fixtures::WriteBon(bones).Str());
    std::vector<std::array<fixtures::MshCorner, 3>> bodyParts;
    AddBox(bodyParts, {0, 130, 0}, {18, 30, 10}, {1, 1, 1}, 1);
    AddBox(bodyParts, {0, 172, 0}, {10, 12, 10}, {1, 1, 1}, 2);
    AddBox(bodyParts, {-30, 125, 0}, {5, 28, 5}, {1, 1, 1}, 3);
    AddBox(bodyParts, {30, 125, 0}, {5, 28, 5}, {1, 1, 1}, 4);
    AddBox(bodyParts, {-12, 45, 0}, {7, 45, 7}, {1, 1, 1}, 5);
    AddBox(bodyParts, {12, 45, 0}, {7, 45, 7}, {1, 1, 1}, 6);
    std::vector<fixtures::MshTriangle> body;
    for (const auto& t : bodyParts) body.push_back({0, t});
    WriteFile(game / "AVATAR/XENA/body.msh",
              fixtures::WriteMsh(true, 0, {fixtures::MshMaterial::Named("cloth")}, body).Str());
    // Every bone at its joint in the model's frame, the limbs swinging.
    std::vector<V3> joints(bones.size());
    for (size_t b = 0; b < bones.size(); ++b) {
        V3 p = bones[b].pos;
        if (bones[b].parent >= 0) {
            const V3& q = joints[static_cast<size_t>(bones[b].parent)];
            p = {p.x + q.x, p.y + q.y, p.z + q.z};
        }
        joints[b] = p;
    }
    std::vector<std::vector<fixtures::ModelKey>> tracks(bones.size());
    for (size_t b = 0; b < bones.size(); ++b)
        for (int f = 0; f < 8; ++f) {
            const float sign = (b == 3 || b == 6) ? 1.0f : (b == 4 || b == 5) ? -1.0f : 0.0f;
            const float a = sign * 0.5f * std::sin(6.2831853f * static_cast<float>(f) / 8.0f);
            fixtures::ModelKey key;
            key.pos = joints[b];
            key.rot = {std::sin(a / 2), 0, 0, std::cos(a / 2)};
            tracks[b].push_back(key);
        }
    WriteFile(game / "AVATAR/XENA/stand.ani", fixtures::WriteAni(tracks).Str());
    const uint8_t white[4] = {255, 255, 255, 255};
    WriteFile(game / "Texture/white.shd",
              fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(4, 4, 4, white))}));
}

fixtures::StateEditorSpec SceneStates() {
    fixtures::SefPart part;
    part.mesh = "wolf.mbx";
    const fx::CCharItemPart defaults;
    std::copy(std::begin(defaults.m_nValues), std::end(defaults.m_nValues), std::begin(part.values));
    fixtures::SefCharacter wolf{kWolf, "wolf", {{"wolf", 1}}, "", 1.0f, 1.0f, 0, {}, {}, {}};
    wolf.size = 80.0f;
    wolf.boxMin[0] = wolf.boxMin[2] = -40.0f;
    wolf.boxMax[0] = wolf.boxMax[2] = 40.0f;
    wolf.boxMax[1] = 70.0f;
    fx::CEventData stand;
    stand.m_nKey = 11;
    stand.m_strName = "stand";
    stand.m_strAnimation = "wolf_stand.abx";
    stand.m_fSpeed = 10.0f;
    stand.m_nHold = 1;
    wolf.states = {stand};
    fixtures::StateEditorSpec spec;
    spec.items = {{1, 0, "wolf.mbx", {part}}};
    spec.lists = {{creature::kMonsterStyleList, "monsters", {wolf}}};
    return spec;
}

/// The drawing state a triangle is drawn with, as far as it decides the triangle's pixels once its
/// window coordinates and lit colours are known.
struct DrawState {
    std::array<GLint, 28> v{};
    std::array<GLfloat, 3> f{};
    bool operator==(const DrawState&) const = default;

    static DrawState Read() {
        DrawState s;
        size_t n = 0;
        for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_ALPHA_TEST, GL_STENCIL_TEST,
                           GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL, GL_FOG})
            s.v[n++] = glIsEnabled(cap);
        for (GLenum q :
             {GL_BLEND_SRC, GL_BLEND_DST, GL_DEPTH_WRITEMASK, GL_DEPTH_FUNC, GL_TEXTURE_BINDING_2D,
              GL_ALPHA_TEST_FUNC, GL_SHADE_MODEL, GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK,
              GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS, GL_STENCIL_WRITEMASK})
            glGetIntegerv(q, &s.v[n++]);
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        s.v[n++] = env;
        GLboolean mask[4] = {};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        s.v[n++] = mask[0] | mask[1] << 1 | mask[2] << 2 | mask[3] << 3;
        glGetIntegerv(GL_SCISSOR_BOX, &s.v[n]);
        glGetFloatv(GL_ALPHA_TEST_REF, &s.f[0]);
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.f[1]);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.f[2]);
        return s;
    }
    bool Fog() const { return v[7] != 0; }

    /// Sets everything Read takes but fog, which the floor's window space cannot give.
    void Apply() const {
        const GLenum caps[] = {GL_BLEND,        GL_DEPTH_TEST,   GL_TEXTURE_2D,         GL_ALPHA_TEST,
                               GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL};
        for (size_t i = 0; i < std::size(caps); ++i) v[i] ? glEnable(caps[i]) : glDisable(caps[i]);
        glScissor(v[24], v[25], v[26], v[27]);
        glPolygonOffset(f[1], f[2]);
        glBlendFunc(static_cast<GLenum>(v[8]), static_cast<GLenum>(v[9]));
        glDepthMask(static_cast<GLboolean>(v[10]));
        glDepthFunc(static_cast<GLenum>(v[11]));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(v[12]));
        glAlphaFunc(static_cast<GLenum>(v[13]), f[0]);
        glShadeModel(static_cast<GLenum>(v[14]));
        glStencilFunc(static_cast<GLenum>(v[15]), v[16], static_cast<GLuint>(v[17]));
        glStencilOp(static_cast<GLenum>(v[18]), static_cast<GLenum>(v[19]), static_cast<GLenum>(v[20]));
        glStencilMask(static_cast<GLuint>(v[21]));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, v[22]);
        glColorMask(v[23] & 1, (v[23] >> 1) & 1, (v[23] >> 2) & 1, (v[23] >> 3) & 1);
    }
};

/// A clear of the scene, with the scissor box and clear values it used.
struct Clear {
    GLbitfield mask = 0;
    GLboolean scissor = GL_FALSE;
    std::array<GLint, 4> box{};
    std::array<GLfloat, 4> colour{};
    GLfloat depth = 1;
    GLint stencil = 0;

    static Clear Read(GLbitfield mask) {
        Clear c;
        c.mask = mask;
        c.scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, c.box.data());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c.colour.data());
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &c.depth);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &c.stencil);
        return c;
    }
};

/// While a frame is captured, each change of the drawing state and each clear becomes an event, marked in
/// the feedback buffer by a pass-through token carrying its index.
struct Recorder {
    struct Event {
        bool isClear;
        DrawState state;
        Clear clear;
    };
    static Recorder& Get() {
        static Recorder r;
        return r;
    }
    bool capturing = false;
    std::vector<Event> events;
    DrawState last;

    void Begin() {
        events.clear();
        capturing = true;
        last = DrawState::Read();
        Mark({false, last, {}});
    }
    void StateChanged() {
        if (!capturing) return;
        const DrawState now = DrawState::Read();
        if (now == last) return;
        last = now;
        Mark({false, now, {}});
    }
    void Cleared(GLbitfield mask) {
        if (capturing) Mark({true, last, Clear::Read(mask)});
    }

private:
    void Mark(Event e) {
        events.push_back(std::move(e));
        glPassThrough(static_cast<GLfloat>(events.size() - 1));
    }
};

}  // namespace

// The state calls the engine (and this program) make, seen on their way to GL.
extern "C" {
#define ORVIK_WRAP(name, params, args)  \
    void __real_##name params;          \
    void __wrap_##name params {         \
        __real_##name args;             \
        Recorder::Get().StateChanged(); \
    }
ORVIK_WRAP(glEnable, (GLenum cap), (cap))
ORVIK_WRAP(glDisable, (GLenum cap), (cap))
ORVIK_WRAP(glBlendFunc, (GLenum s, GLenum d), (s, d))
ORVIK_WRAP(glDepthMask, (GLboolean m), (m))
ORVIK_WRAP(glDepthFunc, (GLenum f), (f))
ORVIK_WRAP(glBindTexture, (GLenum t, GLuint n), (t, n))
ORVIK_WRAP(glAlphaFunc, (GLenum f, GLclampf r), (f, r))
ORVIK_WRAP(glTexEnvi, (GLenum t, GLenum p, GLint v), (t, p, v))
ORVIK_WRAP(glShadeModel, (GLenum m), (m))
ORVIK_WRAP(glPopAttrib, (), ())
ORVIK_WRAP(glStencilFunc, (GLenum f, GLint r, GLuint m), (f, r, m))
ORVIK_WRAP(glStencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))
ORVIK_WRAP(glStencilMask, (GLuint m), (m))
ORVIK_WRAP(glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
ORVIK_WRAP(glPolygonOffset, (GLfloat f, GLfloat u), (f, u))
#undef ORVIK_WRAP
void __real_glClear(GLbitfield mask);
void __wrap_glClear(GLbitfield mask) {
    __real_glClear(mask);
    Recorder::Get().Cleared(mask);
}
}

namespace {

/// The application in a temporary folder, in the playing state on the demo scene.
struct Scene {
    std::filesystem::path root;
    std::filesystem::path oldCwd;
    std::unique_ptr<CClientGlobals> globals;
    CAppServices services;
    std::unique_ptr<CCorvane> app;
    std::optional<CClientGlobals::CComposition> composition;
    std::string error;
    int width = 0, height = 0;
    /// The map as written, and every creature where it was put, for the check of the picture.
    fixtures::MapSpec ground;
    struct Placed {
        std::string name;
        float x, z;
        bool monster;
    };
    std::vector<Placed> creatures;

    bool Build() {
        root = std::filesystem::temp_directory_path() / ("orvik-bench-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "work");
        setenv("ORVIK_CONFIG_DIR", (root / "config").c_str(), 1);
        setenv("ORVIK_STATE_DIR", (root / "state").c_str(), 1);
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(root / "work");
        WriteSceneFiles(root / "work");
        globals = std::make_unique<CClientGlobals>();
        app = std::make_unique<CCorvane>(services);
        composition.emplace(globals->Compose(*app));
        if (!app->Open()) return Fail("no window");
        app->InitGL();
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        width = viewport[2];
        height = viewport[3];

        if (!fx::GetEventSystem().LoadStateEditorBytes(fixtures::WriteStateEditor(SceneStates()).Data(),
                                                       "sef"))
            return Fail("state file");
        CGameData& data = GetGameData();
        auto wolfTemplate = std::make_unique<CMonsterTemplate>();
        wolfTemplate->m_nTemplateID = kWolf;
        wolfTemplate->m_strName = "Grey Wolf";
        wolfTemplate->m_fMaxHP = 200.0f;
        wolfTemplate->m_fHPRecovery = 2.0f;
        wolfTemplate->m_fMoveCycle = 2.0f;
        data.m_MonsterTemplates.AddMonsterTemplate(std::move(wolfTemplate));
        auto world = std::make_unique<CWorldData>();
        world->m_nWorldID = 1;
        world->m_MonsterIDs = {kWolf};
        data.m_WorldLists.AddWorldData(std::move(world));
        CGameClient& client = GetGameClient();
        client.CreateClientSession(1);
        data.LoadMap(1);
        if (!HasCurrentMap()) return Fail("no map");
        CMapTileProp& map = GetCurrentMap();
        fixtures::MapSpec& spec = ground;
        spec.n = spec.m = kTiles;
        spec.cell = kCell;
        spec.tiles.resize(static_cast<size_t>(kTiles * kTiles));
        for (size_t t = 0; t < spec.tiles.size(); ++t)
            spec.tiles[t].colour = {0.4f + static_cast<float>(t % 5) * 0.1f, 0.6f, 0.4f};
        if (!map.LoadMapBytes(fixtures::WriteMap(spec).Data())) return Fail("map bytes");
        map.BuildTerrain();
        map.RegisterMapTexture("plain", 0, std::make_unique<CTexture>());

        for (const int weapon : {0, 1}) {
            const int32_t key = MakeAniKey(weapon, 1, 1001);
            auto stand = std::make_unique<CCharAniTemplate>();
            stand->m_nID = key;
            stand->m_strName = "stand.ani";
            data.m_AvatarResource.AddAniTemplate(key, std::move(stand));
            auto rate = std::make_unique<CAniTemplate>();
            rate->m_nID = key;
            rate->m_fAniRate = 10.0f;
            data.m_AniTemplates.Add(std::move(rate));
        }
        data.m_AvatarResource.LoadFolder("AVATAR/XENA/");
        data.GetTextureBank().LoadFolder("Texture/");
        CBone* bone = data.m_AvatarResource.GetAvatarBone("xena.bon");
        if (!bone) return Fail("no skeleton");
        auto bodyItem = std::make_unique<CItemTemplate>();
        bodyItem->m_nItemID = kBody;
        bodyItem->m_nKind = 3;
        data.m_ItemProp.AddItemTemplate(kBody, std::move(bodyItem));
        data.m_ItemProp.RegisterItemMesh(kBody, "body.msh", 1, data.m_Links);
        data.m_ItemProp.SetMatID1(kBody, "white.shd", data.m_Links);

        auto dress = [&](CAvatarEntity& a, float x, float z) {
            TAvatar& r = *a.GetTAvatar();
            r.SetAvatarTemplateID(1);
            r.SetAppearance(std::vector<int32_t>(12, 0));
            r.SetAppearanceElement(3, kBody);
            a.SetAvtPos(x, 0.0f, z);
            a.SetBone(bone);
        };
        auto* me = new CAvatarEntity();
        me->SetTAvatar(new TAvatar());
        me->SetTPrivData(new TPrivData());
        me->GetTPrivData()->SetUseWeaponIndex(1);
        client.AddMyAvatar(0, me);
        client.SetMyAvatarEntity(me);
        dress(*me, kCentre, -kCentre);
        creatures.push_back({"the own avatar", kCentre, -kCentre, false});

        CClientSession& session = *client.GetClientSession();
        // The monsters in a 10 x 10 grid around the own avatar, the avatars in a 10 x 5 grid nearer it.
        for (int i = 0; i < kMonsters; ++i) {
            auto* m = new CMonsterEntity();
            auto* r = new TMonster();
            r->SetID(static_cast<uint32_t>(5001 + i));
            r->SetMonsterTemplateID(kWolf);
            r->SetMonHP(150.0f);
            const float x = kCentre - 1350.0f + static_cast<float>(i % 10) * 300.0f,
                        z = -kCentre - 1350.0f + static_cast<float>(i / 10) * 300.0f;
            r->GetDRVector()->SetPos(CNTVector(x, 0.0f, z));
            creatures.push_back({"monster " + std::to_string(5001 + i), x, z, true});
            r->GetDRVector()->SetAY(static_cast<float>(i * 37 % 360));
            m->SetTMonster(r);
            data.m_MonsterProp.SetMonsterModel(*m, fx::GetEventSystem());
            session.AddMonEntity(m);
        }
        for (int i = 0; i < kAvatars; ++i) {
            auto* a = new CAvatarEntity();
            a->SetTAvatar(new TAvatar());
            a->GetTAvatar()->SetID(static_cast<uint32_t>(100 + i));
            const float x = kCentre - 900.0f + static_cast<float>(i % 10) * 200.0f + 100.0f,
                        z = -kCentre - 500.0f + static_cast<float>(i / 10) * 200.0f + 100.0f;
            dress(*a, x, z);
            creatures.push_back({"avatar " + std::to_string(100 + i), x, z, false});
            a->GetTAvatar()->GetDRVector()->SetAY(static_cast<float>(i * 53 % 360));
            session.AddAvatarEntity(a);
        }
        app->m_nAppState = GAME_PLAY_STATE;
        app->m_nLoadState = LOAD_COMPLETE;
        GetConfigSettings().m_bDayNight = 0;
        GetFrame().m_fFrameStep = kStep;
        // The first skinning, so the first drawn frame has bodies.
        app->GameScreen().UpdateAvatars();
        return true;
    }
    bool Fail(const char* why) {
        error = why;
        return false;
    }
    ~Scene() {
        composition.reset();
        app.reset();
        globals.reset();
        if (!oldCwd.empty()) std::filesystem::current_path(oldCwd);
        if (!root.empty()) std::filesystem::remove_all(root);
    }

    /// The part of the frame that draws nothing: the entities' clocks and machines, culling, skinning.
    void CpuPart() {
        CSimpleEngine& engine = app->GameScreen();
        engine.AdvanceAnimations();
        engine.UpdateStateMachines();
        engine.m_Frustum.Update(0, 0, width, height, 10000.0f);
        const CNTVector p = GetGameClient().GetMyAvatarEntity()->GetAvtPos();
        GetCurrentMap().CullTiles(p.x, p.z, engine.m_Frustum);
        engine.UpdateAvatars();
    }
    /// The frame the in-game state runs, from the clear to the finished picture.
    void Frame() {
        CSimpleEngine& engine = app->GameScreen();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        engine.AdvanceAnimations();
        engine.UpdateStateMachines();
        engine.RenderWorld();
        engine.UpdateAvatars();
        glFinish();
    }
};

/// The triangles of one scene frame as GL feedback gives them (polygons in window coordinates with their
/// lit colours and texture coordinates), fanned into arrays, one per run of one drawing state, with the
/// scene's clears between them, drawn in window space.
class FeedbackTriangles {
public:
    using Vertex = bench::QuadArray::Vertex;

    bool Capture(Scene& scene) {
        std::vector<GLfloat> buffer(8u << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        Recorder& recorder = Recorder::Get();
        recorder.Begin();
        scene.Frame();
        recorder.capturing = false;
        const GLint n = glRenderMode(GL_RENDER);
        if (n <= 0) return false;
        const DrawState* state = nullptr;
        // Token, then for a polygon its vertex count; each vertex x y z, r g b a, s t r q.
        constexpr int kVertex = 11;
        for (GLint i = 0; i < n;) {
            const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i++)]);
            if (token == GL_POLYGON_TOKEN) {
                const int count = static_cast<int>(buffer[static_cast<size_t>(i++)]);
                if (!state) return false;
                std::vector<Vertex> polygon;
                for (int k = 0; k < count; ++k, i += kVertex) {
                    const GLfloat* f = &buffer[static_cast<size_t>(i)];
                    const float q = f[10] != 0.0f ? f[10] : 1.0f;
                    polygon.push_back({f[7] / q, f[8] / q, f[3], f[4], f[5], f[6], f[0], f[1], f[2]});
                }
                if (m_Steps.empty() || m_Steps.back().clear || !(m_Steps.back().state == *state))
                    m_Steps.push_back({nullptr, *state, {}});
                bench::QuadArray& into = m_Steps.back().triangles;
                for (int k = 1; k + 1 < count; ++k) {
                    into.Add(polygon[0]);
                    into.Add(polygon[static_cast<size_t>(k)]);
                    into.Add(polygon[static_cast<size_t>(k + 1)]);
                }
                m_bFog = m_bFog || state->Fog();
            } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                       token == GL_COPY_PIXEL_TOKEN) {
                i += kVertex;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                i += 2 * kVertex;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                const auto index = static_cast<size_t>(buffer[static_cast<size_t>(i++)]);
                if (index >= recorder.events.size()) return false;
                const Recorder::Event& e = recorder.events[index];
                if (e.isClear)
                    m_Steps.push_back({std::make_shared<Clear>(e.clear), e.state, {}});
                else
                    state = &e.state;
            } else {
                return false;
            }
        }
        return Triangles() > 0;
    }

    /// The floor: the window-space triangles in the scene's order, one vertex array per run of one state,
    /// set as the scene had it; the scene's clears where it made them. Feedback gives only the faces the
    /// scene's culling kept, so culling has nothing left to do.
    void Frame(int width, int height) const {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, width, 0, height, 0, -1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_FOG);
        for (const Step& step : m_Steps) {
            step.state.Apply();
            if (step.clear) {
                const Clear& c = *step.clear;
                c.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
                glScissor(c.box[0], c.box[1], c.box[2], c.box[3]);
                glClearColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
                glClearDepth(c.depth);
                glClearStencil(c.stencil);
                glClear(c.mask);
            } else {
                step.triangles.Draw(static_cast<uint32_t>(step.state.v[12]), GL_TRIANGLES);
            }
        }
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glFinish();
    }
    size_t Triangles() const {
        size_t n = 0;
        for (const Step& step : m_Steps) n += step.triangles.Vertices() / 3;
        return n;
    }
    size_t Runs() const {
        size_t n = 0;
        for (const Step& step : m_Steps) n += step.clear ? 0 : 1;
        return n;
    }
    size_t Clears() const { return m_Steps.size() - Runs(); }
    /// Whether the scene drew with fog, which the floor leaves out.
    bool Fog() const { return m_bFog; }

private:
    /// A clear, or triangles drawn one after another in one state, in the scene's order.
    struct Step {
        std::shared_ptr<Clear> clear;
        DrawState state;
        bench::QuadArray triangles;
    };
    std::vector<Step> m_Steps;
    bool m_bFog = false;
};
/// A check of the scene's picture from its inputs alone: the ground worked out from the map written (the
/// tiles of the view window the camera's frustum reaches, their grid corners and colours) and drawn here,
/// and every creature where it was put, seen through a camera placed here by the engine's camera rule
/// (look-at point 50 units above the own avatar, eye behind it at the camera's distance, height and yaw;
/// the application's perspective). Each pixel's depth gives the world point it shows:
/// - a point on the ground away from every creature shows the ground's colour there, or that colour
///   darkened to a half or a quarter by one or two avatar shadows (drawn at half alpha in black);
/// - a point above the ground lies within a creature's reach, and each creature standing wholly in view
///   shows some pixels within its own reach, in its own colour (the wolves red, the avatars grey);
/// - a point with no depth, or below the ground, is a fault where the ground is in view.
/// The interface drawn over the world (the pixels that change when it is hidden) is left out.
class SceneCheck {
public:
    /// Draws the ground and finds the interface's pixels, with the scene's clock standing.
    void Build(Scene& scene) {
        m_nW = scene.width, m_nH = scene.height;
        const CSimpleEngine& engine = scene.app->GameScreen();
        const CCorvane& app = *scene.app;
        const CNTVector me = GetGameClient().GetMyAvatarEntity()->GetAvtPos();
        const double yaw = static_cast<double>(engine.m_fCameraBaseYaw + engine.m_fCameraYaw) * M_PI / 180.0;
        const double lookY = me.y + 50.0;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(app.m_fFovY, static_cast<double>(m_nW) * 1.05 / m_nH, app.m_fNear, app.m_fFar);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(me.x + std::sin(yaw) * engine.m_fCameraDist, lookY + engine.m_fCameraHeight,
                  me.z + std::cos(yaw) * engine.m_fCameraDist, me.x, lookY, me.z, 0, 1, 0);
        m_Camera = bench::Camera::Current();
        // The view window's offset from the avatar follows the camera's distance.
        const float offset = 500.0f + (960.0f - engine.m_fCameraDist) * 0.8f;
        const bench::GroundReference ground(scene.ground);
        m_Tiles = ground.Visible(me.x, me.z, offset, -offset, m_Camera);
        bench::QuadArray quads;
        ground.AddQuads(m_Tiles, quads);
        // The map's texture has no picture, so the ground shows its colours.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        for (GLenum cap : {GL_TEXTURE_2D, GL_LIGHTING, GL_BLEND, GL_ALPHA_TEST, GL_FOG, GL_CULL_FACE,
                           GL_STENCIL_TEST, GL_SCISSOR_TEST})
            glDisable(cap);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        quads.Draw(0);
        glFinish();
        m_Ground = bench::ReadBackFrame(m_nW, m_nH);
        m_GroundDepth = ReadDepth(m_nW, m_nH);
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        for (const Scene::Placed& p : scene.creatures) m_Creatures.push_back({&p, 0});

        scene.app->m_bHideInterface = 1;
        scene.Frame();
        const std::vector<uint8_t> bare = bench::ReadBackFrame(m_nW, m_nH);
        scene.app->m_bHideInterface = 0;
        scene.Frame();
        const std::vector<uint8_t> full = bench::ReadBackFrame(m_nW, m_nH);
        m_Interface.assign(static_cast<size_t>(m_nW) * m_nH, false);
        for (int y = 0; y < m_nH; ++y)
            for (int x = 0; x < m_nW; ++x) {
                const size_t i = Pixel(x, y);
                if (std::equal(&bare[4 * i], &bare[4 * i] + 3, &full[4 * i])) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (Inside(x + dx, y + dy)) m_Interface[Pixel(x + dx, y + dy)] = true;
            }
    }

    static std::vector<float> ReadDepth(int w, int h) {
        std::vector<float> depth(static_cast<size_t>(w) * static_cast<size_t>(h));
        glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        return depth;
    }

    /// What is wrong with the scene's picture and depth: empty when nothing.
    std::string Check(const std::vector<uint8_t>& pixels, const std::vector<float>& depth) {
        if (pixels.size() != m_Ground.size() || depth.size() != m_GroundDepth.size()) return "no picture";
        for (Seen& c : m_Creatures) c.pixels = 0;
        Fault groundMissing, groundWrong, stray;
        for (int y = 0; y < m_nH; ++y)
            for (int x = 0; x < m_nW; ++x) {
                const size_t i = Pixel(x, y);
                if (m_Interface[i]) continue;
                const uint8_t* colour = &pixels[4 * i];
                const auto p = depth[i] < 1.0f ? m_Camera.UnProject(x + 0.5, y + 0.5, depth[i])
                                               : std::array<double, 3>{0, -INFINITY, 0};
                if (p[1] < -kGroundBand) {
                    if (m_GroundDepth[i] < 1.0f) groundMissing.Note(x, y, GroundPoint(x, y));
                    continue;
                }
                if (p[1] <= kGroundBand) {
                    if (!NearCreature(p, 0) && !LooksLikeGround(x, y, colour)) groundWrong.Note(x, y, p);
                    continue;
                }
                // A pixel counts for every creature of its colour whose reach it lies in.
                bool owned = false;
                for (Seen& c : m_Creatures)
                    if (Reaches(*c.placed, p) && IsRed(colour) == c.placed->monster) ++c.pixels, owned = true;
                if (!owned) stray.Note(x, y, p);
            }
        std::string wrong;
        auto note = [&](const std::string& what) {
            if (!wrong.empty()) wrong += "; ";
            wrong += what;
        };
        if (groundMissing.count) note(groundMissing.Describe("show no ground where the map is in view"));
        if (groundWrong.count) note(groundWrong.Describe("show another colour than the map's ground there"));
        if (stray.count) note(stray.Describe("above the ground are out of every creature's reach"));
        for (const Seen& c : m_Creatures) {
            if (c.pixels >= kCreaturePixels || !WhollyInView(*c.placed)) continue;
            const auto at = m_Camera.Project(c.placed->x, 0, c.placed->z);
            note(c.placed->name + " is not shown at its place (" + std::to_string(c.pixels) +
                 " pixels of it about x " + std::to_string(static_cast<int>(at[0])) + ", y " +
                 std::to_string(m_nH - 1 - static_cast<int>(at[1])) + " from the top left)");
        }
        return wrong;
    }
    size_t Tiles() const { return m_Tiles.size(); }
    size_t CheckedCreatures() const {
        return static_cast<size_t>(std::count_if(m_Creatures.begin(), m_Creatures.end(),
                                                 [&](const Seen& c) { return WhollyInView(*c.placed); }));
    }

private:
    // Depth gives a pixel's world point to well within a unit at this camera's distances (24 bits between
    // the near plane at 100 and the far one at 10,000): points within 2 units of the flat ground are on it.
    static constexpr double kGroundBand = 2.0;
    // How far from where a creature stands its model and its ground quad reach, and how high: a wolf's box
    // turned any way; an avatar's swinging limbs, its body drawn from 235 to about 370 units up.
    static constexpr double kWolfReach = 70, kWolfHeight = 80, kAvatarReach = 80, kAvatarHeight = 450;
    // The fewest pixels a creature wholly in view shows of itself; the fewest seen here is far above it.
    static constexpr int kCreaturePixels = 20;
    // Both pictures come from the same renderer; the ground here may still be a pixel off at a tile's edge
    // (its camera is computed apart from the engine's) and a step off in a channel from blending.
    static constexpr int kSteps = 2;

    struct Seen {
        const Scene::Placed* placed;
        int pixels;
    };
    struct Fault {
        size_t count = 0;
        int x = 0, y = 0;
        std::array<double, 3> at{};
        void Note(int px, int py, const std::array<double, 3>& p) {
            if (count++ == 0) x = px, y = py, at = p;
        }
        std::string Describe(const std::string& what) const {
            return std::to_string(count) + " pixels " + what + ", the first at x " + std::to_string(x) +
                   ", y " + std::to_string(y) + " from the bottom left (world x " +
                   std::to_string(static_cast<int>(at[0])) + ", z " +
                   std::to_string(static_cast<int>(at[2])) + ": tile column " +
                   std::to_string(static_cast<int>(at[0] / kCell)) + ", row " +
                   std::to_string(static_cast<int>(-at[2] / kCell)) + ")";
        }
    };

    size_t Pixel(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_nW) + x; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_nW && y < m_nH; }
    std::array<double, 3> GroundPoint(int x, int y) const {
        return m_Camera.UnProject(x + 0.5, y + 0.5, m_GroundDepth[Pixel(x, y)]);
    }
    static bool Reaches(const Scene::Placed& c, const std::array<double, 3>& p, double lift = 0) {
        const double reach = c.monster ? kWolfReach : kAvatarReach,
                     high = c.monster ? kWolfHeight : kAvatarHeight;
        return std::hypot(p[0] - c.x, p[2] - c.z) <= reach && p[1] <= high + lift;
    }
    bool NearCreature(const std::array<double, 3>& p, double lift) const {
        return std::any_of(m_Creatures.begin(), m_Creatures.end(),
                           [&](const Seen& c) { return Reaches(*c.placed, p, lift); });
    }
    /// The wolves' red: red well above green, as no ground colour, shadow or grey body is.
    static bool IsRed(const uint8_t* c) { return c[0] > 16 && c[0] >= 2 * c[1]; }
    /// The ground's colour at the pixel or a neighbour, as it is or under one or two shadows.
    bool LooksLikeGround(int x, int y, const uint8_t* colour) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!Inside(x + dx, y + dy)) continue;
                const uint8_t* g = &m_Ground[4 * Pixel(x + dx, y + dy)];
                for (const int shift : {0, 1, 2}) {
                    bool same = true;
                    for (size_t k = 0; k < 3 && same; ++k)
                        same = std::abs(int(colour[k]) - (g[k] >> shift)) <= kSteps;
                    if (same) return true;
                }
            }
        return false;
    }
    /// Whether the creature's ground point and the middle of its reach upwards are well inside the picture,
    /// so that it is not cut off, and not under the interface.
    bool WhollyInView(const Scene::Placed& c) const {
        const double margin = 80;
        for (const double h : {0.0, (c.monster ? kWolfHeight : kAvatarHeight) / 2}) {
            const auto w = m_Camera.Project(c.x, h, c.z);
            if (w[0] < margin || w[1] < margin || w[0] > m_nW - margin || w[1] > m_nH - margin || w[2] > 1)
                return false;
        }
        const auto w = m_Camera.Project(c.x, 0, c.z);
        return !m_Interface[Pixel(static_cast<int>(w[0]), static_cast<int>(w[1]))];
    }

    int m_nW = 0, m_nH = 0;
    bench::Camera m_Camera;
    std::vector<bench::GroundReference::Tile> m_Tiles;
    std::vector<uint8_t> m_Ground;
    std::vector<float> m_GroundDepth;
    std::vector<bool> m_Interface;
    std::vector<Seen> m_Creatures;
};

struct Context {
    Scene scene;
    FeedbackTriangles floor;
    SceneCheck check;
    bool ready = false;
};

Context* GetContext() {
    static Context* context = [] {
        auto* c = new Context;
        if (!c->scene.Build()) return c;
        for (int i = 0; i < 3; ++i) c->scene.Frame();
        // With the clock standing, the captured frame is the very picture drawn before it.
        GetFrame().m_fFrameStep = 0.0f;
        c->scene.Frame();
        const bool captured = c->floor.Capture(c->scene);
        if (captured) c->check.Build(c->scene);
        GetFrame().m_fFrameStep = kStep;
        if (!captured) {
            c->scene.error = "no triangles fed back";
            return c;
        }
        c->ready = true;
        return c;
    }();
    return context;
}

/// The pixels whose colours differ by more than kSteps in any channel. The scene interpolates colours
/// with perspective, the floor in window space: a step apart at most.
constexpr int kSteps = 1;
size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return SIZE_MAX;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(a[i + k]) - int(b[i + k])) > kSteps) {
                ++differ;
                break;
            }
    return differ;
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_frame_scene needs an X display\n");
        return 1;
    }
    // The figure is asked of the software renderer.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    Context* c = GetContext();
    if (!c->ready) {
        std::fprintf(stderr, "%s\n", c->scene.error.empty() ? "scene did not build" : c->scene.error.c_str());
        delete c;
        return 1;
    }
    const int w = c->scene.width, h = c->scene.height;
    // The scene's clock stands while it is compared, so each of its frames is the captured one.
    GetFrame().m_fFrameStep = 0.0f;
    benchratio::Options options;
    options.what = "scene frame";
    options.limit = 2.0;
    options.turns = 15;
    size_t worst = 0;
    // The scene's picture is checked from the scene's inputs after every run; its depth, read with it, places
    // each pixel in the world.
    std::vector<float> depth;
    const auto r = benchratio::InTurns<std::vector<uint8_t>>(
        options,
        {"scene", [&] { c->scene.Frame(); },
         [&] {
             depth = SceneCheck::ReadDepth(w, h);
             return bench::ReadBackFrame(w, h);
         },
         bench::PoisonFrame,
         [&](const std::vector<uint8_t>& p) {
             const std::string wrong = c->check.Check(p, depth);
             return wrong.empty() ? bench::Blank(p) : wrong;
         }},
        {"its triangles", [&] { c->floor.Frame(w, h); }, [&] { return bench::ReadBackFrame(w, h); },
         bench::PoisonFrame},
        [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
            const size_t differ = DifferingPixels(a, b);
            worst = std::max(worst, differ);
            return differ == 0;
        });
    std::printf(
        "triangles of a frame: %zu in %zu arrays, %zu clears%s; %zu pixels differ by more than %d steps\n",
        c->floor.Triangles(), c->floor.Runs(), c->floor.Clears(),
        c->floor.Fog() ? " (the scene's fog left out)" : "", worst, kSteps);
    std::printf(
        "checked from the map and the creatures' places: %zu tiles of ground, %zu creatures wholly in view\n",
        c->check.Tiles(), c->check.CheckedCreatures());
    // The part of the frame that draws nothing, on its own.
    GetFrame().m_fFrameStep = kStep;
    std::vector<double> cpu;
    for (int i = 0; i < 3; ++i) c->scene.CpuPart();
    for (int i = 0; i < 15; ++i) {
        const double start = benchratio::Seconds(benchratio::Clock::Wall);
        c->scene.CpuPart();
        cpu.push_back(benchratio::Seconds(benchratio::Clock::Wall) - start);
    }
    std::printf("CPU part (animation, machines, culling, skinning): %.3f ms of a %.3f ms frame\n",
                benchratio::Median(cpu) * 1e3, benchratio::Median(r.secondsA) * 1e3);
    delete c;
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
