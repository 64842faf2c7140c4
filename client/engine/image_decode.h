#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Decoding of the frame images inside texture containers and packs, apart from any GL upload: PNG through
// libpng, uncompressed 24- and 32-bit TGA, and JPEG through the run-time codec. Every decoder yields rows
// bottom row first, without padding.

enum class FrameImageKind { Png, Tga, Jpeg };

/// PNG by its 8-byte signature, TGA by 00 00 02 00, anything else is taken for JPEG.
FrameImageKind DetectFrameImageKind(std::span<const uint8_t> bytes);

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    /// 24 or 32 for a usable image; the PNG header's pixel depth, the TGA depth, 8 x the JPEG channels.
    int32_t bitsPerPixel = 0;
    /// 0 after a 24-bit TGA, 1 after a 32-bit TGA, -1 (unchanged) for the other kinds.
    int32_t hasAlpha = -1;
    std::vector<uint8_t> pixels;
};

/// Each decoder fills out and returns true, or returns false with the reason in why. Width, height and
/// bits per pixel are set as soon as the header was read, also when the pixels then fail.
bool DecodeTga(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why = nullptr);
bool DecodePng(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why = nullptr);
bool DecodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why = nullptr);

/// The decoder the frame's first bytes choose. TGA and JPEG images of odd width are refused.
bool DecodeFrameImage(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why = nullptr);

/// What DecodeFrameImage and the upload would make of the frame, told from its header alone: width, height,
/// bits per pixel and the alpha flag are set as the decoder sets them, no pixels are made. True when the
/// header promises an image that uploads (24 or 32 bits, the sizes the decoder takes); the compressed data
/// behind the header is not read, so a frame damaged there still fails when it is decoded.
bool ProbeFrameImage(std::span<const uint8_t> bytes, DecodedImage& out);

/// The size-reduction rule: a side of 1024 divides both sides by 8, else a side of 512 by 4, else a side
/// of 256 by 2; otherwise the divisor is 1 and the pixels stay. Each pixel (x, y) of the result is source
/// pixel (x c, y c). Returns the divisor.
int32_t ReduceImage(DecodedImage& image);
