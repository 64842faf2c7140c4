/*
 * Releases GL objects when their handles let go, and keeps a texture's image work waiting until it
 * is asked for. Handles made by a context share its deferring path, which forgets a texture's
 * waiting work before passing the release on to the GL calls here. Those calls need the GL context
 * to be current.
 */
#include "client/engine/render_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

class CGLDeletePath : public CGLReleasePath {
public:
    void Delete(GLObjectKind kind, uint32_t first, int32_t count) override {
        // Textures and framebuffers delete this single name and ignore count; only display lists
        // are released as a range.
        const GLuint name = first;
        switch (kind) {
            case GLObjectKind::Texture:
                glDeleteTextures(1, &name);
                break;
            case GLObjectKind::DisplayLists:
                glDeleteLists(first, count);
                break;
            case GLObjectKind::Framebuffer:
                glDeleteFramebuffers(1, &name);
                break;
        }
    }
};

}  // namespace

CRenderContext::CRenderContext()
    : m_pPath(std::make_shared<CDeferringPath>(std::make_shared<CGLDeletePath>())),
      m_pPictures(std::make_unique<CComposedPictures>(*this)) {
    m_pPath->pictures = m_pPictures.get();
}

CRenderContext::CRenderContext(std::shared_ptr<CGLReleasePath> path)
    : m_pPath(std::make_shared<CDeferringPath>(std::move(path))) {}

// The pointer is cleared before the members are destroyed, so a texture released during that
// teardown no longer reaches the pictures through Forget.
CRenderContext::~CRenderContext() {
    // Handles that outlive the context still release through its path; the pictures go with it.
    m_pPath->pictures = nullptr;
}

void CRenderContext::DeferImage(uint32_t name, std::function<void()> fill) {
    if (name) m_pPath->pending[name] = std::move(fill);
}

void CRenderContext::FillPending(uint32_t name) {
    auto it = m_pPath->pending.find(name);
    if (it == m_pPath->pending.end()) return;
    // Taken out first: the work may bind textures itself.
    std::function<void()> fill = std::move(it->second);
    m_pPath->pending.erase(it);
    fill();
}

CGLDisplayLists CRenderContext::GenDisplayLists(int32_t count) const {
    if (count <= 0) return {};
    return AdoptDisplayLists(glGenLists(count), count);
}
