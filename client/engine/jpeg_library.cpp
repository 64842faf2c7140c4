#include "client/engine/jpeg_library.h"

#include <dlfcn.h>
#include <turbojpeg.h>

#include <cstring>
#include <limits>

namespace {

// The codec is opened with dlopen, never linked: the header only supplies the entry points' types.
struct JpegEntries {
    decltype(&tjInitDecompress) initDecompress = nullptr;
    decltype(&tjInitCompress) initCompress = nullptr;
    decltype(&tjDecompressHeader3) decompressHeader = nullptr;
    decltype(&tjDecompress2) decompress = nullptr;
    decltype(&tjCompress2) compress = nullptr;
    decltype(&tjDestroy) destroy = nullptr;
    decltype(&tjFree) free = nullptr;
};

std::string g_libraryName = "libturbojpeg.so.0";
void* g_module = nullptr;
int g_references = 0;
bool g_bound = false;
JpegEntries g_entries;
tjhandle g_decoder = nullptr;
constexpr uint64_t kMaxJpegPixels = uint64_t{1} << 25;

template <class T>
bool Lookup(void* module, const char* name, T& out) {
    out = reinterpret_cast<T>(dlsym(module, name));
    return out != nullptr;
}

void CloseModule() {
    if (g_decoder && g_entries.destroy) g_entries.destroy(g_decoder);
    g_decoder = nullptr;
    if (g_module) dlclose(g_module);
    g_module = nullptr;
    g_entries = {};
    g_bound = false;
}

}  // namespace

void SetJpegLibraryName(std::string name) {
    g_libraryName = std::move(name);
}

bool LoadJpegLibrary() {
    void* module = dlopen(g_libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        g_bound = false;
        return false;
    }
    JpegEntries entries;
    const bool all = Lookup(module, "tjInitDecompress", entries.initDecompress) &&
                     Lookup(module, "tjInitCompress", entries.initCompress) &&
                     Lookup(module, "tjDecompressHeader3", entries.decompressHeader) &&
                     Lookup(module, "tjDecompress2", entries.decompress) &&
                     Lookup(module, "tjCompress2", entries.compress) &&
                     Lookup(module, "tjDestroy", entries.destroy) && Lookup(module, "tjFree", entries.free);
    if (!all) {
        dlclose(module);
        g_bound = false;
        return false;
    }
    if (g_module) {
        dlclose(module);  // the module is already open; keep one handle and count the reference
    } else {
        g_module = module;
        g_entries = entries;
    }
    ++g_references;
    g_bound = true;
    return true;
}

void FreeJpegLibrary() {
    if (g_references <= 0) return;
    if (--g_references == 0) CloseModule();
}

bool IsJpegLibraryBound() {
    return g_bound && g_module != nullptr;
}

namespace {

/// The header's size and the pixel format and channel count the decoder asks for; false for what it
/// refuses before decoding.
bool ReadJpegHeader(std::span<const uint8_t> bytes, int& width, int& height, int& format, int& channels) {
    if (!IsJpegLibraryBound() || bytes.empty() || bytes.size() > std::numeric_limits<unsigned long>::max())
        return false;
    if (!g_decoder) g_decoder = g_entries.initDecompress();
    if (!g_decoder) return false;
    int subsampling = 0, colorspace = 0;
    if (g_entries.decompressHeader(g_decoder, bytes.data(), bytes.size(), &width, &height, &subsampling,
                                   &colorspace) != 0)
        return false;
    if (width <= 0 || height <= 0) return false;
    format = TJPF_RGB;
    channels = 3;
    if (colorspace == TJCS_GRAY) {
        format = TJPF_GRAY;
        channels = 1;
    } else if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        format = TJPF_CMYK;
        channels = 4;
    }
    // A header may claim 65535 x 65535; no texture is that large, so a claim past the cap is refused
    // before anything is allocated.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxJpegPixels;
}

}  // namespace

bool JpegReadHeader(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int32_t& channels) {
    int w = 0, h = 0, format = 0, c = 0;
    if (!ReadJpegHeader(bytes, w, h, format, c)) return false;
    width = w;
    height = h;
    channels = c;
    return true;
}

bool JpegDecode(std::span<const uint8_t> bytes, JpegImage& out) {
    int width = 0, height = 0, format = 0, channels = 0;
    if (!ReadJpegHeader(bytes, width, height, format, channels)) return false;
    const size_t size =
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    std::vector<uint8_t> pixels(size);
    if (g_entries.decompress(g_decoder, bytes.data(), bytes.size(), pixels.data(), width, 0, height, format,
                             TJFLAG_BOTTOMUP) != 0)
        return false;
    out.width = width;
    out.height = height;
    out.channels = channels;
    out.pixels = std::move(pixels);
    return true;
}

bool JpegEncodeRgb(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& out) {
    if (!IsJpegLibraryBound() || !pixels || width <= 0 || height <= 0) return false;
    tjhandle encoder = g_entries.initCompress();
    if (!encoder) return false;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc = g_entries.compress(encoder, pixels, width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420,
                                      75, TJFLAG_BOTTOMUP);
    bool ok = rc == 0 && jpeg && size > 0;
    if (ok) out.assign(jpeg, jpeg + size);
    if (jpeg) g_entries.free(jpeg);
    g_entries.destroy(encoder);
    return ok;
}
