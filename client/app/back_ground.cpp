/*
 * Draws an animated backdrop from back to front: a dimmable back picture, a far group of petals,
 * the middle and front pictures, then a near group of petals. Init loads the pictures, sets the
 * starting zooms and fills both petal groups; each Render then moves the animation on by the frame
 * step and draws it. Once the zoom has run out, a swinging picture takes the place of the front
 * one. Depth writes are off meanwhile, so the order of drawing alone decides what covers what.
 */
#include "client/app/back_ground.h"

#include <GL/gl.h>

#include <cmath>

#include "client/app/corvane.h"
#include "client/base/client_log.h"
#include "client/engine/frame.h"
#include "client/engine/texture.h"
#include "platform/game_random.h"

float g_fBackGroundSwingTime = 0.0f;

CBackGround::~CBackGround() {
    Release();
}

void CBackGround::Init() {
    m_BackTex.LoadShd("LoadImage/tree_back.shd", false);
    m_PetalTex.LoadShd("LoadImage/sakura.shd", false);
    m_MiddleTex.LoadShd("LoadImage/tree_xena.shd", false);
    m_FrontTex.LoadShd("LoadImage/tree_oka.shd", false);
    m_SwingTex.LoadShd("LoadImage/tree_oka_s.shd", false);
    // Both zooms reach 1.0 together after ten seconds: 0.9875 + 10 * 0.00125 and 0.95 + 10 *
    // 0.005. RenderLayers tests only the front one, so these values and its two rates must be
    // changed together.
    m_fZoomBack = 0.9875f;
    m_fZoomFront = 0.95f;
    // AddPetals appends, so Init needs a Release before it is run again, or the groups grow past
    // 20 and 5.
    AddPetals(m_Petals1, 20, 1000, 24.0f);
    AddPetals(m_Petals2, 5, 700, 12.0f);
}

void CBackGround::Release() {
    m_BackTex.Release();
    m_MiddleTex.Release();
    m_PetalTex.Release();
    m_FrontTex.Release();
    m_SwingTex.Release();
    m_Petals1.clear();
    m_Petals2.clear();
}

void CBackGround::AddPetals(std::list<std::unique_ptr<CPetal>>& group, int32_t count, int32_t spread,
                            float period) {
    // The start time is drawn in tenths of a second: a period of 24 gives 0 to 23.9. A period
    // under 0.1 makes this zero, and the check below then avoids a modulo by zero.
    const int tenths = static_cast<int>(period * 10.0f);
    for (int32_t i = 0; i < count; ++i) {
        auto petal = std::make_unique<CPetal>();
        petal->spread = spread;
        petal->period = period;
        petal->timer = static_cast<float>(tenths > 0 ? game_rand() % tenths : 0) * 0.1f;
        petal->x = static_cast<float>(spread > 0 ? game_rand() % spread - spread / 2 : 0);
        // Starts the petal as if it had already been falling for its timer, at the 50 units a
        // second Advance uses: a timer of 10 gives -500. The group is thus spread over its fall
        // from the first frame.
        petal->y = -petal->timer * 50.0f;
        petal->z = static_cast<float>(spread > 0 ? game_rand() % spread - spread / 2 : 0);
        const int k1 = game_rand() % 100;
        const int k2 = game_rand() % 100;
        // The factors run through half a turn, so a lies between 0 and 1 and b between about -1
        // and 1; Draw uses them to make the petals tumble differently.
        petal->a = std::sin(static_cast<float>(k1) * 0.031415f);
        petal->b = std::cos(static_cast<float>(k2) * 0.031415f);
        petal->c = (petal->a + petal->b) / 2.0f;
        group.push_back(std::move(petal));
    }
}

void CBackGround::DrawLayer(CTexture& texture, float zoom, float width, float top, float height) {
    // On a failed bind, texture 0 keeps the quad from showing whichever picture was bound before.
    if (!texture.Bind(0)) glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_QUADS);
    // The quad keeps its size and only the part of the texture it shows changes: a zoom of 0.95
    // shows 0.05 to 0.95, and 1.0 the whole picture.
    glTexCoord2f(1.0f - zoom, zoom);
    glVertex2f(0.0f, top);
    glTexCoord2f(1.0f - zoom, 1.0f - zoom);
    glVertex2f(0.0f, top + height);
    glTexCoord2f(zoom, 1.0f - zoom);
    glVertex2f(width, top + height);
    glTexCoord2f(zoom, zoom);
    glVertex2f(width, top);
    glEnd();
}

