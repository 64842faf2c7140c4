#pragma once

#include <cstdint>

class CTexture;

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
    virtual void DepthMask(bool write) = 0;
    /// Binds a frame of the texture; a frame the texture does not have binds nothing.
    virtual void BindFrame(const CTexture& texture, int frame) = 0;
    /// The current model-view matrix, column-major.
    virtual void GetModelView(float* m16) = 0;
};

/// The GL itself.
class CFxGLDirect : public CFxGL {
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
    void DepthMask(bool write) override;
    void BindFrame(const CTexture& texture, int frame) override;
    void GetModelView(float* m16) override;
};

/// The layer the effects draw through: the GL unless one was installed.
CFxGL& GetFxGL();
/// Null puts the GL back. The layer must outlive its installation.
void SetFxGL(CFxGL* gl);

/// Installs a layer for a scope and puts the previous one back.
class CScopedFxGL {
public:
    explicit CScopedFxGL(CFxGL& gl);
    ~CScopedFxGL();
    CScopedFxGL(const CScopedFxGL&) = delete;
    CScopedFxGL& operator=(const CScopedFxGL&) = delete;

private:
    CFxGL* m_pPrevious;
};

}  // namespace fx
