#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "client/engine/engine_host.h"
#include "client/engine/texture.h"
#include "platform/paths.h"

namespace fuzzsupport {

// Textures are decoded but never uploaded: the uploader keeps nothing and makes no GL object.
class NullUploader : public CTextureUploader {
public:
    // Every frame is decoded as it is read: the decoders are what the loader targets take apart.
    NullUploader() { m_Context.SetTextureDecoding(TextureDecoding::AtLoad); }
    CGLTexture GenTexture() override { return m_Context.AdoptTexture(++m_next); }
    void BuildImage(const CGLTexture&, int32_t, int32_t, int32_t, std::span<const uint8_t>,
                    TextureSampling) override {}
    void Bind(uint32_t) override {}
    CGLTexture MakeAlphaTexture(int32_t, int32_t, const uint8_t*) override { return {}; }
    CRenderContext& Context() { return m_Context; }

private:
    class Drop : public CGLReleasePath {
        void Delete(GLObjectKind, uint32_t, int32_t) override {}
    };
    CRenderContext m_Context{std::make_shared<Drop>()};
    uint32_t m_next = 0;
};

// The engine host of a fuzz run: nothing traced or counted, nothing uploaded.
class QuietEngineHost : public CEngineHost {
public:
    void Trace(std::string_view) override {}
    void AddLoadedBytes(int32_t) override {}
    ETextureLoadPhase GetTextureLoadPhase() const override { return ETextureLoadPhase::None; }
    void CheckClientFile(const std::string&) override {}
    CTextureBank* GetTextureBank() override { return nullptr; }
    bool GetAvatarSkeletonName(int16_t, std::string&) override { return false; }
    CTextureUploader& GetTextureUploader() override { return m_Uploader; }
    CRenderContext& GetRenderContext() override { return m_Uploader.Context(); }

private:
    NullUploader m_Uploader;
};

// The file loaders read below the data folder: each input is written to a file of a private folder that
// is the data root for the whole run, with the quiet engine host installed for it.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvik-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern;
        platform::paths::SetDataRoot(m_root);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    /// Writes the bytes as name and returns the name to load it by.
    std::string Put(const std::string& name, const uint8_t* data, size_t size) {
        const std::filesystem::path path = m_root / name;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            if (size) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        platform::paths::InvalidateListing(m_root);
        return name;
    }

private:
    std::filesystem::path m_root;
    QuietEngineHost m_Host;
    CScopedInstall<CEngineHost> m_Install{m_Host};
};

}  // namespace fuzzsupport
