// The demo set's models: a skeleton, body and equipment meshes and animations per avatar race, skinned
// meshes and animations of the monsters and NPCs, the scenery of the world and an effect mesh. Shapes are
// boxes and wedges built here; animations sway the bones through a few frames.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/datagen/demo_data_set.h"
#include "tools/fixtures/fix_writer.h"
#include "tools/fixtures/model_writer.h"

namespace datagen {

namespace {

using fixtures::V3;

/// The eight corners of a box and its twelve triangles (corner indexes, outward winding).
struct Box {
    std::array<V3, 8> corners;
    static constexpr int kFaces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 2, 6}, {0, 6, 4},
                                          {1, 5, 7}, {1, 7, 3}, {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}};
    static constexpr float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1},  {-1, 0, 0},
                                             {1, 0, 0},  {0, -1, 0}, {0, 1, 0}};
};

Box MakeBox(V3 centre, V3 half) {
    Box b;
    for (int i = 0; i < 8; ++i)
        b.corners[static_cast<size_t>(i)] = {centre.x + ((i & 1) ? half.x : -half.x),
                                             centre.y + ((i & 2) ? half.y : -half.y),
                                             centre.z + ((i & 4) ? half.z : -half.z)};
    return b;
}

/// A box as avatar mesh triangles bound to one bone.
void AddMshBox(std::vector<fixtures::MshTriangle>& out, const Box& box, int32_t bone, int32_t material) {
    static const fixtures::UV2 kUV[3] = {{0, 0}, {1, 0}, {1, 1}};
    for (int f = 0; f < 12; ++f) {
        fixtures::MshTriangle t;
        t.material = material;
        for (int k = 0; k < 3; ++k) {
            fixtures::MshCorner& c = t.corners[static_cast<size_t>(k)];
            c.bone = bone;
            c.uv = kUV[k];
            c.colour = {1, 1, 1};
            c.pos = box.corners[static_cast<size_t>(Box::kFaces[f][k])];
            const float* n = Box::kNormals[f / 2];
            c.normal = {n[0], n[1], n[2]};
        }
        out.push_back(t);
    }
}

/// Root (hips), spine, head, two arms, two legs: the skeleton every race shares in shape.
std::vector<fixtures::BonBone> Skeleton(float height) {
    const float s = height / 180.0f;
    return {{"root", -1, {0, 95 * s, 0}, {}},      {"spine", 0, {0, 30 * s, 0}, {}},
            {"head", 1, {0, 40 * s, 0}, {}},       {"arm_l", 1, {-25 * s, 30 * s, 0}, {}},
            {"arm_r", 1, {25 * s, 30 * s, 0}, {}}, {"leg_l", 0, {-12 * s, -10 * s, 0}, {}},
            {"leg_r", 0, {12 * s, -10 * s, 0}, {}}};
}

std::string BodyMesh(float height) {
    const float s = height / 180.0f;
    std::vector<fixtures::MshTriangle> faces;
    AddMshBox(faces, MakeBox({0, 130 * s, 0}, {18 * s, 30 * s, 10 * s}), 1, 0);  // chest
    AddMshBox(faces, MakeBox({0, 172 * s, 0}, {10 * s, 12 * s, 10 * s}), 2, 1);  // head
    AddMshBox(faces, MakeBox({-30 * s, 125 * s, 0}, {5 * s, 28 * s, 5 * s}), 3, 0);
    AddMshBox(faces, MakeBox({30 * s, 125 * s, 0}, {5 * s, 28 * s, 5 * s}), 4, 0);
    AddMshBox(faces, MakeBox({-12 * s, 45 * s, 0}, {7 * s, 45 * s, 7 * s}), 5, 0);
    AddMshBox(faces, MakeBox({12 * s, 45 * s, 0}, {7 * s, 45 * s, 7 * s}), 6, 0);
    return fixtures::WriteMsh(
               true, 0, {fixtures::MshMaterial::Named("cloth"), fixtures::MshMaterial::Named("skin")}, faces)
        .Str();
}

std::string SwordMesh(float height) {
    const float s = height / 180.0f;
    std::vector<fixtures::MshTriangle> faces;
    AddMshBox(faces, MakeBox({30 * s, 100 * s, 20 * s}, {1.5f * s, 3 * s, 30 * s}), 4, 0);
    return fixtures::WriteMsh(true, 0, {fixtures::MshMaterial::Named("metal")}, faces).Str();
}

