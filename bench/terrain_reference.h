#pragma once

// The ground of a map as a benchmark works it out from the map's own data, to check a terrain renderer's
// picture without its mesh or its culling: the grid corners from the heights, each tile's colour from its
// record, the tiles of the square view window around a point, kept where their box reaches into the view
// frustum of the camera (planes taken from the camera's own matrices). The tiles are drawn as the renderer
// is meant to draw them: a quad of the tile's four grid corners, colour x 1.5, one quarter of the texture.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/gl_quads.h"
#include "tools/fixtures/map_writer.h"

namespace bench {

/// A camera as GL holds it: column-major matrices and the viewport.
struct Camera {
    std::array<double, 16> projection{}, modelview{};
    std::array<GLint, 4> viewport{};

    static Camera Current() {
        Camera c;
        glGetDoublev(GL_PROJECTION_MATRIX, c.projection.data());
        glGetDoublev(GL_MODELVIEW_MATRIX, c.modelview.data());
        glGetIntegerv(GL_VIEWPORT, c.viewport.data());
        return c;
    }
    /// Window coordinates (x, y from the bottom left, depth 0 to 1) of a world point.
    std::array<double, 3> Project(double x, double y, double z) const {
        std::array<double, 3> w{};
        gluProject(x, y, z, modelview.data(), projection.data(), viewport.data(), &w[0], &w[1], &w[2]);
        return w;
    }
    /// The world point at window coordinates and depth.
    std::array<double, 3> UnProject(double x, double y, double depth) const {
        std::array<double, 3> p{};
        gluUnProject(x, y, depth, modelview.data(), projection.data(), viewport.data(), &p[0], &p[1], &p[2]);
        return p;
    }
    /// How far a box (its eight corners) reaches into the view frustum, in world units: the smallest over
    /// the six planes of the largest signed distance of a corner from the plane. Below 0 the box is wholly
    /// outside one plane.
    double BoxReach(const std::array<double, 3>& low, const std::array<double, 3>& high) const {
        double clip[16];
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += projection[4 * k + row] * modelview[4 * col + k];
                clip[4 * col + row] = sum;
            }
        auto row = [&](int r) {
            return std::array<double, 4>{clip[r], clip[4 + r], clip[8 + r], clip[12 + r]};
        };
        const auto r3 = row(3);
        double reach = INFINITY;
        for (int axis = 0; axis < 3; ++axis)
            for (const double sign : {-1.0, 1.0}) {
                const auto ra = row(axis);
                std::array<double, 4> plane{};
                for (int k = 0; k < 4; ++k) plane[k] = r3[k] + sign * ra[k];
                const double length =
                    std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
                double best = -INFINITY;
                for (int corner = 0; corner < 8; ++corner) {
                    const double x = corner & 1 ? high[0] : low[0], y = corner & 2 ? high[1] : low[1],
                                 z = corner & 4 ? high[2] : low[2];
                    best = std::max(best, (plane[0] * x + plane[1] * y + plane[2] * z + plane[3]) / length);
                }
                reach = std::min(reach, best);
            }
        return reach;
    }
};

/// The ground of a map written from `spec`.
class GroundReference {
public:
    /// A tile the view takes, with how far its box reaches into the frustum.
    struct Tile {
        int32_t index;
        double reach;
    };
    /// Boxes reaching less than this far in or out are on a plane: float rounding may put them either side.
    static constexpr double kOnPlane = 0.01;

    explicit GroundReference(const fixtures::MapSpec& spec) : m_Spec(spec) {}

    int32_t TilesPerRow() const { return m_Spec.n; }
    float Cell() const { return static_cast<float>(m_Spec.cell); }

    /// Grid point (j, i): x = cell j, y from its height byte, z = -cell i.
    std::array<float, 3> Corner(int32_t j, int32_t i) const {
        const size_t at = static_cast<size_t>(j) + static_cast<size_t>(i) * static_cast<size_t>(m_Spec.n + 1);
        const int h = at < m_Spec.heights.size() ? m_Spec.heights[at] : 128;
        return {Cell() * static_cast<float>(j), static_cast<float>(h - 128) * m_Spec.heightScale,
                -Cell() * static_cast<float>(i)};
    }
    /// The colour a grid point takes: that of the tile it opens (the far row and column: the tile they
    /// close).
    std::array<float, 3> CornerColour(int32_t j, int32_t i) const {
        const int32_t n = m_Spec.n;
        const size_t t =
            static_cast<size_t>(std::min(j, n - 1)) + static_cast<size_t>(std::min(i, n - 1)) * n;
        std::array<float, 3> c{1, 1, 1};
        if (t < m_Spec.tiles.size())
            for (size_t k = 0; k < 3; ++k) c[k] = std::clamp(m_Spec.tiles[t].colour[k], 0.0f, 1.0f);
        return c;
    }

