// Loading texture containers: 200 ".shd" files of one 256 x 256 PNG frame each, read and decoded through
// CTexture with the upload left out, against a bare libpng decode of the same frames from memory in the
// same run, in turns. Both must decode the same pixels: the byte count and three rows of every picture.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/gl_window.h"
#include "bench/quiet_engine_host.h"
#include "client/engine/texture.h"
#include "platform/builtins.h"
#include "platform/paths.h"
#include "platform/sdl_window.h"
#include "tools/fixtures/shd_writer.h"

namespace {

constexpr int kFiles = 200;
constexpr int kSide = 256;

struct Data {
    benchratio::TempDir dir{"orvik-bench-texture"};
    std::filesystem::path root = dir.Path();
    std::vector<std::string> names;
    std::vector<std::string> frames;

    Data() {
        // A smooth picture with some grain, so the PNG compresses like a texture rather than like noise.
        for (int i = 0; i < kFiles; ++i) {
            fixtures::RawImage image =
                fixtures::RawImage::Pattern(kSide, kSide, 4, static_cast<uint32_t>(i + 1));
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    uint8_t* p = &image.pixels[(static_cast<size_t>(y) * kSide + x) * 4];
                    p[0] = static_cast<uint8_t>(x + (p[0] & 7));
                    p[1] = static_cast<uint8_t>(y + (p[1] & 7));
                    p[2] = static_cast<uint8_t>(x + y + i);
                    p[3] = static_cast<uint8_t>(255 - (p[3] & 15));
                }
            frames.push_back(fixtures::EncodePng(image));
            names.push_back("t" + std::to_string(i) + ".shd");
            const std::string file = fixtures::WriteShd("SHD01", {frames.back()});
            std::FILE* f = std::fopen((root / names.back()).c_str(), "wb");
            std::fwrite(file.data(), 1, file.size(), f);
            std::fclose(f);
        }
        platform::paths::SetDataRoot(root);
    }
};

Data& GetData() {
    static Data data;
    return data;
}

struct Cursor {
    const std::string* bytes;
    size_t at;
};

void ReadMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* c = static_cast<Cursor*>(png_get_io_ptr(png));
    if (n > c->bytes->size() - c->at) png_error(png, "short");
    std::memcpy(out, c->bytes->data() + c->at, n);
    c->at += n;
}

/// What libpng decodes: the pixel bytes and the digest of three rows of each picture.
struct Decoded {
    uint64_t bytes = 0;
    uint64_t rows = benchratio::Digest("");
    bool operator==(const Decoded&) const = default;
};

/// Decodes one frame into `out`; false when it fails. Nothing of this frame is read after a failure returns
/// here through longjmp, so no local needs to survive it.
bool PlainLibpngDecodeFrame(const std::string& frame, Decoded& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Cursor cursor{&frame, 0};
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, ReadMemory);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    pixels.resize(rowBytes * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    const png_uint_32 w = png_get_image_width(png, info);
    const int channels = png_get_channels(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
    out.bytes += pixels.size();
    out.rows = bench::RowsDigest(pixels, static_cast<int32_t>(w), static_cast<int32_t>(h), channels, false,
                                 out.rows);
    return true;
}

/// What libpng decodes from every frame; nothing when one fails.
Decoded PlainLibpngDecode(const Data& data) {
    Decoded decoded;
    for (const std::string& frame : data.frames)
        if (!PlainLibpngDecodeFrame(frame, decoded)) return {};
    return decoded;
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    Data& data = GetData();
    bench::QuietEngineHost host;
    Decoded decoded;
    bool loaded = true;
    benchratio::Options options;
    options.what = std::to_string(kFiles) + " textures";
    options.limit = 1.2;
    options.turns = 15;
    options.clock = benchratio::Clock::ThreadCpu;
    const auto nothing = [](const Decoded& d) {
        return d.bytes == 0 ? std::string("decoded nothing") : std::string();
    };
    benchratio::InTurns<Decoded>(
        options,
        {"CTexture::Load (no upload)",
         [&] {
             for (const std::string& name : data.names) {
                 CTexture texture;
                 if (!texture.Load(name)) loaded = false;
             }
         },
         [&] {
             return loaded ? Decoded{host.BuiltBytes(), host.BuiltRows()} : Decoded{};
         },
         [&] { host.ResetBuilt(); }, nothing},
        {"libpng", [&] { decoded = PlainLibpngDecode(data); }, [&] { return decoded; }, [&] { decoded = {}; },
         nothing});
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