std::string ShieldMesh(float height) {
    const float s = height / 180.0f;
    std::vector<fixtures::MshTriangle> faces;
    AddMshBox(faces, MakeBox({-34 * s, 120 * s, 0}, {2 * s, 18 * s, 14 * s}), 3, 0);
    return fixtures::WriteMsh(true, 0, {fixtures::MshMaterial::Named("metal")}, faces).Str();
}

/// Every bone of the skeleton through `frames` keys, each key at the bone's joint in the model's frame (the
/// skeleton's offsets summed up its chain); the limbs swing by `swing` radians around x.
std::string Animation(const std::vector<fixtures::BonBone>& skeleton, int frames, float swing) {
    const size_t bones = skeleton.size();
    std::vector<V3> joints(bones);
    for (size_t b = 0; b < bones; ++b) {
        V3 p = skeleton[b].pos;
        if (skeleton[b].parent >= 0) {
            const V3& q = joints[static_cast<size_t>(skeleton[b].parent)];
            p = {p.x + q.x, p.y + q.y, p.z + q.z};
        }
        joints[b] = p;
    }
    std::vector<std::vector<fixtures::ModelKey>> tracks(bones);
    for (size_t b = 0; b < bones; ++b)
        for (int f = 0; f < frames; ++f) {
            const float phase = 6.2831853f * static_cast<float>(f) / static_cast<float>(frames);
            const float sign = (b == 3 || b == 6) ? 1.0f : (b == 4 || b == 5) ? -1.0f : 0.0f;
            const float angle = sign * swing * std::sin(phase);
            fixtures::ModelKey key;
            key.pos = joints[b];
            key.rot = {std::sin(angle / 2), 0, 0, std::cos(angle / 2)};
            tracks[b].push_back(key);
        }
    return fixtures::WriteAni(tracks).Str();
}

/// A creature as a skinned mesh of one frame built from boxes, every vertex on bone 0. Its feet are at
/// the model's origin: the entity places the origin on the ground.
std::string CreatureMesh(const std::vector<Box>& boxes, const std::string& texture) {
    fixtures::Mx2Mesh m;
    m.frames = 1;
    m.vertices = static_cast<int32_t>(boxes.size() * 8);
    m.hasWeights = true;
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int32_t base = 0;
    for (const Box& body : boxes) {
        for (int i = 0; i < 8; ++i) {
            m.weights.push_back({{0, 1.0f}});
            m.positions.push_back(body.corners[static_cast<size_t>(i)]);
        }
        for (int f = 0; f < 12; ++f) {
            fixtures::Mx2Face face;
            face.texture = texture;
            face.uv = {0, 1, 2};
            const float* n = Box::kNormals[f / 2];
            face.normal = {V3{n[0], n[1], n[2]}, V3{n[0], n[1], n[2]}, V3{n[0], n[1], n[2]}};
            face.vertex = {base + Box::kFaces[f][0], base + Box::kFaces[f][1], base + Box::kFaces[f][2]};
            m.faces.push_back(face);
        }
        base += 8;
    }
    return fixtures::WriteMx2(m).Str();
}

/// A body of `half` extents on four legs, with a head in front along +x; the whole is `height` tall.
std::vector<Box> FourLegged(V3 half, float height) {
    const float leg = height - 2 * half.y;
    std::vector<Box> boxes = {MakeBox({0, leg + half.y, 0}, half),
                              MakeBox({half.x + half.y * 0.6f, leg + half.y * 1.2f, 0},
                                      {half.y * 0.6f, half.y * 0.8f, half.z * 0.7f})};
    for (const float x : {-1.0f, 1.0f})
        for (const float z : {-1.0f, 1.0f})
            boxes.push_back(MakeBox({x * (half.x - 5), leg * 0.5f, z * (half.z - 4)}, {4, leg * 0.5f, 4}));
    return boxes;
}

/// A one-bone bobbing animation of `frames` frames.
std::string CreatureAnimation(const std::string& name, int frames, float bob) {
    fixtures::AxAnimation a;
    a.name = name;
    a.frames = frames;
    a.bones = 1;
    for (int f = 0; f < frames; ++f) {
        fixtures::ModelKey key;
        key.pos = {0, bob * std::sin(6.2831853f * static_cast<float>(f) / static_cast<float>(frames)), 0};
        a.keys.push_back(key);
    }
    a.parents = {-1};
    return fixtures::WriteAx(fixtures::AxKind::AX1, a).Str();
}

