/*
 * Reads the frame buffer back as RGB, builds a file name from the local time, encodes the picture
 * as JPEG and writes it below the data root. The time and counter of the last shot are kept
 * between calls, so a further shot within the same second gets a number in its name. Both have
 * already moved on when a later step fails, so a failed shot can use up a number.
 */
#include <GL/gl.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "client/base/text_ids.h"
#include "client/engine/jpeg_library.h"
#include "client/engine/texture.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {}  // namespace

bool CTexture::SaveScreenshot(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || !IsJpegLibraryBound()) return false;
    // Each factor is widened before the product, which can pass 32 bits for large sizes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // Rows must arrive without padding: at an alignment of 4 a picture 5 pixels wide would step 16
    // bytes per row instead of 15 and run past the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    const std::string folder = "../Screen";
    const std::filesystem::path folderPath = platform::paths::Resolve(platform::paths::DataRoot(), folder);
    if (!platform::paths::EnsureDirectory(folderPath)) return false;

    const int64_t now = platform::UnixTimeMs() / 1000;
    const platform::SystemTime local = platform::LocalFromUnixMs(now * 1000);
    const bool sameSecond = now == m_nShotTime;
    if (sameSecond) {
        ++m_nShotCounter;
    } else {
        m_nShotTime = now;
        m_nShotCounter = 0;
    }
    const std::string format =
        LoadTextStringCopy(sameSecond ? kTextScreenshotNameSameSecond : kTextScreenshotName);
    if (format.empty()) return false;
    std::string name = platform::paths::ToSlashes(platform::FormatText(
        format, folder, local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond));
    // Text 645 has no place for the counter; without one every further shot of the second would overwrite
    // the last, so the counter goes in front of the extension.
    if (sameSecond) {
        // With the counter at 1, "a.jpg" becomes "a_1.jpg"; a name with no dot at all gets the
        // suffix at its end.
        const size_t dot = name.rfind('.');
        const std::string suffix = platform::FormatText("_%d", m_nShotCounter);
        name.insert(dot == std::string::npos ? name.size() : dot, suffix);
    }

    std::vector<uint8_t> jpeg;
    if (!JpegEncodeRgb(pixels.data(), width, height, jpeg)) return false;
    const std::filesystem::path target = platform::paths::Resolve(platform::paths::DataRoot(), name);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(target.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file.get()) == jpeg.size();
    // Done after a short write too, because the file exists by then.
    platform::paths::InvalidateListing(folderPath);
    return written;
}

bool SaveScreenshot(CTexture& target, int width, int height) {
    return target.SaveScreenshot(width, height);
}