    /// The tiles of the view window around the point (x, z) shifted by the view offset, 45 x 45 tiles with
    /// exclusive ends (so 44 x 44 from the first), whose box the camera's frustum reaches, row by row.
    std::vector<Tile> Visible(float x, float z, float offsetX, float offsetZ, const Camera& camera) const {
        const int32_t n = m_Spec.n, half = (45 - 1) / 2;
        const auto tc = static_cast<int32_t>((x + offsetX) / Cell()),
                   tr = static_cast<int32_t>(-(z + offsetZ) / Cell());
        std::vector<Tile> tiles;
        for (int32_t row = std::max(tr - half, 0); row < std::min(tr + half, n); ++row)
            for (int32_t col = std::max(tc - half, 0); col < std::min(tc + half, n); ++col) {
                std::array<double, 3> low{INFINITY, INFINITY, INFINITY},
                    high{-INFINITY, -INFINITY, -INFINITY};
                for (const auto [j, i] : Corners(col, row)) {
                    const auto p = Corner(j, i);
                    for (size_t k = 0; k < 3; ++k) {
                        low[k] = std::min(low[k], static_cast<double>(p[k]));
                        high[k] = std::max(high[k], static_cast<double>(p[k]));
                    }
                }
                const double reach = camera.BoxReach(low, high);
                if (reach > -kOnPlane) tiles.push_back({col + row * n, reach});
            }
        return tiles;
    }

    /// Adds the tiles' quads: corners 0 to 3 of each, the texture quarter its column's and row's parity
    /// shows, its grid points' colours x 1.5.
    void AddQuads(const std::vector<Tile>& tiles, QuadArray& into) const {
        static constexpr float kUV[4][4][2] = {
            {{0.02f, 0.02f}, {0.5f, 0.02f}, {0.5f, 0.5f}, {0.02f, 0.5f}},
            {{0.5f, 0.02f}, {0.98f, 0.02f}, {0.98f, 0.5f}, {0.5f, 0.5f}},
            {{0.5f, 0.5f}, {0.98f, 0.5f}, {0.98f, 0.98f}, {0.5f, 0.98f}},
            {{0.02f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.98f}, {0.02f, 0.98f}},
        };
        for (const Tile& tile : tiles) {
            const int32_t col = tile.index % m_Spec.n, row = tile.index / m_Spec.n;
            const int parity = row % 2 == 0 ? col % 2 : 3 - col % 2;
            int k = 0;
            for (const auto [j, i] : Corners(col, row)) {
                const auto p = Corner(j, i);
                const auto c = CornerColour(j, i);
                into.Add({kUV[parity][k][0], kUV[parity][k][1], c[0] * 1.5f, c[1] * 1.5f, c[2] * 1.5f, 1.0f,
                          p[0], p[1], p[2]});
                ++k;
            }
        }
    }

    /// "column c, row r".
    std::string Name(int32_t index) const {
        return "column " + std::to_string(index % m_Spec.n) + ", row " + std::to_string(index / m_Spec.n);
    }

private:
    static std::array<std::array<int32_t, 2>, 4> Corners(int32_t col, int32_t row) {
        return {{{col, row}, {col + 1, row}, {col + 1, row + 1}, {col, row + 1}}};
    }
    fixtures::MapSpec m_Spec;
};

/// What differs between the tiles a renderer culled in and those the view takes: empty when the same, but
/// for tiles that lie on a frustum plane.
inline std::string CompareVisible(const GroundReference& ground,
                                  const std::vector<GroundReference::Tile>& expected,
                                  std::vector<int32_t> culled) {
    std::sort(culled.begin(), culled.end());
    std::string wrong;
    auto note = [&](const std::string& what) {
        if (!wrong.empty()) wrong += "; ";
        wrong += what;
    };
    std::vector<int32_t> kept;
    for (const GroundReference::Tile& tile : expected) {
        kept.push_back(tile.index);
        if (!std::binary_search(culled.begin(), culled.end(), tile.index) &&
            tile.reach > GroundReference::kOnPlane)
            note("the tile at " + ground.Name(tile.index) + " is in view but was not culled in");
    }
    std::sort(kept.begin(), kept.end());
    for (const int32_t t : culled)
        if (!std::binary_search(kept.begin(), kept.end(), t))
            note("the tile at " + ground.Name(t) + " was culled in but lies outside the view");
    for (size_t i = 1; i < culled.size(); ++i)
        if (culled[i] == culled[i - 1])
            note("the tile at " + ground.Name(culled[i]) + " was culled in twice");
    return wrong;
}

}  // namespace bench
