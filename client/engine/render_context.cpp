#include "client/engine/render_context.h"

#include <GL/gl.h>

namespace {

class CGLDeletePath : public CGLReleasePath {
public:
    void Delete(GLObjectKind kind, uint32_t first, int32_t count) override {
        if (kind == GLObjectKind::Texture) {
            const GLuint name = first;
            glDeleteTextures(1, &name);
        } else {
            glDeleteLists(first, count);
        }
    }
};

}  // namespace

CRenderContext::CRenderContext() : m_pPath(std::make_shared<CGLDeletePath>()) {}

CRenderContext::CRenderContext(std::shared_ptr<CGLReleasePath> path) : m_pPath(std::move(path)) {}

CGLDisplayLists CRenderContext::GenDisplayLists(int32_t count) const {
    if (count <= 0) return {};
    return AdoptDisplayLists(glGenLists(count), count);
}
