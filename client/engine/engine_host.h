#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/base/single_object.h"
#include "client/engine/render_context.h"

class CTextureBank;

/// How a texture is sampled: mip-mapped with trilinear filtering for what is drawn at any distance and size,
/// or level 0 alone with linear filtering for the interface's pictures, which are drawn at their own size or
/// stretched. At those sizes both look the same (a draw that does not shrink a texture samples level 0 with
/// the magnification filter), while the software renderer pays far more for every pixel of a mip-mapped
/// one.
enum class TextureSampling { Mipmapped, Flat };

/// Where decoded images become GL textures: the GL uploader in the client, a recorder in tests, nothing in
/// the decode benchmark. Every texture comes back as a handle of the host's render context.
class CTextureUploader {
public:
    virtual ~CTextureUploader() = default;
    /// A new texture, bound as the current 2D texture.
    virtual CGLTexture GenTexture() = 0;
    /// Builds the image of the texture, sampled as asked, from pixels already checked against the size
    /// (channels 3 or 4, rows bottom first, tightly packed).
    virtual void BuildImage(const CGLTexture& texture, int32_t width, int32_t height, int32_t channels,
                            std::span<const uint8_t> pixels, TextureSampling sampling) = 0;
    /// Binds the name as the current 2D texture, first building its image when that waited for the
    /// first bind (the render context's deferred work).
    virtual void Bind(uint32_t name) = 0;
    /// An alpha texture of width x rows coverage bytes (rows may be 0), for the glyphs of the text renderer.
    virtual CGLTexture MakeAlphaTexture(int32_t width, int32_t rows, const uint8_t* coverage) = 0;
};

/// 24-bit frames use GL_COMPRESSED_RGB when the driver offers GL_ARB_texture_compression; tests switch
/// that off to compare pixels exactly.
enum class TextureCompression { FromDriver, Off };

/// The GL uploader: gluBuild2DMipmaps with linear mip-map filtering, or level 0 alone with linear
/// filtering for a flat texture, and repeat wrapping; its textures belong to the installed host's render
/// context.
class CGLTextureUploader : public CTextureUploader {
public:
    explicit CGLTextureUploader(TextureCompression compression = TextureCompression::FromDriver)
        : m_Compression(compression) {}
    CGLTexture GenTexture() override;
    void BuildImage(const CGLTexture& texture, int32_t width, int32_t height, int32_t channels,
                    std::span<const uint8_t> pixels, TextureSampling sampling) override;
    void Bind(uint32_t name) override;
    CGLTexture MakeAlphaTexture(int32_t width, int32_t rows, const uint8_t* coverage) override;

private:
    TextureCompression m_Compression;
};

/// glBindTexture of a texture name for drawing, through the installed host's render context: an image
/// that waits for the texture's first bind is built first, leaving the blend function the draw set. The
/// one way a name kept from GetTexID is bound.
void BindTexture(uint32_t name);

/// Everything the engine takes from the program it runs in: the trace log, the loading progress, the
/// game state and the data-file check of the texture loaders, the texture registry and skeleton names of
/// the model loaders, and where GL objects are made and released. The application installs its own;
/// tests and tools install theirs for a scope (CScopedInstall<CEngineHost>).
/// Which textures the program is loading into a texture bank right now: the interface's at start-up, the
/// game's while a game is being set up, none otherwise.
enum class ETextureLoadPhase { None, Interface, Game };

class CEngineHost {
public:
    virtual ~CEngineHost() = default;
    virtual void Trace(std::string_view line) = 0;
    /// After every read from a data file, with the bytes of that read (the application adds them to its
    /// loaded-byte counter and redraws the loading screen when due).
    virtual void AddLoadedBytes(int32_t bytes) = 0;
    virtual ETextureLoadPhase GetTextureLoadPhase() const = 0;
    /// Asks the data-file checker to bring a pack up to date before it is read.
    virtual void CheckClientFile(const std::string& path) = 0;
    /// The game data's texture registry for mesh textures; null leaves every mesh texture null.
    virtual CTextureBank* GetTextureBank() = 0;
    /// The skeleton name (without extension) of an avatar template; false for an unknown template.
    virtual bool GetAvatarSkeletonName(int16_t templateID, std::string& name) = 0;
    virtual CTextureUploader& GetTextureUploader() = 0;
    /// The context meshes compile their display lists in; asked only while drawing.
    virtual CRenderContext& GetRenderContext() = 0;
};

/// The installed host; using it before one was installed is a fault of the start-up order.
inline CEngineHost& GetEngineHost() {
    return CSingleObject<CEngineHost>::Get();
}

/// A host for programs that made their own GL context (drawing tests, benchmarks): GL textures released
/// through its own render context, nothing traced or counted. Build it after the context is current and
/// drop it before the context goes.
class CGLEngineHost : public CEngineHost {
public:
    explicit CGLEngineHost(TextureCompression compression = TextureCompression::FromDriver)
        : m_Uploader(compression) {}
    void Trace(std::string_view) override {}
    void AddLoadedBytes(int32_t) override {}
    ETextureLoadPhase GetTextureLoadPhase() const override { return ETextureLoadPhase::None; }
    void CheckClientFile(const std::string&) override {}
    CTextureBank* GetTextureBank() override { return nullptr; }
    bool GetAvatarSkeletonName(int16_t, std::string&) override { return false; }
    CTextureUploader& GetTextureUploader() override { return m_Uploader; }
    CRenderContext& GetRenderContext() override { return m_Context; }

private:
    CRenderContext m_Context;
    CGLTextureUploader m_Uploader;
};
