#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The JPEG codec the client opens at run time (TurboJPEG). Without it JPEG frames and screenshots are
// unavailable and nothing else is affected. Main thread only.

inline constexpr const char* kJpegLibraryName = "libturbojpeg.so.0";

/// Opens the codec once more (each successful call is matched by one FreeJpegLibrary) and looks up its
/// entry points; true when the module and every entry point were found. The result is also the
/// process-wide flag that IsJpegLibraryBound reports. Tests name a module that does not exist.
bool LoadJpegLibrary(const char* name = kJpegLibraryName);
/// Drops one reference taken by a successful LoadJpegLibrary; the last one closes the module.
void FreeJpegLibrary();
bool IsJpegLibraryBound();

/// A decoded JPEG: channels 1 (grey), 3 (RGB) or 4 (CMYK, raw), rows bottom row first, no padding.
struct JpegImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::vector<uint8_t> pixels;
};

/// The size and channel count JpegDecode would give, from the header alone; false as JpegDecode would be
/// for a header it refuses.
bool JpegReadHeader(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int32_t& channels);
/// False when the codec is not bound or the bytes are no JPEG it can read.
bool JpegDecode(std::span<const uint8_t> bytes, JpegImage& out);
/// Encodes tightly packed RGB rows (bottom row first) at quality 75 with 4:2:0 chroma; false when the
/// codec is not bound or refuses.
bool JpegEncodeRgb(const uint8_t* pixels, int32_t width, int32_t height, std::vector<uint8_t>& out);
