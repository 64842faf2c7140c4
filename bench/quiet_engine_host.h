#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "client/engine/engine_host.h"
#include "client/engine/texture.h"

namespace bench {

/// An engine host for the load benchmarks: nothing traced or counted, decoded images are looked at but
/// not uploaded, no GL object made; installed for its lifetime. Frames are decoded as they are read, since
/// the decoding is what these benchmarks time.
class QuietEngineHost : public CEngineHost {
public:
    QuietEngineHost() : m_Install(*this) { m_Uploader.context.SetTextureDecoding(TextureDecoding::AtLoad); }
    void Trace(std::string_view) override {}
    void AddLoadedBytes(int32_t) override {}
    ETextureLoadPhase GetTextureLoadPhase() const override { return ETextureLoadPhase::None; }
    void CheckClientFile(const std::string&) override {}
    CTextureBank* GetTextureBank() override { return nullptr; }
    bool GetAvatarSkeletonName(int16_t, std::string&) override { return false; }
    CTextureUploader& GetTextureUploader() override { return m_Uploader; }
    CRenderContext& GetRenderContext() override { return m_Uploader.context; }
    /// The bytes of every decoded image handed over for upload so far.
    uint64_t BuiltBytes() const { return m_Uploader.built; }

private:
    struct Drop : CGLReleasePath {
        void Delete(GLObjectKind, uint32_t, int32_t) override {}
    };
    struct NoUpload : CTextureUploader {
        CGLTexture GenTexture() override { return context.AdoptTexture(++next); }
        void BuildImage(const CGLTexture&, int32_t, int32_t, int32_t, std::span<const uint8_t> pixels,
                        TextureSampling) override {
            benchmark::DoNotOptimize(pixels.data());
            built += pixels.size();
        }
        void Bind(uint32_t) override {}
        CGLTexture MakeAlphaTexture(int32_t, int32_t, const uint8_t*) override { return {}; }
        CRenderContext context{std::make_shared<Drop>()};
        uint32_t next = 0;
        uint64_t built = 0;
    };
    NoUpload m_Uploader;
    CScopedInstall<CEngineHost> m_Install;
};

}  // namespace bench