/// A marsh wisp: an octahedron hovering above the ground that bobs through four frames, one material.
fixtures::MorSpec WispMor() {
    fixtures::MorSpec spec;
    for (int f = 0; f < 4; ++f) {
        const float y = 32.0f + 6.0f * std::sin(1.5707963f * static_cast<float>(f));
        // Top, bottom, then the ring -x, -z, +x, +z.
        spec.frames.push_back(
            {{0, y + 18, 0}, {0, y - 18, 0}, {-14, y, 0}, {0, y, -14}, {14, y, 0}, {0, y, 14}});
    }
    spec.uvs = {{0.5f, 0}, {0, 1}, {1, 1}};
    const std::array<std::array<int32_t, 3>, 8> faces = {
        {{0, 2, 5}, {0, 5, 4}, {0, 4, 3}, {0, 3, 2}, {1, 5, 2}, {1, 4, 5}, {1, 3, 4}, {1, 2, 3}}};
    const std::vector<std::array<float, 3>>& rest = spec.frames[0];
    for (const auto& v : faces) {
        const auto& a = rest[static_cast<size_t>(v[0])];
        const auto& b = rest[static_cast<size_t>(v[1])];
        const auto& c = rest[static_cast<size_t>(v[2])];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& x : n) x /= length;
        spec.faces.push_back({0, v, {0, 1, 2}, {n[0], n[1], n[2]}});
    }
    spec.materials = {{{1, 1, 1}, 0, "wisp"}};
    return spec;
}

/// A tree: trunk box and crown box, two materials.
fixtures::FixSpec TreeFix() {
    fixtures::FixSpec trunk = fixtures::CubeFix(1, "bark");
    fixtures::FixSpec s;
    s.materials = {{{1, 1, 1}, 0, "bark"}, {{1, 1, 1}, 0, "leaf"}};
    s.uvs = trunk.uvs;
    const auto place = [&](V3 scale, V3 offset, int32_t material) {
        const int32_t base = static_cast<int32_t>(s.positions.size());
        for (const auto& p : trunk.positions)
            s.positions.push_back(
                {p[0] * scale.x + offset.x, p[1] * scale.y + offset.y, p[2] * scale.z + offset.z});
        for (const auto& n : trunk.normals) s.normals.push_back(n);
        for (fixtures::MeshFaceSpec f : trunk.faces) {
            for (int32_t& v : f.vertex) v += base;
            f.material = material;
            s.faces.push_back(f);
        }
    };
    place({20, 120, 20}, {0, 60, 0}, 0);
    place({110, 90, 110}, {0, 160, 0}, 1);
    s.boxMin = {-55, 0, -55};
    s.boxMax = {55, 205, 55};
    return s;
}

/// A vending stall's sign: a lime board the client turns 150 above the vendor's feet, raised a further 70
/// so that it hangs above the head of the tallest race.
fixtures::FixSpec StallSignFix() {
    fixtures::FixSpec s = fixtures::CubeFix(1, "stall");
    for (auto& p : s.positions) p = {p[0] * 40, p[1] * 24 + 70, p[2] * 40};
    s.boxMin = {-20, 58, -20};
    s.boxMax = {20, 82, 20};
    return s;
}

/// A creation screen model's body: the avatars' boxes, in its nation's garb.
std::string NationMesh(float height, const std::string& garb) {
    const float s = height / 180.0f;
    std::vector<fixtures::MshTriangle> faces;
    AddMshBox(faces, MakeBox({0, 130 * s, 0}, {18 * s, 30 * s, 10 * s}), 1, 0);
    AddMshBox(faces, MakeBox({0, 172 * s, 0}, {10 * s, 12 * s, 10 * s}), 2, 1);
    AddMshBox(faces, MakeBox({-30 * s, 125 * s, 0}, {5 * s, 28 * s, 5 * s}), 3, 0);
    AddMshBox(faces, MakeBox({30 * s, 125 * s, 0}, {5 * s, 28 * s, 5 * s}), 4, 0);
    AddMshBox(faces, MakeBox({-12 * s, 45 * s, 0}, {7 * s, 45 * s, 7 * s}), 5, 0);
    AddMshBox(faces, MakeBox({12 * s, 45 * s, 0}, {7 * s, 45 * s, 7 * s}), 6, 0);
    return fixtures::WriteMsh(
               true, 0, {fixtures::MshMaterial::Named(garb), fixtures::MshMaterial::Named("skin")}, faces)
        .Str();
}

