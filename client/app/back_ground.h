#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "client/engine/texture.h"

class CGLBase;

/// One falling petal of the front-end background.
class CPetal {
public:
    virtual ~CPetal() = default;
    /// Advances the petal by dt seconds (restarting it at the top once its period has run).
    void Advance(float dt);
    /// Advances the petal and draws it.
    void Draw(float dt);

    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t spread = 0;
    float period = 0.0f;
    float timer = 0.0f;
    float a = 0.0f, b = 0.0f, c = 0.0f;
};

/// The animated picture behind the server-select and login screens: four layers that zoom out over the
/// first ten seconds, a picture that swings afterwards, and two groups of petals between the layers.
class CBackGround {
public:
    CBackGround() = default;
    virtual ~CBackGround();
    CBackGround(const CBackGround&) = delete;
    CBackGround& operator=(const CBackGround&) = delete;

    virtual void Init();
    /// Draws everything; fBlending is the brightness of the back layer.
    virtual void Render(float fBlending);
    void Release();
    void AddPetals(std::list<std::unique_ptr<CPetal>>& group, int32_t count, int32_t spread, float period);

    /// The window whose size and 2D pass the background uses; null: the application object.
    void SetGLBase(CGLBase* base) { m_pGL = base; }

    CTexture m_BackTex;
    CTexture m_MiddleTex;
    CTexture m_PetalTex;
    CTexture m_FrontTex;
    CTexture m_SwingTex;
    float m_fZoomBack = 0.0f;
    float m_fZoomFront = 0.0f;
    std::list<std::unique_ptr<CPetal>> m_Petals1;
    std::list<std::unique_ptr<CPetal>> m_Petals2;

private:
    void DrawLayer(CTexture& texture, float zoom, float width, float top, float height);
    void DrawPetals(std::list<std::unique_ptr<CPetal>>& group, float dt);
    void RenderLayers(float fBlending, CGLBase& gl);

    CGLBase* m_pGL = nullptr;
};

/// Swing time of the swinging picture in seconds; it only grows, across backgrounds (global on purpose: a
/// background made again after a return to server select swings on from where the last one was).
extern float g_fBackGroundSwingTime;
