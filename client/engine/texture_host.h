#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct DecodedImage;

/// What the texture loaders take from the application: the loading-progress count, the game state, the
/// data-file check and the trace log. Nothing installed: a host that does nothing (tests, tools).
class CTextureHost {
public:
    virtual ~CTextureHost() = default;
    /// After every read from a container or pack, with the bytes of that read (the application adds them
    /// to m_nLoadedBytes and calls UpdateLoadingScreen).
    virtual void AddLoadedBytes(int32_t /*bytes*/) {}
    /// The application's game state (1 start-up loading, 4 game initialisation); -1 without an application.
    virtual int32_t GetAppState() const { return -1; }
    /// Asks the data-file checker to bring a pack up to date before it is read.
    virtual void CheckClientFile(const std::string& /*path*/) {}
    virtual void Trace(std::string_view /*line*/) {}
};
CTextureHost& GetTextureHost();
/// Null puts the do-nothing host back. The host must outlive its installation.
void SetTextureHost(CTextureHost* host);

/// Where decoded frames go: GL textures in the client, a recorder in tests, nothing in the decode benchmark.
class CTextureUploader {
public:
    virtual ~CTextureUploader() = default;
    /// A new texture name, bound as the current 2D texture.
    virtual uint32_t GenTexture() = 0;
    /// Builds the mip-mapped image of the bound texture name from pixels already checked against the size
    /// (channels 3 or 4, rows bottom first, tightly packed).
    virtual void BuildImage(uint32_t name, int32_t width, int32_t height, int32_t channels,
                            std::span<const uint8_t> pixels) = 0;
    virtual void DeleteTexture(uint32_t name) = 0;
    /// Binds the name as the current 2D texture.
    virtual void Bind(uint32_t name) = 0;
};

/// The GL uploader: gluBuild2DMipmaps with linear mip-map filtering and repeat wrapping.
class CGLTextureUploader : public CTextureUploader {
public:
    uint32_t GenTexture() override;
    void BuildImage(uint32_t name, int32_t width, int32_t height, int32_t channels,
                    std::span<const uint8_t> pixels) override;
    void DeleteTexture(uint32_t name) override;
    void Bind(uint32_t name) override;
};
CTextureUploader& GetTextureUploader();
/// Null puts the GL uploader back.
void SetTextureUploader(CTextureUploader* uploader);

/// 24-bit frames use GL_COMPRESSED_RGB when the driver offers GL_ARB_texture_compression; tests switch
/// that off to compare pixels exactly.
enum class TextureCompression { FromDriver, Off };
void SetTextureCompression(TextureCompression mode);
