/*
 * Opens TurboJPEG at run time and decodes, measures and encodes JPEG data through the entry points
 * it finds. One global record holds the module, its reference count and a decoder shared by
 * successive calls. Decoding and header reading go through the same header check, which creates
 * that decoder on first use and limits the size before pixels are allocated. A successful load
 * must come first, and the last release closes the decoder and the module together.
 */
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

// Process state by nature: one dlopen'd module with its entry points and cached decoder, counted and shared
// by every user in the program.
struct JpegModule {
    void* handle = nullptr;
    // Successful loads not yet released; a failed load leaves it unchanged.
    int references = 0;
    // Outcome of the latest load, so it can be false while handle is still open.
    bool bound = false;
    JpegEntries entries;
    tjhandle decoder = nullptr;
};
JpegModule g_jpeg;
constexpr uint64_t kMaxJpegPixels = uint64_t{1} << 25;

template <class T>
bool Lookup(void* module, const char* name, T& out) {
    out = reinterpret_cast<T>(dlsym(module, name));
    return out != nullptr;
}

void CloseModule() {
    // The decoder goes first: destroying it calls code inside the module, which dlclose may unmap.
    if (g_jpeg.decoder && g_jpeg.entries.destroy) g_jpeg.entries.destroy(g_jpeg.decoder);
    g_jpeg.decoder = nullptr;
    if (g_jpeg.handle) dlclose(g_jpeg.handle);
    g_jpeg.handle = nullptr;
    g_jpeg.entries = {};
    g_jpeg.bound = false;
}

}  // namespace

bool LoadJpegLibrary(const char* name) {
    void* module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // A failed load clears the flag even if an earlier one succeeded. The open module and its
        // references stay, and the next successful load sets the flag again.
        g_jpeg.bound = false;
        return false;
    }
    // Filled locally and copied only once complete, so a module lacking an entry point leaves the
    // global table untouched.
    JpegEntries entries;
    const bool all = Lookup(module, "tjInitDecompress", entries.initDecompress) &&
                     Lookup(module, "tjInitCompress", entries.initCompress) &&
                     Lookup(module, "tjDecompressHeader3", entries.decompressHeader) &&
                     Lookup(module, "tjDecompress2", entries.decompress) &&
                     Lookup(module, "tjCompress2", entries.compress) &&
                     Lookup(module, "tjDestroy", entries.destroy) && Lookup(module, "tjFree", entries.free);
    if (!all) {
        dlclose(module);
        g_jpeg.bound = false;
        return false;
    }
    if (g_jpeg.handle) {
        dlclose(module);  // the module is already open; keep one handle and count the reference
    } else {
        g_jpeg.handle = module;
        g_jpeg.entries = entries;
    }
    ++g_jpeg.references;
    g_jpeg.bound = true;
    return true;
}

void FreeJpegLibrary() {
    // Surplus calls are ignored, so the count cannot go negative.
    if (g_jpeg.references <= 0) return;
    if (--g_jpeg.references == 0) CloseModule();
}

bool IsJpegLibraryBound() {
    return g_jpeg.bound && g_jpeg.handle != nullptr;
}

namespace {

/// The header's size and the pixel format and channel count the decoder asks for; false for what it
/// refuses before decoding.
bool ReadJpegHeader(std::span<const uint8_t> bytes, int& width, int& height, int& format, int& channels) {
    // The size test is there because TurboJPEG takes the length as unsigned long, which may be
    // narrower than size_t.
    if (!IsJpegLibraryBound() || bytes.empty() || bytes.size() > std::numeric_limits<unsigned long>::max())
        return false;
    if (!g_jpeg.decoder) g_jpeg.decoder = g_jpeg.entries.initDecompress();
    if (!g_jpeg.decoder) return false;
    int subsampling = 0, colorspace = 0;
    if (g_jpeg.entries.decompressHeader(g_jpeg.decoder, bytes.data(), bytes.size(), &width, &height,
                                        &subsampling, &colorspace) != 0)
        return false;
    if (width <= 0 || height <= 0) return false;
    format = TJPF_RGB;
    channels = 3;
    // Grey keeps its single channel. CMYK and YCCK both come out as CMYK, because TurboJPEG does
    // not convert them to RGB.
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
    // ReadJpegHeader may write a size and still refuse it, so locals keep the caller's values
    // unchanged on failure.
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
    // The header check caps the area at 33,554,432 pixels, so with 4 channels this is at most
    // 134,217,728 bytes.
    const size_t size =
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    std::vector<uint8_t> pixels(size);
    // Pitch 0 means rows packed without padding, which matches the buffer size above. The pixels
    // reach out only after success.
    if (g_jpeg.entries.decompress(g_jpeg.decoder, bytes.data(), bytes.size(), pixels.data(), width, 0, height,
                                  format, TJFLAG_BOTTOMUP) != 0)
        return false;
    out.width = width;
    out.height = height;
    out.channels = channels;
    out.pixels = std::move(pixels);
    return true;
}

bool JpegEncodeRgb(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& out) {
    if (!IsJpegLibraryBound() || !pixels || width <= 0 || height <= 0) return false;
    tjhandle encoder = g_jpeg.entries.initCompress();
    if (!encoder) return false;
    // A null buffer with size 0 makes TurboJPEG allocate the output itself.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc = g_jpeg.entries.compress(encoder, pixels, width, 0, height, TJPF_RGB, &jpeg, &size,
                                           TJSAMP_420, 75, TJFLAG_BOTTOMUP);
    bool ok = rc == 0 && jpeg && size > 0;
    if (ok) out.assign(jpeg, jpeg + size);
    // The codec's buffer must go back through its own free function, also after a failed
    // compression; the bytes have been copied to out by then.
    if (jpeg) g_jpeg.entries.free(jpeg);
    g_jpeg.entries.destroy(encoder);
    return ok;
}
