/*
 * Turns ".shd" containers and single frame records into GL textures. Load hands a matching path to
 * LoadShd, which checks the header, sizes the frame table and runs ReadFrame over it; ReadFrame
 * cuts out the encoded bytes, makes the GL texture and passes both to DecodeFrame. From there the
 * image is either decoded and uploaded at once or left as a closure with the render context, and
 * both ways end in BuildCheckedImage. Width, height, depth and alpha of the texture are shared by
 * its frames, so they hold what the last frame to set them left.
 */
#include "client/engine/texture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "client/base/client_log.h"
#include "client/engine/engine_host.h"
#include "platform/bounded_reader.h"
#include "platform/paths.h"
#include "platform/text_format.h"

namespace {

// Frames come one after another; a count that could not fit the bytes left is refused before the frame
// table grows.
constexpr size_t kShadeRecordMin = 76 + 4;
// Just the int32 length; a SHADE record has 76 more bytes in front of it.
constexpr size_t kShd01RecordMin = 4;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void Trace(const std::string& line) {
    GetEngineHost().Trace(line);
}

/// The checks of an upload on a decoded image and the image built from it; the pixels are freed either way.
bool BuildCheckedImage(DecodedImage& image, const CGLTexture& texture, int32_t scale,
                       TextureSampling sampling) {
    const int32_t bpp = image.bitsPerPixel;
    if (bpp != 24 && bpp != 32) {
        Trace("잘못된 텍스쳐 데이타가 들어왔다\n");
        // Swapping with an empty vector gives the memory back at once; clear() would keep the
        // capacity.
        std::vector<uint8_t>().swap(image.pixels);
        return false;
    }
    const int32_t channels = bpp / 8;
    // The size fields still hold the unreduced size while the pixels are already reduced, hence
    // the division: 512 x 256 at 24 bits and scale 2 needs 512 * 256 * 3 / 4 = 98304 bytes, which
    // is 256 * 128 * 3. The 64-bit start keeps width times height from overflowing.
    const uint64_t expected = uint64_t{static_cast<uint32_t>(image.width)} *
                              static_cast<uint32_t>(image.height) * channels /
                              (static_cast<uint64_t>(scale) * scale);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        Trace("잘못된 이미지 입니다.");
        std::vector<uint8_t>().swap(image.pixels);
        return false;
    }
    GetEngineHost().GetTextureUploader().BuildImage(texture, image.width / scale, image.height / scale,
                                                    channels, image.pixels, sampling);
    std::vector<uint8_t>().swap(image.pixels);
    return true;
}

}  // namespace

bool ReadCountedBytes(platform::BoundedReader& reader, std::span<const uint8_t>& out, size_t n) {
    std::string_view view;
    if (!reader.ReadView(view, n)) return false;
    // The span borrows the reader's bytes and owns nothing, so it must not outlive the data behind
    // the reader.
    out = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(view.data()), view.size());
    // The progress counter takes an int32, so a larger size is capped instead of turning negative
    // in the cast.
    GetEngineHost().AddLoadedBytes(static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)));
    return true;
}

bool ReadCountedI32(platform::BoundedReader& reader, int32_t& out) {
    if (!reader.ReadI32(out)) return false;
    GetEngineHost().AddLoadedBytes(4);
    return true;
}

bool SkipCounted(platform::BoundedReader& reader, size_t n) {
    if (!reader.Skip(n)) return false;
    GetEngineHost().AddLoadedBytes(static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)));
    return true;
}

CTexture::~CTexture() {
    // Inside a destructor the virtual call resolves to this class's own Release, not to an
    // override.
    Release();
}

bool CTexture::Load(const std::string& path) {
    if (path.empty()) return false;
    // The name is set before the load and stays after a failure; the frames and trace lines below
    // use the path too.
    m_strName = path;
    bool ok = false;
    if (path.size() >= 3 && Lower(path.substr(path.size() - 3)) == "shd") ok = LoadShd(path, false);
    if (!ok) Release();
    return ok;
}