void CBackGround::RenderLayers(float fBlending, CGLBase& gl) {
    const float dt = GetFrame().m_fFrameStep;
    const float W = static_cast<float>(gl.m_nWidth);
    const float H = static_cast<float>(gl.m_nHeight);
    const float w0 = static_cast<float>(m_BackTex.GetWidth());
    const float h0 = static_cast<float>(m_BackTex.GetHeight());
    // Fits the back picture to the window's width and centres it vertically. A 512x256 picture in
    // a 1024x768 window gets scale 2, height 512 and y0 128; a layer taller than the window gets a
    // negative y0 and is cut equally at both ends.
    const float s = w0 > 0.0f ? W / w0 : 0.0f;
    const float layerH = h0 * s;
    const float y0 = (H - layerH) / 2.0f;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (m_fZoomFront < 1.0f) {
        m_fZoomBack += dt * 0.00125f;
        m_fZoomFront += dt * 0.005f;
    } else {
        m_fZoomBack = 1.0f;
        m_fZoomFront = 1.0f;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_TEXTURE_2D);
    // Only the depth mask and the matrix are put back at the end; lighting stays off and blending
    // on for whatever is drawn next.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);

    // The layers span the back picture's rectangle: without it they cover nothing, and their two 2D passes
    // (each a push and pop of every GL attribute) are left out. The zoom and the swing go on all the same.
    const bool layers = layerH > 0.0f;
    const bool swinging = m_fZoomFront >= 1.0f;
    if (swinging) g_fBackGroundSwingTime += dt;
    if (layers) {
        gl.BeginOrtho2D(false);
        glColor4f(fBlending, fBlending, fBlending, 1.0f);
        DrawLayer(m_BackTex, m_fZoomBack, W, y0, layerH);
        gl.EndOrtho2D();
    }

    glTranslatef(100.0f, 800.0f, -2000.0f);
    DrawPetals(m_Petals1, dt);

    if (layers) {
        gl.BeginOrtho2D(false);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawLayer(m_MiddleTex, m_fZoomFront, W, y0, layerH);
        if (!swinging) {
            DrawLayer(m_FrontTex, m_fZoomFront, W, y0, layerH);
        } else {
            const float ws = static_cast<float>(m_SwingTex.GetWidth());
            const float hs = static_cast<float>(m_SwingTex.GetHeight());
            // Read from the last call up: the picture's centre is moved to the origin, turned
            // there by up to 10 degrees either way, then carried to its place on the layer. One
            // full swing takes about 3.14 seconds.
            glTranslatef(0.67f * W, 0.135f * layerH + y0, 0.0f);
            glRotatef(std::sin(2.0f * g_fBackGroundSwingTime) * 10.0f, 0.0f, 0.0f, 1.0f);
            glTranslatef(-ws * s / 2.0f, -hs * s / 2.0f, 0.0f);
            if (!m_SwingTex.Bind(0)) glBindTexture(GL_TEXTURE_2D, 0);
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2f(0.0f, 0.0f);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(0.0f, hs * s);
            glTexCoord2f(1.0f, 0.0f);
            glVertex2f(ws * s, hs * s);
            glTexCoord2f(1.0f, 1.0f);
            glVertex2f(ws * s, 0.0f);
            glEnd();
        }
        gl.EndOrtho2D();
    }

    // Adds to the earlier translation under the same push, provided the 2D pass leaves the matrix
    // as it found it: the near group's origin is then (200, 1000, -3000).
    glTranslatef(100.0f, 200.0f, -1000.0f);
    DrawPetals(m_Petals2, dt);

    glDepthMask(GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CBackGround::DrawPetals(std::list<std::unique_ptr<CPetal>>& group, float dt) {
    // Without their picture the petals would be plain white squares: they still move, but show nothing.
    if (!m_PetalTex.Bind(0)) {
        for (auto& petal : group) petal->Advance(dt);
        return;
    }
    // Draw also advances the petal, so Advance must not be called here as well.
    for (auto& petal : group) petal->Draw(dt);
}

void CBackGround::Render(float fBlending) {
    // Drawn for the application's window unless built for another.
    CGLBase* gl = m_pGL ? m_pGL : &GetApp();
    try {
        RenderLayers(fBlending, *gl);
    } catch (...) {
        // Exit ends the process, so an exception while drawing never reaches the caller and no
        // further frame follows the half-drawn one.
        WriteRingLog("void CBackGround::Render(float fBlending)에서 예외 발생");
        CCorvane& app = GetApp();
        app.SetExitFlag();
        app.Exit();
    }
}

void CPetal::Advance(float dt) {
    timer += dt;
    if (timer > period) {
        y = 0.0f;
        // With a spread of 1000 a restarted petal gets -250 to 749, not the -500 to 499 of
        // AddPetals; the leftward drift below carries it up to about 960 units in a 24-second
        // period.
        x = static_cast<float>(spread > 0 ? game_rand() % spread - (spread + 1) / 4 : 0);
        z = static_cast<float>(spread > 0 ? game_rand() % spread - (spread + 1) / 4 : 0);
        timer = 0.0f;
    }
    y -= dt * 50.0f;
    x -= dt * 40.0f;
}

void CPetal::Draw(float dt) {
    Advance(dt);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The petal turns its back to the viewer as it tumbles, so both faces must be drawn. Culling
    // is switched on afterwards whatever it was before.
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glTranslatef(x, y, z);
    glRotatef(std::sin(0.5f * timer) * 200.0f + 100.0f * a, 1.0f, 0.0f, 0.0f);
    glRotatef(std::sin(0.4f * timer) * 200.0f + 100.0f * b, 0.0f, 1.0f, 0.0f);
    glRotatef(std::sin(0.3f * timer) * 200.0f + 100.0f * c, 0.0f, 0.0f, 1.0f);
    // Comes after the turns, so the sway follows the petal's own tilted axis, not the screen's
    // vertical.
    glTranslatef(0.0f, std::sin(0.2f * timer + c) * 150.0f * c, 0.0f);
    glRotatef(0.5f * a * timer + 100.0f * b, 1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-15.0f, -15.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-15.0f, 15.0f, 0.0f);
    // Bends the petal into an arch of five strips: h = 0.4 gives x = -3 and a height of about 9.5,
    // while both ends stay near zero.
    for (int i = 1; i <= 5; ++i) {
        const float h = 0.2f * static_cast<float>(i);
        const float zz = std::sin(3.1415f * h) * 10.0f;
        glTexCoord2f(h, 1.0f);
        glVertex3f(30.0f * h - 15.0f, -15.0f, zz);
        glTexCoord2f(h, 0.0f);
        glVertex3f(30.0f * h - 15.0f, 15.0f, zz);
    }
    glEnd();
    glPopMatrix();
    glEnable(GL_CULL_FACE);
}
