#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine/engine_host.h"
#include "client/engine/gl_overlay.h"

namespace testsupport {

/// Keeps every GL release it is handed, in order.
class RecordingReleasePath : public CGLReleasePath {
public:
    struct Release {
        GLObjectKind kind;
        uint32_t first;
        int32_t count;
    };
    void Delete(GLObjectKind kind, uint32_t first, int32_t count) override {
        releases.push_back({kind, first, count});
        if (onDelete) onDelete(first);
    }
    std::vector<Release> releases;
    std::function<void(uint32_t)> onDelete;
};

/// Keeps every image a texture would have uploaded, by texture name; names are handed out from 1 and
/// released through a recording render context of its own.
class RecordingUploader : public CTextureUploader {
public:
    struct Image {
        int32_t width = 0, height = 0, channels = 0;
        std::vector<uint8_t> pixels;
        TextureSampling sampling = TextureSampling::Mipmapped;
    };
    RecordingUploader() : m_pReleases(std::make_shared<RecordingReleasePath>()), m_Context(m_pReleases) {
        m_pReleases->onDelete = [this](uint32_t name) {
            deleted.push_back(name);
            images.erase(name);
        };
    }
    ~RecordingUploader() override { m_pReleases->onDelete = nullptr; }
    CGLTexture GenTexture() override {
        ++generated;
        return m_Context.AdoptTexture(m_next++);
    }
    void BuildImage(const CGLTexture& texture, int32_t width, int32_t height, int32_t channels,
                    std::span<const uint8_t> pixels, TextureSampling sampling) override {
        images[texture.Name()] =
            Image{width, height, channels, std::vector<uint8_t>(pixels.begin(), pixels.end()), sampling};
    }
    /// Builds an image that waited for the first bind, as the GL uploader does.
    void Bind(uint32_t name) override { m_Context.FillDeferred(name); }
    CGLTexture MakeAlphaTexture(int32_t, int32_t, const uint8_t*) override {
        ++alphaTextures;
        return m_Context.AdoptTexture(m_next++);
    }
    CRenderContext& Context() { return m_Context; }

    std::map<uint32_t, Image> images;
    std::vector<uint32_t> deleted;
    int generated = 0;
    int alphaTextures = 0;

private:
    std::shared_ptr<RecordingReleasePath> m_pReleases;
    CRenderContext m_Context;
    uint32_t m_next = 1;
};

/// Counts the loading progress, answers a game state, the texture registry and skeleton names (templates
/// 1 to 3), records the data-file checks and trace lines; uploads go to a recording uploader.
class RecordingEngineHost : public CEngineHost {
public:
    void Trace(std::string_view line) override { traces.emplace_back(line); }
    void AddLoadedBytes(int32_t bytes) override {
        loadedBytes += bytes;
        ++reads;
    }
    ETextureLoadPhase GetTextureLoadPhase() const override { return loadPhase; }
    void CheckClientFile(const std::string& path) override {
        checked.push_back(path);
        if (onCheck) onCheck(path);
    }
    CTextureBank* GetTextureBank() override { return bank; }
    bool GetAvatarSkeletonName(int16_t id, std::string& name) override {
        if (id < 1 || id > 3) return false;
        static const char* const kNames[] = {"xena", "aerican", "ririsha"};
        name = kNames[id - 1];
        return true;
    }
    CTextureUploader& GetTextureUploader() override { return uploader; }
    CRenderContext& GetRenderContext() override { return uploader.Context(); }

    bool Traced(std::string_view part) const {
        for (const auto& t : traces)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    RecordingUploader uploader;
    int64_t loadedBytes = 0;
    int reads = 0;
    ETextureLoadPhase loadPhase = ETextureLoadPhase::None;
    CTextureBank* bank = nullptr;
    std::vector<std::string> checked;
    std::vector<std::string> traces;
    std::function<void(const std::string&)> onCheck;
};

/// The plain 2D overlay (no application: lighting on after each pass) installed for the object's lifetime.
class ScopedPlainOverlay {
public:
    ScopedPlainOverlay() : m_Install(m_Overlay) {}

private:
    COverlay2D m_Overlay;
    CScopedInstall<COverlay2D> m_Install;
};

/// A recording host installed for the object's lifetime, with the plain 2D overlay the engine's text
/// drawing opens.
class ScopedRecordingEngineHost : public RecordingEngineHost {
public:
    ScopedRecordingEngineHost() : m_Install(*this) {}

private:
    CScopedInstall<CEngineHost> m_Install;
    ScopedPlainOverlay m_Overlay;
};

/// A GL host installed for the object's lifetime, with the plain 2D overlay; make it after the GL context
/// and drop it before.
class ScopedGLEngineHost : public CGLEngineHost {
public:
    explicit ScopedGLEngineHost(TextureCompression compression = TextureCompression::FromDriver)
        : CGLEngineHost(compression), m_Install(*this) {}

private:
    CScopedInstall<CEngineHost> m_Install;
    ScopedPlainOverlay m_Overlay;
};

}  // namespace testsupport
