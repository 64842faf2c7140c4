#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "client/engine/gl_handle.h"

class CRenderContext;

/// One layer of a composed picture: an area of a texture (its u/v at the left, top, right and bottom edges)
/// stretched over the whole picture and blended at an alpha.
struct PictureLayer {
    uint32_t texture = 0;
    std::array<float, 4> uv{};
    float alpha = 1.0f;

    bool operator==(const PictureLayer&) const = default;
};

/// The quad every window picture is drawn with (a triangle strip: top-left, bottom-left, top-right,
/// bottom-right), with the u/v of its left, top, right and bottom edges. A composed picture samples its
/// layers exactly as they are drawn one by one only because both go through here.
void DrawPictureQuad(float left, float top, float right, float bottom, const std::array<float, 4>& uv);

/// Layered window pictures drawn as one. A window's background with its frame over it, each stretched over
/// the same rectangle and blended, costs a software renderer two filtered texture reads and two blends a
/// pixel, every frame. Here the layers are blended once, with the same filtering, into a texture of the
/// drawn size that keeps its coverage (premultiplied alpha), and each frame draws that texture 1:1: one
/// unfiltered read and one blend a pixel. The picture is the one the layers give drawn in turn, but for
/// rounding (a level or two a channel).
///
/// Belongs to the render context of one GL context, and makes and frees its textures in it. It composes only
/// where the result is that picture: a pixel-aligned rectangle drawn 1:1 under an identity texture matrix,
/// no depth, stencil or scissor test, a driver with framebuffer objects; elsewhere Draw says no and the
/// caller draws the layers as they are.
class CComposedPictures {
public:
    /// Makes its textures and framebuffer through the context, which releases them.
    explicit CComposedPictures(const CRenderContext& context) : m_Context(context) {}
    ~CComposedPictures() = default;
    CComposedPictures(const CComposedPictures&) = delete;
    CComposedPictures& operator=(const CComposedPictures&) = delete;

    /// Draws the layers, back first, over the rectangle as if each were drawn in turn with
    /// (source alpha, one minus source alpha) blending; leaves that blend function set, as a blended
    /// window draw does. False, with nothing drawn, where it cannot compose.
    bool Draw(std::span<const PictureLayer> layers, int32_t x, int32_t y, int32_t w, int32_t h);

    /// Drops every picture made from the texture: it is being released, and its name can come back for
    /// another picture.
    void Forget(uint32_t texture);

    /// The pictures composed and kept.
    size_t Count() const { return m_Entries.size(); }
    /// How many times a picture was composed (a first draw, or one whose layers changed).
    uint64_t Compositions() const { return m_nCompositions; }

    /// Most pictures kept, and most bytes of them: a window that fades or resizes makes a new one each
    /// frame, the least recently drawn go.
    static constexpr size_t kMaxPictures = 24;
    static constexpr size_t kMaxBytes = 24u << 20;

private:
    struct Entry {
        std::vector<PictureLayer> layers;
        int32_t w = 0, h = 0;
        CGLTexture texture;
        uint64_t lastUse = 0;
    };

    /// Whether the current transform puts the rectangle on whole pixels at its own size.
    static bool DrawnOneToOne(int32_t x, int32_t y, int32_t w, int32_t h);
    bool Usable();
    Entry* Find(std::span<const PictureLayer> layers, int32_t w, int32_t h);
    /// Blends the layers into a new texture of the size; empty when the framebuffer refused it.
    CGLTexture Compose(std::span<const PictureLayer> layers, int32_t w, int32_t h);
    void MakeRoom(size_t bytes);
    void Drop(size_t index);

    enum class Support : uint8_t { Unknown, Yes, No };
    const CRenderContext& m_Context;
    Support m_Support = Support::Unknown;
    CGLFramebuffer m_Framebuffer;
    std::vector<Entry> m_Entries;
    size_t m_nBytes = 0;
    uint64_t m_nClock = 0;
    uint64_t m_nCompositions = 0;
};
