#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "client/engine/composed_picture.h"
#include "client/engine/gl_handle.h"

/// When a frame's image is decoded: as its container is read, or when its texture is first bound (the
/// default: most pictures a data set holds are never drawn in a run, and a decoded one lives on only as
/// the GL texture). The header is read at load either way, so sizes are known before the first draw.
enum class TextureDecoding { AtLoad, OnFirstBind };

/// The render context's side of GL object ownership: every handle it makes releases through it while it
/// lives. The application makes one once its GL context is current and drops it before that context goes;
/// what is still held then is disowned (the driver frees it with the context).
class CRenderContext {
public:
    /// Releases through glDeleteTextures / glDeleteLists / glDeleteFramebuffers, and composes layered
    /// pictures.
    CRenderContext();
    /// Releases through the given path (tests record instead of calling GL); composes nothing.
    explicit CRenderContext(std::shared_ptr<CGLReleasePath> path);
    ~CRenderContext();
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    /// Whether textures loaded for this context wait for their first bind to decode their frames.
    void SetTextureDecoding(TextureDecoding mode) { m_Decoding = mode; }
    TextureDecoding GetTextureDecoding() const { return m_Decoding; }

    /// Keeps the work that builds a texture's image until the texture is first bound (FillDeferred); it is
    /// dropped unrun when the texture is released first. A later call for the same name replaces it.
    void DeferImage(uint32_t name, std::function<void()> fill);
    /// Runs the deferred work of the texture, once; nothing when it has none.
    void FillDeferred(uint32_t name) {
        if (!m_pPath->pending.empty()) FillPending(name);
    }
    bool HasDeferred(uint32_t name) const {
        return !m_pPath->pending.empty() && m_pPath->pending.count(name) != 0;
    }
    /// How many textures still wait for their first bind.
    size_t DeferredImages() const { return m_pPath->pending.size(); }

    /// Takes ownership of a texture name made in this context (0 gives an empty handle).
    CGLTexture AdoptTexture(uint32_t name) const { return CGLTexture(m_pPath, name, 1); }
    CGLDisplayLists AdoptDisplayLists(uint32_t first, int32_t count) const {
        return CGLDisplayLists(m_pPath, first, count);
    }
    CGLFramebuffer AdoptFramebuffer(uint32_t name) const { return CGLFramebuffer(m_pPath, name, 1); }
    /// glGenLists in this context.
    CGLDisplayLists GenDisplayLists(int32_t count) const;

    /// The layered pictures composed in this context; null where there is no GL to compose with.
    CComposedPictures* Pictures() { return m_pPictures.get(); }

private:
    /// Forgets a released texture's deferred work and the pictures composed from it before the release
    /// goes on to the real path, so a name the driver hands out again never gets another texture's image.
    struct CDeferringPath : CGLReleasePath {
        explicit CDeferringPath(std::shared_ptr<CGLReleasePath> inner) : next(std::move(inner)) {}
        void Delete(GLObjectKind kind, uint32_t first, int32_t count) override {
            if (kind == GLObjectKind::Texture) {
                pending.erase(first);
                if (pictures) pictures->Forget(first);
            }
            next->Delete(kind, first, count);
        }
        std::shared_ptr<CGLReleasePath> next;
        std::unordered_map<uint32_t, std::function<void()>> pending;
        CComposedPictures* pictures = nullptr;
    };
    void FillPending(uint32_t name);

    std::shared_ptr<CDeferringPath> m_pPath;
    std::unique_ptr<CComposedPictures> m_pPictures;
    TextureDecoding m_Decoding = TextureDecoding::OnFirstBind;
};
