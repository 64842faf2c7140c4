#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bench/bench_ratio.h"
#include "client/engine/engine_host.h"
#include "client/engine/texture.h"

namespace bench {

/// A digest of three rows of a picture (its top, a third down and its bottom), enough to tell a wrong
/// decode from a right one at a cost beside the decode that is small; the pixels are `width` x `height` of
/// `channels` bytes, tightly packed, their rows top first or bottom first.
inline uint64_t RowsDigest(std::span<const uint8_t> pixels, int32_t width, int32_t height, int32_t channels,
                           bool bottomFirst, uint64_t digest) {
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
    if (height <= 0 || pixels.size() < row * static_cast<size_t>(height))
        return benchratio::Digest("short", digest);
    for (const int32_t fromTop : {0, height / 3, height - 1}) {
        const int32_t at = bottomFirst ? height - 1 - fromTop : fromTop;
        digest = benchratio::Digest(pixels.data() + row * static_cast<size_t>(at), row, digest);
    }
    return digest;
}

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
    /// The digest of three rows of every image handed over so far, in order (RowsDigest).
    uint64_t BuiltRows() const { return m_Uploader.rows; }
    void ResetBuilt() { m_Uploader.built = 0, m_Uploader.rows = benchratio::Digest(""); }

private:
    struct Drop : CGLReleasePath {
        void Delete(GLObjectKind, uint32_t, int32_t) override {}
    };
    struct NoUpload : CTextureUploader {
        CGLTexture GenTexture() override { return context.AdoptTexture(++next); }
        void BuildImage(const CGLTexture&, int32_t width, int32_t height, int32_t channels,
                        std::span<const uint8_t> pixels, TextureSampling) override {
            benchmark::DoNotOptimize(pixels.data());
            built += pixels.size();
            rows = RowsDigest(pixels, width, height, channels, true, rows);
        }
        void Bind(uint32_t) override {}
        CGLTexture MakeAlphaTexture(int32_t, int32_t, const uint8_t*) override { return {}; }
        CRenderContext context{std::make_shared<Drop>()};
        uint32_t next = 0;
        uint64_t built = 0;
        uint64_t rows = benchratio::Digest("");
    };
    NoUpload m_Uploader;
    CScopedInstall<CEngineHost> m_Install;
};

}  // namespace bench
