/*
 * Turns the bytes of one texture frame into packed pixels, or reads just its header. The leading
 * bytes choose the format; TGA is unpacked here, PNG goes through libpng and JPEG through the
 * run-time codec. Probing and decoding share the TGA and PNG header code, so both apply the same
 * limits. A separate step thins out large images after decoding. Failures come back as false with
 * an optional reason, and size fields may already be set by then.
 */
#include "client/engine/image_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "client/engine/jpeg_library.h"
#include "platform/bounded_reader.h"

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kTgaHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// A frame of a texture is never larger than this; bigger claims in a header are refused before the
// pixel buffer is allocated.
constexpr uint64_t kMaxPixels = uint64_t{1} << 25;

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The offset starts at 8 in a frame of at least 8 bytes and never passes size, so the
    // subtraction cannot wrap. png_error does not return, so the copy is reached only when enough
    // bytes remain.
    if (length > source->size - source->offset) png_error(png, "Read Error");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng requires its error handler not to return. This one jumps to the setjmp in ReadPng, which
// frees the structures and supplies its own reason text.
void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

FrameImageKind DetectFrameImageKind(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return FrameImageKind::Png;
    // Four bytes settle the kind, while ReadTgaHeader compares twelve. A frame that matches here
    // but differs later is refused as TGA and is not tried as JPEG.
    if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 2 && bytes[3] == 0)
        return FrameImageKind::Tga;
    return FrameImageKind::Jpeg;
}

namespace {

/// The TGA header and the room for its pixels; the reader is left at the first pixel.
bool ReadTgaHeader(platform::BoundedReader& reader, DecodedImage& out, std::string* why) {
    uint8_t header[12];
    uint16_t width = 0, height = 0;
    uint8_t depth = 0, descriptor = 0;
    if (!reader.ReadBytes(header, sizeof header) || !reader.ReadU16(width) || !reader.ReadU16(height) ||
        !reader.ReadU8(depth) || !reader.ReadU8(descriptor))
        return Fail(why, "TGA header cut short");
    if (std::memcmp(header, kTgaHeader, sizeof header) != 0)
        return Fail(why, "TGA header is not uncompressed true colour without ID or colour map");
    if (depth != 24 && depth != 32) return Fail(why, "TGA depth is neither 24 nor 32");
    out.width = width;
    out.height = height;
    out.bitsPerPixel = depth;
    out.hasAlpha = depth == 32 ? 1 : 0;
    // Widened before multiplying: 65535 x 65535 is 4,294,836,225, which would overflow the int
    // that two 16-bit operands are promoted to.
    const uint64_t count = uint64_t{width} * height;
    if (count == 0) return Fail(why, "TGA image is empty");
    if (!reader.CheckCount(count, depth / 8, SIZE_MAX)) return Fail(why, "TGA pixels run past the frame");
    return true;
}

}  // namespace

bool DecodeTga(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why) {
    platform::BoundedReader reader(bytes);
    if (!ReadTgaHeader(reader, out, why)) return false;
    const size_t channels = static_cast<size_t>(out.bitsPerPixel / 8);
    const uint64_t count = uint64_t{static_cast<uint32_t>(out.width)} * static_cast<uint32_t>(out.height);
    // The header step has refused a frame too short for count pixels, so the loops below read
    // without their own bounds checks.
    const uint8_t* src = reader.Current();
    out.pixels.resize(count * channels);
    uint8_t* dst = out.pixels.data();
    if (channels == 3) {
        for (uint64_t i = 0; i < count; ++i, src += 3, dst += 3) {
            // TGA stores blue first and the result is red first: the source bytes 10, 20, 30
            // become 30, 20, 10.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    } else {
        for (uint64_t i = 0; i < count; ++i, src += 4, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = src[3];
        }
    }
    return true;
}

namespace {

/// The PNG decoder; with headerOnly it stops after the chunks before the image data, having set the size
/// and depth, and tells whether it would go on to the pixels.
bool ReadPng(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why, bool headerOnly) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0)
        return Fail(why, "no PNG signature");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return Fail(why, "libpng could not start");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail(why, "libpng could not start");
    }
    // Reading starts behind the signature checked above; png_set_sig_bytes(8) below tells libpng
    // the same, and the two numbers must agree.
    PngSource source{bytes.data(), bytes.size(), 8};
    // Everything libpng may jump out of is set up before setjmp; nothing owned lives across it but the
    // pixel vector and the row table, which are members of out and of a heap vector freed below.
    std::vector<png_bytep> rows;
    // Volatile because it is changed after setjmp: without it the value read after a longjmp would
    // be indeterminate.
    const char* volatile failure = "corrupt PNG";
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        // A jump during row reading leaves the buffer partly filled, so it is emptied; width,
        // height and depth stay if they were already set.
        out.pixels.clear();
        return Fail(why, failure);
    }
    png_set_read_fn(png, &source, PngRead);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // Depth as stored in the file, taken before the transforms below: RGB with 8-bit samples gives
    // 3 x 8 = 24, a palette image with 8-bit indexes 1 x 8 = 8.
    const int pixelDepth = png_get_channels(png, info) * bitDepth;
    if (headerOnly) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.width = static_cast<int32_t>(width);
        out.height = static_cast<int32_t>(height);
        out.bitsPerPixel = pixelDepth;
        // Repeats the refusals of the full decode further down, so a limit changed in one place
        // must change in the other. The pixel cap is 33,554,432, which 8192 x 4096 just meets.
        return pixelDepth >= 24 && interlace == PNG_INTERLACE_NONE && width != 0 && height != 0 &&
               uint64_t{width} * height <= kMaxPixels;
    }

    // Blends transparency into the file's own background colour, or into 192 grey when it names
    // none. Images of depth 32 skip this and keep their alpha.
    if (pixelDepth != 32) {
        png_color_16p background = nullptr;
        if (png_get_bKGD(png, info, &background)) {
            png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        } else {
            png_color_16 grey{0, 192, 192, 192, 192};
            png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
    }
    if (bitDepth == 16) png_set_strip_16(png);
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.bitsPerPixel = pixelDepth;
    if (pixelDepth < 24) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(why, "PNG pixel depth below 24");
    }
    if (colorType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Grey and alpha of 16 bits each also make 32. Cut to 8 bits and with grey spread over three
    // channels, such a pixel becomes 4 x 8 = 32 bits, so the stated depth still fits.
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA && pixelDepth == 32) {
        png_set_tRNS_to_alpha(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    if (interlace != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(why, "interlaced PNG");
    }
    if (uint64_t{width} * height > kMaxPixels || width == 0 || height == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(why, "PNG size out of range");
    }
    // Must follow the last transform and precede png_get_rowbytes, which then gives the size of a
    // transformed row; the buffer is sized from that.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    out.pixels.resize(rowBytes * height);
    // libpng delivers the top row first. With height 4, rows[0] points 3 x rowBytes into the
    // buffer and rows[3] at its start.
    rows.resize(height);
    // The image's last row goes first.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels.data() + (height - 1 - y) * rowBytes;
    failure = "corrupt PNG data";
    png_read_image(png, rows.data());
    // Reads the chunks behind the pixels as well, so a file cut off before its end marker fails
    // although its rows were complete.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why) {
    return ReadPng(bytes, out, why, false);
}

bool DecodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why) {
    if (!IsJpegLibraryBound()) return Fail(why, "no JPEG codec");
    JpegImage jpeg;
    if (!JpegDecode(bytes, jpeg)) return Fail(why, "not a JPEG the codec can read");
    out.width = jpeg.width;
    out.height = jpeg.height;
    // Grey gives 8, RGB 24 and CMYK 32; the rows already arrive bottom first from the codec.
    out.bitsPerPixel = 8 * jpeg.channels;
    out.pixels = std::move(jpeg.pixels);
    return true;
}

