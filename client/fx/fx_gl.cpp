#include "client/fx/fx_gl.h"

#include <GL/gl.h>

#include "client/engine/texture.h"

namespace fx {

namespace {
CFxGL* g_pInstalled = nullptr;
}  // namespace

void CFxGLDirect::PushMatrix() {
    glPushMatrix();
}
void CFxGLDirect::PopMatrix() {
    glPopMatrix();
}
void CFxGLDirect::Translate(float x, float y, float z) {
    glTranslatef(x, y, z);
}
void CFxGLDirect::Rotate(float degrees, float x, float y, float z) {
    glRotatef(degrees, x, y, z);
}
void CFxGLDirect::Begin(uint32_t mode) {
    glBegin(mode);
}
void CFxGLDirect::End() {
    glEnd();
}
void CFxGLDirect::Color(float r, float g, float b, float a) {
    glColor4f(r, g, b, a);
}
void CFxGLDirect::TexCoord(float u, float v) {
    glTexCoord2f(u, v);
}
void CFxGLDirect::Vertex(float x, float y, float z) {
    glVertex3f(x, y, z);
}
void CFxGLDirect::BlendFunc(uint32_t source, uint32_t destination) {
    glBlendFunc(source, destination);
}
void CFxGLDirect::Enable(uint32_t capability) {
    glEnable(capability);
}
void CFxGLDirect::Disable(uint32_t capability) {
    glDisable(capability);
}
void CFxGLDirect::DepthMask(bool write) {
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}
void CFxGLDirect::BindFrame(const CTexture& texture, int frame) {
    texture.Bind(frame);
}
void CFxGLDirect::GetModelView(float* m16) {
    glGetFloatv(GL_MODELVIEW_MATRIX, m16);
}

CFxGL& GetFxGL() {
    static CFxGLDirect direct;
    return g_pInstalled ? *g_pInstalled : direct;
}

void SetFxGL(CFxGL* gl) {
    g_pInstalled = gl;
}

CScopedFxGL::CScopedFxGL(CFxGL& gl) : m_pPrevious(g_pInstalled) {
    g_pInstalled = &gl;
}
CScopedFxGL::~CScopedFxGL() {
    g_pInstalled = m_pPrevious;
}

}  // namespace fx
