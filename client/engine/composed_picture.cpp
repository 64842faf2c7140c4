/*
 * Blends a stack of picture layers once into an offscreen texture, then draws that texture in
 * their place. Draw checks the layers, the size, the driver and the current transform, looks the
 * picture up by layers and size, and on a miss makes room, composes and stores it. Each draw
 * stamps its entry from a counter, which is how the least recently drawn picture is found when the
 * limits on number or bytes are reached. The define must precede the GL headers, or glext.h does
 * not declare the framebuffer functions.
 */
#define GL_GLEXT_PROTOTYPES
#include "client/engine/composed_picture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "client/engine/engine_host.h"
#include "client/engine/render_context.h"

namespace {

// How far a corner may lie from a whole pixel and still count as on it: well under what moves a sample.
constexpr float kPixelSlack = 1.0f / 512.0f;

// The slack is about 0.00195, so 100.001 counts as pixel 100 and 100.01 does not.
bool OnWholePixel(float v, int32_t expected) {
    return std::fabs(v - static_cast<float>(expected)) <= kPixelSlack;
}

// A point through the projection and model-view matrices to window coordinates, y counted from the top.
bool ToWindowTopDown(const float* projection, const float* modelview, const GLint* viewport, float x, float y,
                     float* wx, float* wy) {
    float eye[4];
    // The point has z 0 and w 1, so the third column of the column-major matrix drops out and the
    // fourth is added as it is.
    for (int r = 0; r < 4; ++r) eye[r] = modelview[r] * x + modelview[4 + r] * y + modelview[12 + r];
    float clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    // Without this a point with clip w 0 would divide by zero.
    if (clip[3] == 0.0f) return false;
    const float nx = clip[0] / clip[3];
    const float ny = clip[1] / clip[3];
    *wx = static_cast<float>(viewport[0]) + (nx + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
    // GL counts window y from the bottom. In a viewport 600 high at origin 0, ny = 1 gives up =
    // 600, which becomes 0 from the top.
    const float up = static_cast<float>(viewport[1]) + (ny + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
    *wy = static_cast<float>(viewport[1] + viewport[3]) - up;
    return true;
}

bool IsIdentityMatrix(const float* m) {
    // Elements 0, 5, 10 and 15 are the diagonal. The comparison is exact, so even a slight texture
    // transform turns composing down.
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) return false;
    return true;
}

}  // namespace

void DrawPictureQuad(float left, float top, float right, float bottom, const std::array<float, 4>& uv) {
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(uv[0], uv[1]);
    glVertex2f(left, top);
    glTexCoord2f(uv[0], uv[3]);
    glVertex2f(left, bottom);
    glTexCoord2f(uv[2], uv[1]);
    glVertex2f(right, top);
    glTexCoord2f(uv[2], uv[3]);
    glVertex2f(right, bottom);
    glEnd();
}

bool CComposedPictures::Usable() {
    // The driver is asked once and the answer kept. Draw can later turn a Yes into No when
    // composing fails, and nothing turns it back.
    if (m_Support == Support::Unknown) {
        // Framebuffer objects are core from GL 3.0; older drivers name the extension.
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        // Looks at the major version digit alone: "4.6" passes here, while "2.1" depends on the
        // extension being named.
        const bool core = version && version[0] >= '3' && version[0] <= '9' && version[1] == '.';
        const bool named = extensions && std::strstr(extensions, "GL_ARB_framebuffer_object");
        m_Support = version && (core || named) ? Support::Yes : Support::No;
    }
    return m_Support == Support::Yes;
}

bool CComposedPictures::DrawnOneToOne(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_SCISSOR_TEST))
        return false;
    float projection[16], modelview[16], texture[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!IsIdentityMatrix(texture)) return false;
    float left, top, right, bottom;
    if (!ToWindowTopDown(projection, modelview, viewport, static_cast<float>(x), static_cast<float>(y), &left,
                         &top) ||
        !ToWindowTopDown(projection, modelview, viewport, static_cast<float>(x + w),
                         static_cast<float>(y + h), &right, &bottom))
        return false;
    // The top-left corner may land on any whole pixel, but the other corner must lie exactly w and
    // h further on. With x 10 and w 100, a shift by 5 gives 15 and 115 and passes; a doubled scale
    // gives 20 and 220 instead of 120 and is refused.
    const auto l = static_cast<int32_t>(std::lround(left));
    const auto t = static_cast<int32_t>(std::lround(top));
    return OnWholePixel(left, l) && OnWholePixel(top, t) && OnWholePixel(right, l + w) &&
           OnWholePixel(bottom, t + h);
}

CComposedPictures::Entry* CComposedPictures::Find(std::span<const PictureLayer> layers, int32_t w,
                                                  int32_t h) {
    // Layers must match in order and in every field, alpha included, so a window that fades misses
    // here at each new alpha. The returned pointer holds only until the list next changes.
    for (Entry& entry : m_Entries)
        if (entry.w == w && entry.h == h &&
            std::equal(layers.begin(), layers.end(), entry.layers.begin(), entry.layers.end()))
            return &entry;
    return nullptr;
}

