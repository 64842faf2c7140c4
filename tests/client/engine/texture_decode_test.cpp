/*
 * Encodes known pictures with the fixture writers, decodes the bytes again and compares size,
 * depth and pixel order with the source. A RawImage becomes TGA, PNG or JPEG bytes, is viewed
 * through Bytes and ends up in a DecodedImage; damaged or unsupported input has to fail the call
 * instead. JPEG decoding depends on a library bound at run time, so the tests that need it use a
 * fixture pairing the binding with its release. The last test runs ReduceImage on an image built
 * by hand, with no decoder involved.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <span>

#include "client/engine/image_decode.h"
#include "client/engine/jpeg_library.h"
#include "tools/fixtures/shd_writer.h"

namespace {

using fixtures::RawImage;

// The span owns nothing, so the string must outlive it. A temporary is fine as an argument of one
// call, since it lives to the end of the full expression; a span kept longer would dangle.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The rows of a top-first image, bottom row first, with the channels kept (out channels taken from in).
std::vector<uint8_t> BottomFirst(const RawImage& image) {
    std::vector<uint8_t> out;
    // Rows are taken as packed 8-bit channels without padding: for 5 x 4 RGBA a row is 20 bytes,
    // and the first one copied is y = 3, bytes 60 to 79.
    const size_t row = static_cast<size_t>(image.width) * image.channels;
    for (int y = image.height - 1; y >= 0; --y)
        out.insert(out.end(), image.pixels.begin() + static_cast<long>(y * row),
                   image.pixels.begin() + static_cast<long>((y + 1) * row));
    return out;
}

class JpegCodec : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so m_bound stays false. TearDown still runs after a skip
        // and must not free a library that was not bound.
        if (!LoadJpegLibrary()) GTEST_SKIP() << "libturbojpeg.so.0 not installed";
        m_bound = true;
    }
    void TearDown() override {
        if (m_bound) FreeJpegLibrary();
    }
    bool m_bound = false;
};

TEST(TgaDecode, TwentyFourAndThirtyTwoBitKeepStoredRowOrderAndSwapToRgb) {
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        // The width is even because DecodeFrameImage refuses TGA frames of odd width.
        const RawImage image = RawImage::Pattern(6, 3, channels, 7);
        DecodedImage out;
        ASSERT_TRUE(DecodeFrameImage(Bytes(fixtures::EncodeTga(image)), out));
        EXPECT_EQ(out.width, 6);
        EXPECT_EQ(out.height, 3);
        EXPECT_EQ(out.bitsPerPixel, channels * 8);
        EXPECT_EQ(out.hasAlpha, channels == 4 ? 1 : 0);
        EXPECT_EQ(out.pixels,
                  image.pixels);  // stored order is the order delivered: TGA rows are bottom first
    }
}

TEST(TgaDecode, DamagedHeadersFailTheFrameOnly) {
    const std::string good = fixtures::EncodeTga(RawImage::Pattern(4, 4, 3));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string colourMap = good;
    // The offsets patched here are those of the 18-byte TGA header: 5 is the colour map length, 8
    // the x origin, 12 to 15 the width and height, 16 the depth.
    colourMap[5] = 1;
    std::string depth16 = good;
    depth16[16] = 16;
    std::string origin = good;
    origin[8] = 3;
    std::string hugeSize = good;
    // 65535 x 65535 x 3 is 12884508675 bytes; a signed 32-bit product would wrap to -393213 and
    // slip past a plain comparison with the frame's size.
    hugeSize[12] = hugeSize[13] = hugeSize[14] = hugeSize[15] = '\xff';
    const Case cases[] = {
        {"header cut short", good.substr(0, 10)},
        {"colour map present", colourMap},
        {"depth 16", depth16},
        {"x origin set", origin},
        {"pixels past the frame", good.substr(0, good.size() - 1)},
        {"65535 x 65535 claimed", hugeSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedImage out;
        std::string why;
        // DecodeTga is called directly to get at the reason. The output is new for each case, so
        // empty pixels mean the refusal left nothing half decoded.
        EXPECT_FALSE(DecodeTga(Bytes(c.bytes), out, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(out.pixels.empty());
    }
}

TEST(FrameKind, ChosenByTheFirstBytes) {
    EXPECT_EQ(DetectFrameImageKind(Bytes(fixtures::EncodePng(RawImage::Pattern(2, 2, 3)))),
              FrameImageKind::Png);
    EXPECT_EQ(DetectFrameImageKind(Bytes(fixtures::EncodeTga(RawImage::Pattern(2, 2, 3)))),
              FrameImageKind::Tga);
    // A TGA with an ID field does not start 00 00 02 00 and goes to the JPEG decoder.
    std::string withId = fixtures::EncodeTga(RawImage::Pattern(2, 2, 3));
    withId[0] = 4;
    EXPECT_EQ(DetectFrameImageKind(Bytes(withId)), FrameImageKind::Jpeg);
    // JPEG is the fallback kind, so empty input lands there as well.
    EXPECT_EQ(DetectFrameImageKind({}), FrameImageKind::Jpeg);
}

TEST(FrameDecode, OddWidthTgaIsRefusedEvenWidthKept) {
    DecodedImage out;
    EXPECT_FALSE(DecodeFrameImage(Bytes(fixtures::EncodeTga(RawImage::Pattern(255, 2, 3))), out));
    EXPECT_TRUE(out.pixels.empty());
    // The same object is decoded into after a refusal, which must not spoil it for the next frame.
    EXPECT_TRUE(DecodeFrameImage(Bytes(fixtures::EncodeTga(RawImage::Pattern(256, 2, 3))), out));
}

TEST(PngDecode, ColourTypesThatLoadAndThoseThatFail) {
    struct Case {
        const char* what;
        int channels;
        int bitDepth;
        bool palette;
        bool interlaced;
        bool decodes;
        int bitsPerPixel;  // of a decoded image
    };
    // The depth is channels times bits per sample, so 16-bit grey+alpha gives 32 just as 8-bit
    // RGBA does; a palette image counts its 8-bit index.
    const Case cases[] = {
        {"RGB 8", 3, 8, false, false, true, 24},
        {"RGBA 8", 4, 8, false, false, true, 32},
        {"grey+alpha 16", 2, 16, false, false, true, 32},
        {"RGB 16 (decodes, upload refuses 48)", 3, 16, false, false, true, 48},
        {"RGBA 16 (decodes, upload refuses 64)", 4, 16, false, false, true, 64},
        {"grey 8", 1, 8, false, false, false, 8},
        {"grey+alpha 8", 2, 8, false, false, false, 16},
        {"palette", 3, 8, true, false, false, 8},
        {"interlaced RGB 8", 3, 8, false, true, false, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RawImage image = RawImage::Pattern(4, 3, c.channels, 3);
        DecodedImage out;
        EXPECT_EQ(
            DecodeFrameImage(Bytes(fixtures::EncodePng(image, c.bitDepth, c.interlaced, c.palette)), out),
            c.decodes);
        // Width and depth are expected for the refused images too, so a caller can't take a
        // filled-in size as a sign of success.
        EXPECT_EQ(out.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(out.width, 4);
    }
}

TEST(PngDecode, RowsComeBottomFirstAndGreyAlphaBecomesRgba) {
    const RawImage rgba = RawImage::Pattern(5, 4, 4, 11);
    DecodedImage out;
    ASSERT_TRUE(DecodePng(Bytes(fixtures::EncodePng(rgba)), out));
    EXPECT_EQ(out.pixels, BottomFirst(rgba));  // odd widths load as PNG: only TGA and JPEG are refused

    const RawImage ga = RawImage::Pattern(2, 2, 2, 5);
    ASSERT_TRUE(DecodePng(Bytes(fixtures::EncodePng(ga, 16)), out));
    ASSERT_EQ(out.pixels.size(), 16u);
    const std::vector<uint8_t> bottom = BottomFirst(ga);
    for (size_t p = 0; p < 4; ++p) {
        // Grey is repeated into red, green and blue, and alpha moves to fourth place: for p = 3,
        // output bytes 12 to 15 are bottom[6] three times, then bottom[7]. The source samples have
        // 8 bits and the PNG is written with 16, so this also pins the narrowing.
        const uint8_t expected[4] = {bottom[p * 2], bottom[p * 2], bottom[p * 2], bottom[p * 2 + 1]};
        EXPECT_EQ(std::vector<uint8_t>(out.pixels.begin() + static_cast<long>(p * 4),
                                       out.pixels.begin() + static_cast<long>(p * 4 + 4)),
                  std::vector<uint8_t>(expected, expected + 4));
    }
}

TEST(PngDecode, CorruptOrCutDataFailsWithoutCrashing) {
    const std::string png = fixtures::EncodePng(RawImage::Pattern(16, 16, 3));
    std::string flipped = png;
    // The signature and the IHDR chunk fill the first 33 bytes of a PNG and IEND the last 12, so
    // this damage leaves both whole and hits only what lies between.
    for (size_t i = 60; i < flipped.size() - 20; i += 7) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    // Eight bytes keep the signature alone; 40 end one byte short of a complete header for the
    // chunk after IHDR.
    for (const std::string& bad :
         {png.substr(0, 8), png.substr(0, 40), png.substr(0, png.size() / 2), flipped}) {
        DecodedImage out;
        EXPECT_FALSE(DecodePng(Bytes(bad), out));
        EXPECT_TRUE(out.pixels.empty());
    }
}

TEST_F(JpegCodec, RgbAndGreyDecodeBottomRowFirst) {
    // Top half red, bottom half blue: the first delivered row must be blue.
    RawImage image = RawImage::Solid(16, 16, 3, std::array<uint8_t, 3>{255, 0, 0}.data());
    // 16 * 8 * 3 = 384 is where row 8 starts, the first of the lower half in this top-first image.
    // Green is already 0, so only red and blue change.
    for (size_t p = 16 * 8 * 3; p < image.pixels.size(); p += 3) {
        image.pixels[p] = 0;
        image.pixels[p + 2] = 255;
    }
    DecodedImage out;
    ASSERT_TRUE(DecodeFrameImage(Bytes(fixtures::EncodeJpeg(image)), out));
    EXPECT_EQ(out.bitsPerPixel, 24);
    ASSERT_EQ(out.pixels.size(), 16u * 16u * 3u);
    // JPEG is lossy, so each channel gets a margin of 40 from 0 or 255. The pixels checked are
    // opposite corners, away from the edge between the halves.
    EXPECT_LT(out.pixels[0], 40);
    EXPECT_GT(out.pixels[2], 215);
    // Byte 765 starts the last pixel of the last delivered row, which belongs to the top of the
    // picture.
    const size_t last = out.pixels.size() - 3;
    EXPECT_GT(out.pixels[last], 215);
    EXPECT_LT(out.pixels[last + 2], 40);

    const uint8_t grey = 90;
    ASSERT_TRUE(DecodeFrameImage(Bytes(fixtures::EncodeJpeg(RawImage::Solid(8, 8, 1, &grey))), out));
    EXPECT_EQ(out.bitsPerPixel, 8);  // fails later, at upload
}

TEST_F(JpegCodec, OddWidthAndGarbageAreRefused) {
    DecodedImage out;
    EXPECT_FALSE(DecodeFrameImage(Bytes(fixtures::EncodeJpeg(RawImage::Pattern(15, 8, 3))), out));
    // FF D8 FF is how a JPEG starts, so the refusal has to come from the data behind it.
    EXPECT_FALSE(DecodeFrameImage(Bytes(std::string("\xff\xd8\xff garbage")), out));
}

TEST(JpegLibrary, AbsentCodecLeavesJpegUnavailableOnly) {
    EXPECT_FALSE(LoadJpegLibrary("libturbojpeg-missing.so.0"));
    // Holds only while no earlier test leaves the library bound, which JpegCodec ensures by
    // freeing it in TearDown.
    EXPECT_FALSE(IsJpegLibraryBound());
    DecodedImage out;
    EXPECT_FALSE(DecodeFrameImage(Bytes(std::string("\xff\xd8\xff\xe0")), out));
    EXPECT_TRUE(DecodeFrameImage(Bytes(fixtures::EncodeTga(RawImage::Pattern(4, 4, 3))), out));
}

TEST(ReduceSize, DivisorBySideAndNearestSourcePixel) {
    struct Case {
        int w, h, divisor, rw, rh;
    };
    // The longer side picks the divisor: 1024 gives 8, 512 gives 4 and 256 gives 2, so 64 x 256 is
    // halved to 32 x 128. Longer sides of 2048 and 128 stay as they are.
    const Case cases[] = {
        {1024, 1024, 8, 128, 128}, {512, 512, 4, 128, 128}, {256, 256, 2, 128, 128},
        {1024, 256, 8, 128, 32},   {1024, 512, 8, 128, 64}, {2048, 2048, 1, 2048, 2048},
        {128, 64, 1, 128, 64},     {64, 256, 2, 32, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        DecodedImage image;
        image.width = c.w;
        image.height = c.h;
        image.bitsPerPixel = 32;
        image.pixels.resize(static_cast<size_t>(c.w) * c.h * 4);
        // Each pixel stores its own index as a 32-bit value, so a result pixel names the source
        // pixel it came from and blending of neighbours would show.
        for (size_t i = 0; i < image.pixels.size() / 4; ++i) {
            const uint32_t v = static_cast<uint32_t>(i);
            std::memcpy(&image.pixels[i * 4], &v, 4);
        }
        EXPECT_EQ(ReduceImage(image), c.divisor);
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(c.rw) * c.rh * 4);
        // Pixel (x, y) of the result is source pixel (x c, y c).
        const int x = c.rw - 1, y = c.rh - 1;
        uint32_t v = 0;
        std::memcpy(&v, &image.pixels[(static_cast<size_t>(y) * c.rw + x) * 4], 4);
        // For 1024 x 256 the last result pixel (127, 31) comes from (1016, 248), whose index is
        // 248 * 1024 + 1016 = 254968.
        EXPECT_EQ(v, static_cast<uint32_t>(y * c.divisor * c.w + x * c.divisor));
    }
}

}  // namespace
