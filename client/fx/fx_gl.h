#pragma once

#include <cstdint>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/math_lib.h"

class CTexture;
namespace engine {
class CFixObj;
}  // namespace engine

namespace fx {

/// The fixed-function calls the effects draw with. The client draws through GL; tests record the calls to
/// check the geometry of each shape without a display. Enum arguments are the GL values.
class CFxGL {
public:
    virtual ~CFxGL() = default;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translate(float x, float y, float z) = 0;
    virtual void Rotate(float degrees, float x, float y, float z) = 0;
    virtual void Begin(uint32_t mode) = 0;
    virtual void End() = 0;
    virtual void Color(float r, float g, float b, float a) = 0;
    virtual void TexCoord(float u, float v) = 0;
    virtual void Vertex(float x, float y, float z) = 0;
    virtual void BlendFunc(uint32_t source, uint32_t destination) = 0;
    virtual void Enable(uint32_t capability) = 0;
    virtual void Disable(uint32_t capability) = 0;
    virtual bool IsEnabled(uint32_t capability) = 0;
    virtual void DepthMask(bool write) = 0;
    /// Binds a frame of the texture; a frame the texture does not have binds nothing.
    virtual void BindFrame(const CTexture& texture, int frame) = 0;
    /// The current model-view matrix, column-major.
    virtual void GetModelView(float* m16) = 0;
    /// Draws a mesh in the current matrix and colour, placed, turned (x, y, z in degrees) and scaled.
    virtual void RenderMesh(engine::CFixObj& mesh, const OPENGLVECTOR3& position,
                            const OPENGLVECTOR3& rotation, const OPENGLVECTOR3& scale);
    /// The end of a drawing pass: everything sent so far reaches GL before other code draws.
    virtual void Flush() {}
};

/// The GL, batched: the effects' many small primitives become triangles in one vertex array, transformed
/// on the CPU by the matrices they push, and drawn with one call until a state that matters changes. What
/// reaches the framebuffer is what the single calls would draw, in the same order.
class CFxGLBatch : public CFxGL {
public:
    void PushMatrix() override;
    void PopMatrix() override;
    void Translate(float x, float y, float z) override;
    void Rotate(float degrees, float x, float y, float z) override;
    void Begin(uint32_t mode) override;
    void End() override;
    void Color(float r, float g, float b, float a) override;
    void TexCoord(float u, float v) override;
    void Vertex(float x, float y, float z) override;
    void BlendFunc(uint32_t source, uint32_t destination) override;
    void Enable(uint32_t capability) override;
    void Disable(uint32_t capability) override;
    bool IsEnabled(uint32_t capability) override;
    void DepthMask(bool write) override;
    void BindFrame(const CTexture& texture, int frame) override;
    void GetModelView(float* m16) override;
    void RenderMesh(engine::CFixObj& mesh, const OPENGLVECTOR3& position, const OPENGLVECTOR3& rotation,
                    const OPENGLVECTOR3& scale) override;
    void Flush() override;

private:
    struct Point {
        float x, y, z, u, v, r, g, b, a;
    };
    struct Matrix {
        float m[16];
    };
    void DrawBatch();
    void SetCapability(uint32_t capability, bool on);
    int CapabilityIndex(uint32_t capability) const;

    std::vector<Point> m_Batch;
    std::vector<Point> m_Primitive;
    uint32_t m_nMode = 0;
    bool m_bInside = false;
    std::vector<Matrix> m_Stack;
    Matrix m_Local{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    bool m_bIdentity = true;
    float m_fColour[4] = {1, 1, 1, 1};
    float m_fTex[2] = {0, 0};
    // The GL state this layer set since its last flush; -1 unknown.
    int m_nCaps[5] = {-1, -1, -1, -1, -1};
    uint32_t m_nBlend[2] = {0, 0};
    bool m_bBlendKnown = false;
    int m_nDepthMask = -1;
    const CTexture* m_pBound = nullptr;
    int m_nBoundFrame = -1;
};

/// The layer the effects draw through: the composition root installs the batched GL, a test its own.
inline CFxGL& GetFxGL() {
    return CSingleObject<CFxGL>::Get();
}

/// Installs a layer for a scope and puts the previous one back.
using CScopedFxGL = CScopedInstall<CFxGL>;

}  // namespace fx
