/*
 * Follows a texture container from file bytes to uploaded images. Load checks the magic and the
 * frame count, reads the frames one after another, and either decodes them at once or keeps them
 * encoded until a bind, depending on the render context's setting. A recording uploader stands in
 * for the driver: its images map, keyed by texture name, shows what was built, and its deleted
 * list what was released. The first fixture decodes at load, the second on first bind, and several
 * tests compare the two. Damage is tried in the header, in a frame's header and in a frame's data.
 */
#include <gtest/gtest.h>

#include "client/engine/texture.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/support/ring_log_capture.h"
#include "tools/fixtures/shd_writer.h"

namespace {

using fixtures::RawImage;
using texturetest::TextureEnv;

class TextureContainer : public TextureEnv {};

TEST_F(TextureContainer, ShadeSkipsTheWordsBeforeEachFrameAndCountsEveryByte) {
    const RawImage a = RawImage::Pattern(4, 2, 4, 1);
    const RawImage b = RawImage::Pattern(6, 2, 3, 2);
    const std::string fa = fixtures::EncodeTga(a), fb = fixtures::EncodePng(b);
    const std::string file = fixtures::WriteShd("SHADE", {fa, fb});
    Write("LoadImage/two.shd", file);

    CTexture texture;
    ASSERT_TRUE(texture.Load("LoadImage/two.shd"));
    EXPECT_EQ(texture.m_nKind, TEXTURE_SHADE);
    ASSERT_EQ(texture.GetFrameCount(), 2);
    // Five bytes of magic and four of frame count, then for each frame 76 skipped bytes, a
    // four-byte length and the data. The skipped bytes count as well, so the sum equals the file
    // size.
    EXPECT_EQ(host.loadedBytes, static_cast<int64_t>(5 + 4 + (76 + 4 + fa.size()) + (76 + 4 + fb.size())));
    EXPECT_EQ(host.loadedBytes, static_cast<int64_t>(file.size()));
    ASSERT_EQ(uploader.images.count(texture.GetTexID(0)), 1u);
    EXPECT_EQ(uploader.images[texture.GetTexID(0)].pixels, a.pixels);
    EXPECT_EQ(uploader.images[texture.GetTexID(1)].channels, 3);
    // The texture's size is that of the last decoded frame; each frame keeps its own.
    EXPECT_EQ(texture.GetWidth(), 6);
    EXPECT_EQ(texture.GetWidth(0), 4);
    EXPECT_EQ(texture.GetFrame(0)->m_strName, "LoadImage/two.shd");
}

TEST_F(TextureContainer, DamagedSecondFrameLeavesFrameOneLoaded) {
    const std::string good = fixtures::EncodePng(RawImage::Pattern(4, 4, 3));
    std::string bad = fixtures::EncodePng(RawImage::Pattern(4, 4, 3, 9));
    // Half a PNG keeps its start and loses the rest, so its frame is read in full from the
    // container but fails to decode.
    bad.resize(bad.size() / 2);
    struct Case {
        const char* what;
        std::string file;
        bool secondHasName;
    };
    std::string cutLength = fixtures::WriteShd("SHD01", {good, good});
    cutLength.resize(cutLength.size() - 3);  // second frame's length now claims more than is left
    // The TGA string is given its length of 18 explicitly, because it holds zero bytes that would
    // otherwise end it at once.
    const Case cases[] = {
        {"corrupt PNG", fixtures::WriteShd("SHD01", {good, bad}), true},
        {"TGA header with depth 16",
         fixtures::WriteShd("SHD01", {good, std::string("\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\x10\0", 18)}),
         true},
        {"length past the end", cutLength, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RingLogCapture ring;
        Write("t.shd", c.file);
        CTexture texture;
        // One good frame is enough for Load to succeed, so callers must look at m_bLoaded to know
        // about a particular frame.
        ASSERT_TRUE(texture.Load("t.shd"));
        // The file read in part leaves one line naming it.
        EXPECT_EQ(ring.Count({"t.shd: 1 of 2 texture frames not loaded"}), 1u);
        // The count remains the one from the file header; a failed frame keeps its place, so
        // indexes do not shift.
        ASSERT_EQ(texture.GetFrameCount(), 2);
        EXPECT_TRUE(texture.GetFrame(0)->m_bLoaded);
        EXPECT_FALSE(texture.GetFrame(1)->m_bLoaded);
        // A frame whose bytes could be read has a texture name even though decoding failed. One
        // whose length runs past the end has none, and its id is 0.
        EXPECT_EQ(texture.GetTexID(1) != 0, c.secondHasName);
        EXPECT_EQ(uploader.images.count(texture.GetTexID(1)), 0u);
    }
}

TEST_F(TextureContainer, BadHeadersFailTheLoad) {
    const std::string frame = fixtures::EncodeTga(RawImage::Pattern(2, 2, 3));
    struct Case {
        const char* what;
        std::string file;
    };
    std::string manyFrames = fixtures::WriteShd("SHD01", {frame});
    // The count follows the five-byte magic, lowest byte first. Bytes ff ff ff 7f make 2147483647,
    // positive but far more frames than the file can hold, so a test for negative counts alone
    // would let it through.
    manyFrames[5] = manyFrames[6] = manyFrames[7] = '\xff';
    manyFrames[8] = 0x7f;
    const Case cases[] = {
        {"unknown magic", fixtures::WriteShd("SHD09", {frame})},
        {"no frames", fixtures::WriteShd("SHD01", {})},
        {"negative count", fixtures::ByteWriter().Bytes("SHADE").I32(-3).Str()},
        {"count beyond the file", manyFrames},
        {"cut in the magic", "SHD"},
        {"scrambled SHD02", std::string("SHD02") + frame},
        {"scrambled SHM02", std::string("SHM02") + frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RingLogCapture ring;
        Write("bad.shd", c.file);
        CTexture texture;
        EXPECT_FALSE(texture.Load("bad.shd"));
        EXPECT_EQ(texture.GetFrameCount(), 0);
        // Each refusal is one line naming the file.
        EXPECT_EQ(ring.Count({"bad.shd: "}), 1u);
        // Together with the count above, this rules out a second line that does not name the file.
        EXPECT_EQ(ring.Lines().size(), 1u);
    }
    EXPECT_TRUE(host.Traced("scrambled container SHD02 is not supported"));
    // Refusal comes before any texture name is generated, so there is nothing to give back.
    EXPECT_EQ(uploader.generated, 0);
}

TEST_F(TextureContainer, PathRules) {
    Write("Wall.SHD", fixtures::WriteShd("SHD01", {fixtures::EncodeTga(RawImage::Pattern(2, 2, 3))}));
    Write("wall.png", fixtures::EncodePng(RawImage::Pattern(2, 2, 3)));
    CTexture texture;
    EXPECT_TRUE(texture.Load("wall.SHD"));  // extension compared lower-cased, file found without case
    // The file exists and is a valid image; it is the ending that makes Load refuse it.
    EXPECT_FALSE(texture.Load("wall.png"));
    EXPECT_FALSE(texture.Load(""));
    EXPECT_FALSE(texture.Load("missing.shd"));
    EXPECT_FALSE(texture.Load("../outside.shd"));
    // The first Load had filled one frame. After the failed ones none is left, so a failed load
    // must not be expected to keep the previous picture.
    EXPECT_EQ(texture.GetFrameCount(), 0);
}

TEST_F(TextureContainer, ReloadDeletesTheOldTextures) {
    Write("a.shd", fixtures::WriteShd("SHD01", {fixtures::EncodeTga(RawImage::Pattern(2, 2, 3)),
                                                fixtures::EncodeTga(RawImage::Pattern(2, 2, 4))}));
    CTexture texture;
    ASSERT_TRUE(texture.Load("a.shd"));
    // The names are noted now because the second Load replaces the frames that hold them.
    const uint32_t first = texture.GetTexID(0), second = texture.GetTexID(1);
    ASSERT_TRUE(texture.Load("a.shd"));
    EXPECT_EQ(uploader.deleted, (std::vector<uint32_t>{first, second}));
    // Two images and not four: the old pair is gone and the new pair is in place.
    EXPECT_EQ(uploader.images.size(), 2u);
}

TEST_F(TextureContainer, ReductionUploadsTheReducedSize) {
    struct Case {
        int w, h, uw, uh;
    };
    // With reduction asked for, 1024 x 512 goes up as 128 x 64, an eighth of each side with the
    // proportions kept, while 2048 x 2048 goes up at full size.
    for (const Case& c : {Case{1024, 512, 128, 64}, Case{2048, 2048, 2048, 2048}}) {
        SCOPED_TRACE(c.w);
        Write("big.shd", fixtures::WriteShd("SHD01", {fixtures::EncodeTga(RawImage::Pattern(c.w, c.h, 3))}));
        CTexture texture;
        ASSERT_TRUE(texture.LoadShd("big.shd", true));
        const auto& image = uploader.images[texture.GetTexID(0)];
        EXPECT_EQ(image.width, c.uw);
        EXPECT_EQ(image.height, c.uh);
    }
}

TEST_F(TextureContainer, UploadRefusesOtherDepthsAndWrongSizes) {
    CTexture texture;
    // Upload fills a frame that already exists, so one is allocated by hand instead of through a
    // load.
    texture.AllocFrames(1);
    TextureFrame& frame = texture.m_Frames[0];
    // The 64 bytes fit 8 x 8 at 8 bits exactly, so the depth alone causes the refusal.
    DecodedImage grey{8, 8, 8, -1, std::vector<uint8_t>(64)};
    EXPECT_FALSE(texture.Upload(grey, frame));
    // 8 x 8 at 24 bits needs 192 bytes and gets 191; accepting it would let an upload read past
    // the end of the buffer.
    DecodedImage shortRgb{8, 8, 24, -1, std::vector<uint8_t>(8 * 8 * 3 - 1)};
    EXPECT_FALSE(texture.Upload(shortRgb, frame));
    // Zero width needs zero bytes, so the buffer size agrees and the empty dimension itself has to
    // be refused.
    DecodedImage empty{0, 8, 32, -1, {}};
    EXPECT_FALSE(texture.Upload(empty, frame));
    EXPECT_TRUE(host.Traced("잘못된 이미지 입니다."));
    EXPECT_TRUE(uploader.images.empty());
}

// Decoding on the first bind, as the client runs: the load reads headers and keeps the encoded frames; the
// image a bind builds is the one a load would have built.
class TextureOnFirstBind : public TextureEnv {
protected:
    void SetUp() override {
        TextureEnv::SetUp();
        // Set after the base SetUp and before any load, since the setting in force while a file
        // loads decides whether its frames wait.
        uploader.Context().SetTextureDecoding(TextureDecoding::OnFirstBind);
    }
    // Counts the frames still held encoded; it falls as they are bound or their texture is
    // released.
    size_t Waiting() { return uploader.Context().DeferredImages(); }
};

TEST_F(TextureOnFirstBind, EachFrameIsBuiltOnItsFirstBindWithThePixelsALoadWouldUpload) {
    const RawImage tga = RawImage::Pattern(4, 2, 4, 1);
    const RawImage png = RawImage::Pattern(6, 2, 3, 2);
    const std::string file =
        fixtures::WriteShd("SHD01", {fixtures::EncodeTga(tga), fixtures::EncodePng(png)});
    Write("two.shd", file);

    CTexture texture;
    ASSERT_TRUE(texture.Load("two.shd"));
    // Every byte is read (and counted) at the load; nothing is decoded yet, the sizes are known.
    EXPECT_EQ(host.loadedBytes, static_cast<int64_t>(file.size()));
    EXPECT_TRUE(uploader.images.empty());
    EXPECT_EQ(Waiting(), 2u);
    ASSERT_EQ(texture.GetFrameCount(), 2);
    EXPECT_EQ(texture.GetWidth(0), 4);
    EXPECT_EQ(texture.GetHeight(0), 2);
    EXPECT_EQ(texture.GetWidth(1), 6);
    EXPECT_EQ(texture.GetWidth(), 6);
    // Depth, like size, follows the last frame, here the three-channel PNG. The alpha flag does
    // not: the four-channel first frame set it and the second leaves it set.
    EXPECT_EQ(texture.m_nBpp, 24);
    EXPECT_EQ(texture.m_bHasAlpha, 1);
    // In this mode m_bLoaded means that the header was accepted, not that pixels exist.
    EXPECT_TRUE(texture.GetFrame(1)->m_bLoaded);

    // Frames are built singly: binding the second leaves the first waiting.
    ASSERT_TRUE(texture.Bind(1));
    EXPECT_EQ(uploader.images.count(texture.GetTexID(0)), 0u);
    ASSERT_EQ(uploader.images.count(texture.GetTexID(1)), 1u);
    // A free bind of a kept name builds too.
    BindTexture(texture.GetTexID(0));
    ASSERT_EQ(uploader.images.count(texture.GetTexID(0)), 1u);
    EXPECT_EQ(Waiting(), 0u);

    // The same file is loaded again with decoding at load, as the reference for the deferred
    // images. The first texture stays alive, so both sets are in the map under different names.
    uploader.Context().SetTextureDecoding(TextureDecoding::AtLoad);
    CTexture eager;
    ASSERT_TRUE(eager.Load("two.shd"));
    for (int f = 0; f < 2; ++f) {
        SCOPED_TRACE(f);
        const auto& built = uploader.images[texture.GetTexID(f)];
        const auto& loaded = uploader.images[eager.GetTexID(f)];
        EXPECT_EQ(built.pixels, loaded.pixels);
        EXPECT_EQ(built.width, loaded.width);
        EXPECT_EQ(built.height, loaded.height);
        EXPECT_EQ(built.channels, loaded.channels);
    }
    // Built once: a later bind changes nothing.
    uploader.images.erase(texture.GetTexID(1));
    // The recorded image has just been erased, so a second build would put it back under the same
    // name. A bind that finds nothing waiting must still succeed.
    ASSERT_TRUE(texture.Bind(1));
    EXPECT_EQ(uploader.images.count(texture.GetTexID(1)), 0u);
}

// The choice is the render context's: a host installed over the fixture's keeps its own, and the fixture's
// is in force again once that host goes.
TEST_F(TextureContainer, EachRenderContextKeepsItsOwnDecodingChoice) {
    Write("one.shd", fixtures::WriteShd("SHD01", {fixtures::EncodePng(RawImage::Pattern(4, 4, 4, 3))}));
    {
        testsupport::ScopedRecordingEngineHost other;
        // Declared after the host, the texture is destroyed first and so releases its name while
        // that host's context still exists.
        CTexture texture;
        ASSERT_TRUE(texture.Load("one.shd"));
        // The new host was given no setting, so one waiting frame shows that its context defers by
        // default, whereas the fixture's decodes at load.
        EXPECT_EQ(other.uploader.Context().DeferredImages(), 1u);
        EXPECT_TRUE(other.uploader.images.empty());
    }
    CTexture texture;
    ASSERT_TRUE(texture.Load("one.shd"));
    EXPECT_EQ(uploader.Context().DeferredImages(), 0u);
    EXPECT_EQ(uploader.images.count(texture.GetTexID(0)), 1u);
}

TEST_F(TextureOnFirstBind, ATextureReleasedUnboundTakesItsWaitingFramesAlong) {
    Write("one.shd", fixtures::WriteShd("SHD01", {fixtures::EncodePng(RawImage::Pattern(4, 4, 4, 3))}));
    uint32_t name = 0;
    {
        CTexture texture;
        ASSERT_TRUE(texture.Load("one.shd"));
        // The number is copied out because the texture, and its claim on the name, ends with this
        // block.
        name = texture.GetTexID(0);
        EXPECT_EQ(Waiting(), 1u);
    }
    EXPECT_EQ(Waiting(), 0u);
    // The name may come back for another texture: binding it builds nothing of the old one.
    BindTexture(name);
    EXPECT_TRUE(uploader.images.empty());
    // Loading again into the same object drops the first load's waiting frames too.
    CTexture again;
    ASSERT_TRUE(again.Load("one.shd"));
    ASSERT_TRUE(again.Load("one.shd"));
    // One and not two: the second Load released the first frame, and its waiting image went with
    // it.
    EXPECT_EQ(Waiting(), 1u);
}

TEST_F(TextureOnFirstBind, DamageBehindAGoodHeaderShowsOnTheBindAndAHeaderThatFailsAtTheLoad) {
    const std::string good = fixtures::EncodePng(RawImage::Pattern(4, 4, 3));
    std::string cut = fixtures::EncodePng(RawImage::Pattern(4, 4, 3, 9));
    cut.resize(cut.size() - 20);  // the image data and the end are cut, the header is whole
    const std::string depth16("\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\x10\0", 18);
    Write("t.shd", fixtures::WriteShd("SHD01", {good, cut, depth16}));
    testsupport::RingLogCapture ring;
    CTexture texture;
    ASSERT_TRUE(texture.Load("t.shd"));
    // The header that cannot make an image is refused as it is read, as a load always did.
    EXPECT_EQ(ring.Count({"t.shd: 1 of 3 texture frames not loaded"}), 1u);
    EXPECT_FALSE(texture.GetFrame(2)->m_bLoaded);
    // The good frame and the cut one both wait, since only their headers have been looked at; the
    // refused third frame is not kept.
    EXPECT_EQ(Waiting(), 2u);
    EXPECT_FALSE(host.Traced("corrupt PNG"));
    // Bind returns true although decoding fails, so its result does not tell whether an image was
    // built.
    ASSERT_TRUE(texture.Bind(1));
    EXPECT_TRUE(host.Traced("frame of t.shd: corrupt PNG"));
    EXPECT_EQ(uploader.images.count(texture.GetTexID(1)), 0u);
    // The failure stays with its own frame: the sound one next to it is still built.
    ASSERT_TRUE(texture.Bind(0));
    EXPECT_EQ(uploader.images.count(texture.GetTexID(0)), 1u);
}

TEST_F(TextureOnFirstBind, AReducedLoadIsDecodedAtOnce) {
    Write("r.shd", fixtures::WriteShd("SHD01", {fixtures::EncodePng(RawImage::Pattern(256, 256, 3, 4))}));
    CTexture texture;
    // The fixture asks for deferred decoding, yet asking for reduction overrides it: no frame
    // waits, and the image is there without a bind.
    ASSERT_TRUE(texture.LoadShd("r.shd", true));
    EXPECT_EQ(Waiting(), 0u);
    ASSERT_EQ(uploader.images.count(texture.GetTexID(0)), 1u);
    // A side of 256 is halved to 128 here, where 1024 in the earlier reduction test came down to
    // the same 128.
    EXPECT_EQ(uploader.images[texture.GetTexID(0)].width, 128);
}

}  // namespace