bool CTexture::LoadShd(const std::string& path, bool reduce) {
    // Has to be set before the frames are read: DecodeFrame does not defer a reduced texture, and
    // Upload reads the flag to decide on the reduction.
    m_bReduce = reduce;
    // Texture names come from data files too: they stay inside the game folder.
    const auto resolved = platform::paths::ResolveConfined(platform::paths::DataRoot(), path);
    if (!resolved) {
        Trace(LogFileRefusal(path, "texture path leaves the game folder"));
        return false;
    }
    platform::FileBytes file;
    // A missing texture is not a damaged one: callers fall back without a line.
    if (!file.Load(*resolved)) return false;
    platform::BoundedReader reader = file.Reader();
    std::span<const uint8_t> magic;
    if (!ReadCountedBytes(reader, magic, 5)) {
        Trace(LogFileRefusal(path, "texture header cut short"));
        return false;
    }
    const std::string_view tag(reinterpret_cast<const char*>(magic.data()), 5);
    if (tag == "SHADE") {
        m_nKind = TEXTURE_SHADE;
    } else if (tag == "SHD01") {
        m_nKind = TEXTURE_SHD01;
    } else if (tag == "SHD02" || tag == "SHM02") {
        // This client does not read containers whose body is scrambled: the kind is noted and the load
        // refused.
        m_nKind = tag == "SHD02" ? TEXTURE_SHD02 : TEXTURE_SHM02;
        Trace(LogFileRefusal(path, "scrambled container " + std::string(tag) + " is not supported"));
        return false;
    } else {
        Trace(LogFileRefusal(path, "not a texture container"));
        return false;
    }
    int32_t count = 0;
    if (!ReadCountedI32(reader, count) || count < 1) {
        // A good reader here means the count was read but is below 1; otherwise the file ended
        // inside the count.
        Trace(LogFileRefusal(path, reader.Ok() ? platform::FormatText("texture frame count %d", count)
                                               : std::string("texture header cut short")));
        return false;
    }
    const size_t recordMin = m_nKind == TEXTURE_SHADE ? kShadeRecordMin : kShd01RecordMin;
    // Dividing the bytes left avoids a product that could overflow. With 1000 bytes left, SHADE
    // allows 1000 / 80 = 12 frames, so a count of 13 is refused.
    if (static_cast<size_t>(count) > reader.Left() / recordMin) {
        Trace(LogFileRefusal(path, platform::FormatText("%d texture frames do not fit the file", count)));
        return false;
    }
    // The old frames go only now, after the header has passed. On an earlier refusal they are
    // still there when LoadShd returns, and it is Load that releases them.
    AllocFrames(count);
    int32_t lost = 0;
    for (TextureFrame& frame : m_Frames) {
        frame.m_strName = path;
        if (m_nKind == TEXTURE_SHADE && !SkipCounted(reader, 19 * 4)) {
            Trace(platform::FormatText("%s을 로딩하지 못했습니다.\n", frame.m_strName));
            ++lost;
            continue;
        }
        // ReadFrame takes the whole record from the reader before decoding, so an image that
        // cannot be decoded does not shift the start of the next record.
        if (!ReadFrame(reader, &frame)) {
            Trace(platform::FormatText("%s을 로딩하지 못했습니다.\n", frame.m_strName));
            ++lost;
        }
    }
    // One line for the file, however many of its frames were lost.
    if (lost > 0)
        Trace(LogFileRefusal(path, platform::FormatText("%d of %d texture frames not loaded%s", lost, count,
                                                        reader.Ok() ? "" : " (file cut short)")));
    return true;
}

bool CTexture::ReadFrame(platform::BoundedReader& reader, TextureFrame* frame) {
    if (!frame) {
        // Pack entries come this way. The pointer leads into m_Frames and holds until the table is
        // next rebuilt.
        AllocFrames(1);
        frame = &m_Frames[0];
    }
    int32_t length = 0;
    std::span<const uint8_t> bytes;
    if (!ReadCountedI32(reader, length)) return false;
    if (length < 0 || static_cast<size_t>(length) > reader.Left()) {
        // Failing the reader lets the caller tell a broken record, after which no further entry
        // can be located, from a mere decoding error.
        reader.Fail(platform::ReadError::TooLong, static_cast<uint32_t>(length));
        return false;
    }
    if (!ReadCountedBytes(reader, bytes, static_cast<size_t>(length))) return false;
    // The generated texture is left bound for the decode and upload that follow.
    frame->m_Texture = GetEngineHost().GetTextureUploader().GenTexture();
    return DecodeFrame(bytes, *frame);
}

