#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/engine/engine_host.h"
#include "client/engine/image_decode.h"

namespace platform {
class BoundedReader;
}

/// One frame: its GL texture (empty when none was made) and the container's path (empty for packs).
/// Width and height are the frame's own decoded size.
struct TextureFrame {
    CGLTexture m_Texture;
    std::string m_strName;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bLoaded = false;
};

enum TEXTURE_CONTAINER_KIND : int32_t {
    TEXTURE_SHADE = 0,
    TEXTURE_SHD01 = 1,
    TEXTURE_SHD02 = 3,
    TEXTURE_SHM02 = 4,
};

/// A named texture of one or more frames, read from a ".shd" container or from one entry of a texture
/// pack; each frame becomes a mip-mapped GL texture, its image decoded at load or on the texture's first
/// bind (the render context's TextureDecoding), and its pixels are freed once the GL texture holds them.
class CTexture {
public:
    CTexture() = default;
    virtual ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    /// A ".shd" path (the extension compared without case), relative to the game folder. On failure the
    /// frames are released.
    virtual bool Load(const std::string& path);
    /// Reads a container: true once the header is good, whatever each frame's fate (a frame that cannot
    /// be decoded keeps its texture name without an image). Reloading deletes the old frames' textures.
    bool LoadShd(const std::string& path, bool reduce);
    /// One frame record (int32 length, then the image) from reader. With no frame the texture first gets
    /// a single fresh frame. False when the record is cut short (the reader is then failed) or its image
    /// cannot be decoded or uploaded.
    bool ReadFrame(platform::BoundedReader& reader, TextureFrame* frame = nullptr);
    /// Decodes one frame's image and uploads it to the bound texture of frame; when decoding waits for the
    /// first bind and the header promises an image, only the header is read now and a copy of the
    /// encoded bytes waits with the texture's render context.
    bool DecodeFrame(std::span<const uint8_t> bytes, TextureFrame& frame);
    /// Checks the decoded size and depth, applies the reduction when asked for, and builds the image of
    /// frame, sampled as m_Sampling says. The pixels are freed either way.
    bool Upload(DecodedImage& image, TextureFrame& frame);
    /// Replaces the frames by n fresh ones, deleting the GL textures of the old ones.
    void AllocFrames(int32_t n);
    virtual void Release();

    /// Saves the screen as a JPEG in "../Screen" beside the game folder; false when none was written.
    bool SaveScreenshot(int32_t width, int32_t height);

    virtual int GetFrameCount() const { return m_nFrameCount; }
    /// The size of the last decoded frame.
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    virtual int GetWidth(int frame) const;
    virtual int GetHeight(int frame) const;
    /// The GL texture name of a frame, 0 when there is none.
    uint32_t GetTexID(int frame) const;
    /// Binds the frame's texture; false (nothing bound) for a frame it does not have.
    virtual bool Bind(int frame) const;
    const std::string& GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    const TextureFrame* GetFrame(int frame) const;

    int32_t m_nScale = 1;
    bool m_bReduce = false;
    /// How the frames loaded from now on are sampled.
    TextureSampling m_Sampling = TextureSampling::Mipmapped;
    std::vector<TextureFrame> m_Frames;
    int32_t m_nKind = TEXTURE_SHADE;
    std::string m_strName;
    int32_t m_bHasAlpha = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBpp = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_nShotCounter = 0;
    int64_t m_nShotTime = -1;
};

/// The screenshot of the F12 key, through the application's screenshot texture.
bool SaveScreenshot(CTexture& target, int width, int height);

/// Reads from a container or a pack while counting every read into the loading progress.
bool ReadCountedBytes(platform::BoundedReader& reader, std::span<const uint8_t>& out, size_t n);
bool ReadCountedI32(platform::BoundedReader& reader, int32_t& out);
bool SkipCounted(platform::BoundedReader& reader, size_t n);