bool DecodeFrameImage(std::span<const uint8_t> bytes, DecodedImage& out, std::string* why) {
    const FrameImageKind kind = DetectFrameImageKind(bytes);
    // PNG returns before the width test, so an odd width is refused only for TGA and JPEG.
    if (kind == FrameImageKind::Png) return DecodePng(bytes, out, why);
    const bool ok = kind == FrameImageKind::Tga ? DecodeTga(bytes, out, why) : DecodeJpeg(bytes, out, why);
    if (!ok) return false;
    if (out.width % 2 != 0) {
        out.pixels.clear();
        return Fail(why, "odd width");
    }
    return true;
}

bool ProbeFrameImage(std::span<const uint8_t> bytes, DecodedImage& out) {
    bool ok = false;
    switch (DetectFrameImageKind(bytes)) {
        case FrameImageKind::Png:
            ok = ReadPng(bytes, out, nullptr, true);
            break;
        case FrameImageKind::Tga: {
            platform::BoundedReader reader(bytes);
            // TGA pixels are not compressed, so the header step can also detect a frame too short
            // to hold them.
            ok = ReadTgaHeader(reader, out, nullptr) && out.width % 2 == 0;
            break;
        }
        case FrameImageKind::Jpeg: {
            int32_t channels = 0;
            ok = JpegReadHeader(bytes, out.width, out.height, channels) && out.width % 2 == 0;
            // When the header cannot be read, channels is still 0 and so is the depth.
            out.bitsPerPixel = 8 * channels;
            break;
        }
    }
    // Narrower than decoding: a grey JPEG (8 bits) or a PNG with 16-bit RGB samples (48 bits)
    // passes its own branch but is turned down here.
    return ok && (out.bitsPerPixel == 24 || out.bitsPerPixel == 32);
}

// Replaces only the pixels. Width and height keep their old values, so the caller must divide them
// by the returned divisor.
int32_t ReduceImage(DecodedImage& image) {
    const int32_t w = image.width, h = image.height;
    int32_t c = 1;
    // The larger size is tested first and either side is enough: 1024 x 512 is divided by 8 to 128
    // x 64. The match is exact, so 2048 x 2048 stays as it is.
    if (w == 1024 || h == 1024)
        c = 8;
    else if (w == 512 || h == 512)
        c = 4;
    else if (w == 256 || h == 256)
        c = 2;
    if (c == 1) return 1;
    const size_t bytesPerPixel = image.bitsPerPixel == 32 ? 4 : 3;
    // Integer division drops a remainder: 1024 x 100 becomes 128 x 12, and the last 4 source rows
    // are not sampled.
    const int32_t rw = w / c, rh = h / c;
    // A buffer shorter than the stated size is left alone and reported as divisor 1, since the
    // copy below would read past its end.
    if (image.pixels.size() < static_cast<size_t>(w) * h * bytesPerPixel) return 1;
    std::vector<uint8_t> reduced(static_cast<size_t>(rw) * rh * bytesPerPixel);
    for (int32_t y = 0; y < rh; ++y)
        for (int32_t x = 0; x < rw; ++x)
            std::memcpy(
                &reduced[(static_cast<size_t>(y) * rw + x) * bytesPerPixel],
                &image.pixels[(static_cast<size_t>(y) * c * w + static_cast<size_t>(x) * c) * bytesPerPixel],
                bytesPerPixel);
    image.pixels = std::move(reduced);
    return c;
}