bool CTexture::DecodeFrame(std::span<const uint8_t> bytes, TextureFrame& frame) {
    DecodedImage image;
    // A reduced texture needs its pixels now, and without a GL name there is nothing to attach the
    // waiting work to. If the probe fails, the full decode below runs instead and supplies the
    // reason for the trace line.
    if (GetEngineHost().GetRenderContext().GetTextureDecoding() == TextureDecoding::OnFirstBind &&
        !m_bReduce && frame.m_Texture && ProbeFrameImage(bytes, image)) {
        m_nWidth = image.width;
        m_nHeight = image.height;
        m_nBpp = image.bitsPerPixel;
        if (image.hasAlpha >= 0) m_bHasAlpha = image.hasAlpha;
        m_nScale = 1;
        frame.m_nWidth = image.width;
        frame.m_nHeight = image.height;
        // Set on the strength of the header alone; if the later decode fails, that is traced and
        // the flag stays.
        frame.m_bLoaded = true;
        // The work holds what it needs by value: the texture may be gone (and its work dropped with its
        // GL name) before anything binds it.
        const uint32_t name = frame.m_Texture.Name();
        GetEngineHost().GetRenderContext().DeferImage(
            name, [name, owner = m_strName, sampling = m_Sampling,
                   encoded = std::vector<uint8_t>(bytes.begin(), bytes.end())]() {
                DecodedImage later;
                std::string why;
                if (!DecodeFrameImage(encoded, later, &why)) {
                    Trace(platform::FormatText("frame of %s: %s", owner, why));
                    return;
                }
                // A view of the name, not its owner: the frame's handle releases it.
                BuildCheckedImage(later, CGLTexture({}, name, 1), 1, sampling);
            });
        return true;
    }
    // Drops whatever a failed probe may have filled in.
    image = DecodedImage{};
    std::string why;
    const bool decoded = DecodeFrameImage(bytes, image, &why);
    // A decode that failed after learning the size still updates the size fields.
    if (image.width || image.height) {
        m_nWidth = image.width;
        m_nHeight = image.height;
        m_nBpp = image.bitsPerPixel;
    }
    // A negative value means the decoder could not tell, and the earlier value is kept.
    if (image.hasAlpha >= 0) m_bHasAlpha = image.hasAlpha;
    if (!decoded) {
        Trace(platform::FormatText("frame of %s: %s", m_strName, why));
        return false;
    }
    return Upload(image, frame);
}

bool CTexture::Upload(DecodedImage& image, TextureFrame& frame) {
    m_nScale = 1;
    if (m_bReduce) m_nScale = ReduceImage(image);
    // Taken after the reduction, yet still the full size, because BuildCheckedImage does the
    // division by the scale itself.
    const int32_t width = image.width, height = image.height;
    if (!BuildCheckedImage(image, frame.m_Texture, m_nScale, m_Sampling)) return false;
    frame.m_nWidth = width;
    frame.m_nHeight = height;
    frame.m_bLoaded = true;
    return true;
}

void CTexture::AllocFrames(int32_t n) {
    // Emptying the table first makes every frame a fresh one; resize alone would keep the old
    // frames up to n. A negative n gives an empty table.
    Release();
    m_Frames.clear();
    m_Frames.resize(static_cast<size_t>(std::max(n, 0)));
    m_nFrameCount = static_cast<int32_t>(m_Frames.size());
}

void CTexture::Release() {
    // Destroying the frames drops their GL texture handles. Name, size and alpha fields keep their
    // last values.
    m_Frames.clear();
    m_nFrameCount = 0;
}

const TextureFrame* CTexture::GetFrame(int frame) const {
    if (frame < 0 || frame >= static_cast<int>(m_Frames.size())) return nullptr;
    return &m_Frames[static_cast<size_t>(frame)];
}

int CTexture::GetWidth(int frame) const {
    const TextureFrame* f = GetFrame(frame);
    // Also 0 for a frame whose image was never accepted, since its size fields are still at their
    // defaults.
    return f ? f->m_nWidth : 0;
}

int CTexture::GetHeight(int frame) const {
    const TextureFrame* f = GetFrame(frame);
    return f ? f->m_nHeight : 0;
}

uint32_t CTexture::GetTexID(int frame) const {
    const TextureFrame* f = GetFrame(frame);
    return f ? f->m_Texture.Name() : 0;
}

bool CTexture::Bind(int frame) const {
    const TextureFrame* f = GetFrame(frame);
    // A frame whose record was cut short exists in the table but has no GL texture, so it is
    // refused as well.
    if (!f || !f->m_Texture) return false;
    // The uploader builds an image that waited for this first bind.
    GetEngineHost().GetTextureUploader().Bind(f->m_Texture.Name());
    return true;
}
