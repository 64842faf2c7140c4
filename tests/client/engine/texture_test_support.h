#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/texture.h"
#include "platform/paths.h"
#include "platform/sdl_window.h"
#include "tests/support/temp_dir.h"

namespace texturetest {

/// Keeps every image a texture would have uploaded, by texture name; names are handed out from 1.
class RecordingUploader : public CTextureUploader {
public:
    struct Image {
        int32_t width = 0, height = 0, channels = 0;
        std::vector<uint8_t> pixels;
    };
    uint32_t GenTexture() override {
        ++generated;
        return m_next++;
    }
    void BuildImage(uint32_t name, int32_t width, int32_t height, int32_t channels,
                    std::span<const uint8_t> pixels) override {
        images[name] = Image{width, height, channels, std::vector<uint8_t>(pixels.begin(), pixels.end())};
    }
    void DeleteTexture(uint32_t name) override {
        deleted.push_back(name);
        images.erase(name);
    }
    void Bind(uint32_t) override {}

    std::map<uint32_t, Image> images;
    std::vector<uint32_t> deleted;
    int generated = 0;

private:
    uint32_t m_next = 1;
};

/// Counts the loading progress, answers a game state, records the data-file checks and trace lines.
class RecordingHost : public CTextureHost {
public:
    void AddLoadedBytes(int32_t bytes) override {
        loadedBytes += bytes;
        ++reads;
    }
    int32_t GetAppState() const override { return appState; }
    void CheckClientFile(const std::string& path) override {
        checked.push_back(path);
        if (onCheck) onCheck(path);
    }
    void Trace(std::string_view line) override { traces.emplace_back(line); }
    bool Traced(const std::string& part) const {
        for (const auto& t : traces)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    int64_t loadedBytes = 0;
    int reads = 0;
    int32_t appState = -1;
    std::vector<std::string> checked;
    std::vector<std::string> traces;
    std::function<void(const std::string&)> onCheck;
};

/// A fresh game folder as the data root, the recording uploader and host installed; all put back after.
class TextureEnv : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(dir.path() / "game");
        std::filesystem::create_directories(dir.path() / "game");
        SetTextureUploader(&uploader);
        SetTextureHost(&host);
    }
    void TearDown() override {
        SetTextureHost(nullptr);
        SetTextureUploader(nullptr);
        platform::paths::SetDataRoot(m_oldRoot);
    }
    /// Writes a file below the game folder.
    void Write(const std::string& relative, const std::string& bytes) {
        dir.Write("game/" + relative, bytes);
        platform::paths::InvalidateListings();
    }

    testsupport::TempDir dir;
    RecordingUploader uploader;
    RecordingHost host;

private:
    std::filesystem::path m_oldRoot;
};

/// A hidden-enough window with a GL context on the test display, or null (the caller skips) without one.
inline std::unique_ptr<platform::GameWindow> MakeGLWindow(int width, int height) {
    if (!std::getenv("DISPLAY") || !platform::InitVideo()) return nullptr;
    platform::WindowOptions options;
    options.title = "texture test";
    options.width = width;
    options.height = height;
    auto window = platform::GameWindow::Create(options);
    if (!window || !window->CreateGLContext()) return nullptr;
    return window;
}

}  // namespace texturetest
