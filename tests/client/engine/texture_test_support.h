#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/engine_host.h"
#include "client/engine/texture.h"
#include "platform/paths.h"
#include "platform/sdl_window.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"

namespace texturetest {

using RecordingUploader = testsupport::RecordingUploader;

/// A fresh game folder as the data root, the recording uploader and host installed; all put back after.
class TextureEnv : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(dir.path() / "game");
        std::filesystem::create_directories(dir.path() / "game");
        // What a load uploads is checked right after it; waiting for the first bind has tests of its own.
        uploader.Context().SetTextureDecoding(TextureDecoding::AtLoad);
    }
    void TearDown() override { platform::paths::SetDataRoot(m_oldRoot); }
    /// Writes a file below the game folder.
    void Write(const std::string& relative, const std::string& bytes) {
        dir.Write("game/" + relative, bytes);
        platform::paths::InvalidateListings();
    }

    testsupport::TempDir dir;
    testsupport::ScopedRecordingEngineHost host;
    RecordingUploader& uploader = host.uploader;

private:
    std::filesystem::path m_oldRoot;
};

/// A window with a GL context on the test display and a GL engine host installed over it; the host (and
/// with it the owner of the window's GL objects) goes before the context.
class GLWindow {
public:
    GLWindow() = default;
    GLWindow(std::unique_ptr<platform::GameWindow> window, TextureCompression compression)
        : m_pWindow(std::move(window)),
          m_pHost(std::make_unique<testsupport::ScopedGLEngineHost>(compression)) {}
    explicit operator bool() const { return m_pWindow != nullptr; }
    platform::GameWindow* get() const { return m_pWindow.get(); }

private:
    std::unique_ptr<platform::GameWindow> m_pWindow;
    std::unique_ptr<testsupport::ScopedGLEngineHost> m_pHost;
};

/// A hidden-enough window with a GL context, or an empty one (the caller skips) without a display; its
/// host's uploader compresses 24-bit frames as asked.
inline GLWindow MakeGLWindow(int width, int height,
                             TextureCompression compression = TextureCompression::FromDriver) {
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) return {};
    platform::WindowOptions options;
    options.title = "texture test";
    options.width = width;
    options.height = height;
    auto window = platform::GameWindow::Create(options);
    if (!window || !window->CreateGLContext()) return {};
    return GLWindow(std::move(window), compression);
}

/// A one-frame 4 x 4 RGBA texture uploaded to the current GL context with nearest filtering (pixels sharp
/// at any scale), owned through the installed host's render context.
inline std::unique_ptr<CTexture> MakeTexture4x4(const std::vector<uint8_t>& rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    auto texture = std::make_unique<CTexture>();
    texture->m_Frames.resize(1);
    texture->m_Frames[0].m_Texture = GetEngineHost().GetRenderContext().AdoptTexture(id);
    texture->m_nFrameCount = 1;
    texture->m_nWidth = 4;
    texture->m_nHeight = 4;
    return texture;
}

/// The same texture in one colour.
inline std::unique_ptr<CTexture> MakeSolidTexture4x4(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {r, g, b, 255});
    return MakeTexture4x4(px);
}

}  // namespace texturetest
