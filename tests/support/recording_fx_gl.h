#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "client/engine/texture.h"
#include "client/fx/fx_gl.h"

namespace testsupport {

/// Records every call the effects make through their GL layer: the name and the arguments in order.
/// Vertices carry the texture coordinate and colour current when they were sent.
class RecordingFxGL : public fx::CFxGL {
public:
    struct Call {
        std::string op;
        std::vector<float> args;
        const CTexture* texture = nullptr;
    };
    struct Vertex {
        float x = 0, y = 0, z = 0, u = 0, v = 0;
        float colour[4] = {};
    };

    void PushMatrix() override { Add("push"); }
    void PopMatrix() override { Add("pop"); }
    void Translate(float x, float y, float z) override { Add("translate", {x, y, z}); }
    void Rotate(float degrees, float x, float y, float z) override { Add("rotate", {degrees, x, y, z}); }
    void Begin(uint32_t mode) override { Add("begin", {static_cast<float>(mode)}); }
    void End() override { Add("end"); }
    void Color(float r, float g, float b, float a) override {
        m_colour[0] = r, m_colour[1] = g, m_colour[2] = b, m_colour[3] = a;
        Add("colour", {r, g, b, a});
    }
    void TexCoord(float u, float v) override { m_u = u, m_v = v; }
    void Vertex(float x, float y, float z) override {
        struct Vertex vx {
            x, y, z, m_u, m_v, { m_colour[0], m_colour[1], m_colour[2], m_colour[3] }
        };
        vertices.push_back(vx);
        Add("vertex", {x, y, z, m_u, m_v});
    }
    void BlendFunc(uint32_t s, uint32_t d) override {
        Add("blend", {static_cast<float>(s), static_cast<float>(d)});
    }
    void Enable(uint32_t c) override {
        enabled.insert(c);
        Add("enable", {static_cast<float>(c)});
    }
    void Disable(uint32_t c) override {
        enabled.erase(c);
        Add("disable", {static_cast<float>(c)});
    }
    bool IsEnabled(uint32_t c) override { return enabled.count(c) != 0; }
    void DepthMask(bool w) override { Add("depthmask", {w ? 1.0f : 0.0f}); }
    void BindFrame(const CTexture& texture, int frame) override {
        calls.push_back({"bind", {static_cast<float>(frame)}, &texture});
    }
    void GetModelView(float* m16) override { std::copy(modelView, modelView + 16, m16); }
    /// "mesh": position, rotation, scale and the colour current when it was drawn.
    void RenderMesh(engine::CFixObj& mesh, const OPENGLVECTOR3& p, const OPENGLVECTOR3& r,
                    const OPENGLVECTOR3& s) override {
        calls.push_back({"mesh",
                         {p.x, p.y, p.z, r.x, r.y, r.z, s.x, s.y, s.z, m_colour[0], m_colour[1], m_colour[2],
                          m_colour[3]},
                         nullptr});
        meshes.push_back(&mesh);
    }

    void Clear() {
        calls.clear();
        vertices.clear();
        meshes.clear();
    }
    size_t Count(const std::string& op) const {
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.op == op; }));
    }
    /// The arguments of the n-th call of op (0-based), empty when there is none.
    std::vector<float> Nth(const std::string& op, size_t n = 0) const {
        for (const Call& c : calls)
            if (c.op == op && n-- == 0) return c.args;
        return {};
    }
    /// The begin modes in order, as "quads", "fan", "strip" or the number.
    std::vector<std::string> Primitives() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (c.op == "begin") out.push_back(ModeName(static_cast<uint32_t>(c.args[0])));
        return out;
    }
    static std::string ModeName(uint32_t mode) {
        switch (mode) {
            case GL_QUADS:
                return "quads";
            case GL_TRIANGLE_FAN:
                return "fan";
            case GL_TRIANGLE_STRIP:
                return "strip";
            default:
                return std::to_string(mode);
        }
    }
    /// The last value a capability was set to: 1 enabled, 0 disabled, -1 never touched.
    int LastState(uint32_t capability) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if ((it->op == "enable" || it->op == "disable") &&
                static_cast<uint32_t>(it->args[0]) == capability)
                return it->op == "enable" ? 1 : 0;
        return -1;
    }

    std::vector<Call> calls;
    std::vector<struct Vertex> vertices;
    /// The capabilities on, as Enable and Disable leave them; a test sets those it finds on.
    std::set<uint32_t> enabled;
    std::vector<const engine::CFixObj*> meshes;
    /// Identity: the camera looks down -z with x right and y up.
    float modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

private:
    void Add(const char* op, std::vector<float> args = {}) {
        calls.push_back({op, std::move(args), nullptr});
    }
    float m_u = 0, m_v = 0;
    float m_colour[4] = {1, 1, 1, 1};
};

/// A texture with a number of frames and no GL names: enough for the effects' frame choice.
class FakeFrameTexture : public CTexture {
public:
    explicit FakeFrameTexture(int frames) { m_nFrameCount = frames; }
};

}  // namespace testsupport