/// A creation screen model's animation: each bone keyed at its offset from its parent (the screen poses a
/// child from its parent's pose), both arms raised from `from` to `to` radians over the first `rising`
/// frames (all of them when 0), held there for the rest, and swung by `swing` through the frames.
std::string NationAnimation(const std::vector<fixtures::BonBone>& skeleton, int frames, float from, float to,
                            float swing, int rising = 0) {
    if (rising <= 0 || rising > frames) rising = frames;
    std::vector<std::vector<fixtures::ModelKey>> tracks(skeleton.size());
    for (size_t b = 0; b < skeleton.size(); ++b)
        for (int f = 0; f < frames; ++f) {
            const float phase = 6.2831853f * static_cast<float>(f) / static_cast<float>(frames);
            const bool arm = b == 3 || b == 4;
            const float risen = static_cast<float>(std::min(f + 1, rising)) / static_cast<float>(rising);
            const float raised = from + (to - from) * risen;
            const float angle = arm ? -raised - swing * std::sin(phase) : 0.0f;
            fixtures::ModelKey key;
            key.pos = skeleton[b].pos;
            key.rot = {std::sin(angle / 2), 0, 0, std::cos(angle / 2)};
            tracks[b].push_back(key);
        }
    return fixtures::WriteAni(tracks).Str();
}

/// A bamboo stalk of the creation screen's grove, `height` tall, with a tuft of leaves at its top.
fixtures::FixSpec BambooFix(float height) {
    fixtures::FixSpec cube = fixtures::CubeFix(1, "bamboo");
    fixtures::FixSpec s;
    s.materials = {{{1, 1, 1}, 0, "bamboo"}, {{1, 1, 1}, 0, "bamboo_leaf"}};
    s.uvs = cube.uvs;
    const auto place = [&](V3 scale, V3 offset, int32_t material) {
        const auto base = static_cast<int32_t>(s.positions.size());
        for (const auto& p : cube.positions)
            s.positions.push_back(
                {p[0] * scale.x + offset.x, p[1] * scale.y + offset.y, p[2] * scale.z + offset.z});
        for (const auto& n : cube.normals) s.normals.push_back(n);
        for (fixtures::MeshFaceSpec f : cube.faces) {
            for (int32_t& v : f.vertex) v += base;
            f.material = material;
            s.faces.push_back(f);
        }
    };
    place({8, height, 8}, {0, height / 2, 0}, 0);
    place({50, 30, 50}, {0, height, 0}, 1);
    s.boxMin = {-25, 0, -25};
    s.boxMax = {25, height + 15, 25};
    return s;
}

fixtures::FixSpec RockFix() {
    fixtures::FixSpec s = fixtures::CubeFix(60, "stone");
    for (auto& p : s.positions) p[1] += 30;
    s.boxMin = {-30, 0, -30};
    s.boxMax = {30, 60, 30};
    return s;
}

}  // namespace

/// The animation files every race folder holds, in the order of the animation templates.
const std::vector<std::string>& AvatarAnimationNames() {
    static const std::vector<std::string> kNames = {"stand.ani", "walk.ani", "run.ani", "attack.ani",
                                                    "die.ani"};
    return kNames;
}

