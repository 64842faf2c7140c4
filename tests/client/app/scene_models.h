#pragma once

// Creature models of one flat colour for scene tests: a skinned box on bone 0 standing on the ground, a
// motion that stands still, and the state-file entries that name them; and a flat ground to stand on.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/fx/event_system.h"
#include "client/world/map_tile_prop.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/model_writer.h"
#include "tools/fixtures/state_editor_writer.h"

namespace scenemodels {

using fixtures::V3;

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The corners of the box centred at c with half sizes h, and its twelve faces with their normals.
struct BoxShape {
    std::array<V3, 8> corners;
    static constexpr int kFaces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 2, 6}, {0, 6, 4},
                                          {1, 5, 7}, {1, 7, 3}, {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6}};
    static constexpr float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1},  {-1, 0, 0},
                                             {1, 0, 0},  {0, -1, 0}, {0, 1, 0}};
    BoxShape(V3 c, V3 h) {
        for (int i = 0; i < 8; ++i)
            corners[static_cast<size_t>(i)] = {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                                               c.z + ((i & 4) ? h.z : -h.z)};
    }
    template <typename Corner>
    void Fill(int face, std::array<Corner, 3>& out, V3 colour) const {
        for (int k = 0; k < 3; ++k) {
            Corner& c = out[static_cast<size_t>(k)];
            c.bone = 0;
            c.colour = colour;
            c.pos = corners[static_cast<size_t>(kFaces[face][k])];
            const float* n = kNormals[face / 2];
            c.normal = {n[0], n[1], n[2]};
        }
    }
};

/// A creature mesh: a box of one vertex colour on bone 0, standing on the ground.
inline std::string CreatureBox(V3 half, V3 colour) {
    const BoxShape box({0, half.y, 0}, half);
    std::vector<fixtures::MxTriangle> triangles(12);
    for (int f = 0; f < 12; ++f) box.Fill(f, triangles[static_cast<size_t>(f)].corners, colour);
    return fixtures::WriteMx1(true, 0, true, triangles).Str();
}

/// One bone standing still at the origin for a few frames.
inline std::string StillCreatureAnimation() {
    fixtures::AxAnimation a;
    a.frames = 4;
    a.bones = 1;
    a.keys.resize(4);
    a.parents = {-1};
    return fixtures::WriteAx(fixtures::AxKind::AX1, a).Str();
}

inline fixtures::SefCharacter Creature(int32_t id, const std::string& name, int32_t item) {
    fixtures::SefCharacter c{id, name, {{name, item}}, ""};
    c.size = 60.0f;
    c.boxMin[0] = c.boxMin[2] = -30.0f;
    c.boxMax[0] = c.boxMax[2] = 30.0f;
    c.boxMax[1] = 60.0f;
    fx::CEventData stand;
    stand.m_nKey = 11;
    stand.m_strName = "stand";
    stand.m_strAnimation = name + "_stand.abx";
    stand.m_fSpeed = 10.0f;
    stand.m_nHold = 1;
    c.states = {stand};
    return c;
}

inline fixtures::SefItem CreatureItem(int32_t id, const std::string& mesh) {
    fixtures::SefPart part;
    part.mesh = mesh;
    const fx::CCharItemPart defaults;
    std::copy(std::begin(defaults.m_nValues), std::end(defaults.m_nValues), std::begin(part.values));
    return {id, 0, mesh, {part}};
}

/// The map replaced by a flat grey ground of 16 x 16 tiles of 100 units.
inline bool LoadFlatGround(CMapTileProp& map) {
    fixtures::MapSpec spec;
    spec.n = spec.m = 16;
    spec.cell = 100;
    spec.tiles.resize(256, fixtures::MapTileSpec{.colour = {0.5f, 0.5f, 0.5f}});
    if (!map.LoadMapBytes(fixtures::WriteMap(spec).Data())) return false;
    map.BuildTerrain();
    return true;
}

}  // namespace scenemodels