void CComposedPictures::Drop(size_t index) {
    // Out of the list before it goes: its release comes back here to Forget.
    const CGLTexture texture = std::move(m_Entries[index].texture);
    // Takes off the same w * h * 4 that Draw added, and has to read the size before the entry is
    // erased.
    m_nBytes -= static_cast<size_t>(m_Entries[index].w) * static_cast<size_t>(m_Entries[index].h) * 4;
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void CComposedPictures::MakeRoom(size_t bytes) {
    // The count test uses >= to leave a slot for the picture about to be added. Draw has already
    // refused anything above kMaxBytes, so emptying the list is enough in the worst case. A 1024
    // by 768 picture takes 3 MiB, so eight of them fill the byte limit.
    while (!m_Entries.empty() && (m_Entries.size() >= kMaxPictures || m_nBytes + bytes > kMaxBytes)) {
        size_t oldest = 0;
        for (size_t i = 1; i < m_Entries.size(); ++i)
            if (m_Entries[i].lastUse < m_Entries[oldest].lastUse) oldest = i;
        Drop(oldest);
    }
}

void CComposedPictures::Forget(uint32_t texture) {
    // Runs from the back because Drop erases: the entries that shift down are ones already looked
    // at.
    for (size_t i = m_Entries.size(); i-- > 0;) {
        const auto& layers = m_Entries[i].layers;
        if (std::any_of(layers.begin(), layers.end(),
                        [texture](const PictureLayer& layer) { return layer.texture == texture; }))
            Drop(i);
    }
}

CGLTexture CComposedPictures::Compose(std::span<const PictureLayer> layers, int32_t w, int32_t h) {
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    // The attribute stack does not cover framebuffer bindings, so draw and read are saved by hand,
    // separately since they may differ.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    // Covers the viewport, clear colour, blend state, matrix mode, current colour and texture
    // bindings changed below. The matrices are not part of it and get their own push and pop.
    glPushAttrib(GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);

    GLuint name = 0;
    glGenTextures(1, &name);
    // Handed to an owner at once, so the early return for an incomplete framebuffer needs no
    // delete of its own.
    CGLTexture texture = m_Context.AdoptTexture(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The picture is drawn texel for pixel and needs no filtering. The default minifying filter
    // would also expect mipmaps, and only level 0 exists.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    // One framebuffer serves every composition; only its colour attachment changes.
    if (!m_Framebuffer) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        m_Framebuffer = m_Context.AdoptFramebuffer(framebuffer);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer.Name());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Puts y 0 at the top of the viewport, which is the high-v end of the texture. Draw
        // therefore gives v 1 to the top edge and v 0 to the bottom.
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // Starts from zero colour and zero coverage, so pixels no layer touches leave the screen
        // alone later.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Colour blends as on the screen; coverage adds up, so the texture holds the layers' colour already
        // weighted by it, and drawing it with (one, one minus source alpha) gives what the layers give.
        // A layer's first bind can build its image, which sets a blend function of its own: bound first.
        for (const PictureLayer& layer : layers) BindTexture(layer.texture);
        glEnable(GL_BLEND);
        // Two layers of alpha 0.5 build a coverage of 0.5, then 0.5 + 0.5 * 0.5 = 0.75. The final
        // draw keeps 0.25 of the screen, as two separate blends would.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        for (const PictureLayer& layer : layers) {
            BindTexture(layer.texture);
            glColor4f(1.0f, 1.0f, 1.0f, layer.alpha);
            DrawPictureQuad(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), layer.uv);
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    // Detached while the framebuffer is still bound, so it does not go on referring to a picture
    // that may be dropped later.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glPopAttrib();
    if (!complete) return {};
    ++m_nCompositions;
    return texture;
}

bool CComposedPictures::Draw(std::span<const PictureLayer> layers, int32_t x, int32_t y, int32_t w,
                             int32_t h) {
    if (layers.empty() || w <= 0 || h <= 0 || !Usable()) return false;
    for (const PictureLayer& layer : layers)
        if (layer.texture == 0) return false;
    // Refused before MakeRoom, which would otherwise throw out every kept picture for one that
    // still does not fit. Exactly 24 MiB, such as 2048 by 3072, is allowed.
    if (static_cast<size_t>(w) * static_cast<size_t>(h) * 4 > kMaxBytes) return false;
    if (!DrawnOneToOne(x, y, w, h)) return false;

    Entry* entry = Find(layers, w, h);
    if (!entry) {
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        MakeRoom(bytes);
        CGLTexture texture = Compose(layers, w, h);
        if (!texture) {
            // A driver that names framebuffer objects but will not render into this texture will not for
            // the next either.
            m_Support = Support::No;
            return false;
        }
        m_Entries.push_back(
            {std::vector<PictureLayer>(layers.begin(), layers.end()), w, h, std::move(texture), 0});
        m_nBytes += bytes;
        // Taken after the push, which can move the entries. The zero lastUse stored with the new
        // entry is replaced just below.
        entry = &m_Entries.back();
    }
    entry->lastUse = ++m_nClock;

    // These are read before they are changed so that the caller gets back its blend switch, alpha
    // test and texture environment.
    const bool blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    const bool alphaTest = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
    GLint mode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, entry->texture.Name());
    glEnable(GL_BLEND);
    // The stored colour is already weighted by coverage; multiplying by source alpha again would
    // darken it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The texels as they are, with no alpha test: a pixel both layers' alpha test cut is (0, 0, 0, 0) here,
    // which this blend leaves as the screen had it. The software renderer fills that way a fifth cheaper.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_ALPHA_TEST);
    DrawPictureQuad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                    static_cast<float>(y + h), {0.0f, 1.0f, 1.0f, 0.0f});
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    if (alphaTest) glEnable(GL_ALPHA_TEST);
    // Leaves the blend function and colour the last layer's own draw would have left. The colour
    // had no effect on the quad above, which replaces it with the texels.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, layers.back().alpha);
    if (!blend) glDisable(GL_BLEND);
    return true;
}