void AddModels(DataSet& set) {
    struct Race {
        const char* folder;
        const char* skeleton;
        float height;
    };
    static const Race kRaces[] = {{"AVATAR/XENA/", "xena", 180},
                                  {"AVATAR/AERICAN/", "aerican", 190},
                                  {"AVATAR/RIRISHA/", "ririsha", 160}};
    for (const Race& r : kRaces) {
        const std::string folder = r.folder;
        const auto bones = Skeleton(r.height);
        set[folder + r.skeleton + ".bon"] = fixtures::WriteBon(bones).Str();
        set[folder + "body.msh"] = BodyMesh(r.height);
        set[folder + "sword.msh"] = SwordMesh(r.height);
        set[folder + "shield.msh"] = ShieldMesh(r.height);
        static const float kSwing[] = {0.0f, 0.5f, 0.9f, 1.2f, 1.5f};
        for (size_t i = 0; i < AvatarAnimationNames().size(); ++i)
            set[folder + AvatarAnimationNames()[i]] = Animation(bones, 8, kSwing[i]);
    }

    // Monsters: a wolf, a boar and a slime, each a mesh with a stand, walk, attack and die animation; each
    // its own colour, so a player tells them from the scenery and from each other. Heights and widths are
    // those of their state-event characters.
    struct Creature {
        const char* folder;
        const char* name;
        std::vector<Box> shape;
        const char* texture;
    };
    const auto upright = [](V3 half) { return std::vector<Box>{MakeBox({0, half.y, 0}, half)}; };
    const Creature kCreatures[] = {{"Monster/", "wolf", FourLegged({32, 9, 12}, 44), "wolf_fur.shd"},
                                   {"Monster/", "boar", FourLegged({36, 14, 20}, 56), "boar_hide.shd"},
                                   {"Monster/",
                                    "slime",
                                    {MakeBox({0, 13, 0}, {25, 13, 25}), MakeBox({0, 33, 0}, {15, 7, 15})},
                                    "slime.shd"},
                                   {"NPC/", "merchant", upright({20, 90, 14}), "cloth.shd"},
                                   {"NPC/", "guard", upright({22, 95, 14}), "metal.shd"},
                                   // The chieftain's plum robe is worn by no one else.
                                   {"NPC/", "chieftain", upright({22, 92, 16}), "robe.shd"}};
    for (const Creature& c : kCreatures) {
        const std::string base = std::string(c.folder) + c.name;
        set[base + ".mbx"] = CreatureMesh(c.shape, c.texture);
        set[base + "_stand.abx"] = CreatureAnimation(std::string(c.name) + "_stand", 8, 1.0f);
        set[base + "_walk.abx"] = CreatureAnimation(std::string(c.name) + "_walk", 8, 4.0f);
        if (std::string(c.folder) == "Monster/") {
            set[base + "_attack.abx"] = CreatureAnimation(std::string(c.name) + "_attack", 6, 8.0f);
            set[base + "_die.abx"] = CreatureAnimation(std::string(c.name) + "_die", 6, -10.0f);
        }
    }

    set["Monster/wisp.mor"] = fixtures::WriteMor(WispMor()).Str();

    // The creation screen's three nations, as its table names their files: a model in the nation's garb
    // standing, raising its arms (its act) and holding them up; and the grove's three bamboo stalks. The
    // screen plays a nation's motions at its speed (ten frames a second times it) and opens the name window
    // when the act has ended; the On-du Sham's after-motion is its stand, so its act holds the raised arms
    // for the player to see: a second and a half of the act's two seconds, at every nation's speed.
    struct NationModel {
        const char* mesh;
        const char* bone;
        const char* ani[3];
        const char* garb;
        float height;
        float speed;
    };
    static const NationModel kNationModels[] = {
        {"AVATARSELECT/xn_choice0724.msh",
         "AVATARSELECT/xn_choice0724.bon",
         {"AVATARSELECT/choice_stand0724.ani", "AVATARSELECT/choice_act0724.ani",
          "AVATARSELECT/XN_choice_after0731.ani"},
         "garb_rian",
         180,
         1.0f},
        {"AVATARSELECT/ar_create_mesh.msh",
         "AVATARSELECT/aerican_avatarcreat.bon",
         {"AVATARSELECT/ar_create_stay.ani", "AVATARSELECT/ar_create_ing.ani",
          "AVATARSELECT/ar_create_after.ani"},
         "garb_kanhoa",
         190,
         2.0f},
        {"AVATARSELECT/ririsha_select.msh",
         "AVATARSELECT/ririsha_select.bon",
         {"AVATARSELECT/ri_select_stay_001.ani", "AVATARSELECT/ri_select_act_001.ani", nullptr},
         "garb_ondu",
         160,
         2.0f}};
    for (const NationModel& n : kNationModels) {
        const auto bones = Skeleton(n.height);
        set[n.mesh] = NationMesh(n.height, n.garb);
        set[n.bone] = fixtures::WriteBon(bones).Str();
        set[n.ani[0]] = NationAnimation(bones, 8, 0.0f, 0.0f, 0.15f);
        const auto framesOf = [&](float seconds) { return static_cast<int>(10.0f * n.speed * seconds); };
        set[n.ani[1]] = NationAnimation(bones, framesOf(2.0f), 0.0f, 2.4f, 0.0f, framesOf(0.5f));
        if (n.ani[2]) set[n.ani[2]] = NationAnimation(bones, 8, 2.4f, 2.4f, 0.0f);
    }
    set["AVATARSELECT/bamboo001.fix"] = fixtures::WriteFix(BambooFix(320)).Str();
    set["AVATARSELECT/bamboo002.fix"] = fixtures::WriteFix(BambooFix(420)).Str();
    set["AVATARSELECT/bamboo003.fix"] = fixtures::WriteFix(BambooFix(520)).Str();

    set["WORLD/FIX_OBJ/tree.fix"] = fixtures::WriteFix(TreeFix()).Str();
    set["WORLD/FIX_OBJ/rock.fix"] = fixtures::WriteFix(RockFix()).Str();
    set["EFFECT/spark.fix"] = fixtures::WriteFix(fixtures::CubeFix(4, "spark")).Str();
    // The stall's sign turning over every vending avatar, clear of its head, and the shine around it.
    set["EFFECT/per_market_001.fix"] = fixtures::WriteFix(StallSignFix()).Str();
    set["EFFECT/effect_marketshine_001.fix"] = fixtures::WriteFix(fixtures::CubeFix(28, "spark")).Str();
}

}  // namespace datagen
